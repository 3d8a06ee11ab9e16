/*
 * Works out text and canvas geometry without drawing anything. labelRaster chooses a raster scale
 * and turns a label's font size, line height and box width into pixels; that width is what
 * wrapLines takes as its limit, and labelOrigin places the finished block, measured back in
 * points. letterboxIn stands apart and fits the whole canvas into an output.
 */
#include "platform/common/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace desktop {

namespace {
// Must stay in ascending order: labelRaster takes the first entry that is large enough and treats
// the last as the cap.
constexpr float kTextScales[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 2.5f, 3.0f, 4.0f};
}  // namespace

// Fills each line greedily. At 10 pixels a character and a wrap of 50, "ab cd ef" gives "ab cd"
// (50) and "ef", as all three words need 80.
std::vector<std::string> wrapLines(const std::string& text, int wrap,
                                   const std::function<int(const std::string&)>& width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The <= lets empty text yield one empty line, and a final line break yield an empty last line.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    if (wrap <= 0) {
      lines.push_back(paragraph);
    } else {
      std::string current;
      std::size_t pos = 0;
      bool any = false;
      while (pos <= paragraph.size()) {
        std::size_t sp = paragraph.find(' ', pos);
        if (sp == std::string::npos) sp = paragraph.size();
        const std::string word = paragraph.substr(pos, sp - pos);
        const std::string candidate = current.empty() ? word : current + " " + word;
        // An empty line takes any word unmeasured, so a word wider than the wrap cannot stall the
        // loop.
        if (current.empty() || width(candidate) <= wrap) {
          current = candidate;
        } else {
          lines.push_back(current);
          current = word;
        }
        any = true;
        pos = sp + 1;
      }
      if (any) lines.push_back(current);
    }
    start = end + 1;
  }
  return lines;
}

bool labelRaster(const engine::LabelStyle& style, const engine::AffineTransform& t, float kx,
                 float ky, LabelRaster& out) {
  if (style.fontSize <= 0) return false;
  // The root of the determinant is the mean scale of both axes, unchanged by rotation or
  // mirroring.
  const float drawn = std::sqrt(std::fabs(t.a * t.d - t.b * t.c) * kx * ky);
  // Written as a negation so that NaN is refused as well.
  if (!(drawn > 0)) return false;
  out.scale = kTextScales[std::size(kTextScales) - 1];
  for (float s : kTextScales) {
    // The slack keeps rounding noise from moving up a step: 1.0005 still uses 1.0, while 1.1 uses
    // 1.25, where a 20 point font becomes 25 pixels.
    if (s >= drawn * 0.999f) {
      out.scale = s;
      break;
    }
  }
  out.pixelSize = std::max(1, static_cast<int>(std::lround(style.fontSize * out.scale)));
  const float lineHeight = style.lineHeight > 0 ? style.lineHeight : style.fontSize * 1.2f;
  out.linePixels = std::max(1, static_cast<int>(std::lround(lineHeight * out.scale)));
  out.wrap = style.box.width > 0 ? static_cast<int>(std::lround(style.box.width * out.scale)) : 0;
  out.hAlign = std::clamp(style.hAlign, 0, 2);
  return true;
}

engine::Vec2 labelOrigin(const engine::LabelStyle& style, const engine::Size& content, float bw,
                         float bh) {
  if (style.box.width <= 0) return {(content.width - bw) / 2, (content.height - bh) / 2};
  const int hAlign = std::clamp(style.hAlign, 0, 2);
  const int vAlign = std::clamp(style.vAlign, 0, 2);
  // y points up here, so vAlign 0 is the top: a block 30 high in a content height of 100 gets y
  // 70, 35 or 0.
  return {hAlign == 0   ? 0
          : hAlign == 1 ? (content.width - bw) / 2
                        : content.width - bw,
          vAlign == 0   ? content.height - bh
          : vAlign == 1 ? (content.height - bh) / 2
                        : 0};
}

PixelRect letterboxIn(int width, int height, engine::Size design) {
  if (width <= 0 || height <= 0 || design.width <= 0 || design.height <= 0)
    return {0, 0, std::max(width, 0), std::max(height, 0)};
  // The tighter axis decides: 1024 x 768 in 1920 x 1080 gives k = 1.40625, so 1440 x 1080 at x =
  // 240.
  const double k = std::min(width / static_cast<double>(design.width),
                            height / static_cast<double>(design.height));
  const int w = std::clamp(static_cast<int>(std::lround(design.width * k)), 1, width);
  const int h = std::clamp(static_cast<int>(std::lround(design.height * k)), 1, height);
  return {(width - w) / 2, (height - h) / 2, w, h};
}

}  // namespace desktop
