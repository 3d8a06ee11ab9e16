/*
 * Runs a two-stage tapping game in which the sky layer scrolls behind a chick and arrows that hang
 * on the scene itself. A touch that passes tappable reaches arrowTap, which starts a 50-unit
 * scroll and gives the chick a new flight whose last action is gameOver. arrowTap then looks at
 * how far the layer has come and hands over to endClimb or endReturn, which both stop the chick's
 * actions and so cancel the pending gameOver. endClimb sets secondStage at once, but returnSetup
 * follows only after the fly-out and the picture.
 */
#include "game/activities/creative/BirdTraining.h"

#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/overlay/Hint.h"
#include "game/overlay/MiniGamePopup.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

FrameParams BirdTraining::sceneParams() { return screens::frameRow(kScreenName); }

Scene* BirdTraining::createScene() { return screenkit::sceneWith<BirdTraining>(); }

BirdTraining* BirdTraining::create() { return createAndInit<BirdTraining>(); }

void BirdTraining::buildContent() {
  worldLayer = Layer::create();
  worldLayer->setPosition(0, 0);
  addChild(worldLayer, 10);

  lowerBackground = Sprite::create("BT_DownBg.png");
  lowerBackground->setPosition(512 * scaleX, 767 * scaleY);
  worldLayer->addChild(lowerBackground, 0);
  // The upper sky appears only for the way back down.
  upperBackground = Sprite::create("BT_Top_Bg.png");
  upperBackground->setPosition(512 * scaleX, 850 * scaleY);
  upperBackground->setScale(0);
  worldLayer->addChild(upperBackground, 0);
  parentBirds = Sprite::create("BT_Parents.png");
  parentBirds->setPosition(876 * scaleX, 501 * scaleY);
  parentBirds->setScale(scaleX, scaleY);
  worldLayer->addChild(parentBirds, 20);

  chick = Sprite::create("BT_Bird_anim_1.png");
  chick->setPosition(506 * scaleX, 220 * scaleY);
  chick->setScale(0.5f * scaleAvg);
  addChild(chick, 20);
  chick->runAction(FrameAnimation::create("BT_Bird_anim_%d.png", 1, 5, 0.1f));

  auto arrow = [this](const char* picture, float x, int opacity) {
    Sprite* a = Sprite::create(picture);
    a->setPosition(x * scaleX, 312 * scaleY);
    a->setScale(scaleAvg);
    a->setOpacity(opacity);
    addChild(a, 20);
    return a;
  };
  // Both climb arrows start at 255, so the first tap may come from either side although the hint
  // points at the left one. The return pair lies on the same spots at opacity 0, which tappable
  // refuses.
  climbArrows[0] = arrow("BT_Left_Arrow.png", 97, 255);
  climbArrows[1] = arrow("BT_Right_Arrow.png", 935, 255);
  returnArrows[0] = arrow("BT_Left_Arrow.png", 97, 0);
  returnArrows[1] = arrow("BT_Right_Arrow.png", 935, 0);

  topPopup = Sprite::create("BT_TOPPOPUP.png");
  topPopup->setPosition(512 * scaleX, 384 * scaleY);
  topPopup->setScale(0);
  addChild(topPopup, 20);

  MiniGamePopupStyle style;
  style.title = "LEVEL FAILED!";
  style.buttonY = {237, 237, 237};
  style.closeShown = false;
  style.replay = &BirdTraining::createScene;
  miniGamePopup = MiniGamePopup::create(style);
  addChild(miniGamePopup, 100);

  hintLayer->ShowRoundHint(0.2f, climbArrows[0]->getPosition());
}

// Opacity is state here as well as looks: an arrow at 254 appears solid but refuses taps, which
// endReturn relies on.
bool BirdTraining::tappable(const Sprite* arrow, Vec2 p) {
  return arrow->getBoundingBox().containsPoint(p) && arrow->getNumberOfRunningActions() == 0 &&
         arrow->getOpacity() == 255;
}

void BirdTraining::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow || overlay->introPopup->getScale() == 1.0f) return;
  // While the failure popup is shown it takes the touch, so the arrows under it cannot start
  // another flight.
  if (miniGamePopup->isShown()) {
    miniGamePopup->touch(touches[0]->getLocation());
    return;
  }
  const Vec2 p = touchInLayer(touches);
  for (Side side : {Side::Left, Side::Right}) {
    if (tappable(returnArrows[static_cast<size_t>(side)], p)) {
      arrowTap(true, side, p);
      return;
    }
  }
  // Between endClimb and returnSetup the climb arrow that was not tapped last still stands at 255.
  // Without this check it would start a wing beat during the fly-out.
  if (secondStage) return;
  for (Side side : {Side::Left, Side::Right}) {
    if (tappable(climbArrows[static_cast<size_t>(side)], p)) {
      arrowTap(false, side, p);
      return;
    }
  }
}

void BirdTraining::arrowTap(bool returnStage, Side side, Vec2 touch) {
  audio().stopAllEffects();
  audio().playEffect("btnClick.mp3");
  if (!returnStage) hintLayer->HideRoundHint();

  std::array<Sprite*, 2>& arrows = returnStage ? returnArrows : climbArrows;
  Sprite* tapped = arrows[static_cast<size_t>(side)];
  Sprite* other = arrows[side == Side::Left ? 1 : 0];
  tapped->setOpacity(150);
  other->setOpacity(255);
  tapped->runAction(
      Sequence::create(ScaleTo::create(0.5f, 1.1f * scaleAvg), ScaleTo::create(0.5f, scaleAvg)));

  FrameAnimation* beat = side == Side::Left
                             ? FrameAnimation::create("BT_LeftHandBird_anim_%d.png", 2, 19, 0.1f)
                             : FrameAnimation::create("BT_RightHandBird_anim_%d.png", 1, 18, 0.1f);
  worldLayer->runAction(MoveBy::create(0.5f, {0, returnStage ? kBeatStep : -kBeatStep}));

  // Half the chick's drawn height, cut to a whole number, is added to both flight heights so that
  // they allow for its size.
  const int h = static_cast<int>(chick->getBoundingBox().size.height / 2);
  const float hf = static_cast<float>(h);
  // Each wing beat starts the flight afresh from where the chick is: up, a long sink, a wait
  // and the game over.
  chick->stopAllActions();
  chick->runAction(beat);
  // The countdown to gameOver is 0.5 + 5 + 2 = 7.5 s and starts over with each tap. None runs
  // before the first tap of a stage, so the child may wait there.
  chick->runAction(Sequence::create(MoveTo::create(0.5f, {506 * scaleX, 275 * scaleY + hf}),
                                    MoveTo::create(5.0f, {506 * scaleX, hf + 110}),
                                    DelayTime::create(2.0f),
                                    CallFunc::create([this] { gameOver(); })));

  // The height read here does not include the move just started.
  const float y = worldLayer->getPositionY();
  // From 0, with each scroll finished before the next tap, the fourteenth tap reads -650, which is
  // not below the limit; the fifteenth reads -700 and ends the climb. In the return, which starts
  // at -700, the fifteenth tap reads 0 and passes -10.
  if (!returnStage && y < kClimbEndY) {
    endClimb(side, touch.y);
  } else if (returnStage && y > kReturnEndY) {
    endReturn();
  }
}

void BirdTraining::endClimb(Side side, float touchY) {
  // These two stops drop the scroll and the flight that arrowTap has just started. If the old
  // flight were left running, its gameOver would come 7.5 s later, in the middle of the picture.
  worldLayer->stopAllActions();
  chick->stopAllActions();
  secondStage = true;
  chick->runAction(
      RepeatForever::create(FrameAnimation::create("BT_FlyBird_anim_%d.png", 1, 10, 0.1f)));
  chick->runAction(Sequence::create(
      MoveTo::create(5.0f, {506 * scaleX, 1500 * scaleY}), CallFunc::create([this, side] {
        topPopup->setTexture("BT_TOPPOPUP.png");
        topPopup->runAction(ScaleTo::create(0.5f, 1.0f));
        // Runs beside the growth above: the picture is full size after 0.5 s, starts to shrink at
        // 4 s and is gone at 4.5 s. With the 5 s flight before it, returnSetup comes 9.5 s after
        // the last climb tap.
        topPopup->runAction(
            Sequence::create(DelayTime::create(4.0f), ScaleTo::create(0.5f, 0.0f),
                             CallFunc::create([this, side] { returnSetup(side); })));
      })));
  log().writef("location .y -->%2.0f", static_cast<double>(touchY));
}

void BirdTraining::returnSetup(Side side) {
  upperBackground->setScale(1);
  upperBackground->setPosition(512 * scaleX, 850 * scaleY);
  // Fourteen beats of 50 lead from here back to 0, whatever height the climb really stopped at.
  worldLayer->setPosition(0, -700);
  // The side of the last climb tap matters only here, for the height at which the chick comes
  // back.
  chick->setPosition(900, side == Side::Left ? 600 : 500);
  for (Sprite* a : climbArrows) a->setOpacity(0);
  for (Sprite* a : returnArrows) a->setOpacity(255);
  parentBirds->setScale(0);
}

void BirdTraining::endReturn() {
  worldLayer->stopAllActions();
  chick->stopAllActions();
  // Just under 255, so the arrows keep their look but take no taps while the chick lands.
  for (Sprite* a : returnArrows) a->setOpacity(254);
  chick->runAction(
      RepeatForever::create(FrameAnimation::create("BT_FlyBird_anim_%d.png", 1, 10, 0.1f)));
  chick->runAction(
      Sequence::create(MoveTo::create(5.0f, {506 * scaleX, 230 * scaleY}), CallFunc::create([this] {
                         for (Sprite* a : returnArrows) a->setOpacity(150);
                         showCompletionPopup(0.2f);
                       })));
}

void BirdTraining::gameOver() {
  chick->setTexture("BT_Bird_anim_2.png");
  miniGamePopup->showAfter(0.2f);
  // The fades last 2.1 s in all, and a running action makes an arrow refuse taps. Both arrows of
  // the current stage end at 255, whichever was tapped last.
  for (Sprite* a : secondStage ? returnArrows : climbArrows) {
    a->runAction(Sequence::create(FadeTo::create(0.5f, 254), DelayTime::create(1.1f),
                                  FadeTo::create(0.5f, 255)));
  }
  log().write("Gameover");
}

void BirdTraining::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void BirdTraining::onTouchesEnded(const std::vector<Touch*>&, Event*) {
  if (isExitShow) return;
  const Vec2 w = worldLayer->getPosition();
  log().writef("Vec2(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(w.x), static_cast<double>(w.y));
}

void BirdTraining::update(float) {}
