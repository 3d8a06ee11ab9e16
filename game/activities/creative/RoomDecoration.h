// Level 3, the tree-house decoration: the inside of the tree house with a panel of eight
// decoration categories at the bottom, four to a page. A category's five items replace its
// picture in the room, with sparkles and a word of praise. Free play: the child leaves through
// the exit prompt.
#pragma once

#include <array>
#include <vector>

#include "game/activities/creative/TreeHouseRoom.h"
#include "game/frame/ActivityScene.h"
#include "game/overlay/ItemPanel.h"

namespace engine {
class Sprite;
}

class RoomDecoration : public ActivityScene {
 public:
  static constexpr const char* kScreenName = "RoomDecoration";
  static constexpr int kCategories = 8;
  static constexpr int kItems = 5;
  // The whole room sits this much higher than designed, the panel included.
  static constexpr float kRaise = treehouse::kRaise;

  static FrameParams sceneParams();
  static ItemPanelTable panelTable(float scaleAvg);
  static engine::Scene* createScene();
  static RoomDecoration* create();
  RoomDecoration() : ActivityScene(sceneParams()) {}

  void buildContent() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  void func_openPanel() { panel.func_openPanel(); }
  void func_closePanel() { panel.func_closePanel(); }
  void func_appriciationVocal() { ItemPanel::func_appriciationVocal(); }

  ItemPanel panel;
  engine::Sprite* roomBackground = nullptr;
  engine::Sprite* bed = nullptr;
  engine::Sprite* decorationPanel = nullptr;
  std::array<engine::Sprite*, kCategories + 1> appliedPictures{};  // 1-based
  engine::Sprite* woodPicture = nullptr;
  int posLogIndex = 1;

 private:
  void applyItem(int n, int k);
};
