// Level 11, feeding: the fridge, the foods served onto the plate and eaten, the jugs, the glass
// and the drinking, and the free play that never ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/activities/babycare/FeedView.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"
#include "game/overlay/Hint.h"
#include "game/overlay/setting_penal.h"
#include "tests/support/Harness.h"

namespace {

using engine::Vec2;
using support::Game;
using support::later;
using support::tapNode;

// Feeding as the baby-care menu starts it, with the intro popup closed.
FeedView* play(Game& game) {
  game.runtime().director().replaceScene(screens::babyCareScene(2));
  game.tick();
  game.wait(0.7);
  game.tap(690, 171);  // the intro's play button
  game.wait(0.8);
  return game.screen<FeedView>();
}

// Feeding with the fridge open.
FeedView* opened(Game& game) {
  FeedView* s = play(game);
  if (!s) return nullptr;
  tapNode(game, s->fridge);
  game.wait(0.3);
  return s;
}

// How many times a sound was started since `mark`.
int plays(const Game& game, std::size_t mark, const std::string& file) {
  int n = 0;
  for (const auto& line : game.traceSince(mark, "effect")) {
    if (line.rfind("play \"" + file + "\"", 0) == 0) ++n;
  }
  return n;
}

// A finger put down on a node and kept there.
void press(Game& game, const engine::Node* node) {
  const Vec2 w = node->getParent()->convertToWorldSpace(node->getPosition());
  game.down(w.x, w.y);
}

void dragTo(Game& game, Vec2 from, Vec2 to) { game.drag(from.x, from.y, to.x, to.y, 10); }

// A piece is carried 40 above the finger: this finger point puts it on the small mouth zone.
const Vec2 kMouth{512, 465};

// Drops food `kind` on the plate and waits until the bird may eat.
void serve(Game& game, FeedView* s, int kind) {
  dragTo(game, s->icon(kind)->getPosition(), s->plate->getPosition());
  game.wait(kind == FeedView::kSolidFoods ? 2.6 : 4.2);
}

// Eats every piece on the plate, one drag each; returns the number of bites.
int eatAll(Game& game, FeedView* s) {
  int bites = 0;
  while (s->piecesLeft > 0 && bites < 10) {
    engine::Sprite* next = nullptr;
    if (s->foodKind == FeedView::kSolidFoods) {
      next = s->food6Pile;
    } else {
      for (int i = 1; i <= FeedView::kPiecesPerServing && !next; ++i) {
        if (s->piece(s->foodKind, i)->getScaleX() != 0) next = s->piece(s->foodKind, i);
      }
    }
    if (!next) break;
    dragTo(game, next->getPosition(), kMouth);
    ++bites;
    game.wait(1.3);
  }
  return bites;
}

TEST(FeedView, FrameAndLayout) {
  Game game(later());
  whichLevel = 7;
  isViewLoadFirstTime = true;
  FeedView* s = play(game);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(whichLevel, 11);
  EXPECT_EQ(support::count(game.hostCallNames(), "showInterstitial"), 1);
  EXPECT_EQ(s->overlay->introLabel->getString(), "Baby Bird is hungry, Give it some yummy food");
  EXPECT_EQ(s->overlay->moreAppsButton->getPosition(), Vec2(974, 700));
  EXPECT_EQ(s->overlay->backButton->getPosition(), Vec2(50, 700));
  EXPECT_EQ(s->overlay->getPosition(), Vec2(0, 0));
  EXPECT_EQ(s->overlay->getLocalZOrder(), 300);
  EXPECT_EQ(s->fridge->getLocalZOrder(), 2);
  EXPECT_EQ(s->glassJuice->getParent(), s->glass);
  EXPECT_EQ(s->glassJuice->getAnchorPoint(), Vec2(0.5f, 0));
  EXPECT_FLOAT_EQ(s->glassJuice->getScaleY(), 0);
  EXPECT_FLOAT_EQ(s->piece(1, 4)->getRotation(), 90);
  EXPECT_FLOAT_EQ(s->piece(2, 4)->getRotation(), 0);
  EXPECT_EQ(s->piece(3, 6)->getPosition(), Vec2(534, 329));
  EXPECT_EQ(s->icon(6)->getPosition(), Vec2(67, 477));
  EXPECT_FALSE(s->bigFood->isVisible());
  // The hand presses on the closed fridge.
  EXPECT_EQ(s->hintLayer->handHint->getPosition(), s->fridge->getPosition());
}

TEST(FeedView, TheClosedFridgeMustBeOpenedFirst) {
  Game game(later());
  FeedView* s = play(game);
  const auto mark = game.mark();
  // Icons 6 and 8 stand outside the fridge and still do not react.
  dragTo(game, s->icon(6)->getPosition(), s->plate->getPosition());
  dragTo(game, s->icon(8)->getPosition(), s->glass->getPosition());
  game.wait(1);
  EXPECT_EQ(plays(game, mark, "Tap.mp3"), 0);
  EXPECT_EQ(s->foodKind, 0);
  EXPECT_EQ(s->jugKind, 0);
  EXPECT_EQ(s->icon(6)->getPosition(), Vec2(67, 477));
  EXPECT_EQ(s->icon(8)->getPosition(), Vec2(799, 482));

  tapNode(game, s->fridge);
  EXPECT_FALSE(s->fridge->isVisible());
  EXPECT_EQ(plays(game, mark, "Tap.mp3"), 1);
  // The hand now shows the way from the first food to the plate.
  game.wait(0.2);
  EXPECT_NEAR(s->hintLayer->handHint->getPositionX(), s->icon(1)->getPositionX() + 40, 10);
  EXPECT_NEAR(s->hintLayer->handHint->getPositionY(), s->icon(1)->getPositionY() - 50, 10);
  press(game, s->icon(6));
  EXPECT_EQ(s->foodKind, 6);
}

TEST(FeedView, ServingTimesAndTheEatingLock) {
  Game game(later());
  FeedView* s = opened(game);
  const auto mark = game.mark();
  dragTo(game, s->icon(3)->getPosition(), s->plate->getPosition());
  EXPECT_EQ(s->piecesLeft, 1);
  EXPECT_FALSE(s->isDragging);
  game.wait(0.5);  // the package is out, the serving starts
  EXPECT_TRUE(s->bigFood->isVisible());
  EXPECT_EQ(s->bigFood->getPictureName(), "FV_BigZipFood3.png");
  EXPECT_EQ(s->flyingPiece->getPictureName(), "FV_Food3.png");
  EXPECT_EQ(s->piecesLeft, 6);
  EXPECT_EQ(plays(game, mark, "put.mp3"), 1);
  game.wait(0.65);  // pieces land at 0.6, 0.9, ... 2.1 s
  EXPECT_FLOAT_EQ(s->piece(3, 1)->getScaleX(), 1);
  EXPECT_FLOAT_EQ(s->piece(3, 2)->getScaleX(), 0);
  game.wait(1.5);
  EXPECT_FLOAT_EQ(s->piece(3, 6)->getScaleX(), 1);
  EXPECT_EQ(plays(game, mark, "foodPut.mp3"), 6);
  // The bird may not eat until the icon is home, about 3.6 s into the serving.
  game.wait(1.2);  // 3.5 s
  EXPECT_GT(s->bird->getNumberOfRunningActions(), 0);
  press(game, s->piece(3, 1));
  EXPECT_EQ(s->eatenPiece, 0);
  game.up(s->piece(3, 1)->getPositionX(), s->piece(3, 1)->getPositionY());
  game.wait(0.2);
  EXPECT_EQ(s->bird->getNumberOfRunningActions(), 0);
  EXPECT_EQ(s->icon(3)->getPosition(), Vec2(909, 448));
  EXPECT_FALSE(s->bigFood->isVisible());
  // The hand now shows the way from the plate to the mouth.
  EXPECT_NE(s->hintLayer->handHint->getPosition(), s->hintLayer->parkingPosition());
  press(game, s->piece(3, 1));
  EXPECT_EQ(s->eatenPiece, 1);
}

TEST(FeedView, FoodSixInOneBiteTheOthersInSix) {
  for (int kind = 1; kind <= FeedView::kSolidFoods; ++kind) {
    SCOPED_TRACE(kind);
    Game game(later());
    FeedView* s = opened(game);
    serve(game, s, kind);
    ASSERT_EQ(s->foodKind, kind);
    const auto mark = game.mark();
    const int bites = eatAll(game, s);
    EXPECT_EQ(bites, kind == 6 ? 1 : 6);
    EXPECT_EQ(plays(game, mark, "eat.mp3"), bites);
    EXPECT_EQ(s->piecesLeft, 0);
    EXPECT_EQ(s->foodKind, 0);  // another food can be chosen
    EXPECT_FALSE(s->mouthOpen->isVisible());
    press(game, s->icon(2));
    EXPECT_EQ(s->foodKind, 2);
  }
}

TEST(FeedView, OnlyFoodOneFitsTheLargeMouth) {
  // Beside the beak: inside the large mouth zone, outside the small one.
  const Vec2 side{580, 430};
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    Game game(later());
    FeedView* s = opened(game);
    serve(game, s, kind);
    const Vec2 start = s->piece(kind, 2)->getPosition();
    dragTo(game, start, side);
    if (kind == 1) {
      EXPECT_EQ(s->piecesLeft, 5);
      EXPECT_FLOAT_EQ(s->piece(kind, 2)->getScaleX(), 0);
      continue;
    }
    // Let go outside its zone: back where it was picked up in 0.3 s, still on the plate.
    EXPECT_EQ(s->piecesLeft, 6);
    EXPECT_EQ(s->eatenPiece, 0);
    game.wait(0.2);
    EXPECT_NE(s->piece(kind, 2)->getPosition(), start);
    game.wait(0.15);
    EXPECT_EQ(s->piece(kind, 2)->getPosition(), start);
  }
}

TEST(FeedView, FoodOnThePlateShutsOutTheGlassAndTheIcons) {
  Game game(later());
  FeedView* s = opened(game);
  serve(game, s, 4);
  const auto mark = game.mark();
  dragTo(game, s->icon(7)->getPosition(), s->glass->getPosition());
  tapNode(game, s->icon(1));
  tapNode(game, s->glass);
  game.wait(1);
  EXPECT_EQ(plays(game, mark, "Tap.mp3"), 0);
  EXPECT_EQ(s->jugKind, 0);
  EXPECT_EQ(s->foodKind, 4);
  EXPECT_FLOAT_EQ(s->glassJuice->getScaleY(), 0);
}

TEST(FeedView, AJugTakenDuringTheServingAlwaysFliesBack) {
  Game game(later());
  FeedView* s = opened(game);
  dragTo(game, s->icon(5)->getPosition(), s->plate->getPosition());
  game.wait(1.5);  // serving: the bird is locked, pieces are coming
  const auto mark = game.mark();
  dragTo(game, s->icon(8)->getPosition(), s->glass->getPosition());
  EXPECT_EQ(plays(game, mark, "Tap.mp3"), 1);
  EXPECT_EQ(plays(game, mark, "pour_milk.mp3"), 0);
  EXPECT_EQ(s->jugKind, 0);
  game.wait(0.35);
  EXPECT_EQ(s->icon(8)->getPosition(), Vec2(799, 482));
  EXPECT_FLOAT_EQ(s->icon(8)->getScaleX(), 1);
  EXPECT_EQ(s->icon(8)->getLocalZOrder(), 0);
  game.wait(3);
  EXPECT_FLOAT_EQ(s->glassWater->getScaleY(), 0);
}

TEST(FeedView, PouringAndDrinking) {
  struct Case {
    int jug;
    engine::Sprite* FeedView::*filling;
    engine::Sprite* FeedView::*bigJug;
  };
  for (const Case& c : {Case{7, &FeedView::glassJuice, &FeedView::juiceJug},
                        Case{8, &FeedView::glassWater, &FeedView::waterJug}}) {
    SCOPED_TRACE(c.jug);
    Game game(later());
    FeedView* s = opened(game);
    const Vec2 home = s->icon(c.jug)->getPosition();
    const auto mark = game.mark();
    dragTo(game, home, s->glass->getPosition());
    EXPECT_EQ(s->jugKind, c.jug);
    EXPECT_EQ(s->icon(c.jug)->getPictureName(),
              c.jug == 7 ? "FV_JuiceJugStraight.png" : "FV_FoodIcon8.png");
    game.wait(0.6);
    EXPECT_EQ(plays(game, mark, "pour_milk.mp3"), 1);
    EXPECT_FLOAT_EQ((s->*c.bigJug)->getScaleX(), 1);
    EXPECT_FALSE(s->icon(c.jug)->isVisible());
    EXPECT_GT((s->*c.filling)->getScaleY(), 0);
    // The glass is not full yet: it cannot be taken.
    press(game, s->glass);
    EXPECT_FALSE(s->isGlassDragged);
    game.up(376, 330);
    game.wait(2.0);  // 2.6 s: full, the jug put away
    EXPECT_FLOAT_EQ((s->*c.filling)->getScaleY(), 1);
    EXPECT_FLOAT_EQ((s->*c.bigJug)->getScaleX(), 0);
    EXPECT_EQ(s->jugKind, 0);
    game.wait(0.5);
    EXPECT_EQ(s->icon(c.jug)->getPosition(), home);
    EXPECT_EQ(s->icon(c.jug)->getPictureName(),
              c.jug == 7 ? "FV_FoodIcon7.png" : "FV_FoodIcon8.png");
    EXPECT_FLOAT_EQ(s->icon(c.jug)->getScaleX(), 1);
    EXPECT_NE(s->hintLayer->handHint->getPosition(), s->hintLayer->parkingPosition());

    // A jug on a glass that still holds a drink flies back.
    const int other = c.jug == 7 ? 8 : 7;
    const auto before = game.mark();
    dragTo(game, s->icon(other)->getPosition(), s->glass->getPosition());
    EXPECT_EQ(plays(game, before, "pour_milk.mp3"), 0);
    EXPECT_EQ(s->jugKind, 0);
    game.wait(0.35);
    EXPECT_EQ(s->icon(other)->getPictureName(),
              engine::numberedPicture("FV_FoodIcon%d.png", other));
    EXPECT_FLOAT_EQ(s->icon(other)->getScaleX(), 1);

    // The full glass missing the beak goes back; on the beak it is drunk.
    dragTo(game, s->glass->getPosition(), {250, 300});
    game.wait(0.35);
    EXPECT_EQ(s->glass->getPosition(), Vec2(376, 330));
    const auto drink = game.mark();
    dragTo(game, s->glass->getPosition(), {530, 420});
    EXPECT_FALSE(s->isDragging);
    game.wait(0.25);
    EXPECT_EQ(plays(game, drink, "drink.mp3"), 1);
    EXPECT_EQ(s->glass->getPosition(), Vec2(488, 398));
    game.wait(2.5);
    EXPECT_EQ(s->glass->getPosition(), Vec2(376, 330));
    EXPECT_FLOAT_EQ((s->*c.filling)->getScaleY(), 0);
    // Empty again: a jug pours once more.
    dragTo(game, s->icon(other)->getPosition(), s->glass->getPosition());
    EXPECT_EQ(s->jugKind, other);
  }
}

TEST(FeedView, AFoodBesideThePlateFliesBackAsAnIcon) {
  Game game(later());
  FeedView* s = opened(game);
  dragTo(game, s->icon(2)->getPosition(), {700, 200});
  EXPECT_EQ(s->foodKind, 0);
  game.wait(0.35);
  EXPECT_EQ(s->icon(2)->getPosition(), Vec2(969, 493));
  EXPECT_FLOAT_EQ(s->icon(2)->getScaleX(), 1);
  EXPECT_EQ(s->icon(2)->getLocalZOrder(), 0);
  EXPECT_EQ(s->icon(2)->getPictureName(), "FV_FoodIcon2.png");
  EXPECT_EQ(s->piecesLeft, 0);
}

// Let go beside its target, a food icon, a jug or a piece on the plate flies home for 0.3 s;
// taken again meanwhile it follows the finger, and let go again it still flies to its home.
TEST(FeedView, ThingsTakenAgainOnTheirWayHomeFollowTheFinger) {
  struct Case {
    const char* name;
    int served;  // food on the plate first, or 0
    int icon;    // the icon taken, or 0 for the plate's first piece
    float lift;  // a piece is carried 40 above the finger
  };
  for (const Case c : {Case{"food icon", 0, 2, 0}, Case{"juice jug", 0, FeedView::kJuice, 0},
                       Case{"piece", 2, 0, 40}}) {
    SCOPED_TRACE(c.name);
    Game game(later());
    FeedView* s = opened(game);
    if (c.served != 0) serve(game, s, c.served);
    engine::Sprite* node = c.icon != 0 ? s->icon(c.icon) : s->piece(c.served, 1);
    const Vec2 home = node->getPosition();
    dragTo(game, home, {150, 650});
    game.wait(0.1);
    const Vec2 onTheWay = node->getPosition();
    ASSERT_NE(onTheWay, home);
    game.down(onTheWay.x, onTheWay.y);
    game.move(onTheWay.x - 20, onTheWay.y - 20);
    game.wait(0.1);
    EXPECT_EQ(node->getPosition(), Vec2(onTheWay.x - 20, onTheWay.y - 20 + c.lift));
    game.up(onTheWay.x - 20, onTheWay.y - 20);
    game.wait(0.35);
    EXPECT_EQ(node->getPosition(), home);
  }
}

TEST(FeedView, EatenFoodStaysEaten) {
  // An eaten piece lies invisible where it was dropped: a touch there takes nothing.
  {
    Game game(later());
    FeedView* s = opened(game);
    serve(game, s, 2);
    dragTo(game, s->piece(2, 1)->getPosition(), kMouth);
    ASSERT_EQ(s->piecesLeft, 5);
    game.wait(1.3);
    press(game, s->piece(2, 1));
    EXPECT_EQ(s->eatenPiece, 0);
    EXPECT_EQ(s->piecesLeft, 5);
  }
  // The pile of food 6 taken while it is still being poured is gone once eaten.
  {
    Game game(later());
    FeedView* s = opened(game);
    dragTo(game, s->icon(6)->getPosition(), s->plate->getPosition());
    game.wait(1.5);
    ASSERT_GT(s->food6Pile->getScaleX(), 0.2f);
    ASSERT_LT(s->food6Pile->getScaleX(), 1);
    dragTo(game, s->food6Pile->getPosition(), kMouth);
    EXPECT_EQ(s->foodKind, 0);
    game.wait(3);
    EXPECT_FLOAT_EQ(s->food6Pile->getScaleX(), 0);
    EXPECT_EQ(s->food6Pile->getPosition(), Vec2(514, 338));
  }
}

TEST(FeedView, FreePlayNeverCompletes) {
  Game game(later());
  FeedView* s = opened(game);
  for (int kind : {1, 6}) {
    serve(game, s, kind);
    eatAll(game, s);
  }
  dragTo(game, s->icon(7)->getPosition(), s->glass->getPosition());
  game.wait(3.1);
  dragTo(game, s->glass->getPosition(), {530, 420});
  game.wait(20);
  EXPECT_FLOAT_EQ(s->overlay->completionPopup->getScale(), 0);
  EXPECT_EQ(cntAds, 0);
  for (const auto& line : game.traceOf("particle")) {
    EXPECT_EQ(line.find("success (7).plist"), std::string::npos) << line;
  }
  EXPECT_EQ(game.screen<FeedView>(), s);
}

TEST(FeedView, TheExitPromptLeadsBackToTheBabyCareMenu) {
  Game game(later());
  FeedView* s = opened(game);
  game.back();
  ASSERT_TRUE(isExitShow);
  // Play beneath the prompt takes no touches.
  dragTo(game, s->icon(1)->getPosition(), s->plate->getPosition());
  EXPECT_EQ(s->foodKind, 0);
  game.tap(625, 243);  // yes
  game.tick();
  EXPECT_EQ(game.runningSceneName(), "LevelScreen_BabyCare");
}

}  // namespace
