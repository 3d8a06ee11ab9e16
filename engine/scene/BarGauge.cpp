/*
 * Draws the part of a picture that a percentage uncovers. visibleFraction turns the percentage,
 * midpoint and change rate into a rectangle in fractions of the picture, and draw scales it by the
 * content size.
 */
#include "engine/scene/BarGauge.h"

#include <algorithm>

#include "engine/scene/Render.h"
#include "engine/scene/Sprite.h"

namespace engine {

BarGauge* BarGauge::create(const std::string& picture) {
  auto* g = new BarGauge();
  g->picture_ = picture;
  g->setAnchorPoint({0.5f, 0.5f});
  g->setContentSize(pictureSize(picture));
  g->autorelease();
  return g;
}

void BarGauge::setPercentage(float p) { percentage_ = std::clamp(p, 0.0f, 100.0f); }

Rect BarGauge::visibleFraction() const {
  const float alpha = percentage_ / 100.0f;
  // Along each axis the shown length is 1 where the bar does not grow and alpha where it does,
  // centred on the midpoint and pushed back inside 0..1.
  auto axis = [alpha](float mid, float rate, float& lo, float& hi) {
    const float rateC = std::clamp(rate, 0.0f, 1.0f);
    // At 40 percent, a rate of 0.5 shows 0.5 + 0.4 * 0.5 = 0.7 of the axis.
    const float len = (1.0f - rateC) + alpha * rateC;
    lo = mid - len / 2;
    hi = mid + len / 2;
    // With midpoint 0 and length 0.4 the span -0.2..0.2 moves to 0..0.4, so the bar grows from
    // that edge.
    if (lo < 0) {
      hi -= lo;
      lo = 0;
    }
    if (hi > 1) {
      lo -= hi - 1;
      hi = 1;
    }
    lo = std::clamp(lo, 0.0f, 1.0f);
    hi = std::clamp(hi, 0.0f, 1.0f);
  };
  float x0, x1, y0, y1;
  axis(midpoint_.x, rate_.x, x0, x1);
  axis(midpoint_.y, rate_.y, y0, y1);
  return {x0, y0, x1 - x0, y1 - y0};
}

void BarGauge::draw(Renderer& renderer, const DrawState& state) {
  // At zero nothing is drawn, even with both rates 0, where visibleFraction would still give the
  // whole picture.
  if (picture_.empty() || percentage_ <= 0) return;
  const Size s = getContentSize();
  const Rect f = visibleFraction();
  const Rect part(f.origin.x * s.width, f.origin.y * s.height, f.size.width * s.width,
                  f.size.height * s.height);
  renderer.drawPicture(picture_, s, part, part, false, false, state);
}

}  // namespace engine
