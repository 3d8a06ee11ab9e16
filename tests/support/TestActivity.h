// A small activity scene for tests of the shared frame: it records the touches that reach its
// play, and finishes when asked.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/frame/ActivityScene.h"

namespace support {

class TestActivity : public ActivityScene {
 public:
  static FrameParams defaultParams();
  static engine::Scene* createScene(const FrameParams& params = defaultParams());

  explicit TestActivity(const FrameParams& params) : ActivityScene(params) {}
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onIntroClosed() override { ++introClosed; }
  void finish(float delay = 0.8f) { showCompletionPopup(delay); }

  std::vector<std::string> played;  // "began X Y" / "ended X Y" that reached the play
  int introClosed = 0;
};

}  // namespace support
