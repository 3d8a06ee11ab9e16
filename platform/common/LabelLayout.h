// How every renderer lays out the engine's labels and its canvas, whatever draws the pixels: the
// lines a text breaks into, the pixel size a label is rasterised at, where its block goes in the
// label's box, and where the 4:3 canvas goes in an output of another shape.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Render.h"

namespace desktop {

// Lines of a text: its own line breaks, and words moved down when a line would pass `wrap`
// pixels as `width` measures them (0: no wrapping). A single word wider than the wrap keeps a
// line of its own.
std::vector<std::string> wrapLines(const std::string& text, int wrap,
                                   const std::function<int(const std::string&)>& width);

// A label's text is rasterised at one of a few multiples of its font size (the smallest at least
// as large as it is drawn), so that a label that grows or shrinks in an animation is not
// rasterised again on every frame.
struct LabelRaster {
  float scale = 1;     // pixels of the raster per point of the label
  int pixelSize = 1;   // the font's size in pixels
  int linePixels = 1;  // one line's advance
  int wrap = 0;        // the box's width in pixels; 0: not boxed
  int hAlign = 0;
};
// False when the label would not show (no text size, or drawn at no size). `kx`, `ky`: output
// pixels per design point.
bool labelRaster(const engine::LabelStyle& style, const engine::AffineTransform& toWorld, float kx,
                 float ky, LabelRaster& out);
// The bottom-left corner, in the label's content space, of a block `bw` x `bh` points.
engine::Vec2 labelOrigin(const engine::LabelStyle& style, const engine::Size& content, float bw,
                         float bh);

// Where a canvas of the design's shape goes in an output of width x height pixels, origin top
// left: as large as fits, centred (the rest is bars).
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};
PixelRect letterboxIn(int width, int height, engine::Size design);

}  // namespace desktop
