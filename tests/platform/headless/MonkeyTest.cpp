// The monkey: short runs on every screen, its rules, and failures shrunk into scripts that replay.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/scene/Director.h"
#include "game/activities/babycare/SleepView.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"
#include "platform/headless/Monkey.h"
#include "platform/headless/SceneDirectory.h"
#include "tests/support/Harness.h"

namespace {

using headless::MonkeyOptions;
using headless::runMonkey;

class MonkeyOnEveryScreen : public ::testing::TestWithParam<std::string> {};

TEST_P(MonkeyOnEveryScreen, BreaksNoRule) {
  MonkeyOptions o;
  o.seed = 11;
  o.events = 1500;
  o.scene = GetParam();
  o.game.returning = true;
  std::ostringstream out, err;
  EXPECT_EQ(runMonkey(o, out, err), 0) << err.str() << out.str();
}

INSTANTIATE_TEST_SUITE_P(Screens, MonkeyOnEveryScreen, ::testing::ValuesIn(headless::sceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(Monkey, TheSweepPlaysTimedPairsOnAScreen) {
  MonkeyOptions o;
  o.seed = 3;
  o.scene = "FindTheBird";
  o.sweep = true;
  o.sweepTargets = 2;
  o.sweepStates = 1;
  o.game.returning = true;
  std::ostringstream out, err;
  EXPECT_EQ(runMonkey(o, out, err), 0) << err.str() << out.str();
  // Four actions (two taps, the back key, the background): 16 pairs at 46 gaps.
  EXPECT_NE(out.str().find("in 736 runs"), std::string::npos) << out.str();
}

TEST(Monkey, AFailureIsShrunkIntoAScriptThatReplaysIt) {
  // A planted fault: the rule breaks as soon as level 2 is picked on the map.
  MonkeyOptions o;
  o.seed = 5;
  o.events = 3000;
  o.scene = "LevelScreen";
  o.game.returning = true;
  o.extraRule = [](headless::HeadlessGame&) -> std::optional<headless::Violation> {
    if (whichLevel == 2) return headless::Violation{"planted", "level 2 was picked"};
    return std::nullopt;
  };
  std::ostringstream out, err;
  ASSERT_EQ(runMonkey(o, out, err), 1) << err.str();
  const std::string script = out.str();
  EXPECT_NE(script.find("broke a rule: planted"), std::string::npos) << script;
  // Shrunk to the screen, a touch on button 2 and little else.
  int commands = 0;
  std::istringstream lines(script);
  for (std::string l; std::getline(lines, l);) commands += !l.empty() && l[0] != '#';
  EXPECT_LE(commands, 8) << script;
  EXPECT_NE(script.find("scene LevelScreen\n"), std::string::npos) << script;

  // The script replays in the player to the same state.
  const auto r = support::runSim({}, script + "globals\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("globals whichLevel=2 "), std::string::npos) << r.out;
}

TEST(Monkey, TheRulesCatchAFlagWithoutItsPromptAndAMalformedTrace) {
  {
    support::Game game(support::later());
    headless::InvariantChecker checker;
    EXPECT_FALSE(checker.check(game).has_value());
    isExitShow = true;
    const auto v = checker.check(game);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->rule, "isExitShow without the prompt");
    isExitShow = false;
  }
  {
    support::Game game(support::later());
    headless::InvariantChecker checker;
    checker.onTraceLine("1.000 scene MainScreen");
    checker.onTraceLine("0.500 log back in time");
    ASSERT_TRUE(checker.check(game).has_value());
    EXPECT_EQ(checker.check(game)->rule, "trace time went back");
  }
  {
    support::Game game(support::later());
    headless::InvariantChecker checker;
    game.wait(6);  // the title screen, which switches input on when it starts
    game.runtime().director().getEventDispatcher().setEnabled(false);
    EXPECT_FALSE(checker.check(game).has_value());
    game.wait(19.9);
    EXPECT_FALSE(checker.check(game).has_value());
    game.wait(20.2);
    ASSERT_TRUE(checker.check(game).has_value());
    EXPECT_EQ(checker.check(game)->rule, "input off");
  }
}

// A looped effect an activity started must not play on once the activity has gone: the frame
// stops the loops it started; a loop started past it (planted here) is caught.
TEST(Monkey, TheRulesCatchALoopedEffectThatOutlivesItsActivity) {
  for (const bool pastTheFrame : {false, true}) {
    SCOPED_TRACE(pastTheFrame);
    support::Game game(support::later());
    whichLevel = 12;
    game.runtime().director().replaceScene(SleepView::createScene());
    game.tick();
    auto* sleep = game.screen<SleepView>();
    ASSERT_NE(sleep, nullptr);
    headless::InvariantChecker checker;
    EXPECT_FALSE(checker.check(game).has_value());
    if (pastTheFrame) {
      const unsigned id = game.runtime().audio().playEffect("alarmclock.mp3", true);
      checker.onTraceLine("1.000 effect play \"alarmclock.mp3\" loop=1 id=" + std::to_string(id));
    } else {
      sleep->playLoopedEffect("alarmclock.mp3");
    }
    EXPECT_FALSE(checker.check(game).has_value());
    game.runtime().director().replaceScene(screens::babyCareMenu());
    game.tick();
    const auto v = checker.check(game);
    ASSERT_EQ(v.has_value(), pastTheFrame);
    if (v) {
      EXPECT_EQ(v->rule, "looped effect outlived its activity");
    }
  }
}

}  // namespace
