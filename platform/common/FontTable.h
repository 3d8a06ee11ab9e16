// The game names its fonts by the files it was made with; the font table (assets/fonts.tsv) maps
// each name to a font file installed on the machine:
//
//   NAME<TAB>PATH      a font the game asks for (matched without case and without directories)
//   *<TAB>PATH         a fallback, tried in order for any name whose file is missing
//
// '#' starts a comment line; a PATH not starting with '/' is relative to the table's directory.
// A file assets/fonts/NAME with the game's own name wins over the table. Bad lines are reported
// as "FILE:LINE: what is wrong" and skipped. Every front end that draws text reads this table,
// whatever rasterises the glyphs.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

inline constexpr const char* kBuiltInFallbackFont =
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace desktop
