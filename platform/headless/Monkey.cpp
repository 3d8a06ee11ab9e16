/*
 * Plays random or systematic input against the game, checks a set of rules after each command, and
 * cuts a failing run down to a short script. runMonkey() runs a session in a forked child, so a
 * crash ends the child and not the tool. The child writes each command to a pipe before playing
 * it, and the parent keeps those of the last run. On a failure shrink() replays ever smaller
 * versions of that run in further children. All this rests on runs being repeatable: the same
 * options, seed and commands must give the same game.
 */
#include "platform/headless/Monkey.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/app/GameState.h"
#include "game/frame/ActivityScene.h"
#include "game/overlay/ExitPopoupView.h"
#include "game/overlay/MiniGamePopup.h"
#include "game/overlay/setting_penal.h"
#include "platform/headless/Player.h"
#include "platform/headless/SceneDirectory.h"

namespace headless {

namespace {

// How long input may stay off, with no fade going on, before the game counts as locked.
constexpr double kInputLockSeconds = 20.0;
// The child's exit code for a broken rule. The parent believes it only together with a V line;
// otherwise the run counts as a crash.
constexpr int kExitBroken = 3;
constexpr long kRunLength = 2000;  // steps of one monkey run before the game starts afresh

// Searches depth first, the node itself before its children, and returns the first match. A null
// node gives null, so callers need not test for a missing scene.
template <class T>
T* findNode(engine::Node* n) {
  if (!n) return nullptr;
  if (auto* t = dynamic_cast<T*>(n)) return t;
  for (engine::Node* c : n->getChildren()) {
    if (T* t = findNode<T>(c)) return t;
  }
  return nullptr;
}

std::string timeText(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", t);
  return buf;
}

}  // namespace

// --- The rules ---------------------------------------------------------------------------------

namespace {
// "SECONDS.MMM KIND[ DETAILS]" with a known kind; the time in thousandths, or -1 if malformed.
long traceLineTime(const std::string& line) {
  // A new kind of trace line has to be added here, or its first use is reported as malformed.
  static const char* const kKinds[] = {"scene", "end", "host",     "music",  "effect",
                                       "store", "log", "particle", "globals"};
  std::size_t i = 0;
  long whole = 0;
  // The cap of 12 digits keeps whole * 1000 within a 64-bit long.
  while (i < line.size() && line[i] >= '0' && line[i] <= '9' && i < 12) {
    whole = whole * 10 + (line[i] - '0');
    ++i;
  }
  // After the digits there must be room for a dot, three digits and a space, five characters in
  // all. "12.345 end" passes with i = 2 and gives 12345.
  if (i == 0 || i + 5 > line.size() || line[i] != '.') return -1;
  long thousandths = 0;
  for (std::size_t k = i + 1; k <= i + 3; ++k) {
    if (line[k] < '0' || line[k] > '9') return -1;
    thousandths = thousandths * 10 + (line[k] - '0');
  }
  if (line[i + 4] != ' ') return -1;
  const std::string rest = line.substr(i + 5);
  const std::string kind = rest.substr(0, rest.find(' '));
  for (const char* k : kKinds) {
    if (kind == k) {
      if (rest.size() > kind.size() && rest.size() == kind.size() + 1) return -1;  // "kind "
      return whole * 1000 + thousandths;
    }
  }
  return -1;
}
}  // namespace

// Called from inside the game while a command runs, where it cannot stop anything. It stores the
// first problem, and the next check() returns it.
void InvariantChecker::onTraceLine(const std::string& line) {
  if (traceProblem_) return;
  const long t = traceLineTime(line);
  if (t < 0) {
    traceProblem_ = Violation{"trace line malformed", line};
    return;
  }
  // Equal times pass, since several events can happen in one tick.
  if (static_cast<double>(t) / 1000.0 + 1e-9 < lastTraceTime_) {
    traceProblem_ = Violation{"trace time went back", line};
  }
  lastTraceTime_ = static_cast<double>(t) / 1000.0;
  // "effect play "FILE" loop=1 id=N": a looped effect, maybe the running activity's.
  static const std::string kLooped = " loop=1 id=";
  // Searched from the end, because the quoted file name comes before this marker and could contain
  // the same text.
  const std::size_t at = line.rfind(kLooped);
  // screenIsActivity_ dates from the last check(), so a loop started during a command is credited
  // to the screen that was up before that command.
  if (screenIsActivity_ && at != std::string::npos &&
      line.find(" effect play ") != std::string::npos) {
    tracedLoops_.push_back(
        static_cast<unsigned>(std::strtoul(line.c_str() + at + kLooped.size(), nullptr, 10)));
  }
}

// Returns the first rule found broken. It compares the game with what earlier calls saw, so one
// checker belongs to one game and has to be called after each command.
std::optional<Violation> InvariantChecker::check(HeadlessGame& game) {
  if (traceProblem_) return traceProblem_;
  const double now = game.time();
  engine::Director& director = game.runtime().director();
  engine::Scene* scene = director.getRunningScene();
  engine::Node* layer = game.runningLayer();

  if (whichLevel < 0 || whichLevel > 13) {
    return Violation{"whichLevel out of range", game.globalsLine()};
  }
  if (cntAds < 0) return Violation{"cntAds below zero", game.globalsLine()};

  // The exit prompt's flag follows the prompt itself: a flag without a prompt locks the play.
  const bool prompt = findNode<ExitPopoupView>(scene) != nullptr;
  // Both mismatches count: a flag without a prompt, and a prompt without its flag.
  if (prompt != isExitShow) {
    return Violation{"isExitShow without the prompt",
                     "isExitShow=" + std::to_string(isExitShow ? 1 : 0) +
                         " prompt=" + std::to_string(prompt ? 1 : 0) + " on " +
                         game.runningSceneName() + " at " + timeText(now)};
  }

  // Input switched off for good, with no fade to wait for.
  if (!director.getEventDispatcher().isEnabled() && !director.isFading()) {
    // A negative value means that input was on at the last check. Off since 12.0 and still off at
    // 32.0 is a violation; one check that finds input on, or a fade, starts the count again.
    if (inputOffSince_ < 0) inputOffSince_ = now;
    if (now - inputOffSince_ >= kInputLockSeconds) {
      return Violation{"input off", "no touch or key reaches " + game.runningSceneName() +
                                        " since " + timeText(inputOffSince_)};
    }
  } else {
    inputOffSince_ = -1;
  }

  // The layer's address serves as the screen's identity. When it changes, activityLoops_ still
  // holds the loops of the screen just left, so they are compared with what is playing before the
  // lists are cleared.
  if (layer != screen_) {
    // A looped effect that an activity started does not outlive it, whichever way it was left.
    const std::vector<unsigned> playing = game.runtime().audio().activeEffects();
    for (unsigned id : activityLoops_) {
      if (std::find(playing.begin(), playing.end(), id) != playing.end()) {
        return Violation{"looped effect outlived its activity",
                         "id=" + std::to_string(id) + " of " + activityName_ + " still plays on " +
                             game.runningSceneName() + " at " + timeText(now)};
      }
    }
    activityLoops_.clear();
    tracedLoops_.clear();
    screen_ = layer;
    // The popup counts are per visit: entering a screen again allows each popup once more.
    completionUp_ = miniGameUp_ = false;
    completionShows_ = miniGameShows_ = 0;
  }
  screenIsActivity_ = dynamic_cast<ActivityScene*>(layer) != nullptr;
  if (auto* activity = dynamic_cast<ActivityScene*>(layer)) {
    if (activity->overlay) {
      // A popup that is still growing or shrinking is not yet up; only full scale counts.
      const bool up = activity->overlay->completionPopup->getScale() == 1.0f;
      // Counts changes from down to up, not checks. Up, up, down, up makes two shows, and the
      // second one breaks the rule. The count moves only when the first two tests pass.
      if (up && !completionUp_ && ++completionShows_ > 1) {
        return Violation{"completion popup came up twice",
                         game.runningSceneName() + " at " + timeText(now)};
      }
      completionUp_ = up;
    }
    if (auto* popup = findNode<MiniGamePopup>(activity)) {
      const bool up = popup->isShown();
      if (up && !miniGameUp_ && ++miniGameShows_ > 1) {
        return Violation{"mini-game popup came up twice",
                         game.runningSceneName() + " at " + timeText(now)};
      }
      miniGameUp_ = up;
    }
    // Joins what the activity says is playing with the loops seen in the trace, which can include
    // ones the activity has lost track of. The list grows over the visit without duplicates.
    std::vector<unsigned> loops = activity->loopsStillPlaying();
    loops.insert(loops.end(), tracedLoops_.begin(), tracedLoops_.end());
    tracedLoops_.clear();
    for (unsigned id : loops) {
      if (std::find(activityLoops_.begin(), activityLoops_.end(), id) == activityLoops_.end()) {
        activityLoops_.push_back(id);
      }
    }
    activityName_ = game.runningSceneName();
    const std::string problem = activity->playStateProblem();
    if (!problem.empty()) {
      return Violation{"play state",
                       game.runningSceneName() + ": " + problem + " at " + timeText(now)};
    }
  }
  return std::nullopt;
}

// --- Targets -----------------------------------------------------------------------------------

namespace {

void collectTargets(engine::Node* n, std::vector<engine::Vec2>& out) {
  // A hidden or fully transparent node takes its whole subtree out of the search.
  if (!n->isVisible() || n->getOpacity() == 0) return;
  // The root and nodes without a size give no target themselves, but their children are still
  // visited.
  if (n->getParent() && n->getContentSize().width > 0 && n->getContentSize().height > 0) {
    const engine::Rect box = n->getBoundingBox();
    const engine::Vec2 corners[4] = {{box.minX(), box.minY()},
                                     {box.maxX(), box.minY()},
                                     {box.minX(), box.maxY()},
                                     {box.maxX(), box.maxY()}};
    // The box is in the parent's space. With rotation any corner can become the outermost one, so
    // all four are converted and a new upright box is drawn round them.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const engine::Vec2& c : corners) {
      const engine::Vec2 w = n->getParent()->convertToWorldSpace(c);
      x0 = std::min(x0, w.x);
      y0 = std::min(y0, w.y);
      x1 = std::max(x1, w.x);
      y1 = std::max(y1, w.y);
    }
    const float w = x1 - x0, h = y1 - y0;
    const bool onCanvas = x1 > 0 && y1 > 0 && x0 < 1024 && y0 < 768;
    // More than half the canvas, 393216 square units, counts as background: 700 by 600 is left
    // out, 600 by 600 is kept.
    const bool backdrop = w * h > 0.5f * 1024 * 768;
    if (onCanvas && !backdrop && std::isfinite(w) && std::isfinite(h)) {
      // The clamp brings the centre of a partly visible box back onto the canvas: a box from x
      // -200 to 40 has its centre at -80 and is touched at x = 1.
      out.push_back(
          {std::clamp((x0 + x1) / 2, 1.0f, 1023.0f), std::clamp((y0 + y1) / 2, 1.0f, 767.0f)});
    }
  }
  for (engine::Node* c : n->getChildren()) collectTargets(c, out);
}

}  // namespace

std::vector<engine::Vec2> touchTargets(HeadlessGame& game) {
  std::vector<engine::Vec2> out;
  if (engine::Scene* s = game.runningScene()) collectTargets(s, out);
  // The front-most first, as touches reach them.
  std::reverse(out.begin(), out.end());
  return out;
}

// --- One run -----------------------------------------------------------------------------------

namespace {

// Coordinates are rounded to whole units, which need no decimals when the command is written as a
// script line.
Command point(CommandKind kind, engine::Vec2 p, int id = 0) {
  Command c{};
  c.kind = kind;
  c.x1 = std::round(p.x);
  c.y1 = std::round(p.y);
  c.id = id;
  return c;
}

Command waitTicks(int ticks) {
  Command c{};
  c.kind = CommandKind::Wait;
  // Waits are given in seconds: 42 ticks become 0.7, which HeadlessGame::wait() rounds back to 42.
  c.seconds = ticks / 60.0;
  return c;
}

Command bare(CommandKind kind) {
  Command c{};
  c.kind = kind;
  return c;
}

Command sceneCommand(const std::string& name) {
  Command c{};
  c.kind = CommandKind::Scene;
  c.name = name;
  return c;
}

// Plays commands in a game, checking the rules after each one. `before` sees each command just
// before it runs.
class CheckedGame {
 public:
  explicit CheckedGame(const Options& options,
                       std::function<std::optional<Violation>(HeadlessGame&)> extra = {})
      : extra_(std::move(extra)) {
    Options o = options;
    // The lines go straight to the checker and are not stored, so a long run does not fill memory.
    o.keepTrace = false;
    game_ = std::make_unique<HeadlessGame>(
        o, [this](const std::string& l) { checker_.onTraceLine(l); });
    game_->boot();
  }
  HeadlessGame& game() { return *game_; }
  // A command that fails outright is reported first, then the built-in rules are checked, and the
  // extra rule runs only when those hold.
  std::optional<Violation> play(const Command& c) {
    std::ostringstream err;
    if (runScript(*game_, {c}, err) != 0) return Violation{"command failed", err.str()};
    if (auto v = checker_.check(*game_)) return v;
    if (extra_) return extra_(*game_);
    return std::nullopt;
  }

 private:
  std::function<std::optional<Violation>(HeadlessGame&)> extra_;
  // Declared before game_ so that it is destroyed after it: the game's destructor can still send
  // trace lines to the checker.
  InvariantChecker checker_;
  std::unique_ptr<HeadlessGame> game_;
};

// The child's report to the parent: one line a message.
//   R SEED       a new run begins (the game's seed)
//   C LINE       the next command of the run, as a script line
//   V RULE\tDETAIL  a rule broke after the last command
//   S EVENTS SECONDS RUNS  the summary at the end
class Reporter {
 public:
  explicit Reporter(int fd) : fd_(fd) {}
  void line(const std::string& text) {
    const std::string l = text + "\n";
    std::size_t done = 0;
    while (done < l.size()) {
      // A pipe may take just part of the text, so the rest is sent in further writes. On an error
      // the line is dropped without a word.
      const ssize_t n = ::write(fd_, l.data() + done, l.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_;
};

// What the child makes of a session.
using Session = std::function<int(Reporter&)>;

// A step of the monkey: one to a few commands.
std::vector<Command> monkeyStep(std::mt19937& rng, HeadlessGame& game) {
  // All choices are drawn from rng, so the order and number of draws matter: adding one changes
  // the rest of the session for a given seed.
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Taken once, before the step. Later commands of the same step may meet a screen that the
  // earlier ones have changed.
  const std::vector<engine::Vec2> targets = touchTargets(game);
  auto anyPoint = [&] {
    return engine::Vec2{static_cast<float>(std::uniform_int_distribution<int>(0, 1023)(rng)),
                        static_cast<float>(std::uniform_int_distribution<int>(0, 767)(rng))};
  };
  auto target = [&] {
    // One touch in ten ignores the targets and goes anywhere, as does every touch when there are
    // none.
    if (targets.empty() || unit(rng) < 0.1) return anyPoint();
    // Front-most targets a little more often: buttons and popups sit in front.
    const std::size_t n = targets.size();
    std::size_t i = std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    // The smaller of two draws leans towards the start of the list, where the front-most targets
    // are: draws of 7 and 3 give 3.
    if (unit(rng) < 0.4) i = std::min(i, std::uniform_int_distribution<std::size_t>(0, n - 1)(rng));
    engine::Vec2 p = targets[i];
    // Up to 8 units off centre in each direction, so small targets are sometimes missed at the
    // edge.
    p.x += static_cast<float>(std::uniform_int_distribution<int>(-8, 8)(rng));
    p.y += static_cast<float>(std::uniform_int_distribution<int>(-8, 8)(rng));
    return p;
  };
  std::vector<Command> out;
  const double r = unit(rng);
  // The limits add up, so each share is the difference from the one before: 45% taps, 12% drags,
  // 5% two fingers, 4% cancelled touches, 4% back key, 2% background trips, 8% long waits and 20%
  // short ones.
  if (r < 0.45) {
    out.push_back(point(CommandKind::Tap, target()));
  } else if (r < 0.57) {
    Command d{};
    d.kind = CommandKind::Drag;
    const engine::Vec2 a = target(), b = target();
    d.x1 = std::round(a.x);
    d.y1 = std::round(a.y);
    d.x2 = std::round(b.x);
    d.y2 = std::round(b.y);
    d.steps = std::uniform_int_distribution<int>(1, 24)(rng);
    out.push_back(d);
  } else if (r < 0.62) {
    // Two fingers: down, down, moves, ups in either order.
    const engine::Vec2 a = target(), b = target();
    out.push_back(point(CommandKind::Down, a, 0));
    out.push_back(point(CommandKind::Down, b, 1));
    out.push_back(point(CommandKind::Move, {b.x + 20, b.y - 15}, 1));
    out.push_back(point(CommandKind::Move, {a.x - 25, a.y + 10}, 0));
    if (unit(rng) < 0.5) {
      out.push_back(point(CommandKind::Up, {a.x - 25, a.y + 10}, 0));
      out.push_back(point(CommandKind::Up, {b.x + 20, b.y - 15}, 1));
    } else {
      out.push_back(point(CommandKind::Up, {b.x + 20, b.y - 15}, 1));
      out.push_back(point(CommandKind::Cancel, {a.x - 25, a.y + 10}, 0));
    }
  } else if (r < 0.66) {
    const engine::Vec2 a = target();
    out.push_back(point(CommandKind::Down, a));
    if (unit(rng) < 0.5) out.push_back(point(CommandKind::Move, {a.x + 30, a.y}));
    out.push_back(point(CommandKind::Cancel, {a.x + 30, a.y}));
  } else if (r < 0.70) {
    // The title screen's back key ends the app; everywhere else it is fair game.
    if (game.runningSceneName() != "MainScreen") out.push_back(bare(CommandKind::KeyBack));
  } else if (r < 0.72) {
    // Half the time a finger is already down when the app goes to the background, and this step
    // never lifts it.
    if (unit(rng) < 0.5) out.push_back(point(CommandKind::Down, target()));
    out.push_back(bare(CommandKind::Background));
    out.push_back(waitTicks(std::uniform_int_distribution<int>(0, 90)(rng)));
    out.push_back(bare(CommandKind::Foreground));
  } else if (r < 0.80) {
    out.push_back(waitTicks(std::uniform_int_distribution<int>(60, 600)(rng)));
  } else {
    out.push_back(waitTicks(std::uniform_int_distribution<int>(0, 45)(rng)));
  }
  // On the title screen a back-key step can end up with no commands at all; the caller then simply
  // asks for another.
  if (unit(rng) < 0.5) out.push_back(waitTicks(std::uniform_int_distribution<int>(0, 40)(rng)));
  return out;
}

// Plays fresh games one after another until the number of steps is reached. One generator serves
// all the runs, so each continues the random sequence and does not repeat the last.
int monkeySession(const MonkeyOptions& o, Reporter& report) {
  long steps = 0;
  long runs = 0;
  double seconds = 0;
  std::mt19937 rng(o.seed);
  while (steps < o.events) {
    Options game = o.game;
    // Each run has its own game seed: from 5 the runs use 5, 6, 7 and so on. The seed is reported,
    // as a replay needs it.
    game.seed = o.game.seed + static_cast<std::uint32_t>(runs);
    ++runs;
    report.line("R " + std::to_string(game.seed));
    CheckedGame run(game, o.extraRule);
    auto play = [&](const Command& c) {
      // Reported before it is played: if the command kills the process, the parent already has it
      // as the last one of the run.
      report.line("C " + formatCommand(c));
      ++steps;
      if (auto v = run.play(c)) {
        report.line("V " + v->rule + "\t" + v->detail);
        return false;
      }
      return true;
    };
    if (!o.scene.empty() && !play(sceneCommand(o.scene))) return kExitBroken;
    // Counts the turns that begin off the wanted screen with no fade going on. The ninth starts
    // the screen again; coming back sooner does not reset the count.
    int away = 0;
    long inRun = 0;
    while (steps < o.events && inRun < kRunLength && !run.game().ended()) {
      // Left the screen under test (its exit prompt, its popup's level map): start it again.
      if (!o.scene.empty() && run.game().runningSceneName() != o.scene &&
          !run.game().runtime().director().isFading() && ++away > 8) {
        away = 0;
        if (!play(sceneCommand(o.scene))) return kExitBroken;
      }
      for (const Command& c : monkeyStep(rng, run.game())) {
        if (!play(c)) return kExitBroken;
        // The limit is tested between steps, so a run can go a few commands past it. Commands that
        // restart the screen are not counted here, though they do count as steps.
        ++inRun;
      }
    }
    seconds += run.game().time();
  }
  // runMonkey() reads these three numbers in this order: steps, seconds, runs.
  report.line("S " + std::to_string(steps) + " " + std::to_string(static_cast<long>(seconds)) +
              " " + std::to_string(runs));
  return 0;
}

// The states a sweep starts from: the screen just entered, its intro closed, its exit prompt
// up, and a few places the monkey's play leads to.
std::vector<std::vector<Command>> sweepStates(const MonkeyOptions& o) {
  // A state is kept as the commands that lead to it, not as a saved game; a fresh game reaches it
  // by playing them.
  std::vector<std::vector<Command>> states;
  const Command start = sceneCommand(o.scene);
  states.push_back({start, waitTicks(40)});
  states.push_back({start, waitTicks(42), point(CommandKind::Tap, {690, 171}), waitTicks(120)});
  states.push_back({start, waitTicks(42), point(CommandKind::Tap, {690, 171}), waitTicks(120),
                    bare(CommandKind::KeyBack), waitTicks(6)});
  std::mt19937 rng(o.seed);
  // The random states have to be played while they are made, because monkeyStep() picks its
  // targets from the live screen. Violations are ignored here, since sweepSession() plays the same
  // commands again with its checks on.
  for (int k : {6, 20}) {
    CheckedGame run(o.game);
    std::vector<Command> prefix = {start, waitTicks(42), point(CommandKind::Tap, {690, 171}),
                                   waitTicks(120)};
    for (const Command& c : prefix) run.play(c);
    for (int i = 0; i < k; ++i) {
      for (const Command& c : monkeyStep(rng, run.game())) {
        prefix.push_back(c);
        run.play(c);
      }
    }
    states.push_back(prefix);
  }
  return states;
}

int sweepSession(const MonkeyOptions& o, Reporter& report) {
  long steps = 0;
  long runs = 0;
  double seconds = 0;
  std::mt19937 rng(o.seed);
  std::vector<std::vector<Command>> states = sweepStates(o);
  if (static_cast<int>(states.size()) > o.sweepStates) states.resize(o.sweepStates);
  for (const std::vector<Command>& prefix : states) {
    // The actions: taps on targets this state shows, the back key, a trip to the background.
    std::vector<std::vector<Command>> actions;
    {
      // A throwaway game brought to this state, used just to see which targets it shows.
      CheckedGame probe(o.game);
      for (const Command& c : prefix) probe.play(c);
      std::vector<engine::Vec2> targets = touchTargets(probe.game());
      // Shuffled before the cut, so the targets kept are a random choice and not merely the
      // front-most.
      std::shuffle(targets.begin(), targets.end(), rng);
      if (static_cast<int>(targets.size()) > o.sweepTargets) targets.resize(o.sweepTargets);
      for (const engine::Vec2& t : targets) actions.push_back({point(CommandKind::Tap, t)});
    }
    actions.push_back({bare(CommandKind::KeyBack)});
    actions.push_back({bare(CommandKind::Background), bare(CommandKind::Foreground)});
    // Tries all ordered pairs of actions, an action with itself included, at each gap. With 3 taps
    // there are 5 actions and 25 pairs; a largest gap of 2 makes that 75 runs for one state.
    for (const auto& a : actions) {
      for (const auto& b : actions) {
        for (int gap = 0; gap <= o.sweepMaxGap; ++gap) {
          ++runs;
          report.line("R " + std::to_string(o.game.seed));
          CheckedGame run(o.game, o.extraRule);
          std::vector<Command> all = prefix;
          all.insert(all.end(), a.begin(), a.end());
          if (gap > 0) all.push_back(waitTicks(gap));
          all.insert(all.end(), b.begin(), b.end());
          // Four waits of 30 ticks in place of one of 120, because the rules are checked after
          // each command: two seconds, looked at every half second.
          for (int i = 0; i < 4; ++i) all.push_back(waitTicks(30));
          for (const Command& c : all) {
            report.line("C " + formatCommand(c));
            ++steps;
            if (auto v = run.play(c)) {
              report.line("V " + v->rule + "\t" + v->detail);
              return kExitBroken;
            }
          }
          seconds += run.game().time();
        }
      }
    }
  }
  report.line("S " + std::to_string(steps) + " " + std::to_string(static_cast<long>(seconds)) +
              " " + std::to_string(runs));
  return 0;
}

// --- Children ----------------------------------------------------------------------------------

struct ChildResult {
  enum class Kind { Passed, Broken, Crashed } kind = Kind::Passed;
  std::string rule, detail;
  // Stays empty when the child dies before its first R line.
  std::string lastSeed;
  std::vector<std::string> lastRun;  // the commands of the last run, as script lines
  std::string summary;
  int status = 0;
};

// Runs `session` in a child process and collects its report.
ChildResult inChild(const std::function<int(Reporter&)>& session, bool quiet) {
  // The exit status and the report are read together at the end, because neither alone tells a
  // broken rule from a crash.
  ChildResult result;
  int fds[2];
  if (::pipe(fds) != 0) {
    result.kind = ChildResult::Kind::Crashed;
    result.detail = "no pipe";
    return result;
  }
  // Text still in the buffers would be copied by the fork and written twice.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    if (quiet) {
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) ::dup2(null, 2);
    }
    Reporter report(fds[1]);
    const int code = session(report);
    ::close(fds[1]);
    // _exit() skips the parent's exit handlers and static destructors in the child, but does not
    // flush either, so this is done by hand.
    std::fflush(nullptr);
    ::_exit(code);
  }
  ::close(fds[1]);
  std::string buffer;
  char chunk[65536];
  auto handle = [&](const std::string& l) {
    if (l.size() < 2) return;
    const std::string body = l.substr(2);
    switch (l[0]) {
      case 'R':
        result.lastSeed = body;
        // A new run drops the commands of the one before, so the parent keeps no more than one run
        // however long the session is.
        result.lastRun.clear();
        break;
      case 'C':
        result.lastRun.push_back(body);
        break;
      case 'V': {
        const auto tab = body.find('\t');
        result.rule = body.substr(0, tab);
        result.detail = tab == std::string::npos ? "" : body.substr(tab + 1);
        break;
      }
      case 'S':
        result.summary = body;
        break;
      default:
        break;
    }
  };
  // Reads until the child's end of the pipe closes, however the child ends. This works because the
  // parent has closed its own copy of the write end; with that open the read would wait for ever.
  for (;;) {
    const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
    if (n <= 0) break;
    buffer.append(chunk, static_cast<std::size_t>(n));
    std::size_t start = 0, nl;
    while ((nl = buffer.find('\n', start)) != std::string::npos) {
      handle(buffer.substr(start, nl - start));
      start = nl + 1;
    }
    // A chunk can stop in the middle of a line; the unfinished part stays for the next read.
    buffer.erase(0, start);
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.status = status;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    result.kind = ChildResult::Kind::Passed;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == kExitBroken && !result.rule.empty()) {
    result.kind = ChildResult::Kind::Broken;
  } else {
    // Catches a signal, an unexpected exit code, and kExitBroken without a reported rule.
    result.kind = ChildResult::Kind::Crashed;
    result.rule = "crash";
    result.detail = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                        : "exit " + std::to_string(WEXITSTATUS(status));
  }
  return result;
}

std::vector<Command> parseLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return parseScript(text).commands;
}

// Replays commands in a child: does it fail the same way?
bool failsTheSameWay(const MonkeyOptions& o, const Options& game,
                     const std::vector<Command>& commands, const ChildResult& original) {
  const ChildResult r = inChild(
      [&](Reporter& report) {
        // Reports no commands, only the violation, since the parent already has the list it is
        // testing.
        CheckedGame run(game, o.extraRule);
        for (const Command& c : commands) {
          if (auto v = run.play(c)) {
            report.line("V " + v->rule + "\t" + v->detail);
            return kExitBroken;
          }
        }
        return 0;
      },
      true);
  // The detail is not compared: it holds times and ids that shift when steps are removed. For
  // crashes the rule is the word "crash", so a different signal still counts as the same failure.
  return r.kind == original.kind && r.rule == original.rule;
}

// Takes steps away while the failure stays, in chunks of halving size (the failing step is the
// last one of the run already).
std::vector<Command> shrink(const MonkeyOptions& o, const Options& game,
                            std::vector<Command> commands, const ChildResult& original) {
  // Each attempt costs one replay in a child, and the budget limits how many are made. When it
  // runs out, the shortest failing run so far is returned.
  int budget = o.shrinkBudget;
  // With 9 commands the first chunk is 4, trying 1 to 4 and then 5 to 8; if nothing can go, the
  // sizes 2 and 1 follow. A single command gives a chunk of 0 and is returned as it is.
  std::size_t chunk = commands.size() / 2;
  while (chunk >= 1 && budget > 0) {
    bool removed = false;
    // The first command starts the screen under test; it stays.
    for (std::size_t at = 1; at + chunk <= commands.size() && budget > 0;) {
      std::vector<Command> candidate = commands;
      candidate.erase(candidate.begin() + static_cast<long>(at),
                      candidate.begin() + static_cast<long>(at + chunk));
      --budget;
      if (!candidate.empty() && failsTheSameWay(o, game, candidate, original)) {
        // The position stays where it is, because the commands after the removed ones have moved
        // up into their place.
        commands = std::move(candidate);
        removed = true;
      } else {
        at += chunk;
      }
    }
    // A pass that removed something is repeated at the same size, since its removals may have made
    // others possible. Halving 1 gives 0, which ends the search.
    if (!removed) chunk /= 2;
  }
  return commands;
}

}  // namespace

// Returns 0 when nothing broke and 1 after a failure, when the shortened script goes to out and
// the progress notes to err.
int runMonkey(const MonkeyOptions& options, std::ostream& out, std::ostream& err) {
  const ChildResult r = inChild(
      [&](Reporter& report) {
        return options.sweep ? sweepSession(options, report) : monkeySession(options, report);
      },
      false);
  if (r.kind == ChildResult::Kind::Passed) {
    long events = 0, seconds = 0, runs = 0;
    std::istringstream(r.summary) >> events >> seconds >> runs;
    out << "monkey: " << (options.sweep ? "sweep of " : "") << events << " steps in " << runs
        << " runs, " << seconds << " s of game time"
        << (options.scene.empty() ? "" : " on " + options.scene) << ", seed " << options.seed
        << ": nothing broke\n";
    return 0;
  }
  err << "monkey: " << r.rule << ": " << r.detail << "\n";
  Options game = options.game;
  // The seed of the run that failed, not of the session: a later run has a higher one, and
  // replaying with the first would give a different game.
  game.seed = static_cast<std::uint32_t>(std::stoul(r.lastSeed.empty() ? "1" : r.lastSeed));
  const std::vector<Command> failing = parseLines(r.lastRun);
  err << "monkey: shrinking a run of " << failing.size() << " steps\n";
  const std::vector<Command> small = shrink(options, game, failing, r);
  out << "# The monkey (seed " << options.seed << (options.sweep ? ", sweep" : "")
      << ") broke a rule: " << r.rule << " (" << r.detail << ").\n";
  // Gives the returning flag and the seed that the commands below were found with.
  out << "#!" << (game.returning ? " --returning" : "") << " --seed " << game.seed << "\n";
  for (const Command& c : small) out << formatCommand(c) << "\n";
  return 1;
}

}  // namespace headless
