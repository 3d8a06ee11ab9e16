// The scripted player end to end: its trace, its exit codes and its store.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/Harness.h"

namespace {

TEST(Player, WaitSixPrintsStartUpAndSplash) {
  // Six seconds takes the clock past 5.1 s, where the last expectation finds its looped effect.
  const auto r = support::runSim({}, "wait 6\n");
  EXPECT_EQ(r.exitCode, 0);
  // The three literals join into one string, so these trace lines must follow one another directly
  // and in this order; a line between them fails the test.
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
  // Both runs share one store, so their order matters: the first finds no file and counts as the
  // first launch, the second finds what the first left. The --returning run further down gets the
  // same flag without naming a store.
  const auto first = support::runSim({"--settings", store}, "globals\n");
  const auto later = support::runSim({"--settings", store}, "globals\n");
  EXPECT_NE(first.out.find("isStartedFirstTime=1"), std::string::npos);
  EXPECT_NE(later.out.find("isStartedFirstTime=0"), std::string::npos);
  const auto returning = support::runSim({"--returning"}, "globals\n");
  EXPECT_NE(returning.out.find("isStartedFirstTime=0"), std::string::npos);
}

// The trace written onto a full disk (the system's always-full device) used to end in exit 0.
TEST(Player, ATraceThatCannotBeWrittenIsAFailure) {
  support::TempDir dir;
  const auto script = dir.file("script.txt");
  std::ofstream(script) << "wait 1\n";
  const std::string err = dir.file("err").string();
  // The command is built by hand because standard output itself has to go to the full device,
  // while the messages go to a file that can be read back.
  const std::string cmd = std::string("'") + FK_SIM_PATH + "' --script '" + script.string() +
                          "' > /dev/full 2> '" + err + "'";
  const int status = std::system(cmd.c_str());
  // WEXITSTATUS means something only after a normal exit, so a player killed by a signal stops the
  // test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::stringstream e;
  e << std::ifstream(err).rdbuf();
  EXPECT_EQ(e.str(), "featherkin-sim: cannot write the trace to standard output\n");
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
  // An unreadable store is reported by its path but does not stop the player: the run goes on as a
  // first launch.
  std::ofstream(path) << "{ not json";
  const auto r = support::runSim({"--settings", path.string()}, "globals\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find(path.string()), std::string::npos);
  EXPECT_NE(r.out.find("isStartedFirstTime=1"), std::string::npos);
}

// A store that cannot be saved: the game plays on, the last save at exit fails with its line in
// the trace (the player's last line, at the time the game stopped), the player exits 0 and
// whatever stands where the store should go is left as it was.
TEST(Player, AStoreThatCannotBeSavedEndsCleanly) {
  support::TempDir dir;
  const auto blocker = dir.file("file");  // a regular file where the store's folder should be
  std::ofstream(blocker) << "not a folder";
  const std::string store = (blocker / "settings.json").string();
  const struct {
    const char* script;
    const char* endTime;
  } cases[] = {{"", "0.000"}, {"wait 1\n", "1.000"}, {"wait 1\nend\n", "1.000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const auto r = support::runSim({"--settings", store}, c.script);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string last = std::string(c.endTime) + " log settings: could not save \"" + store;
    // The search starts at size - 2 to step over the newline that ends the trace. For "a\nb\n" it
    // starts at index 2 and finds the newline at 1, so the last line begins at 2. A trace of one
    // line or none gives npos, which the assertion below stops.
    const auto at = r.out.rfind('\n', r.out.size() - 2);
    ASSERT_NE(at, std::string::npos);
    // Only the start of the line is compared, up to the store's path; what follows it is free to
    // vary.
    EXPECT_EQ(r.out.compare(at + 1, last.size(), last), 0) << r.out.substr(at + 1);
    std::ifstream in(blocker);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "not a folder");
  }
}

TEST(Player, AStoreInAFolderThatCannotBeWrittenKeepsItsFile) {
  // Root bypasses permission bits, so the save would succeed and the test would prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  support::TempDir dir;
  const auto folder = dir.file("locked");
  std::filesystem::create_directory(folder);
  const auto store = folder / "settings.json";
  const std::string before = "{\n  \"isFirstTime\": true\n}\n";
  std::ofstream(store) << before;
  // Without the owner's write bit no entry can be created, renamed or removed in the folder, while
  // read and execute still let the existing store be opened. The store has to be written before
  // this.
  std::filesystem::permissions(
      folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const auto r = support::runSim({"--settings", store.string()}, "wait 1\n");
  // Access comes back before the first expectation, so the folder can be emptied and deleted
  // whatever the outcome.
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("1.000 log settings: could not save"), std::string::npos);
  std::stringstream after;
  after << std::ifstream(store).rdbuf();
  EXPECT_EQ(after.str(), before);
}

TEST(Player, GlobalsLineAndEndOfScript) {
  const auto r = support::runSim({}, "globals\nend\nwait 10\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("0.000 globals whichLevel=1 isStartpop=0 isExitShow=0 "
                       "isStartedFirstTime=1 isViewLoadFirstTime=0 cntAds=0"),
            std::string::npos);
  // Had the script run past "end", the ten seconds would have carried the clock beyond 5 s; no
  // line stamped 5.x may directly follow the splash's line.
  EXPECT_EQ(r.out.find("StartScreen\n5."), std::string::npos);
}

}  // namespace
