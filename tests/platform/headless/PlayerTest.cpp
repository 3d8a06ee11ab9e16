// The scripted player end to end: its trace, its exit codes and its store.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/Harness.h"

namespace {

TEST(Player, WaitSixPrintsStartUpAndSplash) {
  const auto r = support::runSim({}, "wait 6\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("0.000 store set-bool \"isFirstTime\" true\n"
                       "0.000 music play \"bird-game-bg-music.mp3\" loop=1\n"
                       "0.000 music volume 0.05\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("0.000 scene StartScreen\n"), std::string::npos);
  EXPECT_NE(r.out.find("5.100 effect play \"bg_music_willow_cottage.mp3\" loop=1 id=1\n"),
            std::string::npos);
}

TEST(Player, SameSettingsFileGivesAFirstThenALaterLaunch) {
  support::TempDir dir;
  const std::string store = dir.file("s.json").string();
  const auto first = support::runSim({"--settings", store}, "globals\n");
  const auto later = support::runSim({"--settings", store}, "globals\n");
  EXPECT_NE(first.out.find("isStartedFirstTime=1"), std::string::npos);
  EXPECT_NE(later.out.find("isStartedFirstTime=0"), std::string::npos);
  const auto returning = support::runSim({"--returning"}, "globals\n");
  EXPECT_NE(returning.out.find("isStartedFirstTime=0"), std::string::npos);
}

TEST(Player, BadScriptsExitTwoBeforeAnythingRuns) {
  const auto r = support::runSim({}, "wait 1\n# fine\njump 3\ntap 1\n");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.out.empty());
  EXPECT_NE(r.err.find("script:3:"), std::string::npos);
  EXPECT_NE(r.err.find("script:4:"), std::string::npos);
}

TEST(Player, BadOptionsAndCorruptStore) {
  EXPECT_EQ(support::runSim({"--seed", "x"}, "").exitCode, 2);
  EXPECT_EQ(support::runSim({"--nope"}, "").exitCode, 2);
  support::TempDir dir;
  const auto path = dir.file("s.json");
  std::ofstream(path) << "{ not json";
  const auto r = support::runSim({"--settings", path.string()}, "globals\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find(path.string()), std::string::npos);
  EXPECT_NE(r.out.find("isStartedFirstTime=1"), std::string::npos);
}

TEST(Player, GlobalsLineAndEndOfScript) {
  const auto r = support::runSim({}, "globals\nend\nwait 10\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("0.000 globals whichLevel=1 isStartpop=0 isExitShow=0 "
                       "isStartedFirstTime=1 isViewLoadFirstTime=0 cntAds=0"),
            std::string::npos);
  EXPECT_EQ(r.out.find("StartScreen\n5."), std::string::npos);
}

}  // namespace
