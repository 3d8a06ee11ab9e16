// Fonts on the desktop: the font table (platform/common/FontTable.h) and the fonts SDL_ttf has
// open.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/FontTable.h"

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace desktop {

// Open fonts by (file, pixel size). Needs SDL_ttf to be initialised for its whole life.
class FontCache {
 public:
  FontCache() = default;
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Null when the file cannot be opened (reported once per file).
  TTF_Font* get(const std::string& file, int pixelSize);
  void setReport(FontTable::Report report) { report_ = std::move(report); }

 private:
  std::map<std::pair<std::string, int>, TTF_Font*> open_;
  std::map<std::string, bool> failed_;
  FontTable::Report report_;
};

// The font table of the asset directory and the open fonts, together.
struct FontLibrary {
  FontTable table;
  FontCache cache;
  // Loads <assetDir>/fonts.tsv and looks for the game's own files in <assetDir>/fonts.
  void load(const std::string& assetDir, const FontTable::Report& report);
  TTF_Font* font(const std::string& name, int pixelSize) {
    return cache.get(table.resolve(name), pixelSize);
  }
  TTF_Font* smallPrint(int pixelSize) { return cache.get(table.fallback(), pixelSize); }
};

}  // namespace desktop
