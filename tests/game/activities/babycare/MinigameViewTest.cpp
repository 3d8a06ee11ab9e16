// Level 13: the catch-the-bird game, its lanes, posts, score and popup.
#include <gtest/gtest.h>

#include "engine/effects/SkeletonNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/activities/babycare/MinigameView.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"
#include "game/menus/LevelScreen.h"
#include "game/overlay/MiniGamePopup.h"
#include "game/overlay/setting_penal.h"
#include "tests/support/Harness.h"

namespace {

using support::Game;
using support::later;

// The game as the baby-care menu starts it, its intro closed with the play button. The stages
// start 1.7 s after that.
MinigameView* play(Game& game, bool started = true) {
  game.runtime().director().replaceScene(screens::babyCareScene(4));
  game.tick();
  game.wait(0.7);
  game.tap(690, 171);
  if (started) game.wait(1.75);
  return game.screen<MinigameView>();
}

void tapUp(Game& game) { game.tap(53, 441); }
void tapDown(Game& game) { game.tap(53, 370); }

TEST(MinigameView, FrameLayoutAndTheGameStartingWhenTheIntroHasGone) {
  Game game(later());
  MinigameView* s = play(game, false);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(whichLevel, 13);
  EXPECT_EQ(s->hintLayer, nullptr);
  EXPECT_EQ(s->overlay->backButton->getPosition(), engine::Vec2(50, 700));
  EXPECT_EQ(s->scoreLabel->getString(), "00");
  EXPECT_EQ(s->postBoxes[3][4]->getPosition(), engine::Vec2(219 + 3 * 520 + 11, 721));
  EXPECT_TRUE(s->posts[1][1]->isFlippedY());
  EXPECT_FALSE(s->posts[1][2]->isFlippedY());
  EXPECT_FALSE(s->postBoxes[1][1]->isVisible());
  EXPECT_EQ(s->stageLayers[2]->getPositionX(), 1024);
  EXPECT_EQ(s->miniGamePopup->getLocalZOrder(), 2);
  // Still standing until the overlay starts the game.
  game.wait(1.6);
  EXPECT_EQ(s->stageLayers[1]->getNumberOfRunningActions(), 0);
  game.wait(0.2);
  EXPECT_EQ(s->stageLayers[1]->getNumberOfRunningActions(), 1);
  // Stage 1 moves 204.8 points a second (it started 0.133 s ago).
  game.wait(1.0);
  EXPECT_NEAR(s->stageLayers[1]->getPositionX(), -204.8 * 1.133, 1.0);
}

TEST(MinigameView, LanesStayBetweenZeroAndFiveHundredAndAreSpacedByTheLock) {
  Game game(later());
  MinigameView* s = play(game);
  s->unscheduleUpdate();  // no posts in the way of this test
  EXPECT_EQ(s->flyingBird->getPositionY(), 400);
  tapUp(game);
  EXPECT_EQ(s->flyingBird->getPositionY(), 500);
  EXPECT_EQ(s->dummyBird->getPositionY(), 613);
  // A second tap within 0.2 s: ignored, without even the pulse.
  tapUp(game);
  EXPECT_EQ(s->upButton->getNumberOfRunningActions(), 1);  // the first pulse, still running
  game.wait(0.25);
  EXPECT_EQ(s->upButton->getNumberOfRunningActions(), 0);
  // At the top the tap pulses but does not move the bird.
  tapUp(game);
  EXPECT_EQ(s->upButton->getNumberOfRunningActions(), 1);
  EXPECT_EQ(s->flyingBird->getPositionY(), 500);
  for (int i = 0; i < 7; ++i) {
    game.wait(0.25);
    tapDown(game);
  }
  EXPECT_EQ(s->flyingBird->getPositionY(), 0);
  EXPECT_EQ(s->dummyBird->getPositionY(), 113);
  EXPECT_EQ(s->downButton->getNumberOfRunningActions(), 1);
}

TEST(MinigameView, PostsThatPassScoreOnceAndTheFirstContactEndsTheGame) {
  Game game(later());
  MinigameView* s = play(game);
  // High (y 400) over the first rising post, low for the hanging one, high again for the third.
  game.wait(1.6);
  EXPECT_EQ(s->scoreLabel->getString(), "5");
  tapDown(game);
  game.wait(2.0);
  tapUp(game);
  game.wait(3.3);
  EXPECT_EQ(s->score, 15);
  EXPECT_EQ(s->scoreLabel->getString(), "15");
  EXPECT_FLOAT_EQ(s->postBoxes[1][3]->getScaleX(), 0);
  EXPECT_EQ(s->upButton->getOpacity(), 255);
  // Left high, the bird meets stage 2's first post, which hangs from the top.
  game.wait(1.0);
  EXPECT_EQ(s->upButton->getOpacity(), 250);
  EXPECT_EQ(s->downButton->getOpacity(), 250);
  EXPECT_FALSE(s->isUpdateScheduled());
  EXPECT_EQ(s->stageLayers[2]->getNumberOfRunningActions(), 0);
  EXPECT_EQ(s->postBoxes[2][1]->getNumberOfRunningActions(), 1);
  EXPECT_EQ(s->miniGamePopup->popupTitle->getString(), "BAD");
  EXPECT_EQ(s->miniGamePopup->popupScoreLabel->getString(), "YOUR SCORE:15");
  // The lane buttons are dead now.
  game.wait(0.3);
  tapDown(game);
  EXPECT_EQ(s->downButton->getNumberOfRunningActions(), 0);
  // The bird falls; the popup grows in after 1 s and reaches full size 0.5 s later.
  game.wait(1.5);
  EXPECT_LT(s->flyingBird->getPositionY(), 0);
  EXPECT_FLOAT_EQ(s->flyingBird->getRotation(), 30);
  EXPECT_FLOAT_EQ(s->miniGamePopup->getScale(), 1);
}

TEST(MinigameView, FortyPointsAreGoodAndThirtyFiveBad) {
  struct Case {
    int score;
    const char* title;
    const char* icon;
  };
  for (const Case& c :
       {Case{40, "GOOD", "MiniGame_Icon1.png"}, Case{35, "BAD", "MiniGame_Icon2.png"}}) {
    Game game(later());
    MinigameView* s = play(game);
    s->score = c.score;
    s->stopAllCustomFunctions();
    EXPECT_EQ(s->miniGamePopup->popupTitle->getString(), c.title) << c.score;
    EXPECT_EQ(s->miniGamePopup->popupIcon->getPictureName(), c.icon) << c.score;
    EXPECT_EQ(s->miniGamePopup->popupScoreLabel->getString(),
              "YOUR SCORE:" + std::to_string(c.score));
  }
}

TEST(MinigameView, ThePopupReplaysAFreshGameOrLeadsToTheLevelMap) {
  {
    Game game(later());
    MinigameView* s = play(game);
    s->stopAllCustomFunctions();
    game.wait(1.6);
    game.tap(388, 220);
    game.wait(0.6);
    MinigameView* fresh = game.screen<MinigameView>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, s);
    EXPECT_EQ(fresh->score, 0);
    game.wait(0.6);
    EXPECT_FLOAT_EQ(fresh->overlay->introPopup->getScale(), 1);
  }
  {
    Game game(later());
    MinigameView* s = play(game);
    s->stopAllCustomFunctions();
    game.wait(1.6);
    game.tap(507, 220);
    game.wait(0.6);
    EXPECT_NE(game.screen<LevelScreen>(), nullptr);
  }
  {
    // The close button dismisses the popup; the game stays over.
    Game game(later());
    MinigameView* s = play(game);
    s->stopAllCustomFunctions();
    game.wait(1.6);
    game.tap(730, 545);
    game.wait(0.6);
    EXPECT_FLOAT_EQ(s->miniGamePopup->getScale(), 0);
    EXPECT_EQ(game.screen<MinigameView>(), s);
  }
}

}  // namespace
