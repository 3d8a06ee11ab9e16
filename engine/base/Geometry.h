// Geometry and colour types shared by the whole engine: points, sizes, rectangles, affine
// transforms and 8-bit colours. The design canvas has its origin at the bottom left, y up.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float px, float py) : x(px), y(py) {}

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
  float width = 0.0f;
  float height = 0.0f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
};

struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

  float minX() const { return origin.x; }
  float maxX() const { return origin.x + size.width; }
  float minY() const { return origin.y; }
  float maxY() const { return origin.y + size.height; }
  float midX() const { return origin.x + size.width / 2; }
  float midY() const { return origin.y + size.height / 2; }
  // Edges count as inside, so a touch exactly on a border hits.
  bool containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  bool intersects(const Rect& o) const {
    return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
  }
  constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  constexpr bool operator==(const Color3B&) const = default;
  static constexpr Color3B white() { return {255, 255, 255}; }
  static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  std::uint8_t a = 255;
  constexpr bool operator==(const Color4B&) const = default;
};

// Colour with float channels in 0..1, used by particle simulation.
struct Color4F {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static AffineTransform identity() { return {}; }
  static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Rotation in degrees, clockwise on screen (y up), as the game's angles are written.
  static AffineTransform rotation(float degreesClockwise) {
    const float r = -degreesClockwise * 3.14159265358979323846f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
  }

  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

  // (this * o): first o, then this.
  AffineTransform operator*(const AffineTransform& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }

  AffineTransform inverse() const {
    const float det = a * d - b * c;
    if (det == 0.0f) return {0, 0, 0, 0, 0, 0};
    const float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
  }

  // Axis-aligned box around the transformed rectangle.
  Rect applyToRect(const Rect& r) const {
    const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                       apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
      x0 = std::min(x0, q.x);
      x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y);
      y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

}  // namespace engine
