/*
 * Expands script commands into a flat list of steps and then plays that list one call at a time. A
 * step of kind Ticks stands for one or more director ticks and carries the input for its first;
 * the other kinds act between ticks and use none. The runner keeps its place as a step index and a
 * count of ticks already spent in that step, so a long wait is one step that many calls share.
 */
#include "platform/desktop/ScriptTimeline.h"

#include <cmath>

namespace desktop {

using engine::TouchPhase;
using headless::CommandKind;

namespace {
ScriptStep touchTick(TouchPhase phase, float x, float y, int id) {
  ScriptStep s;
  s.events.push_back({false, phase, {x, y}, false, id});
  s.ticks = 1;
  return s;
}
}  // namespace

std::vector<ScriptStep> buildTimeline(const std::vector<headless::Command>& commands) {
  std::vector<ScriptStep> out;
  for (const headless::Command& c : commands) {
    switch (c.kind) {
      case CommandKind::Wait: {
        ScriptStep s;
        // Rounded to whole ticks: 0.5 seconds gives 30, while 0.001 gives 0.06 and so none. Such a
        // step must be left out, because the runner would still spend one tick on it.
        s.ticks = std::llround(c.seconds * 60.0);
        if (s.ticks > 0) out.push_back(s);
        break;
      }
      case CommandKind::Tap:
        out.push_back(touchTick(TouchPhase::Began, c.x1, c.y1, c.id));
        out.push_back(touchTick(TouchPhase::Ended, c.x1, c.y1, c.id));
        break;
      case CommandKind::Down:
        out.push_back(touchTick(TouchPhase::Began, c.x1, c.y1, c.id));
        break;
      case CommandKind::Move:
        out.push_back(touchTick(TouchPhase::Moved, c.x1, c.y1, c.id));
        break;
      case CommandKind::Up:
        out.push_back(touchTick(TouchPhase::Ended, c.x1, c.y1, c.id));
        break;
      case CommandKind::Cancel:
        out.push_back(touchTick(TouchPhase::Cancelled, c.x1, c.y1, c.id));
        break;
      case CommandKind::Drag: {
        // A step count below 1 is raised to 1, which avoids dividing by zero. A drag from x 0 to
        // 100 in 4 steps goes down at 0, moves to 25, 50, 75 and 100, and lifts at 100: six ticks
        // in all.
        const int steps = c.steps < 1 ? 1 : c.steps;
        out.push_back(touchTick(TouchPhase::Began, c.x1, c.y1, c.id));
        for (int i = 1; i <= steps; ++i) {
          const float f = static_cast<float>(i) / static_cast<float>(steps);
          out.push_back(touchTick(TouchPhase::Moved, c.x1 + (c.x2 - c.x1) * f,
                                  c.y1 + (c.y2 - c.y1) * f, c.id));
        }
        out.push_back(touchTick(TouchPhase::Ended, c.x2, c.y2, c.id));
        break;
      }
      case CommandKind::KeyBack: {
        ScriptStep s;
        // Press and release share one tick, in this order.
        s.events.push_back({true, TouchPhase::Began, {}, false});
        s.events.push_back({true, TouchPhase::Began, {}, true});
        s.ticks = 1;
        out.push_back(s);
        break;
      }
      case CommandKind::Background:
        out.push_back({ScriptStep::Kind::Background, {}, 0, ""});
        break;
      case CommandKind::Foreground:
        out.push_back({ScriptStep::Kind::Foreground, {}, 0, ""});
        break;
      case CommandKind::Globals:
        out.push_back({ScriptStep::Kind::Globals, {}, 0, ""});
        break;
      case CommandKind::Snap:
        out.push_back({ScriptStep::Kind::Snap, {}, 0, c.file});
        break;
      case CommandKind::Scene: {
        out.push_back({ScriptStep::Kind::Scene, {}, 0, c.name});
        ScriptStep tick;
        tick.ticks = 1;
        out.push_back(tick);
        break;
      }
      case CommandKind::End:
        // Commands after the end are never expanded.
        out.push_back({ScriptStep::Kind::End, {}, 0, ""});
        return out;
    }
  }
  return out;
}

bool ScriptRunner::next(ScriptStep::Kind& kind, std::vector<ScriptEvent>& events,
                        std::string& file) {
  events.clear();
  file.clear();
  // The caller's `kind` is left as it was here, so it means nothing once the list has run out.
  if (index_ >= steps_.size()) return false;
  const ScriptStep& s = steps_[index_];
  kind = s.kind;
  if (s.kind != ScriptStep::Kind::Ticks) {
    file = s.file;
    ++index_;
    return s.kind != ScriptStep::Kind::End;
  }
  if (doneTicks_ == 0) events = s.events;
  // The count restarts with each step, because a count of zero is what marks the first tick and
  // hands out the events.
  if (++doneTicks_ >= s.ticks) {
    ++index_;
    doneTicks_ = 0;
  }
  return true;
}

}  // namespace desktop
