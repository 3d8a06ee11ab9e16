// The particle layer: short bursts on request, at a point and after a delay. A level-complete
// burst is sparkles, an event-complete burst fruit confetti; both last 0.5 s and stay as empty
// children afterwards. Creating the layer switches input back on.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"

class Particle : public engine::Layer {
 public:
  static constexpr const char* kLevelCompleteFile = "success (7).plist";
  static constexpr const char* kEventCompleteFile = "fruit.plist";
  static constexpr float kBurstDuration = 0.5f;

  static Particle* create();
  bool init() override;

  // Remembers the position; the burst fires `delay` seconds later at the latest position asked.
  void showParticle(engine::Vec2 position, bool levelComplete, float delay);
  void levelCompleteParticle();
  void eventCompleteParticle();

  engine::Size winSize;
  float scaleX = 1, scaleY = 1, scaleAvg = 1;
  engine::Vec2 particlePosition;

 private:
  void burst(const char* file);
  int requests_ = 0;
};
