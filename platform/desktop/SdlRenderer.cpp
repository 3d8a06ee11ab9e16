/*
 * Draws the engine's scene with SDL, turning world points with y up into pixels with y down. A
 * frame runs from beginFrame, which sets the scale, the viewport and an empty clip stack, through
 * the draw calls to endFrame, which gives back textures no longer wanted. Pictures, text blocks,
 * captions and file regions all end in one quad routine, while particles and plain triangles go
 * out as batches. Textures are made on first use and cached, failures included. While capture is
 * on, drawing and clip changes are also recorded, so that replayDrawCalls can repeat them.
 */
#include "platform/desktop/SdlRenderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "engine/base/Runtime.h"
#include "engine/scene/BarGauge.h"
#include "engine/scene/Button.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "platform/common/Canvas.h"
#include "platform/common/LabelLayout.h"
#include "platform/common/PictureQuad.h"
#include "platform/common/PictureSize.h"
#include "platform/common/SkeletonStandIns.h"

namespace desktop {

using engine::AffineTransform;
using engine::Vec2;

namespace {
// Texts not drawn for this many frames give their texture back.
constexpr std::uint64_t kTextKeepFrames = 120;
// Longest side of a text texture in pixels; whatever falls outside is cut off.
constexpr int kMaxTextSide = 4096;

// Clamped before the cast, since a value such as 300 does not fit in a byte.
std::uint8_t byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

// Tint scales the colour and opacity the alpha: a red of 200 under a tint of 128 becomes 100, and
// an alpha of 255 at opacity 0.5 becomes 128.
SDL_Color modulate(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                   const engine::DrawState& state) {
  return {static_cast<std::uint8_t>(r * state.tint.r / 255),
          static_cast<std::uint8_t>(g * state.tint.g / 255),
          static_cast<std::uint8_t>(b * state.tint.b / 255),
          byte(static_cast<float>(a) * state.opacity)};
}

DrawCall noClipCall() {
  DrawCall c;
  c.kind = DrawCall::Kind::NoClip;
  return c;
}

// Rectangles that don't meet give a size of 0, never a negative one: x 0..10 against x 20..25 has
// width max(0, 10 - 20) = 0. applyClip reads that as nothing to draw.
SDL_Rect intersect(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

SDL_Rect letterboxRect(int width, int height, engine::Size design) {
  const PixelRect r = letterboxIn(width, height, design);
  return {r.x, r.y, r.w, r.h};
}

// The calls hold bare texture pointers, so a replay must come before any of those textures is
// destroyed. Colour, alpha and blend mode are state kept on the texture and shared by all its
// draws, which is why they are set again for each call.
void replayDrawCalls(SDL_Renderer* renderer, const std::vector<DrawCall>& calls) {
  for (const DrawCall& c : calls) {
    switch (c.kind) {
      case DrawCall::Kind::Copy:
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        SDL_SetTextureBlendMode(c.texture, c.blend);
        SDL_RenderCopyExF(renderer, c.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
        break;
      case DrawCall::Kind::Geometry:
        // The vertices carry the colour already; a mod left over from an earlier copy would tint
        // them a second time.
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
        SDL_SetTextureBlendMode(c.texture, c.blend);
        SDL_RenderGeometry(renderer, c.texture, c.vertices.data(),
                           static_cast<int>(c.vertices.size()), c.indices.data(),
                           static_cast<int>(c.indices.size()));
        break;
      case DrawCall::Kind::Fill:
        SDL_SetRenderDrawBlendMode(renderer, c.blend);
        SDL_SetRenderDrawColor(renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRect(renderer, nullptr);
        break;
      case DrawCall::Kind::Clip:
        SDL_RenderSetClipRect(renderer, &c.clip);
        break;
      case DrawCall::Kind::NoClip:
        SDL_RenderSetClipRect(renderer, nullptr);
        break;
    }
  }
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, PictureSource& pictures, FontLibrary& fonts,
                         engine::Size designSize)
    : renderer_(renderer),
      pictures_(pictures),
      fonts_(fonts),
      design_(designSize),
      budget_(TextureBudget::kDefaultMarginBytes) {}

// Must run while the SDL_Renderer still exists, because destroying that frees its textures too and
// would leave these pointers dangling.
SdlRenderer::~SdlRenderer() {
  for (auto& [k, t] : textures_) SDL_DestroyTexture(t.texture);
  for (auto& [k, t] : particles_) SDL_DestroyTexture(t.texture);
  for (auto& [k, t] : files_) SDL_DestroyTexture(t.texture);
  for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex.texture);
  for (auto& [k, t] : panels_) SDL_DestroyTexture(t.texture);
}

// The surface stays the caller's to free. A null surface gives a Texture without a handle, which
// the caches store so that a picture that failed is not loaded again on each draw.
SdlRenderer::Texture SdlRenderer::makeTexture(SDL_Surface* surface) {
  Texture t;
  if (!surface) return t;
  t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  if (t.texture) {
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    t.width = surface->w;
    t.height = surface->h;
  }
  return t;
}

const SdlRenderer::Texture* SdlRenderer::pictureTexture(const std::string& picture,
                                                        const engine::Size& size) {
  const int w = static_cast<int>(std::lround(size.width));
  const int h = static_cast<int>(std::lround(size.height));
  // Nearly always one size per picture: found by name alone, without building a key.
  if (auto it = textures_.find(picture);
      it != textures_.end() && it->second.catalogWidth == w && it->second.catalogHeight == h) {
    return keptTexture(it->first, it->second);
  }
  std::string key = picture;
  // The first size asked for takes the plain name and later ones add theirs. If `bird` is first
  // drawn at 64x64, a later 32x32 is kept under `bird`, a newline and `32x32`.
  if (textures_.count(picture)) key += "\n" + std::to_string(w) + "x" + std::to_string(h);
  auto it = textures_.find(key);
  if (it == textures_.end()) {
    // The texture is the only copy kept: the surface it was made from goes at once.
    SDL_Surface* surface = pictures_.makePicture(picture, size);
    Texture t = makeTexture(surface);
    if (surface) SDL_FreeSurface(surface);
    t.catalogWidth = w;
    t.catalogHeight = h;
    it = textures_.emplace(key, t).first;
  }
  return keptTexture(it->first, it->second);
}

// Reports a use to the budget at four bytes a pixel, so 256x128 counts as 131072. `counted` makes
// sure a new texture is reported even if its lastFrame already equals the current frame.
const SdlRenderer::Texture* SdlRenderer::keptTexture(const std::string& key, Texture& t) {
  if (!t.texture) return nullptr;
  // Told once a frame, however often the picture is drawn.
  if (t.lastFrame != frame_ || !t.counted) {
    t.lastFrame = frame_;
    t.counted = true;
    budget_.used(key, static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4);
  }
  return &t;
}

// Kept until the renderer goes; the budget does not count these.
const SdlRenderer::Texture* SdlRenderer::particleTexture(const std::string& name) {
  auto it = particles_.find(name);
  if (it == particles_.end()) {
    SDL_Surface* surface = pictures_.makeParticle(name);
    it = particles_.emplace(name, makeTexture(surface)).first;
    if (surface) SDL_FreeSurface(surface);
  }
  return it->second.texture ? &it->second : nullptr;
}

// Made at the exact pixel size so that the corners are not stretched. Their radius is 0.3 of the
// shorter side: 12 for a panel of 200x40. It is white so that the caller's colour tints it.
const SdlRenderer::Texture* SdlRenderer::panelTexture(int width, int height) {
  const auto key = std::make_pair(width, height);
  auto it = panels_.find(key);
  if (it == panels_.end()) {
    Canvas c(width, height);
    c.fillRoundRect(0, 0, static_cast<float>(width), static_cast<float>(height),
                    static_cast<float>(std::min(width, height)) * 0.3f, Rgba{255, 255, 255, 255});
    SDL_Surface* s = surfaceFromCanvas(c);
    it = panels_.emplace(key, makeTexture(s)).first;
    SDL_FreeSurface(s);
  }
  return it->second.texture ? &it->second : nullptr;
}

// Lays out and rasterises a text once for each combination of font file, sizes, alignment and
// wording. The pointer returned is good until endFrame drops the entry.
const SdlRenderer::TextBlock* SdlRenderer::textBlock(const std::string& text,
                                                     const std::string& font, int pixelSize,
                                                     int wrapWidth, int hAlign, int lineHeight) {
  const std::string& file = fonts_.table.resolve(font);
  // The key is built in a buffer kept between calls: drawing a known text allocates nothing.
  std::string& key = keyBuffer_;
  key.assign(file);
  // The separator keeps neighbouring numbers apart: without it 12 then 3 would read the same as 1
  // then 23. The text goes last, so its content cannot be taken for one of the numbers.
  for (int v : {pixelSize, wrapWidth, hAlign, lineHeight}) {
    char number[16];
    const int n = std::snprintf(number, sizeof number, "\x1f%d", v);
    key.append(number, static_cast<std::size_t>(n));
  }
  key += '\x1f';
  key += text;
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.lastFrame = frame_;
    return it->second.tex.texture ? &it->second : nullptr;
  }
  // The entry is stored before the font is opened. If that fails, the empty block is found on the
  // next draw and the font is not tried again while the text keeps being drawn.
  TextBlock& block = texts_[key];
  block.lastFrame = frame_;
  TTF_Font* f = fonts_.cache.get(file, pixelSize);
  if (!f) return nullptr;

  // Lines are broken by the font's own measure at this pixel size, so wrapping agrees with the
  // glyphs drawn below.
  const std::vector<std::string> lines = wrapLines(text, wrapWidth, [f](const std::string& s) {
    int w = 0, h = 0;
    TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
  });
  std::vector<SDL_Surface*> rendered;
  int widest = 0;
  for (const std::string& line : lines) {
    SDL_Surface* s = nullptr;
    if (!line.empty()) {
      if (SDL_Surface* raw =
              TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255})) {
        // This format puts alpha in the fourth byte on every machine, which the copy loop relies
        // on.
        s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
      }
    }
    if (s) widest = std::max(widest, s->w);
    // Empty or failed lines are stored as null, so that the index still gives the line's row.
    rendered.push_back(s);
  }
  const int lineH = std::max(1, lineHeight);
  const int width = std::clamp(std::max(widest, wrapWidth), 1, kMaxTextSide);
  const int height = std::clamp(lineH * static_cast<int>(lines.size()), 1, kMaxTextSide);
  // White glyphs whose alpha is the coverage; colour comes from the texture's colour mod.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
  // Transparent pixels are white as well; dark ones would bleed into the glyph edges when the
  // texture is scaled with linear filtering.
  for (std::size_t i = 0; i < pixels.size(); i += 4)
    pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    SDL_Surface* s = rendered[i];
    if (!s) continue;
    const int x0 = hAlign == 0 ? 0 : hAlign == 1 ? (width - s->w) / 2 : width - s->w;
    // Centres the glyphs in their line. Where they are taller than the line the offset is
    // negative: 26 in a line of 20 starts 3 rows above it. On the first line those rows are
    // skipped by the range test below.
    const int y0 = static_cast<int>(i) * lineH + (lineH - s->h) / 2;
    for (int y = 0; y < s->h; ++y) {
      const int ty = y0 + y;
      if (ty < 0 || ty >= height) continue;
      const auto* row =
          static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
      for (int x = 0; x < s->w; ++x) {
        const int tx = x0 + x;
        if (tx < 0 || tx >= width) continue;
        std::uint8_t& a = pixels[(static_cast<std::size_t>(ty) * width + tx) * 4 + 3];
        // Tall glyphs can reach into a neighbouring line, so the larger coverage wins; a plain
        // copy would let one line's empty pixels erase the other's strokes.
        a = std::max(a, row[x * 4 + 3]);
      }
    }
    SDL_FreeSurface(s);
  }
  // The surface only borrows `pixels`. It is turned into a texture and freed before the vector
  // goes out of scope.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  block.tex = makeTexture(surface);
  SDL_FreeSurface(surface);
  return block.tex.texture ? &block : nullptr;
}

// Flips y and scales: with a design height of 480 and ky_ at 2, world y 480 lands on row 0 and
// world y 0 on row 960. The result is relative to the viewport set in beginFrame.
SDL_FPoint SdlRenderer::toPixels(Vec2 world) const {
  return {world.x * kx_, (design_.height - world.y) * ky_};
}

void SdlRenderer::beginFrame() {
  ++frame_;
  // A new screen: its pictures are painted on worker threads while this thread paints too.
  if (engine::Runtime* rt = engine::Runtime::current()) {
    engine::Scene* scene = rt->director().getRunningScene();
    if (budget_.follow(scene ? scene->creationOrder() : 0) && scene) paintAheadOf(scene);
  }
  // Asked afresh each frame, so that a resized window takes effect at once.
  SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
  if (letterbox_) {
    // The bars: the whole output in the background colour, then the canvas's viewport (clip
    // rectangles are relative to it).
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    canvasRect_ = letterboxRect(outW_, outH_, design_);
    SDL_RenderSetViewport(renderer_, &canvasRect_);
    // From here on the output size means the canvas without its bars, so the scales below fit the
    // viewport.
    outW_ = canvasRect_.w;
    outH_ = canvasRect_.h;
  } else {
    canvasRect_ = {0, 0, outW_, outH_};
  }
  // Pixels per design unit: a canvas 960 wide for a design width of 480 gives 2. An empty design
  // size falls back to 1 instead of dividing by zero.
  kx_ = design_.width > 0 ? static_cast<float>(outW_) / design_.width : 1.0f;
  ky_ = design_.height > 0 ? static_cast<float>(outH_) / design_.height : 1.0f;
  // Clips left open in the last frame must not reach into this one.
  clips_.clear();
  clippedOut_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (capture_) capture_->push_back(noClipCall());
}

// The pictures a scene shows or may show (hidden nodes included), in drawing order, those
// that are shown first.
void SdlRenderer::paintAheadOf(engine::Node* root) {
  std::vector<std::pair<std::string, engine::Size>> shown, hidden;
  std::unordered_set<std::string> seen;
  auto add = [&](const std::string& picture, const engine::Size& size, bool visible) {
    if (picture.empty() || size.width <= 0 || size.height <= 0) return;
    // Skips pictures that already have a texture and repeated names. For a name used at several
    // sizes only the first one met is painted ahead; pictureTexture makes the others when they are
    // drawn.
    if (textures_.count(picture) || !seen.insert(picture).second) return;
    (visible ? shown : hidden).emplace_back(picture, size);
  };
  auto walk = [&](auto& self, engine::Node* node, bool visible) -> void {
    // Visibility is inherited, so a visible child of a hidden parent counts as hidden.
    visible = visible && node->isVisible();
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
      add(sprite->getPictureName(), sprite->getContentSize(), visible);
    } else if (auto* button = dynamic_cast<engine::Button*>(node)) {
      add(button->getNormalPicture(), button->getContentSize(), visible);
      // The pressed look is listed as hidden even on a visible button, since it is not needed
      // until someone presses.
      add(button->getPressedPicture(), button->getContentSize(), false);
    } else if (auto* gauge = dynamic_cast<engine::BarGauge*>(node)) {
      add(gauge->getPictureName(), gauge->getContentSize(), visible);
    }
    for (engine::Node* child : node->getChildren()) self(self, child, visible);
  };
  walk(walk, root, true);
  // The frame draws the shown pictures from the first; the workers start from the last, so that
  // the two meet in the middle, and then go on to those that show later.
  std::reverse(shown.begin(), shown.end());
  // Shown pictures A, B, C with hidden D, E are handed over as C, B, A, D, E.
  shown.insert(shown.end(), hidden.begin(), hidden.end());
  pictures_.dropPaintedAhead();
  pictures_.paintAhead(shown);
}

void SdlRenderer::endFrame() {
  // Pictures of the scenes before the running one go back beyond the budget's margin (a picture
  // without a texture is never counted, so that its failure is remembered).
  for (const std::string& key : budget_.frameEnded()) {
    auto it = textures_.find(key);
    // A key that no longer has a texture is passed over.
    if (it == textures_.end()) continue;
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
  }
  // The sweep runs on every 30th frame only, so a text can outlive its limit a little: one last
  // drawn in frame 10 is still kept at frame 120 and goes at frame 150.
  if (frame_ % 30 != 0) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastFrame > kTextKeepFrames) {
      if (it->second.tex.texture) SDL_DestroyTexture(it->second.tex.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

// Draws a four-cornered piece of a texture. Corners and uv run in the same order, bottom left,
// bottom right, top right, top left for upright content, and uv is in texture pixels with y down.
// A shape that is still a rectangle on screen becomes a copy with an angle and flips; any other
// becomes two triangles.
void SdlRenderer::quad(const Texture& tex, const Vec2 corners[4], const SDL_FPoint uv[4],
                       const AffineTransform& toWorld, SDL_Color color) {
  if (clippedOut_ || color.a == 0) return;
  SDL_FPoint p[4];
  for (int i = 0; i < 4; ++i) p[i] = toPixels(toWorld.apply(corners[i]));
  // Edges along the content's x axis and up its y axis, on screen.
  const float e1x = p[1].x - p[0].x, e1y = p[1].y - p[0].y;
  const float e2x = p[3].x - p[0].x, e2y = p[3].y - p[0].y;
  const float len1 = std::sqrt(e1x * e1x + e1y * e1y), len2 = std::sqrt(e2x * e2x + e2y * e2y);
  // Content squashed to nothing, such as by a scale of zero, has no direction to take an angle
  // from.
  if (len1 < 1e-4f || len2 < 1e-4f) return;
  // The dot product is zero for edges at a right angle. Comparing it with the product of the
  // lengths makes the tolerance the same for small and large pieces.
  if (std::fabs(e1x * e2x + e1y * e2y) <= 1e-4f * len1 * len2) {
    // A rectangle, perhaps turned or mirrored: one texture copy.
    double angle =
        e1y == 0 ? (e1x > 0 ? 0.0 : 180.0) : std::atan2(e1y, e1x) * 180.0 / 3.14159265358979323846;
    // Flips are toggled with exclusive or, because the texture coordinates and the transform can
    // each mirror the piece and two mirrorings cancel out.
    int flip = SDL_FLIP_NONE;
    if (uv[1].x < uv[0].x) flip ^= SDL_FLIP_HORIZONTAL;
    if (uv[3].y > uv[0].y) flip ^= SDL_FLIP_VERTICAL;
    // Upright content has its y axis pointing up the screen, a quarter turn anticlockwise from
    // its x axis; the other way round it is mirrored top to bottom.
    if (e1x * e2y - e1y * e2x > 0) flip ^= SDL_FLIP_VERTICAL;
    // A half turn is both flips, which keeps the copy straight.
    if (std::fabs(std::fabs(angle) - 180.0) < 1e-3) {
      // Content mirrored left to right comes here with an angle of 180 and a vertical flip from
      // the turn test. Toggling both flips leaves a horizontal flip alone at angle 0.
      angle = 0;
      flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
    }
    if (std::fabs(angle) < 1e-3) angle = 0;
    const float cx = (p[0].x + p[2].x) / 2, cy = (p[0].y + p[2].y) / 2;
    // SDL turns a copy about the centre of its target, so the target is the unturned rectangle
    // around the piece's own centre.
    const SDL_FRect dst{cx - len1 / 2, cy - len2 / 2, len1, len2};
    // The source rectangle needs a positive size, so the ends are put in order here and any
    // mirroring is left to the flip flags. SDL takes it in whole texture pixels, hence the
    // rounding.
    const int sx0 = static_cast<int>(std::lround(std::min(uv[0].x, uv[1].x)));
    const int sx1 = static_cast<int>(std::lround(std::max(uv[0].x, uv[1].x)));
    const int sy0 = static_cast<int>(std::lround(std::min(uv[0].y, uv[3].y)));
    const int sy1 = static_cast<int>(std::lround(std::max(uv[0].y, uv[3].y)));
    const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
    // A sliver can round away: from 2.0 to 2.4 both ends become 2 and no width is left.
    if (src.w <= 0 || src.h <= 0) return;
    SDL_SetTextureColorMod(tex.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex.texture, color.a);
    SDL_RenderCopyExF(renderer_, tex.texture, &src, &dst, angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    if (capture_) {
      DrawCall c;
      c.kind = DrawCall::Kind::Copy;
      c.texture = tex.texture;
      c.src = src;
      c.dst = dst;
      c.angle = angle;
      c.flip = static_cast<SDL_RendererFlip>(flip);
      c.color = color;
      capture_->push_back(std::move(c));
    }
    return;
  }
  // Sheared (a turned child of a stretched parent): two textured triangles.
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    v[i].position = p[i];
    v[i].color = color;
    // Geometry takes texture coordinates as fractions: pixel 32 of a texture 64 wide is 0.5.
    v[i].tex_coord = {uv[i].x / static_cast<float>(tex.width),
                      uv[i].y / static_cast<float>(tex.height)};
  }
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  // The colour is in the vertices here, so what an earlier copy left on the texture is reset.
  SDL_SetTextureColorMod(tex.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex.texture, 255);
  SDL_RenderGeometry(renderer_, tex.texture, v, 4, kIndices, 6);
  if (capture_) {
    DrawCall c;
    c.kind = DrawCall::Kind::Geometry;
    c.texture = tex.texture;
    c.vertices.assign(v, v + 4);
    c.indices.assign(kIndices, kIndices + 6);
    capture_->push_back(std::move(c));
  }
}

void SdlRenderer::drawPicture(const std::string& picture, const engine::Size& pictureSize,
                              const engine::Rect& source, const engine::Rect& dest, bool flipX,
                              bool flipY, const engine::DrawState& state) {
  // Tested before the texture is looked up, so a picture that would not be seen is neither loaded
  // nor reported to the budget.
  if (clippedOut_ || state.opacity <= 0 || pictureSize.width <= 0 || pictureSize.height <= 0)
    return;
  const Texture* tex = pictureTexture(picture, pictureSize);
  if (!tex) return;
  const PictureQuad q =
      pictureQuad(pictureSize, source, dest, flipX, flipY, static_cast<float>(tex->width),
                  static_cast<float>(tex->height));
  SDL_FPoint uv[4];
  for (int i = 0; i < 4; ++i) uv[i] = {q.uv[i].x, q.uv[i].y};
  // White with full alpha leaves just the state's tint and opacity to act on the picture.
  quad(*tex, q.corners, uv, state.transform, modulate(255, 255, 255, 255, state));
}

void SdlRenderer::drawText(const std::string& text, const engine::LabelStyle& style,
                           const engine::Size& contentSize, const engine::DrawState& state) {
  if (clippedOut_ || text.empty() || state.opacity <= 0) return;
  const AffineTransform& t = state.transform;
  LabelRaster r;
  // The raster sizes come from the transform and the canvas scale together, so glyphs are drawn at
  // the size they have on screen.
  if (!labelRaster(style, t, kx_, ky_, r)) return;
  const TextBlock* block = textBlock(text, style.font, r.pixelSize, r.wrap, r.hAlign, r.linePixels);
  if (!block) return;
  // Back from pixels to the label's own units: a block 200 pixels wide at a scale of 2 covers 100.
  const float bw = static_cast<float>(block->tex.width) / r.scale;
  const float bh = static_cast<float>(block->tex.height) / r.scale;
  const Vec2 origin = labelOrigin(style, contentSize, bw, bh);
  const float x = origin.x, y = origin.y;
  const float w = static_cast<float>(block->tex.width), h = static_cast<float>(block->tex.height);
  const SDL_FPoint uv[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
  auto at = [&](float ox, float oy) {
    const Vec2 c[4] = {
        {x + ox, y + oy}, {x + ox + bw, y + oy}, {x + ox + bw, y + oy + bh}, {x + ox, y + oy + bh}};
    return std::vector<Vec2>(c, c + 4);
  };
  // The shadow uses the same white block in another colour, and goes first so that the text covers
  // it.
  if (style.shadow) {
    const auto c = at(style.shadowOffset.x, style.shadowOffset.y);
    const engine::Color4B& s = style.shadowColor;
    quad(block->tex, c.data(), uv, t, modulate(s.r, s.g, s.b, s.a, state));
  }
  const auto c = at(0, 0);
  const engine::Color4B& col = style.color;
  quad(block->tex, c.data(), uv, t, modulate(col.r, col.g, col.b, col.a, state));
}

// Gathers the whole system into one vertex list and one draw. No transform is applied, so
// positions must already be in world coordinates.
void SdlRenderer::drawParticles(const std::string& texture,
                                const std::vector<engine::ParticleQuad>& quads, bool additive,
                                float opacity) {
  if (clippedOut_ || quads.empty() || opacity <= 0) return;
  const Texture* tex = particleTexture(texture);
  if (!tex) return;
  vertices_.clear();
  indices_.clear();
  for (const engine::ParticleQuad& q : quads) {
    const float half = q.size / 2;
    if (half <= 0) continue;
    // Colours arrive as 0..1 fractions; byte() clamps those that overshoot.
    const SDL_Color col{byte(q.color.r * 255), byte(q.color.g * 255), byte(q.color.b * 255),
                        byte(q.color.a * opacity * 255)};
    if (col.a == 0) continue;
    // Clockwise on screen, with y up.
    const float r = q.rotation * 3.14159265f / 180.0f;
    // With no rotation the first corner is at (-half, -half), the bottom left. At 90 degrees it
    // moves to (-half, half), the top left, which is a clockwise turn.
    const float cs = std::cos(r) * half, sn = std::sin(r) * half;
    const Vec2 offsets[4] = {
        {-cs - sn, sn - cs}, {cs - sn, -sn - cs}, {cs + sn, -sn + cs}, {-cs + sn, sn + cs}};
    static const SDL_FPoint kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
      vertices_.push_back({toPixels(q.position + offsets[i]), col, kUv[i]});
    }
    // Indices continue from the particle's first vertex: the second particle uses 4, 5, 6 and 4,
    // 6, 7.
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
  }
  if (vertices_.empty()) return;
  const SDL_BlendMode blend = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  SDL_SetTextureColorMod(tex->texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex->texture, 255);
  SDL_SetTextureBlendMode(tex->texture, blend);
  SDL_RenderGeometry(renderer_, tex->texture, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data(), static_cast<int>(indices_.size()));
  if (capture_) {
    DrawCall c;
    c.kind = DrawCall::Kind::Geometry;
    c.texture = tex->texture;
    c.blend = blend;
    // Copied, because the buffer is reused by the next batch.
    c.vertices = vertices_;
    c.indices = indices_;
    capture_->push_back(std::move(c));
  }
}

// Returns false only when the file gives no texture, so that the caller can tell this from a
// region that is merely out of sight. For the same reason the file is loaded before visibility is
// tested.
bool SdlRenderer::drawFileRegion(const std::string& path, const engine::FilePictureStyle& style,
                                 const engine::Size& fileSize, const engine::Rect& source,
                                 const std::array<engine::Vec2, 4>& corners, engine::Color4B color,
                                 const engine::DrawState& state) {
  auto it = files_.find(path);
  if (it == files_.end()) {
    Texture t;
    // Read as every picture is: never a FIFO, never one larger than a texture can be.
    const PictureFile file = readPictureFile(path);
    if (!file.refusal.empty()) std::fprintf(stderr, "featherkin: %s\n", file.refusal.c_str());
    // The decoder reads straight from the bytes in `file`, which must stay alive until it returns;
    // the 1 has it close the stream.
    SDL_Surface* raw =
        file.usable
            ? IMG_Load_RW(
                  SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size())), 1)
            : nullptr;
    if (raw) {
      SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
      // Colours saved multiplied by their alpha are divided back, for the usual blending.
      if (rgba && style.premultipliedAlpha) {
        for (int y = 0; y < rgba->h; ++y) {
          auto* p =
              static_cast<std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
          for (int x = 0; x < rgba->w; ++x, p += 4) {
            // Alpha 0 would divide by zero, and alpha 255 changes nothing. In between, a stored
            // 100 at alpha 128 becomes 100 * 255 / 128 = 199; the cap catches colours larger than
            // their alpha.
            if (p[3] == 0 || p[3] == 255) continue;
            for (int k = 0; k < 3; ++k)
              p[k] = static_cast<std::uint8_t>(std::min(255, p[k] * 255 / p[3]));
          }
        }
      }
      t = makeTexture(rgba);
      SDL_FreeSurface(rgba);
      if (t.texture && !style.smooth) SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
    }
    // Stored even without a texture, so a refused file is read and reported once. The entry is
    // found by path alone, so the style of the first call settles alpha handling and smoothing.
    it = files_.emplace(path, t).first;
  }
  const Texture& tex = it->second;
  if (!tex.texture) return false;
  if (clippedOut_ || state.opacity <= 0) return true;
  // The atlas counts the page in its own pixels; the file may have been saved at another size.
  const float kx = fileSize.width > 0 ? static_cast<float>(tex.width) / fileSize.width : 1.0f;
  const float ky = fileSize.height > 0 ? static_cast<float>(tex.height) / fileSize.height : 1.0f;
  // For a page counted as 1024 wide but saved at 512 the factor is 0.5, and source x 100 is read
  // at 50.
  const float u0 = source.minX() * kx, u1 = source.maxX() * kx;
  const float v0 = source.minY() * ky, v1 = source.maxY() * ky;
  const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  quad(tex, corners.data(), uv, state.transform,
       modulate(color.r, color.g, color.b, color.a, state));
  return true;
}

void SdlRenderer::fillTriangles(const std::vector<engine::Vec2>& points, engine::Color4B color,
                                const engine::DrawState& state) {
  const SDL_Color c = modulate(color.r, color.g, color.b, color.a, state);
  if (clippedOut_ || c.a == 0 || points.size() < 3) return;
  vertices_.clear();
  // Each three points make a triangle and a remainder is ignored: 7 points give two triangles.
  for (std::size_t i = 0; i + 3 <= points.size(); i += 3) {
    for (std::size_t k = i; k < i + 3; ++k) {
      const SDL_FPoint p = toPixels(state.transform.apply(points[k]));
      // One infinite or undefined point drops the whole call, before anything has been drawn.
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
      vertices_.push_back({p, c, {0, 0}});
    }
  }
  // Geometry without a texture takes its blending from the renderer's draw mode.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                     nullptr, 0);
  if (capture_) {
    DrawCall call;
    call.kind = DrawCall::Kind::Geometry;
    call.vertices = vertices_;
    capture_->push_back(std::move(call));
  }
}

void SdlRenderer::drawSkeletonStandIn(const engine::SkeletonStandIn& part,
                                      const engine::DrawState& state) {
  // The namespace is needed: the bare name would find this method again and not the free function,
  // which is given this renderer to draw with.
  desktop::drawSkeletonStandIn(*this, part, state);
}

// Covers the viewport within the current clip, so letterbox bars keep their colour. Tint and
// opacity play no part.
void SdlRenderer::fillCanvas(engine::Color4B color) {
  if (color.a == 0 || clippedOut_) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRect(renderer_, nullptr);
  if (capture_) {
    DrawCall c;
    c.kind = DrawCall::Kind::Fill;
    c.color = {color.r, color.g, color.b, color.a};
    capture_->push_back(std::move(c));
  }
}

void SdlRenderer::applyClip() {
  clippedOut_ = false;
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (capture_) capture_->push_back(noClipCall());
    return;
  }
  const SDL_Rect& r = clips_.back();
  // An empty clip would read as "no clip" to SDL: draw nothing instead.
  clippedOut_ = r.w <= 0 || r.h <= 0;
  // SDL keeps the previous clip here. That has no effect, since the draw methods test clippedOut_
  // first and the next push or pop sets the clip anew.
  if (clippedOut_) return;
  SDL_RenderSetClipRect(renderer_, &r);
  if (capture_) {
    DrawCall c;
    c.kind = DrawCall::Kind::Clip;
    c.clip = r;
    capture_->push_back(std::move(c));
  }
}

void SdlRenderer::pushClip(const engine::Rect& world) {
  // World maxY is the top edge, which becomes the smaller pixel row.
  const SDL_FPoint a = toPixels({world.minX(), world.maxY()});
  const SDL_FPoint b = toPixels({world.maxX(), world.minY()});
  // Rounded outwards so that partly covered pixels stay visible: 10.3 to 20.2 becomes 10 to 21.
  const int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
  const int x1 = static_cast<int>(std::ceil(b.x)), y1 = static_cast<int>(std::ceil(b.y));
  SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  // A nested clip can only narrow the one around it. The stack holds the narrowed rectangles, so
  // popping one brings back the outer clip without working it out again.
  if (!clips_.empty()) r = intersect(r, clips_.back());
  clips_.push_back(r);
  applyClip();
}

void SdlRenderer::popClip() {
  // A pop with nothing pushed is ignored.
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

void SdlRenderer::drawCaption(const std::string& text) {
  if (text.empty()) return;
  // Laid out as every renderer lays its caption out (CaptionBoard) and drawn through the same
  // path as labels. It sits at the top, between the corner buttons, where no screen puts what a
  // child must tap first (the Play buttons, the map's first levels and the popups' buttons are
  // below); touches pass through it.
  engine::DrawState state;
  const CaptionBoard::Text t = CaptionBoard::text(kx_, ky_);
  const TextBlock* block = textBlock(text, "CAPTION", t.pixelSize, t.wrapPixels, 1, t.linePixels);
  if (!block) return;
  // The text is rasterised before anything is placed, because the panel's size follows from the
  // block's.
  const CaptionBoard::Place at = CaptionBoard::place(design_.width, design_.height, kx_, ky_, t,
                                                     block->tex.width, block->tex.height);
  // Drawn first so that it lies behind the text; if it cannot be made, the text still appears
  // alone.
  if (const Texture* panel = panelTexture(at.panelPixelsW, at.panelPixelsH)) {
    const float px = at.panelX, py = at.panelY, right = px + at.panelW, top = py + at.panelH;
    const Vec2 c[4] = {{px, py}, {right, py}, {right, top}, {px, top}};
    const float w = static_cast<float>(panel->width), h = static_cast<float>(panel->height);
    const SDL_FPoint uv[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
    quad(*panel, c, uv, state.transform, SDL_Color{35, 30, 50, 210});
  }
  const float tx = at.textX, ty = at.textY, right = tx + at.textW, top = ty + at.textH;
  const Vec2 c[4] = {{tx, ty}, {right, ty}, {right, top}, {tx, top}};
  const float w = static_cast<float>(block->tex.width), h = static_cast<float>(block->tex.height);
  const SDL_FPoint uv[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
  quad(block->tex, c, uv, state.transform, SDL_Color{255, 255, 255, 255});
}

}  // namespace desktop
