/*
 * Paints anti-aliased shapes into an RGBA byte buffer. The solid shapes each supply a signed
 * distance, negative inside and positive outside, which is turned into a coverage from 0 to 1 per
 * pixel; the soft disc computes its coverage from a falloff instead. Drawing ends in blend(),
 * which clips to the canvas and composites the colour over what is there, so later calls lie on
 * top of earlier ones. The colour helpers at the end work on values alone and touch no canvas.
 */
#include "platform/common/Canvas.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {
// Rounds to the nearest byte, halves away from zero (as lround does), without a library call: the
// painter spends most of its time here. NaN gives 0.
std::uint8_t toByte(float v) {
  // Written as a negated test so that NaN, for which each comparison is false, also returns here
  // before the cast to int, which would be undefined for it.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  const int whole = static_cast<int>(v);
  // 127.5 gives 128 and 127.4 gives 127. As v is below 255 here, whole + 1 is at most 255 and fits
  // the byte.
  return static_cast<std::uint8_t>(v - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
}

// Interpolates the four channels separately, alpha included. A t outside 0..1 extrapolates, and
// toByte() then limits the result.
Rgba mix(Rgba a, Rgba b, float t) {
  return {toByte(a.r + (b.r - a.r) * t), toByte(a.g + (b.g - a.g) * t),
          toByte(a.b + (b.b - a.b) * t), toByte(a.a + (b.a - a.a) * t)};
}

// Signed distance to a rounded rectangle centred at the origin with half sizes (hx, hy).
float roundRectDistance(float px, float py, float hx, float hy, float r) {
  // qx and qy measure from the inner rectangle whose corners are the centres of the rounding. With
  // half sizes 10 and radius 4, the point (10, 0) gives qx 4 and qy -6, so 4 + 0 - 4 = 0, on the
  // edge; the centre gives 0 - 6 - 4 = -10.
  const float qx = std::fabs(px) - hx + r;
  const float qy = std::fabs(py) - hy + r;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
}  // namespace

// A zero or negative size becomes 1, so the buffer is never empty. Zeroed bytes make the new
// canvas fully transparent. The product is computed in size_t to keep large sizes from overflowing
// int.
Canvas::Canvas(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Rgba Canvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// Colours are stored without alpha multiplied in. Points off the canvas and coverage of zero or
// less change nothing, so callers may pass either.
void Canvas::blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  // Fully covered by an opaque colour: the result is the colour itself, exactly as the general
  // formula below gives it.
  if (c.a == 255 && coverage >= 1.0f) {
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
    return;
  }
  const float sa = (c.a / 255.0f) * std::min(coverage, 1.0f);
  if (p[3] == 0) {
    // Over a clear pixel: the colour with the covered alpha (the general formula divides the
    // colour by the alpha it just multiplied it by, which rounds back to the colour).
    if (sa <= 0) return;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = toByte(sa * 255.0f);
    return;
  }
  const float da = p[3] / 255.0f;
  // Source over destination: the new colour hides the old one in proportion to sa. Opaque white at
  // coverage 0.5 over opaque black gives sa 0.5 and oa 1, so each colour channel becomes 127.5,
  // stored as 128.
  const float oa = sa + da * (1 - sa);
  if (oa <= 0) return;
  auto channel = [&](std::uint8_t s, std::uint8_t d) {
    // Both colours are weighted by their alpha for the sum, and dividing by oa takes that weight
    // out again to match how pixels are stored.
    return toByte((s * sa + d * da * (1 - sa)) / oa);
  };
  p[0] = channel(c.r, p[0]);
  p[1] = channel(c.g, p[1]);
  p[2] = channel(c.b, p[2]);
  p[3] = toByte(oa * 255.0f);
}

// Takes the shape's bounding box and a function giving the signed distance at a point. The box is
// widened by a pixel, since the soft edge reaches half a pixel beyond the outline, and cut to the
// canvas; a shape wholly outside leaves the loops empty.
template <class Distance>
void Canvas::fillShape(float x0, float y0, float x1, float y1, Rgba c, Distance sd) {
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - 1)));
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - 1)));
  const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(x1 + 1)));
  const int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(y1 + 1)));
  for (int y = iy0; y <= iy1; ++y) {
    for (int x = ix0; x <= ix1; ++x) {
      const float d = sd(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      // Distances are sampled at pixel centres. A centre 0.5 or more inside is fully covered, one
      // on the outline gets 0.5, and one 0.5 outside gets nothing.
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage > 0) blend(x, y, c, coverage);
    }
  }
}

void Canvas::fillVerticalGradient(Rgba top, Rgba bottom) {
  for (int y = 0; y < height_; ++y) {
    // Dividing by height - 1 makes the last row exactly the bottom colour: five rows get t = 0,
    // 0.25, 0.5, 0.75 and 1. A single row takes the top colour, avoiding a division by zero.
    const float t = height_ > 1 ? static_cast<float>(y) / static_cast<float>(height_ - 1) : 0.0f;
    const Rgba c = mix(top, bottom, t);
    for (int x = 0; x < width_; ++x) blend(x, y, c, 1.0f);
  }
}

void Canvas::fillRoundRect(float x, float y, float w, float h, float radius, Rgba c) {
  fillRoundRectGradient(x, y, w, h, radius, c, c);
}

void Canvas::fillRoundRectGradient(float x, float y, float w, float h, float radius, Rgba top,
                                   Rgba bottom) {
  if (w <= 0 || h <= 0) return;
  const float hx = w / 2, hy = h / 2, cx = x + hx, cy = y + hy;
  // The radius can't exceed half the shorter side. A 40 x 10 rectangle asked for radius 20 gets 5
  // and so has semicircular ends.
  const float r = std::clamp(radius, 0.0f, std::min(hx, hy));
  const int iy0 = std::max(0, static_cast<int>(std::floor(y - 1)));
  const int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(y + h + 1)));
  const int ix0 = std::max(0, static_cast<int>(std::floor(x - 1)));
  const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(x + w + 1)));
  for (int py = iy0; py <= iy1; ++py) {
    const float fy = static_cast<float>(py) + 0.5f;
    // The colour depends on the row alone, so it is mixed once per row. The clamp is for the edge
    // rows whose centres lie just outside the rectangle.
    const Rgba c = mix(top, bottom, std::clamp((fy - y) / h, 0.0f, 1.0f));
    for (int px = ix0; px <= ix1; ++px) {
      const float d = roundRectDistance(static_cast<float>(px) + 0.5f - cx, fy - cy, hx, hy, r);
      const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage > 0) blend(px, py, c, coverage);
    }
  }
}

void Canvas::fillEllipse(float cx, float cy, float rx, float ry, Rgba c) {
  if (rx <= 0 || ry <= 0) return;
  // Scaling by the smaller radius turns the normalised distance into approximate pixels. It is
  // exact for a circle; with radii 20 and 10, a point 1 pixel out gives 1 on the short axis but
  // 0.5 on the long one, so the edge is softer there.
  const float m = std::min(rx, ry);
  fillShape(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](float px, float py) {
    const float nx = (px - cx) / rx, ny = (py - cy) / ry;
    return (std::sqrt(nx * nx + ny * ny) - 1.0f) * m;
  });
}

void Canvas::fillRing(float cx, float cy, float r, float width, Rgba c) {
  if (!(r > 0) || !(width > 0)) return;
  // r is the middle of the band: r 10 with width 4 covers the distances from 8 to 12. If half
  // exceeds r, the hole closes.
  const float half = width / 2, outer = r + half;
  fillShape(cx - outer, cy - outer, cx + outer, cy + outer, c, [=](float px, float py) {
    const float d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy));
    return std::fabs(d - r) - half;
  });
}

// The corners must form a convex polygon, in either winding order. For a concave one, just the
// part inside the half planes of all its edges would be filled.
void Canvas::fillPolygon(const std::vector<Point>& corners, Rgba c) {
  if (corners.size() < 3) return;
  float area = 0;
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Point& p = corners[i];
    const Point& q = corners[(i + 1) % corners.size()];
    // Sums to twice the signed area; its sign tells the winding, and zero means there is nothing
    // to fill, as with corners on one line.
    area += p.x * q.y - q.x * p.y;
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  if (area == 0) return;
  // Outward edge normals: the polygon is the intersection of the half planes of its edges.
  struct Edge {
    float nx, ny, offset;
  };
  std::vector<Edge> edges;
  const float sign = area > 0 ? 1.0f : -1.0f;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Point& p = corners[i];
    const Point& q = corners[(i + 1) % corners.size()];
    // The sign makes the normal point outwards for both windings. For the square (0,0), (10,0),
    // (10,10), (0,10) the sum is 200, and the first edge gets the normal (0, -1), so the centre
    // lies at -5.
    float nx = (q.y - p.y) * sign, ny = -(q.x - p.x) * sign;
    const float len = std::sqrt(nx * nx + ny * ny);
    // A corner repeated in a row gives an edge without direction, and normalising it would divide
    // by zero.
    if (len == 0) continue;
    nx /= len;
    ny /= len;
    edges.push_back({nx, ny, nx * p.x + ny * p.y});
  }
  fillShape(x0, y0, x1, y1, c, [&](float px, float py) {
    float d = -1e9f;
    for (const Edge& e : edges) d = std::max(d, e.nx * px + e.ny * py - e.offset);
    return d;
  });
}

void Canvas::strokeLine(Point a, Point b, float width, Rgba c) {
  const float r = width / 2;
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  fillShape(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
            std::max(a.y, b.y) + r, c, [=](float px, float py) {
              // t is the nearest position along the segment, from 0 at a to 1 at b. Clamping it
              // rounds the ends, and equal endpoints give a dot with the line's width as its
              // diameter.
              float t = len2 > 0 ? ((px - a.x) * dx + (py - a.y) * dy) / len2 : 0.0f;
              t = std::clamp(t, 0.0f, 1.0f);
              const float ex = px - (a.x + dx * t), ey = py - (a.y + dy * t);
              return std::sqrt(ex * ex + ey * ey) - r;
            });
}

void Canvas::fillSoftDisc(float cx, float cy, float r, Rgba c) {
  if (r <= 0) return;
  const int ix0 = std::max(0, static_cast<int>(std::floor(cx - r)));
  const int iy0 = std::max(0, static_cast<int>(std::floor(cy - r)));
  const int ix1 = std::min(width_ - 1, static_cast<int>(std::ceil(cx + r)));
  const int iy1 = std::min(height_ - 1, static_cast<int>(std::ceil(cy + r)));
  for (int y = iy0; y <= iy1; ++y) {
    for (int x = ix0; x <= ix1; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      const float t = 1.0f - std::sqrt(dx * dx + dy * dy) / r;
      // A smooth falloff that is flat at both ends: 1 at the centre, 0.5 at half the radius and 0
      // at the rim. Because it fades to nothing at r, the box needs no extra pixel.
      if (t > 0) blend(x, y, c, t * t * (3 - 2 * t));
    }
  }
}

Rgba fromHsl(float hue, float saturation, float lightness) {
  // The double fmod brings negative hues into range too: -30 becomes 330, hence sector 5.5. The
  // whole part picks the sector, and x is the channel that rises or falls within it.
  const float h = std::fmod(std::fmod(hue, 360.0f) + 360.0f, 360.0f) / 60.0f;
  const float chroma = (1 - std::fabs(2 * lightness - 1)) * saturation;
  const float x = chroma * (1 - std::fabs(std::fmod(h, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0:
      r = chroma, g = x;
      break;
    case 1:
      r = x, g = chroma;
      break;
    case 2:
      g = chroma, b = x;
      break;
    case 3:
      g = x, b = chroma;
      break;
    case 4:
      r = x, b = chroma;
      break;
    default:
      r = chroma, b = x;
      break;
  }
  // Adding m to the three channels sets the lightness. Hue 210 at saturation 1 and lightness 0.5
  // has chroma 1, x 0.5 and m 0, which gives (0, 128, 255).
  const float m = lightness - chroma / 2;
  return {toByte((r + m) * 255), toByte((g + m) * 255), toByte((b + m) * 255), 255};
}

Rgba shade(Rgba c, float amount) {
  // Positive amounts go towards white and negative ones towards black: a channel of 100 becomes
  // 178 at 0.5 and 50 at -0.5. The target has the colour's own alpha, so mixing leaves alpha
  // unchanged.
  const Rgba target = amount >= 0 ? Rgba{255, 255, 255, c.a} : Rgba{0, 0, 0, c.a};
  return mix(c, target, std::fabs(amount));
}

Rgba withAlpha(Rgba c, std::uint8_t a) { return {c.r, c.g, c.b, a}; }

}  // namespace desktop
