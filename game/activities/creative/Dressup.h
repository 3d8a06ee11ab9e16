// Level 5, the dress-up: a male and a female bird stand in the tree-house room. The panel at
// the bottom asks to choose one of them; the chosen bird's eight garments are offered four at a
// time on two pages, and each one tapped is put on the bird, with sparkles and a word of praise.
// Some garments take the place of others of their kind (a hat replaces a hat). Free play: the
// child leaves through the exit prompt.
#pragma once

#include <array>
#include <vector>

#include "game/activities/creative/TreeHouseRoom.h"
#include "game/frame/ActivityScene.h"
#include "game/overlay/ItemPanel.h"

namespace engine {
class Sprite;
class Label;
}  // namespace engine

class Dressup : public ActivityScene {
 public:
  static constexpr const char* kScreenName = "Dressup";
  static constexpr int kBirds = 2;  // 1: the male bird, 2: the female bird
  static constexpr int kItems = 8;
  static constexpr float kRaise = treehouse::kRaise;

  static FrameParams sceneParams();
  static ItemPanelTable panelTable(float scaleAvg);
  // Garments that exclude each other, per bird: wearing one takes off the others of its group.
  static const std::vector<std::vector<int>>& exclusiveGroups(int bird);
  static engine::Scene* createScene();
  static Dressup* create();
  Dressup() : ActivityScene(sceneParams()) {}

  void buildContent() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  void func_openPanel() { panel.func_openPanel(); }
  void func_closePanel() { panel.func_closePanel(); }
  void func_appriciationVocal() { ItemPanel::func_appriciationVocal(); }

  // The panel's main buttons are the two bird buttons (choiceButtons [1..2]).
  ItemPanel panel;
  engine::Sprite* roomBackground = nullptr;
  engine::Sprite* bed = nullptr;
  engine::Sprite* woodPicture = nullptr;
  std::array<engine::Sprite*, 9> appliedPictures{};  // the room as fixed scenery, 1-based
  engine::Sprite* decorationPanel = nullptr;
  engine::Label* selectLabel = nullptr;
  engine::Sprite* manBird = nullptr;
  engine::Sprite* womanBird = nullptr;
  std::array<engine::Sprite*, kItems + 1> manItems{};    // 1-based
  std::array<engine::Sprite*, kItems + 1> womanItems{};  // 1-based
  int posLogIndex = 1;

 private:
  void dress(int bird, int k);
};
