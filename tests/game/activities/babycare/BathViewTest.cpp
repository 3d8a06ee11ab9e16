// Level 10, the bath: feathers onto the tray, the bird into the tub, soap, brush and shower over
// the foam, the bird out of the tub and the towel over the drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/activities/babycare/BathView.h"
#include "game/activities/babycare/LevelScreen_BabyCare.h"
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

// The scene's layer sits 70 higher on the screen than its own coordinates.
constexpr float kRaise = 70;

void downAt(Game& g, Vec2 p) { g.down(p.x, p.y + kRaise); }
void moveAt(Game& g, Vec2 p) { g.move(p.x, p.y + kRaise); }
void upAt(Game& g, Vec2 p) { g.up(p.x, p.y + kRaise); }

// The bath as the baby-care menu opens it, with the intro popup closed.
BathView* play(Game& game) {
  game.runtime().director().replaceScene(screens::babyCareScene(1));
  game.tick();
  game.wait(0.7);
  game.tap(690, 171);  // the intro's play button
  game.wait(0.8);
  return game.screen<BathView>();
}

// A point in the tray zone for a dragged feather (the feather hangs 50 above the finger).
constexpr Vec2 kOverTray{230, 100};

void deliverFeather(Game& game, BathView* s, int i) {
  downAt(game, s->featherNo(i)->getPosition());
  moveAt(game, kOverTray);
  upAt(game, kOverTray);
  game.wait(0.9);
}

void deliverAllFeathers(Game& game, BathView* s) {
  for (int i = 1; i <= BathView::kFeathers; ++i) deliverFeather(game, s, i);
}

void birdIntoTub(Game& game, BathView* s) {
  downAt(game, s->bird->getPosition());
  moveAt(game, {517, 373});
  upAt(game, {517, 373});
  game.wait(1.0);
}

void tubBirdOut(Game& game, BathView* s) {
  downAt(game, s->tubBird->getPosition());
  moveAt(game, {767, 138});
  upAt(game, {767, 138});
  game.wait(1.0);
}

// Rubs the tool in hand over every patch in turn until its step is over. The soap and the brush
// hang 50 above the finger; the shower covers the whole tub from one spot above it.
void rubUntilTheStepEnds(Game& game, BathView* s) {
  const int step = s->bathStep;
  int jiggle = 0;
  const auto rubAt = [&](Vec2 p) { moveAt(game, p + Vec2(jiggle++ % 2 ? 1.0f : -1.0f, 0)); };
  if (step == BathView::kShower) {
    for (int moves = 0; moves < 200 && s->bathStep == step; ++moves) rubAt({450, 650});
    return;
  }
  for (engine::Sprite* patch : s->foam) {
    // A patch takes 26 soap moves or 2 brush moves; the cap keeps a broken rule from hanging.
    for (int moves = 0;
         moves < 100 && s->bathStep == step &&
         (step == BathView::kSoap ? patch->getTag() != 1 : patch->getOpacity() == 255);
         ++moves) {
      rubAt(patch->getPosition() - Vec2(0, 50));
    }
  }
}

void useFoamTool(Game& game, BathView* s) {
  downAt(game, s->toolHomeNo(s->bathStep));
  rubUntilTheStepEnds(game, s);
  upAt(game, {600, 600});
  game.wait(0.7);
}

void toStep(Game& game, BathView* s, int step) {
  if (!s->feathersDone) deliverAllFeathers(game, s);
  if (s->bathStep == BathView::kBeforeTub) birdIntoTub(game, s);
  for (int guard = 0; s->bathStep != step && s->bathStep != BathView::kTowel && guard < 5;
       ++guard) {
    if (s->bathStep == BathView::kOutOfTub) {
      tubBirdOut(game, s);
    } else {
      useFoamTool(game, s);
    }
  }
}

void dryAll(Game& game, BathView* s) {
  downAt(game, s->toolHomeNo(BathView::kTowel));
  for (int j = 0; j < BathView::kDrops && s->bathStep == BathView::kTowel; ++j) {
    moveAt(game, s->dropPositions[static_cast<size_t>(j)]);
  }
  upAt(game, {700, 300});
}

// How many times FILE started playing since `mark`.
int plays(const Game& game, std::size_t mark, const std::string& file) {
  const std::string start = "play \"" + file + "\"";
  int n = 0;
  for (const auto& l : game.traceSince(mark, "effect")) n += l.rfind(start, 0) == 0;
  return n;
}

int foamLogLines(const Game& game, std::size_t mark) {
  int n = 0;
  for (const auto& l : game.traceSince(mark, "log")) n += l.rfind("cntFoam ", 0) == 0;
  return n;
}

// Ticks until the hint hand leaves its parking place (for at most `limit` seconds): how long
// that took, and where it showed, which is its start point or a tick's move from it.
struct Appearance {
  double after;
  Vec2 at;
};
Appearance handAppears(Game& game, BathView* s, double limit = 1.0) {
  const double t0 = game.time();
  const Hint* h = s->hintLayer;
  while (h->handHint->getPosition() == h->parkingPosition() && game.time() - t0 < limit) {
    game.tick();
  }
  return {game.time() - t0, h->handHint->getPosition()};
}

bool near(Vec2 a, Vec2 b, float tolerance = 0.5f) {
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

TEST(BathView, TheMenusFirstButtonOpensItOnItsFrame) {
  Game game(later());
  game.runtime().director().replaceScene(LevelScreen_BabyCare::createScene());
  game.tick();
  auto* menu = game.screen<LevelScreen_BabyCare>();
  const Vec2 w = menu->convertToWorldSpace(menu->activityButtons[0]->getPosition());
  game.tap(w.x, w.y);
  game.wait(1.1);
  auto* s = game.screen<BathView>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(whichLevel, 10);
  EXPECT_EQ(s->overlay->introLabel->getString(), "Give Warm Bath to Bird and make it clean");
  EXPECT_EQ(s->overlay->getLocalZOrder(), 400);
  EXPECT_FLOAT_EQ(s->overlay->getPositionY(), -70);
  EXPECT_EQ(s->overlay->backButton->getPosition(), Vec2(50, 670));
  EXPECT_FLOAT_EQ(s->getPositionY(), 70);
  EXPECT_EQ(s->bathBackground->getPosition(), Vec2(512, 314));
  EXPECT_EQ(s->tray->getPosition(), Vec2(-217, 191));
  EXPECT_EQ(s->tubBirdDrops[0]->getPosition(), Vec2(171, 338));
  EXPECT_FLOAT_EQ(s->feathers[6]->getRotation(), -140);
  EXPECT_EQ(s->foam[0]->getTag(), engine::kInvalidTag);
  EXPECT_EQ(s->foam[0]->getOpacity(), 0);
  for (engine::ParticleSystem* p : {s->soapBubbles, s->soapScrub, s->showerSpray}) {
    EXPECT_TRUE(p->isLoaded()) << p->getFile();
    EXPECT_FALSE(p->isActive()) << p->getFile();
    EXPECT_FLOAT_EQ(p->getPositionX(), BathView::kParked);
  }
  // While the intro popup is up, the feathers do not move.
  game.wait(0.5);
  ASSERT_FLOAT_EQ(s->overlay->introPopup->getScale(), 1);
  downAt(game, s->featherNo(1)->getPosition());
  EXPECT_FALSE(s->isDragging);
  EXPECT_EQ(s->whichFeather, 0);
}

TEST(BathView, AFeatherIsDeliveredAsSoonAsItTouchesTheTray) {
  Game game(later());
  BathView* s = play(game);
  engine::Sprite* f = s->featherNo(2);
  const auto mark = game.mark();
  downAt(game, f->getPosition());
  EXPECT_EQ(plays(game, mark, "buttons.mp3"), 1);
  EXPECT_TRUE(s->isDragging);
  EXPECT_EQ(s->whichFeather, 2);
  EXPECT_FALSE(s->featherArrows[1]->isVisible());
  // Just above the tray zone: still in the hand, hanging 50 above the finger.
  moveAt(game, {230, 210});
  EXPECT_EQ(f->getPosition(), Vec2(230, 260));
  EXPECT_EQ(s->featherCount, 0);
  // Touching the zone delivers it, with the finger still down.
  moveAt(game, kOverTray);
  EXPECT_EQ(s->featherCount, 1);
  EXPECT_FALSE(s->isDragging);
  EXPECT_FLOAT_EQ(s->featherArrows[1]->getScale(), 0);
  moveAt(game, {600, 600});  // the finger goes on; the feather does not follow
  EXPECT_EQ(plays(game, mark, "put.mp3"), 0);
  game.wait(0.3);
  EXPECT_EQ(f->getPosition(), Vec2(212, 176));  // its place on the tray, in this layer
  EXPECT_FLOAT_EQ(f->getScale(), 0);
  EXPECT_TRUE(s->trayFeathers[1]->isVisible());
  EXPECT_EQ(plays(game, mark, "put.mp3"), 1);
  upAt(game, {600, 600});
  game.wait(0.6);
  EXPECT_EQ(s->tray->getPosition(), Vec2(-217, 191));  // slid out again
  EXPECT_FALSE(s->trayArrow->isVisible());
  // A touch on the spot where the delivered feather vanished picks up nothing.
  const auto again = game.mark();
  downAt(game, f->getPosition());
  EXPECT_FALSE(s->isDragging);
  EXPECT_TRUE(game.traceSince(again, "effect").empty());
  upAt(game, f->getPosition());
  EXPECT_EQ(s->featherCount, 1);
}

TEST(BathView, AFeatherLetGoOutsideFliesBackAndLocksPicksForHalfASecond) {
  Game game(later());
  BathView* s = play(game);
  engine::Sprite* f1 = s->featherNo(1);
  const Vec2 start = f1->getPosition();
  downAt(game, start);
  game.wait(0.6);
  EXPECT_EQ(s->tray->getPosition(), Vec2(217, 191));  // slid in
  EXPECT_TRUE(s->trayArrow->isVisible());
  moveAt(game, {400, 500});
  upAt(game, {400, 500});
  EXPECT_FALSE(s->isDragging);
  EXPECT_FALSE(s->trayArrow->isVisible());
  game.wait(0.25);
  const auto locked = game.mark();
  downAt(game, s->featherNo(2)->getPosition());
  upAt(game, s->featherNo(2)->getPosition());
  EXPECT_TRUE(game.traceSince(locked, "effect").empty());
  EXPECT_FALSE(s->isDragging);
  game.wait(0.25);
  EXPECT_EQ(f1->getPosition(), start);
  EXPECT_TRUE(s->featherArrows[0]->isVisible());
  EXPECT_EQ(s->whichFeather, 0);
  EXPECT_EQ(s->tray->getPosition(), Vec2(-217, 191));
  downAt(game, s->featherNo(2)->getPosition());
  EXPECT_EQ(s->whichFeather, 2);
  EXPECT_EQ(s->featherCount, 0);
}

TEST(BathView, TheBirdGoesIntoTheTubOnlyWhenItTouchesTheTubZone) {
  Game game(later());
  BathView* s = play(game);
  for (int i = 1; i < BathView::kFeathers; ++i) deliverFeather(game, s, i);
  EXPECT_FALSE(s->feathersDone);
  downAt(game, s->featherNo(8)->getPosition());
  moveAt(game, kOverTray);
  ASSERT_TRUE(s->feathersDone);
  EXPECT_EQ(s->featherCount, 8);
  // The hand shows the way from the bird to the tub 0.4 s later.
  Appearance hand = handAppears(game, s);
  EXPECT_NEAR(hand.after, 0.4, 0.02);
  EXPECT_TRUE(near(hand.at, {767, 138}, 4));
  upAt(game, kOverTray);
  game.wait(0.5);
  const Vec2 home = s->bird->getPosition();
  downAt(game, home);
  EXPECT_EQ(s->hintLayer->handHint->getPosition(), s->hintLayer->parkingPosition());
  moveAt(game, {300, 300});
  EXPECT_EQ(s->bird->getPosition(), Vec2(300, 300));
  upAt(game, {300, 300});
  game.wait(0.25);
  // Gliding back: it cannot be taken meanwhile.
  const auto gliding = game.mark();
  downAt(game, s->bird->getPosition());
  EXPECT_FALSE(s->isDragging);
  EXPECT_TRUE(game.traceSince(gliding, "effect").empty());
  upAt(game, s->bird->getPosition());
  hand = handAppears(game, s);
  EXPECT_TRUE(near(hand.at, {767, 138}, 4));
  EXPECT_EQ(s->bird->getPosition(), home);
  EXPECT_EQ(s->bathStep, BathView::kBeforeTub);

  const auto into = game.mark();
  downAt(game, s->bird->getPosition());
  moveAt(game, {517, 373});
  upAt(game, {517, 373});
  // The hand runs from the soap towards the tub.
  hand = handAppears(game, s);
  EXPECT_NEAR(hand.after, 0.5, 0.02);
  EXPECT_TRUE(near(hand.at, s->toolHomeNo(BathView::kSoap) + Vec2(50, -50), 5));
  game.wait(0.5);
  EXPECT_EQ(s->bathStep, BathView::kSoap);
  EXPECT_EQ(s->featherCount, 9);
  EXPECT_FLOAT_EQ(s->bird->getScale(), 0);
  EXPECT_TRUE(s->tubBird->isVisible());
  const auto particles = game.traceSince(into, "particle");
  EXPECT_EQ(count(particles, "\"waterSplash (4).plist\" 722 411"), 1);
  EXPECT_EQ(count(particles, "\"waterSplash (4).plist\" 333 389"), 1);
  EXPECT_EQ(count(particles, "\"fruit.plist\" 532 528"), 1);
  // The bird's old place takes no touches now.
  downAt(game, home);
  EXPECT_FALSE(s->isDragging);
}

TEST(BathView, OnlyTheToolOfTheCurrentStepCanBeTaken) {
  Game game(later());
  BathView* s = play(game);
  toStep(game, s, BathView::kSoap);
  for (int t : {BathView::kBrush, BathView::kShower, BathView::kTowel}) {
    SCOPED_TRACE(t);
    const auto mark = game.mark();
    downAt(game, s->toolHomeNo(t));
    moveAt(game, {500, 500});
    upAt(game, {500, 500});
    EXPECT_TRUE(game.traceSince(mark, "effect").empty());
    EXPECT_EQ(s->toolNo(t)->getPosition(), s->toolHomeNo(t));
    EXPECT_EQ(s->whichTool, 0);
  }
  downAt(game, s->toolHomeNo(BathView::kSoap));
  EXPECT_EQ(s->whichTool, BathView::kSoap);
  EXPECT_EQ(s->toolNo(BathView::kSoap)->getLocalZOrder(), 15);
  EXPECT_TRUE(s->soapBubbles->isActive());
}

// Every tool let go before its step is done flies home in 0.5 s, its effect and its sound stop,
// and the hand runs from that tool towards the tub again.
TEST(BathView, AToolLetGoEarlyFliesHomeWithItsEffectAndSoundStopped) {
  struct Case {
    int step;
    engine::ParticleSystem* BathView::*effect;
    const char* usePicture;
  };
  const Case cases[] = {
      {BathView::kSoap, &BathView::soapBubbles, "BV_Tool1.png"},
      {BathView::kBrush, &BathView::soapScrub, "BV_Tool2.png"},
      {BathView::kShower, &BathView::showerSpray, "BV_UseTool3.png"},
      {BathView::kTowel, nullptr, "BV_UseTool4.png"},
  };
  Game game(later());
  BathView* s = play(game);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    toStep(game, s, c.step);
    ASSERT_EQ(s->bathStep, c.step);
    engine::Sprite* tool = s->toolNo(c.step);
    const Vec2 home = s->toolHomeNo(c.step);
    downAt(game, home);
    EXPECT_EQ(tool->getPictureName(), c.usePicture);
    moveAt(game, {150, 700});  // nowhere near the foam or the drops
    ASSERT_TRUE(s->isToolSoundOn);
    const unsigned sound = s->toolSoundId;
    const auto mark = game.mark();
    upAt(game, {150, 700});
    EXPECT_EQ(count(game.traceSince(mark, "effect"), "stop id=" + std::to_string(sound)), 1);
    EXPECT_FALSE(s->isToolSoundOn);
    EXPECT_FALSE(s->isDragging);
    if (c.effect) {
      EXPECT_FALSE((s->*c.effect)->isActive());
      EXPECT_FLOAT_EQ((s->*c.effect)->getPositionY(), BathView::kParked);
    }
    const Appearance hand = handAppears(game, s);
    EXPECT_NEAR(hand.after, 0.5, 0.02);
    EXPECT_TRUE(near(hand.at, home + Vec2(50, -50), 5));
    EXPECT_EQ(tool->getPosition(), home);
    EXPECT_EQ(tool->getLocalZOrder(), 1);
    EXPECT_EQ(tool->getPictureName(), "BV_Tool" + std::to_string(c.step) + ".png");
    EXPECT_EQ(s->whichTool, 0);
    game.wait(2.05);
    EXPECT_TRUE(near(s->hintLayer->handHint->getPosition(), {517, 450}, 3));
  }
}

TEST(BathView, EachFoamToolCountsAPatchOnce) {
  Game game(later());
  BathView* s = play(game);
  toStep(game, s, BathView::kSoap);
  engine::Sprite* patch = s->foam[11];
  const Vec2 at = patch->getPosition() - Vec2(0, 50);
  const auto counted = [&] {
    return static_cast<int>(
        std::count_if(s->foam.begin(), s->foam.end(), [](auto* f) { return f->getTag() == 1; }));
  };
  const std::size_t start = game.mark();
  downAt(game, s->toolHomeNo(BathView::kSoap));
  for (int i = 0; i < 25; ++i) moveAt(game, at + Vec2(static_cast<float>(i % 2), 0));
  // Nearly white, and not yet counted.
  EXPECT_EQ(patch->getOpacity(), 250);
  EXPECT_EQ(s->cntFoam, 0);
  moveAt(game, at);
  EXPECT_EQ(patch->getOpacity(), 255);
  EXPECT_EQ(patch->getTag(), 1);
  ASSERT_GE(s->cntFoam, 1);
  for (int i = 0; i < 30; ++i) moveAt(game, at + Vec2(static_cast<float>(i % 2), 0));
  EXPECT_EQ(s->cntFoam, counted());
  EXPECT_EQ(foamLogLines(game, start), s->cntFoam);
  // The soap's sound plays for 1.37 s and starts again at the first move after that.
  EXPECT_EQ(plays(game, start, "soap.mp3"), 1);
  game.wait(1.0);
  const auto rest = game.mark();
  moveAt(game, at);
  EXPECT_EQ(plays(game, rest, "soap.mp3"), 1);
  upAt(game, at);
  game.wait(0.6);

  // Each tool finishes all 21 patches, each counted once.
  for (int step : {BathView::kSoap, BathView::kBrush, BathView::kShower}) {
    SCOPED_TRACE(step);
    const auto mark = game.mark();
    useFoamTool(game, s);
    EXPECT_EQ(s->bathStep, step == BathView::kShower ? BathView::kOutOfTub : step + 1);
    EXPECT_EQ(s->cntFoam, 0);
    for (engine::Sprite* f : s->foam) {
      if (step == BathView::kSoap) {
        EXPECT_EQ(f->getOpacity(), 255);
      }
      if (step == BathView::kBrush) {
        EXPECT_EQ(f->getOpacity(), 250);  // scrubbed, puffed up to full size
        EXPECT_FLOAT_EQ(f->getScale(), 1);
      }
      if (step == BathView::kShower) {
        EXPECT_EQ(f->getOpacity(), 0);
        EXPECT_EQ(f->getTag(), 0);
      }
    }
    if (step == BathView::kSoap) {
      EXPECT_EQ(foamLogLines(game, start), 21);
    }
    if (step == BathView::kBrush) {
      EXPECT_EQ(foamLogLines(game, mark), 21);
      EXPECT_FALSE(s->tubBirdDirt->isVisible());
    }
    if (step == BathView::kShower) {
      EXPECT_EQ(foamLogLines(game, mark), 0);  // counted quietly
    }
  }
  for (engine::Sprite* d : s->tubBirdDrops) EXPECT_TRUE(d->isVisible());
}

TEST(BathView, TheTubBirdLetGoOutsideTheExitZoneSinksBackIntoTheTub) {
  Game game(later());
  BathView* s = play(game);
  toStep(game, s, BathView::kOutOfTub);
  downAt(game, s->tubBird->getPosition());
  EXPECT_EQ(s->tubBird->getLocalZOrder(), 15);
  moveAt(game, {300, 600});
  upAt(game, {300, 600});
  EXPECT_EQ(s->tubBird->getLocalZOrder(), 2);
  game.wait(0.5);
  EXPECT_EQ(s->tubBird->getPosition(), Vec2(532, 458));
  EXPECT_EQ(s->bathStep, BathView::kOutOfTub);
  // The tools are still refused while the bird is in the tub.
  downAt(game, s->toolHomeNo(BathView::kTowel));
  EXPECT_FALSE(s->isDragging);
  upAt(game, s->toolHomeNo(BathView::kTowel));

  tubBirdOut(game, s);
  EXPECT_EQ(s->bathStep, BathView::kTowel);
  EXPECT_FLOAT_EQ(s->tubBird->getScale(), 0);
  EXPECT_TRUE(s->bird->isVisible());
  EXPECT_EQ(s->bird->getPosition(), Vec2(766, 239));
  EXPECT_FALSE(s->birdDirt->isVisible());
  for (engine::Sprite* d : s->birdDrops) EXPECT_TRUE(d->isVisible());
}

TEST(BathView, DriedDropsDoNotCountAgainAndTheLastOneCompletesTheBath) {
  Game game(later());
  BathView* s = play(game);
  toStep(game, s, BathView::kTowel);
  const Vec2 d1 = s->dropPositions[0];
  const Vec2 d2 = s->dropPositions[1];
  downAt(game, s->toolHomeNo(BathView::kTowel));
  for (int i = 0; i < 3; ++i) {
    moveAt(game, d1);
    moveAt(game, d2);
  }
  EXPECT_EQ(s->dropCount, 2);
  EXPECT_FLOAT_EQ(s->birdDrops[0]->getScale(), 0);
  EXPECT_EQ(s->toolNo(BathView::kTowel)->getPosition(), d2);
  upAt(game, d2);
  game.wait(0.6);
  EXPECT_EQ(s->dropCount, 2);

  const auto mark = game.mark();
  dryAll(game, s);
  EXPECT_EQ(s->dropCount, 17);
  EXPECT_EQ(s->bathStep, BathView::kDone);
  EXPECT_FALSE(s->isDragging);
  game.wait(0.5);
  EXPECT_EQ(count(game.traceSince(mark, "particle"), "\"success (7).plist\" 512 384"), 1);
  game.wait(0.4);
  EXPECT_FLOAT_EQ(s->overlay->completionPopup->getScale(), 1);
  EXPECT_EQ(cntAds, 1);  // the first completion shows no interstitial
  EXPECT_EQ(count(game.traceSince(mark, "host"), "showInterstitial"), 0);
  // No more play: the tools stay home.
  for (int t = 1; t <= BathView::kTools; ++t) {
    downAt(game, s->toolHomeNo(t));
    EXPECT_FALSE(s->isDragging);
    upAt(game, s->toolHomeNo(t));
  }
  EXPECT_TRUE(game.runtime().catalog().unknownNames().empty())
      << *game.runtime().catalog().unknownNames().begin();
  // Replay starts the bath afresh, without an entry interstitial.
  game.tap(567, 200);
  game.tick();
  BathView* again = game.screen<BathView>();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, s);
  EXPECT_EQ(count(game.traceSince(mark, "host"), "showInterstitial"), 0);
}

// A tool taken again while it flies home, or the next tool taken within the half second the
// last one needs to get home, stays in hand.
TEST(BathView, AToolTakenWhileAnotherFliesHomeStaysInHand) {
  Game game(later());
  BathView* s = play(game);
  toStep(game, s, BathView::kSoap);
  engine::Sprite* soap = s->toolNo(BathView::kSoap);
  downAt(game, s->toolHomeNo(BathView::kSoap));
  moveAt(game, {150, 650});
  upAt(game, {150, 650});
  game.wait(0.2);
  downAt(game, soap->getPosition());
  ASSERT_EQ(s->whichTool, BathView::kSoap);
  moveAt(game, {150, 600});
  game.wait(0.6);
  EXPECT_EQ(s->whichTool, BathView::kSoap);
  EXPECT_EQ(soap->getPosition(), Vec2(150, 650));
  upAt(game, {150, 600});
  game.wait(0.6);
  EXPECT_EQ(soap->getPosition(), s->toolHomeNo(BathView::kSoap));

  // The soap's last patch ends its step; the brush is taken 0.1 s later.
  downAt(game, s->toolHomeNo(BathView::kSoap));
  rubUntilTheStepEnds(game, s);
  ASSERT_EQ(s->bathStep, BathView::kBrush);
  upAt(game, {600, 600});
  game.wait(0.1);
  downAt(game, s->toolHomeNo(BathView::kBrush));
  ASSERT_EQ(s->whichTool, BathView::kBrush);
  game.wait(0.6);  // the soap is home now
  EXPECT_EQ(soap->getPosition(), s->toolHomeNo(BathView::kSoap));
  EXPECT_EQ(soap->getLocalZOrder(), 1);
  EXPECT_EQ(s->whichTool, BathView::kBrush);
  EXPECT_EQ(s->toolNo(BathView::kBrush)->getLocalZOrder(), 15);
  moveAt(game, {500, 500});
  EXPECT_EQ(s->toolNo(BathView::kBrush)->getPosition(), Vec2(500, 550));
  EXPECT_TRUE(s->isToolSoundOn);
}

TEST(BathView, TheExitPromptsYesLeadsToTheBabyCareMenu) {
  Game game(later());
  BathView* s = play(game);
  downAt(game, s->featherNo(1)->getPosition());
  upAt(game, {400, 500});
  game.back();
  ASSERT_TRUE(isExitShow);
  // The play ignores touches while the prompt is up.
  game.wait(0.6);
  downAt(game, s->featherNo(2)->getPosition());
  EXPECT_FALSE(s->isDragging);
  game.tap(625, 243);  // yes
  game.tick();
  EXPECT_NE(game.screen<LevelScreen_BabyCare>(), nullptr);
  EXPECT_FALSE(isExitShow);
}

}  // namespace
