// The engine's renderer on OpenGL ES 2.0 (the API of every phone, and WebGL 1 in a browser).
// It draws the scene graph as the window's renderer does: the design canvas (1024 x 768, origin
// bottom left) letterboxed in the surface, with black bars around it; pictures, labels, particles
// and skeleton parts as textured triangles in one small shader, batched while the texture and
// the blending stay the same (a few draw calls a frame).
//
// Pictures come from PicturePixels (files, or the shared painter's placeholders) and are uploaded
// when first drawn and kept within a budget, as the window keeps them (see TextureBudget: those
// the running scene has drawn and a margin of the most recently drawn; a picture released and
// drawn again is uploaded again). Labels are rasterised with FreeType through the font table and
// dropped a while after they stop being drawn. Every texture lives in one map, by a key that says
// what it is.
//
// All calls need the surface's context current on the calling thread. When that context is lost
// (a phone pauses the app), contextLost() forgets every texture and shader without touching GL,
// and the next frame uploads what it draws again.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Render.h"
#include "platform/common/FontTable.h"
#include "platform/common/LabelLayout.h"
#include "platform/common/TextureBudget.h"
#include "platform/common/gles/PicturePixels.h"
#include "platform/common/gles/TextRaster.h"

namespace desktop {

class Gles2Renderer : public engine::Renderer {
 public:
  using Report = std::function<void(const std::string&)>;

  // Bytes of earlier scenes' pictures kept for a quick return (the window keeps as many).
  static constexpr std::size_t kPictureMarginBytes = TextureBudget::kDefaultMarginBytes;

  // `pictures`, `text` and `fonts` must outlive the renderer.
  Gles2Renderer(PicturePixels& pictures, TextRaster& text, const FontTable& fonts,
                engine::Size designSize = {1024, 768},
                std::size_t pictureMarginBytes = kPictureMarginBytes);
  // Deletes its textures and shaders: the context must be current (or lost already).
  ~Gles2Renderer() override;
  Gles2Renderer(const Gles2Renderer&) = delete;
  Gles2Renderer& operator=(const Gles2Renderer&) = delete;

  void setReport(Report r) { report_ = std::move(r); }
  // The surface's size in pixels; the canvas is letterboxed in it.
  void setSurfaceSize(int width, int height);
  // The context is gone: forget its textures, buffers and shaders (nothing is deleted).
  void contextLost();

  void beginFrame() override;
  void endFrame() override;
  void drawPicture(const std::string& picture, const engine::Size& pictureSize,
                   const engine::Rect& source, const engine::Rect& dest, bool flipX, bool flipY,
                   const engine::DrawState& state) override;
  void drawText(const std::string& text, const engine::LabelStyle& style,
                const engine::Size& contentSize, const engine::DrawState& state) override;
  void drawParticles(const std::string& texture, const std::vector<engine::ParticleQuad>& quads,
                     bool additive, float opacity) override;
  bool drawFileRegion(const std::string& path, const engine::FilePictureStyle& style,
                      const engine::Size& fileSize, const engine::Rect& source,
                      const std::array<engine::Vec2, 4>& corners, engine::Color4B color,
                      const engine::DrawState& state) override;
  void fillTriangles(const std::vector<engine::Vec2>& points, engine::Color4B color,
                     const engine::DrawState& state) override;
  void drawSkeletonStandIn(const engine::SkeletonStandIn& part,
                           const engine::DrawState& state) override;
  void fillCanvas(engine::Color4B color) override;
  void pushClip(const engine::Rect& world) override;
  void popClip() override;

  // A caption over everything (speech without a voice): white text on a dark rounded panel near
  // the bottom of the canvas. Call between beginFrame and endFrame.
  void drawCaption(const std::string& text);

  // Where the canvas was drawn in the last frame, in surface pixels, origin top left.
  const PixelRect& canvasRect() const { return canvas_; }
  // Draw calls issued in the last frame, and textures now held.
  int drawCallsLastFrame() const { return lastDrawCalls_; }
  std::size_t textureCount() const { return textures_.size(); }
  // Which pictures' textures are kept, the bytes of those held now, and how many pictures have
  // been uploaded so far.
  const TextureBudget& pictureBudget() const { return budget_; }
  std::size_t pictureBytes() const;
  std::uint64_t pictureUploads() const { return pictureUploads_; }

 private:
  // How long a texture is kept.
  enum class Keep {
    Always,      // particles, atlas pages, the caption's panel
    WhileDrawn,  // a label's text: dropped a while after it is no longer drawn
    InBudget,    // a picture: as the budget says
  };
  struct Texture {
    GLuint id = 0;  // 0: could not be made (nothing is drawn for it, and it is never made again)
    int width = 0, height = 0;
    Keep keep = Keep::Always;
    std::uint64_t lastFrame = 0;
    std::size_t bytes() const {
      return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
  };
  struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;
  };

  bool ready();
  const Texture* texture(const std::string& key, Keep keep,
                         const std::function<std::optional<Canvas>()>& make, bool smooth = true);
  const Texture* textBlock(const std::string& text, const std::string& font, int pixelSize,
                           int wrapWidth, int hAlign, int lineHeight);
  void quad(const Texture& tex, const engine::Vec2 corners[4], const engine::Vec2 uv[4],
            const engine::AffineTransform& toWorld, engine::Color4B color);
  void use(const Texture& tex, bool additive);
  void flush();
  void applyClip();
  engine::Vec2 toPixels(engine::Vec2 world) const {
    return {world.x * kx_, (design_.height - world.y) * ky_};
  }
  void report(const std::string& line) const {
    if (report_) report_(line);
  }

  PicturePixels& pictures_;
  TextRaster& text_;
  const FontTable& fonts_;
  engine::Size design_;
  Report report_;
  int surfaceW_ = 0, surfaceH_ = 0;
  PixelRect canvas_;
  float kx_ = 1, ky_ = 1;

  // GL objects of the current context.
  GLuint program_ = 0, buffer_ = 0;
  GLint canvasUniform_ = -1;
  bool failed_ = false;  // the shaders did not build: draw nothing
  Texture white_;
  std::unordered_map<std::string, Texture> textures_;
  TextureBudget budget_;
  std::uint64_t pictureUploads_ = 0;

  std::vector<PixelRect> clips_;
  bool clippedOut_ = false;
  std::vector<Vertex> batch_;
  GLuint batchTexture_ = 0;
  bool batchAdditive_ = false;
  std::uint64_t frame_ = 0;
  int drawCalls_ = 0, lastDrawCalls_ = 0;
  std::string keyBuffer_;
};

}  // namespace desktop
