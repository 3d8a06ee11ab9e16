// Level 8, last scene: the search among the trees. A landscape twice as wide as the screen shows
// three big trees and six plants; behind each plant hides a bird, and bird 5 is the lost baby.
// Which bird hides behind which plant is drawn anew each time the scene starts. The child drags
// the landscape sideways and taps plants: a wrong bird comes out and flies away upwards, leaving a
// cross; the baby comes out, rises and keeps hopping, leaving a tick, and after sparkles the
// completion popup comes up.
#pragma once

#include <array>
#include <vector>

#include "game/frame/ActivityScene.h"

namespace engine {
class Sprite;
}

class FindBird_View3 : public ActivityScene {
 public:
  static constexpr const char* kScreenName = "FindBird_View3";
  static constexpr int kBirds = 6;
  static constexpr int kBaby = 5;
  // A touch that travels this far (screen units) is a drag, never a tap on a plant.
  static constexpr float kTapDistance = 35;
  // A touch that ends this far right in the landscape means the child has found the far side.
  static constexpr float kFarSideX = 1257;

  static FrameParams sceneParams();
  static engine::Scene* createScene();
  static FindBird_View3* create();
  FindBird_View3() : ActivityScene(sceneParams()) {}

  void buildContent() override;

  // For the QA tools: the play's counters out of their ranges, or empty.

  std::string playStateProblem() const override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  // Fills randomSpot[1..n] with a random permutation of 1..n. The second value has no effect.
  void Random_numberPos(int n, int unused);

  // Arrays are indexed from 1 as the game numbers its birds, spots and plants; entry 0 is unused.
  int posLogIndex = 0;
  engine::Layer* worldLayer = nullptr;
  engine::Sprite* background = nullptr;
  engine::Sprite* branch = nullptr;
  std::array<engine::Sprite*, 4> bigTrees{};
  std::array<engine::Sprite*, kBirds + 1> hiddenBirds{};
  std::array<engine::Vec2, kBirds + 1> birdSpots{};
  std::array<int, kBirds + 1> randomSpot{};
  std::array<bool, kBirds + 1> spotFilled{};
  int lastRandom = 0;
  int duplicateCount = 0;
  bool hasDuplicate = false;
  std::array<engine::Sprite*, kBirds + 1> Img_Plants{};
  std::array<engine::Sprite*, kBirds + 1> answerMarks{};
  engine::Sprite* scrollArrow = nullptr;
  engine::Vec2 touchStart;
  engine::Vec2 touchInWorld;

 private:
  void openPlant(int plant);
  void babyFound(int plant);
  void wrongBird(int plant, int bird);
};
