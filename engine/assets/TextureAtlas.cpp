/*
 * Turns the line-based atlas text into pages and regions in one pass from top to bottom. The
 * parser keeps a pointer to the region being filled: a line with a colon goes to that region, or
 * to the newest page while no region is open, and a line without one opens the next region. A
 * blank line closes the region and makes the next filled line a page name. A region is checked
 * only once it is closed, when all its entries are known. A failure logs one line and gives up the
 * whole atlas, and loading from a path adds a capped file read in front.
 */
#include "engine/assets/TextureAtlas.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <sstream>
#include <string_view>

#include "engine/base/FileRead.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Carriage returns are cut only at the end, so a file with CRLF line ends parses like one with LF.
// The result is a view into the caller's characters, not a copy.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Both fields are views into the atlas text, so an entry must not outlive it; names that are kept
// are copied into strings.
struct Entry {
  std::string_view key;
  std::vector<std::string_view> values;
};

// "key: a, b, c" -> key and values; false when the line has no colon.
bool splitEntry(std::string_view line, Entry& out) {
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  out.key = trim(line.substr(0, colon));
  out.values.clear();
  std::string_view rest = line.substr(colon + 1);
  // A value is stored before the test for another comma, so there is always at least one, even for
  // "size:" (one empty value). The front() and back() calls in the entry methods rely on that.
  while (true) {
    const auto comma = rest.find(',');
    out.values.push_back(trim(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return true;
}

// Good for one run: the result is moved out at the end, and the text, source name and log are held
// by reference, so they must outlive the parser.
class Parser {
 public:
  Parser(const std::string& text, const std::string& source, Log& log)
      : text_(text), source_(source), log_(log) {}

  std::optional<TextureAtlas> run() {
    if (text_.size() > kAtlasMaxBytes) {
      return fail("the file is larger than " + std::to_string(kAtlasMaxBytes) + " bytes");
    }
    bool pageNext = true;  // at the start and after a blank line a page name follows
    AtlasRegion* region = nullptr;
    std::size_t pos = 0;
    // With <= the piece after the last line break is handled too: "a\n" gives "a" and then an
    // empty line, and empty text gives one empty line.
    while (pos <= text_.size()) {
      std::size_t end = text_.find('\n', pos);
      if (end == std::string::npos) end = text_.size();
      const std::string_view raw(text_.data() + pos, end - pos);
      pos = end + 1;
      ++lineNo_;
      const std::string_view line = trim(raw);
      if (line.empty()) {
        if (!atlas_.pages.empty()) pageNext = true;
        if (region && !finishRegion(*region)) return std::nullopt;
        region = nullptr;
        continue;
      }
      if (line.find('\0') != std::string_view::npos) return fail(at() + "a zero byte");
      // Tested before the entry split, so a page name may contain a colon.
      if (pageNext) {
        if (atlas_.pages.size() >= kAtlasMaxPages)
          return fail("more than " + std::to_string(kAtlasMaxPages) + " pages");
        AtlasPage page;
        page.name = std::string(line);
        atlas_.pages.push_back(std::move(page));
        pageNext = false;
        continue;
      }
      Entry e;
      if (splitEntry(line, e)) {
        // There is a page by now, because the first filled line always becomes one.
        const bool ok = region ? regionEntry(*region, e) : pageEntry(atlas_.pages.back(), e);
        if (!ok) return std::nullopt;
        continue;
      }
      // A new name ends the region before it; its check must come first, as the push below may
      // move the regions in memory.
      if (region && !finishRegion(*region)) return std::nullopt;
      if (atlas_.regions.size() >= kAtlasMaxRegions)
        return fail("more than " + std::to_string(kAtlasMaxRegions) + " regions");
      AtlasRegion r;
      r.name = std::string(line);
      r.page = static_cast<int>(atlas_.pages.size()) - 1;
      // -1 means no original size was given; 0 could not serve, since "orig: 0, 0" is accepted.
      r.originalWidth = -1;
      r.originalHeight = -1;
      atlas_.regions.push_back(std::move(r));
      // Holds only until the next push_back, after which it is set anew.
      region = &atlas_.regions.back();
      // Kept because the bounds check runs when the parser has already moved on to a later line.
      regionLine_ = lineNo_;
    }
    // Text that does not end in a line break leaves its last region open here.
    if (region && !finishRegion(*region)) return std::nullopt;
    if (atlas_.pages.empty()) return fail("no page");
    return std::move(atlas_);
  }

 private:
  std::optional<TextureAtlas> fail(const std::string& what) {
    log_.write(source_ + ": " + what);
    return std::nullopt;
  }
  bool failLine(const std::string& what) {
    // Logs here, so callers just pass the false on; logging again would break the promise of one
    // line per failure.
    fail(at() + what);
    return false;
  }
  std::string at() const { return "line " + std::to_string(lineNo_) + ": "; }

  // Reads exactly n whole numbers, each within lo to hi, into out, which must have room for n. On
  // failure out may be partly filled, and the caller gives up.
  bool ints(const Entry& e, std::size_t n, int* out, int lo, int hi) {
    if (e.values.size() != n) {
      return failLine("\"" + std::string(e.key) + "\" needs " + std::to_string(n) + " numbers");
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::string_view v = e.values[i];
      int x = 0;
      const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
      // The number must use up the whole value: "12px" stops at the p and is refused. A number too
      // big for int sets ec and gets the same message.
      if (ec != std::errc() || p != v.data() + v.size() || v.empty()) {
        return failLine("\"" + std::string(e.key) + "\": \"" + std::string(v) +
                        "\" is not a whole number");
      }
      if (x < lo || x > hi) {
        return failLine("\"" + std::string(e.key) + "\": " + std::to_string(x) + " is outside " +
                        std::to_string(lo) + " to " + std::to_string(hi));
      }
      out[i] = x;
    }
    return true;
  }

  bool pageEntry(AtlasPage& page, const Entry& e) {
    if (e.key == "size") {
      int v[2];
      // 0 is allowed and means the size is unknown, which turns off the bounds check for regions
      // of this page.
      if (!ints(e, 2, v, 0, kAtlasMaxSide)) return false;
      page.width = v[0];
      page.height = v[1];
    } else if (e.key == "filter") {
      // Minification, magnification: what matters for drawing is how the page is enlarged.
      const std::string_view mag = e.values.back();
      // "Linear, Nearest" gives false; a single value counts as the magnification too.
      page.smooth = mag != "Nearest";
    } else if (e.key == "pma") {
      page.premultipliedAlpha = e.values.front() == "true";
    }
    // format, repeat, scale and anything newer do not change how we draw.
    return true;
  }

  bool regionEntry(AtlasRegion& r, const Entry& e) {
    int v[4];
    if (e.key == "xy") {
      if (!ints(e, 2, v, 0, kAtlasMaxSide)) return false;
      r.x = v[0];
      r.y = v[1];
    } else if (e.key == "size") {
      if (!ints(e, 2, v, 0, kAtlasMaxSide)) return false;
      r.width = v[0];
      r.height = v[1];
    } else if (e.key == "bounds") {
      if (!ints(e, 4, v, 0, kAtlasMaxSide)) return false;
      r.x = v[0];
      r.y = v[1];
      r.width = v[2];
      r.height = v[3];
    } else if (e.key == "orig") {
      if (!ints(e, 2, v, 0, kAtlasMaxSide)) return false;
      r.originalWidth = v[0];
      r.originalHeight = v[1];
    } else if (e.key == "offset") {
      if (!ints(e, 2, v, -kAtlasMaxSide, kAtlasMaxSide)) return false;
      r.offsetX = v[0];
      r.offsetY = v[1];
    } else if (e.key == "offsets") {
      if (!ints(e, 4, v, -kAtlasMaxSide, kAtlasMaxSide)) return false;
      // The range passed to ints has to allow negative offsets, so the original sizes need their
      // own check; a negative width would also read as "not given" in finishRegion.
      if (v[2] < 0 || v[3] < 0) return failLine("\"offsets\": a negative original size");
      r.offsetX = v[0];
      r.offsetY = v[1];
      r.originalWidth = v[2];
      r.originalHeight = v[3];
    } else if (e.key == "rotate") {
      const std::string_view w = e.values.front();
      // The two words are handled before ints, which would refuse them. Of the numbers only 0, 90,
      // 180 and 270 pass: 45 fails the quarter-turn test and 360 the range.
      if (w == "true") {
        r.rotate = 90;
      } else if (w == "false") {
        r.rotate = 0;
      } else {
        if (!ints(e, 1, v, 0, 359)) return false;
        if (v[0] % 90 != 0) return failLine("\"rotate\": only quarter turns are packed");
        r.rotate = v[0];
      }
    } else if (e.key == "index") {
      if (!ints(e, 1, v, -1, 1 << 30)) return false;
      r.index = v[0];
    }
    // split, pad and custom values are for nine-patches and tools, not for skeletons.
    return true;
  }

  // Runs once per region after its last entry, since size, position and rotation may come in any
  // order.
  bool finishRegion(AtlasRegion& r) {
    if (r.originalWidth < 0) {
      r.originalWidth = r.width;
      r.originalHeight = r.height;
    }
    const AtlasPage& page = atlas_.pages[static_cast<std::size_t>(r.page)];
    const bool sideways = r.rotate == 90 || r.rotate == 270;
    // A 100 x 60 region turned by 90 covers 60 x 100 on the page, so at x 450 it ends at 510 and
    // fits a page 512 wide; unturned it would end at 550 and be refused.
    const int w = sideways ? r.height : r.width, h = sideways ? r.width : r.height;
    if (page.width > 0 && page.height > 0 && (r.x + w > page.width || r.y + h > page.height)) {
      fail("line " + std::to_string(regionLine_) + ": region \"" + r.name +
           "\" lies outside page \"" + page.name + "\" (" + std::to_string(page.width) + " x " +
           std::to_string(page.height) + ")");
      return false;
    }
    return true;
  }

  const std::string& text_;
  const std::string& source_;
  Log& log_;
  TextureAtlas atlas_;
  int lineNo_ = 0;
  int regionLine_ = 0;
};

}  // namespace

// Compares exact names one by one, so the cost grows with the number of regions. The pointer aims
// into `regions` and is lost when that vector changes or the atlas goes away.
const AtlasRegion* TextureAtlas::findRegion(const std::string& name) const {
  for (const AtlasRegion& r : regions)
    if (r.name == name) return &r;
  return nullptr;
}

std::optional<TextureAtlas> parseTextureAtlas(const std::string& text, const std::string& source,
                                              Log& log) {
  return Parser(text, source, log).run();
}

std::optional<TextureAtlas> loadTextureAtlas(const std::string& path, Log& log) {
  const FileRead file = readRegularFile(path, kAtlasMaxBytes);
  // Worded like the parser's own size message, so the log reads the same whichever check refuses
  // the file.
  if (file.status == FileReadStatus::TooLarge) {
    log.write(path + ": the file is larger than " + std::to_string(kAtlasMaxBytes) + " bytes");
    return std::nullopt;
  }
  if (!file.ok()) {
    // A missing file gets the bare message; other failures add the reader's phrase, as in "(it is
    // a directory, not a regular file)".
    log.write(path + ": cannot read the atlas" +
              (file.status == FileReadStatus::Missing ? "" : " (it " + file.error + ")"));
    return std::nullopt;
  }
  const std::string& text = file.text;
  return parseTextureAtlas(text, path, log);
}

}  // namespace engine
