// A headless-player script played in the window, one frame at a time: each step says what to
// queue on the director before the next tick (touches, the back key), or does something between
// ticks (background, foreground, a snapshot of the window). The ticks are the same as the
// headless player's: `tap` is a tick with the touch down and a tick with it up, `wait S` is
// S * 60 ticks, and so on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/input/EventDispatcher.h"
#include "platform/headless/Script.h"

namespace desktop {

struct ScriptEvent {
  bool isKey = false;
  engine::TouchPhase phase = engine::TouchPhase::Began;
  engine::Vec2 point;
  bool released = false;  // keys
  int id = 0;             // the finger, for touches
};

struct ScriptStep {
  enum class Kind { Ticks, Background, Foreground, Snap, Globals, Scene, End };
  Kind kind = Kind::Ticks;
  // Ticks: the events are queued before the first of `ticks` ticks.
  std::vector<ScriptEvent> events;
  std::int64_t ticks = 0;
  std::string file;  // Snap: the picture file; Scene: the screen's name
};

std::vector<ScriptStep> buildTimeline(const std::vector<headless::Command>& commands);

// Walks a timeline frame by frame.
class ScriptRunner {
 public:
  explicit ScriptRunner(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}
  // The step that acts now. For Ticks, one call per tick: `events` is non-empty only on the
  // first tick of the step. Returns false when the script is over.
  bool next(ScriptStep::Kind& kind, std::vector<ScriptEvent>& events, std::string& file);

 private:
  std::vector<ScriptStep> steps_;
  std::size_t index_ = 0;
  std::int64_t doneTicks_ = 0;
};

}  // namespace desktop
