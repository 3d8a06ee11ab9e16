// Fuzz target for the picture catalog's parser: any text must load without crashing, every
// listed picture must have a positive size, and a bad line costs one log line at most.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/PictureCatalog.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::Log log;
  engine::PictureCatalog catalog;
  catalog.loadText(text, "fuzz.tsv", log);
  for (const std::string& name : catalog.names()) {
    const auto s = catalog.find(name);
    if (!s || s->width <= 0 || s->height <= 0) __builtin_trap();
  }
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (log.lines().size() > lines) __builtin_trap();
  return 0;
}
