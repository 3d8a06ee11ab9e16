// A bar gauge: a picture shown in part, by percentage. The midpoint is where the bar grows from
// and the change rate says which axes grow (1, 0: horizontal only).
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {

class BarGauge : public Node {
 public:
  static BarGauge* create(const std::string& picture);

  void setPercentage(float p);
  float getPercentage() const { return percentage_; }
  void setMidpoint(Vec2 m) { midpoint_ = m; }
  Vec2 getMidpoint() const { return midpoint_; }
  void setBarChangeRate(Vec2 r) { rate_ = r; }
  Vec2 getBarChangeRate() const { return rate_; }
  const std::string& getPictureName() const { return picture_; }
  // The shown part of the picture as fractions of its size (origin bottom left).
  Rect visibleFraction() const;

  void draw(Renderer& renderer, const DrawState& state) override;

 private:
  BarGauge() = default;
  std::string picture_;
  float percentage_ = 0;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1.0f, 1.0f};
};

}  // namespace engine
