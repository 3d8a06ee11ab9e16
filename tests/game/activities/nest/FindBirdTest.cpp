// Level 8: the night search, the flight over the clouds and the search among the trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/effects/SkeletonNode.h"
#include "engine/scene/Sprite.h"
#include "game/activities/nest/FindBird_View1.h"
#include "game/activities/nest/FindBird_View2.h"
#include "game/activities/nest/FindBird_View3.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"
#include "game/overlay/ExitPopoupView.h"
#include "game/overlay/setting_penal.h"
#include "tests/support/Harness.h"

namespace {

using support::Game;
using support::later;

template <class Screen>
Screen* enter(Game& game) {
  whichLevel = 8;
  game.runtime().director().replaceScene(Screen::createScene());
  game.tick();
  return game.screen<Screen>();
}

// The first scene, its intro closed with a tap away from the sheet (the popup's play button lies
// over the sheet, so its tap pulls the sheet too) and the room lit.
FindBird_View1* awakeRoom(Game& game) {
  FindBird_View1* s = enter<FindBird_View1>(game);
  game.wait(0.7);
  // Close the intro as its play button does, without a touch reaching the room.
  s->overlay->introPopup->setScale(0);
  isStartpop = false;
  game.wait(0.6);
  return s;
}

// A design-canvas point on the screen for a point of the room (which sits 70 higher).
engine::Vec2 onScreen(const engine::Node* node) { return node->convertToWorldSpace({0, 0}); }

void tapWorld(Game& game, const engine::Node* node, engine::Vec2 offset = {}) {
  const engine::Vec2 p = node->getParent()->convertToWorldSpace(node->getPosition()) + offset;
  game.tap(p.x, p.y);
}

TEST(FindBirdNight, TheRoomWakesAfterHalfASecondAndTheSheetIsPulledOnce) {
  Game game(later());
  FindBird_View1* s = enter<FindBird_View1>(game);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getPositionY(), 70);
  EXPECT_EQ(s->background->getPositionY(), 384 - 70);
  EXPECT_EQ(s->bedsheet->getOpacity(), 250);
  EXPECT_TRUE(s->birdEyes->isVisible());
  EXPECT_FALSE(s->flyingBird->isVisible());
  // Before the bird wakes the sheet cannot be pulled: a touch there (before the intro popup has
  // grown) is handled, but finds nothing to do.
  game.wait(0.2);
  tapWorld(game, s->bedsheet, {-150, -60});
  EXPECT_EQ(s->sleepingBird->getNumberOfRunningActions(), 0);
  EXPECT_EQ(s->sleepingBird->getOpacity(), 255);
  game.wait(0.4);
  EXPECT_EQ(s->bedsheet->getOpacity(), 255);
  EXPECT_FALSE(s->birdEyes->isVisible());

  s->overlay->introPopup->setScale(0);
  isStartpop = false;
  const float sheetY = s->bedsheet->getPositionY();
  tapWorld(game, s->bedsheet, {-150, -60});  // on the sheet, away from the bird
  EXPECT_EQ(s->bedsheet->getOpacity(), 250);
  EXPECT_EQ(s->bedsheet->getPositionY(), sheetY - 50);
  EXPECT_EQ(s->sleepingBird->getLocalZOrder(), 4);
  // The bird walks for 2.5 s; taps on it meanwhile do nothing, not even on the sheet again.
  game.wait(1.0);
  tapWorld(game, s->sleepingBird);
  tapWorld(game, s->bedsheet, {-150, 0});
  EXPECT_EQ(s->sleepingBird->getOpacity(), 255);
  EXPECT_EQ(s->bedsheet->getPositionY(), sheetY - 50);
  game.wait(1.6);
  EXPECT_EQ(s->sleepingBird->getPosition(), engine::Vec2(903, 330));
  tapWorld(game, s->sleepingBird);
  EXPECT_EQ(s->sleepingBird->getOpacity(), 0);
  EXPECT_TRUE(s->flyingBird->isVisible());
  // Up out of the picture in 5 s, then the fade into the film.
  game.wait(5.0);
  game.wait(0.6);
  EXPECT_NE(game.screen<FindBird_View2>(), nullptr);
}

TEST(FindBirdNight, ABirdTappedAboveTheSheetBeforeThePullFliesAtOnce) {
  Game game(later());
  FindBird_View1* s = awakeRoom(game);
  const engine::Rect sheet = s->bedsheet->getBoundingBox();
  const engine::Rect bird = s->sleepingBird->getBoundingBox();
  ASSERT_GT(bird.maxY(), sheet.maxY());
  const engine::Vec2 head = s->convertToWorldSpace(engine::Vec2(bird.midX(), bird.maxY() - 10));
  game.tap(head.x, head.y);
  EXPECT_EQ(s->sleepingBird->getOpacity(), 0);
  EXPECT_TRUE(s->flyingBird->isVisible());
  EXPECT_EQ(s->bedsheet->getOpacity(), 255);  // never pulled
}

TEST(FindBirdNight, TouchesWaitWhileTheIntroIsUpAndEveryEndIsLogged) {
  Game game(later());
  FindBird_View1* s = enter<FindBird_View1>(game);
  game.wait(0.7);
  ASSERT_TRUE(isStartpop);
  const std::size_t logs = game.logLines().size();
  const int index = s->posLogIndex;
  tapWorld(game, s->bedsheet, {-150, -60});
  EXPECT_EQ(s->bedsheet->getOpacity(), 255);
  EXPECT_EQ(s->posLogIndex, index + 1);
  const auto& lines = game.logLines();
  EXPECT_NE(
      std::find(lines.begin() + static_cast<long>(logs), lines.end(), "Vec2(POSX*373,POSY*113)"),
      lines.end());
}

TEST(FindBirdFilm, TouchesDoNothingButTheBackButtonStillOpensThePrompt) {
  Game game(later());
  FindBird_View2* s = enter<FindBird_View2>(game);
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->overlay->introPopup->getScale(), 0);
  game.wait(2);
  const engine::Vec2 bird = s->flyingBird->getPosition();
  game.tap(bird.x, bird.y + 70);
  game.drag(200, 300, 800, 300);
  EXPECT_EQ(s->posLogIndex, 3);
  EXPECT_FALSE(isExitShow);
  const engine::Vec2 back = onScreen(s->overlay) + s->overlay->backButton->getPosition();
  game.tap(back.x, back.y);
  game.wait(0.5);
  EXPECT_TRUE(isExitShow);
  EXPECT_NE(s->overlay->exitPrompt(), nullptr);
}

TEST(FindBirdFilm, TheLeavesFallAtTenSecondsAndTheSearchFollows) {
  Game game(later());
  FindBird_View2* s = enter<FindBird_View2>(game);
  const std::size_t m = game.mark();
  game.wait(9.0);
  EXPECT_TRUE(game.traceSince(m, "particle").empty());
  game.wait(1.05);
  EXPECT_EQ(game.traceSince(m, "particle"), std::vector<std::string>{"\"leafFall.plist\" 561 366"});
  EXPECT_FLOAT_EQ(s->flyingBird->getScale(), 0);
  game.wait(0.55);
  EXPECT_NE(game.screen<FindBird_View3>(), nullptr);
}

TEST(FindBirdSearch, SpotsAreAPermutationDrawnAnewEachTime) {
  Game game(later());
  std::set<std::vector<int>> seen;
  for (int run = 0; run < 8; ++run) {
    FindBird_View3* s = enter<FindBird_View3>(game);
    std::vector<int> spots(s->randomSpot.begin() + 1, s->randomSpot.end());
    std::vector<int> sorted = spots;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (int i = 1; i <= 6; ++i) {
      // Each plant hides the bird whose spot is that plant's.
      const int bird = s->Img_Plants[static_cast<size_t>(i)]->getTag();
      EXPECT_EQ(s->randomSpot[static_cast<size_t>(bird)], i);
      EXPECT_EQ(s->hiddenBirds[static_cast<size_t>(bird)]->getPosition(),
                s->birdSpots[static_cast<size_t>(i)]);
    }
    seen.insert(spots);
  }
  EXPECT_GT(seen.size(), 1u);
}

// The search scene with the baby behind plant `babyPlant`.
FindBird_View3* searchWithBabyAt(Game& game, int babyPlant) {
  FindBird_View3* s = enter<FindBird_View3>(game);
  for (int i = 1; i <= 6; ++i) {
    if (s->Img_Plants[static_cast<size_t>(i)]->getTag() == FindBird_View3::kBaby) {
      const int other = s->Img_Plants[static_cast<size_t>(babyPlant)]->getTag();
      s->Img_Plants[static_cast<size_t>(i)]->setTag(other);
      s->Img_Plants[static_cast<size_t>(babyPlant)]->setTag(FindBird_View3::kBaby);
      break;
    }
  }
  return s;
}

TEST(FindBirdSearch, AWrongBirdFliesOffAndTheBabyCompletesTheLevel) {
  Game game(later());
  FindBird_View3* s = searchWithBabyAt(game, 2);
  const int wrong = s->Img_Plants[1]->getTag();
  tapWorld(game, s->Img_Plants[1]);
  EXPECT_TRUE(s->answerMarks[1]->isVisible());
  EXPECT_EQ(s->answerMarks[1]->getPictureName(), "FindBird_View3_Ans2.png");
  game.wait(4.6);
  EXPECT_FLOAT_EQ(s->hiddenBirds[static_cast<size_t>(wrong)]->getPositionY(), 1200);

  const std::size_t m = game.mark();
  tapWorld(game, s->Img_Plants[2]);
  EXPECT_EQ(s->answerMarks[2]->getPictureName(), "FindBird_View3_Ans1.png");
  EXPECT_EQ(s->answerMarks[2]->getColor(), (engine::Color3B{0, 0, 0}));
  game.wait(4.2);
  EXPECT_EQ(game.traceSince(m, "particle"),
            std::vector<std::string>{"\"success (7).plist\" 512 454"});
  game.wait(0.4);
  EXPECT_FLOAT_EQ(s->overlay->completionPopup->getScale(), 1);
  // Risen to 500, it hops there for ever.
  EXPECT_GE(s->hiddenBirds[5]->getPositionY(), 500);
  EXPECT_LE(s->hiddenBirds[5]->getPositionY(), 520);
}

TEST(FindBirdSearch, ADragNeverOpensAPlantAndScrollsOnlyWithinTheLandscape) {
  Game game(later());
  FindBird_View3* s = enter<FindBird_View3>(game);
  const engine::Vec2 p = s->getParent()->convertToWorldSpace(s->Img_Plants[1]->getPosition());
  // Ends back on plant 1 after travelling 40 points: a drag, not a tap.
  game.down(p.x, p.y);
  game.move(p.x + 20, p.y);
  game.move(p.x + 40, p.y);
  game.up(p.x + 40, p.y);
  EXPECT_FALSE(s->answerMarks[1]->isVisible());
  EXPECT_EQ(s->worldLayer->getPositionX(), 0);  // never right of 0
  game.drag(900, 400, 300, 400, 20);
  EXPECT_FLOAT_EQ(s->worldLayer->getPositionX(), -510);
  EXPECT_EQ(s->worldLayer->getPositionY(), 0);
  for (int i = 0; i < 12; ++i) game.drag(900, 400, 300, 400, 20);
  EXPECT_GE(s->worldLayer->getPositionX(), -1024);
  // A touch ending at the far side of the landscape removes the arrow for good.
  game.tap(1000, 400);
  EXPECT_FALSE(s->scrollArrow->isVisible());
}

TEST(FindBirdSearch, OnlyTheLowestNumberedPlantUnderATapOpens) {
  Game game(later());
  FindBird_View3* s = enter<FindBird_View3>(game);
  ASSERT_NE(s, nullptr);
  engine::Sprite* second = s->Img_Plants[2];
  engine::Sprite* third = s->Img_Plants[3];
  ASSERT_NE(second, nullptr);
  ASSERT_NE(third, nullptr);
  third->setPosition(second->getPosition() + engine::Vec2(20, 0));
  tapWorld(game, second, {10, 0});
  EXPECT_TRUE(s->answerMarks[2]->isVisible());
  EXPECT_FALSE(s->answerMarks[3]->isVisible());
}

TEST(FindBirdSearch, DuringTheExitPromptTouchesNeitherScrollNorOpenButRecordTheirStart) {
  Game game(later());
  FindBird_View3* s = enter<FindBird_View3>(game);
  s->overlay->Level_page();
  ASSERT_TRUE(isExitShow);
  game.down(100, 200);
  EXPECT_EQ(s->touchStart, engine::Vec2(100, 130));
  game.move(50, 200);
  game.up(50, 200);
  EXPECT_EQ(s->worldLayer->getPositionX(), 0);
  const engine::Vec2 p = s->getParent()->convertToWorldSpace(s->Img_Plants[1]->getPosition());
  game.tap(p.x, p.y);
  EXPECT_FALSE(s->answerMarks[1]->isVisible());
  EXPECT_EQ(s->posLogIndex, 1);
}

// The prompt's "no" at (874, 243) lies over one of the plants. A drag that started at that very
// point, then the back key and "no": the tap on "no" is the prompt's to its end, so its release
// opens nothing, with the stale start point of the drag or without it.
TEST(FindBirdSearch, TheTapOnNoOpensNoPlantBeneathIt) {
  const engine::Vec2 no{874, 243};
  for (const bool dragFirst : {true, false}) {
    SCOPED_TRACE(dragFirst);
    Game game(later());
    FindBird_View3* probe = enter<FindBird_View3>(game);
    int under = 0;
    for (int i = 1; i <= 6 && under == 0; ++i) {
      const engine::Vec2 at = probe->worldLayer->convertToNodeSpace(no);
      if (probe->Img_Plants[static_cast<size_t>(i)]->getBoundingBox().containsPoint(at)) under = i;
    }
    ASSERT_NE(under, 0);
    FindBird_View3* s = searchWithBabyAt(game, under);
    game.wait(1);
    if (dragFirst) {
      game.down(no.x, no.y);
      for (int k = 1; k <= 5; ++k) game.move(no.x, no.y + 40.0f * static_cast<float>(k));
      game.up(no.x, no.y + 200);
      EXPECT_FALSE(s->answerMarks[static_cast<size_t>(under)]->isVisible());
    }
    game.back();
    game.wait(0.5);
    ASSERT_NE(s->overlay->exitPrompt(), nullptr);
    game.tap(no.x, no.y);
    ASSERT_FALSE(isExitShow);
    game.wait(1);
    EXPECT_FALSE(s->answerMarks[static_cast<size_t>(under)]->isVisible());
    EXPECT_NE(s->overlay->completionPopup->getScale(), 1.0f);
  }
}

TEST(FindBirdChain, ReplayFromAnyScreenOfTheChainStartsTheNightAgain) {
  Game game(later());
  whichLevel = 8;
  engine::Scene* replay = screens::replayScene(8);
  ASSERT_NE(replay, nullptr);
  game.runtime().director().replaceScene(replay);
  game.tick();
  EXPECT_NE(game.screen<FindBird_View1>(), nullptr);
}

}  // namespace
