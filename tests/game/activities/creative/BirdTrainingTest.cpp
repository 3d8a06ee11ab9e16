// Level 9: the chick that learns to fly up and back down by alternate taps on two arrows.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/activities/creative/BirdTraining.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"
#include "game/overlay/Hint.h"
#include "game/overlay/MiniGamePopup.h"
#include "game/overlay/setting_penal.h"
#include "tests/support/Harness.h"

namespace {

using support::count;
using support::Game;
using support::later;
using support::tapNode;
using Side = BirdTraining::Side;

// Level 9 as the level map starts it, with the intro popup closed.
BirdTraining* play(Game& game) {
  whichLevel = 9;
  isViewLoadFirstTime = true;
  game.runtime().director().replaceScene(screens::levelScene(9));
  game.tick();
  game.wait(0.7);
  game.tap(690, 171);  // the intro's play button
  game.wait(0.8);
  return game.screen<BirdTraining>();
}

// Both stages' arrows stand in the same two places.
void tapSide(Game& game, Side side) { game.tap(side == Side::Left ? 97 : 935, 312); }

// Unhurried alternate taps, each move finished before the next tap.
void beats(Game& game, Side first, int taps) {
  for (int i = 0; i < taps; ++i) {
    const bool left = (first == Side::Left) == (i % 2 == 0);
    tapSide(game, left ? Side::Left : Side::Right);
    game.wait(0.6);
  }
}

double timeOf(const Game& game, const std::string& line) {
  for (const auto& t : game.trace()) {
    if (t.size() > line.size() && t.compare(t.size() - line.size(), line.size(), line) == 0)
      return std::stod(t);
  }
  return -1;
}

TEST(BirdTraining, FrameAndLayout) {
  Game game(later());
  BirdTraining* s = play(game);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->overlay->introLabel->getString(),
            "Help the Princess to train her Bird on How to Fly!");
  EXPECT_EQ(s->overlay->backButton->getPosition(), engine::Vec2(50, 700));
  EXPECT_EQ(s->lowerBackground->getPosition(), engine::Vec2(512, 767));
  EXPECT_FLOAT_EQ(s->upperBackground->getScale(), 0);
  EXPECT_EQ(s->chick->getPosition(), engine::Vec2(506, 220));
  EXPECT_EQ(s->chick->getPictureName(), "BT_Bird_anim_5.png");  // its frames played once
  EXPECT_EQ(s->climbArrows[0]->getOpacity(), 255);
  EXPECT_EQ(s->returnArrows[1]->getOpacity(), 0);
  EXPECT_FLOAT_EQ(s->topPopup->getScale(), 0);
  EXPECT_EQ(s->hintLayer->ringHint->getPosition(), s->climbArrows[0]->getPosition());
  MiniGamePopup* popup = s->miniGamePopup;
  EXPECT_EQ(popup->popupTitle->getString(), "LEVEL FAILED!");
  EXPECT_EQ(popup->popupButtons[1]->getPosition(), engine::Vec2(507, 237));
  EXPECT_FLOAT_EQ(popup->popupClose->getScale(), 0);
  EXPECT_EQ(popup->popupClose->getPosition(), engine::Vec2(734, 550));
  // The ad-cache timer writes its line 1 s after set-up on a later launch.
  EXPECT_EQ(count(game.logLines(), "FullADSCache"), 1);
}

TEST(BirdTraining, ArrowsMustAlternateAndRefuseTapsWhilePulsing) {
  Game game(later());
  BirdTraining* s = play(game);
  auto y = [&] { return s->worldLayer->getPositionY(); };
  tapSide(game, Side::Left);
  EXPECT_EQ(s->climbArrows[0]->getOpacity(), 150);
  EXPECT_EQ(s->climbArrows[1]->getOpacity(), 255);
  EXPECT_EQ(s->hintLayer->ringHint->getPosition(), s->hintLayer->parkingPosition());
  game.wait(0.3);
  tapSide(game, Side::Right);  // a quick beat: the two moves add up
  game.wait(0.3);
  tapSide(game, Side::Left);  // enabled again, but still pulsing
  game.wait(0.5);
  EXPECT_FLOAT_EQ(y(), -100);
  tapSide(game, Side::Left);  // idle now
  game.wait(0.3);
  tapSide(game, Side::Left);  // the same arrow twice: refused while pulsing...
  game.wait(1.2);
  tapSide(game, Side::Left);  // ...and after
  game.wait(0.6);
  EXPECT_FLOAT_EQ(y(), -150);
  EXPECT_EQ(s->climbArrows[0]->getOpacity(), 150);
  EXPECT_EQ(s->climbArrows[1]->getOpacity(), 255);
}

TEST(BirdTraining, NoTimeLimitBeforeTheFirstBeat) {
  Game game(later());
  BirdTraining* s = play(game);
  game.wait(30);
  EXPECT_EQ(count(game.logLines(), "Gameover"), 0);
  EXPECT_FLOAT_EQ(s->miniGamePopup->getScale(), 0);
  tapSide(game, Side::Right);  // either arrow may begin
  EXPECT_EQ(s->climbArrows[1]->getOpacity(), 150);
}

TEST(BirdTraining, ALateBeatPutsTheGameOverOffAndTheFailedPopupCannotBeClosed) {
  Game game(later());
  BirdTraining* s = play(game);
  tapSide(game, Side::Left);
  game.wait(7.3);  // the chick waits at the bottom
  EXPECT_FLOAT_EQ(s->chick->getPositionY(), 50 + 110);
  tapSide(game, Side::Right);
  const double late = game.time();
  game.wait(0.4);
  EXPECT_GT(s->chick->getPositionY(), 160);
  game.wait(7.0);
  EXPECT_EQ(count(game.logLines(), "Gameover"), 0);
  game.wait(0.2);
  ASSERT_EQ(count(game.logLines(), "Gameover"), 1);
  EXPECT_NEAR(timeOf(game, "log Gameover") - late, 7.5, 0.04);
  EXPECT_EQ(s->chick->getPictureName(), "BT_Bird_anim_2.png");
  // The popup grows while the arrows fade: they refuse taps.
  game.wait(0.2);
  ASSERT_GT(s->miniGamePopup->getScale(), 0.0f);
  ASSERT_LT(s->miniGamePopup->getScale(), 1.0f);
  tapSide(game, Side::Left);
  EXPECT_EQ(s->worldLayer->getNumberOfRunningActions(), 0);
  game.wait(0.5);
  ASSERT_TRUE(s->miniGamePopup->isShown());
  // Where a close button would be: nothing.
  game.tap(734, 550);
  game.wait(1.5);
  EXPECT_TRUE(s->miniGamePopup->isShown());
  EXPECT_EQ(s->miniGamePopup->popupChoice, 0);
  // The arrows are back at 255, but the popup takes every touch.
  EXPECT_EQ(s->climbArrows[0]->getOpacity(), 255);
  EXPECT_EQ(s->climbArrows[1]->getOpacity(), 255);
  tapSide(game, Side::Left);
  EXPECT_EQ(s->worldLayer->getNumberOfRunningActions(), 0);
  const auto mark = game.mark();
  tapNode(game, s->miniGamePopup->popupButtons[0]);  // replay
  game.wait(0.6);
  EXPECT_EQ(game.traceSince(mark, "scene"), std::vector<std::string>{"BirdTraining"});
  EXPECT_NE(game.screen<BirdTraining>(), s);
}

TEST(BirdTraining, ClimbReturnAndLanding) {
  struct Case {
    Side first;
    engine::Vec2 chickAtReturn;
  };
  for (const Case& c : {Case{Side::Left, {900, 600}}, Case{Side::Right, {900, 500}}}) {
    SCOPED_TRACE(c.first == Side::Left ? "left first" : "right first");
    Game game(later());
    BirdTraining* s = play(game);
    beats(game, c.first, 14);
    EXPECT_FLOAT_EQ(s->worldLayer->getPositionY(), -700);
    EXPECT_FALSE(s->secondStage);
    // The 15th beat, on the same side as the first, ends the climb and does not scroll.
    tapSide(game, c.first);
    EXPECT_TRUE(s->secondStage);
    EXPECT_EQ(count(game.logLines(), "location .y -->312"), 1);
    game.wait(2);
    EXPECT_FLOAT_EQ(s->worldLayer->getPositionY(), -700);
    // No arrow answers while the chick flies out and the picture shows.
    const auto quiet = game.mark();
    tapSide(game, Side::Left);
    tapSide(game, Side::Right);
    EXPECT_TRUE(game.traceSince(quiet, "effect").empty());
    game.wait(3.6);
    EXPECT_FLOAT_EQ(s->topPopup->getScale(), 1);
    game.wait(4.0);
    EXPECT_FLOAT_EQ(s->worldLayer->getPositionY(), -700);
    EXPECT_EQ(s->chick->getPosition(), c.chickAtReturn);
    EXPECT_FLOAT_EQ(s->upperBackground->getScale(), 1);
    EXPECT_FLOAT_EQ(s->parentBirds->getScale(), 0);
    EXPECT_EQ(s->climbArrows[0]->getOpacity(), 0);
    EXPECT_EQ(s->returnArrows[0]->getOpacity(), 255);
    EXPECT_EQ(s->returnArrows[1]->getOpacity(), 255);
    // The return stage, too, waits for its first beat.
    game.wait(20);
    EXPECT_EQ(count(game.logLines(), "Gameover"), 0);
    const Side back = c.first == Side::Left ? Side::Right : Side::Left;
    beats(game, back, 14);
    EXPECT_FLOAT_EQ(s->worldLayer->getPositionY(), 0);
    EXPECT_EQ(cntAds, 0);
    beats(game, back, 1);  // the 15th beat of the return lands the chick
    EXPECT_EQ(s->returnArrows[0]->getOpacity(), 254);
    EXPECT_EQ(s->returnArrows[1]->getOpacity(), 254);
    game.wait(4.5);
    EXPECT_EQ(s->chick->getPosition(), engine::Vec2(506, 230));
    EXPECT_EQ(s->returnArrows[0]->getOpacity(), 150);
    game.wait(0.7);
    EXPECT_FLOAT_EQ(s->overlay->completionPopup->getScale(), 1);
    EXPECT_EQ(cntAds, 1);
    game.wait(10);
    EXPECT_EQ(count(game.logLines(), "Gameover"), 0);
    EXPECT_TRUE(game.runtime().catalog().unknownNames().empty())
        << *game.runtime().catalog().unknownNames().begin();
  }
}

}  // namespace
