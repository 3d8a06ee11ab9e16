// Fuzz target for the font table's parser: any text must load without crashing, every bad line
// costs one report at most and that report names its line, and looking fonts up afterwards (by
// the table's own names, by odd names and through the fallback) must not crash either. Relative
// paths resolve under a directory that does not exist, so the run never depends on what fonts
// the machine has beyond the built-in fallback.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/Fonts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> reports;
  desktop::FontTable table;
  table.setFontDirectory("/nonexistent-fk-fuzz/fonts");
  table.loadText(text, "fuzz.tsv", "/nonexistent-fk-fuzz",
                 [&](const std::string& line) { reports.push_back(line); });

  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (reports.size() > lines) __builtin_trap();
  for (const std::string& r : reports) {
    if (r.rfind("fuzz.tsv:", 0) != 0) __builtin_trap();
  }

  // The first field of the input's first line, and names the game really asks for.
  const std::string first = text.substr(0, text.find_first_of("\t\n"));
  for (const std::string& name :
       {first, std::string("CARTOONIST_KOOKY.TTF"), std::string("fonts/../x.ttf"), std::string()}) {
    const std::string& file = table.resolve(name);
    // The answer is remembered: asking again gives the same file.
    if (table.resolve(name) != file) __builtin_trap();
  }
  (void)table.fallback();
  return 0;
}
