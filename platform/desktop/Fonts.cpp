/*
 * Keeps opened fonts until the cache is destroyed, so callers share the pointers and must not
 * close them. FontLibrary::load() ties the table and the cache to one report.
 */
#include "platform/desktop/Fonts.h"

#include <SDL_ttf.h>

namespace desktop {

FontCache::~FontCache() {
  for (auto& [key, font] : open_) TTF_CloseFont(font);
}

TTF_Font* FontCache::get(const std::string& file, int pixelSize) {
  if (file.empty() || pixelSize <= 0) return nullptr;
  const auto key = std::make_pair(file, pixelSize);
  if (auto it = open_.find(key); it != open_.end()) return it->second;
  // Failure is remembered per file, so other sizes are not tried either.
  if (failed_.count(file)) return nullptr;
  TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
  if (!f) {
    failed_[file] = true;
    if (report_) report_(file + ": cannot open the font: " + TTF_GetError());
    return nullptr;
  }
  open_[key] = f;
  return f;
}

void FontLibrary::load(const std::string& assetDir, const FontTable::Report& report) {
  table.loadFile(assetDir + "/fonts.tsv", report);
  table.setFontDirectory(assetDir + "/fonts");
  cache.setReport(report);
}

}  // namespace desktop
