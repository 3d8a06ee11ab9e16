// Start-up, the first-launch mark, banner fitting, background/foreground and the host bridge.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameState.h"
#include "game/app/TextToSpeechController.h"
#include "tests/support/Harness.h"

namespace {

using support::Game;

// Trace lines are matched as whole strings, so the game time, the order and the wording all count:
// the first-launch mark is stored before the music starts, both at time 0.000. The size check is
// an ASSERT because the lines after it index into the trace and would read past the end of a
// shorter one.
TEST(Startup, TraceOfTheFirstLaunch) {
  Game game;
  const auto& t = game.trace();
  ASSERT_GE(t.size(), 4u);
  EXPECT_EQ(t[0], "0.000 store set-bool \"isFirstTime\" true");
  EXPECT_EQ(t[1], "0.000 music play \"bird-game-bg-music.mp3\" loop=1");
  EXPECT_EQ(t[2], "0.000 music volume 0.05");
  EXPECT_EQ(game.traceOf("scene"), (std::vector<std::string>{"StartScreen"}));
  EXPECT_TRUE(isStartedFirstTime);
  EXPECT_EQ(game.runtime().director().getOpenGLView()->getName(), AppDelegate::kViewName);
  EXPECT_FALSE(game.runtime().director().isDisplayStats());
  EXPECT_DOUBLE_EQ(game.runtime().director().getAnimationInterval(), 1.0 / 60.0);
}

// Both launches read one settings file, so the directory is declared outside the inner blocks and
// outlives both games. The first block destroys its game before the second is built, as closing
// and reopening the app would.
TEST(Startup, FirstLaunchThenLaterLaunchWithTheSameStore) {
  support::TempDir dir;
  headless::Options o;
  o.settingsPath = dir.file("settings.json").string();
  {
    Game first(o);
    EXPECT_TRUE(isStartedFirstTime);
  }
  {
    Game later(o);
    EXPECT_FALSE(isStartedFirstTime);
    // Reading front() relies on a later launch still writing at least one store line. That line
    // must not be about isFirstTime, because the mark is already in the file.
    EXPECT_TRUE(later.traceOf("store").front().find("isFirstTime") == std::string::npos);
  }
}

// These globals outlive a Game, so they are dirtied before the game is built and must be reset by
// its start-up. whichLevel goes in as 9 and comes out as 1, which is why tests that need another
// level set it after building the Game.
TEST(Startup, EveryVariableStartsFreshAtLaunch) {
  whichLevel = 9;
  cntAds = 4;
  isExitShow = true;
  strStarpopupVocal[3] = "left over";
  Game game;
  EXPECT_EQ(game.globalsLine(),
            "whichLevel=1 isStartpop=0 isExitShow=0 isStartedFirstTime=1 isViewLoadFirstTime=0 "
            "cntAds=0");
  EXPECT_TRUE(strStarpopupVocal[3].empty());
  EXPECT_EQ(i5_Width, 0);
  EXPECT_TRUE(strVocalLang.empty());
}

// scale is what the host writes and expectScale what the layer ends up with. The two differ when
// the written scale is refused or no keys are written, and then the layer gets 1.
struct BannerCase {
  const char* name;
  bool writeKeys;
  bool top;
  float scale;
  engine::Vec2 anchor;
  float expectScale;
};

// A banner at the top goes with anchor y 0 and one at the bottom with anchor y 1. Only the height
// shrinks: at 0.9 a 768-high layer covers 691.2, leaving 76.8 for the banner, while scaleX stays
// 1. A refused scale does not disturb the anchor, as the row with -2 and a top banner shows.
TEST(Banner, AnchorAndScaleFromTheHostKeys) {
  const std::vector<BannerCase> cases = {
      {"banner at the bottom", true, false, 0.9f, {0.5f, 1.0f}, 0.9f},
      {"banner at the top", true, true, 0.9f, {0.5f, 0.0f}, 0.9f},
      {"keys absent: bottom, full height", false, false, 0, {0.5f, 1.0f}, 1.0f},
      // A scale no banner needs is taken as absent: at 0 the title was all black and deaf.
      {"scale 0", true, false, 0.0f, {0.5f, 1.0f}, 1.0f},
      {"negative scale", true, true, -2.0f, {0.5f, 0.0f}, 1.0f},
      {"tiny scale", true, false, 1e-30f, {0.5f, 1.0f}, 1.0f},
      {"huge scale", true, false, 1e30f, {0.5f, 1.0f}, 1.0f},
      {"just inside", true, false, 0.1f, {0.5f, 1.0f}, 0.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    headless::Options o;
    o.writeHostKeys = c.writeKeys;
    o.bannerTop = c.top;
    o.bannerScale = c.scale;
    Game game(o);
    engine::Node* layer = game.runningLayer();
    // A failed ASSERT returns from the whole test, so the remaining rows are not run either.
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getAnchorPoint(), c.anchor);
    EXPECT_FLOAT_EQ(layer->getScaleY(), c.expectScale);
    EXPECT_FLOAT_EQ(layer->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(viewScaleY, c.expectScale);
    // Applied again every period with unchanged keys: nothing changes.
    game.wait(1.0);
    EXPECT_EQ(layer->getAnchorPoint(), c.anchor);
    EXPECT_FLOAT_EQ(layer->getScaleY(), c.expectScale);
  }
}

// At scale 1 the choice of anchor must not shift anything: layer heights 0 and 768 land on the
// same world heights for both banner positions.
TEST(Banner, FullScaleKeepsTheWholeHeightWhateverTheAnchor) {
  for (bool top : {false, true}) {
    headless::Options o;
    o.bannerTop = top;
    Game game(o);
    engine::Node* layer = game.runningLayer();
    EXPECT_NEAR(layer->convertToWorldSpace({0, 0}).y, 0, 1e-3);
    EXPECT_NEAR(layer->convertToWorldSpace({0, 768}).y, 768, 1e-3);
  }
}

TEST(Banner, AScaleOutOfRangeIsSaidOnceAndTakenAsFullHeight) {
  headless::Options o;
  o.bannerScale = -3.0f;
  Game game(o);
  game.wait(7.0);  // past the splash, with the fitting applied again and again
  const auto& log = game.logLines();
  EXPECT_EQ(std::count(log.begin(), log.end(),
                       "settings: \"scaleRate\" -3 is outside 0.1 to 10; using 1"),
            1);
  // The layer is fetched only now because the splash's layer is no longer the running one after 7
  // seconds.
  EXPECT_EQ(game.runningLayer()->getScaleY(), 1.0f);
}

TEST(Banner, LogLineNamesTheLayerTagAndScale) {
  Game game;
  const auto& log = game.logLines();
  // The first fitting runs before the splash sets its tag.
  EXPECT_NE(std::find(log.begin(), log.end(), "Name ->  Tag-> -1 Scale->1.000000"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "Name ->  Tag-> 100 Scale->1.000000"), log.end());
}

// The mark is taken after the effect has started, so each trace must hold exactly one pause and
// one resume. The single active effect at the end shows that the loop was paused and carried on,
// not stopped.
TEST(Lifecycle, BackgroundPausesAndForegroundResumes) {
  Game game;
  game.wait(5.5);  // the looped effect of the hand-over is playing
  const double before = game.time();
  const auto mark = game.mark();
  game.background();
  game.wait(3);
  EXPECT_DOUBLE_EQ(game.time(), before);  // the frame loop is stopped
  game.foreground();
  game.wait(0.5);
  EXPECT_GT(game.time(), before);
  EXPECT_EQ(game.traceSince(mark, "music"), (std::vector<std::string>{"pause", "resume"}));
  EXPECT_EQ(game.traceSince(mark, "effect"), (std::vector<std::string>{"pause-all", "resume-all"}));
  EXPECT_TRUE(game.runtime().audio().activeEffects().size() == 1);
}

TEST(HostBridge, SpeechStopsTheTextBeforeAndMissingMethodsAreSkipped) {
  {
    Game game;
    // Calls made during start-up come before this index and are left out of the comparison.
    const auto mark = game.hostCalls().size();
    TextToSpeechController::text_To_Speech("one", strVocalLang);
    TextToSpeechController::text_To_Speech("two", strVocalLang);
    std::vector<std::string> names;
    for (auto i = mark; i < game.hostCalls().size(); ++i)
      names.push_back(game.hostCalls()[i].method);
    EXPECT_EQ(names, (std::vector<std::string>{"StopTextToSpeech", "PlayTextToSpeech",
                                               "StopTextToSpeech", "PlayTextToSpeech"}));
    EXPECT_EQ(game.hostCalls().back().args, (std::vector<std::string>{"two"}));
  }
  {
    headless::Options o;
    // A missing method leaves no entry in the recorded calls, and the play request that follows it
    // must still go out.
    o.missingHostMethods = {"StopTextToSpeech", "showMore"};
    Game game(o);
    TextToSpeechController::text_To_Speech("hello", "");
    EXPECT_EQ(game.hostCallNames(), (std::vector<std::string>{"PlayTextToSpeech"}));
    game.wait(6);  // the game goes on
    EXPECT_EQ(game.traceOf("scene").size(), 2u);
  }
}

}  // namespace
