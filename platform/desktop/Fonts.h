// Fonts on the desktop. The game names its fonts by the files it was made with; the font table
// (assets/fonts.tsv) maps each name to a font file installed on the machine:
//
//   NAME<TAB>PATH      a font the game asks for (matched without case and without directories)
//   *<TAB>PATH         a fallback, tried in order for any name whose file is missing
//
// '#' starts a comment line; a PATH not starting with '/' is relative to the table's directory.
// A file assets/fonts/NAME with the game's own name wins over the table. Bad lines are reported
// as "FILE:LINE: what is wrong" and skipped.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;

namespace desktop {

class FontTable {
 public:
  using Report = std::function<void(const std::string&)>;

  // Reads the table file; a missing file leaves only the built-in fallback.
  void loadFile(const std::string& path, const Report& report);
  void loadText(const std::string& text, const std::string& sourceName, const std::string& baseDir,
                const Report& report);
  // Where to look for fonts named exactly as the game names them.
  void setFontDirectory(std::string dir) {
    fontDir_ = std::move(dir);
    resolved_.clear();
  }

  // The file to draw `name` with: the game's own file, the mapped file, a fallback or the
  // built-in fallback; the first that exists. Empty when none does.
  const std::string& resolve(const std::string& name) const;
  // The fallback alone (used for small print).
  std::string fallback() const;

 private:
  std::string lookUp(const std::string& name) const;

  std::map<std::string, std::string> mapped_;  // key: upper-case base name
  std::vector<std::string> fallbacks_;
  std::string fontDir_;
  // Answers already found (the files are looked for once, not on every frame).
  mutable std::map<std::string, std::string, std::less<>> resolved_;
};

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

inline constexpr const char* kBuiltInFallbackFont =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace desktop
