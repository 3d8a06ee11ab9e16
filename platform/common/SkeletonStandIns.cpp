/*
 * Draws simple coloured shapes in place of the parts of a skeleton. drawSkeletonStandIn takes one
 * part, reads its kind from the region name through a per-thread cache, picks a colour from the
 * attachment, the skeleton's name and the slot tint, and draws the kind's shape inside the part's
 * box. Shapes are built as polygons, fanned into triangles by Painter and handed to the renderer
 * in painting order, later ones on top. Coordinates have y pointing up, and parts with a direction
 * point right.
 */
#include "platform/common/SkeletonStandIns.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

namespace desktop {

using engine::Color4B;
using engine::Color4F;
using engine::DrawState;
using engine::Rect;
using engine::Renderer;
using engine::Vec2;

namespace {

constexpr float kPi = 3.14159265358979323846f;
using Polygon = std::vector<Vec2>;

// Values outside 0 to 1 are clamped before scaling, so the cast cannot wrap; 0.5 becomes 128.
Color4B toBytes(const Color4F& c) {
  auto b = [](float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Blends the colour channels only; the alpha is a's, so a lightened detail stays as transparent as
// its part.
Color4F mix(const Color4F& a, const Color4F& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}
Color4F shade(const Color4F& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color4F withAlpha(Color4F c, float a) {
  c.a = a;
  return c;
}

// Hue is a fraction of a full turn and wraps, so callers may add offsets past 1. With h 0.25 and s
// and v at 1, hp is 1.5 and x is 0.5, which gives (0.5, 1, 0).
Color4F hsv(float h, float s, float v) {
  const float c = v * s;
  const float hp = std::fmod(h, 1.0f) * 6.0f;
  const float x = c * (1 - std::fabs(std::fmod(hp, 2.0f) - 1));
  float r = 0, g = 0, b = 0;
  if (hp < 1) {
    r = c, g = x;
  } else if (hp < 2) {
    r = x, g = c;
  } else if (hp < 3) {
    g = c, b = x;
  } else if (hp < 4) {
    g = x, b = c;
  } else if (hp < 5) {
    r = x, b = c;
  } else {
    r = c, b = x;
  }
  const float m = v - c;
  return {r + m, g + m, b + m, 1};
}

// The mean of the corners, not the centre of the area, so closely spaced corners pull it towards
// them.
Vec2 centroid(const Polygon& p) {
  Vec2 c;
  for (const Vec2& q : p) c += q;
  return p.empty() ? c : c / static_cast<float>(p.size());
}

// Fans a star-shaped polygon from its centroid.
void fill(std::vector<Vec2>& out, const Polygon& p) {
  // Fewer than three corners draw nothing, which lets stick return an empty polygon. Otherwise n
  // corners give n triangles: the 28 of a default ellipse become 84 points.
  if (p.size() < 3) return;
  const Vec2 c = centroid(p);
  for (std::size_t i = 0; i < p.size(); ++i) {
    out.push_back(c);
    out.push_back(p[i]);
    out.push_back(p[(i + 1) % p.size()]);
  }
}

// The polygon pushed out from its centroid by `by`.
Polygon grown(const Polygon& p, float by) {
  const Vec2 c = centroid(p);
  Polygon g;
  g.reserve(p.size());
  for (const Vec2& q : p) {
    const Vec2 d = q - c;
    const float len = d.length();
    // Each corner moves straight away from the centroid by the same distance: one 10 away grown by
    // 2 ends 12 away. A corner on the centroid has no direction and stays.
    g.push_back(len > 0 ? q + d * (by / len) : q);
  }
  return g;
}

Polygon ellipse(Vec2 c, float rx, float ry, float turn = 0, int segments = 28) {
  Polygon p;
  const float cs = std::cos(turn), sn = std::sin(turn);
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    // The point is taken on the unturned ellipse, then rotated by `turn` radians about its centre;
    // a positive turn is counter-clockwise.
    const float x = std::cos(a) * rx, y = std::sin(a) * ry;
    p.push_back({c.x + x * cs - y * sn, c.y + x * sn + y * cs});
  }
  return p;
}

Vec2 quadratic(Vec2 a, Vec2 ctl, Vec2 b, float t) {
  const float u = 1 - t;
  return a * (u * u) + ctl * (2 * u * t) + b * (t * t);
}

// A feather or wing: round at the left end (the root), pointed at the right, tip raised a little.
Polygon leaf(const Rect& r) {
  const float rad = r.size.height * 0.45f;
  // Set in by the radius, so the round end just touches the left edge of the box.
  const Vec2 root{r.minX() + rad, r.midY()};
  const Vec2 tip{r.maxX(), r.midY() + r.size.height * 0.12f};
  Polygon p;
  for (int i = 0; i <= 10; ++i) {  // the round end, top to bottom through the left
    const float a = kPi / 2 + kPi * static_cast<float>(i) / 10.0f;
    p.push_back({root.x + std::cos(a) * rad, root.y + std::sin(a) * rad});
  }
  const Vec2 bottom{root.x, root.y - rad}, top{root.x, root.y + rad};
  // Starts at 1 because the round end has already added `bottom`.
  for (int i = 1; i <= 10; ++i)
    p.push_back(quadratic(bottom, {r.minX() + r.size.width * 0.6f, r.minY()}, tip,
                          static_cast<float>(i) / 10.0f));
  // Stops before 10 because that point is `top`, the polygon's first corner. The outline thus has
  // 11 + 10 + 9 = 30 corners and no repeats.
  for (int i = 1; i < 10; ++i)
    p.push_back(quadratic(tip, {r.minX() + r.size.width * 0.55f, r.maxY()}, top,
                          static_cast<float>(i) / 10.0f));
  return p;
}

// A fanned tail: narrow at the left (where it joins the body), scalloped feathers at the right.
Polygon fan(const Rect& r) {
  Polygon p;
  const float w = r.size.width, h = r.size.height;
  p.push_back({r.minX(), r.midY() + h * 0.14f});
  p.push_back({r.minX(), r.midY() - h * 0.14f});
  // Runs upwards from the bottom, following on from the lower root corner, so that the outline
  // does not cross itself.
  for (int i = 0; i <= 24; ++i) {
    const float v = static_cast<float>(i) / 24.0f;
    // Three feathers: the sine is 0 at v = 0, 1/3, 2/3 and 1, where the edge lies 16% of the width
    // in, and 1 at v = 1/6, 1/2 and 5/6, where it touches the right side.
    const float bump = std::fabs(std::sin(3 * kPi * v));
    p.push_back({r.maxX() - w * 0.16f + w * 0.16f * bump, r.minY() + v * h});
  }
  return p;
}

// A straight piece from a to b, `thick` wide.
Polygon stick(Vec2 a, Vec2 b, float thick) {
  const Vec2 d = b - a;
  const float len = d.length();
  // Two equal ends have no direction to take a normal from, and dividing by the length would fail.
  if (len <= 0) return {};
  // Half the thickness, at right angles to the piece: for d = (10, 0) and thick 4 it is (0, 2), so
  // the piece reaches 2 to either side.
  const Vec2 n{-d.y / len * thick / 2, d.x / len * thick / 2};
  return {a - n, b - n, b + n, a + n};
}

// Lives for one drawSkeletonPart call, since it only refers to the renderer and the state.
// `points` is reused from shape to shape to save allocations.
struct Painter {
  Renderer& renderer;
  const DrawState& state;
  float outline;
  std::vector<Vec2> points;

  void shape(const Polygon& p, const Color4F& c) {
    points.clear();
    fill(points, p);
    renderer.fillTriangles(points, toBytes(c), state);
  }
  void outlined(const Polygon& p, const Color4F& c) {
    // The larger dark copy must come first; the fill then covers all of it but the rim.
    shape(grown(p, outline), shade(c, 0.55f));
    shape(p, c);
  }
};

}  // namespace

const char* skeletonPartKindName(SkeletonPartKind kind) {
  switch (kind) {
    case SkeletonPartKind::Body:
      return "body";
    case SkeletonPartKind::Head:
      return "head";
    case SkeletonPartKind::Wing:
      return "wing";
    case SkeletonPartKind::Tail:
      return "tail";
    case SkeletonPartKind::Leg:
      return "leg";
    case SkeletonPartKind::Eye:
      return "eye";
    case SkeletonPartKind::Beak:
      return "beak";
    case SkeletonPartKind::Crest:
      return "crest";
    case SkeletonPartKind::Bow:
      return "bow";
    case SkeletonPartKind::Other:
      break;
  }
  return "other";
}

// Looks for words anywhere in the lower-cased name, and the first group that matches decides. The
// order of the tests is therefore part of the result: "head_crest" is a crest because crests are
// tested before heads.
SkeletonPartKind skeletonPartKindOf(std::string_view regionName) {
  std::string n(regionName);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto has = [&n](std::initializer_list<const char*> words) {
    for (const char* w : words)
      if (n.find(w) != std::string::npos) return true;
    return false;
  };
  // The most particular parts first: "head_eye" is an eye, "wing_tip" a wing.
  if (has({"eye", "pupil"})) return SkeletonPartKind::Eye;
  if (has({"beak", "bill"})) return SkeletonPartKind::Beak;
  if (has({"wing", "feather"})) return SkeletonPartKind::Wing;
  if (has({"tail"})) return SkeletonPartKind::Tail;
  if (has({"leg", "foot", "feet", "claw", "toe"})) return SkeletonPartKind::Leg;
  if (has({"crest", "tuft", "comb"})) return SkeletonPartKind::Crest;
  if (has({"bow", "ribbon"})) return SkeletonPartKind::Bow;
  if (has({"head", "face"})) return SkeletonPartKind::Head;
  if (has({"body", "torso", "belly", "chest"})) return SkeletonPartKind::Body;
  return SkeletonPartKind::Other;
}

Color4F skeletonPartColor(SkeletonPartKind kind, const Color4F& attachmentColor,
                          std::string_view skeletonName, const Color4F& tint) {
  // A pure white attachment counts as having no colour of its own and gets one by kind. The 0.999
  // margin allows for small rounding errors.
  const bool own =
      attachmentColor.r < 0.999f || attachmentColor.g < 0.999f || attachmentColor.b < 0.999f;
  Color4F c = attachmentColor;
  if (!own) {
    // FNV-1a over the skeleton's name, relying on unsigned wrap-around. The same name gives the
    // same hue on every run, so the parts of one skeleton match.
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : skeletonName) h = (h ^ ch) * 16777619u;
    const float hue = static_cast<float>(h % 360u) / 360.0f;
    switch (kind) {
      case SkeletonPartKind::Eye:
        c = {1, 1, 1, 1};
        break;
      case SkeletonPartKind::Beak:
      case SkeletonPartKind::Leg:
        c = {0.98f, 0.62f, 0.18f, 1};
        break;
      case SkeletonPartKind::Wing:
      case SkeletonPartKind::Tail:
        c = hsv(hue + 0.04f, 0.65f, 0.72f);
        break;
      case SkeletonPartKind::Crest:
      case SkeletonPartKind::Bow:
        // Half a turn away from the body's hue, for contrast; hsv wraps the sum, so 0.8 + 0.5 acts
        // as 0.3.
        c = hsv(hue + 0.5f, 0.6f, 0.9f);
        break;
      default:
        c = hsv(hue, 0.55f, 0.88f);
        break;
    }
    // The colours chosen above are opaque, so the attachment's own transparency is put back here.
    c.a = attachmentColor.a;
  }
  // The tint multiplies both kinds of colour, alpha included: two alphas of 0.5 give 0.25.
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

void drawSkeletonPart(Renderer& renderer, SkeletonPartKind kind, const Color4F& color,
                      const Rect& r, const DrawState& state) {
  const float w = r.size.width, h = r.size.height;
  // Written as a negation so that a NaN size is refused too, along with empty boxes.
  if (!(w > 0 && h > 0) || color.a <= 0) return;
  // The second term keeps a long thin part from getting a hairline rim: 100x100 gives 6, while
  // 400x20 gives 8 instead of 1.2.
  Painter paint{renderer, state, std::max(std::min(w, h) * 0.06f, std::max(w, h) * 0.02f), {}};
  const Vec2 c{r.midX(), r.midY()};
  const Color4F light = mix(color, {1, 1, 1, 1}, 0.45f);
  switch (kind) {
    case SkeletonPartKind::Body:
      paint.outlined(ellipse(c, w / 2, h / 2), color);
      paint.shape(ellipse({c.x, c.y - h * 0.13f}, w * 0.31f, h * 0.3f), light);
      break;
    case SkeletonPartKind::Head:
    case SkeletonPartKind::Other:
      paint.outlined(ellipse(c, w / 2, h / 2), color);
      break;
    case SkeletonPartKind::Wing: {
      paint.outlined(leaf(r), color);
      // Darker flight feathers towards the tip.
      const Rect tip(r.minX() + w * 0.42f, r.minY() + h * 0.12f, w * 0.58f, h * 0.72f);
      paint.shape(leaf(tip), shade(color, 0.78f));
      break;
    }
    case SkeletonPartKind::Tail:
      paint.outlined(fan(r), color);
      paint.shape(fan(Rect(r.minX() + w * 0.45f, r.minY() + h * 0.15f, w * 0.5f, h * 0.7f)),
                  shade(color, 0.8f));
      break;
    case SkeletonPartKind::Leg: {
      // The leg lies along x: one stick from the left edge to the ankle, then three thinner toes
      // spreading to the right edge.
      const Vec2 ankle{r.minX() + w * 0.72f, c.y};
      // Bounded by both sides, so that neither a flat nor a narrow box gets a clumsy leg: 100x20
      // gives 6, and toes of 4.5.
      const float thick = std::min(h * 0.3f, w * 0.12f);
      Polygon parts[4] = {stick({r.minX(), c.y}, ankle, thick),
                          stick(ankle, {r.maxX(), r.minY() + h * 0.1f}, thick * 0.75f),
                          stick(ankle, {r.maxX(), c.y}, thick * 0.75f),
                          stick(ankle, {r.maxX(), r.maxY() - h * 0.1f}, thick * 0.75f)};
      // All the rims go down before any fill. Calling outlined for each stick would draw one
      // stick's dark rim across its neighbours at the ankle.
      for (const Polygon& p : parts)
        paint.shape(grown(p, paint.outline * 0.6f), shade(color, 0.55f));
      for (const Polygon& p : parts) paint.shape(p, color);
      break;
    }
    case SkeletonPartKind::Eye: {
      paint.outlined(ellipse(c, w / 2, h / 2), color);
      const Vec2 pupil{c.x + w * 0.08f, c.y};
      // Pupil and highlight have fixed colours but take the part's alpha, so the whole eye fades
      // together.
      paint.shape(ellipse(pupil, w * 0.27f, h * 0.3f), withAlpha({0.08f, 0.06f, 0.1f, 1}, color.a));
      paint.shape(ellipse({pupil.x + w * 0.08f, pupil.y + h * 0.1f}, w * 0.09f, h * 0.09f),
                  withAlpha({1, 1, 1, 1}, color.a));
      break;
    }
    case SkeletonPartKind::Beak: {
      const Polygon whole = {
          {r.minX(), r.maxY()}, {r.maxX(), c.y - h * 0.05f}, {r.minX(), r.minY()}};
      paint.outlined(whole, color);
      // The lower half again in a darker shade, sharing the bottom left corner, so the beak seems
      // to have two halves.
      paint.shape({{r.minX(), c.y - h * 0.02f},
                   {r.maxX() - w * 0.1f, c.y - h * 0.08f},
                   {r.minX(), r.minY()}},
                  shade(color, 0.82f));
      break;
    }
    case SkeletonPartKind::Crest:
      for (int i = -1; i <= 1; ++i) {
        const float fi = static_cast<float>(i);
        // fi is -1, 0 or 1: the outer plumes lean 0.4 radians outwards, and fi * fi lowers both by
        // the same 8% of the height.
        paint.outlined(ellipse({c.x + fi * w * 0.27f, c.y - fi * fi * h * 0.08f}, w * 0.14f,
                               h * 0.46f, -fi * 0.4f, 20),
                       i == 0 ? color : shade(color, 0.88f));
      }
      break;
    case SkeletonPartKind::Bow: {
      paint.outlined({c, {r.minX(), r.maxY()}, {r.minX(), r.minY()}}, color);
      paint.outlined({c, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}}, color);
      // The knot comes last, to cover the point where the two loops meet.
      paint.outlined(ellipse(c, w * 0.13f, h * 0.2f), shade(color, 0.9f));
      break;
    }
  }
}

namespace {
// Names hashed as views, so that a lookup makes no string.
struct NameHash {
  using is_transparent = void;
  // Lookup by view works because the standard gives a std::string and a string_view of the same
  // text equal hashes, and std::equal_to<> compares the two directly.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A region's kind, read from its name once: a skeleton draws the same few regions every frame.
// Each drawing thread keeps its own.
SkeletonPartKind kindOfRegion(std::string_view region) {
  // One map per thread needs no lock. It gains an entry for each new region name and is not
  // cleared while the thread runs.
  thread_local std::unordered_map<std::string, SkeletonPartKind, NameHash, std::equal_to<>> known;
  if (auto it = known.find(region); it != known.end()) return it->second;
  const SkeletonPartKind kind = skeletonPartKindOf(region);
  // The key is a copy, because the view's text may be gone by the next frame.
  known.emplace(std::string(region), kind);
  return kind;
}
}  // namespace

void drawSkeletonStandIn(Renderer& renderer, const engine::SkeletonStandIn& part,
                         const DrawState& state) {
  const SkeletonPartKind kind = kindOfRegion(part.region);
  drawSkeletonPart(renderer, kind,
                   skeletonPartColor(kind, part.attachmentColor, part.skeleton, part.slotColor),
                   part.box, state);
}

}  // namespace desktop
