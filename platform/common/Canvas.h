// A small RGBA painter for pictures the front end makes itself (placeholders, particle dots,
// caption panels): anti-aliased rounded rectangles, ellipses, convex polygons, thick lines and
// gradients, composited "over" what is already there. Pixel coordinates, origin top left, y down;
// rows are stored top to bottom, four bytes a pixel in R, G, B, A order.
#pragma once

#include <cstdint>
#include <vector>

namespace desktop {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr bool operator==(const Rgba&) const = default;
};

struct Point {
  float x = 0, y = 0;
};

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::uint8_t* data() const { return pixels_.data(); }
  std::uint8_t* data() { return pixels_.data(); }
  Rgba pixel(int x, int y) const;

  // Blends `c` over the pixel with the given coverage (0..1).
  void blend(int x, int y, Rgba c, float coverage);

  // The whole canvas from `top` to `bottom`.
  void fillVerticalGradient(Rgba top, Rgba bottom);
  void fillRoundRect(float x, float y, float w, float h, float radius, Rgba c);
  // A rounded rectangle shaded from `top` to `bottom`.
  void fillRoundRectGradient(float x, float y, float w, float h, float radius, Rgba top,
                             Rgba bottom);
  void fillEllipse(float cx, float cy, float rx, float ry, Rgba c);
  void fillCircle(float cx, float cy, float r, Rgba c) { fillEllipse(cx, cy, r, r, c); }
  // A convex polygon, corners in either winding order.
  void fillPolygon(const std::vector<Point>& corners, Rgba c);
  // A band of the given width centred on the circle of radius r (a ring, clear inside).
  void fillRing(float cx, float cy, float r, float width, Rgba c);
  // A line with round ends.
  void strokeLine(Point a, Point b, float width, Rgba c);
  // A disc whose alpha falls off smoothly from the centre to the rim.
  void fillSoftDisc(float cx, float cy, float r, Rgba c);

 private:
  template <class Distance>
  void fillShape(float x0, float y0, float x1, float y1, Rgba c, Distance sd);

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

// HSL (hue in degrees, saturation and lightness 0..1) to an opaque colour.
Rgba fromHsl(float hue, float saturation, float lightness);
// `c` moved towards white (amount > 0) or black (amount < 0), by |amount| in 0..1.
Rgba shade(Rgba c, float amount);
Rgba withAlpha(Rgba c, std::uint8_t a);

}  // namespace desktop
