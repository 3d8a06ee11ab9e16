/*
 * Plays a short scene in which a bird is woken in its bed and sent flying, then hands over to the
 * next view. Building the scene lays out the nodes and schedules the waking, which unlocks the
 * sheet; a tap on the sheet moves the bird out of bed, and a tap on the resting bird swaps it for
 * an animated one that climbs before the scene changes. Progress is kept in the nodes themselves:
 * opacity 255 means tappable, and a running action holds the bird's tap back.
 */
#include "game/activities/nest/FindBird_View1.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/effects/SkeletonNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/activities/nest/FindBird_View2.h"
#include "game/app/GameState.h"
#include "game/overlay/Hint.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

namespace {
// The whole scene sits 70 points higher than the canvas, its background 70 lower: every node
// placed on the floor of the room is written 70 below its place on the screen.
constexpr float kRaise = 70;
}  // namespace

FrameParams FindBird_View1::sceneParams() { return screens::frameRow(kScreenName); }

Scene* FindBird_View1::createScene() { return screenkit::sceneWith<FindBird_View1>(); }

FindBird_View1* FindBird_View1::create() { return createAndInit<FindBird_View1>(); }

void FindBird_View1::buildContent() {
  posLogIndex = 1;
  background = screenkit::addSprite(this, "FindBird_View1_Bg.png", {512 * scaleX, 384 * scaleY},
                                    scaleX, scaleY, 0);
  tree = screenkit::addSprite(this, "FindBird_View1Tree2.png", {513 * scaleX, 639 * scaleY}, scaleX,
                              scaleY, 2);
  border = screenkit::addSprite(this, "FindBird_View1_Border.png",
                                {528 * scaleX, 289 * scaleY - kRaise}, scaleX, scaleY, 1);
  sleepingBird = screenkit::addSprite(this, "BV_Bird.png", {534 * scaleX, 347 * scaleY - kRaise},
                                      0.55f * scaleX, 0.55f * scaleY, 0);
  birdEyes = Sprite::create("SV_EyeClose.png");
  // The eyes are a child of the bird, so this position is in the bird's own space, and they move
  // and scale with it: 0.85 times 0.55 gives about 0.47 on the layer.
  birdEyes->setPosition(177, 266);
  birdEyes->setScale(0.85f);
  sleepingBird->addChild(birdEyes);
  bedsheet = screenkit::addSprite(this, "FindBird_View1_Bedsheet.png",
                                  {523 * scaleX, 243 * scaleY - kRaise}, scaleX, scaleY, 0);
  // 250 looks almost opaque but fails the exact 255 test in onTouchesBegan, so the sheet ignores
  // taps until wakeupBird runs.
  bedsheet->setOpacity(250);
  bedFront = screenkit::addSprite(this, "FindBird_View1_BedFront.png",
                                  {526 * scaleX, 190 * scaleY - kRaise}, scaleX, scaleY, 0);
  darkness = screenkit::addSprite(this, "FindBird_View1_Dark.png",
                                  {521 * scaleX, 329 * scaleY - kRaise}, scaleX, scaleY, 0);
  firefly = screenkit::addSprite(this, "FindBird_View1_Jugnoo.png", {531 * scaleX, 360 * scaleY},
                                 scaleX, scaleY, 3);

  flyingBird = SkeletonNode::createWithJsonFile("top viwe bird flaying.json",
                                                "top viwe bird flaying.atlas", 1.0f);
  flyingBird->setPosition(773 * scaleX, 193 * scaleY + kRaise);
  flyingBird->setScale(0.5f * scaleX, 0.5f * scaleY);
  // The looping animation starts while hidden, so takeOff only has to show the node and move it.
  flyingBird->setVisible(false);
  flyingBird->setAnimation(1, "animation", true);
  addChild(flyingBird, 4);

  scheduleOnce([this](float) { wakeupBird(); }, 0.5f, "wakeupBird");
  hintLayer->pressHint(0.5f, {bedsheet->getPositionX() + 20, bedsheet->getPositionY()});
  // At scaleY 1 the border is built at 289 - 70 = 219 and this lift brings it back to 289. The
  // background was placed without the subtraction, so it is lowered separately afterwards.
  setPositionY(getPositionY() + kRaise * scaleY);
  background->setPositionY(background->getPositionY() - kRaise);
}

void FindBird_View1::wakeupBird() {
  bedsheet->setOpacity(255);
  birdEyes->setVisible(false);
  darkness->runAction(FadeOut::create(1.0f));
  firefly->runAction(FadeOut::create(1.0f));
}

void FindBird_View1::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow || isStartpop) return;
  const Vec2 p = touchInLayer(touches);
  if (bedsheet->getBoundingBox().containsPoint(p) && bedsheet->getOpacity() == 255) {
    pullSheet();
  } else if (sleepingBird->getBoundingBox().containsPoint(p) && sleepingBird->getOpacity() == 255 &&
             sleepingBird->getNumberOfRunningActions() == 0) {
    takeOff();
  }
}

void FindBird_View1::pullSheet() {
  hintLayer->HideHandHint();
  // Closes the sheet to further taps, so it drops by 50 just once.
  bedsheet->setOpacity(250);
  bedsheet->setPositionY(bedsheet->getPositionY() - 50);
  // Lifts the bird above the border (1), tree (2) and firefly (3).
  sleepingBird->setLocalZOrder(4);
  sleepingBird->runAction(
      Sequence::create(MoveTo::create(0.5f, {736, 256}), MoveTo::create(2.0f, {903, 330})));
  // 2.5 matches the two moves, 0.5 + 2.0 seconds; until they finish, the running action makes the
  // bird ignore taps.
  hintLayer->pressHint(2.5f, {903 * scaleX + 50, 330 * scaleY - 40});
}

void FindBird_View1::takeOff() {
  hintLayer->HideHandHint();
  // Hides the resting bird and also fails the 255 test, so a second tap cannot start another
  // flight or scene change.
  sleepingBird->setOpacity(0);
  flyingBird->setVisible(true);
  flyingBird->runAction(
      Sequence::create(MoveTo::create(5.0f, {flyingBird->getPositionX(), 1120 * scaleY}),
                       CallFunc::create([this] { redirToFlyView(); })));
}

void FindBird_View1::redirToFlyView() {
  director().replaceSceneWithFade(FindBird_View2::createScene(), 0.5f);
}

void FindBird_View1::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void FindBird_View1::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  const Vec2 p = touchInLayer(touches);
  log().writef("Vec2(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
  ++posLogIndex;
}
