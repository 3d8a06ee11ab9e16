/*
 * Turns the text of an icon into a list of shapes and paints such a list onto a canvas. parseIcon
 * takes one line at a time, strips its comment, splits it into fields and has parseLine check
 * them, so a shape joins the icon only once its count, ranges and colour have passed. Drawing
 * relies on that: it indexes a shape's numbers by verb without checking how many there are.
 * Colours stay symbolic until drawing, when resolve looks them up in the given family, so one
 * parsed icon can be painted in different shades.
 */
#include "platform/common/PlaceholderIcon.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace desktop {

namespace {

// The messages in checkNumber spell these limits out as text, so a change here needs the same
// change there.
constexpr float kMinCoord = -100, kMaxCoord = 200, kMaxSize = 200;

// Splits on runs of spaces and tabs, so no field is ever empty and a blank line gives an empty
// list. The fields are views into the caller's text and hold only as long as that text does.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The whole field must be one finite number: "12px" fails because parsing stops before the end,
// and "inf" or "nan" fails the last test. from_chars does not take a leading '+', so it is removed
// first. It also ignores the locale, so the decimal sign is a point everywhere.
bool number(std::string_view s, float& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const char* end = s.data() + s.size();
  const auto r = std::from_chars(s.data(), end, out);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(out);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts a role word, matched exactly and in lower case, or '#' with six or eight hex digits. On
// failure it returns false and leaves `out` as it was.
bool colour(std::string_view s, IconColour& out) {
  static const struct {
    const char* word;
    IconColour::Role role;
  } kRoles[] = {{"main", IconColour::Role::Main}, {"light", IconColour::Role::Light},
                {"dark", IconColour::Role::Dark}, {"outline", IconColour::Role::Outline},
                {"ink", IconColour::Role::Ink},   {"white", IconColour::Role::White}};
  for (const auto& r : kRoles) {
    if (s == r.word) {
      out = {r.role, {}};
      return true;
    }
  }
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  // Alpha starts at 255, so the six-digit form is opaque.
  std::uint8_t v[4] = {0, 0, 0, 255};
  // Each step reads the two digits after position i: "#FF8000" gives v[0] = 255, v[1] = 128 and
  // v[2] = 0, and the loop ends at i = 6. With eight digits that step still runs and fills the
  // alpha.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    v[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  out = {IconColour::Role::Fixed, {v[0], v[1], v[2], v[3]}};
  return true;
}

// What each verb takes: its numbers (x or y coordinates, or sizes) around the colour.
struct VerbForm {
  const char* name;
  IconShape::Verb verb;
  const char* numbers;  // 'c' a coordinate, 's' a size; the colour comes after them
  bool optionalLast;    // the last size may be left out (rect's radius)
  const char* usage;
};

// The order of the letters is also the order in which drawIconStretched reads the numbers, so a
// form and its drawing case must change together. poly is not listed because its colour comes
// first and its count varies.
const VerbForm kForms[] = {
    {"circle", IconShape::Verb::Circle, "ccs", false, "circle CX CY R COLOUR"},
    {"ellipse", IconShape::Verb::Ellipse, "ccss", false, "ellipse CX CY RX RY COLOUR"},
    {"ring", IconShape::Verb::Ring, "ccss", false, "ring CX CY R WIDTH COLOUR"},
    {"rect", IconShape::Verb::Rect, "ccsss", true, "rect X Y W H COLOUR [RADIUS]"},
    {"line", IconShape::Verb::Line, "ccccs", false, "line X1 Y1 X2 Y2 WIDTH COLOUR"},
};

// Checks one number against its range; empty when it is good, else what is wrong.
std::string checkNumber(std::string_view field, char what, float& out) {
  if (!number(field, out)) return "\"" + std::string(field) + "\" is not a number";
  // Both ends of each range are allowed: 200 passes and 200.5 does not.
  if (what == 'c' && (out < kMinCoord || out > kMaxCoord))
    return "coordinate " + std::string(field) + " is outside -100..200";
  if (what == 's' && (out < 0 || out > kMaxSize))
    return "size " + std::string(field) + " is outside 0..200";
  return "";
}

// Returns an empty string when the line is good, else the message. `f` must hold at least the
// verb. After an error `shape` may be half filled, so the caller has to drop it.
std::string parseLine(const std::vector<std::string_view>& f, IconShape& shape) {
  const std::string_view verb = f[0];
  if (verb == "poly") {
    if (f.size() < 2 || !colour(f[1], shape.colour))
      return f.size() < 2 ? "poly needs a colour and corners: poly COLOUR X1 Y1 X2 Y2 X3 Y3 ..."
                          : "\"" + std::string(f[1]) + "\" is not a colour";
    // What is left after the verb and the colour: three corners give n = 6, and the most allowed
    // is 128 numbers for 64 corners.
    const std::size_t n = f.size() - 2;
    if (n % 2 != 0) return "poly needs pairs of numbers (X Y), got " + std::to_string(n);
    if (n < 6) return "poly needs at least 3 corners";
    if (n > 2 * kMaxPolyCorners) return "poly has more than 64 corners";
    shape.verb = IconShape::Verb::Poly;
    for (std::size_t i = 2; i < f.size(); ++i) {
      float v = 0;
      if (std::string e = checkNumber(f[i], 'c', v); !e.empty()) return e;
      shape.numbers.push_back(v);
    }
    return "";
  }
  for (const VerbForm& form : kForms) {
    if (verb != form.name) continue;
    const std::size_t need = std::char_traits<char>::length(form.numbers);
    // The numbers before the colour, the colour, then the optional size.
    const std::size_t before = form.optionalLast ? need - 1 : need;
    // For rect, `need` is 5 and `before` is 4, so 5 fields after the verb (no radius) or 6 (with
    // one) are accepted. Every other verb takes exactly its numbers and the colour.
    const std::size_t given = f.size() - 1;
    if (given != before + 1 && !(form.optionalLast && given == before + 2))
      return std::string(form.name) + " takes " + form.usage;
    shape.verb = form.verb;
    for (std::size_t i = 0; i < before; ++i) {
      float v = 0;
      if (std::string e = checkNumber(f[1 + i], form.numbers[i], v); !e.empty()) return e;
      shape.numbers.push_back(v);
    }
    if (!colour(f[1 + before], shape.colour))
      return "\"" + std::string(f[1 + before]) + "\" is not a colour";
    // The radius is stored even when the line leaves it out, as 0, so a rect always has five
    // numbers and drawing can read n[4].
    if (form.optionalLast) {
      float v = 0;
      if (given == before + 2) {
        if (std::string e = checkNumber(f[2 + before], 's', v); !e.empty()) return e;
      }
      shape.numbers.push_back(v);
    }
    return "";
  }
  return "unknown shape \"" + std::string(verb) + "\" (circle, ellipse, ring, rect, line or poly)";
}

// Family shades come from `f`; ink and white are the same for every family. The return after the
// switch gives a result on every path.
Rgba resolve(const IconColour& c, const FamilyColours& f) {
  switch (c.role) {
    case IconColour::Role::Main:
      return f.main;
    case IconColour::Role::Light:
      return f.light;
    case IconColour::Role::Dark:
      return f.dark;
    case IconColour::Role::Outline:
      return f.outline;
    case IconColour::Role::Ink:
      return {40, 30, 45, 255};
    case IconColour::Role::White:
      return {255, 255, 255, 255};
    case IconColour::Role::Fixed:
      return c.fixed;
  }
  return c.fixed;
}

// Any simple or self-crossing polygon (even-odd rule), with four sub-rows a pixel and exact
// horizontal coverage at the ends of each span.
void fillAnyPolygon(Canvas& c, const std::vector<Point>& pts, Rgba colour) {
  if (pts.size() < 3) return;
  float minY = pts[0].y, maxY = pts[0].y;
  for (const Point& p : pts) {
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // Rows are cut to the canvas here and columns are clamped below, so a shape sticking out of its
  // box costs no work outside the picture.
  const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
  const int y1 = std::min(c.height() - 1, static_cast<int>(std::ceil(maxY)));
  constexpr int kSub = 4;
  // One entry more than the width: a span clamped to the right edge ends at index width, and the
  // additions below still write to that entry.
  std::vector<float> cover(static_cast<std::size_t>(c.width()) + 1);
  std::vector<float> xs;
  for (int y = y0; y <= y1; ++y) {
    std::fill(cover.begin(), cover.end(), 0.0f);
    bool any = false;
    for (int s = 0; s < kSub; ++s) {
      // Samples sit in the middle of each quarter row, at y + 0.125, 0.375, 0.625 and 0.875.
      const float sy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) / kSub;
      xs.clear();
      for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point a = pts[i], b = pts[(i + 1) % pts.size()];
        // An edge counts only when its ends lie on different sides of the sample line, with an end
        // exactly on the line taken as above it. A corner shared by two edges is therefore not
        // counted twice where the outline passes through, and a level edge is skipped, which also
        // keeps the division below from dividing by zero.
        if ((a.y <= sy) == (b.y <= sy)) continue;
        xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
      }
      std::sort(xs.begin(), xs.end());
      // A closed outline crosses the line an even number of times, so the sorted crossings pair up
      // as enter and leave. The gaps between pairs stay empty, which is what makes holes.
      for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
        const float l = std::clamp(xs[i], 0.0f, static_cast<float>(c.width()));
        const float r = std::clamp(xs[i + 1], 0.0f, static_cast<float>(c.width()));
        if (r <= l) continue;
        any = true;
        const int il = static_cast<int>(l), ir = static_cast<int>(r);
        // A span from 2.25 to 4.5 adds 0.75/4 to pixel 2, 1/4 to pixel 3 and 0.5/4 to pixel 4. One
        // that starts and ends in the same pixel adds just its own width.
        if (il == ir) {
          cover[static_cast<std::size_t>(il)] += (r - l) / kSub;
          continue;
        }
        cover[static_cast<std::size_t>(il)] += (static_cast<float>(il + 1) - l) / kSub;
        for (int x = il + 1; x < ir; ++x) cover[static_cast<std::size_t>(x)] += 1.0f / kSub;
        cover[static_cast<std::size_t>(ir)] += (r - static_cast<float>(ir)) / kSub;
      }
    }
    if (!any) continue;
    // Blending once per pixel, after all four sub-rows are summed, keeps a translucent colour from
    // being laid over itself. The cap absorbs rounding that would lift a full pixel above 1.
    for (int x = 0; x < c.width(); ++x) {
      if (cover[static_cast<std::size_t>(x)] > 0)
        c.blend(x, y, colour, std::min(1.0f, cover[static_cast<std::size_t>(x)]));
    }
  }
}

}  // namespace

// `file` is used only to label the messages. A bad line is reported and skipped, and the shapes
// around it are kept in the order of the text, which is also the order they are painted in.
IconParse parseIcon(std::string_view text, const std::string& file) {
  IconParse out;
  std::size_t start = 0;
  int lineNo = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank and comment lines are skipped, so messages give the line's true place
    // in the text.
    ++lineNo;
    if (const auto hash = line.find('#'); hash != std::string_view::npos) {
      // A '#' starts a comment unless it begins a colour (#RRGGBB).
      std::size_t at = hash;
      while (at != std::string_view::npos) {
        // A colour's '#' follows a space or tab and is followed by a hex digit. At the very start
        // of a line it is always a comment, since no shape begins with a colour.
        const bool colourStart = at + 1 < line.size() && hexDigit(line[at + 1]) >= 0 && at > 0 &&
                                 (line[at - 1] == ' ' || line[at - 1] == '\t');
        if (!colourStart) {
          line = line.substr(0, at);
          break;
        }
        at = line.find('#', at + 1);
      }
    }
    const std::vector<std::string_view> f = fieldsOf(line);
    if (f.empty()) continue;
    IconShape shape;
    const std::string error = parseLine(f, shape);
    if (!error.empty()) {
      out.errors.push_back(file + ":" + std::to_string(lineNo) + ": " + error);
      continue;
    }
    // Tested only after a line has parsed well, so blank and bad lines do not use up the limit.
    // The 257th good shape adds this one message and ends the reading, so later lines are not
    // checked at all.
    if (static_cast<int>(out.icon.shapes.size()) >= kMaxIconShapes) {
      out.errors.push_back(file + ":" + std::to_string(lineNo) +
                           ": more than 256 shapes; the rest is left out");
      break;
    }
    out.icon.shapes.push_back(std::move(shape));
  }
  return out;
}

void drawIcon(Canvas& canvas, const Icon& icon, float x, float y, float side,
              const FamilyColours& colours) {
  drawIconStretched(canvas, icon, x, y, side, side, colours);
}

void drawIconStretched(Canvas& canvas, const Icon& icon, float x, float y, float width,
                       float height, const FamilyColours& colours) {
  // Written as a negated test so that a NaN size is turned away along with zero and negative ones.
  if (!(width > 0) || !(height > 0)) return;
  // Positions and radii scale by axis, while line widths and corner radii use the smaller scale.
  // In a 200 x 100 box kx is 2 and ky and k are 1: a circle of radius 20 becomes 40 by 20 and a
  // line of width 10 stays 10.
  const float kx = width / 100.0f, ky = height / 100.0f, k = std::min(kx, ky);
  auto px = [&](float v) { return x + v * kx; };
  auto py = [&](float v) { return y + v * ky; };
  for (const IconShape& s : icon.shapes) {
    const Rgba col = resolve(s.colour, colours);
    const std::vector<float>& n = s.numbers;
    switch (s.verb) {
      case IconShape::Verb::Circle:
        canvas.fillEllipse(px(n[0]), py(n[1]), n[2] * kx, n[2] * ky, col);
        break;
      case IconShape::Verb::Ellipse:
        canvas.fillEllipse(px(n[0]), py(n[1]), n[2] * kx, n[3] * ky, col);
        break;
      case IconShape::Verb::Ring:
        if (kx == ky) {
          canvas.fillRing(px(n[0]), py(n[1]), n[2] * k, n[3] * k, col);
        } else {
          // Stretched, the ring is the band between two ellipses: one outline running round the
          // outer one and back round the inner one, filled even-odd.
          constexpr int kSteps = 72;
          // The width is centred on the radius: radius 30 and width 10 give 35 and 25. A ring
          // wider than twice its radius has its inner edge held at 0 and becomes a full disc.
          const float outer = n[2] + n[3] / 2, inner = std::max(0.0f, n[2] - n[3] / 2);
          std::vector<Point> band;
          // Both loops include the end angle, so each closes on itself. The step from the outer
          // loop to the inner one and the step back then run along the same line and cancel out
          // under the even-odd rule, leaving no seam.
          for (int i = 0; i <= kSteps; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kSteps;
            band.push_back({px(n[0] + outer * std::cos(a)), py(n[1] + outer * std::sin(a))});
          }
          for (int i = 0; i <= kSteps; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kSteps;
            band.push_back({px(n[0] + inner * std::cos(a)), py(n[1] + inner * std::sin(a))});
          }
          fillAnyPolygon(canvas, band, col);
        }
        break;
      case IconShape::Verb::Rect:
        canvas.fillRoundRect(px(n[0]), py(n[1]), n[2] * kx, n[3] * ky, n[4] * k, col);
        break;
      case IconShape::Verb::Line:
        canvas.strokeLine({px(n[0]), py(n[1])}, {px(n[2]), py(n[3])}, n[4] * k, col);
        break;
      case IconShape::Verb::Poly: {
        std::vector<Point> pts;
        for (std::size_t i = 0; i + 1 < n.size(); i += 2) pts.push_back({px(n[i]), py(n[i + 1])});
        fillAnyPolygon(canvas, pts, col);
        break;
      }
    }
  }
}

}  // namespace desktop
