// Level 12, sleep: the steps in their fixed order, the stroking band, the lamp thread, the
// darkness and the alarm, the tears wiped with the tissue and the completion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/activities/babycare/SleepView.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"
#include "game/overlay/ExitPopoupView.h"
#include "game/overlay/Hint.h"
#include "game/overlay/setting_penal.h"
#include "tests/support/Harness.h"

namespace {

using engine::Vec2;
using support::Game;
using support::later;

// Sleep as the baby-care menu starts it, with the intro popup closed.
SleepView* play(Game& game) {
  game.runtime().director().replaceScene(screens::babyCareScene(3));
  game.tick();
  game.wait(0.7);
  game.tap(690, 171);  // the intro's play button
  game.wait(0.8);
  return game.screen<SleepView>();
}

// A point of the scene's layer on the screen (the room sits 70 higher).
Vec2 screen(const SleepView* s, Vec2 p) { return s->convertToWorldSpace(p); }

void dragIn(Game& game, const SleepView* s, Vec2 from, Vec2 to, int steps = 10) {
  const Vec2 a = screen(s, from), b = screen(s, to);
  game.drag(a.x, a.y, b.x, b.y, steps);
}

void tapIn(Game& game, const SleepView* s, Vec2 p) {
  const Vec2 a = screen(s, p);
  game.tap(a.x, a.y);
}

// Finger points in the layer that take each of steps 0 to 2 into its zone.
const Vec2 kIntoBed[3] = {{493, 430}, {315, 415}, {498, 440}};

int plays(const Game& game, std::size_t mark, const std::string& file) {
  int n = 0;
  for (const auto& line : game.traceSince(mark, "effect")) {
    if (line.rfind("play \"" + file + "\"", 0) == 0) ++n;
  }
  return n;
}

// The id the latest play of `file` got, or "".
std::string idOf(const Game& game, const std::string& file) {
  std::string id;
  for (const auto& line : game.traceOf("effect")) {
    if (line.rfind("play \"" + file + "\"", 0) == 0) id = line.substr(line.rfind("id=") + 3);
  }
  return id;
}

bool handParked(const SleepView* s) {
  return s->hintLayer->handHint->getPosition() == s->hintLayer->parkingPosition();
}

// Plays the scene on to the start of `step`.
void toStep(Game& game, SleepView* s, int step) {
  for (int i = 0; i < 3 && s->sleepStep < step; ++i) {
    dragIn(game, s, s->stepNode(i)->getPosition(), kIntoBed[i]);
    game.wait(0.6);
  }
  if (s->sleepStep < step) {
    tapIn(game, s, s->bedSheet->getPosition());
    game.wait(0.6);
  }
  if (s->sleepStep < step) {
    dragIn(game, s, {430, 560}, {580, 560}, 30);
    game.wait(0.3);
  }
  if (s->sleepStep < step) {
    tapIn(game, s, s->lampThread->getPosition());
    game.wait(8.1);  // the alarm rings
  }
  if (s->sleepStep < step) {
    game.wait(2.0);
    tapIn(game, s, s->lampThread->getPosition());
    game.wait(1.6);
  }
}

TEST(SleepView, FrameAndLayout) {
  Game game(later());
  whichLevel = 7;
  isViewLoadFirstTime = true;
  SleepView* s = play(game);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(whichLevel, 12);
  EXPECT_EQ(support::count(game.hostCallNames(), "showInterstitial"), 1);
  EXPECT_EQ(support::count(game.logLines(), "FullADSCache"), 1);
  EXPECT_EQ(s->overlay->introLabel->getString(), "Now It's time to fall asleep for the bird!");
  EXPECT_EQ(s->overlay->moreAppsButton->getPosition(), Vec2(974, 670));
  EXPECT_EQ(s->overlay->getPosition(), Vec2(0, -70));
  EXPECT_EQ(s->getPosition(), Vec2(0, 70));  // the room is raised, the overlay is not
  EXPECT_EQ(s->sleepBackground->getPosition(), Vec2(512, 314));
  EXPECT_EQ(s->darkBackground->getPosition(), Vec2(512, 384));
  EXPECT_EQ(s->darkBackground->getLocalZOrder(), 3);
  EXPECT_FALSE(s->darkBackground->isVisible());
  EXPECT_EQ(s->lampOn->getPosition(), Vec2(867, 419));
  EXPECT_EQ(s->tissue->getPosition(), Vec2(837, 178));
  EXPECT_FLOAT_EQ(s->tissue->getScaleX(), 0);
  EXPECT_EQ(s->tissueBoxes[0]->getLocalZOrder(), 0);
  EXPECT_EQ(s->tissueBoxes[1]->getLocalZOrder(), 1);
  EXPECT_FLOAT_EQ(s->teethToy->getScaleX(), 0.7f);
  EXPECT_FALSE(s->tears->isVisible());
  EXPECT_EQ(s->sleepZzz->getLocalZOrder(), 4);
  EXPECT_FALSE(s->sleepZzz->isActive());
  EXPECT_EQ(s->sleepStep, 0);
  EXPECT_FALSE(handParked(s));  // the way from the bird to the bed
}

TEST(SleepView, StepsOneAfterTheOtherIntoTheBed) {
  Game game(later());
  SleepView* s = play(game);
  // Out of order: the teddy does not move while the bird is still out of bed.
  const auto before = game.mark();
  dragIn(game, s, s->teddy->getPosition(), kIntoBed[1]);
  EXPECT_EQ(plays(game, before, "Tap.mp3"), 0);
  EXPECT_EQ(s->teddy->getPosition(), Vec2(117, 464));

  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    engine::Sprite* node = s->stepNode(step);
    const Vec2 start = node->getPosition();
    // A drag that misses its zone comes back in 0.3 s; the step stays and the hint stays away.
    dragIn(game, s, start, {700, 150});
    EXPECT_TRUE(handParked(s));
    game.wait(0.2);
    EXPECT_NE(node->getPosition(), start);
    game.wait(0.15);
    EXPECT_EQ(node->getPosition(), start);
    EXPECT_EQ(s->sleepStep, step);
    game.wait(1);
    EXPECT_TRUE(handParked(s));

    const auto mark = game.mark();
    dragIn(game, s, start, kIntoBed[step]);
    EXPECT_EQ(s->sleepStep, step + 1);
    EXPECT_FALSE(s->isDragging);
    game.wait(0.55);
    EXPECT_EQ(node->getPosition(), SleepView::restPosition(step));
    EXPECT_EQ(plays(game, mark, "put.mp3"), 1);
    const Vec2 burst = screen(s, SleepView::restPosition(step));
    EXPECT_EQ(game.traceSince(mark, "particle"),
              std::vector<std::string>{"\"fruit.plist\" " + std::to_string(int(burst.x)) + " " +
                                       std::to_string(int(burst.y))});
    game.wait(0.5);
    EXPECT_FALSE(handParked(s));  // the next step's hint, 1 s after the drop
  }
  // The sheet covers the bird in bed.
  EXPECT_EQ(s->bird->getLocalZOrder(), 0);
  EXPECT_EQ(s->bedSheet->getLocalZOrder(), 1);

  tapIn(game, s, s->bedSheet->getPosition());
  EXPECT_EQ(s->sleepStep, 4);
  EXPECT_EQ(s->bedSheet->getPictureName(), "SV_BedSheet2.png");
}

TEST(SleepView, StrokingCountsOnlyInItsBandAndSurvivesALiftedFinger) {
  Game game(later());
  SleepView* s = play(game);
  toStep(game, s, 4);
  ASSERT_EQ(s->sleepStep, 4);
  // Moves before the finger has found the bird do not count.
  dragIn(game, s, {150, 560}, {300, 560});
  EXPECT_EQ(s->swipeTimes, 0);

  // The band runs from 535 to 589 in the room, edges included.
  struct Case {
    float y;
    int counted;
  };
  const Vec2 onBird{496, 560};
  const Vec2 down = screen(s, onBird);
  game.down(down.x, down.y);
  int expected = 0;
  for (const Case& c : {Case{534, 0}, Case{535, 1}, Case{560, 1}, Case{589, 1}, Case{590, 0}}) {
    SCOPED_TRACE(c.y);
    const Vec2 p = screen(s, {480, c.y});
    game.move(p.x, p.y);
    expected += c.counted;
    EXPECT_EQ(s->swipeTimes, expected);
  }
  game.up(down.x, down.y);
  EXPECT_EQ(s->swipeTimes, 3);                        // kept after the finger is lifted
  EXPECT_EQ(s->bird->getPosition(), Vec2(496, 428));  // the bird does not move

  dragIn(game, s, onBird, {560, 560}, 11);
  EXPECT_EQ(s->swipeTimes, 14);
  EXPECT_FALSE(s->eyeClose->isVisible());
  dragIn(game, s, onBird, {560, 560}, 1);
  EXPECT_EQ(s->swipeTimes, 15);
  EXPECT_TRUE(s->eyeClose->isVisible());
  EXPECT_EQ(s->eyeClose->getPictureName(), "SV_EyeClose2.png");
  EXPECT_EQ(s->sleepStep, 4);
  const auto mark = game.mark();
  dragIn(game, s, onBird, {560, 560}, 15);
  EXPECT_EQ(s->swipeTimes, 25);  // the step is over at 25; the rest of the stroke is not counted
  EXPECT_EQ(s->sleepStep, 5);
  EXPECT_EQ(s->eyeClose->getPictureName(), "SV_EyeClose.png");
  EXPECT_EQ(support::count(game.traceSince(mark, "log"), "swipeTimes 25"), 1);
  EXPECT_EQ(game.traceSince(mark, "particle").size(), 1u);
}

TEST(SleepView, DarknessAlarmAndLightAgain) {
  Game game(later());
  SleepView* s = play(game);
  toStep(game, s, 5);
  ASSERT_EQ(s->sleepStep, 5);
  const Vec2 thread = s->lampThread->getPosition();
  const auto mark = game.mark();
  tapIn(game, s, thread);
  EXPECT_EQ(s->lampThread->getOpacity(), 250);
  EXPECT_TRUE(handParked(s));
  game.wait(0.55);
  EXPECT_FALSE(s->darkBackground->isVisible());
  game.wait(0.1);  // the thread is back: lights out
  EXPECT_TRUE(s->darkBackground->isVisible());
  EXPECT_TRUE(s->sleepZzz->isActive());
  EXPECT_EQ(plays(game, mark, "bulb_lights_up.mp3"), 1);
  const std::string ticking = idOf(game, "Alarm Clock Ticking.mp3");
  ASSERT_FALSE(ticking.empty());
  EXPECT_EQ(support::count(game.traceSince(mark, "effect"),
                           "play \"Alarm Clock Ticking.mp3\" loop=1 id=" + ticking),
            1);

  // The thread refuses a second pull during the darkness.
  game.wait(2);
  const auto dark = game.mark();
  tapIn(game, s, thread);
  game.wait(1);
  EXPECT_TRUE(game.traceSince(dark, "effect").empty());
  EXPECT_TRUE(game.traceSince(dark, "particle").empty());
  EXPECT_EQ(s->sleepStep, 5);

  game.wait(4.2);  // 7.92 s after the pull
  EXPECT_EQ(s->sleepStep, 5);
  game.wait(0.1);
  EXPECT_EQ(s->sleepStep, 6);
  EXPECT_EQ(s->lampThread->getOpacity(), 255);
  const std::string alarm = idOf(game, "alarmclock.mp3");
  EXPECT_EQ(support::count(game.traceSince(dark, "effect"), "stop id=" + ticking), 1);
  EXPECT_EQ(s->alarmClock->getPosition(), Vec2(118, 346));
  EXPECT_EQ(s->alarmClock->getLocalZOrder(), 5);
  game.wait(0.2);
  EXPECT_NE(s->alarmClock->getRotation(), 0);
  game.wait(1.85);  // the alarm rings for 2 s
  EXPECT_EQ(support::count(game.traceSince(dark, "effect"), "stop id=" + alarm), 1);
  EXPECT_FLOAT_EQ(s->alarmClock->getRotation(), 0);
  game.wait(0.55);
  EXPECT_EQ(s->alarmClock->getPosition(), Vec2(79, 239));
  game.wait(0.5);
  EXPECT_FALSE(handParked(s));  // press on the thread

  // Nothing times out at step 6: the room stays dark and the bubbles go on.
  game.wait(60);
  EXPECT_EQ(s->sleepStep, 6);
  EXPECT_TRUE(s->darkBackground->isVisible());
  EXPECT_TRUE(s->sleepZzz->isActive());
  EXPECT_FLOAT_EQ(s->overlay->completionPopup->getScale(), 0);

  // The second pull lights the room 0.6 s after the tap and the bird cries.
  const auto light = game.mark();
  tapIn(game, s, thread);
  EXPECT_EQ(s->sleepStep, 7);
  EXPECT_TRUE(handParked(s));
  game.wait(0.6);
  EXPECT_FALSE(s->darkBackground->isVisible());
  EXPECT_FALSE(s->sleepZzz->isActive());
  EXPECT_TRUE(s->tears->isVisible());
  EXPECT_EQ(s->eyeClose->getPictureName(), "SV_EyeClose2.png");
  EXPECT_EQ(plays(game, light, "bulb_lights_up.mp3"), 1);
  game.wait(0.5);
  EXPECT_EQ(s->teethToy->getPosition(), Vec2(140, 335));
  EXPECT_GT(s->tissue->getScaleX(), 0);
  game.wait(0.45);
  EXPECT_FLOAT_EQ(s->tissue->getScaleX(), 1);
  EXPECT_TRUE(handParked(s));
  game.wait(0.5);
  EXPECT_FALSE(handParked(s));  // from the tissue to the tears, 1.5 s and 0.5 s after the pull
}

TEST(SleepView, APullDuringTheAlarmLetsItRingItsTwoSeconds) {
  Game game(later());
  SleepView* s = play(game);
  toStep(game, s, 6);  // the alarm has just started
  ASSERT_EQ(s->sleepStep, 6);
  const std::string alarm = idOf(game, "alarmclock.mp3");
  const auto mark = game.mark();
  tapIn(game, s, s->lampThread->getPosition());
  game.wait(1.0);
  EXPECT_EQ(support::count(game.traceSince(mark, "effect"), "stop id=" + alarm), 0);
  EXPECT_TRUE(handParked(s));
  // The tissue is out: wiping starts while the alarm still rings, and its sound does not keep
  // the alarm going.
  game.wait(0.6);
  const Vec2 a = screen(s, s->tissue->getPosition()), b = screen(s, s->tears->getPosition());
  game.down(a.x, a.y);
  game.move(b.x, b.y);
  game.wait(0.5);
  EXPECT_EQ(support::count(game.traceSince(mark, "effect"), "stop id=" + alarm), 1);
  game.up(b.x, b.y);
}

TEST(SleepView, WipingTheTearsCompletesTheLevel) {
  Game game(later());
  SleepView* s = play(game);
  toStep(game, s, 7);
  ASSERT_EQ(s->sleepStep, 7);
  const Vec2 start = s->tissue->getPosition();
  const Vec2 tears = screen(s, s->tears->getPosition());
  const auto mark = game.mark();
  const Vec2 a = screen(s, start);
  game.down(a.x, a.y);
  EXPECT_EQ(s->tissue->getLocalZOrder(), 5);
  // Moves beside the tears do nothing.
  game.move(a.x, a.y + 10);
  EXPECT_EQ(s->tears->getOpacity(), 255);
  for (int i = 0; i < 127; ++i) game.move(tears.x + static_cast<float>(i % 2) * 6, tears.y);
  EXPECT_EQ(s->tears->getOpacity(), 1);
  EXPECT_EQ(s->sleepStep, 7);
  // The tissue sound restarts every second while the wiping goes on.
  EXPECT_EQ(plays(game, mark, "tissue.mp3"), 3);
  game.move(tears.x, tears.y);
  EXPECT_EQ(s->sleepStep, SleepView::kComplete);
  EXPECT_FLOAT_EQ(s->tears->getScaleX(), 0);
  EXPECT_FLOAT_EQ(s->tissue->getScaleX(), 0);
  EXPECT_FALSE(s->eyeClose->isVisible());
  EXPECT_EQ(game.traceSince(mark, "particle"),
            std::vector<std::string>{"\"success (7).plist\" 512 384"});
  game.up(tears.x, tears.y);
  game.wait(0.75);
  EXPECT_EQ(cntAds, 0);
  game.wait(0.1);
  EXPECT_FLOAT_EQ(s->overlay->completionPopup->getScale(), 1);
  EXPECT_EQ(cntAds, 1);
  // Step 8 accepts no more play.
  tapIn(game, s, s->lampThread->getPosition());
  EXPECT_EQ(s->sleepStep, SleepView::kComplete);
}

TEST(SleepView, ALiftedTissueGoesBackAndItsSoundStops) {
  Game game(later());
  SleepView* s = play(game);
  toStep(game, s, 7);
  const Vec2 start = s->tissue->getPosition();
  dragIn(game, s, start, s->tears->getPosition());
  const std::string tissue = idOf(game, "tissue.mp3");
  ASSERT_FALSE(tissue.empty());
  EXPECT_EQ(game.traceOf("effect").back(), "stop id=" + tissue);
  EXPECT_FALSE(s->isTissueSoundOn);
  EXPECT_EQ(s->tissue->getLocalZOrder(), 1);
  game.wait(0.35);
  EXPECT_EQ(s->tissue->getPosition(), start);
  EXPECT_LT(s->tears->getOpacity(), 255);
  EXPECT_EQ(s->sleepStep, 7);
}

// The ticking and the alarm loop until their timers stop them; the timers die with the scene, so
// leaving it by any route stops what still loops, and the menus' music plays on.
TEST(SleepView, ALoopStillPlayingStopsWhenTheSceneIsLeft) {
  struct Case {
    const char* loop;
    double after;   // seconds after the pull
    bool byPrompt;  // the exit prompt's yes, or a route that replaces the scene (the popups')
  };
  for (const Case c :
       {Case{"Alarm Clock Ticking.mp3", 1.0, true}, Case{"Alarm Clock Ticking.mp3", 1.0, false},
        Case{"alarmclock.mp3", 8.1, true}, Case{"alarmclock.mp3", 8.1, false}}) {
    SCOPED_TRACE(std::string(c.loop) + (c.byPrompt ? " yes" : " replaced"));
    Game game(later());
    SleepView* s = play(game);
    toStep(game, s, 5);
    const std::string music = game.runtime().audio().currentMusic();
    tapIn(game, s, s->lampThread->getPosition());
    game.wait(c.after);
    const std::string id = idOf(game, c.loop);
    ASSERT_FALSE(id.empty());
    ASSERT_EQ(s->loopsStillPlaying(), std::vector<unsigned>{static_cast<unsigned>(std::stoul(id))});
    const auto mark = game.mark();
    if (c.byPrompt) {
      game.back();
      game.wait(0.5);
      support::tapNode(game, s->overlay->exitPrompt()->exitYesButton);
    } else {
      game.runtime().director().replaceScene(screens::levelMap());
    }
    game.wait(0.5);
    EXPECT_EQ(game.screen<SleepView>(), nullptr);
    EXPECT_EQ(support::count(game.traceSince(mark, "effect"), "stop id=" + id), 1);
    EXPECT_TRUE(game.runtime().audio().activeEffects().empty());
    EXPECT_EQ(game.runtime().audio().currentMusic(), music);
  }
}

// A toy let go far from the bed flies home for 0.3 s; taken again meanwhile it follows the
// finger, goes into the bed with its sound, and, let go outside again, still flies to its home.
TEST(SleepView, AToyTakenAgainInItsFlightHomeFollowsTheFinger) {
  for (const bool intoBed : {true, false}) {
    SCOPED_TRACE(intoBed);
    Game game(later());
    SleepView* s = play(game);
    const Vec2 home = s->bird->getPosition();
    dragIn(game, s, home, {300, 250});
    game.wait(0.1);
    const Vec2 inFlight = s->bird->getPosition();
    ASSERT_NE(inFlight, home);
    const auto mark = game.mark();
    const Vec2 a = screen(s, inFlight);
    game.down(a.x, a.y);
    const Vec2 to = intoBed ? kIntoBed[0] : Vec2{250, 200};
    for (int k = 1; k <= 5; ++k) {
      const Vec2 p = screen(s, inFlight + (to - inFlight) * (static_cast<float>(k) / 5));
      game.move(p.x, p.y);
    }
    EXPECT_EQ(s->bird->getPosition(), to);
    const Vec2 b = screen(s, to);
    game.up(b.x, b.y);
    game.wait(0.6);
    EXPECT_EQ(plays(game, mark, "put.mp3"), intoBed ? 1 : 0);
    EXPECT_EQ(s->sleepStep, intoBed ? 1 : 0);
    if (!intoBed) {
      EXPECT_EQ(s->bird->getPosition(), home);
    }
  }
}

}  // namespace
