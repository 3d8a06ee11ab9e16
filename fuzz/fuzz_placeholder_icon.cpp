// Fuzz target for the icon parser: any text must parse without crashing, every bad line costs
// one message at most, each shape has the numbers its verb takes, and the icon draws into a
// small canvas (at a size and position of its own) without touching memory outside it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/common/PlaceholderIcon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const desktop::IconParse p = desktop::parseIcon(text, "fuzz.icon");
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (p.icon.shapes.size() + p.errors.size() > lines + 1) __builtin_trap();
  if (p.icon.shapes.size() > static_cast<std::size_t>(desktop::kMaxIconShapes)) __builtin_trap();
  for (const desktop::IconShape& s : p.icon.shapes) {
    const std::size_t n = s.numbers.size();
    using V = desktop::IconShape::Verb;
    const bool ok = (s.verb == V::Circle && n == 3) || (s.verb == V::Ellipse && n == 4) ||
                    (s.verb == V::Ring && n == 4) || (s.verb == V::Rect && n == 5) ||
                    (s.verb == V::Line && n == 5) ||
                    (s.verb == V::Poly && n >= 6 && n % 2 == 0 &&
                     n <= 2 * static_cast<std::size_t>(desktop::kMaxPolyCorners));
    if (!ok) __builtin_trap();
  }
  desktop::Canvas canvas(48, 40);
  const desktop::FamilyColours colours{
      {200, 80, 60, 255}, {240, 200, 190, 255}, {140, 50, 40, 255}, {60, 20, 15, 255}, 10};
  desktop::drawIcon(canvas, p.icon, -6, 4, 52, colours);
  // Stretched, as a garland or a rug is drawn: rings become ovals.
  desktop::drawIconStretched(canvas, p.icon, -4, 2, 60, 30, colours);
  return 0;
}
