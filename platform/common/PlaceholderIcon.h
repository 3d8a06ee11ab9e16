// The small signs drawn on placeholder pictures (a replay arrow on a button, a house, a speaker):
// vector drawings in a 100 x 100 box, one shape a line, read from assets/icons/NAME.icon.
//
//   circle CX CY R COLOUR
//   ellipse CX CY RX RY COLOUR
//   ring CX CY R WIDTH COLOUR
//   rect X Y W H COLOUR [RADIUS]
//   line X1 Y1 X2 Y2 WIDTH COLOUR
//   poly COLOUR X1 Y1 X2 Y2 X3 Y3 [X Y ...]
//
// COLOUR is one of the family's shades (main, light, dark, outline), ink, white, or #RRGGBB /
// #RRGGBBAA. The parser is a pure function of the text: it never fails as a whole, it skips bad
// lines and says for each one "FILE:LINE: what is wrong".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/common/Canvas.h"

namespace desktop {

// The colours of one family of pictures: all pictures of one bird share them.
struct FamilyColours {
  Rgba main, light, dark, outline;
  float hue = 0;
};

struct IconColour {
  enum class Role { Main, Light, Dark, Outline, Ink, White, Fixed };
  Role role = Role::Ink;
  Rgba fixed;  // for Role::Fixed
};

struct IconShape {
  enum class Verb { Circle, Ellipse, Ring, Rect, Line, Poly };
  Verb verb = Verb::Circle;
  IconColour colour;
  // The numbers in the order of the line (for poly: the corners' x and y in turn); rect without
  // a radius gets 0.
  std::vector<float> numbers;
};

struct Icon {
  std::vector<IconShape> shapes;
};

struct IconParse {
  Icon icon;
  std::vector<std::string> errors;  // "FILE:LINE: what is wrong", in line order
};

// Coordinates are accepted from -100 to 200 (a shape may stick out of its box a little) and
// sizes from 0 to 200; a poly has 3 to 64 corners; an icon keeps its first 256 shapes.
inline constexpr int kMaxIconShapes = 256;
inline constexpr int kMaxPolyCorners = 64;

IconParse parseIcon(std::string_view text, const std::string& file);

// Draws the icon scaled from its 100 x 100 box into the square at (x, y) with side `side`, in
// canvas pixels.
void drawIcon(Canvas& canvas, const Icon& icon, float x, float y, float side,
              const FamilyColours& colours);
// Draws the icon with its 100 x 100 box stretched over the box at (x, y), `width` x `height`
// pixels: a circle becomes an ellipse as wide and tall as the box makes it, and line widths and
// corner radii follow the box's shorter side.
void drawIconStretched(Canvas& canvas, const Icon& icon, float x, float y, float width,
                       float height, const FamilyColours& colours);

}  // namespace desktop
