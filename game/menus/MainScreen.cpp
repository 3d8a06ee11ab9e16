/*
 * Sets up the animated title screen and turns touches into the two ways on from it. init places
 * the sprites and gives most of them either an endless loop or a timed entrance; four seconds
 * later func_BtnEffect puts the play button and the egg into their own loops. onTouchesBegan tests
 * the first touch against those two sprites, so their current size and position decide what can be
 * hit. Play leads to the level map through a delayed func_RedirectToLevel, while the egg opens the
 * host's page and leaves this screen in place.
 */
#include "game/menus/MainScreen.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/app/HostBridge.h"
#include "game/app/ScreenKit.h"
#include "game/app/ScreenTable.h"
#include "game/app/TextToSpeechController.h"
#include "game/overlay/Hint.h"
#include "game/overlay/Particle.h"

using namespace engine;

Scene* MainScreen::createScene() { return screenkit::sceneWith<MainScreen>(); }

MainScreen* MainScreen::create() { return createAndInit<MainScreen>(); }

namespace {
// The steps run one after another and then repeat, so a loop's period is the sum of its steps.
Action* forever(std::vector<Action*> steps) {
  return RepeatForever::create(Sequence::create(std::move(steps)));
}
}  // namespace

bool MainScreen::init() {
  if (!Layer::init()) return false;

  screenkit::fitBannerEvery(this, 0.5f);
  setTag(100);

  screenkit::setHostFlag(false);
  screenkit::listenForKeys(this);

  // Read before any sprite is added, since every position and size below is multiplied by these
  // factors.
  const screenkit::CanvasScale scale = screenkit::canvasScale();
  scaleX = scale.x;
  scaleY = scale.y;
  scaleAvg = scale.avg;

  screenkit::fitBannerEvery(this, 10.0f);
  setTag(100);

  TextToSpeechController::text_To_Speech(kTitleSpeech, strVocalLang);

  hintLayer = Hint::create();
  addChild(hintLayer, 100);
  particleLayer = Particle::create();
  addChild(particleLayer, 100);

  titleBgBack = screenkit::addSprite(this, "Ms_Bg_Back.png", {512 * scaleX, 384 * scaleY}, scaleAvg,
                                     scaleAvg);
  titleBgFront = screenkit::addSprite(this, "Ms_Bg_Front.png", {512 * scaleX, 384 * scaleY},
                                      scaleAvg, scaleAvg);

  princessWing = screenkit::addSprite(this, "Ms_Princess_Wing.png", {391 * scaleX, 457 * scaleY},
                                      scaleAvg, scaleAvg);
  // Moves the pivot a little below the centre. The sprite's position now marks that point, so the
  // picture also sits a tenth of its height higher than it would with a centred anchor.
  princessWing->setAnchorPoint({0.5f, 0.4f});
  // Only the width changes, to three quarters and back within a second, which makes the flat
  // picture look like a beating wing.
  princessWing->runAction(forever(
      {ScaleTo::create(0.5f, 0.75f * scaleX, scaleY), ScaleTo::create(0.5f, scaleX, scaleY)}));

  princess = screenkit::addSprite(this, "Ms_Princess.png", {389 * scaleX, 322 * scaleY}, scaleAvg,
                                  scaleAvg);

  princessClosedEyes = screenkit::addSprite(this, "Ms_Princess_CloseEye.png",
                                            {384 * scaleX, 548 * scaleY}, scaleAvg, scaleAvg);
  // The loop begins with a delay, so without this the eyes would be shut for the first 4.5
  // seconds.
  princessClosedEyes->setVisible(false);
  princessClosedEyes->runAction(
      forever({DelayTime::create(4.5f), Show::create(), DelayTime::create(1.5f), Hide::create()}));

  smallOwl = screenkit::addSprite(this, "Ms_SmallOwl.png", {77 * scaleX, 330 * scaleY}, scaleAvg,
                                  scaleAvg);
  smallOwl->setAnchorPoint({0.5f, 0.0f});

  smallOwlEyes = screenkit::addSprite(this, "Ms_SmallOwl_Eyes.png", {76 * scaleX, 410 * scaleY},
                                      scaleAvg, scaleAvg);
  smallOwlEyes->setVisible(false);
  // Five seconds open and two shut make a cycle of 7 seconds against the princess's 6, so the two
  // blinks keep drifting apart and line up again only after 42 seconds.
  smallOwlEyes->runAction(
      forever({DelayTime::create(5.0f), Show::create(), DelayTime::create(2.0f), Hide::create()}));

  bigOwl = screenkit::addSprite(this, "Ms_BigOwl1.png", {784 * scaleX, 267 * scaleY}, scaleAvg,
                                scaleAvg);
  // A cycle of four seconds: three with the first picture, one with the second.
  bigOwl->runAction(forever({DelayTime::create(3.0f),
                             CallFunc::create([this] { bigOwl->setTexture("Ms_BigOwl2.png"); }),
                             DelayTime::create(1.0f),
                             CallFunc::create([this] { bigOwl->setTexture("Ms_BigOwl1.png"); })}));

  playButton = screenkit::addSprite(this, "Ms_playBtn.png", {785 * scaleX, 154 * scaleY}, scaleAvg,
                                    scaleAvg);
  // Starts at nothing, waits half a second, then springs slightly past full size and settles, one
  // second after set-up. The bounding box used for touches grows along with it.
  playButton->setScale(0);
  playButton->runAction(
      Sequence::create(DelayTime::create(0.5f), EaseBackOut::create(ScaleTo::create(0.5f, 1.0f))));

  moreAppsNestBack = screenkit::addSprite(this, "MS_MoreAppNest1.png", {0 * scaleX, 0 * scaleY},
                                          scaleAvg, scaleAvg);
  moreAppsNestBack->setPosition(915 * scaleX, 387 - 35 * scaleY);

  // Added between the back and front halves of the nest, so that it appears to sit inside.
  moreAppsEgg = screenkit::addSprite(this, "Ms_MoreApp_Egg.png", {0 * scaleX, 0 * scaleY}, scaleAvg,
                                     scaleAvg);
  moreAppsEgg->setPosition(915 * scaleX, 355 - 35 * scaleY);
  // Flat at first, with the anchor moved to the bottom edge, so the egg rises out of the nest
  // instead of swelling from its middle.
  moreAppsEgg->setScale(1, 0);
  moreAppsEgg->setAnchorPoint({0.5f, 0.0f});
  // Half a second each to grow, sink by 50 and come back up. The entrance is over after 1.5
  // seconds, well before func_BtnEffect moves the egg again.
  moreAppsEgg->runAction(Sequence::create(ScaleTo::create(0.5f, 1.0f),
                                          MoveBy::create(0.5f, {0.5f, -50}),
                                          MoveBy::create(0.5f, {0.5f, 50})));

  moreAppsNestFront = screenkit::addSprite(this, "MS_MoreAppNest2.png", {0 * scaleX, 0 * scaleY},
                                           scaleAvg, scaleAvg);
  moreAppsNestFront->setPosition(915 * scaleX, 387 - 35 * scaleY);

  starRays = screenkit::addSprite(this, "Ms_StarRays.png", {742 * scaleX, 531 * scaleY}, scaleAvg,
                                  scaleAvg);
  starRays->runAction(RepeatForever::create(RotateTo::create(5.0f, 720)));

  titlePlate = screenkit::addSprite(this, "Ms_Tital_plate.png", {764 * scaleX, 522 * scaleY},
                                    scaleAvg, scaleAvg);
  // With no width at first, the plate opens sideways from its centre. It is done after 0.8
  // seconds, just before the first word appears at 0.9.
  titlePlate->setScale(0, 1);
  titlePlate->runAction(
      Sequence::create(DelayTime::create(0.3f), ScaleTo::create(0.5f, 1.0f, 1.0f)));

  // Each word needs half a second to pop in, and the delays are spaced so that one is finished
  // before the next begins: 0.9 to 1.4, 1.6 to 2.1 and 2.2 to 2.7 seconds.
  const struct {
    float x, y, delay;
  } words[3] = {{775, 561, 0.9f}, {928, 561, 1.6f}, {775, 501, 2.2f}};
  for (int i = 0; i < 3; ++i) {
    titleWords[i] =
        screenkit::addSprite(this, numberedPicture("Ms_Title%d.png", i + 1).c_str(),
                             {(words[i].x) * scaleX, (words[i].y) * scaleY}, scaleAvg, scaleAvg);
    titleWords[i]->setScale(0);
    titleWords[i]->runAction(Sequence::create(
        DelayTime::create(words[i].delay), EaseBackOut::create(ScaleTo::create(0.5f, scaleAvg))));
  }
  // Replaces the zero scale from the loop: the last word has its width from the start and no
  // height, and hangs from its top edge, so it unrolls downwards. The delayed action given to it
  // in the loop still does the growing.
  titleWords[2]->setScale(1, 0);
  titleWords[2]->setAnchorPoint({0.5f, 1.0f});

  // The flock flaps its wings once as each pass across the sky begins, then glides.
  birdFlock = screenkit::addSprite(this, "Ms_GroupBird1.png", {387 * scaleX, 652 * scaleY},
                                   scaleAvg, scaleAvg);
  // A spawn lasts as long as its longest part, so the short flap is not repeated until the
  // five-second flight ends. The flock is hidden while it is put back at x 950, which keeps the
  // jump out of sight. Only the first pass starts from 387.
  birdFlock->runAction(RepeatForever::create(Spawn::create(
      FrameAnimation::create("Ms_GroupBird%d.png", 1, 2, 0.1f),
      Sequence::create(MoveTo::create(5.0f, {-50 * scaleX, 652}), Hide::create(),
                       Place::create({950 * scaleX, 680 * scaleY}), Show::create()))));

  // By four seconds the entrances are over, the last word at 2.7. Starting sooner could set two
  // actions to scale or move the same sprite at once.
  scheduleOnce([this](float) { func_BtnEffect(); }, 4.0f, "func_BtnEffect");

  screenkit::listenForTouches(this);
  scheduleUpdate();
  return true;
}

// Meant to run once, after the entrances: each call adds another pair of endless loops. The egg
// hops between two fixed heights; with scaleY at 1 the lower one, 320, is where its entrance left
// it (355 - 35).
void MainScreen::func_BtnEffect() {
  playButton->runAction(
      forever({RotateTo::create(2.0f, 720), ScaleTo::create(0.5f, 1.1f * scaleAvg),
               ScaleTo::create(0.5f, scaleAvg)}));
  moreAppsEgg->runAction(forever({JumpTo::create(0.5f, {915 * scaleX, 335 * scaleY}, 15, 1),
                                  JumpTo::create(0.5f, {915 * scaleX, 320 * scaleY}, 15, 1)}));
}

// Only the first touch counts. Play is tested before the egg, so it wins where the two boxes
// overlap.
void MainScreen::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  const Vec2 p = screenkit::firstTouchIn(this, touches);
  if (playButton->getBoundingBox().containsPoint(p)) {
    // Ends the spin and pulse, so the button holds still while the notes play.
    playButton->stopAllActions();
    ParticleSystem* notes = ParticleSystem::create("bellNotes.plist");
    notes->setPosition(p);
    notes->setDuration(0.5f);
    addChild(notes);
    audio().playEffect("button_press.mp3");
    // The delay is slightly longer than the 0.5 seconds of notes, so the burst is emitted in full
    // before the map replaces this scene.
    scheduleOnce([this](float) { func_RedirectToLevel(); }, 0.6f, "func_RedirectToLevel");
  } else if (moreAppsEgg->getBoundingBox().containsPoint(p) &&
             titleBgBack->getNumberOfRunningActions() == 0) {
    // A plain delay on the background locks the egg for a second.
    titleBgBack->runAction(DelayTime::create(1.0f));
    // The lock holds because no other action is ever run on titleBgBack here: a second tap within
    // the second finds one running and is dropped.
    HostBridge::showMore();
  }
}

void MainScreen::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void MainScreen::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  const Vec2 p = screenkit::firstTouchIn(this, touches);
  log().writef("Vec2(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
}

void MainScreen::func_RedirectToLevel() { director().replaceScene(screens::levelMap()); }

// Only the back key acts. Callbacks are cleared first, so a redirect from a play tap moments
// earlier cannot fire while the app is ending.
void MainScreen::onKeyReleased(int keyCode, Event*) {
  if (keyCode != keys::kBack) return;
  audio().stopAllEffects();
  unscheduleUpdate();
  unscheduleAllCallbacks();
  director().end();
}

void MainScreen::update(float) {}
