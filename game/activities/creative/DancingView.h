// Level 4, the dance party under the balloon tree: a panel at the top offers five categories.
// The first calls dancers: each of its four items brings one animated bird on stage, dancing for
// good. The others each replace one decoration of the party, with a word of praise. The fourth
// category shows its five items on three pages. Free play: the child leaves through the exit
// prompt.
#pragma once

#include <array>
#include <vector>

#include "game/frame/ActivityScene.h"
#include "game/overlay/ItemPanel.h"

namespace engine {
class Sprite;
class SkeletonNode;
}  // namespace engine

class DancingView : public ActivityScene {
 public:
  static constexpr const char* kScreenName = "DancingView";
  static constexpr int kCategories = 5;
  static constexpr int kItems = 5;
  static constexpr int kDancers = 4;
  static constexpr int kPagedCategory = 4;

  static FrameParams sceneParams();
  static ItemPanelTable panelTable();
  static engine::Scene* createScene();
  static DancingView* create();
  DancingView() : ActivityScene(sceneParams()) {}

  void buildContent() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  void func_openPanel() { panel.func_openPanel(); }
  void func_closePanel() { panel.func_closePanel(); }
  void func_appriciationVocal() { ItemPanel::func_appriciationVocal(); }

  ItemPanel panel;
  engine::Sprite* danceBackground = nullptr;
  engine::Sprite* balloonTree = nullptr;
  engine::Sprite* danceTree = nullptr;
  engine::Sprite* decorationPanel = nullptr;
  std::array<engine::Sprite*, kCategories + 1> appliedPictures{};  // 2..5; the dancers have none
  std::array<engine::SkeletonNode*, kDancers + 1> dancers{};       // 1-based
  int posLogIndex = 1;

 private:
  void applyItem(int n, int k);
};
