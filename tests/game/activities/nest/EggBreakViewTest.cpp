// Level 6, the nest: spiders, cobwebs, worms, litter, spray, towel, the two heatings and the
// hatched egg, played through the real game with touches at screen points.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/activities/nest/EggBreakView.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"
#include "game/overlay/Hint.h"
#include "game/overlay/setting_penal.h"
#include "tests/support/Harness.h"

namespace {

using engine::Vec2;
using support::count;
using support::Game;
using support::later;

// How often an effect was started, looped (1) or once (0).
int plays(const Game& game, const std::string& file, int loop) {
  const std::string head = "effect play \"" + file + "\" loop=" + std::to_string(loop) + " ";
  int n = 0;
  for (const std::string& line : game.audioCalls()) n += line.rfind(head, 0) == 0 ? 1 : 0;
  return n;
}

// Drives the nest scene with screen-point touches; every helper plays as a child would.
struct Nest {
  Game& game;
  EggBreakView* s = nullptr;

  explicit Nest(Game& g) : game(g) {
    whichLevel = 6;
    isViewLoadFirstTime = true;
    game.runtime().director().replaceScene(screens::levelScene(6));
    game.tick();
    s = game.screen<EggBreakView>();
  }
  void closeIntro() {
    game.wait(0.7);
    game.tap(690, 171);
    game.wait(0.8);
  }

  // Where a point of the scene layer is on the screen.
  Vec2 screen(Vec2 inLayer) const { return s->convertToWorldSpace(inLayer); }
  Vec2 screenOf(const engine::Node* n) const {
    return n->getParent()->convertToWorldSpace(n->getPosition());
  }
  void down(Vec2 p) { game.down(p.x, p.y); }
  void move(Vec2 p) { game.move(p.x, p.y); }
  void up(Vec2 p) { game.up(p.x, p.y); }
  // Moves the finger so that the tool's working spot lands on `target` (layer point).
  void moveProbeTo(Vec2 target, Vec2 probeOffset) { move(screen(target - probeOffset)); }
  void take(int tool) { down(screenOf(s->tools[tool])); }

  void clearSpiders() {
    for (engine::Sprite* spider : s->spiders) support::tapNode(game, spider);
    game.wait(2.6);
  }
  void wipeWebs() {
    take(1);
    for (engine::Sprite* web : s->webs) {
      for (int i = 0; i < 128; ++i) moveProbeTo(web->getPosition(), eggbreak::kDusterGrip.probe);
    }
    up(screen({500, 500}));
    game.wait(1.6);
  }
  Vec2 trayArea() const { return {228, 100}; }
  void carryWorm(int i) {
    take(2);
    moveProbeTo(s->worms[i]->getPosition(), eggbreak::kTongsGrip.probe);
    moveProbeTo(trayArea(), eggbreak::kTongsGrip.probe);
    up(screen(trayArea()));
    game.wait(0.6);
  }
  void carryWorms() {
    for (int i = 1; i <= 4; ++i) carryWorm(i);
    game.wait(1.0);
  }
  void carryLitter(engine::Sprite* item) {
    down(screenOf(item));
    move(screenOf(s->tools[3]) - Vec2(0, 50));
    up(screenOf(s->tools[3]));
    game.wait(0.1);
  }
  void fillBasket() {
    for (engine::Sprite* l : s->nestLeaves) carryLitter(l);
    for (engine::Sprite* f : s->feathers) carryLitter(f);
    game.wait(1.6);
  }
  // Passes the working spot over every drop that is (not) on the egg until the stage ends.
  void passOverDrops(int tool, bool visible, const eggbreak::Grip& grip) {
    take(tool);
    const int stage = s->stage;
    for (int pass = 0; pass < 10 && s->stage == stage; ++pass) {
      for (engine::Sprite* d : s->waterDrops) {
        if (d->isVisible() == visible && s->stage == stage)
          moveProbeTo(d->getPosition(), grip.probe);
      }
    }
    up(screen({500, 500}));
    game.wait(1.6);
  }
  void spray() { passOverDrops(4, false, eggbreak::kSprayGrip); }
  void dry() { passOverDrops(5, true, eggbreak::kTowelGrip); }
  void tapSwitch() { support::tapNode(game, s->heaterSwitch); }
  void heatTwice() {
    tapSwitch();
    game.wait(10.2);
    tapSwitch();
    game.wait(10.2);
  }
  void carryPiece() {
    down(screenOf(s->egg));
    move(screenOf(s->pieceTarget));
    up(screenOf(s->pieceTarget));
    game.wait(0.5);
  }

  // The whole cleaning, up to the heater standing by the clean egg.
  void cleanNest() {
    closeIntro();
    clearSpiders();
    wipeWebs();
    carryWorms();
    fillBasket();
    spray();
    dry();
  }
};

TEST(EggBreakView, FrameAndLayout) {
  Game game(later());
  Nest n(game);
  EggBreakView* s = n.s;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->overlay->introLabel->getString(), strStarpopupVocal[6]);
  EXPECT_EQ(s->overlay->introLabel->getDimensions(), engine::Size(404, 300));
  // The layer is raised by 70; overlay and background stay in place on the screen.
  EXPECT_FLOAT_EQ(s->getPositionY(), 70);
  EXPECT_EQ(n.screenOf(s->background), Vec2(512, 384));
  EXPECT_EQ(n.screenOf(s->overlay->moreAppsButton), Vec2(974, 670));
  EXPECT_EQ(n.screenOf(s->egg), Vec2(514, 502));
  EXPECT_EQ(s->toolDockPos[3], Vec2(884, 167));
  EXPECT_EQ(s->toolProbe->getLocalZOrder(), -1);
  // Shown, the clock stands in the lower right corner.
  s->clockLayer->setScale(0.6f);
  const Vec2 face = n.screenOf(s->clockFace);
  EXPECT_NEAR(face.x, 848.6, 0.01);
  EXPECT_NEAR(face.y, 161.4 + 70, 0.01);
  s->clockLayer->setScale(0);
  game.wait(1.0);
  EXPECT_EQ(count(game.logLines(), "FullADSCache"), 1);
}

TEST(EggBreakView, TheSeedFixesTheWormsAndDropsRhythms) {
  // The drop positions over time depend only on the seed.
  auto dropsAfter = [](std::uint32_t seed) {
    headless::Options o = later();
    o.seed = seed;
    Game game(o);
    Nest n(game);
    game.wait(2.3);
    std::string out;
    for (engine::Sprite* d : n.s->waterDrops) out += std::to_string(d->getPositionY()) + " ";
    for (engine::Sprite* w : n.s->worms) out += std::to_string(w->getScaleX()) + " ";
    return out;
  };
  EXPECT_EQ(dropsAfter(7), dropsAfter(7));
  EXPECT_NE(dropsAfter(7), dropsAfter(8));
}

TEST(EggBreakView, SpidersGoOnceEachAndToolsWaitForBoth) {
  Game game(later());
  Nest n(game);
  EggBreakView* s = n.s;
  game.wait(0.7);
  support::tapNode(game, s->spiders[1]);  // the intro popup is up
  EXPECT_EQ(s->spidersGone, 0);
  n.closeIntro();
  support::tapNode(game, s->spiders[1]);
  EXPECT_EQ(s->spidersGone, 1);
  EXPECT_EQ(s->spiders[1]->getOpacity(), 250);
  const Vec2 fallingAt = n.screenOf(s->spiders[1]);
  game.tap(fallingAt.x, fallingAt.y);
  EXPECT_EQ(s->spidersGone, 1);
  // A tool cannot be taken up while a spider crawls (the duster is brought in by hand here).
  s->tools[1]->setPosition(s->toolDockPos[1]);
  n.take(1);
  n.up(n.screenOf(s->tools[1]));
  EXPECT_FALSE(s->isDragging);
  EXPECT_EQ(s->stage, EggBreakView::Spiders);
  support::tapNode(game, s->spiders[2]);
  EXPECT_EQ(s->stage, EggBreakView::Cobwebs);
  EXPECT_EQ(plays(game, "buttons.mp3", 0), 2);
}

TEST(EggBreakView, EachMoveRubsOneWebAndTheSecondWebEndsTheStage) {
  Game game(later());
  Nest n(game);
  EggBreakView* s = n.s;
  n.closeIntro();
  n.clearSpiders();
  ASSERT_EQ(n.screenOf(s->tools[1]), n.screen(s->toolDockPos[1]));
  // Both webs under one big working spot: each move rubs web 1 only.
  n.take(1);
  EXPECT_TRUE(s->webMarkers[1]->isVisible());
  s->webs[2]->setPosition(s->webs[1]->getPosition());
  for (int i = 0; i < 127; ++i)
    n.moveProbeTo(s->webs[1]->getPosition(), eggbreak::kDusterGrip.probe);
  EXPECT_EQ(s->webs[1]->getOpacity(), 1);
  EXPECT_EQ(s->webs[2]->getOpacity(), 255);
  n.moveProbeTo(s->webs[1]->getPosition(), eggbreak::kDusterGrip.probe);
  EXPECT_FLOAT_EQ(s->webs[1]->getScale(), 0);
  EXPECT_EQ(s->stage, EggBreakView::Cobwebs);
  n.moveProbeTo(s->webs[2]->getPosition(), eggbreak::kDusterGrip.probe);
  EXPECT_EQ(s->webs[2]->getOpacity(), 253);
  for (int i = 0; i < 127; ++i)
    n.moveProbeTo(s->webs[2]->getPosition(), eggbreak::kDusterGrip.probe);
  EXPECT_EQ(s->stage, EggBreakView::Worms);
  EXPECT_FALSE(s->isDragging);
  // One rubbing sound per window, however many moves.
  EXPECT_LT(plays(game, "mop sweep.mp3", 0), 20);
  n.up(n.screen({500, 500}));
  game.wait(1.6);
  EXPECT_EQ(n.screenOf(s->tools[2]), n.screen(s->toolDockPos[2]));
}

TEST(EggBreakView, TongsKeepAWormWhenLetGoAndPutItOnTheTrayRectangleEvenWhileItSlides) {
  Game game(later());
  Nest n(game);
  EggBreakView* s = n.s;
  n.closeIntro();
  n.clearSpiders();
  n.wipeWebs();
  engine::Sprite* tongs = s->tools[2];
  // Two worms under the tongs: one move picks one.
  s->worms[2]->setPosition(s->worms[1]->getPosition());
  n.take(2);
  n.moveProbeTo(s->worms[1]->getPosition(), eggbreak::kTongsGrip.probe);
  EXPECT_FALSE(s->worms[1]->isVisible());
  EXPECT_TRUE(s->worms[2]->isVisible());
  EXPECT_EQ(tongs->getOpacity(), 250);
  n.moveProbeTo(s->worms[1]->getPosition(), eggbreak::kTongsGrip.probe);
  EXPECT_TRUE(s->worms[2]->isVisible());  // the tongs are full
  n.up(n.screen({500, 500}));
  game.wait(0.8);
  EXPECT_EQ(tongs->getPosition(), s->toolDockPos[2]);
  EXPECT_EQ(tongs->getOpacity(), 250);
  EXPECT_EQ(tongs->getPictureName(), "EBView_Tool2_2.png");
  EXPECT_LT(s->wormTray->getPositionX(), 0);  // the tray went out again
  // The next drag puts it down at once, on the tray's rectangle, although the tray is away.
  n.take(2);
  n.moveProbeTo(n.trayArea(), eggbreak::kTongsGrip.probe);
  EXPECT_EQ(s->wormsInTray, 1);
  EXPECT_TRUE(s->trayWorms[1]->isVisible());
  EXPECT_EQ(tongs->getPictureName(), "EBView_Tool2.png");
  n.moveProbeTo(s->worms[2]->getPosition(), eggbreak::kTongsGrip.probe);
  n.moveProbeTo(n.trayArea(), eggbreak::kTongsGrip.probe);  // the tray is still sliding in
  EXPECT_LT(s->wormTray->getPositionX(), 220);
  EXPECT_EQ(s->wormsInTray, 2);
  n.up(n.screen({500, 500}));
  game.wait(0.6);
  n.carryWorm(3);
  n.carryWorm(4);
  EXPECT_EQ(s->stage, EggBreakView::Litter);
  EXPECT_EQ(s->selectedTool, 3);
}

TEST(EggBreakView, LitterLetGoOutsideTheBasketGoesBackAndCanBeTakenAgain) {
  Game game(later());
  Nest n(game);
  EggBreakView* s = n.s;
  n.closeIntro();
  n.clearSpiders();
  n.wipeWebs();
  n.carryWorms();
  ASSERT_TRUE(s->leafMarkers[1]->isVisible());
  struct Item {
    engine::Sprite* sprite;
    int& held;
  };
  for (const Item& item :
       {Item{s->nestLeaves[2], s->heldLeaf}, Item{s->feathers[3], s->heldFeather}}) {
    const Vec2 start = item.sprite->getPosition();
    n.down(n.screenOf(item.sprite));
    n.move(n.screen({100, 600}));
    EXPECT_EQ(item.sprite->getPosition(), Vec2(100, 650));
    n.up(n.screen({100, 600}));
    EXPECT_EQ(item.sprite->getPosition(), start);
    n.carryLitter(item.sprite);
    EXPECT_EQ(item.held, 0);
  }
  EXPECT_EQ(s->leavesInBasket, 1);
  EXPECT_EQ(s->feathersInBasket, 1);
  game.wait(0.6);
  EXPECT_TRUE(s->basketLeaves[2]->isVisible());
  EXPECT_TRUE(s->basketFeathers[3]->isVisible());
  EXPECT_EQ(plays(game, "Dustbin.mp3", 0), 2);
  // A leaf on its way into the basket is not taken again.
  n.carryLitter(s->nestLeaves[1]);
  n.down(n.screenOf(s->nestLeaves[1]));
  n.move(n.screenOf(s->tools[3]) - Vec2(0, 50));
  n.up(n.screenOf(s->tools[3]));
  EXPECT_EQ(s->leavesInBasket, 2);
  game.wait(0.6);
  n.carryLitter(s->nestLeaves[3]);
  for (int f : {1, 2, 4}) n.carryLitter(s->feathers[f]);
  EXPECT_EQ(s->stage, EggBreakView::Spray);
}

// Let go, a leaf is no longer held: a feather touched next follows the finger alone, and the
// leaf stays at its place.
TEST(EggBreakView, ALitterItemLetGoIsNoLongerHeld) {
  Game game(later());
  Nest n(game);
  EggBreakView* s = n.s;
  n.closeIntro();
  n.clearSpiders();
  n.wipeWebs();
  n.carryWorms();
  engine::Sprite* leaf = s->nestLeaves[2];
  engine::Sprite* feather = s->feathers[3];
  const Vec2 leafHome = leaf->getPosition();
  const Vec2 featherHome = feather->getPosition();
  n.down(n.screenOf(leaf));
  n.move(n.screen({100, 600}));
  n.up(n.screen({100, 600}));
  EXPECT_EQ(s->heldLeaf, 0);
  n.down(n.screenOf(feather));
  EXPECT_EQ(s->heldFeather, 3);
  n.move(n.screen({300, 600}));
  EXPECT_EQ(feather->getPosition(), Vec2(300, 650));
  EXPECT_EQ(leaf->getPosition(), leafHome);
  n.up(n.screen({300, 600}));
  EXPECT_EQ(feather->getPosition(), featherHome);
  EXPECT_EQ(leaf->getPosition(), leafHome);
  EXPECT_EQ(s->heldFeather, 0);
}

TEST(EggBreakView, SprayAndTowelWorkOnlyOverTheEggOneDropAMove) {
  Game game(later());
  Nest n(game);
  EggBreakView* s = n.s;
  n.closeIntro();
  n.clearSpiders();
  n.wipeWebs();
  n.carryWorms();
  n.fillBasket();
  ASSERT_EQ(s->stage, EggBreakView::Spray);
  n.take(4);
  EXPECT_EQ(s->sprayMist->getOpacity(), 255);
  // A drop moved off the egg is not sprayed there.
  engine::Sprite* d1 = s->waterDrops[1];
  d1->stopAllActions();
  d1->setPosition(150, 150);
  n.moveProbeTo(d1->getPosition(), eggbreak::kSprayGrip.probe);
  EXPECT_EQ(s->dropCount, 0);
  d1->setPosition(s->waterDropPos[1]);
  // Two drops under the spot: one a move, and a sprayed one is not sprayed again.
  s->waterDrops[2]->stopAllActions();
  s->waterDrops[2]->setPosition(d1->getPosition());
  n.moveProbeTo(d1->getPosition(), eggbreak::kSprayGrip.probe);
  EXPECT_EQ(s->dropCount, 1);
  n.moveProbeTo(d1->getPosition(), eggbreak::kSprayGrip.probe);
  n.moveProbeTo(d1->getPosition(), eggbreak::kSprayGrip.probe);
  EXPECT_EQ(s->dropCount, 2);
  EXPECT_TRUE(d1->isVisible() && s->waterDrops[2]->isVisible());
  n.up(n.screen({500, 500}));
  EXPECT_EQ(s->sprayMist->getOpacity(), 0);
  game.wait(0.6);
  n.spray();
  EXPECT_EQ(s->stage, EggBreakView::Towel);
  EXPECT_FALSE(s->eggDirt[1]->isVisible());
  // The towel: off the egg nothing; over it one visible drop a move.
  n.take(5);
  n.move(n.screen({150, 150}));
  EXPECT_EQ(s->dropCount, 20);
  n.moveProbeTo(d1->getPosition(), eggbreak::kTowelGrip.probe);
  EXPECT_EQ(s->dropCount, 21);
  EXPECT_TRUE(s->waterDrops[2]->isVisible() != d1->isVisible());
  n.up(n.screen({500, 500}));
  game.wait(0.6);
  n.dry();
  EXPECT_EQ(s->stage, EggBreakView::Heating);
  EXPECT_EQ(s->dropCount, 40);
  for (engine::Sprite* d : s->waterDrops) EXPECT_FALSE(d->isVisible());
}

TEST(EggBreakView, TheSwitchIsRefusedDuringAHeatingAndTheEggUntilTheClockHasGone) {
  Game game(later());
  Nest n(game);
  EggBreakView* s = n.s;
  n.cleanNest();
  ASSERT_EQ(s->stage, EggBreakView::Heating);
  EXPECT_EQ(s->hintLayer->ringHint->getPosition(), s->heaterSwitch->getPosition());
  n.tapSwitch();
  EXPECT_EQ(s->heaterSwitch->getOpacity(), 250);
  game.wait(0.4);
  EXPECT_FLOAT_EQ(s->clockLayer->getScale(), 0.6f);
  EXPECT_TRUE(s->heatWave->isVisible());
  n.tapSwitch();  // during the heating: the heater is taken up, no heating starts
  EXPECT_EQ(s->clockHands[3]->getNumberOfRunningActions(), 1);
  EXPECT_EQ(plays(game, "clock.mp3", 1), 1);
  game.wait(5);
  support::tapNode(game, s->egg);  // the egg is not ready
  EXPECT_TRUE(s->egg->isVisible());
  game.wait(5);
  // The heater has gone round to the other side for the second heating.
  EXPECT_EQ(s->tools[6]->getPosition(), Vec2(880, 459));
  EXPECT_TRUE(s->tools[6]->isFlippedX());
  EXPECT_EQ(s->heaterSwitch->getOpacity(), 255);
  EXPECT_EQ(s->heaterSwitch->getPosition(), Vec2(919, 552));
  // Tapping the heater itself takes it up; it does not follow the finger.
  n.take(6);
  n.move(n.screen({300, 300}));
  n.up(n.screen({300, 300}));
  EXPECT_EQ(s->tools[6]->getPosition(), Vec2(880, 459));
  n.tapSwitch();
  game.wait(9.9);
  support::tapNode(game, s->egg);
  EXPECT_TRUE(s->egg->isVisible());
  EXPECT_FALSE(s->isEggReady);
  game.wait(0.2);
  EXPECT_EQ(s->stage, EggBreakView::Hatching);
  EXPECT_TRUE(s->isEggReady);
  EXPECT_FLOAT_EQ(s->clockLayer->getScale(), 0);
  EXPECT_EQ(s->egg->getPictureName(), "EBView_EggHeat.png");
  n.tapSwitch();  // after the second heating
  EXPECT_EQ(s->heaterSwitch->getOpacity(), 250);
  // The ticking was started twice and stopped after each heating.
  EXPECT_EQ(plays(game, "clock.mp3", 1), 2);
}

TEST(EggBreakView, PiecesGoBackWhenLetGoAwayAndTheThirdOnTheTrayCompletesOnce) {
  Game game(later());
  Nest n(game);
  EggBreakView* s = n.s;
  n.cleanNest();
  n.heatTwice();
  ASSERT_TRUE(s->isEggReady);
  support::tapNode(game, s->egg);
  EXPECT_FALSE(s->egg->isVisible());
  EXPECT_TRUE(s->bird->isVisible());
  // Not movable before the fade has ended.
  n.down(n.screenOf(s->shellPieces[2]));
  EXPECT_FALSE(s->isPieceDragging);
  n.up(n.screenOf(s->shellPieces[2]));
  game.wait(0.8);
  ASSERT_EQ(s->shellPieces[2]->getOpacity(), 253);
  // Let go away from the target: back into the egg in 0.5 s.
  n.down(n.screenOf(s->shellPieces[2]));
  EXPECT_TRUE(s->isPieceDragging);
  n.move(n.screen({300, 300}));
  n.up(n.screen({300, 300}));
  EXPECT_EQ(s->shellPieces[2]->getLocalZOrder(), 2);
  game.wait(0.6);
  EXPECT_EQ(s->shellPieces[2]->getPosition(), s->shellPiecePos[2]);
  EXPECT_EQ(s->piecesOnTray, 0);
  n.carryPiece();
  EXPECT_EQ(s->piecesOnTray, 1);
  EXPECT_TRUE(s->Img_TrayCrackEgg[2]->isVisible());
  // A piece on the tray is never taken again, even where it vanished.
  n.down(n.screenOf(s->pieceTarget));
  EXPECT_FALSE(s->isPieceDragging);
  n.up(n.screenOf(s->pieceTarget));
  n.carryPiece();
  n.carryPiece();
  EXPECT_EQ(s->piecesOnTray, 3);
  game.wait(1.0);
  EXPECT_FLOAT_EQ(s->overlay->completionPopup->getScale(), 1);
  EXPECT_EQ(cntAds, 1);
  // Further touches on the egg place bring no second popup.
  n.carryPiece();
  game.wait(1.0);
  EXPECT_EQ(cntAds, 1);
  EXPECT_EQ(s->piecesOnTray, 3);
  // Replay starts a fresh nest, without an entry interstitial.
  const int ads = count(game.hostCallNames(), "showInterstitial");
  support::tapNode(game, s->overlay->completionButtons[0]);
  game.tick();
  EggBreakView* again = game.screen<EggBreakView>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->piecesOnTray, 0);
  EXPECT_EQ(again->stage, EggBreakView::Spiders);
  game.wait(1.0);
  EXPECT_EQ(count(game.hostCallNames(), "showInterstitial"), ads);
}

// The shell pieces can be carried once their fade has ended, 0.8 s after the egg was tapped;
// a piece taken again on its way back follows the finger. The towel's 40 drops are
// within the play's bounds.
TEST(EggBreakView, PiecesMoveOnlyAfterTheirFadeAndFollowTheFingerOnTheirWayBack) {
  Game game(later());
  Nest n(game);
  EggBreakView* s = n.s;
  n.cleanNest();
  EXPECT_EQ(s->dropCount, 40);
  EXPECT_EQ(s->playStateProblem(), "");
  n.heatTwice();
  ASSERT_TRUE(s->isEggReady);
  const double tapped = game.time();
  support::tapNode(game, s->egg);
  engine::Sprite* piece = s->shellPieces[2];
  // The opacity mark is reached halfway through the fade, near 0.57 s.
  for (const double at : {0.6, 0.75, 0.85}) {
    SCOPED_TRACE(at);
    game.wait(tapped + at - game.time());
    n.down(n.screenOf(piece));
    EXPECT_EQ(s->isPieceDragging, at > 0.8);
    if (!s->isPieceDragging) n.up(n.screenOf(piece));
  }
  n.move(n.screen({300, 300}));
  n.up(n.screen({300, 300}));
  game.wait(0.2);
  const Vec2 onTheWay = n.screenOf(piece);
  n.down(onTheWay);
  ASSERT_TRUE(s->isPieceDragging);
  n.move(onTheWay + Vec2(10, 10));
  game.wait(0.1);
  EXPECT_EQ(n.screenOf(piece), onTheWay + Vec2(10, 10));
  n.move(n.screenOf(s->pieceTarget));
  EXPECT_EQ(s->piecesOnTray, 1);
}

TEST(EggBreakView, TheClockStopsTickingWhenTheSceneIsLeftDuringAHeating) {
  Game game(later());
  Nest n(game);
  n.cleanNest();
  n.tapSwitch();
  game.wait(1);
  ASSERT_EQ(plays(game, "clock.mp3", 1), 1);
  ASSERT_EQ(n.s->loopsStillPlaying().size(), 1u);
  const std::string stop = "effect stop id=" + std::to_string(n.s->loopsStillPlaying()[0]);
  game.runtime().director().replaceScene(screens::levelMap());
  game.wait(0.1);
  EXPECT_EQ(count(game.audioCalls(), stop), 1);
  EXPECT_TRUE(game.runtime().audio().activeEffects().empty());
}

}  // namespace
