// The in-level overlay: the two corner buttons of every level (more apps top right, back top
// left), the intro popup with the princess and the spoken text, and the completion popup with
// replay, level map and more apps. It also turns the back key into the exit prompt. A popup is
// up exactly when its scale is 1.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/app/ScreenTable.h"

namespace engine {
class Sprite;
class Label;
struct Touch;
struct Event;
}  // namespace engine

class ExitPopoupView;

class setting_penal : public engine::Layer {
 public:
  // The overlay of the activity scene with that frame row.
  static setting_penal* create(const FrameParams& row);
  explicit setting_penal(const FrameParams& row) : row_(row) {}
  bool init() override;

  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void onKeyReleased(int keyCode, engine::Event* event);
  // Opens the exit prompt (unless one is already open).
  void Level_page();
  void more_app();
  // The exit prompt on this overlay, if one is open.
  ExitPopoupView* exitPrompt() const;

  engine::Size winSize;
  float scaleX = 1, scaleY = 1, scaleAvg = 1;
  engine::Sprite* moreAppsButton = nullptr;
  engine::Sprite* backButton = nullptr;
  engine::Layer* introPopup = nullptr;
  engine::Sprite* introDim = nullptr;
  engine::Sprite* introBoard = nullptr;
  engine::Sprite* introPlayButton = nullptr;
  engine::Label* introLabel = nullptr;
  engine::Sprite* introPrincess = nullptr;
  engine::Sprite* introPrincessEye = nullptr;
  engine::Layer* completionPopup = nullptr;
  engine::Sprite* completionDim = nullptr;
  engine::Sprite* completionBoard = nullptr;
  engine::Sprite* completionPrincess = nullptr;
  engine::Sprite* completionPrincessEye = nullptr;
  std::array<engine::Sprite*, 3> completionButtons{};
  int completionChoice = 0;
  // Called 1 s after the intro popup has gone, where the row says the play starts then.
  std::function<void()> onIntroClosed;

 private:
  void pressCorner(engine::Sprite* button);
  FrameParams row_;
};
