// Timing and values of actions, advanced by the director's frame at 60 ticks a second.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/scene/BarGauge.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

// Google Test builds a new fixture for each TEST_F, so no test sees another's director, ticks or
// sprite. The sprite is put in the fixture's scene before the test body runs because actions make
// progress only on a node in a running scene, as the scene test further down shows.
class Actions : public ::testing::Test {
 protected:
  support::EngineFixture fx;
  Sprite* sprite = nullptr;
  void SetUp() override {
    sprite = Sprite::create("RoundHint.png");
    fx.scene()->addChild(sprite);
  }
};

// The action comes from a function, so it is created in the same frame that runs it and needs no
// holder to live across the frames of earlier cases.
struct PositionCase {
  const char* name;
  std::function<Action*()> make;
  double at;  // seconds after the action started
  Vec2 expected;
};

TEST_F(Actions, PositionsAtGivenTimes) {
  const std::vector<PositionCase> cases = {
      {"move to, halfway",
       [] {
         return MoveTo::create(1.0f, {100, 200});
       },
       0.5,
       {50, 100}},
      {"move to, done",
       [] {
         return MoveTo::create(1.0f, {100, 200});
       },
       2.0,
       {100, 200}},
      {"move by, quarter",
       [] {
         // 0.5 s of a 2 s move is a quarter of it: (40, -80) / 4 = (10, -20).
         return MoveBy::create(2.0f, {40, -80});
       },
       0.5,
       {10, -20}},
      {"jump to, top of the only arc",
       [] {
         // One jump over the whole second peaks at half time, so y is the full height of 15 while
         // x is halfway to 100.
         return JumpTo::create(1.0f, {100, 0}, 15.0f, 1);
       },
       0.5,
       {50, 15}},
      {"jump by, landed",
       [] {
         return JumpBy::create(1.0f, {0, 30}, 15.0f, 2);
       },
       1.0,
       {0, 30}},
      {"jump by, between two arcs",
       [] {
         // Two jumps share the second, so each lasts 0.5 s and this moment falls on the landing
         // between them, where the height is 0.
         return JumpBy::create(1.0f, {0, 0}, 10.0f, 2);
       },
       0.5,
       {0, 0}},
      {"place fires at once",
       [] {
         return Place::create({7, 9});
       },
       1.0 / 60,
       {7, 9}},
      {"sequence carries over",
       [] {
         // The first move uses 0.5 s, which leaves 0.25 s for the second, half its length: y is 30
         // of 60.
         return Sequence::create(MoveTo::create(0.5f, {60, 0}), MoveTo::create(0.5f, {60, 60}));
       },
       0.75,
       {60, 30}},
  };
  // The cases share one sprite. A case that looks halfway leaves its action running, so that
  // action is stopped first, and the position is reset because moves start from wherever the
  // sprite stands.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sprite->stopAllActions();
    sprite->setPosition(0, 0);
    sprite->runAction(c.make());
    fx.tickSeconds(c.at);
    EXPECT_NEAR(sprite->getPositionX(), c.expected.x, 0.01f);
    EXPECT_NEAR(sprite->getPositionY(), c.expected.y, 0.01f);
  }
}

// The table also shows that the two curves mirror each other, out(t) = 1 - in(1 - t): at 0.2, out
// is 1 - 0.2942 = 0.7058, and at 0.8, it is 1 + 0.0465.
TEST(Easing, BackCurves) {
  struct Case {
    float t, in, out;
  };
  // Back-in dips below 0 early; back-out overshoots 1 late; both meet 0 and 1 at the ends.
  const std::vector<Case> cases = {{0.0f, 0.0f, 0.0f},
                                   {0.2f, -0.0465f, 0.7058f},
                                   {0.5f, -0.0877f, 1.0877f},
                                   {0.8f, 0.2942f, 1.0465f},
                                   {1.0f, 1.0f, 1.0f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(easing::backIn(c.t), c.in, 1e-3f) << "t=" << c.t;
    EXPECT_NEAR(easing::backOut(c.t), c.out, 1e-3f) << "t=" << c.t;
  }
}

TEST_F(Actions, EasedScaleOvershootsThenSettles) {
  sprite->setScale(0);
  sprite->runAction(EaseBackOut::create(ScaleTo::create(0.5f, 1.0f)));
  // 0.35 s of 0.5 s is 70% of the time, inside the stretch where back-out is above 1. The next 0.2
  // s goes past the end, and the scale must then be the target rather than the overshoot.
  fx.tickSeconds(0.35);
  EXPECT_GT(sprite->getScale(), 1.0f);
  fx.tickSeconds(0.2);
  EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
}

TEST_F(Actions, RotateToTakesTheShortWayFromTheAngleModulo360) {
  struct Case {
    float start, to, halfway, end;
  };
  // The start is taken modulo 360, then a difference beyond half a turn is corrected by one turn.
  // For 350 to 10, the difference -340 becomes 20, so the sprite ends at 370. The resulting angle
  // is not wrapped back into 0 to 360.
  const std::vector<Case> cases = {
      {0, 720, 180, 360},    // 720 - 0 is reduced once by 360: one clockwise turn
      {360, 720, 180, 360},  // the next repetition starts from 360 mod 360 = 0
      {350, 10, 360, 370},   // across 0 the short way
      {10, 350, 0, -10},     // and back
      {0, 90, 45, 90},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " -> " << c.to);
    sprite->stopAllActions();
    sprite->setRotation(c.start);
    sprite->runAction(RotateTo::create(1.0f, c.to));
    fx.tickSeconds(0.5);
    EXPECT_NEAR(sprite->getRotation(), c.halfway, 0.01f);
    fx.tickSeconds(0.5);
    EXPECT_NEAR(sprite->getRotation(), c.end, 0.01f);
  }
}

TEST_F(Actions, RepeatedRotateToTurnsOnceEachRound) {
  sprite->runAction(RepeatForever::create(RotateTo::create(5.0f, 720)));
  // 7.5 s is one and a half rounds of 5 s. The second round starts again from 360 mod 360 = 0, so
  // its middle is 180, not 540.
  fx.tickSeconds(7.5);
  EXPECT_NEAR(sprite->getRotation(), 180.0f, 0.05f);
}

// Records the tick of every callback.
struct Clock {
  support::EngineFixture& fx;
  std::vector<std::uint64_t> ticks;
  // Each call makes a new action, but all of them append to the same list, so the list also shows
  // the order of the callbacks. The action keeps a pointer to this Clock, which must therefore
  // stay alive and in place while the director ticks.
  Action* mark() {
    return CallFunc::create([this] { ticks.push_back(fx.director().getTickCount()); });
  }
};

TEST_F(Actions, InstantActionsFireInTheTickTheIntervalBeforeThemEnds) {
  Clock clock{fx, {}};
  const auto start = fx.director().getTickCount();
  // The first mark fires in the first tick, since nothing comes before it. The delays of 0.5 s and
  // 0.25 s are 30 and 15 ticks, which gives 30 and 45, and two instant actions in a row share one
  // tick.
  sprite->runAction(Sequence::create(clock.mark(), DelayTime::create(0.5f), clock.mark(),
                                     DelayTime::create(0.25f), clock.mark(), clock.mark()));
  fx.tickSeconds(1.0);
  EXPECT_EQ(clock.ticks,
            (std::vector<std::uint64_t>{start + 1, start + 30, start + 45, start + 45}));
}

TEST_F(Actions, LeftoverTimeCarriesIntoTheNextAction) {
  // Ticks of 0.3 s: the first 0.5 s move ends 0.1 s into the second tick, and that 0.1 s is
  // already spent on the second move.
  sprite->runAction(
      Sequence::create(MoveTo::create(0.5f, {50, 0}), MoveTo::create(1.0f, {50, 100})));
  // If the leftover 0.1 s were dropped, y would still be 0 here; carried over, it is a tenth of
  // the 1 s move, 10 of 100.
  fx.tick(2, 0.3f);
  EXPECT_NEAR(sprite->getPositionY(), 10.0f, 0.01f);
}

TEST_F(Actions, SpawnEndsWithItsLongestActionAndRepeatCounts) {
  Clock clock{fx, {}};
  const auto start = fx.director().getTickCount();
  // The spawn lasts as long as the 1 s scale, so the first mark comes at tick 60, not at tick 30
  // when the move ends. Each of the three repeats then adds 15 ticks.
  sprite->runAction(Sequence::create(
      Spawn::create(MoveTo::create(0.5f, {10, 0}), ScaleTo::create(1.0f, 2.0f)), clock.mark(),
      Repeat::create(Sequence::create(DelayTime::create(0.25f), clock.mark()), 3)));
  fx.tickSeconds(3);
  EXPECT_EQ(clock.ticks,
            (std::vector<std::uint64_t>{start + 60, start + 75, start + 90, start + 105}));
  EXPECT_FLOAT_EQ(sprite->getScale(), 2.0f);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, RepeatForeverKeepsItsRhythm) {
  Clock clock{fx, {}};
  const auto start = fx.director().getTickCount();
  sprite->runAction(RepeatForever::create(Sequence::create(DelayTime::create(1.0f), clock.mark())));
  fx.tickSeconds(10);
  ASSERT_EQ(clock.ticks.size(), 10u);
  // Ten rounds of 60 ticks end exactly on tick 600. A tick lost or gained between rounds would add
  // up and show in this last entry.
  EXPECT_EQ(clock.ticks.back(), start + 600);
  EXPECT_TRUE(sprite->getNumberOfRunningActions() == 1);
}

TEST_F(Actions, NodeRemovedFromInsideItsOwnCallbackIsSafe) {
  Clock clock{fx, {}};
  // The callback takes away the node whose sequence is being stepped at that moment, so the
  // sequence must neither go on to the mark nor touch the node afterwards.
  sprite->runAction(Sequence::create(DelayTime::create(0.1f),
                                     CallFunc::create([this] { sprite->removeFromParent(); }),
                                     clock.mark()));
  Sprite* other = Sprite::create("RoundHint.png");
  fx.scene()->addChild(other);
  other->runAction(
      RepeatForever::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create([other] {
                                               // Here the callback also stops the repeating action
                                               // that is calling it, before the node leaves the
                                               // scene.
                                               other->stopAllActions();
                                               other->removeFromParent();
                                             }))));
  fx.tickSeconds(1);
  EXPECT_TRUE(clock.ticks.empty());  // the rest of the sequence died with the node
  EXPECT_EQ(fx.scene()->getChildrenCount(), 0u);
}

TEST_F(Actions, StopActionAndRunningQuery) {
  Action* a = sprite->runAction(DelayTime::create(1.0f));
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 1);
  // The pointer returned by runAction identifies the one action to stop.
  sprite->stopAction(a);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
  // A plain delay as an input lock: busy until it ends.
  sprite->runAction(DelayTime::create(1.0f));
  fx.tickSeconds(0.5);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 1);
  fx.tickSeconds(0.5);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, FadeShowHideAndOpacityIsExact) {
  // Hide is instant, so it takes effect in the same tick in which the fade ends.
  sprite->runAction(Sequence::create(FadeTo::create(0.5f, 254), Hide::create()));
  fx.tickSeconds(0.25);
  EXPECT_EQ(sprite->getOpacity(), 254 + 0);  // 255 -> 254: truncated, reached at once
  fx.tickSeconds(0.25);
  EXPECT_EQ(sprite->getOpacity(), 254);
  EXPECT_FALSE(sprite->isVisible());
  // The fade starts from the 254 left by the first sequence, so halfway it is exactly 127.
  sprite->runAction(Sequence::create(Show::create(), FadeOut::create(1.0f)));
  fx.tickSeconds(0.5);
  EXPECT_TRUE(sprite->isVisible());
  EXPECT_EQ(sprite->getOpacity(), 127);
  fx.tickSeconds(0.5);
  EXPECT_EQ(sprite->getOpacity(), 0);
}

TEST_F(Actions, FrameAnimationShowsEachPictureForItsTime) {
  sprite->runAction(FrameAnimation::create("StartScreen_Timer%d.png", 1, 6, 0.3f, 1, false));
  std::vector<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    // The sample is taken after each 0.3 s, when the next picture is already up, so the list
    // starts with picture 2. The last sample falls at the end of the run, where picture 6 stays
    // because no restoring was asked for.
    fx.tickSeconds(0.3);
    seen.push_back(sprite->getPictureName());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"StartScreen_Timer2.png", "StartScreen_Timer3.png",
                                            "StartScreen_Timer4.png", "StartScreen_Timer5.png",
                                            "StartScreen_Timer6.png", "StartScreen_Timer6.png"}));
  // Restoring the first picture when asked.
  sprite->setTexture("Ms_BigOwl1.png");
  // The range 2 to 2 is a single picture, shown for 0.5 s in each of two loops. After 1 s the
  // picture set before the action started comes back.
  sprite->runAction(FrameAnimation::create("Ms_BigOwl%d.png", 2, 2, 0.5f, 2, true));
  fx.tick();
  EXPECT_EQ(sprite->getPictureName(), "Ms_BigOwl2.png");
  fx.tickSeconds(1.0);
  EXPECT_EQ(sprite->getPictureName(), "Ms_BigOwl1.png");
}

TEST_F(Actions, GaugeFillsFromItsCurrentPercentage) {
  BarGauge* g = BarGauge::create("StartScreen_ProgressFront.png");
  fx.scene()->addChild(g);
  // The fill starts at 20, so halfway to 100 is 60; a fill that started from 0 would give 50.
  g->setPercentage(20);
  g->runAction(GaugeFillTo::create(1.0f, 100));
  fx.tickSeconds(0.5);
  EXPECT_NEAR(g->getPercentage(), 60, 0.01);
  fx.tickSeconds(0.5);
  EXPECT_FLOAT_EQ(g->getPercentage(), 100);
}

TEST_F(Actions, ActionsWaitUntilTheirSceneEntersAndStopWhenReleased) {
  Scene* next = Scene::create();
  RefHolder<Scene> keep(next);  // kept across frames before it is handed to the director
  Sprite* s = Sprite::create("RoundHint.png");
  next->addChild(s);
  s->runAction(MoveTo::create(1.0f, {100, 0}));
  fx.tickSeconds(0.5);
  EXPECT_EQ(s->getPositionX(), 0);  // not in a running scene yet
  fx.director().replaceScene(next);
  fx.tick();  // enters at the end of this frame
  EXPECT_EQ(s->getPositionX(), 0);
  // Only time after the scene has entered counts. If the 0.5 s spent waiting had counted, the move
  // would be finished at 100 instead of halfway.
  fx.tickSeconds(0.5);
  EXPECT_NEAR(s->getPositionX(), 50, 0.01);
}

}  // namespace

namespace {

TEST_F(Actions, OverlappingMovesByAddUp) {
  // Two quick steps of 50 that overlap still move the node by 100, from wherever it is.
  sprite->setPosition(0, 0);
  // After 0.25 s this move has done -25. It then finishes at -50 while the second move does its
  // first -25, and the second move's remaining -25 brings the sum to -100.
  sprite->runAction(MoveBy::create(0.5f, {0, -50}));
  fx.tickSeconds(0.25);
  sprite->runAction(MoveBy::create(0.5f, {0, -50}));
  fx.tickSeconds(0.25);
  sprite->setPositionX(7);  // something else moves it meanwhile: the moves keep going from there
  fx.tickSeconds(1);
  EXPECT_FLOAT_EQ(sprite->getPositionY(), -100);
  EXPECT_FLOAT_EQ(sprite->getPositionX(), 7);
  // Many overlapping steps land exactly where their sum says, whatever the frame times.
  for (int i = 0; i < 20; ++i) {
    // A 0.5 s move starts every 0.2 s, so up to three run at once, and 20 * 12.5 = 250.
    sprite->runAction(MoveBy::create(0.5f, {0, 12.5f}));
    fx.tickSeconds(0.2);
  }
  fx.tickSeconds(1);
  // The comparison is exact, so the moves must not leave rounding errors behind from their many
  // small steps.
  EXPECT_EQ(sprite->getPositionY(), -100 + 250);
}

}  // namespace
