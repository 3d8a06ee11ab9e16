// Scripts played in the window: the same ticks and events as the headless player, and the
// window's command line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/ScriptTimeline.h"
#include "platform/headless/Player.h"
#include "tests/support/Harness.h"

namespace {

using desktop::ScriptStep;

// The result of stepping a script through the window's runner with no window or game behind it;
// `ticks` is also the number of the next tick while the script is still being stepped.
struct Played {
  std::int64_t ticks = 0;
  std::vector<std::string> log;  // "tick N: began 10 20", "background", ...
};

// Each step of kind Ticks that the runner hands out stands for one tick, so the count rises by one
// a step however many events it carries. A script that does not parse is recorded as a failure but
// still played, since a fatal assertion cannot be used in a function that returns a value.
Played play(const std::string& script) {
  const auto parsed = headless::parseScript(script);
  EXPECT_TRUE(parsed.errors.empty());
  desktop::ScriptRunner runner(desktop::buildTimeline(parsed.commands));
  Played p;
  ScriptStep::Kind kind;
  std::vector<desktop::ScriptEvent> events;
  std::string file;
  while (runner.next(kind, events, file)) {
    if (kind != ScriptStep::Kind::Ticks) {
      // A snap takes place between ticks: it is logged without a tick number and leaves the count
      // alone.
      p.log.push_back(kind == ScriptStep::Kind::Snap ? "snap " + file : "other");
      continue;
    }
    // Events are logged before the count goes up, so the first tick is 0, and events that share a
    // step get the same number, as the two halves of a back key do.
    for (const auto& e : events) {
      std::ostringstream line;
      line << "tick " << p.ticks << ": ";
      if (e.isKey) {
        line << (e.released ? "key up" : "key down");
      } else {
        // Indexed by the phase's numeric value, so the names must stay in the order of the enum.
        static const char* const kPhases[] = {"began", "moved", "ended", "cancelled"};
        line << kPhases[static_cast<int>(e.phase)] << " " << e.point.x << " " << e.point.y;
      }
      p.log.push_back(line.str());
    }
    ++p.ticks;
  }
  return p;
}

// At 60 ticks a second the tap fills ticks 0 and 1 and the half second ticks 2 to 31, so the drag
// begins on 32. Its two moves go half way and then all the way, and the release takes a tick of
// its own. Nothing after `end` is played, so the last tap leaves no entry.
TEST(ScriptTimeline, EachCommandQueuesItsEventsBeforeItsTicks) {
  const Played p = play(
      "tap 10 20\nwait 0.5\ndrag 0 0 100 50 2\nkey back\nsnap /tmp/x.png\n"
      "cancel 5 5\nend\ntap 1 1\n");
  EXPECT_EQ(p.log, (std::vector<std::string>{"tick 0: began 10 20", "tick 1: ended 10 20",
                                             "tick 32: began 0 0", "tick 33: moved 50 25",
                                             "tick 34: moved 100 50", "tick 35: ended 100 50",
                                             "tick 36: key down", "tick 36: key up",
                                             "snap /tmp/x.png", "tick 37: cancelled 5 5"}));
  EXPECT_EQ(p.ticks, 38);
}

// The last wait is 60.6 ticks long, so the two players must also agree on how a part of a tick is
// rounded.
TEST(ScriptTimeline, RunsAsManyTicksAsTheHeadlessPlayer) {
  const std::string script =
      "wait 6.5\ntap 785 154\nwait 1.25\ndrag 500 600 500 200 7\nmove 3 3\nup 3 3\nkey back\n"
      "wait 1.01\n";
  // Ticks are compared as a difference, so those the game ran before the script do not count.
  support::Game game;
  // The script ends on the title screen; the game must still run for the ticks to compare.
  const std::uint64_t before = game.runtime().director().getTickCount();
  std::ostringstream err;
  ASSERT_EQ(headless::runScript(game, headless::parseScript(script).commands, err), 0);
  ASSERT_FALSE(game.ended());
  EXPECT_EQ(game.runningSceneName(), "MainScreen");
  EXPECT_EQ(static_cast<std::uint64_t>(play(script).ticks),
            game.runtime().director().getTickCount() - before);
}

TEST(DesktopArgs, ParsesTheWindowsOptionsAndRejectsBadOnes) {
  desktop::DesktopOptions o;
  std::string error;
  ASSERT_TRUE(desktop::parseDesktopArgs(
      {"--mute", "--fullscreen", "--banner-top", "--banner-scale", "0.9", "--seed", "42",
       "--settings", "s.json", "--script", "x.txt", "--log"},
      o, error))
      << error;
  EXPECT_TRUE(o.mute && o.fullscreen && o.bannerTop && o.showLog);
  EXPECT_FLOAT_EQ(o.bannerScale, 0.9f);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.settingsPath, "s.json");
  EXPECT_EQ(o.scriptFile, "x.txt");
  // The first list names its type because the element type cannot be deduced from bare braces; the
  // others follow it.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--seed", "-1"},
                                              {"--seed"},
                                              {"--banner-scale", "big"},
                                              {"--banner-scale", "-2"},
                                              {"--window"}}) {
    desktop::DesktopOptions o2;
    EXPECT_FALSE(desktop::parseDesktopArgs(bad, o2, error)) << bad[0];
    EXPECT_FALSE(error.empty());
  }
  // Asking for help also returns false, but with an empty message, which tells it from a mistake.
  // `error` still holds the last bad option's text here, so the parser has to clear it.
  EXPECT_FALSE(desktop::parseDesktopArgs({"--help"}, o, error));
  EXPECT_TRUE(error.empty());
}

// A script's "#! " lines give the window arguments, as they give featherkin-sim and the page
// theirs; the window's own command line wins over them.
TEST(DesktopArgs, AScriptsArgumentLinesComeBeforeTheCommandLine) {
  support::TempDir dir;
  const std::string script = dir.file("s.txt").string();
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the parser opens it.
  std::ofstream(script) << "# a level\n#! --returning --seed 2\n#!   --banner-top\nwait 1\n"
                        << "#!no-space --mute\n";
  struct Case {
    std::vector<std::string> args;
    std::uint32_t seed;
  };
  // The command line's seed wins whether it stands before or after `--script`, so the order of the
  // options must not decide it.
  for (const Case& c : {Case{{"--script", script}, 2}, Case{{"--script", script, "--seed", "7"}, 7},
                        Case{{"--seed", "7", "--script", script}, 7}}) {
    desktop::DesktopOptions o;
    std::string error;
    ASSERT_TRUE(desktop::parseDesktopCommandLine(c.args, o, error)) << error;
    EXPECT_EQ(o.seed, c.seed);
    EXPECT_TRUE(o.returning && o.bannerTop);
    EXPECT_FALSE(o.mute);  // "#!" without its space is a comment
    EXPECT_EQ(o.scriptFile, script);
  }
  // Without a script nothing is read; a bad argument line is the script's error.
  desktop::DesktopOptions plain;
  std::string error;
  ASSERT_TRUE(desktop::parseDesktopCommandLine({"--seed", "3"}, plain, error));
  EXPECT_EQ(plain.seed, 3u);
  EXPECT_FALSE(plain.returning);
  // Opening the file again replaces its text, and the message must name the script so that the
  // user knows where the bad value is.
  std::ofstream(script) << "#! --seed many\nwait 1\n";
  desktop::DesktopOptions bad;
  EXPECT_FALSE(desktop::parseDesktopCommandLine({"--script", script}, bad, error));
  EXPECT_NE(error.find(script), std::string::npos) << error;
}

}  // namespace
