// Level 5, the dress-up: the two bird buttons that open the panel after their pulse, the two
// pages of garments and the garments that take each other's place.
#include <gtest/gtest.h>

#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/activities/creative/Dressup.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"
#include "game/overlay/setting_penal.h"
#include "tests/support/Harness.h"

namespace {

using support::Game;
using support::later;
using support::tapNode;

Dressup* play(Game& game) {
  whichLevel = 5;
  isViewLoadFirstTime = true;
  game.runtime().director().replaceScene(screens::levelScene(5));
  game.tick();
  game.wait(0.7);
  game.tap(690, 171);  // the intro's play button
  game.wait(0.8);
  return game.screen<Dressup>();
}

engine::Sprite* item(Dressup* s, int bird, int k) {
  return s->panel.itemButtons[static_cast<size_t>(bird)][static_cast<size_t>(k)];
}

// Chooses a bird and waits for the panel to open and its close button to fade in.
void choose(Game& game, Dressup* s, int bird) {
  tapNode(game, s->panel.mainButtons[static_cast<size_t>(bird)]);
  game.wait(1.55);
}

// The garments a bird wears, as a string of their numbers.
std::string worn(Dressup* s, int bird) {
  std::string out;
  for (int k = 1; k <= 8; ++k) {
    if ((bird == 1 ? s->manItems : s->womanItems)[static_cast<size_t>(k)]->isVisible())
      out += std::to_string(k);
  }
  return out;
}

TEST(Dressup, LayoutOfTheRoomThePanelAndTheBirds) {
  Game game(later());
  Dressup* s = play(game);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->overlay->introLabel->getString(), strStarpopupVocal[5]);
  EXPECT_EQ(s->selectLabel->getString(), "SELECT \n   ONE");
  EXPECT_EQ(s->selectLabel->getFont(), "CARTOONIST_KOOKY.TTF");
  EXPECT_FLOAT_EQ(s->selectLabel->getFontSize(), 20);
  EXPECT_EQ(s->panel.categoryIcon, nullptr);
  EXPECT_FLOAT_EQ(s->getPositionY(), 80);
  EXPECT_EQ(s->roomBackground->getPosition(), engine::Vec2(512, 304));
  EXPECT_EQ(s->panel.mainButtons[2]->getLocalZOrder(), 11);
  EXPECT_EQ(s->manItems[3]->getPosition(), engine::Vec2(373, 382));
  EXPECT_EQ(s->womanItems[3]->getPosition(), engine::Vec2(626, 363));
  EXPECT_EQ(worn(s, 1) + worn(s, 2), "");
  EXPECT_FLOAT_EQ(s->panel.nextArrow->getScale(), 0);
  EXPECT_EQ(s->appliedPictures[7]->getPictureName(), "RD_UseImg_7_1.png");
}

TEST(Dressup, TheBirdButtonPulsesAndThePanelOpensASecondLater) {
  Game game(later());
  Dressup* s = play(game);
  tapNode(game, s->panel.mainButtons[1]);
  EXPECT_EQ(s->panel.whichbutton, 1);
  game.wait(0.9);
  EXPECT_FLOAT_EQ(item(s, 1, 1)->getScale(), 0);
  EXPECT_GT(s->panel.mainButtons[1]->getScale(), 1.0f);
  game.wait(0.15);
  // Open: page 1 at once, tappable with no fade; the bird buttons put away.
  EXPECT_FLOAT_EQ(item(s, 1, 1)->getScale(), 1);
  EXPECT_FLOAT_EQ(item(s, 1, 5)->getScale(), 0);
  EXPECT_EQ(item(s, 1, 8)->getOpacity(), 255);
  EXPECT_FLOAT_EQ(s->panel.mainButtons[2]->getScale(), 0);
  EXPECT_FLOAT_EQ(s->panel.nextArrow->getScale(), 1);
  tapNode(game, item(s, 1, 2));
  EXPECT_EQ(worn(s, 1), "2");
  // Closed: the garments stay on, the items refuse taps again, the bird buttons come back.
  game.wait(0.5);
  tapNode(game, s->panel.panelClose);
  EXPECT_EQ(item(s, 1, 2)->getOpacity(), 254);
  EXPECT_FLOAT_EQ(s->panel.mainButtons[1]->getScale(), 1);
  EXPECT_FLOAT_EQ(s->panel.nextArrow->getScale(), 0);
  EXPECT_EQ(worn(s, 1), "2");
}

TEST(Dressup, TwoBirdButtonsWithinASecondOpenOnTheSecondBird) {
  Game game(later());
  Dressup* s = play(game);
  tapNode(game, s->panel.mainButtons[1]);
  game.wait(0.4);
  tapNode(game, s->panel.mainButtons[2]);
  EXPECT_EQ(s->panel.whichbutton, 2);
  game.wait(0.7);  // the first pulse has ended: opened on the female bird
  EXPECT_FLOAT_EQ(item(s, 2, 1)->getScale(), 1);
  EXPECT_FLOAT_EQ(item(s, 1, 1)->getScale(), 0);
  game.wait(0.5);  // and again when the second one ends
  EXPECT_FLOAT_EQ(item(s, 2, 1)->getScale(), 1);
  EXPECT_FLOAT_EQ(s->panel.mainButtons[2]->getScale(), 0);
  tapNode(game, item(s, 2, 1));
  EXPECT_EQ(worn(s, 2), "1");
  EXPECT_EQ(worn(s, 1), "");
}

TEST(Dressup, GarmentsOfOneKindTakeEachOthersPlace) {
  struct Case {
    int bird;
    std::vector<int> picks;
    std::string worn;
  };
  const Case cases[] = {
      {1, {1, 4}, "4"},          // group 1, 4, 6, 8
      {1, {3, 5, 3}, "3"},       // group 3, 5
      {1, {2, 7, 1, 6}, "267"},  // 2 and 7 go with anything
      {1, {8, 3, 2, 5}, "258"},  // the two groups apart
      {2, {2, 4, 5}, "5"},       // group 2, 4, 5
      {2, {1, 3, 6, 7, 8, 4}, "134678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.picks));
    Game game(later());
    Dressup* s = play(game);
    choose(game, s, c.bird);
    int page = 1;
    for (int k : c.picks) {
      const int want = k <= 4 ? 1 : 2;
      if (want != page) {
        tapNode(game, want == 2 ? s->panel.nextArrow : s->panel.prevArrow);
        page = want;
      }
      tapNode(game, item(s, c.bird, k));
    }
    EXPECT_EQ(worn(s, c.bird), c.worn);
  }
}

TEST(Dressup, PagesFlipAndAHiddenPageTakesNoTap) {
  Game game(later());
  Dressup* s = play(game);
  choose(game, s, 2);
  auto& p = s->panel;
  tapNode(game, p.prevArrow);  // disabled on page 1
  EXPECT_FLOAT_EQ(item(s, 2, 1)->getScale(), 1);
  tapNode(game, p.nextArrow);
  EXPECT_FLOAT_EQ(item(s, 2, 1)->getScale(), 0);
  EXPECT_FLOAT_EQ(item(s, 2, 5)->getScale(), 1);
  EXPECT_EQ(p.nextArrow->getOpacity(), 150);
  // Items 1 and 5 share a place: the tap goes to the one shown.
  tapNode(game, item(s, 2, 5));
  EXPECT_EQ(worn(s, 2), "5");
  // Choosing a bird again starts from page 1.
  tapNode(game, p.panelClose);
  game.wait(0.6);
  choose(game, s, 1);
  EXPECT_EQ(p.prevArrow->getOpacity(), 150);
  EXPECT_EQ(p.nextArrow->getOpacity(), 255);
  EXPECT_FLOAT_EQ(item(s, 1, 1)->getScale(), 1);
}

TEST(Dressup, SparklesInFrontOfTheMaleBirdAndBehindTheFemale) {
  Game game(later());
  Dressup* s = play(game);
  auto sparkleZ = [&] {
    std::vector<int> z;
    for (engine::Node* c : s->getChildren()) {
      if (dynamic_cast<engine::ParticleSystem*>(c)) z.push_back(c->getLocalZOrder());
    }
    return z;
  };
  choose(game, s, 1);
  auto mark = game.mark();
  tapNode(game, item(s, 1, 3));
  EXPECT_EQ(game.traceSince(mark, "particle"),
            std::vector<std::string>{"\"success (7).plist\" 373 462"});
  EXPECT_EQ(sparkleZ(), std::vector<int>{20});  // the birds and garments are at 5
  const auto effects = game.traceSince(mark, "effect");
  ASSERT_EQ(effects.size(), 4u);
  EXPECT_EQ(effects[1].rfind("play \"btnClick.mp3\"", 0), 0u);
  EXPECT_EQ(effects[3].rfind("play \"Sound_", 0), 0u);
  tapNode(game, s->panel.panelClose);
  game.wait(0.6);
  choose(game, s, 2);
  mark = game.mark();
  tapNode(game, item(s, 2, 3));
  EXPECT_EQ(game.traceSince(mark, "particle"),
            std::vector<std::string>{"\"success (7).plist\" 626 443"});
  // The first burst has run its course and left the scene.
  EXPECT_EQ(sparkleZ(), std::vector<int>{4});
}

}  // namespace
