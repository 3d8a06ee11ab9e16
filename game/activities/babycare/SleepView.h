// Level 12, sleep: the baby bird is put to bed in a fixed order of steps. The child drags the
// bird, the teddy and the teething toy into the bed (steps 0 to 2), taps the sheet to pull it
// up (3), strokes the bird's head until its eyes close (4) and pulls the lamp thread (5): the
// room goes dark, a clock ticks and sleep bubbles rise, and 8 s later the alarm clock rings for
// 2 s. A second pull (6) lights the room again; the bird wakes up crying, the teething toy jumps
// back to its shelf and a tissue box comes out. Wiping the tears with the tissue (7) completes the
// level (8).
//
// The lamp thread's opacity marks a pull in progress: 255 ready, 250 while the room is dark and
// the alarm has not rung yet.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/frame/ActivityScene.h"

namespace engine {
class Sprite;
class ParticleSystem;
}  // namespace engine

class SleepView : public ActivityScene {
 public:
  static constexpr const char* kScreenName = "SleepView";
  // Stroking counts only move events in this band of the layer's height (screen units).
  static constexpr float kStrokeBandLow = 535;
  static constexpr float kStrokeBandHigh = 589;
  static constexpr int kEyesHalfClosed = 15;
  static constexpr int kEyesClosed = 25;
  static constexpr int kComplete = 8;

  static FrameParams sceneParams();
  static engine::Scene* createScene();
  static SleepView* create();
  SleepView() : ActivityScene(sceneParams()) {}

  void buildContent() override;

  // For the QA tools: the play's counters out of their ranges, or empty.

  std::string playStateProblem() const override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  void showHint();
  void hideHint();
  void startAlarm();
  void stopAlarm();
  void tapSound();
  void putSound(float delay);
  void resetSnd();

  // Where steps 0 to 2 take their node, and where the node then rests (design points).
  engine::Rect dropZone(int step) const;
  static engine::Vec2 restPosition(int step);
  // The node dragged in steps 0, 1 and 2.
  engine::Sprite* stepNode(int step) const;

  engine::Sprite* sleepBackground = nullptr;
  engine::Sprite* woodenBoard = nullptr;
  engine::Sprite* bird = nullptr;
  engine::Sprite* eyeClose = nullptr;
  engine::Sprite* tears = nullptr;
  engine::Sprite* bedSheet = nullptr;
  engine::Sprite* bedUpper = nullptr;
  engine::Sprite* lampOn = nullptr;
  engine::Sprite* lampThread = nullptr;
  engine::Sprite* alarmClock = nullptr;
  engine::Sprite* teddy = nullptr;
  engine::Sprite* teethToy = nullptr;
  engine::Sprite* tissue = nullptr;
  std::array<engine::Sprite*, 2> tissueBoxes{};
  engine::Sprite* darkBackground = nullptr;
  engine::ParticleSystem* sleepZzz = nullptr;

  int sleepStep = 0;
  int swipeTimes = 0;
  bool isDragging = false;
  engine::Vec2 dragStart;
  bool isTissueSoundOn = false;
  unsigned soundId = 0;

 private:
  engine::Sprite* addSprite(const std::string& picture, int z, engine::Vec2 at, float sx, float sy);
  // A one-shot timer; asking again while it is pending leaves the pending one as it is.
  void callOnce(const std::string& key, float delay, std::function<void()> fn);
  void pullThread(bool lightsOff);
  void stroke(engine::Vec2 p);
  void wipe(engine::Vec2 p);
  void complete();

  // The ringing alarm, kept apart so that stopping it does not depend on what played since.
  unsigned alarmSoundId_ = 0;
};
