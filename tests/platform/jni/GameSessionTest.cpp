// The game session behind org.featherkin.engine.GameNative, driven directly, without a virtual
// machine (so that the sanitizer build checks it for leaks as well).
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/base/Runtime.h"
#include "game/app/AppDelegate.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/jni/GameSession.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class Session : public ::testing::Test {
 protected:
  bool start(std::int64_t seed = 1) {
    std::error_code ec;
    fs::remove(store(), ec);
    return session.start(engine::assetDirectory(AppDelegate::kAssetsVariable), store(), seed);
  }
  std::string store() const { return dir.file("settings.json").string(); }
  void frames(int n, float seconds = headless::HeadlessGame::kTick) {
    for (int i = 0; i < n; ++i) session.frame(seconds);
  }

  support::TempDir dir;
  jnihost::GameSession session;
};

TEST_F(Session, TheTraceIsTheHeadlessPlayersUpToTheLastSave) {
  ASSERT_TRUE(start());
  frames(330);
  session.stop();
  const auto sim = support::runSim({}, "wait 5.5\n");
  ASSERT_EQ(sim.exitCode, 0) << sim.err;
  EXPECT_EQ(session.drainTrace(), sim.out);
  // The first-launch mark was saved when the game stopped.
  EXPECT_TRUE(fs::exists(store()));
}

TEST_F(Session, StartsAndStopsAHundredTimesWithTheSameRunEachTime) {
  std::string first;
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(start()) << session.drainLog();
    frames(30);
    session.stop();
    // Nothing of the game outlives its stop.
    ASSERT_EQ(engine::Runtime::current(), nullptr);
    const std::string trace = session.drainTrace();
    if (i == 0) first = trace;
    ASSERT_EQ(trace, first) << "run " << i;
  }
  EXPECT_NE(first.find(" scene StartScreen\n"), std::string::npos);
  EXPECT_FALSE(session.running());
}

TEST_F(Session, AFrameIsOneTickOfTheHostsLength) {
  ASSERT_TRUE(start());
  frames(4, 0.25f);
  frames(3, 0.0f);
  session.traceGlobals();
  const auto trace = lines(session.drainTrace());
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back().rfind("1.000 globals whichLevel=1 ", 0), 0u) << trace.back();
}

TEST_F(Session, TheGameTakesItsFilesFromTheAssetsFolderGiven) {
  const fs::path copy = dir.file("assets");
  fs::copy(engine::assetDirectory(AppDelegate::kAssetsVariable), copy, fs::copy_options::recursive);
  ASSERT_TRUE(session.start(copy.string(), store(), 1));
  // The engine reads the game's other files (particles, skeletons) from the run's directory.
  ASSERT_NE(engine::Runtime::current(), nullptr);
  EXPECT_EQ(engine::Runtime::current()->assetDir(), copy.string());
  session.stop();
}

TEST_F(Session, LinesNobodyDrainsAreBoundedOldestFirst) {
  const std::size_t over = 5;
  for (std::size_t i = 0; i < jnihost::GameSession::kMaxPendingLines + over; ++i) {
    session.refuse("frame", std::to_string(i));
  }
  const auto log = lines(session.drainLog());
  ASSERT_EQ(log.size(), jnihost::GameSession::kMaxPendingLines + 1);
  EXPECT_EQ(log[0], "GameNative: 5 log lines were dropped (drained too rarely)");
  EXPECT_EQ(log[1], "GameNative.frame: refused: 5");

  ASSERT_TRUE(start());
  for (std::size_t i = 0; i < jnihost::GameSession::kMaxPendingLines; ++i) session.traceGlobals();
  // The start-up's own lines were the oldest.
  const auto trace = lines(session.drainTrace());
  EXPECT_EQ(trace.size(), jnihost::GameSession::kMaxPendingLines);
  EXPECT_EQ(trace.back().rfind("0.000 globals ", 0), 0u);
  const auto note = lines(session.drainLog());
  ASSERT_FALSE(note.empty());
  EXPECT_EQ(note.back().rfind("GameNative: ", 0), 0u);
  EXPECT_NE(note.back().find(" trace lines were dropped (drained too rarely)"), std::string::npos);
  session.stop();
}

// The title's Play button; tapping it opens the level map.
constexpr float kPlayX = 785, kPlayY = 154;

std::size_t countLines(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (const std::string& l : lines(text)) n += l.find(part) != std::string::npos ? 1 : 0;
  return n;
}

// A tap made while the app is in the background is dropped, as the headless player drops it;
// the host used to open the level map with it on return.
TEST_F(Session, InputInTheBackgroundIsDropped) {
  for (const bool away : {false, true}) {
    SCOPED_TRACE(away ? "tap in the background" : "tap in the foreground");
    ASSERT_TRUE(start());
    frames(342);  // the title screen
    if (away) session.background();
    session.touch(0, 0, kPlayX, kPlayY);
    session.touch(2, 0, kPlayX, kPlayY);
    if (away) session.foreground();
    frames(90);
    session.stop();
    EXPECT_EQ(countLines(session.drainTrace(), " scene LevelScreen"), away ? 0u : 1u);
  }
  // What was queued before going away goes too.
  ASSERT_TRUE(start());
  frames(342);
  session.touch(0, 0, kPlayX, kPlayY);
  session.touch(2, 0, kPlayX, kPlayY);
  session.background();
  session.foreground();
  frames(90);
  session.stop();
  EXPECT_EQ(countLines(session.drainTrace(), " scene LevelScreen"), 0u);
}

// A host that sends touches and no frames: the queue keeps its bound by letting moves go, keeps
// the touch's beginning and end (the tap still lands), and the next frame says so once.
TEST_F(Session, TheInputQueueIsBoundedByDroppingMovesFirst) {
  ASSERT_TRUE(start());
  frames(342);
  session.drainLog();
  session.touch(0, 0, kPlayX, kPlayY);
  for (int i = 0; i < 200000; ++i) session.touch(1, 0, kPlayX, kPlayY);
  session.touch(2, 0, kPlayX, kPlayY);
  frames(1);
  const std::string log = session.drainLog();
  EXPECT_EQ(countLines(log, "GameNative.touch: "), 1u) << log;
  EXPECT_NE(log.find(" touch events dropped since the last frame"), std::string::npos) << log;
  frames(90);
  EXPECT_EQ(countLines(session.drainLog(), "GameNative.touch: "), 0u);
  session.stop();
  EXPECT_EQ(countLines(session.drainTrace(), " scene LevelScreen"), 1u);
}

// A scene name of megabytes was echoed whole into one log line.
TEST_F(Session, AHugeSceneNameIsCutInTheLogLine) {
  ASSERT_TRUE(start());
  session.drainLog();
  EXPECT_FALSE(session.startScene(std::string(10 << 20, 'x')));
  const std::string log = session.drainLog();
  EXPECT_LT(log.size(), 300u);
  EXPECT_NE(log.find("GameNative.startScene: refused: no screen called \"xxx"), std::string::npos);
  EXPECT_NE(log.find("... (10485760 bytes)\""), std::string::npos) << log;
  session.stop();
}

}  // namespace
