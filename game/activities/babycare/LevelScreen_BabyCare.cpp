/*
 * Builds the menu once in `init`, then turns the first touch of a press into a change of scene.
 * The corner buttons are tested before the four activity buttons, and the first hit ends the
 * search. An activity tap stores its number in `selectedActivity` and starts a 0.5 s timer, after
 * which `redirToLvl` asks the screen table for the scene. The back key drops waiting timers before
 * it leaves for the map.
 */
#include "game/activities/babycare/LevelScreen_BabyCare.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/app/HostBridge.h"
#include "game/app/ScreenKit.h"
#include "game/app/ScreenTable.h"
#include "game/overlay/Particle.h"

using namespace engine;

Scene* LevelScreen_BabyCare::createScene() { return screenkit::sceneWith<LevelScreen_BabyCare>(); }

LevelScreen_BabyCare* LevelScreen_BabyCare::create() {
  return createAndInit<LevelScreen_BabyCare>();
}

// Shrinking and growing back take 0.4 s together, so the pulse ends before the 0.5 s timers that
// open an activity or the more-apps page. A new action is built on each call because a running
// action belongs to one node.
Action* LevelScreen_BabyCare::pressPulse() {
  return Sequence::create(ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1.0f));
}

bool LevelScreen_BabyCare::init() {
  if (!Layer::init()) return false;
  screenkit::setHostFlag(false);
  screenkit::fitBannerEvery(this, 10.0f);
  setTag(100);
  screenkit::listenForKeys(this);

  // The scales must be stored before the first sprite is placed, since the positions below are
  // design points multiplied by them.
  const screenkit::CanvasScale scale = screenkit::canvasScale();
  scaleX = scale.x;
  scaleY = scale.y;
  scaleAvg = scale.avg;

  particleLayer = Particle::create();
  addChild(particleLayer, 100);

  menuBackground = screenkit::addSprite(this, "LevelScreen_BabyCare_Bg.png",
                                        {512 * scaleX, 384 * scaleY}, scaleX, scaleY, 0);
  menuBird =
      screenkit::addSprite(this, "BV_Bird.png", {521 * scaleX, 396 * scaleY}, scaleX, scaleY, 5);
  whichLevel = 7;

  // The order sets the activity number: the third point, {870, 519}, carries picture 3 and selects
  // activity 3. The 15 taken off y is in screen units and isn't scaled.
  const Vec2 at[4] = {{170, 496}, {238, 215}, {870, 519}, {865, 224}};
  for (int i = 0; i < 4; ++i) {
    activityButtons[static_cast<size_t>(i)] =
        screenkit::addSprite(this, numberedPicture("LevelScreen_BabyCareLvl%d.png", i + 1),
                             {at[i].x * scaleX, at[i].y * scaleY - 15}, scaleX, scaleY, 0);
  }
  moreAppsButton =
      screenkit::addSprite(this, "Setting_4.png", {974 * scaleX, 600 * scaleY}, scaleX, scaleY, 1);
  moreAppsButton->runAction(RepeatForever::create(
      Sequence::create(ScaleTo::create(0.5f, 1.1f * scaleAvg), ScaleTo::create(0.5f, scaleAvg))));
  levelMapButton =
      screenkit::addSprite(this, "Setting_3.png", {46 * scaleX, 600 * scaleY}, scaleX, scaleY, 1);

  // Raising the layer lifts every child with it; lowering the background inside the layer takes
  // the lift back. With `scaleY` 1 the two moves of 70 cancel and the background stays centred at
  // 384.
  setPositionY(getPositionY() + 70 * scaleY);
  menuBackground->setPositionY(menuBackground->getPositionY() - 70);

  screenkit::listenForTouches(this);
  scheduleUpdate();
  TouchOn();
  return true;
}

void LevelScreen_BabyCare::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  const Vec2 p = screenkit::firstTouchIn(this, touches);
  if (moreAppsButton->getBoundingBox().containsPoint(p)) {
    audio().playEffect("btnClick.mp3", false, 1.0f, 0.0f, 1.0f);
    moreAppsButton->runAction(pressPulse());
    scheduleOnce([this](float) { openMorePage(); }, 0.5f, "openMorePage");
    return;
  }
  if (levelMapButton->getBoundingBox().containsPoint(p)) {
    audio().playEffect("btnClick.mp3", false, 1.0f, 0.0f, 1.0f);
    levelMapButton->runAction(pressPulse());
    director().replaceSceneWithFade(screens::levelMap(), 0.5f);
    return;
  }
  for (int i = 0; i < 4; ++i) {
    Sprite* b = activityButtons[static_cast<size_t>(i)];
    if (!b->getBoundingBox().containsPoint(p)) continue;
    audio().stopAllEffects();
    audio().playEffect("buttons.mp3");
    // Stored before the timer starts, because `redirToLvl` takes no argument and reads the choice
    // from this field.
    selectedActivity = i + 1;
    b->runAction(pressPulse());
    scheduleOnce([this](float) { redirToLvl(); }, 0.5f, "redirToLvl");
    return;
  }
}

void LevelScreen_BabyCare::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void LevelScreen_BabyCare::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  const Vec2 p = screenkit::firstTouchIn(this, touches);
  log().writef("Vec2(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
}

void LevelScreen_BabyCare::redirToLvl() {
  // A null scene for the chosen number leaves the menu on the screen.
  if (Scene* next = screens::babyCareScene(selectedActivity)) {
    director().replaceSceneWithFade(next, 0.5f);
  }
}

void LevelScreen_BabyCare::openMorePage() { HostBridge::showMore(); }

void LevelScreen_BabyCare::onKeyReleased(int keyCode, Event*) {
  if (keyCode != keys::kBack) return;
  audio().stopAllEffects();
  unscheduleUpdate();
  // A tap on an activity may still be waiting out its 0.5 s; without this its `redirToLvl` could
  // replace the scene again during the fade to the map.
  unscheduleAllCallbacks();
  director().replaceSceneWithFade(screens::levelMap(), 0.5f);
}

void LevelScreen_BabyCare::update(float) {}
// The switch belongs to the director's dispatcher, so it covers input for all layers, not just
// this menu.
void LevelScreen_BabyCare::TouchOn() { director().getEventDispatcher().setEnabled(true); }
void LevelScreen_BabyCare::TouchOff() { director().getEventDispatcher().setEnabled(false); }
