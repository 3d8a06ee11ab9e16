/*
 * Draws pictures, text, particles and plain shapes through one shader program. Each draw call
 * converts its corners to canvas pixels, finds or makes a texture in a cache keyed by string, and
 * appends triangles to a batch, which is sent when the texture, blending or clip changes and at
 * the frame's end. Pictures leave the cache by the budget, texts by age, and the rest stay until
 * the context is lost or the renderer destroyed. Drawing belongs between beginFrame and endFrame,
 * except the caption, which comes after; all of it needs a current GL context.
 */
#include "platform/common/gles/Gles2Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "engine/base/Runtime.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "platform/common/CaptionBoard.h"
#include "platform/common/PictureQuad.h"
#include "platform/common/SkeletonStandIns.h"

namespace desktop {

using engine::AffineTransform;
using engine::Vec2;

namespace {
// Texts not drawn for this many frames give their texture back.
constexpr std::uint64_t kTextKeepFrames = 120;

// Positions in canvas pixels (origin top left), texture coordinates, and a colour that
// multiplies the texel.
constexpr const char* kVertexShader = R"(
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uCanvas;
varying vec2 vUv;
varying vec4 vColor;
void main() {
  gl_Position = vec4(aPos.x / uCanvas.x * 2.0 - 1.0, 1.0 - aPos.y / uCanvas.y * 2.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
}
)";
constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D uTexture;
varying vec2 vUv;
varying vec4 vColor;
void main() { gl_FragColor = texture2D(uTexture, vUv) * vColor; }
)";

// Clamps before rounding, so a particle colour above 1 stays at 255 instead of overflowing the
// byte.
std::uint8_t byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

// The tint scales the colour channels and the opacity only the alpha: 200 under a tint of 128
// becomes 100. The colour is not multiplied by alpha here, because the blending does that.
engine::Color4B modulate(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a,
                         const engine::DrawState& state) {
  return {static_cast<std::uint8_t>(r * state.tint.r / 255),
          static_cast<std::uint8_t>(g * state.tint.g / 255),
          static_cast<std::uint8_t>(b * state.tint.b / 255),
          byte(static_cast<float>(a) * state.opacity)};
}

// Rectangles that do not meet give a width or height of 0, never a negative one, and applyClip
// takes that as everything hidden.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// On success the caller owns the shader; on failure it is already deleted, `error` holds the log
// and the result is 0.
GLuint compile(GLenum kind, const char* source, std::string& error) {
  const GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

Gles2Renderer::Gles2Renderer(PicturePixels& pictures, TextRaster& text, const FontTable& fonts,
                             engine::Size designSize, std::size_t pictureMarginBytes)
    : pictures_(pictures),
      text_(text),
      fonts_(fonts),
      design_(designSize),
      budget_(pictureMarginBytes) {}

// Needs the context current. After contextLost the ids are 0, so nothing is deleted here that a
// newer context might own.
Gles2Renderer::~Gles2Renderer() {
  for (auto& [key, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
  if (white_.id) glDeleteTextures(1, &white_.id);
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (program_) glDeleteProgram(program_);
}

void Gles2Renderer::contextLost() {
  // Whatever the budget held is gone with the context: the next frames upload it again.
  for (const auto& [key, t] : textures_)
    if (t.keep == Keep::InBudget) budget_.forget(key);
  // Forgotten without glDelete calls: the ids died with the old context, and a new one may give
  // the same numbers to other objects.
  textures_.clear();
  white_ = {};
  program_ = 0;
  buffer_ = 0;
  canvasUniform_ = -1;
  // Lets ready() try the shaders again in the new context.
  failed_ = false;
  batch_.clear();
  batchTexture_ = 0;
}

void Gles2Renderer::setSurfaceSize(int width, int height) {
  surfaceW_ = std::max(0, width);
  surfaceH_ = std::max(0, height);
}

// Builds the GL objects on first need. A failure is remembered, so it is reported once and not
// tried again on each frame until the context is lost.
bool Gles2Renderer::ready() {
  if (program_) return true;
  if (failed_) return false;
  std::string error;
  const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
  const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    failed_ = true;
    report("GL renderer: a shader did not compile: " + error);
    return false;
  }
  const GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Attribute places take effect only at linking, so they are bound before it; beginFrame and
  // flush rely on 0, 1 and 2.
  glBindAttribLocation(p, 0, "aPos");
  glBindAttribLocation(p, 1, "aUv");
  glBindAttribLocation(p, 2, "aColor");
  glLinkProgram(p);
  // GL keeps attached shaders alive until the program goes, so they can be given up now.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(p);
    failed_ = true;
    report("GL renderer: the shaders did not link");
    return false;
  }
  program_ = p;
  canvasUniform_ = glGetUniformLocation(p, "uCanvas");
  glGenBuffers(1, &buffer_);
  // Plain fills use one white texel, so that every draw goes through the same shader.
  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_.id);
  glBindTexture(GL_TEXTURE_2D, white_.id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  white_.width = white_.height = 1;
  return true;
}

std::size_t Gles2Renderer::pictureBytes() const {
  std::size_t bytes = 0;
  for (const auto& [key, t] : textures_)
    if (t.keep == Keep::InBudget && t.id) bytes += t.bytes();
  return bytes;
}

// Finds the texture for `key`, or calls `make` and uploads the result. A failed `make` is stored
// too, with id 0, so later calls return null without trying again while the entry lasts. `keep`
// and `smooth` matter only when the entry is first made.
const Gles2Renderer::Texture* Gles2Renderer::texture(
    const std::string& key, Keep keep, const std::function<std::optional<Canvas>()>& make,
    bool smooth) {
  if (auto it = textures_.find(key); it != textures_.end()) {
    Texture& t = it->second;
    // The budget is told once a frame, however often the picture is drawn; a picture that could
    // not be made is never counted, so that its failure is remembered.
    if (t.keep == Keep::InBudget && t.id && t.lastFrame != frame_) budget_.used(key, t.bytes());
    t.lastFrame = frame_;
    return t.id ? &t : nullptr;
  }
  Texture t;
  t.keep = keep;
  t.lastFrame = frame_;
  if (std::optional<Canvas> pixels = make()) {
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // Set explicitly because GL's default minifying filter expects mipmaps, and a larger texture
    // without them would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Clamping stops the opposite edge from bleeding in, and OpenGL ES 2.0 requires it for sizes
    // that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // RGBA rows are whole multiples of 4 bytes, so this alignment adds no padding for any width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, pixels->width(), pixels->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels->data());
    t.width = pixels->width();
    t.height = pixels->height();
    if (keep == Keep::InBudget) {
      ++pictureUploads_;
      budget_.used(key, t.bytes());
    }
    // The batch's texture binding was changed under it.
    batchTexture_ = batch_.empty() ? 0 : batchTexture_;
    if (!batch_.empty()) glBindTexture(GL_TEXTURE_2D, batchTexture_);
  }
  auto it = textures_.emplace(key, t).first;
  return it->second.id ? &it->second : nullptr;
}

void Gles2Renderer::beginFrame() {
  // Raised before any drawing, so that the first draw of each cached picture in this frame reports
  // it to the budget again.
  ++frame_;
  // Another scene runs: the pictures the scenes before it drew are now kept only within the
  // margin.
  if (engine::Runtime* rt = engine::Runtime::current()) {
    const engine::Scene* running = rt->director().getRunningScene();
    // Comes before the frame's draws, so that their pictures count for the new scene and not for
    // the one just left.
    budget_.follow(running ? running->creationOrder() : 0);
  }
  drawCalls_ = 0;
  batch_.clear();
  clips_.clear();
  clippedOut_ = false;
  canvas_ = letterboxIn(surfaceW_, surfaceH_, design_);
  // Pixels per design unit: a canvas 960 wide for a design of 480 gives 2. A design size of 0
  // falls back to 1 rather than dividing by it.
  kx_ = design_.width > 0 ? static_cast<float>(canvas_.w) / design_.width : 1.0f;
  ky_ = design_.height > 0 ? static_cast<float>(canvas_.h) / design_.height : 1.0f;
  if (!ready()) return;
  // The bars: the whole surface black; then the canvas's viewport.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glViewport(0, 0, surfaceW_, surfaceH_);
  glClearColor(0, 0, 0, 1);
  // Clearing obeys the scissor, so a clip still enabled here would leave part of the surface with
  // the last frame's pixels.
  glClear(GL_COLOR_BUFFER_BIT);
  // GL counts from the bottom: on a surface 800 high, a canvas at y 50 and 600 high starts at 150.
  glViewport(canvas_.x, surfaceH_ - canvas_.y - canvas_.h, canvas_.w, canvas_.h);
  glUseProgram(program_);
  // At least 1, because the vertex shader divides by it.
  glUniform2f(canvasUniform_, static_cast<float>(std::max(canvas_.w, 1)),
              static_cast<float>(std::max(canvas_.h, 1)));
  glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  // The attribute pointers set in flush refer to the buffer bound here, so nothing may bind
  // another one during the frame.
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glEnable(GL_BLEND);
  // No texture has id 0, so the first use() binds its own. batchAdditive_ must agree with the
  // blend function set below, since use() changes that only on a difference.
  batchTexture_ = 0;
  batchAdditive_ = false;
  // Alpha has its own factors so that an opaque surface stays opaque: half-transparent over 1
  // gives 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void Gles2Renderer::endFrame() {
  // Must come before the deletions below, since waiting triangles may still need those textures.
  flush();
  lastDrawCalls_ = drawCalls_;
  glDisable(GL_SCISSOR_TEST);
  // Pictures of the scenes before the running one go back beyond the budget's margin (the
  // frame's draws are sent: nothing waiting uses them).
  for (const std::string& key : budget_.frameEnded()) {
    auto it = textures_.find(key);
    if (it == textures_.end()) continue;
    // GL may give a deleted id to the next texture, and use() would then take that for the bound
    // one and skip the bind.
    if (it->second.id == batchTexture_) batchTexture_ = 0;
    glDeleteTextures(1, &it->second.id);
    textures_.erase(it);
  }
  // Old texts are looked for only every 30th frame, so one goes between 121 and 150 frames after
  // its last use.
  if (frame_ % 30 != 0) return;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.keep == Keep::WhileDrawn && frame_ - it->second.lastFrame > kTextKeepFrames) {
      // batchTexture_ needs no check here: it was set during this frame, and these texts were last
      // asked for more than 120 frames ago.
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// Sends the waiting triangles as one draw call with whatever texture, blending and scissor are
// set, so callers flush before they change any of these.
void Gles2Renderer::flush() {
  if (batch_.empty() || !program_) {
    batch_.clear();
    return;
  }
  // Replacing the whole store lets the driver hand out fresh memory instead of waiting for an
  // earlier draw that still reads the old.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)),
               batch_.data(), GL_STREAM_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  // GL_TRUE scales the colour bytes, so the shader gets 0 to 1 for 0 to 255.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
  ++drawCalls_;
  batch_.clear();
}

void Gles2Renderer::use(const Texture& tex, bool additive) {
  if (tex.id == batchTexture_ && additive == batchAdditive_) return;
  // The triangles gathered so far belong to the old texture and blending, so they go out before
  // either changes.
  flush();
  if (tex.id != batchTexture_) {
    glBindTexture(GL_TEXTURE_2D, tex.id);
    batchTexture_ = tex.id;
  }
  if (additive != batchAdditive_) {
    batchAdditive_ = additive;
    if (additive) {
      // Adds the colour weighted by its alpha, and leaves the surface's own alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
  }
}

// `corners` and `uv` run in the same order round the rectangle, with `uv` in texels; the division
// by the texture's size happens here.
void Gles2Renderer::quad(const Texture& tex, const Vec2 corners[4], const Vec2 uv[4],
                         const AffineTransform& toWorld, engine::Color4B color) {
  if (clippedOut_ || color.a == 0 || !program_) return;
  Vec2 p[4];
  for (int i = 0; i < 4; ++i) {
    p[i] = toPixels(toWorld.apply(corners[i]));
    // One coordinate that is not finite drops the whole quad, before use() could split the batch
    // for it.
    if (!std::isfinite(p[i].x) || !std::isfinite(p[i].y)) return;
  }
  use(tex, false);
  const float tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
  // Two triangles, 0-1-2 and 0-2-3, which share the diagonal.
  for (int i : {0, 1, 2, 0, 2, 3}) {
    batch_.push_back(
        {p[i].x, p[i].y, uv[i].x / tw, uv[i].y / th, color.r, color.g, color.b, color.a});
  }
}

void Gles2Renderer::drawPicture(const std::string& picture, const engine::Size& pictureSize,
                                const engine::Rect& source, const engine::Rect& dest, bool flipX,
                                bool flipY, const engine::DrawState& state) {
  if (clippedOut_ || state.opacity <= 0 || pictureSize.width <= 0 || pictureSize.height <= 0 ||
      !program_)
    return;
  const int w = static_cast<int>(std::lround(pictureSize.width));
  const int h = static_cast<int>(std::lround(pictureSize.height));
  // The leading letter keeps pictures, texts, particles, files and panels apart in the shared
  // cache. The rounded size is part of the key, so one picture drawn at two sizes has two
  // textures.
  keyBuffer_.assign("p\x1f");
  keyBuffer_ += picture;
  char size[32];
  const int n = std::snprintf(size, sizeof size, "\x1f%dx%d", w, h);
  keyBuffer_.append(size, static_cast<std::size_t>(n));
  const Texture* tex = texture(keyBuffer_, Keep::InBudget, [&]() -> std::optional<Canvas> {
    return pictures_.picture(picture, pictureSize);
  });
  if (!tex) return;
  const PictureQuad q =
      pictureQuad(pictureSize, source, dest, flipX, flipY, static_cast<float>(tex->width),
                  static_cast<float>(tex->height));
  quad(*tex, q.corners, q.uv, state.transform, modulate(255, 255, 255, 255, state));
}

const Gles2Renderer::Texture* Gles2Renderer::textBlock(const std::string& text,
                                                       const std::string& font, int pixelSize,
                                                       int wrapWidth, int hAlign, int lineHeight) {
  const std::string& file = fonts_.resolve(font);
  std::string& key = keyBuffer_;
  // Uses the resolved font file, so that names resolving to the same file share their blocks. The
  // text comes last, after a fixed number of fields, so nothing in it can be mistaken for one of
  // the numbers.
  key.assign("t\x1f");
  key += file;
  for (int v : {pixelSize, wrapWidth, hAlign, lineHeight}) {
    char number[16];
    const int n = std::snprintf(number, sizeof number, "\x1f%d", v);
    key.append(number, static_cast<std::size_t>(n));
  }
  key += '\x1f';
  key += text;
  return texture(key, Keep::WhileDrawn,
                 [&] { return text_.block(file, pixelSize, text, wrapWidth, hAlign, lineHeight); });
}

void Gles2Renderer::drawText(const std::string& text, const engine::LabelStyle& style,
                             const engine::Size& contentSize, const engine::DrawState& state) {
  if (clippedOut_ || text.empty() || state.opacity <= 0 || !program_) return;
  const AffineTransform& t = state.transform;
  LabelRaster r;
  if (!labelRaster(style, t, kx_, ky_, r)) return;
  const Texture* block = textBlock(text, style.font, r.pixelSize, r.wrap, r.hAlign, r.linePixels);
  if (!block) return;
  // The block is made at r.scale pixels per label unit, and dividing takes it back to label units
  // for the transform: 200 pixels at scale 2 are 100 units.
  const float bw = static_cast<float>(block->width) / r.scale;
  const float bh = static_cast<float>(block->height) / r.scale;
  const Vec2 origin = labelOrigin(style, contentSize, bw, bh);
  const float x = origin.x, y = origin.y;
  const float w = static_cast<float>(block->width), h = static_cast<float>(block->height);
  // Pixel rows run down while the label's y runs up, so the two bottom corners, which come first,
  // take v = h.
  const Vec2 uv[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
  auto draw = [&](float ox, float oy, const engine::Color4B& c) {
    const Vec2 corners[4] = {
        {x + ox, y + oy}, {x + ox + bw, y + oy}, {x + ox + bw, y + oy + bh}, {x + ox, y + oy + bh}};
    quad(*block, corners, uv, t, modulate(c.r, c.g, c.b, c.a, state));
  };
  // Drawn first so that the text covers it; both use the same texture and so can share one draw
  // call.
  if (style.shadow) draw(style.shadowOffset.x, style.shadowOffset.y, style.shadowColor);
  draw(0, 0, style.color);
}

void Gles2Renderer::drawParticles(const std::string& texture,
                                  const std::vector<engine::ParticleQuad>& quads, bool additive,
                                  float opacity) {
  if (clippedOut_ || quads.empty() || opacity <= 0 || !program_) return;
  // The parameter `texture` hides the method of that name, hence this->.
  const Texture* tex =
      this->texture("q\x1f" + texture, Keep::Always,
                    [&]() -> std::optional<Canvas> { return pictures_.particle(texture); });
  if (!tex) return;
  use(*tex, additive);
  for (const engine::ParticleQuad& q : quads) {
    const float half = q.size / 2;
    if (half <= 0) continue;
    const engine::Color4B col{byte(q.color.r * 255), byte(q.color.g * 255), byte(q.color.b * 255),
                              byte(q.color.a * opacity * 255)};
    if (col.a == 0) continue;
    // Clockwise on screen, with y up.
    const float r = q.rotation * 3.14159265f / 180.0f;
    // Half the size is already in both factors. At rotation 0 the first corner is (-half, -half);
    // at 90 degrees it is (-half, half), so bottom left has turned clockwise to top left.
    const float cs = std::cos(r) * half, sn = std::sin(r) * half;
    const Vec2 offsets[4] = {
        {-cs - sn, sn - cs}, {cs - sn, -sn - cs}, {cs + sn, -sn + cs}, {-cs + sn, sn + cs}};
    static const Vec2 kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i : {0, 1, 2, 0, 2, 3}) {
      // The positions go straight to pixels without a transform, so they must already be in world
      // space.
      const Vec2 p = toPixels(q.position + offsets[i]);
      batch_.push_back({p.x, p.y, kUv[i].x, kUv[i].y, col.r, col.g, col.b, col.a});
    }
  }
}

bool Gles2Renderer::drawFileRegion(const std::string& path, const engine::FilePictureStyle& style,
                                   const engine::Size& fileSize, const engine::Rect& source,
                                   const std::array<Vec2, 4>& corners, engine::Color4B color,
                                   const engine::DrawState& state) {
  if (!program_) return false;
  // Looked up before the visibility test, so that the result tells whether the file has a picture:
  // a hidden region still returns true, a missing picture false.
  const Texture* tex = texture(
      "f\x1f" + path, Keep::Always, [&] { return pictures_.file(path, style.premultipliedAlpha); },
      style.smooth);
  if (!tex) return false;
  if (clippedOut_ || state.opacity <= 0) return true;
  // The atlas counts the page in its own pixels; the file may have been saved at another size.
  const float kx = fileSize.width > 0 ? static_cast<float>(tex->width) / fileSize.width : 1.0f;
  // For a page counted as 1024 and saved at 512 the factor is 0.5, so a region starting at 200
  // starts at texel 100.
  const float ky = fileSize.height > 0 ? static_cast<float>(tex->height) / fileSize.height : 1.0f;
  const float u0 = source.minX() * kx, u1 = source.maxX() * kx;
  const float v0 = source.minY() * ky, v1 = source.maxY() * ky;
  const Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  quad(*tex, corners.data(), uv, state.transform,
       modulate(color.r, color.g, color.b, color.a, state));
  return true;
}

void Gles2Renderer::fillTriangles(const std::vector<Vec2>& points, engine::Color4B color,
                                  const engine::DrawState& state) {
  const engine::Color4B c = modulate(color.r, color.g, color.b, color.a, state);
  if (clippedOut_ || c.a == 0 || points.size() < 3 || !program_) return;
  // Leaves out an incomplete last triangle: 7 points give 6.
  const std::size_t n = points.size() / 3 * 3;
  std::vector<Vec2> pixels;
  pixels.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 p = toPixels(state.transform.apply(points[i]));
    // The points are gathered aside first, so that a bad one drops the whole shape and never
    // leaves part of it in the batch.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    pixels.push_back(p);
  }
  use(white_, false);
  // 0.5 is the middle of the one white texel, so the vertex colour comes through unchanged.
  for (const Vec2& p : pixels) batch_.push_back({p.x, p.y, 0.5f, 0.5f, c.r, c.g, c.b, c.a});
}

void Gles2Renderer::drawSkeletonStandIn(const engine::SkeletonStandIn& part,
                                        const engine::DrawState& state) {
  // The qualified name picks the free function; without it the call would find this method.
  desktop::drawSkeletonStandIn(*this, part, state);
}

// Works in canvas pixels, without transform, tint or opacity; only the current clip limits it.
void Gles2Renderer::fillCanvas(engine::Color4B color) {
  if (color.a == 0 || clippedOut_ || !program_) return;
  const float w = static_cast<float>(canvas_.w), h = static_cast<float>(canvas_.h);
  use(white_, false);
  const Vec2 p[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
  for (int i : {0, 1, 2, 0, 2, 3}) {
    batch_.push_back({p[i].x, p[i].y, 0.5f, 0.5f, color.r, color.g, color.b, color.a});
  }
}

void Gles2Renderer::applyClip() {
  // Waiting triangles were added under the former clip, so they are sent before the scissor moves.
  flush();
  clippedOut_ = false;
  if (clips_.empty()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  const PixelRect& r = clips_.back();
  clippedOut_ = r.w <= 0 || r.h <= 0;
  // An empty clip leaves the scissor as it was; the draw methods test clippedOut_ and return
  // before adding anything.
  if (clippedOut_) return;
  // The scissor counts surface pixels from the bottom left.
  glEnable(GL_SCISSOR_TEST);
  // On a surface 800 high with the canvas at y 50, a clip at y 10 and 100 high starts at 800 - 160
  // = 640.
  glScissor(canvas_.x + r.x, surfaceH_ - (canvas_.y + r.y + r.h), r.w, r.h);
}

void Gles2Renderer::pushClip(const engine::Rect& world) {
  // World y runs up and pixel y down, so the top left pixel comes from the largest y.
  const Vec2 a = toPixels({world.minX(), world.maxY()});
  const Vec2 b = toPixels({world.maxX(), world.minY()});
  // Rounded outwards, so that a pixel only partly inside the clip is still drawn.
  const int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
  const int x1 = static_cast<int>(std::ceil(b.x)), y1 = static_cast<int>(std::ceil(b.y));
  PixelRect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  // Cut to the enclosing clip, so an inner clip can never show what an outer one hides.
  r = intersect(r, clips_.empty() ? PixelRect{0, 0, canvas_.w, canvas_.h} : clips_.back());
  clips_.push_back(r);
  applyClip();
}

// Entries are stored already cut to their parents, so the one below is valid as it stands. A pop
// on an empty stack only turns the scissor off.
void Gles2Renderer::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

void Gles2Renderer::drawCaption(const std::string& text) {
  if (text.empty() || !program_) return;
  // Laid out as every renderer lays its caption out (CaptionBoard): at the top, where no screen
  // puts what a child must tap first.
  const CaptionBoard::Text t = CaptionBoard::text(kx_, ky_);
  const Texture* block = textBlock(text, "CAPTION", t.pixelSize, t.wrapPixels, 1, t.linePixels);
  if (!block) return;
  const CaptionBoard::Place at =
      CaptionBoard::place(design_.width, design_.height, kx_, ky_, t, block->width, block->height);
  const int pw = at.panelPixelsW, ph = at.panelPixelsH;
  const AffineTransform identity;
  // Cached by size, so captions of equal size share a panel. It is made white and takes its dark,
  // partly transparent colour when drawn.
  const Texture* panel = texture(
      "c\x1f" + std::to_string(pw) + "x" + std::to_string(ph), Keep::Always,
      [&]() -> std::optional<Canvas> {
        Canvas c(pw, ph);
        c.fillRoundRect(0, 0, static_cast<float>(pw), static_cast<float>(ph),
                        static_cast<float>(std::min(pw, ph)) * 0.3f, Rgba{255, 255, 255, 255});
        return c;
      });
  if (panel) {
    const float px = at.panelX, py = at.panelY, right = px + at.panelW, top = py + at.panelH;
    const Vec2 c[4] = {{px, py}, {right, py}, {right, top}, {px, top}};
    const float w = static_cast<float>(panel->width), h = static_cast<float>(panel->height);
    const Vec2 uv[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
    // The identity transform means that the place is given in design units, independent of any
    // node.
    quad(*panel, c, uv, identity, {35, 30, 50, 210});
  }
  const float tx = at.textX, ty = at.textY, right = tx + at.textW, top = ty + at.textH;
  const Vec2 c[4] = {{tx, ty}, {right, ty}, {right, top}, {tx, top}};
  const float w = static_cast<float>(block->width), h = static_cast<float>(block->height);
  const Vec2 uv[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
  quad(*block, c, uv, identity, {255, 255, 255, 255});
  // Drawn after the frame's end: sent now.
  flush();
}

}  // namespace desktop
