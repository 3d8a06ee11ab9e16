// Level 1: the owl that flies tap by tap to the tree house, and the mini-game popup of the small
// flying games.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/activities/creative/FindTheBird.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"
#include "game/menus/LevelScreen.h"
#include "game/overlay/Hint.h"
#include "game/overlay/MiniGamePopup.h"
#include "game/overlay/setting_penal.h"
#include "tests/support/Harness.h"

namespace {

using support::count;
using support::Game;
using support::later;
using support::tapNode;

// Level 1 as the level map starts it, with the intro popup closed.
FindTheBird* play(Game& game) {
  whichLevel = 1;
  isViewLoadFirstTime = true;
  game.runtime().director().replaceScene(screens::levelScene(1));
  game.tick();
  game.wait(0.7);
  game.tap(690, 171);  // the intro's play button
  game.wait(0.8);
  return game.screen<FindTheBird>();
}

// One accepted tap every 0.6 s, on the owl wherever it is.
void flap(Game& game, FindTheBird* s, int taps) {
  for (int i = 0; i < taps; ++i) {
    tapNode(game, s->owl);
    game.wait(0.6);
  }
}

TEST(FindTheBird, FrameAndLayout) {
  Game game(later());
  FindTheBird* s = play(game);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->overlay->introLabel->getString(), "Help Little Bird To Find A Tree");
  EXPECT_EQ(s->overlay->moreAppsButton->getPosition(), engine::Vec2(974, 700));
  EXPECT_EQ(s->overlay->backButton->getPosition(), engine::Vec2(50, 700));
  EXPECT_EQ(s->overlay->getLocalZOrder(), 300);
  EXPECT_EQ(s->worldLayer->getLocalZOrder(), 10);
  EXPECT_EQ(s->owl->getPosition(), engine::Vec2(807, 331));
  EXPECT_EQ(s->owl->getOpacity(), 255);
  EXPECT_EQ(s->backgrounds[7]->getPositionX(), 512 - 7 * 1024);
  EXPECT_EQ(s->sceneryObjects[6]->getPosition(), engine::Vec2(-4400, 1));
  EXPECT_EQ(s->treeHouse->getAnchorPoint(), engine::Vec2(0.5f, 0));
  EXPECT_EQ(s->miniGamePopup->getLocalZOrder(), 100);
  EXPECT_FLOAT_EQ(s->miniGamePopup->getScale(), 0);
  EXPECT_EQ(s->miniGamePopup->popupTitle->getString(), "LEVEL FAILED!");  // shown at game over
  EXPECT_EQ(s->miniGamePopup->popupButtons[1]->getPosition(), engine::Vec2(507, 238));
  // The ring marks the owl until the first accepted tap.
  EXPECT_EQ(s->hintLayer->ringHint->getPosition(), s->owl->getPosition());
  // Its ad-cache timer does nothing here.
  game.wait(1.0);
  EXPECT_EQ(count(game.logLines(), "FullADSCache"), 0);
}

TEST(FindTheBird, IntroUpOutsideTheOwlAndAStillMovingLandscapeRefuseTaps) {
  Game game(later());
  whichLevel = 1;
  game.runtime().director().replaceScene(FindTheBird::createScene());
  game.tick();
  game.wait(0.7);
  FindTheBird* s = game.screen<FindTheBird>();
  game.tap(807, 331);  // the intro popup is up
  EXPECT_EQ(s->worldLayer->getNumberOfRunningActions(), 0);
  game.tap(690, 171);
  game.wait(0.8);
  game.tap(700, 331);  // beside the owl
  EXPECT_EQ(s->worldLayer->getNumberOfRunningActions(), 0);
  tapNode(game, s->owl);
  EXPECT_EQ(s->hintLayer->ringHint->getPosition(), s->hintLayer->parkingPosition());
  game.wait(0.25);
  tapNode(game, s->owl);  // the landscape is still moving
  game.wait(0.3);
  EXPECT_FLOAT_EQ(s->worldLayer->getPositionX(), 100);
  tapNode(game, s->owl);  // and free again
  game.wait(0.6);
  EXPECT_FLOAT_EQ(s->worldLayer->getPositionX(), 200);
}

TEST(FindTheBird, TheSixtyFifthTapLandsTheOwlWithoutScrolling) {
  Game game(later());
  FindTheBird* s = play(game);
  flap(game, s, 64);
  EXPECT_FLOAT_EQ(s->worldLayer->getPositionX(), 6400);
  EXPECT_EQ(count(game.logLines(), "Level Complete"), 0);
  tapNode(game, s->owl);
  EXPECT_EQ(count(game.logLines(), "Level Complete"), 1);
  game.wait(0.55);  // landed: the completion rule runs before the popup grows
  EXPECT_FLOAT_EQ(s->worldLayer->getPositionX(), 6400);
  EXPECT_EQ(s->owl->getPosition(), engine::Vec2(715, 200));
  EXPECT_EQ(s->owl->getPictureName(), "FB_Owl.png");
  EXPECT_EQ(cntAds, 1);
  EXPECT_LT(s->overlay->completionPopup->getScale(), 1.0f);
  game.wait(0.7);
  EXPECT_FLOAT_EQ(s->overlay->completionPopup->getScale(), 1.0f);
  EXPECT_EQ(count(game.hostCallNames(), "showInterstitial"), 1);  // the entry one
  // No game over comes after the landing.
  game.wait(8);
  EXPECT_EQ(count(game.logLines(), "Gameover"), 0);
  EXPECT_FLOAT_EQ(s->miniGamePopup->getScale(), 0);
}

TEST(FindTheBird, AFurtherTapOnTheLandedOwlCompletesAgain) {
  Game game(later());
  FindTheBird* s = play(game);
  s->worldLayer->setPositionX(6400);  // as after 64 taps
  tapNode(game, s->owl);
  game.wait(1.5);
  ASSERT_EQ(cntAds, 1);
  // The landed owl lies under the completion popup's buttons: tap it between two of them.
  game.tap(748, 200);
  game.wait(0.6);
  ASSERT_EQ(game.screen<FindTheBird>(), s);
  EXPECT_EQ(count(game.logLines(), "Level Complete"), 2);
  EXPECT_EQ(cntAds, 2);
  EXPECT_EQ(count(game.hostCallNames(), "showInterstitial"), 2);  // entry, second completion
  EXPECT_FLOAT_EQ(s->worldLayer->getPositionX(), 6400);
}

double timeOf(const Game& game, const std::string& line) {
  for (const auto& t : game.trace()) {
    if (t.size() > line.size() && t.compare(t.size() - line.size(), line.size(), line) == 0)
      return std::stod(t);
  }
  return -1;
}

TEST(FindTheBird, GameOverSevenSecondsAfterTheLastAcceptedTap) {
  Game game(later());
  FindTheBird* s = play(game);
  tapNode(game, s->owl);
  const double first = game.time();
  game.wait(6.9);  // the owl waits at the bottom: a late tap restarts its flight from there
  EXPECT_FLOAT_EQ(s->owl->getPositionY(), 0);
  tapNode(game, s->owl);
  const double late = game.time();
  game.wait(0.2);
  EXPECT_GT(s->owl->getPositionY(), 0);
  game.wait(6.6);
  EXPECT_EQ(count(game.logLines(), "Gameover"), 0);
  EXPECT_GT(game.time() - first, 7.0);
  game.wait(0.3);
  ASSERT_EQ(count(game.logLines(), "Gameover"), 1);
  EXPECT_NEAR(timeOf(game, "log Gameover") - late, 7.0, 0.04);
  EXPECT_EQ(s->owl->getOpacity(), 254);
  // While the popup grows, the owl refuses taps.
  game.wait(0.3);
  ASSERT_GT(s->miniGamePopup->getScale(), 0.0f);
  ASSERT_LT(s->miniGamePopup->getScale(), 1.0f);
  tapNode(game, s->owl);
  EXPECT_EQ(s->worldLayer->getNumberOfRunningActions(), 0);
  game.wait(0.4);
  EXPECT_FLOAT_EQ(s->miniGamePopup->getScale(), 1.0f);
}

// Taps made while the app is in the background, or queued just before it went there, never
// reach the level; a touch that was down then is cancelled.
TEST(FindTheBird, TouchesAroundTheBackgroundAreNotPlayedOnReturn) {
  Game game(later());
  FindTheBird* s = play(game);
  const engine::Vec2 owl = s->owl->getPosition();
  engine::Director& d = game.runtime().director();
  d.queueTouch(engine::TouchPhase::Began, 0, owl);
  d.queueTouch(engine::TouchPhase::Ended, 0, owl);
  game.background();
  tapNode(game, s->owl);
  game.foreground();
  game.wait(1);
  EXPECT_FLOAT_EQ(s->worldLayer->getPositionX(), 0);
  EXPECT_EQ(s->owl->getPosition(), owl);
  // Down when the app left: the owl answers a touch as it goes down, so that one flap stands;
  // the touch ends there, and its lift after the return is not played.
  game.down(owl.x, owl.y);
  game.background();
  game.foreground();
  const auto mark = game.mark();
  game.up(owl.x, owl.y);
  game.wait(0.6);
  EXPECT_FLOAT_EQ(s->worldLayer->getPositionX(), 100);
  EXPECT_TRUE(game.traceSince(mark, "log").empty());  // a lift logs where it was
  tapNode(game, s->owl);                              // and the level takes taps as before
  game.wait(0.6);
  EXPECT_FLOAT_EQ(s->worldLayer->getPositionX(), 200);
}

// Ends a game with one tap and waits until the popup is shown.
FindTheBird* toGameOver(Game& game) {
  FindTheBird* s = play(game);
  tapNode(game, s->owl);
  game.wait(7.7);
  return s;
}

TEST(MiniGamePopup, CloseLeavesNoPlayBehind) {
  Game game(later());
  FindTheBird* s = toGameOver(game);
  ASSERT_TRUE(s->miniGamePopup->isShown());
  const auto mark = game.mark();
  tapNode(game, s->miniGamePopup->popupClose);
  game.wait(0.6);
  EXPECT_FLOAT_EQ(s->miniGamePopup->getScale(), 0);
  EXPECT_TRUE(game.traceSince(mark, "effect").empty());  // no sound
  tapNode(game, s->owl);
  EXPECT_EQ(s->worldLayer->getNumberOfRunningActions(), 0);
  EXPECT_NE(game.screen<FindTheBird>(), nullptr);
}

TEST(MiniGamePopup, ButtonsReplayLeaveAndCallTheHost) {
  struct Case {
    int button;
    std::string scene;  // "" stays
    int showMore;
  };
  for (const Case& c : {Case{1, "FindTheBird", 0}, Case{2, "LevelScreen", 0}, Case{3, "", 1}}) {
    SCOPED_TRACE(c.button);
    Game game(later());
    FindTheBird* s = toGameOver(game);
    const auto mark = game.mark();
    tapNode(game, s->miniGamePopup->popupButtons[static_cast<size_t>(c.button - 1)]);
    EXPECT_EQ(s->miniGamePopup->popupChoice, c.button);
    EXPECT_TRUE(game.traceSince(mark, "effect").empty());
    EXPECT_EQ(count(game.traceSince(mark, "host"), "showMore"), c.showMore);
    if (c.scene.empty()) {
      EXPECT_EQ(game.screen<FindTheBird>(), s);
      continue;
    }
    EXPECT_TRUE(game.runtime().director().isFading());
    game.wait(0.6);
    EXPECT_EQ(game.traceSince(mark, "scene"), std::vector<std::string>{c.scene});
    // A replay shows the intro again but no interstitial.
    EXPECT_EQ(count(game.traceSince(mark, "host"), "showInterstitial"), 0);
  }
}

TEST(MiniGamePopup, TouchesDoNothingUntilItIsFullyShown) {
  Game game(later());
  FindTheBird* s = play(game);
  tapNode(game, s->owl);
  game.wait(7.3);  // growing
  ASSERT_GT(s->miniGamePopup->getScale(), 0.0f);
  tapNode(game, s->miniGamePopup->popupButtons[1]);
  game.wait(0.5);
  EXPECT_EQ(s->miniGamePopup->popupChoice, 0);
  EXPECT_NE(game.screen<FindTheBird>(), nullptr);
}

TEST(MiniGamePopup, StyleVariations) {
  Game game(later());
  game.tick();
  MiniGamePopupStyle style;
  style.title = "GOOD!";
  style.titlePosition = {517, 520};
  style.titleColor = {255, 242, 180};
  style.buttonY = {220, 220, 220};
  style.closePosition = {730, 545};
  style.iconRaise = 40;
  style.scoreText = "YOUR SCORE:00";
  MiniGamePopup* p = MiniGamePopup::create(style);
  ASSERT_NE(p, nullptr);
  game.runningScene()->addChild(p);
  EXPECT_EQ(p->popupIcon->getPosition(), engine::Vec2(512, 424));
  EXPECT_EQ(p->popupClose->getPosition(), engine::Vec2(730, 545));
  EXPECT_FLOAT_EQ(p->popupButtons[2]->getPositionY(), 220);
  EXPECT_EQ(p->popupTitle->getTextColor(), (engine::Color4B{255, 242, 180, 255}));
  ASSERT_NE(p->popupScoreLabel, nullptr);
  EXPECT_EQ(p->popupScoreLabel->getString(), "YOUR SCORE:00");
  EXPECT_FLOAT_EQ(p->popupScoreLabel->getFontSize(), 45);
  // Children in the order they are drawn.
  const auto& kids = p->getChildren();
  ASSERT_EQ(kids.size(), 9u);
  EXPECT_EQ(kids[0], p->popupBoard);
  EXPECT_EQ(kids[3], p->popupClose);
  EXPECT_EQ(kids[7], p->popupTitle);
}

TEST(FindTheBird, EveryPictureItLoadsIsInTheCatalog) {
  Game game(later());
  FindTheBird* s = play(game);
  flap(game, s, 3);
  game.wait(8);
  EXPECT_TRUE(game.runtime().catalog().unknownNames().empty())
      << *game.runtime().catalog().unknownNames().begin();
}

}  // namespace
