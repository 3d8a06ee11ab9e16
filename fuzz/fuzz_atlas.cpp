// Fuzz target for the atlas reader: any bytes must read without crashing into either an atlas
// (and not a word on the log) or nothing (and exactly one log line naming the file), and an
// atlas that was accepted must hold only what a skeleton can draw from: every region on a page
// that exists, inside that page when its size is known, turned by a quarter turn or none.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/TextureAtlas.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string source = "fuzz.atlas";
  engine::Log log;
  const auto atlas = engine::parseTextureAtlas(text, source, log);
  if (!atlas) {
    if (log.lines().size() != 1) __builtin_trap();
    if (log.lines().front().rfind(source + ": ", 0) != 0) __builtin_trap();
    return 0;
  }
  if (!log.lines().empty() || atlas->pages.empty()) __builtin_trap();
  if (atlas->pages.size() > engine::kAtlasMaxPages) __builtin_trap();
  if (atlas->regions.size() > engine::kAtlasMaxRegions) __builtin_trap();
  for (const engine::AtlasRegion& r : atlas->regions) {
    if (r.page < 0 || static_cast<std::size_t>(r.page) >= atlas->pages.size()) __builtin_trap();
    if (r.rotate % 90 != 0 || r.rotate < 0 || r.rotate >= 360) __builtin_trap();
    if (r.width < 0 || r.height < 0 || r.originalWidth < 0 || r.originalHeight < 0)
      __builtin_trap();
    const engine::AtlasPage& p = atlas->pages[static_cast<std::size_t>(r.page)];
    const bool sideways = r.rotate == 90 || r.rotate == 270;
    const int w = sideways ? r.height : r.width, h = sideways ? r.width : r.height;
    if (p.width > 0 && p.height > 0 && (r.x + w > p.width || r.y + h > p.height)) __builtin_trap();
    if (atlas->findRegion(r.name) == nullptr) __builtin_trap();
  }
  return 0;
}
