// The picture catalog: the size, in design-canvas points, of every picture the game can load.
//
// Sprites take their content size (and so their bounding boxes and hit tests) from here; the
// engine never needs the picture files themselves to lay a scene out. The catalog is a text file,
// one picture a line:
//
//   NAME<TAB>WIDTH<TAB>HEIGHT
//
// Fields are separated by single tabs, so names may hold spaces and parentheses
// ("success (7).png"). WIDTH and HEIGHT are positive integers (at most kMaxSide); spaces around
// them are tolerated. Empty lines and lines starting with '#' are skipped. A bad line is
// reported on the log as "FILE:LINE: what is wrong" and skipped; it never stops the loading.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"

namespace engine {

class PictureCatalog {
 public:
  // The size given to a picture the catalog does not know.
  static constexpr Size kUnknownSize{32, 32};
  // Largest width or height accepted; anything bigger is a typing slip, not a picture.
  static constexpr int kMaxSide = 65536;
  // The catalog of a whole game is some tens of kilobytes; a longer file is refused unread.
  static constexpr std::size_t kMaxFileBytes = 4u << 20;

  // Parses catalog text; bad lines are reported on the log as "FILE:LINE: what is wrong" and
  // skipped (one line each), never fatal. Returns false when the file cannot be read (one log
  // line naming it); the catalog is then unchanged.
  bool loadFile(const std::string& path, Log& log);
  // As loadFile, for text already in memory; sourceName stands for the file name in messages.
  // Always returns true. Loading more text adds to the catalog: a name already listed (by this or
  // an earlier load) is reported as a duplicate and the first size is kept.
  bool loadText(const std::string& text, const std::string& sourceName, Log& log);

  bool contains(const std::string& name) const;
  std::optional<Size> find(const std::string& name) const;

  // Size for a sprite. A name the catalog does not know is logged once (per catalog) as
  // `unknown picture "NAME"` and gets kUnknownSize.
  Size sizeOf(const std::string& name, Log& log);

  // Every unknown name asked for so far.
  const std::set<std::string>& unknownNames() const { return unknown_; }

  std::size_t size() const { return entries_.size(); }
  // All names, sorted by byte value.
  std::vector<std::string> names() const;

 private:
  struct Entry {
    Size size;
    std::string source;  // where the picture was listed, for duplicate reports
    int line = 0;
  };

  void parseLine(std::string_view line, const std::string& sourceName, int lineNumber, Log& log);

  std::map<std::string, Entry, std::less<>> entries_;
  std::set<std::string> unknown_;
};

}  // namespace engine
