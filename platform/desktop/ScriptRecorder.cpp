/*
 * Holds window input in a queue and releases it tick by tick, writing a script line for each event
 * as it goes out. A tick is framed by beforeTick, which may release an event and mark the tick as
 * taken, and afterTick, which counts the tick as idle if nothing took it. The idle count is
 * written as a `wait` ahead of the next line, so the script's timing follows the ticks and not the
 * arrival of the input. The note methods bypass the queue and write at once.
 */
#include "platform/desktop/ScriptRecorder.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/Director.h"
#include "platform/headless/Script.h"

namespace desktop {

using engine::TouchPhase;

namespace {
headless::CommandKind commandFor(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return headless::CommandKind::Down;
    case TouchPhase::Moved:
      return headless::CommandKind::Move;
    case TouchPhase::Ended:
      return headless::CommandKind::Up;
    case TouchPhase::Cancelled:
      break;
  }
  return headless::CommandKind::Cancel;
}
}  // namespace

// Merging looks only at the newest queued event, so a move is never carried across another
// finger's event or across a lift of the same finger.
void ScriptRecorder::touch(TouchPhase phase, int id, engine::Vec2 point) {
  // A finger's moves that arrive faster than the ticks: only where it is now matters.
  if (phase == TouchPhase::Moved && !queue_.empty() && queue_.back().kind == Event::Kind::Touch &&
      queue_.back().phase == TouchPhase::Moved && queue_.back().id == id) {
    queue_.back().point = point;
    return;
  }
  queue_.push_back({Event::Kind::Touch, phase, id, point});
}

void ScriptRecorder::backKey() {
  queue_.push_back(Event{Event::Kind::Back, TouchPhase::Began, 0, {}});
}

void ScriptRecorder::lifecycle(bool background) {
  queue_.push_back(Event{
      background ? Event::Kind::Background : Event::Kind::Foreground, TouchPhase::Began, 0, {}});
}

void ScriptRecorder::beforeTick(engine::Director& director,
                                const std::function<void(bool)>& onLifecycle) {
  // Lifecycle changes use up no tick, so the loop goes on past them. With background, foreground
  // and two touches queued, one call handles the first three, and the second touch waits for the
  // next tick.
  while (!queue_.empty()) {
    const Event e = queue_.front();
    queue_.pop_front();
    if (e.kind == Event::Kind::Background || e.kind == Event::Kind::Foreground) {
      const bool background = e.kind == Event::Kind::Background;
      writeEvent(e);
      onLifecycle(background);
      continue;
    }
    if (e.kind == Event::Kind::Back) {
      director.queueKey(engine::keys::kBack, false);
      director.queueKey(engine::keys::kBack, true);
      writeEvent(e);
    } else {
      director.queueTouch(e.phase, e.id, writeEvent(e));
    }
    tickTaken_ = true;
    return;
  }
}

void ScriptRecorder::afterTick() {
  if (tickTaken_) {
    tickTaken_ = false;
  } else {
    ++idleTicks_;
  }
}

void ScriptRecorder::noteTouch(TouchPhase phase, int id, engine::Vec2 point) {
  writeEvent({Event::Kind::Touch, phase, id, point});
  tickTaken_ = true;
}

void ScriptRecorder::noteBackKey() {
  writeEvent(Event{Event::Kind::Back, TouchPhase::Began, 0, {}});
  tickTaken_ = true;
}

// Leaves tickTaken_ alone: the tick after a lifecycle change still counts as idle unless another
// event takes it.
void ScriptRecorder::noteLifecycle(bool background) {
  writeEvent(Event{
      background ? Event::Kind::Background : Event::Kind::Foreground, TouchPhase::Began, 0, {}});
}

void ScriptRecorder::noteScene(const std::string& name) {
  finish();
  write("scene " + name);
  tickTaken_ = true;
}

void ScriptRecorder::finish() {
  if (idleTicks_ > 0) {
    headless::Command wait{};
    wait.kind = headless::CommandKind::Wait;
    // 90 idle ticks become 1.5 seconds; buildTimeline multiplies by 60 and rounds to get the ticks
    // back.
    wait.seconds = static_cast<double>(idleTicks_) / 60.0;
    write(headless::formatCommand(wait));
    idleTicks_ = 0;
  }
  out_.flush();
}

void ScriptRecorder::write(const std::string& line) { out_ << line << "\n"; }

engine::Vec2 ScriptRecorder::writeEvent(const Event& e) {
  // Pending idle ticks must be written before this event, or the replay would run it too early.
  finish();
  headless::Command c{};
  switch (e.kind) {
    case Event::Kind::Touch:
      c.kind = commandFor(e.phase);
      // Whole hundredths of a point: enough for any hit test, and short to read.
      c.x1 = std::round(e.point.x * 100.0f) / 100.0f;
      c.y1 = std::round(e.point.y * 100.0f) / 100.0f;
      c.id = e.id;
      break;
    case Event::Kind::Back:
      c.kind = headless::CommandKind::KeyBack;
      break;
    case Event::Kind::Background:
      c.kind = headless::CommandKind::Background;
      break;
    case Event::Kind::Foreground:
      c.kind = headless::CommandKind::Foreground;
      break;
  }
  const std::string line = headless::formatCommand(c);
  write(line);
  // Parsing the line back gives the point as the script's text holds it: an x of 12.3456 is
  // rounded to 12.35 and may change again in printing. If no command comes back, the caller gets
  // the unrounded point.
  const headless::ParseResult back = headless::parseScript(line);
  if (back.commands.empty()) return e.point;
  return {back.commands[0].x1, back.commands[0].y1};
}

}  // namespace desktop
