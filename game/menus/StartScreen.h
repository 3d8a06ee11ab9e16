// The splash screen: the loading picture with a turning timer, three loading dots and a filling
// progress bar for 5.1 s; then a looped sound starts and the picture fades to the title screen.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
class BarGauge;
struct Event;
}  // namespace engine

class StartScreen : public engine::Layer {
 public:
  static constexpr const char* kScreenName = "StartScreen";
  static engine::Scene* createScene();
  static StartScreen* create();
  bool init() override;

  void levelRedirect();
  void dotAction();
  void onKeyReleased(int keyCode, engine::Event* event);
  void update(float dt) override;

  engine::Size winSize;
  float scaleX = 1, scaleY = 1, scaleAvg = 1;

  engine::Sprite* splashBackground = nullptr;
  engine::Sprite* splashTimer = nullptr;
  engine::Sprite* splashLoadingText = nullptr;
  engine::Sprite* splashDots[3] = {nullptr, nullptr, nullptr};
  engine::Vec2 dotPositions[3];
  engine::Sprite* splashIcon = nullptr;
  engine::Sprite* splashProgressBack = nullptr;
  engine::BarGauge* splashProgressBar = nullptr;
};
