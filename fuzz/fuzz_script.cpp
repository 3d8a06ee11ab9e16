// Fuzz target for the headless player's script parser: any text must parse without crashing, and
// what comes back must keep the parser's promises (errors in line order, sane command values,
// nothing after `end`).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/headless/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const headless::ParseResult r = headless::parseScript(text);

  int last = 0;
  for (const auto& e : r.errors) {
    if (e.line <= last || e.message.empty()) __builtin_trap();
    if (headless::formatError(e).rfind("script:" + std::to_string(e.line) + ": ", 0) != 0) {
      __builtin_trap();
    }
    last = e.line;
  }
  last = 0;
  for (std::size_t i = 0; i < r.commands.size(); ++i) {
    const headless::Command& c = r.commands[i];
    if (c.line <= last) __builtin_trap();
    last = c.line;
    if (c.kind == headless::CommandKind::End && i + 1 != r.commands.size()) __builtin_trap();
    if (!(c.seconds >= 0) || !std::isfinite(c.seconds) || c.steps < 1) __builtin_trap();
    if (!std::isfinite(c.x1) || !std::isfinite(c.y1) || !std::isfinite(c.x2) ||
        !std::isfinite(c.y2)) {
      __builtin_trap();
    }
    if (c.kind == headless::CommandKind::Snap && c.file.empty()) __builtin_trap();
  }
  return 0;
}
