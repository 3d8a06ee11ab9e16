/*
 * Runs bedtime as a chain of steps in which `sleepStep` decides what a touch may take, what a drag
 * does and which hint is shown. Bird, teddy and toy are dragged to bed, the sheet is tapped, the
 * bird is stroked to sleep, the lamp goes off and on around the alarm, and the tears are wiped
 * away. `isDragging` links the three touch handlers, and `dragStart` keeps the place a dropped
 * thing flies back to. Delayed work goes through keyed timers, and a step must advance before its
 * hint is scheduled.
 */
#include "game/activities/babycare/SleepView.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/overlay/Hint.h"
#include "game/overlay/Particle.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

namespace {

// The hints start a little below and to the right of the node they show (screen units).
const Vec2 kHintOffset{50, -50};

// The lamp thread's opacity: ready for a pull, or pulled and waiting for the alarm.
constexpr int kThreadReady = 255;
constexpr int kThreadPulled = 250;

void playOnce(const std::string& file) { audio().playEffect(file, false, 1.0f, 0.0f, 1.0f); }

}  // namespace

FrameParams SleepView::sceneParams() { return screens::frameRow(kScreenName); }

Scene* SleepView::createScene() { return screenkit::sceneWith<SleepView>(); }

SleepView* SleepView::create() { return createAndInit<SleepView>(); }

// `at` is already in screen units, so callers scale design points first. The layer holds the
// sprite as a child, and the returned pointer is only for later access.
Sprite* SleepView::addSprite(const std::string& picture, int z, Vec2 at, float sx, float sy) {
  Sprite* s = Sprite::create(picture);
  s->setPosition(at);
  s->setScale(sx, sy);
  addChild(s, z);
  return s;
}

void SleepView::buildContent() {
  const float sx = scaleX, sy = scaleY;
  auto at = [sx, sy](float x, float y) { return Vec2(x * sx, y * sy); };
  sleepBackground = addSprite("SleepView_Bg.png", 0, at(512, 384), sx, sy);
  bird = addSprite("BV_Bird.png", 3, at(807, 238), sx, sy);
  eyeClose = addSprite("SV_EyeClose2.png", 1, at(497, 498), 0.9f * sx, 0.9f * sy);
  eyeClose->setVisible(false);
  tears = addSprite("SV_Cry1.png", 2, at(496, 427), 0.8f * sx, 0.8f * sy);
  tears->setVisible(false);
  // The two frames alternate even while the tears are hidden, so they are already moving when
  // `pullThread` shows them.
  tears->runAction(RepeatForever::create(
      FrameAnimation::create(std::vector<std::string>{"SV_Cry1.png", "SV_Cry2.png"}, 0.2f)));
  bedSheet = addSprite("SV_BedSheet1.png", 0, at(490, 243), sx, sy);
  bedUpper = addSprite("SV_BedUpper.png", 2, at(495, 94), sx, sy);
  lampOn = addSprite("SV_LampOn.png", 0, at(867, 489) - Vec2(0, 70), sx, sy);
  lampThread = addSprite("SV_LampThread.png", 0, at(780, 656), sx, sy);
  lampThread->setOpacity(kThreadReady);
  alarmClock = addSprite("SV_AlarmClock1.png", 2, at(79, 239), sx, sy);
  teddy = addSprite("SV_Teddy.png", 1, at(117, 464), sx, sy);
  teethToy = addSprite("SV_TeethToy.png", 2, at(140, 335), 0.7f * sx, 0.7f * sy);
  // The tissue and its boxes start at scale 0, which leaves nothing to see until `pullThread`
  // grows them for the last step.
  tissue = addSprite("SV_Tissue.png", 1, at(837, 248) - Vec2(0, 70), 0, 0);
  for (int k = 1; k <= 2; ++k) {
    tissueBoxes[static_cast<size_t>(k - 1)] =
        addSprite(numberedPicture("SV_TissueBox%d.png", k), 0, at(831, 247) - Vec2(0, 70), 0, 0);
  }
  // The second box shares the tissue's level while the first stays behind it, so the tissue sits
  // between the two halves.
  tissueBoxes[1]->setLocalZOrder(1);
  darkBackground = addSprite("SV_DarkBG.png", 3, {512 * sx, 70 * sy + 384}, sx, sy);
  darkBackground->setVisible(false);
  woodenBoard = addSprite("EBView_Wooden.png", 2, at(511, 164), sx, sy);
  sleepZzz = ParticleSystem::create("sleepingZZZ.plist");
  sleepZzz->setPosition(at(658, 567));
  sleepZzz->setScale(sx, sy);
  // Stopped at once; the particles start when the lamp goes out and stop when it comes on.
  sleepZzz->stopSystem();
  addChild(sleepZzz, 4);

  showHint();

  // The whole room sits 70 higher; its backdrops stay where they were.
  setPositionY(getPositionY() + 70 * sy);
  sleepBackground->setPositionY(sleepBackground->getPositionY() - 70);
  darkBackground->setPositionY(darkBackground->getPositionY() - 70);
}

// --- Hints, sounds, timers ---------------------------------------------------------------------

void SleepView::showHint() {
  const float sx = scaleX, sy = scaleY;
  // The step is read when the hint appears, not when it was scheduled, so a delayed hint fits the
  // step reached by then. Steps 5 and 6 share one hint because both are pulls of the same thread.
  switch (sleepStep) {
    case 0:
      hintLayer->OneWayHint(0.5f, bird->getPosition() + kHintOffset, {525 * sx, 429 * sy});
      break;
    case 1:
      hintLayer->OneWayHint(0.5f, teddy->getPosition() + kHintOffset, {362 * sx, 376 * sy});
      break;
    case 2:
      hintLayer->OneWayHint(0.5f, teethToy->getPosition() + kHintOffset, {524 * sx, 420 * sy});
      break;
    case 3:
      hintLayer->pressHint(0.5f, bedSheet->getPosition() + kHintOffset);
      break;
    case 4:
      hintLayer->OneWayHint(0.5f, {557 * sx, 507 * sy}, {558 * sx, 570 * sy});
      break;
    case 5:
    case 6:
      hintLayer->pressHint(0.5f, {814 * sx, 502 * sy});
      break;
    case 7:
      hintLayer->OneWayHint(0.5f, tissue->getPosition() + kHintOffset,
                            tears->getPosition() + kHintOffset);
      break;
    default:
      break;
  }
}

void SleepView::hideHint() { hintLayer->HideHandHint(); }

void SleepView::tapSound() { playOnce("Tap.mp3"); }

void SleepView::putSound(float delay) {
  // The wait is an action on the background, so several put sounds can be pending at once, unlike
  // timers made with `callOnce`.
  sleepBackground->runAction(
      Sequence::create(DelayTime::create(delay), CallFunc::create([] { playOnce("put.mp3"); })));
}

// `soundId` holds the latest of the ticking, the alarm and the tissue sound, and that one is
// stopped. Clearing the flag lets `wipe` start its sound again.
void SleepView::resetSnd() {
  isTissueSoundOn = false;
  audio().stopEffect(soundId);
}

// While a timer with this key is waiting, a new request is dropped together with its delay and
// function; the first one stands. `pullThread` and `stopAlarm` both ask for "showHint", and this
// keeps it to one.
void SleepView::callOnce(const std::string& key, float delay, std::function<void()> fn) {
  if (isScheduled(key)) return;
  scheduleOnce([fn = std::move(fn)](float) { fn(); }, delay, key);
}

// Valid for steps 0 to 2 only, as the step indexes the table. Each row is x, y, width and height
// in design points: step 0 spans x 447 to 540 and y 571 to 623.
Rect SleepView::dropZone(int step) const {
  static constexpr float kZones[3][4] = {
      {447, 571, 93, 52}, {281, 385, 68, 61}, {472, 421, 53, 40}};
  const float* z = kZones[step];
  return {z[0] * scaleX, z[1] * scaleY, z[2] * scaleX, z[3] * scaleY};
}

// Returned in design points, unlike `dropZone`, so the caller has to scale it.
Vec2 SleepView::restPosition(int step) {
  static constexpr float kRest[3][2] = {{496, 428}, {341, 399}, {490, 429}};
  return {kRest[step][0], kRest[step][1]};
}

Sprite* SleepView::stepNode(int step) const {
  switch (step) {
    case 0:
      return bird;
    case 1:
      return teddy;
    case 2:
      return teethToy;
    default:
      return nullptr;
  }
}

// --- Touch began -------------------------------------------------------------------------------

void SleepView::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow || overlay->introPopup->getScale() == 1.0f) return;
  const Vec2 p = touchInLayer(touches);
  auto hit = [p](const Sprite* s) { return s->getBoundingBox().containsPoint(p); };
  switch (sleepStep) {
    case 0:
    case 1:
    case 2: {
      // Only the current step's node is tested, so the bird, the teddy and the toy can't be taken
      // out of order.
      Sprite* s = stepNode(sleepStep);
      if (!hit(s)) return;
      hideHint();
      tapSound();
      isDragging = true;
      // Taken again while it flies home, it follows the finger from there.
      dragStart = catchFlight(s, s->getPosition());
      return;
    }
    case 3:
      if (!hit(bedSheet)) return;
      tapSound();
      bedSheet->setTexture("SV_BedSheet2.png");
      particleLayer->showParticle(bedSheet->getPosition(), false, 0);
      // Advanced before the timer is set, so the hint that follows is the stroking one.
      sleepStep = 4;
      hideHint();
      callOnce("showHint", 0.5f, [this] { showHint(); });
      return;
    case 4:
      if (!hit(bird)) return;
      tapSound();
      isDragging = true;  // a stroke starts; the bird stays where it is
      return;
    case 5:
    case 6:
      // After the first pull the thread's opacity is 250, which refuses more pulls until
      // `startAlarm` restores 255 and moves on to step 6.
      if (hit(lampThread) && lampThread->getOpacity() == kThreadReady) pullThread(sleepStep == 5);
      return;
    case 7:
      if (!hit(tissue)) return;
      tapSound();
      isDragging = true;
      dragStart = catchFlight(tissue, tissue->getPosition());
      // Lifts the tissue above the tears at 2 and the bird for the wipe; letting go puts it back
      // at 1.
      tissue->setLocalZOrder(5);
      hideHint();
      return;
    default:
      return;
  }
}

// Switches the lamp off in step 5 and on in step 6. The state changes at once, but the light and
// its sounds follow 0.6 s later, when the thread has gone down (0.2 s) and back (0.4 s).
void SleepView::pullThread(bool lightsOff) {
  const float sx = scaleX, sy = scaleY;
  particleLayer->showParticle(lampOn->getPosition(), false, 0.6f);
  if (lightsOff) {
    lampThread->setOpacity(kThreadPulled);
  } else {
    sleepStep = 7;
    lampThread->setOpacity(kThreadReady);
  }
  Action* done = nullptr;
  if (lightsOff) {
    done = CallFunc::create([this] {
      playOnce("bulb_lights_up.mp3");
      soundId = playLoopedEffect("Alarm Clock Ticking.mp3");
      darkBackground->setVisible(true);
      sleepZzz->resetSystem();
    });
  } else {
    done = CallFunc::create([this] {
      playOnce("bulb_lights_up.mp3");
      darkBackground->setVisible(false);
      sleepZzz->stopSystem();
      eyeClose->setTexture("SV_EyeClose2.png");
    });
  }
  // The thread is pulled down and springs back; the light changes when it is back.
  lampThread->runAction(Sequence::create(MoveTo::create(0.2f, {780 * sx, 656 * sy + 20}),
                                         MoveTo::create(0.4f, {780 * sx, 656 * sy}), done));
  if (lightsOff) {
    // Counted from the pull, so the ticking that starts at 0.6 s runs for about 7.4 s before the
    // alarm.
    callOnce("startAlarm", 8.0f, [this] { startAlarm(); });
    hideHint();
    return;
  }
  // Timed to the moment the light comes on. If the 2 s timer from `startAlarm` is still waiting,
  // this request is dropped and the alarm rings until that one fires.
  callOnce("stopAlarm", 0.6f, [this] { stopAlarm(); });
  tears->runAction(Sequence::create(DelayTime::create(0.6f), Show::create()));
  teethToy->runAction(Sequence::create(DelayTime::create(0.6f),
                                       JumpTo::create(0.5f, {140 * sx, 335 * sy}, 100, 1)));
  // The tissue and boxes start growing at 1.0 s and are full size at 1.5 s, when the wiping hint
  // is due.
  tissue->runAction(Sequence::create(DelayTime::create(1.0f),
                                     EaseBackOut::create(ScaleTo::create(0.5f, sx, sy))));
  for (Sprite* box : tissueBoxes) {
    box->runAction(Sequence::create(DelayTime::create(1.0f),
                                    EaseBackOut::create(ScaleTo::create(0.5f, sx, sy))));
  }
  hideHint();
  callOnce("showHint", 1.5f, [this] { showHint(); });
}

void SleepView::startAlarm() {
  // Must come before the next line, which overwrites the only handle to the ticking.
  audio().stopEffect(soundId);  // the ticking
  soundId = playLoopedEffect("alarmclock.mp3");
  alarmSoundId_ = soundId;
  sleepStep = 6;
  lampThread->setOpacity(kThreadReady);
  alarmClock->setPosition(118 * scaleX, 346 * scaleY);
  alarmClock->setLocalZOrder(5);
  alarmClock->runAction(RepeatForever::create(
      Sequence::create(RotateTo::create(0.3f, 5), RotateTo::create(0.3f, -5))));
  // The alarm ends by itself after 2 s even without a pull; the step stays 6, so the lamp can
  // still be switched on.
  callOnce("stopAlarm", 2.0f, [this] { stopAlarm(); });
}

void SleepView::stopAlarm() {
  audio().stopEffect(soundId);
  // The tissue sound may have taken over `soundId` if wiping began before this timer fired, so the
  // alarm's own handle is stopped as well.
  if (alarmSoundId_ != 0 && alarmSoundId_ != soundId) audio().stopEffect(alarmSoundId_);
  alarmSoundId_ = 0;
  callOnce("showHint", 0.5f, [this] { showHint(); });
  // The endless rocking must stop before the move home is added, as this call would cancel that
  // too. The clock may halt in mid-swing, so its rotation is set back to 0.
  alarmClock->stopAllActions();
  alarmClock->setRotation(0);
  alarmClock->runAction(MoveTo::create(0.5f, {79 * scaleX, 239 * scaleY}));
}

// --- Touch moved -------------------------------------------------------------------------------

void SleepView::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow || !isDragging) return;
  const Vec2 p = touchInLayer(touches);
  switch (sleepStep) {
    case 0:
    case 1:
    case 2:
      stepNode(sleepStep)->setPosition(p);
      return;
    case 4:
      stroke(p);
      return;
    case 7:
      wipe(p);
      return;
    default:
      return;
  }
}

// Counts move events inside a horizontal band, not distance; x isn't checked. The count rises by
// one at a time, so each equality below is met exactly once. Closing the eyes sets step 5, after
// which moves no longer come here.
void SleepView::stroke(Vec2 p) {
  if (p.y < kStrokeBandLow || p.y > kStrokeBandHigh) return;
  ++swipeTimes;
  log().writef("swipeTimes %d", swipeTimes);
  if (swipeTimes == kEyesHalfClosed) eyeClose->setVisible(true);
  if (swipeTimes == kEyesClosed) {
    eyeClose->setTexture("SV_EyeClose.png");
    eyeClose->setVisible(true);
    sleepStep = 5;
    particleLayer->showParticle(eyeClose->getPosition(), false, 0);
    hideHint();
    callOnce("showHint", 0.2f, [this] { showHint(); });
  }
}

void SleepView::wipe(Vec2 p) {
  tissue->setPosition(p);
  if (!tissue->getBoundingBox().intersects(tears->getBoundingBox())) return;
  // The flag keeps the many move events of one wipe from piling up sounds; the timer clears it
  // after a second.
  if (!isTissueSoundOn) {
    isTissueSoundOn = true;
    soundId = audio().playEffect("tissue.mp3", false, 1.0f, 0.0f, 1.0f);
    callOnce("resetSnd", 1.0f, [this] { resetSnd(); });
  }
  // Tested before subtracting, so the opacity can't drop below 0. From 255, 127 overlapping moves
  // bring it to 1, and the next one completes the scene.
  if (tears->getOpacity() < 2) {
    complete();
    return;
  }
  tears->setOpacity(tears->getOpacity() - 2);
}

void SleepView::complete() {
  resetSnd();
  eyeClose->setVisible(false);
  tears->setOpacity(0);
  tears->setScale(0);
  // No touch handler has a case for this step, so further touches change nothing in the room.
  sleepStep = kComplete;
  particleLayer->showParticle(sleepBackground->getPosition(), true, 0);
  tissue->setScale(0);
  for (Sprite* box : tissueBoxes) box->setScale(0);
  showCompletionPopup(0.3f);
}

// --- Touch ended -------------------------------------------------------------------------------

void SleepView::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow) return;
  const Vec2 p = touchInLayer(touches);
  log().writef("Vec2(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
  if (!isDragging) return;
  if (sleepStep >= 0 && sleepStep <= 2) {
    // Kept in a local because `sleepStep` advances before the rest position is looked up.
    const int step = sleepStep;
    Sprite* s = stepNode(step);
    // Any overlap of the dragged picture with the zone counts; the finger itself may be outside.
    if (s->getBoundingBox().intersects(dropZone(step))) {
      putSound(0.5f);
      // Marks the drop as accepted, so the code at the end of this method doesn't send the node
      // home.
      isDragging = false;
      sleepStep += 1;
      const Vec2 rest = restPosition(step);
      const Vec2 to{rest.x * scaleX, rest.y * scaleY};
      if (step == 0) {
        // Once in bed, the sheet covers the bird.
        s->runAction(Sequence::create(MoveTo::create(0.5f, to), CallFunc::create([this] {
                                        bird->setLocalZOrder(0);
                                        bedSheet->setLocalZOrder(1);
                                      })));
      } else {
        s->runAction(MoveTo::create(0.5f, to));
      }
      particleLayer->showParticle(to, false, 0.5f);
      hideHint();
      callOnce("showHint", 0.5f, [this] { showHint(); });
    }
  }
  if (!isDragging) return;
  // Lifting the finger cuts the wiping sound short and lets the next wipe start it afresh.
  resetSnd();
  isDragging = false;
  if (sleepStep >= 0 && sleepStep <= 2) {
    flyHome(stepNode(sleepStep), 0.3f, dragStart);
  } else if (sleepStep == 7) {
    tissue->setLocalZOrder(1);
    flyHome(tissue, 0.3f, dragStart);
  }
  // While stroking nothing moves back, and the count is kept.
}

std::string SleepView::playStateProblem() const {
  // `kComplete` is a valid step too, as the scene stays in it after the tears are gone.
  if (sleepStep < 0 || sleepStep > kComplete) return "sleepStep " + std::to_string(sleepStep);
  return {};
}
