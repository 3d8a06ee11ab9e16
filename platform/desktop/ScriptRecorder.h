// Writes what a person does in the window as a headless-player script, so that a fault found by
// hand replays headless into the same trace. The player gives every touch and every back key a
// tick of its own and runs `background` and `foreground` between ticks; the window may deliver
// several events in one frame. So, while recording, the window's input goes through this pacer:
// it hands the director at most one touch or back key before each tick (a finger's moves that
// pile up are merged into its latest), and writes each one down with the idle ticks before it as
// a `wait`.
#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/input/EventDispatcher.h"

namespace engine {
class Director;
}

namespace desktop {

class ScriptRecorder {
 public:
  explicit ScriptRecorder(std::ostream& out) : out_(out) {}

  // --- Live input: held until its tick -------------------------------------------------------
  void touch(engine::TouchPhase phase, int id, engine::Vec2 point);
  void backKey();
  void lifecycle(bool background);

  // Before each tick: runs the lifecycle changes that are due and hands the director the next
  // touch or back key, writing each down. `onLifecycle` sends the app to the background (true)
  // or brings it back (false).
  void beforeTick(engine::Director& director, const std::function<void(bool)>& onLifecycle);
  // After each tick.
  void afterTick();

  // --- Input delivered by someone else (a script played in the window) -----------------------
  void noteTouch(engine::TouchPhase phase, int id, engine::Vec2 point);
  void noteBackKey();
  void noteLifecycle(bool background);
  // A screen started directly (`scene NAME`), which takes the next tick.
  void noteScene(const std::string& name);

  // Writes the idle ticks at the end as a last `wait`.
  void finish();

  std::size_t pending() const { return queue_.size(); }

 private:
  struct Event {
    enum class Kind { Touch, Back, Background, Foreground } kind;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    int id = 0;
    engine::Vec2 point;
  };
  void write(const std::string& line);
  // Writes the event down; returns where the script's line puts the touch, which is where the
  // director is told it is, so that a replay hits exactly the same points.
  engine::Vec2 writeEvent(const Event& e);

  std::ostream& out_;
  std::deque<Event> queue_;
  long idleTicks_ = 0;
  bool tickTaken_ = false;  // the coming tick belongs to an event already written
};

}  // namespace desktop
