/*
 * Makes the surfaces the front end draws, from a picture file when it can be decoded and from
 * painted placeholder art otherwise. makePicture() tries loadFile() first, then makePlaceholder(),
 * which takes art a worker has already painted or paints it on the spot, and then stamps the texts
 * on it. paintAhead() fills that store of art, and the two meet only when name and rounded size
 * give the same key. Fonts are used on the calling thread alone; the workers only paint canvases.
 */
#include "platform/desktop/PictureSource.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/base/FileRead.h"
#include "platform/common/Canvas.h"
#include "platform/common/PictureSize.h"
#include "platform/common/Placeholder.h"
#include "platform/common/PlaceholderLayout.h"

namespace desktop {

SDL_Surface* surfaceFromCanvas(const Canvas& canvas) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, canvas.width(), canvas.height(), 32,
                                                  SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  // Canvas rows are packed at 4 bytes a pixel, while a surface's pitch may be wider, so the copy
  // goes row by row.
  const std::size_t row = static_cast<std::size_t>(canvas.width()) * 4;
  for (int y = 0; y < canvas.height(); ++y) {
    std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                canvas.data() + static_cast<std::size_t>(y) * row, row);
  }
  return s;
}

// The later members read assetDir_, not the parameter, which has been moved from by then. This
// relies on assetDir_ being declared before them.
PictureSource::PictureSource(std::string assetDir, FontLibrary& fonts)
    : assetDir_(std::move(assetDir)),
      pictureDir_(assetDir_ + "/pictures"),
      fonts_(fonts),
      looks_(assetDir_) {
#ifdef __GLIBC__
  // A picture's pixels (a canvas, then a surface, for a moment each) go back to the system as
  // soon as they are freed. Left to itself the C library raises this threshold after the first
  // large block is freed and keeps the later ones in its heap: 40 to 50 MB more at the peak of a
  // tour of every screen.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void PictureSource::setReport(Report r) {
  report_ = r;
  looks_.setReport(std::move(r));
}

// Surfaces handed out by picture() and particle() are freed here, so they must not be used after
// the source is gone.
PictureSource::~PictureSource() {
  for (auto& [name, surface] : cache_) SDL_FreeSurface(surface);
}

bool PictureSource::isFromFile(const std::string& name) const {
  auto it = fromFile_.find(name);
  return it != fromFile_.end() && it->second;
}

// Null means "use a placeholder". Names holding ".." are refused so that the path cannot step up
// out of the picture directory. A refusal text is reported; without one the file is passed over
// silently.
SDL_Surface* PictureSource::loadFile(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return nullptr;
  const std::string path = pictureDir_ + "/" + name;
  const PictureFile file = readPictureFile(path);
  if (!file.usable) {
    if (report_ && !file.refusal.empty()) report_(file.refusal);
    return nullptr;
  }
  // The decoder reads straight from file.bytes, which must live until the call returns. The final
  // 1 makes SDL_image free the RWops.
  SDL_Surface* raw =
      IMG_Load_RW(SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size())), 1);
  if (!raw) {
    if (report_)
      report_(path + ": cannot decode the picture (" + IMG_GetError() + "); drawing a placeholder");
    return nullptr;
  }
  // Brings files of any pixel format to the same RGBA layout that surfaceFromCanvas() produces.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return rgba;
}

void PictureSource::stampNumber(SDL_Surface* s, const std::string& name) {
  const int number = buttonNumber(name);
  if (number < 0 || s->h < 12) return;
  const std::string text = std::to_string(number);
  // A button 100 px high gets 45 px digits and a 3 px rim; one 12 px high gets the minimum of 8 px
  // and a 1 px rim.
  const int px = std::max(8, s->h * 45 / 100);
  TTF_Font* font = fonts_.font("CAPTION", px);
  if (!font) return;
  const int outline = std::max(1, px / 14);
  // The font is shared through the cache, so the outline must go back to 0, or the next text drawn
  // with it would be outlined too.
  TTF_SetFontOutline(font, outline);
  SDL_Surface* rim = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{60, 40, 70, 255});
  TTF_SetFontOutline(font, 0);
  SDL_Surface* face = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (rim && face) {
    SDL_Rect r{(s->w - rim->w) / 2, (s->h - rim->h) / 2, rim->w, rim->h};
    // The outlined text is larger by the outline on each side, so the face is shifted by that much
    // to sit centred in its rim.
    SDL_Rect f{r.x + outline, r.y + outline, face->w, face->h};
    SDL_SetSurfaceBlendMode(rim, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceBlendMode(face, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(rim, nullptr, s, &r);
    SDL_BlitSurface(face, nullptr, s, &f);
  }
  SDL_FreeSurface(rim);
  SDL_FreeSurface(face);
}

namespace {
// Blits `src` with its top left corner at (x, y) into `dst`, blending.
void blitAt(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
  if (!src) return;
  SDL_Rect r{x, y, src->w, src->h};
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(src, nullptr, dst, &r);
}
}  // namespace

void PictureSource::stampCaption(SDL_Surface* s, const PlaceholderLook& look) {
  if (look.caption.empty()) return;
  const Box box = captionBox(look, s->w, s->h);
  // The starting size divides the box height by the lines at 1.08 times the size each: a 100 px
  // box with 2 lines starts at 46.
  const int lines = static_cast<int>(look.caption.size());
  // The largest size at which every line fits its box, but not past 64 px nor below 6.
  int px = std::clamp(static_cast<int>(box.h / (static_cast<float>(lines) * 1.08f)), 6, 64);
  TTF_Font* font = nullptr;
  int lineH = 0;
  // Shrinks by a tenth while above 12 px (64, 57, 51), then by one pixel at a time, until the
  // widest line and the whole block fit. The height may run over by a third of the size.
  for (; px >= 6; px = px > 12 ? px * 9 / 10 : px - 1) {
    font = fonts_.font("CAPTION", px);
    if (!font) return;
    int widest = 0;
    for (const std::string& line : look.caption) {
      int tw = 0, th = 0;
      if (TTF_SizeUTF8(font, line.c_str(), &tw, &th) != 0) return;
      widest = std::max(widest, tw);
    }
    lineH = TTF_FontLineSkip(font);
    if (widest <= static_cast<int>(box.w) && lineH * lines <= static_cast<int>(box.h) + px / 3)
      break;
  }
  // When even 6 px did not fit, the loop leaves px at 5; the caption is then drawn at 6 all the
  // same.
  if (px < 6) px = 6;
  font = fonts_.font("CAPTION", px);
  if (!font) return;
  lineH = TTF_FontLineSkip(font);
  const int outline = std::max(1, px / 12);
  const Rgba rimColour = familyColours(look.family).outline;
  const SDL_Color rim{rimColour.r, rimColour.g, rimColour.b, 255};
  const float blockH = static_cast<float>(lineH * lines);
  int y = static_cast<int>(box.y + (box.h - blockH) / 2);
  for (const std::string& line : look.caption) {
    TTF_SetFontOutline(font, outline);
    SDL_Surface* back = TTF_RenderUTF8_Blended(font, line.c_str(), rim);
    TTF_SetFontOutline(font, 0);
    SDL_Surface* face = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (back && face) {
      const int x = static_cast<int>(box.x + (box.w - static_cast<float>(back->w)) / 2);
      blitAt(back, s, x, y);
      blitAt(face, s, x + outline, y + outline);
    }
    SDL_FreeSurface(back);
    SDL_FreeSurface(face);
    y += lineH;
  }
}

// Particles and very small pictures get no tag.
void PictureSource::stampNameTag(SDL_Surface* s, const std::string& name, PlaceholderKind kind) {
  const int width = s->w, height = s->h;
  if (kind == PlaceholderKind::Particle || height < 14 || width < 24) return;
  // The name in small print on a pale tag at the bottom.
  const std::string label = nameTagText(name);
  int px = std::clamp(height / 10, 9, 13);
  TTF_Font* font = nullptr;
  int tw = 0, th = 0;
  // Tries smaller sizes until the label leaves 6 px of the width free. If none does, font still
  // holds the 7 px one, and the blit clips the text at the picture's edges.
  for (; px >= 7; --px) {
    font = fonts_.smallPrint(px);
    if (!font || TTF_SizeUTF8(font, label.c_str(), &tw, &th) != 0) return;
    if (tw <= width - 6) break;
  }
  if (!font) return;
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, label.c_str(), SDL_Color{45, 35, 55, 255});
  if (!text) return;
  const Point at = namePrintPosition(kind, width, height);
  const int top = static_cast<int>(at.y) - text->h;
  // Four pixels of padding at each end, but no wider than the picture.
  Canvas tag(std::min(text->w + 8, width), text->h);
  tag.fillRoundRect(0, 0, static_cast<float>(tag.width()), static_cast<float>(tag.height()),
                    static_cast<float>(tag.height()) / 2, Rgba{255, 255, 255, 170});
  if (SDL_Surface* pill = surfaceFromCanvas(tag)) {
    blitAt(pill, s, static_cast<int>(at.x) - pill->w / 2, top);
    SDL_FreeSurface(pill);
  }
  blitAt(text, s, static_cast<int>(at.x) - text->w / 2, top);
  SDL_FreeSurface(text);
}

PlaceholderLook PictureSource::look(const std::string& name, int width, int height) {
  return looks_.look(name, width, height);
}

Canvas PictureSource::placeholderArt(const std::string& name, int width, int height) {
  return paintPlaceholder(name, width, height, look(name, width, height));
}

namespace {
// paintAhead() and makePlaceholder() must build the same key, or the painted art is not found. The
// size is part of it because art is painted for one size only.
std::string paintKey(const std::string& name, int width, int height) {
  return name + "\n" + std::to_string(width) + "x" + std::to_string(height);
}
// One thread fewer than the cores, from 1 to 3: 4 cores give 3, 16 also give 3, and an unknown
// count (0) gives 1.
int paintThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 2u, 4u)) - 1;
}
// Painted pictures waiting to be drawn (a few screens' worth of pictures that show later).
constexpr std::size_t kPaintedAheadBytes = std::size_t{16} << 20;
}  // namespace

void PictureSource::paintAhead(const std::vector<std::pair<std::string, engine::Size>>& pictures) {
  // The worker threads are created on first use, so a source that never paints ahead has none.
  if (!painter_) painter_ = std::make_unique<PaintAhead>(paintThreads(), kPaintedAheadBytes);
  for (const auto& picture : pictures) {
    const std::string& name = picture.first;
    const engine::Size& size = picture.second;
    if (name.empty() || name.find("..") != std::string::npos) continue;
    auto known = fromFile_.find(name);
    // An earlier load result outranks the disk: a file that exists but failed to load is known as
    // false, so its placeholder is painted ahead after all.
    if (known != fromFile_.end() ? known->second : hasFile(name)) continue;
    const int w = placeholderSide(size.width), h = placeholderSide(size.height);
    // The look is read here, on this thread (the table and icons load on first use); the
    // worker gets its own copy and reads only the icon's pixels, which never change.
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    painter_->request(paintKey(name, w, h), bytes, [name = name, w, h, wanted = look(name, w, h)] {
      return paintPlaceholder(name, w, h, wanted);
    });
  }
}

void PictureSource::dropPaintedAhead() {
  if (painter_) painter_->dropAll();
}

// With the error code overload, a file system error reads as "no file" instead of throwing.
bool PictureSource::hasFile(const std::string& name) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(pictureDir_ + "/" + name, ec);
}

SDL_Surface* PictureSource::makePlaceholder(const std::string& name, int width, int height) {
  // this-> is needed because the new variable look already hides the method in its own
  // initialiser.
  const PlaceholderLook look = this->look(name, width, height);
  std::optional<Canvas> art;
  if (painter_) art = painter_->take(paintKey(name, width, height));
  if (!art) art.emplace(paintPlaceholder(name, width, height, look));
  SDL_Surface* s = surfaceFromCanvas(*art);
  // Frees the canvas before the texts are stamped, so the pixels are not held twice for longer
  // than the copy takes.
  art.reset();
  if (!s) return nullptr;
  // The number appears only on buttons with neither caption nor icon, which would share its place.
  // The name tag is stamped last, so it lies on top.
  if (look.kind == PlaceholderKind::Button && look.caption.empty() && !look.icon)
    stampNumber(s, name);
  stampCaption(s, look);
  if (nameTags_) stampNameTag(s, name, look.kind);
  return s;
}

SDL_Surface* PictureSource::picture(const std::string& name, engine::Size catalogSize) {
  const int w = placeholderSide(catalogSize.width), h = placeholderSide(catalogSize.height);
  const std::string key = name + "\n" + std::to_string(w) + "x" + std::to_string(h);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  SDL_Surface* s = makePicture(name, catalogSize);
  // A null result is not kept, so the next call tries again.
  if (s) cache_[key] = s;
  return s;
}

SDL_Surface* PictureSource::particle(const std::string& name) {
  // The leading newline keeps this key apart from the one picture() builds for the same name.
  const std::string key = "\nparticle\n" + name;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  SDL_Surface* s = makeParticle(name);
  if (s) cache_[key] = s;
  return s;
}

SDL_Surface* PictureSource::makePicture(const std::string& name, engine::Size catalogSize) {
  SDL_Surface* s = loadFile(name);
  // Recorded on each attempt; isFromFile() and paintAhead() rely on it.
  fromFile_[name] = s != nullptr;
  if (!s)
    s = makePlaceholder(name, placeholderSide(catalogSize.width),
                        placeholderSide(catalogSize.height));
  return s;
}

SDL_Surface* PictureSource::makeParticle(const std::string& name) {
  SDL_Surface* s = loadFile(name);
  fromFile_[name] = s != nullptr;
  // Particles have no catalog size, so the shape is painted at a fixed side and gets no texts.
  if (!s) s = surfaceFromCanvas(paintParticle(name, kParticleSide));
  return s;
}

}  // namespace desktop
