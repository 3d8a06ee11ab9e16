// The engine's renderer on the page's 2D canvas (1024 x 768 pixels, the design canvas; the page
// letterboxes it with CSS). Pictures are made here, as on the desktop: the file under
// assets/pictures when there is one (the page decodes it), else the placeholder drawn by the shared
// painter (platform/common) at the catalog size, handed to the page once with the words to print
// on it (its caption, a button's number, the name tag); the page prints them with the same font
// files the desktop uses and keeps the picture. Every draw goes to the page as the affine map from
// the picture's pixels to the canvas, so turned, mirrored and sheared pictures are all one call.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Render.h"
#include "platform/common/PlaceholderLooks.h"

namespace web {

class WebRenderer : public engine::Renderer {
 public:
  using Report = std::function<void(const std::string&)>;

  explicit WebRenderer(std::string assetDir, engine::Size designSize = {1024, 768});

  void setReport(Report r) { report_ = std::move(r); }
  void setNameTags(bool on) { nameTags_ = on; }

  void beginFrame() override;
  void endFrame() override {}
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

  // A caption over everything (speech without a voice, the host's notices).
  void drawCaption(const std::string& text);

 private:
  struct Picture {
    int id = -1;
    std::string path;  // an image file the page decoded; empty: a picture made here
    int width = 0, height = 0;
  };
  const Picture* picture(const std::string& name, const engine::Size& size);
  const Picture* particle(const std::string& name);
  int addCanvas(int width, int height, const std::string& stamps, const std::uint8_t* pixels);
  // Draws a picture's pixel rectangle with its corners (bottom left, bottom right, top left, in
  // that order of uv) at the content points, mapped by toWorld.
  void quad(const Picture& pic, const engine::Vec2 corners[4], const engine::Vec2 uv[4],
            const engine::AffineTransform& toWorld, int r, int g, int b, int a, bool smooth);
  engine::Vec2 toPixels(engine::Vec2 world) const {
    return {world.x * kx_, (design_.height - world.y) * ky_};
  }
  void report(const std::string& line) const {
    if (report_) report_(line);
  }

  std::string assetDir_;
  engine::Size design_;
  float kx_ = 1, ky_ = 1;
  Report report_;
  bool nameTags_ = false;
  // The placeholder table and icons, read on first use, as every renderer reads them.
  desktop::PlaceholderLooks looks_;
  std::map<std::string, Picture> pictures_;
  std::map<std::string, Picture> particles_;
  int nextId_ = 0;
  int clipDepth_ = 0;
  std::vector<float> floats_;
};

}  // namespace web
