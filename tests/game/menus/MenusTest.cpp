// The title screen and the level map, driven like a player would.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Button.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/menus/LevelScreen.h"
#include "game/menus/MainScreen.h"
#include "game/overlay/Particle.h"
#include "tests/support/Harness.h"

namespace {

using support::count;
using support::Game;

// By 5.7 s the splash has handed over at 5.1 s and its 0.5 s fade has ended at 5.6 s, so the tests
// start on a title that takes taps.
Game& toTitle(Game& game) {
  game.wait(5.7);
  return game;
}

TEST(Title, SpeaksItsNameAndThePlayButtonLeadsToTheMap) {
  Game game;
  toTitle(game);
  ASSERT_NE(game.screen<MainScreen>(), nullptr);
  // The mark is an index into the trace. Reading from it leaves out what the start-up logged, such
  // as the music.
  const auto mark = game.mark();
  game.tap(785, 154);
  EXPECT_EQ(game.traceSince(mark, "particle").size(), 1u);
  // The music started at the hand-over took id 1, so the first sound of a tap gets id 2.
  EXPECT_EQ(game.traceSince(mark, "effect"),
            (std::vector<std::string>{"play \"button_press.mp3\" loop=0 id=2"}));
  // The title must still be there 0.5 s after the tap and the map by 0.6 s, which pins the delay
  // between the two.
  game.wait(0.5);
  EXPECT_NE(game.screen<MainScreen>(), nullptr);
  game.wait(0.1);
  ASSERT_NE(game.screen<LevelScreen>(), nullptr);
  EXPECT_FALSE(game.runtime().director().isFading());  // no transition
}

TEST(Title, EggTapsWithinASecondOpenTheMorePageOnce) {
  Game game;
  toTitle(game);
  MainScreen* s = game.screen<MainScreen>();
  const engine::Rect egg = s->moreAppsEgg->getBoundingBox();
  // The egg's box is in the screen's own space, while a tap is given in world space.
  const engine::Vec2 at = s->convertToWorldSpace({egg.midX(), egg.midY()});
  // The taps fall at about 0, 0.2, 0.4 and 0.6 s, all within the second that the first one opens.
  // After the loop and the 0.5 s wait about 1.3 s have passed, so the fifth tap counts again.
  for (int i = 0; i < 4; ++i) {
    game.tap(at.x, at.y);
    game.wait(0.2);
  }
  EXPECT_EQ(count(game.hostCallNames(), "showMore"), 1);
  game.wait(0.5);
  game.tap(at.x, at.y);
  EXPECT_EQ(count(game.hostCallNames(), "showMore"), 2);
}

TEST(Title, BackKeyEndsTheAppAtOnce) {
  Game game;
  toTitle(game);
  const auto mark = game.mark();
  // No wait follows: the app must have ended by the time the key call returns, with the sounds
  // stopped and nothing else played.
  game.back();
  EXPECT_TRUE(game.ended());
  EXPECT_EQ(game.traceSince(mark, "end").size(), 1u);
  EXPECT_EQ(game.traceSince(mark, "effect"), (std::vector<std::string>{"stop-all"}));
}

TEST(Title, IdleAnimationsStartAtFourSeconds) {
  Game game;
  toTitle(game);
  MainScreen* s = game.screen<MainScreen>();
  // This is 6.2 s into the run, 1.1 s after the hand-over began. The next wait leads to 9.7 s, 4.6
  // s after it.
  game.wait(0.5);
  EXPECT_NEAR(s->playButton->getScale(), 1.0f, 1e-4);  // grown in at 1 s
  game.wait(3.5);                                      // func_BtnEffect has started the turn
  EXPECT_GT(s->playButton->getRotation(), 0.0f);
  // Only both being visible together is ruled out. Either one, or neither, may show at this
  // moment.
  EXPECT_FALSE(s->princessClosedEyes->isVisible() && s->smallOwlEyes->isVisible());
}

// The flock flaps once at the start of each pass across the sky (one frame change, then the
// second picture holds), and flies each pass from where it was placed to the left edge.
TEST(Title, TheFlockFlapsOncePerPass) {
  Game game;
  while (!game.screen<MainScreen>()) game.tick();
  const engine::Sprite* flock = game.screen<MainScreen>()->birdFlock;
  struct Change {
    double time;
    std::string picture;
    float x;
  };
  std::vector<Change> changes;
  std::string shown = flock->getPictureName();
  const double start = game.time();
  float leftMost = flock->getPositionX();
  // The third pass would begin at about 10 s and add a fourth change, so the loop has to end
  // before that.
  for (int i = 0; i < 590; ++i) {  // two passes, short of the third
    game.tick();
    leftMost = std::min(leftMost, flock->getPositionX());
    if (flock->getPictureName() != shown) {
      shown = flock->getPictureName();
      changes.push_back({game.time() - start, shown, flock->getPositionX()});
    }
  }
  // The three are the flap at 0.1 s, the first picture again at 5.0 s and the flap at 5.1 s. The
  // assertion also guards the indexing below.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_NEAR(changes[0].time, 0.1, 0.02);
  EXPECT_EQ(changes[0].picture, "Ms_GroupBird2.png");
  EXPECT_NEAR(changes[1].time, 5.0, 0.02);  // the second pass begins, from the right
  EXPECT_EQ(changes[1].picture, "Ms_GroupBird1.png");
  // The place is recorded in the tick of the picture change, so the flock must already be back on
  // the right when its first picture returns.
  EXPECT_GT(changes[1].x, 940);
  EXPECT_NEAR(changes[2].time, 5.1, 0.02);
  EXPECT_LT(leftMost, -45);  // each pass reaches the left edge, at -50
  EXPECT_TRUE(flock->isVisible());
}

Game& toMap(Game& game) {
  toTitle(game);
  game.tap(785, 154);
  // The map has replaced the title by 0.6 s after the tap, so 0.7 s is enough to be on it.
  game.wait(0.7);
  return game;
}

TEST(Map, SpeaksAfterAFifthOfASecondAndHomeAndBackLeadToTheTitle) {
  Game game;
  toTitle(game);
  game.tap(785, 154);
  game.wait(0.6);
  ASSERT_NE(game.screen<LevelScreen>(), nullptr);
  // The map entered at the end of the frame that built it; it speaks 0.2 s later.
  const auto& t = game.trace();
  // Each trace line begins with its time, which stod reads up to the first character that is no
  // number. A value of -1 means that no such line was found.
  double entered = -1, spoke = -1;
  for (const auto& line : t) {
    if (line.find("scene LevelScreen") != std::string::npos) entered = std::stod(line);
    if (line.find("PlayTextToSpeech \"Select A Level\"") != std::string::npos)
      spoke = std::stod(line);
  }
  ASSERT_GE(entered, 0);
  // At 0.6 s after the tap the map is too young to have spoken, so the trace is read again later.
  // Had it never spoken, -1 would fail the comparison.
  game.wait(0.3);
  for (const auto& line : game.trace()) {
    if (line.find("PlayTextToSpeech \"Select A Level\"") != std::string::npos)
      spoke = std::stod(line);
  }
  EXPECT_NEAR(spoke - entered, 0.2, 0.02);

  game.tap(50, 600);  // home: no transition
  EXPECT_NE(game.screen<MainScreen>(), nullptr);
  game.tap(785, 154);
  game.wait(0.7);
  game.back();  // fades to the title
  EXPECT_TRUE(game.runtime().director().isFading());
  // The title is already found as the current screen while the fade towards it still runs.
  EXPECT_NE(game.screen<MainScreen>(), nullptr);
}

TEST(Map, ScrollPositionForEachLevel) {
  // The percentages fall from 100 at level 1 to 0 at level 9. The numbers just outside that range,
  // 0 and 10, give 100 like level 1.
  const std::vector<std::pair<int, float>> cases = {{1, 100}, {2, 100},  {3, 88}, {4, 80},
                                                    {5, 71},  {6, 62},   {7, 50}, {8, 36},
                                                    {9, 0},   {10, 100}, {0, 100}};
  for (const auto& [level, percent] : cases) {
    SCOPED_TRACE(level);
    Game game;
    // The level is set after the game is built and before the map is created, so it is in place
    // whenever the map reads it. A new game for each case keeps one scroll position from leaking
    // into the next.
    whichLevel = level;
    game.runtime().director().replaceScene(LevelScreen::createScene());
    game.tick();
    game.wait(1.1);
    LevelScreen* m = game.screen<LevelScreen>();
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(m->scrollView->getScrolledPercentVertical(), percent, 0.05);
  }
}

TEST(Map, LevelButtonRunsOnceAndStartsTheLevelHalfASecondLater) {
  Game game;
  toMap(game);
  LevelScreen* m = game.screen<LevelScreen>();
  const engine::Vec2 b7 =
      m->levelButtons[6]->convertToWorldSpace({m->levelButtons[6]->getContentSize().width / 2,
                                               m->levelButtons[6]->getContentSize().height / 2});
  // Scroll so that level 7 is on screen.
  m->scrollView->jumpToPercentVertical(50);
  // Scrolling moves the button in world space, so the point to touch has to be worked out after
  // the jump. Index 6 is level 7, and half the content size is the button's middle in its own
  // space.
  const engine::Vec2 at =
      m->levelButtons[6]->convertToWorldSpace({m->levelButtons[6]->getContentSize().width / 2,
                                               m->levelButtons[6]->getContentSize().height / 2});
  (void)b7;
  const auto mark = game.mark();
  game.down(at.x, at.y);  // the finger stays down
  // The level is chosen as the finger goes down, without waiting for the release.
  EXPECT_EQ(whichLevel, 7);
  // Ids 1 and 2 went to the music and the play button's sound, so this one gets 3.
  EXPECT_EQ(game.traceSince(mark, "effect"),
            (std::vector<std::string>{"stop-all", "play \"buttons.mp3\" loop=0 id=3"}));
  // A small move under a finger still down must not run the button's action again. A second run
  // would show as another burst or another "stop-all".
  game.move(at.x + 2, at.y);
  game.wait(0.3);
  EXPECT_EQ(game.traceSince(mark, "particle").size(), 1u);
  EXPECT_EQ(count(game.traceSince(mark, "effect"), "stop-all"), 1);  // ran once
  // Together the waits make 0.55 s, just past the half second after which the level starts.
  game.wait(0.25);
  EXPECT_TRUE(isViewLoadFirstTime);
  EXPECT_EQ(game.runningSceneName(), "LevelScreen_BabyCare");
}

TEST(Map, MoreAppsReachesTheHostOnDownAndOnRelease) {
  Game game;
  toMap(game);
  const auto mark = game.mark();
  game.tap(974, 600);
  // One tap is a press and a release, and each of them calls the host, hence two entries.
  EXPECT_EQ(game.traceSince(mark, "host"), (std::vector<std::string>{"showMore", "showMore"}));
}

TEST(Screens, EveryPictureTheyLoadIsInTheCatalog) {
  Game game;
  toMap(game);
  LevelScreen* m = game.screen<LevelScreen>();
  m->scrollView->jumpToPercentVertical(50);
  game.wait(10);  // every frame animation has gone round
  game.runtime().director().replaceScene(LevelScreen::createScene());
  game.wait(1);
  // The name after << is read only when the check fails, so begin() is never dereferenced on an
  // empty set.
  EXPECT_TRUE(game.runtime().catalog().unknownNames().empty())
      << *game.runtime().catalog().unknownNames().begin();
}

}  // namespace
