// The hint pointers and the particle bursts.
#include <gtest/gtest.h>

#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/overlay/Hint.h"
#include "game/overlay/Particle.h"
#include "tests/support/Harness.h"

namespace {

// Both layers hang in the fixture's scene, so that its ticks run their actions and delays. Each
// test gets a fresh pair with no hint showing and no burst waiting.
class Overlays : public ::testing::Test {
 protected:
  support::EngineFixture fx;
  Hint* hint = nullptr;
  Particle* particles = nullptr;
  void SetUp() override {
    hint = Hint::create();
    particles = Particle::create();
    fx.scene()->addChild(hint, 100);
    fx.scene()->addChild(particles, 100);
  }
};

TEST_F(Overlays, PointersStartParkedAndCreatingALayerSwitchesInputOn) {
  // A pointer not in use is parked far outside the picture.
  EXPECT_EQ(hint->ringHint->getPosition(), engine::Vec2(100000, 100000));
  EXPECT_EQ(hint->handHint->getPosition(), engine::Vec2(100000, 100000));
  EXPECT_FLOAT_EQ(hint->ringHint->getScale(), 0.4f);
  // Input is switched off first, so that finding it on afterwards can only be the work of
  // create().
  fx.director().getEventDispatcher().setEnabled(false);
  Hint::create();
  EXPECT_TRUE(fx.director().getEventDispatcher().isEnabled());
  fx.director().getEventDispatcher().setEnabled(false);
  Particle::create();
  EXPECT_TRUE(fx.director().getEventDispatcher().isEnabled());
}

TEST_F(Overlays, HidingTheHandDuringItsDelayKeepsItParked) {
  hint->OneWayHint(1.0f, {100, 100}, {300, 100});
  fx.tickSeconds(0.5);
  // Hiding at 0.5 s comes before the 1 s delay is over, so it must cancel the waiting start as
  // well. The 3 s that follow would let a forgotten start show itself.
  hint->HideHandHint();
  fx.tickSeconds(3);
  EXPECT_EQ(hint->handHint->getPosition(), hint->parkingPosition());
  EXPECT_EQ(hint->handHint->getNumberOfRunningActions(), 0);
}

TEST_F(Overlays, OneWayHintJumpsBackEveryTwoPointTwoSeconds) {
  hint->OneWayHint(0.0f, {100, 100}, {300, 100});
  fx.tickSeconds(1.0);
  // The hand travels 200 units in 2 s at an even speed, so after 1 s it is halfway, at 200.
  EXPECT_NEAR(hint->handHint->getPositionX(), 200, 0.5);
  fx.tickSeconds(1.1);  // 2.1 s: waiting at the end
  EXPECT_NEAR(hint->handHint->getPositionX(), 300, 0.01);
  fx.tickSeconds(0.2);  // 2.3 s: back at the start and moving again
  // A round is 2 s of travel and 0.2 s of rest. At 2.3 s the second round is 0.1 s old, and 100 +
  // 200 * 0.1 / 2 = 110.
  EXPECT_NEAR(hint->handHint->getPositionX(), 110, 0.5);
  // With equal points the hand stands still.
  hint->HideHandHint();
  hint->OneWayHint(0.0f, {50, 60}, {50, 60});
  for (int i = 0; i < 5; ++i) {
    fx.tickSeconds(0.7);
    EXPECT_EQ(hint->handHint->getPosition(), engine::Vec2(50, 60));
  }
}

TEST_F(Overlays, TwoWayAndPressHints) {
  hint->TwoWayHint(0.5f, {0, 0}, {100, 0});
  fx.tickSeconds(0.25);
  EXPECT_EQ(hint->handHint->getPosition(), hint->parkingPosition());  // still waiting
  // With the 0.5 s delay, 2.5 s in all leaves 2 s of travel, one full way. Another second is half
  // of the way back, at 50, so there is no rest at the far end.
  fx.tickSeconds(2.25);  // 2 s after the delay: at the far end
  EXPECT_NEAR(hint->handHint->getPositionX(), 100, 0.01);
  fx.tickSeconds(1.0);
  EXPECT_NEAR(hint->handHint->getPositionX(), 50, 0.5);
  hint->HideHandHint();
  // A press shrinks the hand to 0.9 in half a second and lets it grow back in the next.
  hint->pressHint(0.0f, {10, 10});
  fx.tickSeconds(0.5);
  EXPECT_NEAR(hint->handHint->getScaleX(), 0.9f, 1e-4);
  fx.tickSeconds(0.5);
  EXPECT_NEAR(hint->handHint->getScaleX(), 1.0f, 1e-4);
}

TEST_F(Overlays, ShowingTheRingTwiceRunsTwoPulses) {
  hint->ShowRoundHint(0.0f, {200, 200});
  hint->ShowRoundHint(0.0f, {200, 200});
  // The second call does not replace the first, so both pulses run at once. Hiding must stop the
  // two of them, not just the latest.
  EXPECT_EQ(hint->ringHint->getNumberOfRunningActions(), 2);
  fx.tickSeconds(0.1);
  EXPECT_EQ(hint->ringHint->getPosition(), engine::Vec2(200, 200));
  hint->HideRoundHint();
  EXPECT_EQ(hint->ringHint->getNumberOfRunningActions(), 0);
  EXPECT_EQ(hint->ringHint->getPosition(), hint->parkingPosition());
}

TEST_F(Overlays, BurstsFireAfterTheirDelayAtTheLatestPosition) {
  std::vector<std::string> started;
  // The observer is shared by all particle systems and refers to the local list, so it has to be
  // cleared before the test returns.
  engine::ParticleSystem::setStartObserver([&](const std::string& file, engine::Vec2 p) {
    started.push_back(file + " " + std::to_string(static_cast<int>(p.x)) + " " +
                      std::to_string(static_cast<int>(p.y)));
  });
  particles->showParticle({10, 20}, true, 0.0f);
  // Even with a delay of 0 nothing starts inside the call itself.
  EXPECT_TRUE(started.empty());
  fx.tick();  // a delay of 0: the next tick
  EXPECT_EQ(started, (std::vector<std::string>{"success (7).plist 10 20"}));
  particles->showParticle({30, 40}, false, 0.5f);
  // The second call moves the place for both waiting bursts, as the position is taken when a burst
  // fires. That is why neither appears at 30 40.
  particles->showParticle({50, 60}, false, 0.5f);
  fx.tickSeconds(0.5);
  EXPECT_EQ(started.size(), 3u);
  EXPECT_EQ(started[1], "fruit.plist 50 60");
  EXPECT_EQ(started[2], "fruit.plist 50 60");
  // Each burst emits for 0.5 s; once its last particle has died it leaves the layer.
  ASSERT_EQ(particles->getChildrenCount(), 3u);
  for (engine::Node* c : particles->getChildren()) {
    auto* p = dynamic_cast<engine::ParticleSystem*>(c);
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
  }
  // By now the particles of all three bursts have died, and the layer must be empty again.
  fx.tickSeconds(5);
  EXPECT_EQ(particles->getChildrenCount(), 0u);
  engine::ParticleSystem::setStartObserver(nullptr);
}

TEST(ParticleNode, AFinishedBurstLeavesItsParentButAStoppedSystemStaysToBeReset) {
  support::EngineFixture fx;
  std::vector<std::string> started;
  engine::ParticleSystem::setStartObserver(
      [&](const std::string& file, engine::Vec2) { started.push_back(file); });
  auto* burst = engine::ParticleSystem::create("bellNotes.plist");  // emits for 0.5 s
  auto* kept = engine::ParticleSystem::create("bellNotes.plist");
  // This one finishes just as the burst does, but has to stay in the scene because removal is
  // switched off.
  kept->setAutoRemoveOnFinish(false);
  auto* stopped = engine::ParticleSystem::create("leafFall.plist");  // no end of its own
  // Being stopped from outside is not the same as finishing, so this system must keep its parent
  // although it has no particles.
  stopped->stopSystem();
  for (auto* p : {burst, kept, stopped}) fx.scene()->addChild(p);
  // The holder keeps the burst alive after its parent lets go of it, so that it can still be asked
  // for its parent.
  engine::RefHolder<engine::ParticleSystem> watch(burst);
  fx.tickSeconds(0.6);
  // At 0.6 s the emission of 0.5 s is over, but the burst may leave only when its last particle
  // has gone.
  EXPECT_EQ(burst->getParent(), fx.scene());  // its particles are still alive
  EXPECT_GT(burst->getParticleCount(), 0u);
  fx.tickSeconds(5);
  EXPECT_EQ(burst->getParent(), nullptr);
  EXPECT_EQ(kept->getParent(), fx.scene());
  EXPECT_EQ(stopped->getParent(), fx.scene());
  stopped->resetSystem();
  fx.tickSeconds(0.5);
  EXPECT_GT(stopped->getParticleCount(), 0u);
  // Each system is reported once. Resetting the stopped one sets it emitting again without adding
  // a fourth entry.
  EXPECT_EQ(started,
            (std::vector<std::string>{"bellNotes.plist", "bellNotes.plist", "leafFall.plist"}));
  engine::ParticleSystem::setStartObserver(nullptr);
}

TEST(ParticleNode, AMissingFileGivesOneLogLineAndAnEmptySystem) {
  support::EngineFixture fx;
  auto* p = engine::ParticleSystem::create("no such file.plist");
  fx.scene()->addChild(p);
  fx.tickSeconds(1);
  EXPECT_FALSE(p->isLoaded());
  EXPECT_EQ(p->getParticleCount(), 0u);
  // After a second of ticks there is still a single line, so the failure is logged once and not on
  // each tick. The assertion also guards the access to the first line.
  ASSERT_EQ(fx.rt().log().lines().size(), 1u);
  EXPECT_NE(fx.rt().log().lines()[0].find("no such file.plist"), std::string::npos);
}

}  // namespace
