// Where the parts of a placeholder go: the box its caption's lines are fitted into, the square its
// icon is drawn in, and the point its name is printed at, for a look at a size.
#pragma once

#include "platform/common/Canvas.h"
#include "platform/common/PlaceholderKind.h"

namespace desktop {

// A box in picture pixels.
struct Box {
  float x = 0, y = 0, w = 0, h = 0;
};
// Where the caption's lines go, and the square the icon is drawn in (side 0: no icon; for a
// `fill` picture, the whole picture), for a look at a size.
Box captionBox(const PlaceholderLook& look, int width, int height);
Box iconBox(const PlaceholderLook& look, int width, int height);

// Where the name is printed: the bottom-centre point of the text, in pixels.
Point namePrintPosition(PlaceholderKind kind, int width, int height);

// A look drawn smaller than its picture: the part it is drawn in, and that look drawn whole.
struct PlaceholderInset {
  int x, y, w, h;
  PlaceholderLook whole;
};
PlaceholderInset insetOf(const PlaceholderLook& look, int width, int height);

}  // namespace desktop
