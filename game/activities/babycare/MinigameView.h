// Level 13, catch the bird: a side-scrolling flying game. A baby bird flies in place at the left
// half of the screen while wooden posts, rising from the bottom and hanging from the top in turn,
// scroll towards it from the right. Two buttons at the left edge move the bird up or down by one
// lane. Every post that passes the bird scores 5 points; the first contact with a post ends the
// game: the bird falls and the mini-game popup says "GOOD" or "BAD" with the score.
//
// Four stages of posts scroll in an endless cycle (1, then 2, 3, 4, 2, 3, 4 ...). What touches
// what is decided by invisible stand-ins: a box beside each post, a box in place of the bird and a
// rod at the left edge that a passing post box touches when it scores. A scored box is shrunk to a
// point, so a post scores only on its stage's first pass.
#pragma once

#include <array>
#include <vector>

#include "game/frame/ActivityScene.h"

namespace engine {
class Sprite;
class Label;
class SkeletonNode;
}  // namespace engine

class MiniGamePopup;

class MinigameView : public ActivityScene {
 public:
  static constexpr const char* kScreenName = "MinigameView";
  static constexpr int kStages = 4;
  static constexpr int kMaxPosts = 4;
  static constexpr float kLaneStep = 100;
  // Below this score the game over says "BAD".
  static constexpr int kGoodScore = 40;

  static FrameParams sceneParams();
  static engine::Scene* createScene();
  static MinigameView* create();
  MinigameView() : ActivityScene(sceneParams()) {}

  void buildContent() override;

  // For the QA tools: the play's counters out of their ranges, or empty.

  std::string playStateProblem() const override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void update(float dt) override;
  // The overlay calls this when the intro popup has gone: the game starts.
  void onIntroClosed() override { entryLayer1(); }

  void entryLayer1();
  void entryLayer2();
  void entryLayer3();
  void entryLayer4();
  void checkHit();
  void checkHitScore();
  void updateScore();
  void stopAllCustomFunctions();

  // How many posts stage s (1..4) has.
  static int postCount(int stage) { return stage == 3 ? 4 : 3; }

  // Arrays are indexed from 1 as the game numbers its stages and posts; entry 0 is unused.
  int score = 0;
  engine::Label* scoreCaption = nullptr;
  engine::Label* scoreLabel = nullptr;
  std::array<engine::Layer*, kStages + 1> stageLayers{};
  std::array<engine::Sprite*, kStages + 1> stageBackgrounds{};
  std::array<std::array<engine::Sprite*, kMaxPosts + 1>, kStages + 1> posts{};
  std::array<std::array<engine::Sprite*, kMaxPosts + 1>, kStages + 1> postBoxes{};
  engine::SkeletonNode* flyingBird = nullptr;
  engine::Sprite* dummyBird = nullptr;
  engine::Sprite* scoreRod = nullptr;
  engine::Sprite* moveLock = nullptr;
  engine::Sprite* upButton = nullptr;
  engine::Sprite* downButton = nullptr;
  MiniGamePopup* miniGamePopup = nullptr;

 private:
  // Starts stage `stage` scrolling, stops stage `stopped`, and starts `next` after `delay`.
  void entryLayer(int stage, int stopped, float delay, void (MinigameView::*next)());
  // The stand-in's box moved into the post box's stage space, as the collision tests see it.
  static engine::Rect boxInStageOf(const engine::Sprite* standIn, const engine::Sprite* box);
  static bool touches(const engine::Sprite* standIn, const engine::Sprite* box);
  bool laneButtonReady(const engine::Sprite* button, engine::Vec2 p) const;
  void pulse(engine::Sprite* button);
  void changeLane(float dy);
};
