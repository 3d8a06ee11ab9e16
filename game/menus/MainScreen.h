// The title screen: the princess with her owls, an animated title, a play button that leads to
// the level map, and a nest with a bouncing egg that opens the host's more-apps page. It speaks
// the game's title at set-up; the back key ends the app.
#pragma once

#include <vector>

#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
struct Touch;
struct Event;
}  // namespace engine

class Hint;
class Particle;

class MainScreen : public engine::Layer {
 public:
  static constexpr const char* kScreenName = "MainScreen";
  static constexpr const char* kTitleSpeech = "Featherkin Nursery Playhouse";

  static engine::Scene* createScene();
  static MainScreen* create();
  bool init() override;

  void func_BtnEffect();
  void func_RedirectToLevel();
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void onKeyReleased(int keyCode, engine::Event* event);
  void update(float dt) override;

  float scaleX = 1, scaleY = 1, scaleAvg = 1;
  Hint* hintLayer = nullptr;
  Particle* particleLayer = nullptr;

  engine::Sprite* titleBgBack = nullptr;
  engine::Sprite* titleBgFront = nullptr;
  engine::Sprite* princessWing = nullptr;
  engine::Sprite* princess = nullptr;
  engine::Sprite* princessClosedEyes = nullptr;
  engine::Sprite* smallOwl = nullptr;
  engine::Sprite* smallOwlEyes = nullptr;
  engine::Sprite* bigOwl = nullptr;
  engine::Sprite* playButton = nullptr;
  engine::Sprite* moreAppsNestBack = nullptr;
  engine::Sprite* moreAppsEgg = nullptr;
  engine::Sprite* moreAppsNestFront = nullptr;
  engine::Sprite* starRays = nullptr;
  engine::Sprite* titlePlate = nullptr;
  engine::Sprite* titleWords[3] = {nullptr, nullptr, nullptr};
  engine::Sprite* birdFlock = nullptr;
};
