// The exit prompt: yes leaves the level for the menu it came from, no closes the prompt and the
// play goes on, more apps opens the host's page a second later. While it is up `isExitShow` is
// true (scenes ignore touches) and the host's "rectads" flag is set.
#pragma once

#include <vector>

#include "engine/scene/Scene.h"
#include "game/app/ScreenTable.h"

namespace engine {
class Sprite;
struct Touch;
struct Event;
}  // namespace engine

class ExitPopoupView : public engine::Layer {
 public:
  // The prompt over the activity scene with that frame row (where "yes" leads, how low it sits).
  static ExitPopoupView* create(const FrameParams& row);
  explicit ExitPopoupView(const FrameParams& row) : row_(row) {}
  bool init() override;

  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
  void more_app();
  static void TouchOn();
  void update(float dt) override;
  // What the no button does: the prompt closes and the play goes on.
  void answerNo();

  float scaleX = 1, scaleY = 1, scaleAvg = 1;
  engine::Layer* exitContainer = nullptr;
  engine::Sprite* exitDim = nullptr;
  engine::Sprite* exitTitle = nullptr;
  engine::Sprite* exitNoButton = nullptr;
  engine::Sprite* exitMoreButton = nullptr;
  engine::Sprite* exitYesButton = nullptr;

 private:
  engine::Action* press(engine::Sprite* button);
  FrameParams row_;
};
