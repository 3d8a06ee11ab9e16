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

  auto place = [this](const char* picture, float x, float y) {
    Sprite* s = Sprite::create(picture);
    s->setPosition(x * scaleX, y * scaleY);
    s->setScale(scaleAvg);
    addChild(s, 0);
    return s;
  };

  titleBgBack = place("Ms_Bg_Back.png", 512, 384);
  titleBgFront = place("Ms_Bg_Front.png", 512, 384);

  princessWing = place("Ms_Princess_Wing.png", 391, 457);
  princessWing->setAnchorPoint({0.5f, 0.4f});
  princessWing->runAction(forever(
      {ScaleTo::create(0.5f, 0.75f * scaleX, scaleY), ScaleTo::create(0.5f, scaleX, scaleY)}));

  princess = place("Ms_Princess.png", 389, 322);

  princessClosedEyes = place("Ms_Princess_CloseEye.png", 384, 548);
  princessClosedEyes->setVisible(false);
  princessClosedEyes->runAction(
      forever({DelayTime::create(4.5f), Show::create(), DelayTime::create(1.5f), Hide::create()}));

  smallOwl = place("Ms_SmallOwl.png", 77, 330);
  smallOwl->setAnchorPoint({0.5f, 0.0f});

  smallOwlEyes = place("Ms_SmallOwl_Eyes.png", 76, 410);
  smallOwlEyes->setVisible(false);
  smallOwlEyes->runAction(
      forever({DelayTime::create(5.0f), Show::create(), DelayTime::create(2.0f), Hide::create()}));

  bigOwl = place("Ms_BigOwl1.png", 784, 267);
  bigOwl->runAction(forever({DelayTime::create(3.0f),
                             CallFunc::create([this] { bigOwl->setTexture("Ms_BigOwl2.png"); }),
                             DelayTime::create(1.0f),
                             CallFunc::create([this] { bigOwl->setTexture("Ms_BigOwl1.png"); })}));

  playButton = place("Ms_playBtn.png", 785, 154);
  playButton->setScale(0);
  playButton->runAction(
      Sequence::create(DelayTime::create(0.5f), EaseBackOut::create(ScaleTo::create(0.5f, 1.0f))));

  moreAppsNestBack = place("MS_MoreAppNest1.png", 0, 0);
  moreAppsNestBack->setPosition(915 * scaleX, 387 - 35 * scaleY);

  moreAppsEgg = place("Ms_MoreApp_Egg.png", 0, 0);
  moreAppsEgg->setPosition(915 * scaleX, 355 - 35 * scaleY);
  moreAppsEgg->setScale(1, 0);
  moreAppsEgg->setAnchorPoint({0.5f, 0.0f});
  moreAppsEgg->runAction(Sequence::create(ScaleTo::create(0.5f, 1.0f),
                                          MoveBy::create(0.5f, {0.5f, -50}),
                                          MoveBy::create(0.5f, {0.5f, 50})));

  moreAppsNestFront = place("MS_MoreAppNest2.png", 0, 0);
  moreAppsNestFront->setPosition(915 * scaleX, 387 - 35 * scaleY);

  starRays = place("Ms_StarRays.png", 742, 531);
  starRays->runAction(RepeatForever::create(RotateTo::create(5.0f, 720)));

  titlePlate = place("Ms_Tital_plate.png", 764, 522);
  titlePlate->setScale(0, 1);
  titlePlate->runAction(
      Sequence::create(DelayTime::create(0.3f), ScaleTo::create(0.5f, 1.0f, 1.0f)));

  const struct {
    float x, y, delay;
  } words[3] = {{775, 561, 0.9f}, {928, 561, 1.6f}, {775, 501, 2.2f}};
  for (int i = 0; i < 3; ++i) {
    titleWords[i] = place(numberedPicture("Ms_Title%d.png", i + 1).c_str(), words[i].x, words[i].y);
    titleWords[i]->setScale(0);
    titleWords[i]->runAction(Sequence::create(
        DelayTime::create(words[i].delay), EaseBackOut::create(ScaleTo::create(0.5f, scaleAvg))));
  }
  titleWords[2]->setScale(1, 0);
  titleWords[2]->setAnchorPoint({0.5f, 1.0f});

  // The flock flaps its wings once as each pass across the sky begins, then glides.
  birdFlock = place("Ms_GroupBird1.png", 387, 652);
  birdFlock->runAction(RepeatForever::create(Spawn::create(
      FrameAnimation::create("Ms_GroupBird%d.png", 1, 2, 0.1f),
      Sequence::create(MoveTo::create(5.0f, {-50 * scaleX, 652}), Hide::create(),
                       Place::create({950 * scaleX, 680 * scaleY}), Show::create()))));

  scheduleOnce([this](float) { func_BtnEffect(); }, 4.0f, "func_BtnEffect");

  screenkit::listenForTouches(this);
  scheduleUpdate();
  return true;
}

void MainScreen::func_BtnEffect() {
  playButton->runAction(
      forever({RotateTo::create(2.0f, 720), ScaleTo::create(0.5f, 1.1f * scaleAvg),
               ScaleTo::create(0.5f, scaleAvg)}));
  moreAppsEgg->runAction(forever({JumpTo::create(0.5f, {915 * scaleX, 335 * scaleY}, 15, 1),
                                  JumpTo::create(0.5f, {915 * scaleX, 320 * scaleY}, 15, 1)}));
}

void MainScreen::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  const Vec2 p = screenkit::firstTouchIn(this, touches);
  if (playButton->getBoundingBox().containsPoint(p)) {
    playButton->stopAllActions();
    ParticleSystem* notes = ParticleSystem::create("bellNotes.plist");
    notes->setPosition(p);
    notes->setDuration(0.5f);
    addChild(notes);
    audio().playEffect("button_press.mp3");
    scheduleOnce([this](float) { func_RedirectToLevel(); }, 0.6f, "func_RedirectToLevel");
  } else if (moreAppsEgg->getBoundingBox().containsPoint(p) &&
             titleBgBack->getNumberOfRunningActions() == 0) {
    // A plain delay on the background locks the egg for a second.
    titleBgBack->runAction(DelayTime::create(1.0f));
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

void MainScreen::onKeyReleased(int keyCode, Event*) {
  if (keyCode != keys::kBack) return;
  audio().stopAllEffects();
  unscheduleUpdate();
  unscheduleAllCallbacks();
  director().end();
}

void MainScreen::update(float) {}
