/*
 * Turns the font names the game asks for into paths of files that exist on disk. loadFile hands
 * the table's text to loadText, which fills the name map and the fallback list; resolve answers
 * from a cache and calls lookUp only on a miss. A new table entry or font directory clears that
 * cache, so a reference from resolve lasts only until then. resolve is const yet writes the cache,
 * so calls from several threads need a lock around them.
 */
#include "platform/common/FontTable.h"

#include <cctype>
#include <filesystem>
#include <sstream>

#include "engine/base/FileRead.h"

namespace desktop {

namespace {
// Both kinds of slash count, so "fonts\Arial.ttf" and "arial.TTF" share the key "ARIAL.TTF".
std::string keyOf(const std::string& name) {
  std::string base = name;
  if (const auto slash = base.find_last_of("/\\"); slash != std::string::npos) {
    base = base.substr(slash + 1);
  }
  // toupper is undefined for negative values, which a plain char above 127 may be, hence the
  // unsigned cast.
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return base;
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \r");
  return s.substr(b, e - b + 1);
}

bool isFile(const std::string& path) {
  // With an error code, a path that cannot be examined counts as no file instead of throwing.
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}
}  // namespace

void FontTable::loadFile(const std::string& path, const Report& report) {
  // The table names a handful of fonts; a longer file is not one.
  const engine::FileRead file = engine::readRegularFile(path, 1u << 20);
  if (!file.ok()) {
    if (report)
      report(path + ": cannot read the font table" +
             (file.status == engine::FileReadStatus::Missing ? "" : " (it " + file.error + ")") +
             "; using " + kBuiltInFallbackFont);
    return;
  }
  loadText(file.text, path, std::filesystem::path(path).parent_path().string(), report);
}

void FontTable::loadText(const std::string& text, const std::string& sourceName,
                         const std::string& baseDir, const Report& report) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  auto bad = [&](const std::string& what) {
    if (report) report(sourceName + ":" + std::to_string(number) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (trim(line).empty() || trim(line)[0] == '#') continue;
    const auto tab = line.find('\t');
    if (tab == std::string::npos) {
      bad("expected NAME<TAB>FONT FILE");
      continue;
    }
    const std::string name = trim(line.substr(0, tab));
    std::string file = trim(line.substr(tab + 1));
    if (name.empty() || file.empty()) {
      bad(name.empty() ? "empty font name" : "empty font file");
      continue;
    }
    if (file[0] != '/') file = (std::filesystem::path(baseDir) / file).string();
    // Names resolved earlier may get a different answer from the new entry.
    resolved_.clear();
    if (name == "*") {
      fallbacks_.push_back(file);
    } else if (!mapped_.emplace(keyOf(name), file).second) {
      bad("font \"" + name + "\" is listed twice; the first line is kept");
    }
  }
}

const std::string& FontTable::resolve(const std::string& name) const {
  if (auto it = resolved_.find(name); it != resolved_.end()) return it->second;
  // An empty answer is cached too, so a font installed later is not noticed until the cache is
  // cleared.
  return resolved_[name] = lookUp(name);
}

std::string FontTable::lookUp(const std::string& name) const {
  if (!fontDir_.empty() && !name.empty()) {
    const std::string own = (std::filesystem::path(fontDir_) / name).string();
    if (isFile(own)) return own;
  }
  // A mapped file that is not on the disk falls through to the fallbacks.
  if (auto it = mapped_.find(keyOf(name)); it != mapped_.end() && isFile(it->second)) {
    return it->second;
  }
  return fallback();
}

std::string FontTable::fallback() const {
  for (const std::string& f : fallbacks_) {
    if (isFile(f)) return f;
  }
  return isFile(kBuiltInFallbackFont) ? kBuiltInFallbackFont : "";
}

}  // namespace desktop
