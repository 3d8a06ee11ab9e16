// The text atlas that goes with a skeleton: one or more page pictures, each cut into named
// regions. The file is a small line format:
//
//   page.png                 a page starts with its picture's name (after a blank line)
//   size: 512, 256           page entries: size, format, filter, repeat, pma, scale
//   filter: Linear, Linear
//   wing                     a region starts with its name
//     rotate: false          region entries, two layouts:
//     xy: 2, 2                 xy / size / orig / offset / index
//     size: 100, 60
//     orig: 100, 60
//     offset: 0, 0
//   beak
//   bounds: 104, 2, 40, 30     or bounds (x, y, w, h) / offsets (x, y, original w, original h)
//   offsets: 0, 0, 40, 30      / rotate (true, false, 90, 180, 270) / index
//
// Region positions are pixels of the page from its top-left corner; sizes are the region as it
// was before packing (a region turned by 90 degrees covers height x width pixels of the page).
// Offsets are from the original picture's bottom-left corner to the packed pixels' bottom-left.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

class Log;

struct AtlasPage {
  std::string name;  // the picture file, relative to the atlas file's directory
  int width = 0;     // 0 when the file does not say
  int height = 0;
  bool smooth = true;  // false for nearest-pixel filtering
  bool premultipliedAlpha = false;
};

struct AtlasRegion {
  std::string name;
  int page = 0;
  int x = 0, y = 0;           // top-left corner on the page
  int width = 0, height = 0;  // before packing
  int rotate = 0;             // degrees anticlockwise it was turned on the page: 0, 90, 180, 270
  int originalWidth = 0, originalHeight = 0;
  int offsetX = 0, offsetY = 0;
  int index = -1;
};

struct TextureAtlas {
  std::vector<AtlasPage> pages;
  std::vector<AtlasRegion> regions;

  // The first region of that name, or null.
  const AtlasRegion* findRegion(const std::string& name) const;
};

// Limits on what one atlas may hold; a file beyond them is refused.
inline constexpr std::size_t kAtlasMaxBytes = 4u << 20;
inline constexpr std::size_t kAtlasMaxPages = 64;
inline constexpr std::size_t kAtlasMaxRegions = 20000;
inline constexpr int kAtlasMaxSide = 16384;

// Parses an atlas. On failure: nothing, and exactly one log line "SOURCE: what is wrong".
std::optional<TextureAtlas> parseTextureAtlas(const std::string& text, const std::string& source,
                                              Log& log);
// Reads and parses an atlas file; `path` names it in the log line.
std::optional<TextureAtlas> loadTextureAtlas(const std::string& path, Log& log);

}  // namespace engine
