// Where the parts of a placeholder go: the box its caption's lines are fitted into, the square its
// icon is drawn in, and the point its name is printed at, for a look at a size.
#pragma once

#include <string>

#include "platform/common/Canvas.h"
#include "platform/common/PlaceholderKind.h"

namespace desktop {

// The largest side a placeholder is painted at, and the side of a particle's stand-in shape.
inline constexpr int kPlaceholderMaxSide = 4096;
inline constexpr int kParticleSide = 64;
// The pixels of a catalog size: rounded, at least 1, at most kPlaceholderMaxSide.
int placeholderSide(float size);
// What a placeholder's name tag prints: the picture's name without its extension.
std::string nameTagText(const std::string& name);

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
