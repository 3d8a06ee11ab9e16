/*
 * Turns tab-separated catalog text into a map from picture name to size and answers size lookups
 * from it. Loading runs one way: loadFile reads the whole file and hands it to loadText, which
 * cuts it into lines, and parseLine checks a line and adds at most one entry. The map is touched
 * only after the checks have passed, so a rejected line leaves nothing behind. Lookups leave the
 * entries alone, but sizeOf also records the names it could not find.
 */
#include "engine/assets/PictureCatalog.h"

#include <charconv>
#include <system_error>

#include "engine/base/FileRead.h"

namespace engine {

namespace {

// Returns a view into the caller's text, so the result must not outlive it. Tabs are not trimmed.
std::string_view trimSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool isBlank(std::string_view s) {
  for (char c : s) {
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

// Parses one side of a picture. On failure returns the complaint (without the location).
std::optional<std::string> parseSide(std::string_view field, const char* what, int& out) {
  const std::string_view text = trimSpaces(field);
  const std::string shown(text);
  if (text.empty()) return std::string("missing ") + what;
  long long value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // On overflow from_chars leaves value unchanged, so the sign is read from the text: a minus
  // followed by thirty nines is reported as not positive, the same digits alone as too large.
  if (ec == std::errc::result_out_of_range) {
    if (text.front() == '-') return std::string(what) + " " + shown + " is not positive";
    return std::string(what) + " " + shown + " is larger than " +
           std::to_string(PictureCatalog::kMaxSide);
  }
  // Parsing stops at the first character that does not fit, so "12px" yields 12 with ptr at the
  // 'p'; requiring ptr to reach last rejects it, and "1.5" likewise.
  if (ec != std::errc() || ptr != last) {
    return std::string(what) + " \"" + shown + "\" is not an integer";
  }
  if (value <= 0) return std::string(what) + " " + shown + " is not positive";
  if (value > PictureCatalog::kMaxSide) {
    return std::string(what) + " " + shown + " is larger than " +
           std::to_string(PictureCatalog::kMaxSide);
  }
  out = static_cast<int>(value);
  return std::nullopt;
}

}  // namespace

bool PictureCatalog::loadFile(const std::string& path, Log& log) {
  const FileRead file = readRegularFile(path, kMaxFileBytes);
  if (file.status == FileReadStatus::Missing) {
    log.writef("%s: cannot read the picture catalog", path.c_str());
    return false;
  }
  if (!file.ok()) {
    log.writef("%s: cannot read the picture catalog: it %s", path.c_str(), file.error.c_str());
    return false;
  }
  return loadText(file.text, path, log);
}

bool PictureCatalog::loadText(const std::string& text, const std::string& sourceName, Log& log) {
  std::string_view rest(text);
  // A byte-order mark left by some editors is not part of the first name.
  if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
  int lineNumber = 0;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Counted before blank and '#' lines are skipped, so reported numbers match the file.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // isBlank is true for an empty line, so front() is reached only when there is a character to
    // read.
    if (isBlank(line) || line.front() == '#') continue;
    parseLine(line, sourceName, lineNumber, log);
  }
  return true;
}

void PictureCatalog::parseLine(std::string_view line, const std::string& sourceName, int lineNumber,
                               Log& log) {
  auto complain = [&](const std::string& what) {
    log.writef("%s:%d: %s", sourceName.c_str(), lineNumber, what.c_str());
  };

  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    // Empty fields are kept: "a<TAB><TAB>5" gives "a", "" and "5", so the width is reported
    // missing instead of 5 taking its place. A tab after the height makes a fourth, empty field,
    // and the line is refused.
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }

  if (fields.size() == 1) {
    complain("missing width and height (fields must be separated by tabs)");
    return;
  }
  if (fields.size() == 2) {
    complain("missing height");
    return;
  }
  if (fields.size() > 3) {
    complain("unexpected extra field \"" + std::string(fields[3]) +
             "\" (expected NAME<TAB>WIDTH<TAB>HEIGHT)");
    return;
  }

  const std::string_view name = fields[0];
  if (trimSpaces(name).empty()) {
    complain("missing picture name");
    return;
  }
  // Lookups compare names exactly, so a padded name is refused, not trimmed.
  if (trimSpaces(name).size() != name.size()) {
    complain("picture name \"" + std::string(name) + "\" has leading or trailing spaces");
    return;
  }

  int width = 0;
  int height = 0;
  if (auto error = parseSide(fields[1], "width", width)) {
    complain(*error);
    return;
  }
  if (auto error = parseSide(fields[2], "height", height)) {
    complain(*error);
    return;
  }

  if (auto it = entries_.find(name); it != entries_.end()) {
    complain("duplicate picture \"" + std::string(name) + "\" (first listed at " +
             it->second.source + ":" + std::to_string(it->second.line) +
             "); keeping the first size");
    return;
  }
  entries_.emplace(
      std::string(name),
      Entry{Size(static_cast<float>(width), static_cast<float>(height)), sourceName, lineNumber});
}

bool PictureCatalog::contains(const std::string& name) const { return entries_.count(name) != 0; }

std::optional<Size> PictureCatalog::find(const std::string& name) const {
  const auto it = entries_.find(name);
  if (it == entries_.end()) return std::nullopt;
  return it->second.size;
}

Size PictureCatalog::sizeOf(const std::string& name, Log& log) {
  if (const auto it = entries_.find(name); it != entries_.end()) return it->second.size;
  // insert reports true only the first time a name goes in, which limits the log to one line per
  // name.
  if (unknown_.insert(name).second) log.writef("unknown picture \"%s\"", name.c_str());
  return kUnknownSize;
}

std::vector<std::string> PictureCatalog::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const auto& [name, entry] : entries_) out.push_back(name);
  return out;
}

}  // namespace engine
