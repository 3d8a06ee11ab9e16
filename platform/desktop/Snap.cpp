/*
 * Draws the game's picture in software into a memory surface and turns that surface into a PNG.
 * The constructor builds a chain of text library, surface, SDL renderer, fonts, pictures and game
 * renderer, where each later link uses earlier ones. A failure part way leaves the last link null,
 * and ok() tests that. After that the order is render() first, then pixel(), surface() or
 * savePng(), which read whatever the surface holds. snapDirector() does the whole trip with one
 * frame shared by all its calls.
 */
#include "platform/desktop/Snap.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstring>
#include <string>

#include "engine/base/FileRead.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Render.h"
#include "game/app/AppDelegate.h"
#include "platform/desktop/SdlRenderer.h"

namespace desktop {

namespace {
struct TtfSession {
  bool on = false;
  ~TtfSession() {
    if (on) TTF_Quit();
  }
};
struct SurfaceHandle {
  SDL_Surface* p = nullptr;
  ~SurfaceHandle() { SDL_FreeSurface(p); }
};
struct RendererHandle {
  SDL_Renderer* p = nullptr;
  ~RendererHandle() {
    if (p) SDL_DestroyRenderer(p);
  }
};
}  // namespace

// Members are released in reverse order: textures and fonts before the renderer and SDL_ttf.
struct SoftwareFrame::Impl {
  TtfSession ttf;
  SurfaceHandle target;
  RendererHandle sdl;
  FontLibrary fonts;
  std::unique_ptr<PictureSource> pictures;
  std::unique_ptr<SdlRenderer> renderer;
};

// Stops at the first step that fails, with the reason in error_. The members made so far stay in
// impl_ and are released with the object, so no early return needs cleanup of its own.
SoftwareFrame::SoftwareFrame(const std::string& assetDir, int width, int height)
    : impl_(std::make_unique<Impl>()) {
  if (TTF_Init() != 0) {
    error_ = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    return;
  }
  // Set only after TTF_Init() succeeded, so that the destructor's TTF_Quit() is paired with a
  // successful start.
  impl_->ttf.on = true;
  impl_->target.p = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!impl_->target.p) {
    error_ = std::string("cannot make a surface: ") + SDL_GetError();
    return;
  }
  impl_->sdl.p = SDL_CreateSoftwareRenderer(impl_->target.p);
  if (!impl_->sdl.p) {
    error_ = std::string("cannot make a software renderer: ") + SDL_GetError();
    return;
  }
  // Looks up the current runtime at each message instead of holding one, because a frame can
  // outlive the runtime it was made under. With no runtime the message is dropped.
  auto report = [](const std::string& line) {
    if (engine::Runtime* rt = engine::Runtime::current()) rt->log().write(line);
  };
  impl_->fonts.load(assetDir, report);
  impl_->pictures = std::make_unique<PictureSource>(assetDir, impl_->fonts);
  impl_->pictures->setReport(report);
  impl_->renderer = std::make_unique<SdlRenderer>(impl_->sdl.p, *impl_->pictures, impl_->fonts);
}

SoftwareFrame::~SoftwareFrame() = default;

// The renderer is made last, so a non-null one means that all the steps before it worked.
bool SoftwareFrame::ok() const { return impl_->renderer != nullptr; }

// Call only when ok() is true; after a failed start there is no renderer to refer to.
SdlRenderer& SoftwareFrame::renderer() { return *impl_->renderer; }

void SoftwareFrame::setNameTags(bool on) {
  if (impl_->pictures) impl_->pictures->setNameTags(on);
}

SDL_Surface* SoftwareFrame::surface() const { return impl_->target.p; }

void SoftwareFrame::render(engine::Director& director, const std::string& caption) {
  if (!ok()) return;
  engine::renderFrame(director, *impl_->renderer);
  if (!caption.empty()) impl_->renderer->drawCaption(caption);
  // SDL may queue drawing commands; the flush carries them out, so that a later read of the
  // surface sees the finished picture.
  SDL_RenderFlush(impl_->sdl.p);
}

engine::Color4B SoftwareFrame::pixel(int x, int y) const {
  SDL_Surface* s = impl_->target.p;
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {0, 0, 0, 0};
  // Rows are pitch bytes apart, which may be more than width * 4. With a pitch of 4096, pixel (2,
  // 3) starts at byte 3 * 4096 + 2 * 4 = 12296.
  const auto* row =
      static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
  std::uint32_t v;
  std::memcpy(&v, row + static_cast<std::size_t>(x) * 4, 4);
  std::uint8_t r, g, b, a;
  SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
  return {r, g, b, a};
}

bool SoftwareFrame::savePng(const std::string& file, std::string& error) const {
  if (!impl_->target.p) {
    error = error_;
    return false;
  }
  return savePngFile(impl_->target.p, file, error);
}

namespace {
// An SDL stream that appends what is written to a string.
size_t appendToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  // SDL expects the number of objects written, not of bytes, so the append takes size * count
  // bytes and the result is count.
  auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
  out->append(static_cast<const char*>(data), size * count);
  return count;
}
int closeStream(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}
}  // namespace

bool savePngFile(SDL_Surface* surface, const std::string& file, std::string& error) {
  // Encoded in memory first, then written with every write checked: the image library's own
  // file output does not notice a full disk and would leave a cut-short picture behind.
  std::string png;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    error = std::string("cannot write the picture: ") + SDL_GetError();
    return false;
  }
  rw->write = appendToString;
  rw->close = closeStream;
  rw->hidden.unknown.data1 = &png;
  // The 1 makes the library close the stream, on failure too, so closeStream() frees it and no
  // path here does. The string stays ours.
  if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
    error = std::string("cannot write the picture: ") + IMG_GetError();
    return false;
  }
  std::string why;
  if (!engine::writeWholeFile(file, png, why)) {
    error = "cannot write the picture: " + why;
    return false;
  }
  return true;
}

bool snapDirector(engine::Director& director, const std::string& file, std::string& error,
                  bool nameTags, const std::string& caption) {
  // Built on the first call and kept, so fonts and pictures load once. A failed start is kept as
  // well: later calls report the same error.
  static SoftwareFrame frame(engine::assetDirectory(AppDelegate::kAssetsVariable));
  static const bool tagsSet = (frame.setNameTags(nameTags), true);
  (void)tagsSet;
  if (!frame.ok()) {
    error = frame.error();
    return false;
  }
  frame.render(director, caption);
  return frame.savePng(file, error);
}

}  // namespace desktop
