// Level 2, tree cleaning: the child helps the princess clean up a tree so that the bird can live
// on it. Four tools come onto the screen one after another. A brush (tool 2) wipes away three
// cobwebs, a mop (tool 3) three dust patches and a cloth (tool 4) three liquid stains: each is
// dragged over its targets, which fade a little with every rubbing step. Then a bin (tool 5)
// comes in at the lower left and the child drags thirteen pieces of rubbish into it one by one.
// When the thirteenth piece has fallen in, a burst plays, the bin leaves and the overlay's
// completion popup comes up.
//
// Opacity doubles as readiness: a tool or a piece of rubbish at 255 can be picked, at 254 it is
// moving, in use or done. Tools are made at 254 and fade to 255 when they have arrived.
//
// The whole scene, overlay and particle layer included, stands 100 higher than the canvas; only
// the background is lowered by the same amount so that it stays in place.
#pragma once

#include <array>
#include <vector>

#include "game/frame/ActivityScene.h"

namespace engine {
class Sprite;
}

class TreeCleaning : public ActivityScene {
 public:
  static constexpr const char* kScreenName = "TreeCleaning";
  static constexpr int kFirstTool = 2;
  static constexpr int kBin = 5;
  static constexpr int kRubbishCount = 13;
  static constexpr float kSceneRaise = 100;
  // How long the rubbing sound of one window lasts.
  static constexpr float kRubSoundWindow = 0.37f;

  static FrameParams sceneParams();
  static engine::Scene* createScene();
  static TreeCleaning* create();
  TreeCleaning() : ActivityScene(sceneParams()) {}

  void buildContent() override;

  // For the QA tools: the play's counters out of their ranges, or empty.

  std::string playStateProblem() const override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void update(float dt) override;

  // Brings toolSprites[currentTool] onto the screen.
  void func_ToolEntry();
  // Ends the rubbing sound window.
  void resetSnd();

  int posLogIndex = 1;
  engine::Sprite* background = nullptr;
  engine::Sprite* treeLoan = nullptr;  // a spare background far outside the canvas
  // Indexed by tool number 2..5 (brush, mop, cloth, bin); 0 and 1 unused.
  std::array<engine::Sprite*, 6> toolSprites{};
  std::array<engine::Vec2, 6> toolDockPos{};
  int currentTool = kFirstTool;
  bool isDragging = false;
  engine::Sprite* toolProbe = nullptr;

  // The rubbing targets and their markers, indexed 1..3; 0 unused.
  std::array<engine::Sprite*, 4> webSprites{}, dustSprites{}, stainSprites{};
  std::array<engine::Vec2, 4> webPos{}, dustPos{}, stainPos{};
  std::array<engine::Sprite*, 4> webMarkers{}, dustMarkers{}, stainMarkers{};
  std::array<engine::Vec2, 4> webMarkerPos{}, dustMarkerPos{}, stainMarkerPos{};

  // The rubbish, indexed 1..13; 0 unused.
  std::array<engine::Sprite*, 14> rubbishSprites{};
  std::array<engine::Vec2, 14> rubbishPos{};
  std::array<engine::Sprite*, 14> rubbishMarkers{};
  engine::Sprite* binProbe = nullptr;
  engine::Sprite* binFront = nullptr;
  int selectedRubbish = 0;  // the item last picked, 1..13; 0 before the first pick
  int rubbishInBin = 0;

  bool isRubSoundOn = false;
  unsigned rubSoundId = 0;

  // The three targets (or markers) that a rubbing tool 2..4 cleans.
  std::array<engine::Sprite*, 3> targetsOf(int tool) const;
  std::array<engine::Sprite*, 3> markersOf(int tool) const;
  // The rubbish item that follows the finger with the bin in play: the one last picked, unless
  // none has been picked yet or it has already gone into the bin. Null otherwise.
  engine::Sprite* heldRubbish() const;

 private:
  engine::Sprite* marker(engine::Vec2 rest, float scale, int z);
  void pickAt(engine::Vec2 p);
  void rub(engine::Vec2 p);
  void startRubSound(const char* file);
  void finishGroup();
  void carryRubbish(engine::Vec2 p);
  void dropped(engine::Sprite* item);
  void completion();

  // The bin's entry has run to its end (its front is in and the markers are shown).
  bool binArrived_ = false;
};
