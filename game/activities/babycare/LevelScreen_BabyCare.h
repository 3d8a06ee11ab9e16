// The baby-care menu (level 7): a background, the baby bird and four buttons that start the
// bath, feeding, sleep and catch-the-bird scenes; corner buttons for more apps and the map.
#pragma once

#include <array>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
struct Touch;
struct Event;
}  // namespace engine

class Particle;

class LevelScreen_BabyCare : public engine::Layer {
 public:
  static constexpr const char* kScreenName = "LevelScreen_BabyCare";
  static engine::Scene* createScene();
  static LevelScreen_BabyCare* create();
  bool init() override;

  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void onKeyReleased(int keyCode, engine::Event* event);
  void redirToLvl();
  void openMorePage();
  void update(float dt) override;
  void EntrySound() {}
  static void TouchOn();
  static void TouchOff();

  float scaleX = 1, scaleY = 1, scaleAvg = 1;
  Particle* particleLayer = nullptr;
  engine::Sprite* menuBackground = nullptr;
  engine::Sprite* menuBird = nullptr;
  std::array<engine::Sprite*, 4> activityButtons{};
  engine::Sprite* moreAppsButton = nullptr;
  engine::Sprite* levelMapButton = nullptr;
  int selectedActivity = 0;

 private:
  static engine::Action* pressPulse();
};
