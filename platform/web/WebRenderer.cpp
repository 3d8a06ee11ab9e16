/*
 * Draws the engine's scene on the page's canvas: pixels, colours and source rectangles are worked
 * out here and handed to the page. Pictures and particle textures are cached by name, taken from a
 * file the page has decoded or else painted here and sent over under an id. Pictures and file
 * regions then meet in quad, which reduces corners and texture points to one affine map.
 * beginFrame has to come before a frame's draws, as it resets the scale and drops old clips.
 * Particles and triangles share floats_ as scratch space, refilled by each call.
 */
#include "platform/web/WebRenderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/common/Canvas.h"
#include "platform/common/PictureQuad.h"
#include "platform/common/Placeholder.h"
#include "platform/common/PlaceholderLayout.h"
#include "platform/common/SkeletonStandIns.h"
#include "platform/web/WebJs.h"

namespace web {

using engine::AffineTransform;
using engine::Vec2;

namespace {
// Rounds before clamping: half opacity, 127.5, becomes 128, and anything above 255 stays 255.
int byte(float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); }

std::string cssColour(desktop::Rgba c) {
  return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// The map taking texture points s0, s1 (along u) and s3 (along v) to canvas points p0, p1, p3.
bool affineFrom(const Vec2 s[3], const Vec2 p[3], float m[6]) {
  // The two axes are solved apart, which holds only because s1 differs from s0 in u alone and s3
  // in v alone. Texture points (0,0), (100,0), (0,50) sent to (10,20), (210,20), (10,120) give m =
  // 2, 0, 0, 2, 10, 20.
  const float du = s[1].x - s[0].x, dv = s[2].y - s[0].y;
  // A side of no length would divide by zero; on false, quad draws nothing.
  if (std::fabs(du) < 1e-6f || std::fabs(dv) < 1e-6f) return false;
  m[0] = (p[1].x - p[0].x) / du;
  m[1] = (p[1].y - p[0].y) / du;
  m[2] = (p[2].x - p[0].x) / dv;
  m[3] = (p[2].y - p[0].y) / dv;
  m[4] = p[0].x - m[0] * s[0].x - m[2] * s[0].y;
  m[5] = p[0].y - m[1] * s[0].x - m[3] * s[0].y;
  for (int i = 0; i < 6; ++i) {
    if (!std::isfinite(m[i])) return false;
  }
  return true;
}
}  // namespace

WebRenderer::WebRenderer(std::string assetDir, engine::Size designSize)
    : assetDir_(std::move(assetDir)), design_(designSize), looks_(assetDir_) {
  // The callback holds this, so the renderer must stay at one address for as long as looks_ may
  // report.
  looks_.setReport([this](const std::string& line) { report(line); });
}

int WebRenderer::addCanvas(int width, int height, const std::string& stamps,
                           const std::uint8_t* pixels) {
  // Pictures and particle textures draw from the same counter, so their ids cannot collide on the
  // page.
  const int id = nextId_++;
  fkjs_add_picture(id, width, height, pixels, stamps.c_str());
  return id;
}

const WebRenderer::Picture* WebRenderer::picture(const std::string& name,
                                                 const engine::Size& size) {
  const int w = desktop::placeholderSide(size.width), h = desktop::placeholderSide(size.height);
  // The size belongs in the key because a placeholder is painted for its size: one name at 64x64
  // and at 128x64 makes two entries.
  const std::string key = name + "\n" + std::to_string(w) + "x" + std::to_string(h);
  if (auto it = pictures_.find(key); it != pictures_.end()) return &it->second;
  Picture pic;
  // A file of the game's own, when the page could decode one.
  if (!name.empty() && name.find("..") == std::string::npos) {
    const std::string path = assetDir_ + "/pictures/" + name;
    int fileSize[2] = {0, 0};
    std::error_code ec;
    // A file the page gives no size for falls through to a painted placeholder. When it does, path
    // is set and no canvas is added; quad passes the path whenever it is not empty.
    if (std::filesystem::is_regular_file(path, ec) && fkjs_file_image(path.c_str(), fileSize)) {
      pic.path = path;
      pic.width = fileSize[0];
      pic.height = fileSize[1];
      return &(pictures_[key] = pic);
    }
  }
  const desktop::PlaceholderLook look = looks_.look(name, w, h);
  const desktop::Canvas art = desktop::paintPlaceholder(name, w, h, look);
  // The words the page prints on it, laid out as the desktop lays them out.
  nlohmann::json stamps = nlohmann::json::object();
  // Only a button with neither caption nor icon shows its number, and a negative result from
  // buttonNumber means there is none to show.
  if (look.kind == desktop::PlaceholderKind::Button && look.caption.empty() && !look.icon) {
    const int number = desktop::buttonNumber(name);
    if (number >= 0 && h >= 12) stamps["number"] = std::to_string(number);
  }
  if (!look.caption.empty()) {
    const desktop::Box box = desktop::captionBox(look, w, h);
    stamps["caption"] = {{"lines", look.caption},
                         {"box", {box.x, box.y, box.w, box.h}},
                         {"rim", cssColour(desktop::familyColours(look.family).outline)}};
  }
  if (nameTags_ && look.kind != desktop::PlaceholderKind::Particle && h >= 14 && w >= 24) {
    const desktop::Point at = desktop::namePrintPosition(look.kind, w, h);
    stamps["tag"] = {{"text", desktop::nameTagText(name)}, {"x", at.x}, {"y", at.y}};
  }
  // With no words to print, stamps is an empty object and dumps as {}, the same text particle
  // sends.
  pic.id = addCanvas(w, h, stamps.dump(), art.data());
  pic.width = w;
  pic.height = h;
  return &(pictures_[key] = pic);
}

// Keyed by name alone, unlike picture: a painted particle has the one side kParticleSide, and each
// quad brings its own size when drawn.
const WebRenderer::Picture* WebRenderer::particle(const std::string& name) {
  if (auto it = particles_.find(name); it != particles_.end()) return &it->second;
  Picture pic;
  const std::string path = assetDir_ + "/pictures/" + name;
  int fileSize[2] = {0, 0};
  std::error_code ec;
  if (!name.empty() && name.find("..") == std::string::npos &&
      std::filesystem::is_regular_file(path, ec) && fkjs_file_image(path.c_str(), fileSize)) {
    pic.path = path;
    pic.width = fileSize[0];
    pic.height = fileSize[1];
  } else {
    const desktop::Canvas art = desktop::paintParticle(name, desktop::kParticleSide);
    pic.id = addCanvas(art.width(), art.height(), "{}", art.data());
    pic.width = art.width();
    pic.height = art.height();
  }
  return &(particles_[name] = pic);
}

void WebRenderer::beginFrame() {
  kx_ = 1;
  ky_ = 1;
  // Clips left open by the last frame are popped before the new one begins, so a pushClip without
  // its popClip cannot cut into later frames.
  while (clipDepth_ > 0) {
    fkjs_pop_clip();
    --clipDepth_;
  }
  fkjs_begin_frame();
}

void WebRenderer::quad(const Picture& pic, const Vec2 corners[4], const Vec2 uv[4],
                       const AffineTransform& toWorld, int r, int g, int b, int a, bool smooth) {
  if (a <= 0) return;
  // Three corners fix the map: 0 is the origin, 1 lies along u and 3 along v. Corner 2 is not
  // read, so the four must form a parallelogram.
  const Vec2 s[3] = {uv[0], uv[1], uv[3]};
  const Vec2 p[3] = {toPixels(toWorld.apply(corners[0])), toPixels(toWorld.apply(corners[1])),
                     toPixels(toWorld.apply(corners[3]))};
  float m[6];
  if (!affineFrom(s, p, m)) return;
  // The source rectangle gets positive sides, so a flip lives only in m, which was taken from the
  // signed values above. For u running from 64 to 0, sx is 0 and sw 64, while m[0] is negative if
  // corner 1 lies right of corner 0.
  const float sx = std::min(uv[0].x, uv[1].x), sy = std::min(uv[0].y, uv[3].y);
  const float sw = std::fabs(uv[1].x - uv[0].x), sh = std::fabs(uv[3].y - uv[0].y);
  if (sw <= 0 || sh <= 0) return;
  fkjs_draw_image(pic.id, pic.path.empty() ? nullptr : pic.path.c_str(), sx, sy, sw, sh, m, r, g, b,
                  a, smooth ? 1 : 0);
}

void WebRenderer::drawPicture(const std::string& name, const engine::Size& pictureSize,
                              const engine::Rect& source, const engine::Rect& dest, bool flipX,
                              bool flipY, const engine::DrawState& state) {
  // Leaving here, before picture is called, means that nothing is painted or cached for an
  // invisible or empty picture.
  if (state.opacity <= 0 || pictureSize.width <= 0 || pictureSize.height <= 0) return;
  const Picture* pic = picture(name, pictureSize);
  if (!pic) return;
  // The texture points are worked out against the picture's real size, which can differ from
  // pictureSize when a file stands behind the name.
  const desktop::PictureQuad q =
      desktop::pictureQuad(pictureSize, source, dest, flipX, flipY, static_cast<float>(pic->width),
                           static_cast<float>(pic->height));
  quad(*pic, q.corners, q.uv, state.transform, state.tint.r, state.tint.g, state.tint.b,
       byte(255.0f * state.opacity), true);
}

void WebRenderer::drawText(const std::string& text, const engine::LabelStyle& style,
                           const engine::Size& contentSize, const engine::DrawState& state) {
  if (text.empty() || state.opacity <= 0 || style.fontSize <= 0) return;
  // Flipping y changes the sign of b and d and turns ty into height - ty: with height 768 and a
  // scale of 1, ty 100 lands at 668. The map still takes content points with y up. A line height
  // of zero or less becomes 1.2 times the font size, so 24 for size 20.
  const AffineTransform& t = state.transform;
  // Content space to canvas pixels: the node's transform, then y flipped.
  const float numbers[16] = {style.fontSize,
                             style.lineHeight > 0 ? style.lineHeight : style.fontSize * 1.2f,
                             style.box.width,
                             style.box.height,
                             static_cast<float>(std::clamp(style.hAlign, 0, 2)),
                             static_cast<float>(std::clamp(style.vAlign, 0, 2)),
                             contentSize.width,
                             contentSize.height,
                             t.a * kx_,
                             -t.b * ky_,
                             t.c * kx_,
                             -t.d * ky_,
                             t.tx * kx_,
                             (design_.height - t.ty) * ky_,
                             style.shadowOffset.x,
                             style.shadowOffset.y};
  // The tint scales each channel as a part of 255: 200 under a tint of 128 gives 25600 / 255, cut
  // to 100. Alpha follows the opacity, not the tint.
  auto mod = [&](const engine::Color4B& c, std::uint8_t* out) {
    out[0] = static_cast<std::uint8_t>(c.r * state.tint.r / 255);
    out[1] = static_cast<std::uint8_t>(c.g * state.tint.g / 255);
    out[2] = static_cast<std::uint8_t>(c.b * state.tint.b / 255);
    out[3] = static_cast<std::uint8_t>(byte(static_cast<float>(c.a) * state.opacity));
  };
  std::uint8_t colours[8];
  mod(style.color, colours);
  mod(style.shadowColor, colours + 4);
  fkjs_draw_text(text.c_str(), style.font.c_str(), numbers, colours, style.shadow ? 1 : 0);
}

void WebRenderer::drawParticles(const std::string& texture,
                                const std::vector<engine::ParticleQuad>& quads, bool additive,
                                float opacity) {
  if (quads.empty() || opacity <= 0) return;
  const Picture* pic = particle(texture);
  if (!pic || pic->id < 0) return;  // particles from files go through the picture path
  floats_.clear();
  int count = 0;
  for (const engine::ParticleQuad& q : quads) {
    // Skipped quads leave no floats, so count is kept apart from quads.size(): 10 quads with 3
    // faded out send 56 floats, 8 each, and a count of 7.
    if (q.size <= 0 || q.color.a * opacity <= 0) continue;
    // No node transform is applied, so positions must come in as world points.
    const Vec2 p = toPixels(q.position);
    floats_.insert(floats_.end(), {p.x, p.y, q.size * kx_, q.rotation, q.color.r, q.color.g,
                                   q.color.b, q.color.a * opacity});
    ++count;
  }
  if (count > 0) fkjs_draw_particles(pic->id, floats_.data(), count, additive ? 1 : 0);
}

bool WebRenderer::drawFileRegion(const std::string& path, const engine::FilePictureStyle& style,
                                 const engine::Size& fileSize, const engine::Rect& source,
                                 const std::array<Vec2, 4>& corners, engine::Color4B color,
                                 const engine::DrawState& state) {
  // The page keeps colours saved multiplied by their alpha under a name of their own, divided.
  const std::string key = style.premultipliedAlpha ? path + "\npremultiplied" : path;
  int size[2] = {0, 0};
  // False tells the caller that the page has no such picture. This is settled before the opacity
  // test, so a fully faded part still returns true.
  if (!fkjs_file_image(key.c_str(), size)) return false;
  if (state.opacity <= 0) return true;
  Picture pic;
  pic.path = key;
  pic.width = size[0];
  pic.height = size[1];
  // source is measured in fileSize units and scaled to decoded pixels: with fileSize 512 wide and
  // 1024 decoded, x from 10 to 30 becomes u from 20 to 60. A fileSize side of zero keeps the scale
  // at 1.
  const float kx = fileSize.width > 0 ? static_cast<float>(size[0]) / fileSize.width : 1.0f;
  const float ky = fileSize.height > 0 ? static_cast<float>(size[1]) / fileSize.height : 1.0f;
  const float u0 = source.minX() * kx, u1 = source.maxX() * kx;
  const float v0 = source.minY() * ky, v1 = source.maxY() * ky;
  // The order must match corners: 0 and 1 take the source's maxY edge, 2 and 3 its minY edge.
  const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  quad(pic, corners.data(), uv, state.transform, color.r * state.tint.r / 255,
       color.g * state.tint.g / 255, color.b * state.tint.b / 255,
       byte(static_cast<float>(color.a) * state.opacity), style.smooth);
  return true;
}

void WebRenderer::fillTriangles(const std::vector<Vec2>& points, engine::Color4B color,
                                const engine::DrawState& state) {
  const int a = byte(static_cast<float>(color.a) * state.opacity);
  if (a == 0 || points.size() < 3) return;
  floats_.clear();
  // Points short of a whole triangle are dropped: 8 points make 2 triangles.
  for (std::size_t i = 0; i + 3 <= points.size(); i += 3) {
    for (std::size_t k = i; k < i + 3; ++k) {
      const Vec2 p = toPixels(state.transform.apply(points[k]));
      // One point that is not finite drops the whole batch, as nothing has been sent yet.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
      floats_.push_back(p.x);
      floats_.push_back(p.y);
    }
  }
  // The points are canvas pixels already, so the map sent with them must leave them as they are.
  const float identity[6] = {1, 0, 0, 1, 0, 0};
  fkjs_fill_triangles(floats_.data(), static_cast<int>(floats_.size() / 2), identity,
                      color.r * state.tint.r / 255, color.g * state.tint.g / 255,
                      color.b * state.tint.b / 255, a);
}

void WebRenderer::drawSkeletonStandIn(const engine::SkeletonStandIn& part,
                                      const engine::DrawState& state) {
  desktop::drawSkeletonStandIn(*this, part, state);
}

void WebRenderer::fillCanvas(engine::Color4B color) {
  if (color.a == 0) return;
  fkjs_fill_canvas(color.r, color.g, color.b, color.a);
}

void WebRenderer::pushClip(const engine::Rect& world) {
  // World y grows up and canvas y down, so the top left corner is minX with maxY. Edges round
  // outward to keep partly covered pixels: 10.3 to 20.2 becomes 10 to 21, a width of 11.
  const Vec2 a = toPixels({world.minX(), world.maxY()});
  const Vec2 b = toPixels({world.maxX(), world.minY()});
  const float x0 = std::floor(a.x), y0 = std::floor(a.y);
  const float x1 = std::ceil(b.x), y1 = std::ceil(b.y);
  // A reversed rectangle becomes an empty clip, and it is still pushed, so that the matching
  // popClip removes this clip and not an outer one.
  fkjs_push_clip(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
  ++clipDepth_;
}

void WebRenderer::popClip() {
  // A pop with no clip open is ignored, so the page is not asked to pop more than was pushed here.
  if (clipDepth_ == 0) return;
  fkjs_pop_clip();
  --clipDepth_;
}

void WebRenderer::drawCaption(const std::string& text) {
  if (!text.empty()) fkjs_caption(text.c_str());
}

}  // namespace web
