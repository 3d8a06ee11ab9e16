// Level 3, the tree-house decoration, and through it the item panel that the dance party and the
// dress-up share: categories, pages, the delayed fade-in of the items, closing and praise.
#include <gtest/gtest.h>

#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/activities/creative/RoomDecoration.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"
#include "game/overlay/setting_penal.h"
#include "tests/support/Harness.h"

namespace {

using support::count;
using support::Game;
using support::later;
using support::tapNode;

// Level 3 as the level map starts it, with the intro popup closed.
RoomDecoration* play(Game& game) {
  whichLevel = 3;
  isViewLoadFirstTime = true;
  game.runtime().director().replaceScene(screens::levelScene(3));
  game.tick();
  game.wait(0.7);
  game.tap(690, 171);  // the intro's play button
  game.wait(0.8);
  return game.screen<RoomDecoration>();
}

// Opens category n from the first page and waits until its items have faded in.
void openFaded(Game& game, RoomDecoration* s, int n) {
  tapNode(game, s->panel.mainButtons[static_cast<size_t>(n)]);
  game.wait(1.05);
}

engine::Sprite* item(RoomDecoration* s, int n, int k) {
  return s->panel.itemButtons[static_cast<size_t>(n)][static_cast<size_t>(k)];
}

TEST(RoomDecoration, FrameLayoutAndTheRaisedRoom) {
  Game game(later());
  RoomDecoration* s = play(game);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->overlay->introLabel->getString(), strStarpopupVocal[3]);
  EXPECT_EQ(s->overlay->getLocalZOrder(), 300);
  EXPECT_EQ(s->hintLayer, nullptr);
  // The layer shows 80 higher; the overlay and the background are lowered back inside it.
  EXPECT_FLOAT_EQ(s->getPositionY(), 80);
  EXPECT_FLOAT_EQ(s->overlay->getPositionY(), -80);
  EXPECT_EQ(s->roomBackground->getPosition(), engine::Vec2(512, 304));
  EXPECT_EQ(s->overlay->backButton->getPosition(), engine::Vec2(50, 670));
  EXPECT_EQ(s->appliedPictures[2]->getPosition(), engine::Vec2(506, 585));
  EXPECT_EQ(s->appliedPictures[3]->getPosition(), engine::Vec2(512, 304));
  EXPECT_EQ(s->appliedPictures[3]->getLocalZOrder(), 2);
  EXPECT_EQ(s->appliedPictures[8]->getPictureName(), "RD_UseImg_8_1.png");
  EXPECT_EQ(item(s, 8, 5)->getPosition(), engine::Vec2(2000, 2000));
  EXPECT_EQ(s->panel.categoryIcon->getOpacity(), 0);
  EXPECT_EQ(s->panel.panelClose->getOpacity(), 0);
  EXPECT_FLOAT_EQ(s->panel.nextArrow->getRotation(), 180);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_FLOAT_EQ(s->panel.mainButtons[static_cast<size_t>(i)]->getScale(), i <= 4 ? 1 : 0);
  }
  EXPECT_EQ(count(game.hostCallNames(), "showInterstitial"), 1);
}

TEST(RoomDecoration, TouchesWaitForTheIntroAndItsPlayTapOpensNothing) {
  Game game(later());
  whichLevel = 3;
  game.runtime().director().replaceScene(screens::levelScene(3));
  game.tick();
  game.wait(0.7);
  RoomDecoration* s = game.screen<RoomDecoration>();
  ASSERT_TRUE(isStartpop);
  tapNode(game, s->panel.mainButtons[1]);
  EXPECT_EQ(s->panel.whichbutton, 0);
  // The play button lies over main button 4: its tap is the popup's alone.
  game.tap(690, 171);
  EXPECT_EQ(s->panel.whichbutton, 0);
  game.wait(0.8);
  tapNode(game, s->panel.mainButtons[4]);
  EXPECT_EQ(s->panel.whichbutton, 4);
  EXPECT_EQ(count(game.logLines(), "Value of whichbutton press is-->4"), 1);
}

TEST(RoomDecoration, OpeningFadesTheItemsInOnlyTheFirstTime) {
  Game game(later());
  RoomDecoration* s = play(game);
  tapNode(game, s->panel.mainButtons[2]);
  EXPECT_EQ(s->panel.categoryIcon->getPictureName(), "RD_MainButton_2.png");
  EXPECT_EQ(s->panel.mainButtons[1]->getOpacity(), 0);
  EXPECT_FLOAT_EQ(s->panel.nextArrow->getScale(), 0);
  EXPECT_FLOAT_EQ(item(s, 2, 3)->getScale(), 1);
  // Refused while the items wait and fade in: 0.5 s delay, 0.5 s fade from 254.
  game.wait(0.8);
  tapNode(game, item(s, 2, 3));
  EXPECT_EQ(s->appliedPictures[2]->getPictureName(), "RD_UseImg_2_1.png");
  game.wait(0.25);
  tapNode(game, item(s, 2, 3));
  EXPECT_EQ(s->appliedPictures[2]->getPictureName(), "RD_UseImg_2_3.png");
  // Closed and opened again: the items take a tap at once.
  tapNode(game, s->panel.panelClose);
  EXPECT_FLOAT_EQ(item(s, 2, 3)->getScale(), 0);
  EXPECT_EQ(s->panel.mainButtons[2]->getOpacity(), 255);
  EXPECT_FLOAT_EQ(s->panel.nextArrow->getScale(), 1);
  game.wait(0.6);
  tapNode(game, s->panel.mainButtons[2]);
  tapNode(game, item(s, 2, 5));
  EXPECT_EQ(s->appliedPictures[2]->getPictureName(), "RD_UseImg_2_5.png");
  EXPECT_EQ(s->panel.whichbutton, 2);
}

TEST(RoomDecoration, ReopeningAFadedCategoryAppliesTheItemUnderTheTouch) {
  Game game(later());
  RoomDecoration* s = play(game);
  openFaded(game, s, 1);
  tapNode(game, s->panel.panelClose);
  game.wait(0.6);
  const auto mark = game.mark();
  // Main button 1 and item 1 of its category share the place.
  tapNode(game, s->panel.mainButtons[1]);
  EXPECT_EQ(s->appliedPictures[1]->getPictureName(), "RD_UseImg_1_1.png");
  EXPECT_EQ(count(game.traceSince(mark, "log"), "Button 1 "), 1);
  EXPECT_EQ(game.traceSince(mark, "particle"),
            std::vector<std::string>{"\"success (7).plist\" 887 381"});
}

TEST(RoomDecoration, CloseButtonTakesTapsOnlyWhenFullyShown) {
  Game game(later());
  RoomDecoration* s = play(game);
  tapNode(game, s->panel.mainButtons[3]);
  game.wait(0.3);  // still fading in
  tapNode(game, s->panel.panelClose);
  EXPECT_EQ(s->panel.mainButtons[3]->getOpacity(), 0);
  game.wait(0.3);
  ASSERT_EQ(s->panel.panelClose->getOpacity(), 255);
  tapNode(game, s->panel.panelClose);
  EXPECT_EQ(s->panel.mainButtons[3]->getOpacity(), 255);
  // While it fades out a second tap does nothing: the main buttons are not touched again.
  game.wait(0.2);
  s->panel.mainButtons[3]->setOpacity(200);
  tapNode(game, s->panel.panelClose);
  EXPECT_EQ(s->panel.mainButtons[3]->getOpacity(), 200);
  game.wait(0.4);
  EXPECT_EQ(s->panel.panelClose->getOpacity(), 0);
  EXPECT_EQ(s->panel.categoryIcon->getOpacity(), 0);
  // The category stays the last one opened.
  EXPECT_EQ(s->panel.whichbutton, 3);
}

TEST(RoomDecoration, TheSameItemTwiceSparklesAndPraisesTwice) {
  Game game(later());
  RoomDecoration* s = play(game);
  openFaded(game, s, 4);
  const auto mark = game.mark();
  tapNode(game, item(s, 4, 4));
  tapNode(game, item(s, 4, 4));
  EXPECT_EQ(s->appliedPictures[4]->getPictureName(), "RD_UseImg_4_4.png");
  const auto effects = game.traceSince(mark, "effect");
  ASSERT_EQ(effects.size(), 8u);
  // Each pick: the sparkle sound, cut short by a word of praise 1 to 5.
  for (int pick = 0; pick < 2; ++pick) {
    EXPECT_EQ(effects[static_cast<size_t>(pick * 4)], "stop-all");
    EXPECT_EQ(effects[static_cast<size_t>(pick * 4 + 1)].rfind("play \"particle.mp3\" loop=0", 0),
              0u);
    EXPECT_EQ(effects[static_cast<size_t>(pick * 4 + 2)], "stop-all");
    EXPECT_EQ(effects[static_cast<size_t>(pick * 4 + 3)].rfind("play \"Sound_", 0), 0u);
  }
  EXPECT_EQ(game.traceSince(mark, "particle").size(), 2u);
  // The sparkles stay in the room at z 20 after they have run.
  int systems = 0;
  for (engine::Node* c : s->getChildren()) {
    if (dynamic_cast<engine::ParticleSystem*>(c) && c->getLocalZOrder() == 20) ++systems;
  }
  EXPECT_EQ(systems, 2);
}

TEST(RoomDecoration, PraiseIsSpreadOverTheFiveWords) {
  Game game(later());
  RoomDecoration* s = play(game);
  openFaded(game, s, 5);
  const auto mark = game.mark();
  for (int i = 0; i < 60; ++i) tapNode(game, item(s, 5, 1 + i % 5));
  const auto effects = game.traceSince(mark, "effect");
  for (int w = 1; w <= 5; ++w) {
    int plays = 0;
    const std::string word = "play \"Sound_" + std::to_string(w) + ".mp3\"";
    for (const auto& e : effects) plays += e.rfind(word, 0) == 0;
    EXPECT_GT(plays, 0) << w;
  }
}

TEST(RoomDecoration, PageArrowsFlipTheCategoriesAndStopAtTheEnds) {
  Game game(later());
  RoomDecoration* s = play(game);
  auto& p = s->panel;
  // The previous arrow starts disabled.
  tapNode(game, p.prevArrow);
  EXPECT_FLOAT_EQ(p.mainButtons[1]->getScale(), 1);
  EXPECT_EQ(p.prevArrow->getOpacity(), 150);
  tapNode(game, p.nextArrow);
  EXPECT_EQ(p.prevArrow->getOpacity(), 255);
  EXPECT_EQ(p.nextArrow->getOpacity(), 150);
  EXPECT_FLOAT_EQ(p.mainButtons[1]->getScale(), 0);
  EXPECT_FLOAT_EQ(p.mainButtons[8]->getScale(), 1);
  const auto mark = game.mark();
  tapNode(game, p.nextArrow);  // disabled on the last page
  EXPECT_TRUE(game.traceSince(mark, "effect").empty());
  EXPECT_FLOAT_EQ(p.mainButtons[8]->getScale(), 1);
  // Page 2's first place opens category 5, and closing keeps page 2.
  tapNode(game, p.mainButtons[5]);
  EXPECT_EQ(p.whichbutton, 5);
  game.wait(1.05);
  tapNode(game, p.panelClose);
  EXPECT_FLOAT_EQ(p.mainButtons[5]->getScale(), 1);
  EXPECT_FLOAT_EQ(p.mainButtons[1]->getScale(), 0);
  EXPECT_EQ(p.prevArrow->getOpacity(), 255);
  tapNode(game, p.prevArrow);
  EXPECT_FLOAT_EQ(p.mainButtons[1]->getScale(), 1);
  EXPECT_EQ(p.prevArrow->getOpacity(), 150);
  EXPECT_EQ(p.nextArrow->getOpacity(), 255);
}

TEST(RoomDecoration, ExitPromptStopsThePlayAndLeadsToTheMap) {
  Game game(later());
  RoomDecoration* s = play(game);
  game.back();
  game.wait(0.1);
  ASSERT_TRUE(isExitShow);
  tapNode(game, s->panel.mainButtons[1]);
  EXPECT_EQ(s->panel.whichbutton, 0);
  const int logged = s->posLogIndex;
  game.tap(600, 500);
  EXPECT_EQ(s->posLogIndex, logged);  // logged, not counted
}

}  // namespace

namespace {

TEST(CreativeRoutes, TheMapAndTheReplayStartLevelsThreeToFive) {
  support::Game game(support::later());
  struct Case {
    int level;
    std::string scene;
  };
  for (const Case& c : {Case{3, "RoomDecoration"}, Case{4, "DancingView"}, Case{5, "Dressup"}}) {
    for (engine::Scene* (*route)(int) : {&screens::levelScene, &screens::replayScene}) {
      whichLevel = c.level;
      engine::Scene* scene = route(c.level);
      ASSERT_NE(scene, nullptr) << c.level;
      game.runtime().director().replaceScene(scene);
      game.tick();
      EXPECT_EQ(game.runningSceneName(), c.scene);
    }
  }
}

}  // namespace
