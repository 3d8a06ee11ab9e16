// The monkey: a seeded stream of what a small child does to a screen (taps and drags aimed at
// what the screen shows, several fingers at once, cancelled touches, the back key, the app sent
// to the background and back, at random moments), with checks after every step of the rules that
// hold on every screen. The sweep mode plays every pair of a screen's targets, the back key and
// the background at every gap of 0 to 45 ticks, from several states the screen reaches, because a
// one-tick window is almost never hit at random.
//
// Each run plays in a child process, so that a crash or a sanitizer report is caught like any
// broken rule; a failure is shrunk (steps taken away while the same failure stays) and printed as
// a featherkin-sim script.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/HeadlessGame.h"
#include "platform/headless/Script.h"

namespace headless {

struct Violation;

struct MonkeyOptions {
  std::uint32_t seed = 1;
  long events = 1000;  // monkey mode: steps in all; sweep mode: unused
  std::string scene;   // the screen played (restarted whenever the child has left it); empty:
                       // roam from the title screen
  bool sweep = false;
  int sweepTargets = 6;  // targets taken from each state in the sweep
  int sweepMaxGap = 45;  // ticks
  int sweepStates = 5;   // states the sweep starts from (the first ones of its list)
  int shrinkBudget = 300;
  Options game;
  // A rule of the caller's, checked after the ones that hold everywhere (tests plant faults).
  std::function<std::optional<Violation>(HeadlessGame&)> extraRule;
};

// A broken rule: which one, and what was seen.
struct Violation {
  std::string rule;
  std::string detail;
};

// The rules that hold on every screen, checked after each step of a run.
class InvariantChecker {
 public:
  // Every trace line, as it is written.
  void onTraceLine(const std::string& line);
  std::optional<Violation> check(HeadlessGame& game);

 private:
  std::optional<Violation> traceProblem_;
  double lastTraceTime_ = 0;
  double inputOffSince_ = -1;
  const void* screen_ = nullptr;
  bool completionUp_ = false;
  int completionShows_ = 0;
  bool miniGameUp_ = false;
  int miniGameShows_ = 0;
  // The looped effects the running activity has started, which must stop when it is left: those
  // it keeps itself and those the trace shows started while it ran (taken as its own once the
  // next check finds the same activity running).
  std::vector<unsigned> activityLoops_;
  std::vector<unsigned> tracedLoops_;
  bool screenIsActivity_ = false;
  std::string activityName_;
};

// A design-canvas point worth touching on the running screen: the centres of what it shows, in
// drawing order from the front.
std::vector<engine::Vec2> touchTargets(HeadlessGame& game);

// Plays a whole monkey or sweep session; prints a summary, or the shrunk script of the first
// failure on `out`. Returns 0 when nothing broke, 1 on a failure.
int runMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err);

}  // namespace headless
