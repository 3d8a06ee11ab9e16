#include "platform/desktop/PictureSource.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/desktop/Canvas.h"
#include "platform/desktop/Placeholder.h"

namespace desktop {

namespace {
constexpr int kMaxSide = 4096;
constexpr int kParticleSide = 64;

int side(float v) { return std::clamp(static_cast<int>(std::lround(v)), 1, kMaxSide); }

std::string withoutExtension(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
}  // namespace

SDL_Surface* surfaceFromCanvas(const Canvas& canvas) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, canvas.width(), canvas.height(), 32,
                                                  SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  const std::size_t row = static_cast<std::size_t>(canvas.width()) * 4;
  for (int y = 0; y < canvas.height(); ++y) {
    std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                canvas.data() + static_cast<std::size_t>(y) * row, row);
  }
  return s;
}

PictureSource::PictureSource(std::string assetDir, FontLibrary& fonts)
    : pictureDir_(std::move(assetDir) + "/pictures"), fonts_(fonts) {}

PictureSource::~PictureSource() {
  for (auto& [name, surface] : cache_) SDL_FreeSurface(surface);
}

bool PictureSource::isFromFile(const std::string& name) const {
  auto it = fromFile_.find(name);
  return it != fromFile_.end() && it->second;
}

SDL_Surface* PictureSource::loadFile(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return nullptr;
  const std::string path = pictureDir_ + "/" + name;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  SDL_Surface* raw = IMG_Load(path.c_str());
  if (!raw) {
    if (report_)
      report_(path + ": cannot decode the picture (" + IMG_GetError() + "); drawing a placeholder");
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return rgba;
}

void PictureSource::stampNumber(SDL_Surface* s, const std::string& name) {
  const int number = buttonNumber(name);
  if (number < 0 || s->h < 12) return;
  const std::string text = std::to_string(number);
  const int px = std::max(8, s->h * 45 / 100);
  TTF_Font* font = fonts_.font("CAPTION", px);
  if (!font) return;
  const int outline = std::max(1, px / 14);
  TTF_SetFontOutline(font, outline);
  SDL_Surface* rim = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{60, 40, 70, 255});
  TTF_SetFontOutline(font, 0);
  SDL_Surface* face = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (rim && face) {
    SDL_Rect r{(s->w - rim->w) / 2, (s->h - rim->h) / 2, rim->w, rim->h};
    SDL_Rect f{r.x + outline, r.y + outline, face->w, face->h};
    SDL_SetSurfaceBlendMode(rim, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceBlendMode(face, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(rim, nullptr, s, &r);
    SDL_BlitSurface(face, nullptr, s, &f);
  }
  SDL_FreeSurface(rim);
  SDL_FreeSurface(face);
}

SDL_Surface* PictureSource::makePlaceholder(const std::string& name, int width, int height) {
  const Canvas art = paintPlaceholder(name, width, height);
  SDL_Surface* s = surfaceFromCanvas(art);
  if (!s) return nullptr;
  const PlaceholderKind kind = classifyPicture(name, width, height);
  if (kind == PlaceholderKind::Button) stampNumber(s, name);
  if (kind == PlaceholderKind::Particle || height < 14 || width < 24) return s;

  // The name in small print on a pale tag at the bottom.
  const std::string label = withoutExtension(name);
  int px = std::clamp(height / 10, 9, 13);
  TTF_Font* font = nullptr;
  int tw = 0, th = 0;
  for (; px >= 7; --px) {
    font = fonts_.smallPrint(px);
    if (!font || TTF_SizeUTF8(font, label.c_str(), &tw, &th) != 0) return s;
    if (tw <= width - 6) break;
  }
  if (!font) return s;
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, label.c_str(), SDL_Color{45, 35, 55, 255});
  if (!text) return s;
  const Point at = namePrintPosition(kind, width, height);
  SDL_Rect dst{static_cast<int>(at.x) - text->w / 2, static_cast<int>(at.y) - text->h, text->w,
               text->h};
  Canvas tag(std::min(text->w + 8, width), text->h);
  tag.fillRoundRect(0, 0, static_cast<float>(tag.width()), static_cast<float>(tag.height()),
                    static_cast<float>(tag.height()) / 2, Rgba{255, 255, 255, 170});
  if (SDL_Surface* pill = surfaceFromCanvas(tag)) {
    SDL_Rect pd{static_cast<int>(at.x) - pill->w / 2, dst.y, pill->w, pill->h};
    SDL_SetSurfaceBlendMode(pill, SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(pill, nullptr, s, &pd);
    SDL_FreeSurface(pill);
  }
  SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(text, nullptr, s, &dst);
  SDL_FreeSurface(text);
  return s;
}

SDL_Surface* PictureSource::picture(const std::string& name, engine::Size catalogSize) {
  const int w = side(catalogSize.width), h = side(catalogSize.height);
  const std::string key = name + "\n" + std::to_string(w) + "x" + std::to_string(h);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  SDL_Surface* s = loadFile(name);
  fromFile_[name] = s != nullptr;
  if (!s) s = makePlaceholder(name, w, h);
  if (s) cache_[key] = s;
  return s;
}

SDL_Surface* PictureSource::particle(const std::string& name) {
  const std::string key = "\nparticle\n" + name;
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  SDL_Surface* s = loadFile(name);
  fromFile_[name] = s != nullptr;
  if (!s) {
    s = surfaceFromCanvas(paintParticle(name, kParticleSide));
  }
  if (s) cache_[key] = s;
  return s;
}

}  // namespace desktop
