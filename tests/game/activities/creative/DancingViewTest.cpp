// Level 4, the dance party: the item panel at the top with its dancers, the fourth category's
// three pages and the praise that two quick picks share.
#include <gtest/gtest.h>

#include "engine/effects/SkeletonNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/activities/creative/DancingView.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"
#include "game/overlay/setting_penal.h"
#include "tests/support/Harness.h"

namespace {

using support::count;
using support::Game;
using support::later;
using support::tapNode;

DancingView* play(Game& game) {
  whichLevel = 4;
  isViewLoadFirstTime = true;
  game.runtime().director().replaceScene(screens::levelScene(4));
  game.tick();
  game.wait(0.7);
  game.tap(690, 171);  // the intro's play button
  game.wait(0.8);
  return game.screen<DancingView>();
}

engine::Sprite* item(DancingView* s, int n, int k) {
  return s->panel.itemButtons[static_cast<size_t>(n)][static_cast<size_t>(k)];
}

// Opens category n and waits until its items take taps.
void openReady(Game& game, DancingView* s, int n) {
  tapNode(game, s->panel.mainButtons[static_cast<size_t>(n)]);
  game.wait(1.55);
}

int praises(const std::vector<std::string>& effects) {
  int n = 0;
  for (const auto& e : effects) n += e.rfind("play \"Sound_", 0) == 0;
  return n;
}

TEST(DancingView, LayoutAndHiddenDancers) {
  Game game(later());
  DancingView* s = play(game);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->overlay->introLabel->getString(), strStarpopupVocal[4]);
  EXPECT_FLOAT_EQ(s->getPositionY(), 0);  // this scene is not raised
  EXPECT_EQ(s->overlay->moreAppsButton->getPosition(), engine::Vec2(974, 670));
  EXPECT_EQ(s->panel.panelClose->getOpacity(), 255);
  EXPECT_FLOAT_EQ(s->panel.nextArrow->getScale(), 0);
  EXPECT_EQ(s->panel.categoryIcon->getLocalZOrder(), 15);
  EXPECT_EQ(item(s, 3, 2)->getLocalZOrder(), 15);
  EXPECT_EQ(s->appliedPictures[1], nullptr);
  EXPECT_EQ(s->appliedPictures[4]->getPosition(), engine::Vec2(514, 581));
  const engine::Vec2 places[5] = {{}, {58, 90}, {871, 110}, {264, 110}, {503, 105}};
  for (int d = 1; d <= 4; ++d) {
    engine::SkeletonNode* dancer = s->dancers[static_cast<size_t>(d)];
    ASSERT_NE(dancer, nullptr);
    EXPECT_FALSE(dancer->isVisible());
    EXPECT_EQ(dancer->getPosition(), places[d]);
    EXPECT_FLOAT_EQ(dancer->getScaleY(), 0.2f);
    EXPECT_EQ(dancer->getLocalZOrder(), 1);
  }
}

TEST(DancingView, ItemsWaitOneAndAHalfSecondsAtEveryOpening) {
  Game game(later());
  DancingView* s = play(game);
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    tapNode(game, s->panel.mainButtons[2]);
    EXPECT_EQ(s->panel.categoryIcon->getPictureName(), "DV_MainBtn_2.png");
    game.wait(1.4);
    tapNode(game, item(s, 2, 3));
    EXPECT_EQ(s->appliedPictures[2]->getPictureName(), "DV_Use_Img_2_1.png");
    game.wait(0.15);
    tapNode(game, item(s, 2, 3));
    EXPECT_EQ(s->appliedPictures[2]->getPictureName(), "DV_Use_Img_2_3.png");
    tapNode(game, s->panel.panelClose);
    // Closing takes every item back to 254 and stops its fade.
    EXPECT_EQ(item(s, 2, 3)->getOpacity(), 254);
    EXPECT_EQ(item(s, 2, 3)->getNumberOfRunningActions(), 0);
    EXPECT_EQ(s->panel.mainButtons[2]->getOpacity(), 255);
    game.wait(0.6);
    s->appliedPictures[2]->setTexture("DV_Use_Img_2_1.png");
  }
  // A close tapped in the middle of the fade-in leaves the items at 254 for good.
  tapNode(game, s->panel.mainButtons[5]);
  game.wait(1.2);  // the close button is back at 255, the items still fading
  ASSERT_EQ(item(s, 5, 1)->getNumberOfRunningActions(), 1);
  tapNode(game, s->panel.panelClose);
  game.wait(1.0);
  EXPECT_EQ(item(s, 5, 1)->getOpacity(), 254);
}

TEST(DancingView, CloseBeforeAnyCategoryOnlyClicksAndFades) {
  Game game(later());
  DancingView* s = play(game);
  const auto mark = game.mark();
  tapNode(game, s->panel.panelClose);
  const auto effects = game.traceSince(mark, "effect");
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[1].rfind("play \"btnClick.mp3\"", 0), 0u);
  EXPECT_EQ(s->panel.whichbutton, 0);
  EXPECT_EQ(s->panel.mainButtons[1]->getOpacity(), 255);
  game.wait(0.6);
  EXPECT_EQ(s->panel.panelClose->getOpacity(), 0);
  // The main buttons still open their categories, and the close button fades in again.
  tapNode(game, s->panel.mainButtons[1]);
  EXPECT_EQ(s->panel.whichbutton, 1);
  game.wait(0.6);
  EXPECT_EQ(s->panel.panelClose->getOpacity(), 255);
}

TEST(DancingView, DancersComeOnStageAndStayWithoutPraise) {
  Game game(later());
  DancingView* s = play(game);
  openReady(game, s, 1);
  const auto mark = game.mark();
  tapNode(game, item(s, 1, 3));
  tapNode(game, item(s, 1, 1));
  tapNode(game, item(s, 1, 3));  // again: its dance starts over
  game.wait(0.5);
  EXPECT_TRUE(s->dancers[1]->isVisible());
  EXPECT_TRUE(s->dancers[3]->isVisible());
  EXPECT_FALSE(s->dancers[2]->isVisible());
  EXPECT_EQ(praises(game.traceSince(mark, "effect")), 0);
  EXPECT_EQ(game.traceSince(mark, "particle").front(), "\"success (7).plist\" 539 645");
  // The picked button swells and settles at its scale.
  game.wait(0.6);
  EXPECT_FLOAT_EQ(item(s, 1, 3)->getScale(), 1);
  // Item 5 waits off screen: at most four dancers.
  EXPECT_EQ(item(s, 1, 5)->getPosition(), engine::Vec2(8040, 643));
  tapNode(game, s->panel.panelClose);
  EXPECT_TRUE(s->dancers[3]->isVisible());
}

TEST(DancingView, TwoPicksWithinAFifthOfASecondShareOnePraise) {
  Game game(later());
  DancingView* s = play(game);
  openReady(game, s, 5);
  auto mark = game.mark();
  tapNode(game, item(s, 5, 2));
  game.wait(0.1);
  tapNode(game, item(s, 5, 4));
  game.wait(0.5);
  EXPECT_EQ(praises(game.traceSince(mark, "effect")), 1);
  EXPECT_EQ(s->appliedPictures[5]->getPictureName(), "DV_Use_Img_5_4.png");
  mark = game.mark();
  tapNode(game, item(s, 5, 2));
  game.wait(0.3);
  tapNode(game, item(s, 5, 2));
  game.wait(0.3);
  EXPECT_EQ(praises(game.traceSince(mark, "effect")), 2);
}

TEST(DancingView, TheFourthCategoryPagesAndKeepsItsPage) {
  Game game(later());
  DancingView* s = play(game);
  auto& p = s->panel;
  auto shown = [&] {
    std::string out;
    for (int k = 1; k <= 5; ++k) {
      if (item(s, 4, k)->getScale() > 0) out += std::to_string(k);
    }
    return out;
  };
  openReady(game, s, 4);
  EXPECT_FLOAT_EQ(p.nextArrow->getScale(), 1);
  EXPECT_EQ(shown(), "12");
  tapNode(game, p.prevArrow);  // disabled on page 1
  EXPECT_EQ(p.whichpage, 1);
  tapNode(game, p.nextArrow);
  EXPECT_EQ(shown(), "34");
  EXPECT_EQ(p.prevArrow->getOpacity(), 255);
  EXPECT_EQ(p.nextArrow->getOpacity(), 255);
  tapNode(game, p.nextArrow);
  EXPECT_EQ(shown(), "5");
  EXPECT_EQ(p.nextArrow->getOpacity(), 150);
  tapNode(game, p.nextArrow);  // disabled on page 3
  EXPECT_EQ(p.whichpage, 3);
  EXPECT_EQ(count(game.logLines(), "value of whichpage is-->3"), 1);
  // The item in the middle: the third page's only one.
  tapNode(game, item(s, 4, 5));
  EXPECT_EQ(s->appliedPictures[4]->getPictureName(), "DV_Use_Img_4_5.png");
  // Closed and opened again: items 1 and 2 come back, the page and the arrows stay as they were.
  tapNode(game, p.panelClose);
  EXPECT_FLOAT_EQ(p.nextArrow->getScale(), 0);
  game.wait(0.6);
  tapNode(game, p.mainButtons[4]);
  EXPECT_EQ(shown(), "12");
  EXPECT_EQ(p.whichpage, 3);
  EXPECT_EQ(p.nextArrow->getOpacity(), 150);
  game.wait(1.55);
  tapNode(game, p.prevArrow);
  EXPECT_EQ(shown(), "34");
  // Other categories show no arrows.
  tapNode(game, p.panelClose);
  game.wait(0.6);
  tapNode(game, p.mainButtons[3]);
  EXPECT_FLOAT_EQ(p.prevArrow->getScale(), 0);
  EXPECT_EQ(shown(), "");
}

// A page flip within a picked item's 1 s pulse ends it: the new page alone shows, and a tap on
// the place the two items share applies the one that shows.
TEST(DancingView, APageFlipEndsThePulseAndATapAppliesTheItemShown) {
  Game game(later());
  DancingView* s = play(game);
  auto& p = s->panel;
  openReady(game, s, 4);
  tapNode(game, item(s, 4, 1));
  EXPECT_EQ(s->appliedPictures[4]->getPictureName(), "DV_Use_Img_4_1.png");
  game.wait(0.2);
  tapNode(game, p.nextArrow);
  ASSERT_EQ(p.whichpage, 2);
  game.wait(1.0);
  EXPECT_FLOAT_EQ(item(s, 4, 1)->getScale(), 0);
  EXPECT_FLOAT_EQ(item(s, 4, 3)->getScale(), 1);
  ASSERT_EQ(item(s, 4, 1)->getPosition(), item(s, 4, 3)->getPosition());
  tapNode(game, item(s, 4, 3));
  EXPECT_EQ(s->appliedPictures[4]->getPictureName(), "DV_Use_Img_4_3.png");
}

}  // namespace
