#include "game/activities/creative/FindTheBird.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/overlay/Hint.h"
#include "game/overlay/MiniGamePopup.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

FrameParams FindTheBird::sceneParams() { return screens::frameRow(kScreenName); }

Scene* FindTheBird::createScene() { return screenkit::sceneWith<FindTheBird>(); }

FindTheBird* FindTheBird::create() { return createAndInit<FindTheBird>(); }

void FindTheBird::buildContent() {
  worldLayer = Layer::create();
  worldLayer->setPosition(0, 0);
  addChild(worldLayer, 10);

  // Eight landscape tiles side by side, reaching far to the left of the screen.
  for (int i = 1; i <= 8; ++i) {
    Sprite* tile = Sprite::create("FB_Background.png");
    tile->setPosition(512 * scaleX - 1024.0f * static_cast<float>(i - 1), 384 * scaleY);
    tile->setScale(scaleAvg);
    worldLayer->addChild(tile, 0);
    backgrounds[static_cast<size_t>(i - 1)] = tile;
  }

  owlGrass = Sprite::create("FB_OwlGrass.png");
  owlGrass->setPosition(845 * scaleX, 190 * scaleY);
  owlGrass->setScale(0.7f * scaleAvg);
  worldLayer->addChild(owlGrass, 20);

  owl = Sprite::create("FB_Owl.png");
  owl->setPosition(807 * scaleX, 331 * scaleY);
  owl->setScale(0.7f * scaleAvg);
  addChild(owl, 20);
  // The ring marks the owl until the first accepted tap.
  hintLayer->ShowRoundHint(0.2f, owl->getPosition());

  // Scenery along the way, standing on the ground.
  const float objectY[8] = {108, 73, 133, 60, 138, 71, 1, 108};
  for (int i = 1; i <= 8; ++i) {
    Sprite* object = Sprite::create(numberedPicture("FB_Obj%d.png", i));
    object->setAnchorPoint({0.5f, 0.0f});
    object->setPosition(400.0f - 800.0f * static_cast<float>(i - 1), objectY[i - 1] * scaleY);
    object->setScale(scaleAvg);
    worldLayer->addChild(object, 0);
    sceneryObjects[static_cast<size_t>(i - 1)] = object;
  }

  treeHouse = Sprite::create("FB_TreeHouse.png");
  treeHouse->setAnchorPoint({0.5f, 0.0f});
  treeHouse->setPosition(-5900 * scaleX, 50 * scaleY);
  treeHouse->setScale(scaleAvg);
  worldLayer->addChild(treeHouse, 0);

  // The popup comes up only when the owl has sunk (a landing shows the overlay's completion popup
  // instead), so it tells the child the flight failed.
  MiniGamePopupStyle style;
  style.title = "LEVEL FAILED!";
  style.buttonY = {237, 238, 240};
  style.closeShown = true;
  style.replay = &FindTheBird::createScene;
  miniGamePopup = MiniGamePopup::create(style);
  addChild(miniGamePopup, 100);
}

void FindTheBird::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow || overlay->introPopup->getScale() == 1.0f) return;
  if (miniGamePopup->isShown()) {
    miniGamePopup->touch(touches[0]->getLocation());
    return;
  }
  const Vec2 p = touchInLayer(touches);
  if (!owl->getBoundingBox().containsPoint(p)) return;
  if (worldLayer->getNumberOfRunningActions() > 0) return;  // still scrolling
  if (owl->getOpacity() != 255) return;                     // the game is over
  tapOwl();
}

void FindTheBird::tapOwl() {
  hintLayer->HideRoundHint();
  worldLayer->runAction(MoveBy::create(0.5f, {kScrollStep, 0}));
  FrameAnimation* flap = FrameAnimation::create("FB_Bird%d.png", 1, 8, 0.1f, 1, false);
  const int h = static_cast<int>(owl->getBoundingBox().size.width / 2);
  const float x = 512 * scaleX + static_cast<float>(h);
  // Each accepted tap starts the flight afresh from where the owl is: rise, a long sink, a
  // short wait at the bottom and the game over.
  owl->stopAllActions();
  owl->runAction(flap);
  owl->runAction(Sequence::create(MoveTo::create(0.5f, {x, 484 * scaleY}),
                                  MoveTo::create(5.0f, {x, 0}), DelayTime::create(1.5f),
                                  CallFunc::create([this] { gameOver(); })));
  // The position read here does not include the scroll just started.
  if (worldLayer->getPositionX() > kLandingX) {
    owl->stopAllActions();
    worldLayer->stopAllActions();
    owl->runAction(Sequence::create(MoveTo::create(0.5f, {715 * scaleX, 200 * scaleY}),
                                    CallFunc::create([this] { completion(); })));
    log().write("Level Complete");
  }
}

void FindTheBird::gameOver() {
  owl->setOpacity(254);
  miniGamePopup->showAfter(0.1f);
  log().write("Gameover");
}

void FindTheBird::completion() {
  owl->setTexture("FB_Owl.png");
  applyCompletionInterstitialRule();
  overlay->completionPopup->runAction(
      Sequence::create(DelayTime::create(0.2f), ScaleTo::create(0.5f, 1.0f)));
}

void FindTheBird::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void FindTheBird::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow) return;
  const Vec2 p = touchInLayer(touches);
  log().writef("Vec2(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
}

void FindTheBird::update(float) {}
