// Level 9, flight training: a chick learns to fly. The child taps a left and a right arrow in
// turn; each tap is a wing beat that lifts the chick and scrolls a tall sky. In the climb the
// sky scrolls down until the parents are far below, the chick flies out at the top and a picture
// shows for 4 s; in the return the same alternating taps bring the chick back down to land. A
// chick left without a wing beat for 7.5 s sinks, and the "LEVEL FAILED!" popup comes up; it
// cannot be closed.
//
// An arrow takes a tap when it runs no action and its opacity is exactly 255. A tap sets the
// tapped arrow to 150 and the other one of its stage to 255, so the taps must alternate; the
// tapped arrow pulses for 1 s, during which it refuses taps.
#pragma once

#include <array>
#include <vector>

#include "game/frame/ActivityScene.h"

namespace engine {
class Sprite;
}

class MiniGamePopup;

class BirdTraining : public ActivityScene {
 public:
  static constexpr const char* kScreenName = "BirdTraining";
  // Beyond these heights of the sky (screen units) the climb and the return end.
  static constexpr float kClimbEndY = -650;
  static constexpr float kReturnEndY = -10;
  static constexpr float kBeatStep = 50;

  enum class Side { Left, Right };

  static FrameParams sceneParams();
  static engine::Scene* createScene();
  static BirdTraining* create();
  BirdTraining() : ActivityScene(sceneParams()) {}

  void buildContent() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void update(float dt) override;

  engine::Layer* worldLayer = nullptr;
  engine::Sprite* lowerBackground = nullptr;
  engine::Sprite* upperBackground = nullptr;
  engine::Sprite* parentBirds = nullptr;
  engine::Sprite* chick = nullptr;
  std::array<engine::Sprite*, 2> climbArrows{};   // left, right
  std::array<engine::Sprite*, 2> returnArrows{};  // left, right, in the same places
  engine::Sprite* topPopup = nullptr;
  bool secondStage = false;
  MiniGamePopup* miniGamePopup = nullptr;

 private:
  static bool tappable(const engine::Sprite* arrow, engine::Vec2 p);
  // A wing beat from the arrow on `side` of the climb (secondStage false) or the return.
  void arrowTap(bool returnStage, Side side, engine::Vec2 touch);
  void endClimb(Side side, float touchY);
  void returnSetup(Side side);
  void endReturn();
  void gameOver();
};
