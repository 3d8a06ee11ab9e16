// Level 1, find the tree: an owl sits on a grass tuft at the right of a long landscape and the
// tree house lies far to the left. Each tap on the owl makes it flap, rise and sink slowly, and
// scrolls the landscape 100 points to the right, so the owl seems to fly left. When the child
// stops tapping the owl sinks to the bottom and the mini-game popup comes up; after 65 taps the
// owl lands by the tree house and the overlay's completion popup comes up.
//
// The owl's opacity doubles as the playable flag: 255 while it takes taps, 254 after game over.
// A tap is refused while the landscape is still moving, which allows two taps a second at most.
#pragma once

#include <array>
#include <vector>

#include "game/frame/ActivityScene.h"

namespace engine {
class Sprite;
}

class MiniGamePopup;

class FindTheBird : public ActivityScene {
 public:
  static constexpr const char* kScreenName = "FindTheBird";
  // The landscape's x beyond which an accepted tap lands the owl (screen units).
  static constexpr float kLandingX = 6300;
  static constexpr float kScrollStep = 100;

  static FrameParams sceneParams();
  static engine::Scene* createScene();
  static FindTheBird* create();
  FindTheBird() : ActivityScene(sceneParams()) {}

  void buildContent() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void update(float dt) override;
  // Does nothing in this scene (the frame schedules it 1 s after set-up).
  void Func_CacheAds() { func_CacheAds(); }

  engine::Layer* worldLayer = nullptr;
  std::array<engine::Sprite*, 8> backgrounds{};
  engine::Sprite* owlGrass = nullptr;
  engine::Sprite* owl = nullptr;
  std::array<engine::Sprite*, 8> sceneryObjects{};
  engine::Sprite* treeHouse = nullptr;
  MiniGamePopup* miniGamePopup = nullptr;

 private:
  void tapOwl();
  void gameOver();
  void completion();
};
