// The hint layer: two pointers that guide a young player. A pulsing ring marks a place to tap;
// a hand shows a drag (one way or back and forth) or a press. Each pointer waits out its delay,
// jumps to its start point and repeats its motion until hidden; hidden pointers are parked far
// outside the screen. Creating the layer switches input back on.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
}

class Hint : public engine::Layer {
 public:
  static constexpr int kRepeats = 1000000;

  static Hint* create();
  bool init() override;

  void ShowRoundHint(float delay, engine::Vec2 position);
  void HideRoundHint();
  void OneWayHint(float delay, engine::Vec2 from, engine::Vec2 to);
  void TwoWayHint(float delay, engine::Vec2 from, engine::Vec2 to);
  void pressHint(float delay, engine::Vec2 position);
  void HideHandHint();

  engine::Vec2 parkingPosition() const { return {100000 * scaleX, 100000 * scaleY}; }

  float scaleX = 1, scaleY = 1, scaleAvg = 1;
  engine::Sprite* ringHint = nullptr;
  engine::Sprite* handHint = nullptr;
};
