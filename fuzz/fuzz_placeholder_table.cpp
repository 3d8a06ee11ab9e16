// Fuzz target for the placeholder table's parser: any text must parse without crashing, every
// bad line costs exactly one message naming its line, every row kept is well formed, and finding
// a picture's row must not crash whatever the patterns are.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/common/PlaceholderTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const desktop::PlaceholderTableParse p = desktop::parsePlaceholderTable(text, "fuzz.tsv");
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (p.rows.size() + p.errors.size() > lines) __builtin_trap();
  for (const std::string& e : p.errors) {
    if (e.rfind("fuzz.tsv:", 0) != 0) __builtin_trap();
  }
  for (const desktop::PlaceholderRow& r : p.rows) {
    if (r.pattern.empty() || r.line < 1 || static_cast<std::size_t>(r.line) > lines)
      __builtin_trap();
    if (!r.icon.empty() && !desktop::isIconName(r.icon)) __builtin_trap();
    if (r.caption.size() > desktop::kMaxCaptionLines) __builtin_trap();
    for (const std::string& l : r.caption) {
      if (l.empty()) __builtin_trap();
    }
  }
  const desktop::PlaceholderTable table(p.rows);
  // The input's own first line as a picture name, and a few usual ones.
  const std::string first = text.substr(0, text.find('\n'));
  for (const std::string& name : {first, std::string("Ms_Title1.png"), std::string("")}) {
    if (const desktop::PlaceholderRow* r = table.find(name)) {
      if (!desktop::matchesPattern(r->pattern, name)) __builtin_trap();
    }
  }
  return 0;
}
