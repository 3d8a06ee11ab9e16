// The engine's renderer on top of an SDL_Renderer: a window's (accelerated or not) or a software
// renderer drawing into a surface (the headless snap). The design canvas (1024 x 768, origin
// bottom left, y up) is stretched to the output on each axis, or, letterboxed, drawn as large as
// it fits with its own shape kept, centred, with bars of the background colour around it.
//
// Pictures become textures when first drawn and are kept within a budget (see TextureBudget: those
// the running scene has drawn and a margin of the most recently drawn); text is laid out and
// rasterised with SDL_ttf once per (text, font, pixel size, box, alignment) and kept while it is
// drawn. Axis-aligned pictures rectangles (turned, mirrored or not) are texture copies; sheared
// ones and particles are textured triangles.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Render.h"
#include "platform/common/CaptionBoard.h"
#include "platform/common/TextureBudget.h"
#include "platform/desktop/Fonts.h"
#include "platform/desktop/PictureSource.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace desktop {

// One call the renderer made into SDL. Recorded on request, so that a benchmark can issue exactly
// the same calls without the scene graph.
struct DrawCall {
  enum class Kind { Copy, Geometry, Fill, Clip, NoClip };
  Kind kind = Kind::Copy;
  SDL_Texture* texture = nullptr;
  SDL_Rect src{};
  SDL_FRect dst{};
  double angle = 0;  // degrees clockwise about the centre of dst
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color color{255, 255, 255, 255};
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  SDL_Rect clip{};
};

// Issues recorded calls straight to SDL.
void replayDrawCalls(SDL_Renderer* renderer, const std::vector<DrawCall>& calls);

// Where a canvas of the design's shape goes in an output of width x height: as large as fits,
// centred (the rest is bars).
SDL_Rect letterboxRect(int width, int height, engine::Size design);

class SdlRenderer : public engine::Renderer {
 public:
  // The renderer, pictures and fonts must outlive this object.
  SdlRenderer(SDL_Renderer* renderer, PictureSource& pictures, FontLibrary& fonts,
              engine::Size designSize = {1024, 768});
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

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

  // A caption over everything (speech without a voice, the host's stand-ins): white text on a
  // dark rounded panel at the top of the canvas, where CaptionBoard places it, clear of the
  // corner buttons. Call between beginFrame and endFrame.
  void drawCaption(const std::string& text);

  // Keeps the canvas's shape on outputs of another shape (the window); off: stretched.
  void setLetterbox(bool on) { letterbox_ = on; }
  // Where the canvas was drawn in the last frame, in output pixels.
  const SDL_Rect& canvasRect() const { return canvasRect_; }

  // Records every SDL call into `out` until set back to null.
  void setCapture(std::vector<DrawCall>* out) { capture_ = out; }
  SDL_Renderer* sdl() const { return renderer_; }
  // Texts currently kept as textures (they are dropped a while after they stop being drawn).
  std::size_t cachedTextCount() const { return texts_.size(); }
  // Which pictures' textures are kept.
  const TextureBudget& pictureBudget() const { return budget_; }

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;                // pixels
    int catalogWidth = 0, catalogHeight = 0;  // the size it was made for
    std::uint64_t lastFrame = 0;              // pictures: the last frame that drew it
    bool counted = false;                     // pictures: whether the budget has seen it
  };
  struct TextBlock {
    Texture tex;
    std::uint64_t lastFrame = 0;
  };

  const Texture* pictureTexture(const std::string& picture, const engine::Size& size);
  // The texture of a kept picture, counted as drawn in this frame; null when it failed.
  const Texture* keptTexture(const std::string& key, Texture& t);
  const Texture* particleTexture(const std::string& name);
  const Texture* panelTexture(int width, int height);
  const TextBlock* textBlock(const std::string& text, const std::string& font, int pixelSize,
                             int wrapWidth, int hAlign, int lineHeight);
  Texture makeTexture(SDL_Surface* surface);
  SDL_FPoint toPixels(engine::Vec2 world) const;
  // Draws a textured quad: corners in content space (bottom left, bottom right, top right, top
  // left), texture coordinates in texture pixels, top-left origin.
  void quad(const Texture& tex, const engine::Vec2 corners[4], const SDL_FPoint uv[4],
            const engine::AffineTransform& toWorld, SDL_Color color);
  void applyClip();
  void paintAheadOf(engine::Node* root);

  SDL_Renderer* renderer_;
  PictureSource& pictures_;
  FontLibrary& fonts_;
  engine::Size design_;
  float kx_ = 1, ky_ = 1;  // pixels per design point
  int outW_ = 0, outH_ = 0;
  bool letterbox_ = false;
  SDL_Rect canvasRect_{0, 0, 0, 0};
  std::vector<SDL_Rect> clips_;
  bool clippedOut_ = false;
  std::uint64_t frame_ = 0;
  std::unordered_map<std::string, Texture> textures_;
  TextureBudget budget_;
  std::unordered_map<std::string, Texture> particles_;
  std::unordered_map<std::string, Texture> files_;  // pictures outside the catalog, by path
  std::unordered_map<std::string, TextBlock> texts_;
  std::map<std::pair<int, int>, Texture> panels_;
  std::string keyBuffer_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<DrawCall>* capture_ = nullptr;
};

}  // namespace desktop
