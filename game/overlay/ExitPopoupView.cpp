/*
 * Puts a prompt over the running scene and turns a tap into an answer. init() raises isExitShow,
 * which is shared with the scenes and not a member here, and places the buttons as row_ asks.
 * onTouchesBegan() tests the first touch against each button. The yes and no answers both need
 * isExitShow to be true and clear it, so the prompt can be answered once; yes then replaces the
 * scene, while no goes through answerNo().
 */
#include "game/overlay/ExitPopoupView.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/app/HostBridge.h"
#include "game/app/ScreenKit.h"
#include "game/app/ScreenTable.h"

using namespace engine;

ExitPopoupView* ExitPopoupView::create(const FrameParams& row) {
  return createAndInit<ExitPopoupView>(row);
}

bool ExitPopoupView::init() {
  if (!Layer::init()) return false;
  isExitShow = true;
  const Size win = director().getVisibleSize();
  const screenkit::CanvasScale scale = screenkit::canvasScale();
  scaleX = scale.x;
  scaleY = scale.y;
  scaleAvg = scale.avg;

  screenkit::listenForTouches(this);

  screenkit::setHostFlag(true);

  exitContainer = Layer::create();
  addChild(exitContainer, 10);
  // The tree-cleaning scene's prompt sits lower on the screen.
  const float down = row_.exitPromptDown;
  // Any positive value moves the dimming picture by a fixed 100, while the title and buttons move
  // by the value itself. With 60 the no button sits at 243 * scaleY - 60 and the picture 100 below
  // the centre.
  const bool lower = down > 0;
  exitDim = screenkit::addSprite(exitContainer, "loading_LandScape_background.png",
                                 {win.width / 2, win.height / 2 - (lower ? 100.0f : 0.0f)}, 1, 1);
  exitDim->setScale(1.2f * scaleX, 1.2f * scaleY);
  exitTitle =
      screenkit::addSprite(exitContainer, "exit_title_3_2.png", {748, 377 * scaleY - down}, 1, 1);
  exitNoButton =
      screenkit::addSprite(exitContainer, "exit_no.png", {874 * scaleX, 243 * scaleY - down}, 1, 1);
  exitMoreButton = screenkit::addSprite(exitContainer, "exit_more.png",
                                        {753 * scaleX, 320 * scaleY - down}, 1, 1);
  exitYesButton = screenkit::addSprite(exitContainer, "exit_yes.png",
                                       {625 * scaleX, 243 * scaleY - down}, 1, 1);

  scheduleUpdate();
  TouchOn();
  return true;
}

// Both steps are relative to the scale the button has at the call: from 1.0 it shrinks to 0.9 and
// springs back to 1.0, in 0.2 s altogether.
Action* ExitPopoupView::press(Sprite* button) {
  const float s = button->getScale();
  return Sequence::create(ScaleTo::create(0.1f, s - 0.1f),
                          EaseBackOut::create(ScaleTo::create(0.1f, s)));
}

void ExitPopoupView::onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {
  if (touches.empty()) return;
  // Bounding boxes are in the space of the buttons' parent, so the touch has to be converted to
  // exitContainer's space before the tests.
  const Vec2 p = exitContainer->convertToNodeSpace(touches[0]->getLocation());
  if (exitMoreButton->getBoundingBox().containsPoint(p)) {
    exitMoreButton->runAction(press(exitMoreButton));
    // The wait of 1 s lets the 0.2 s press animation finish before the host's page comes up.
    scheduleOnce([this](float) { more_app(); }, 1.0f, "more_app");
  }
  if (exitYesButton->getBoundingBox().containsPoint(p) && isExitShow) {
    exitYesButton->runAction(
        Sequence::create(press(exitYesButton), CallFunc::create([this] { removeFromParent(); })));
    isExitShow = false;
    // The touch is the prompt's to its end (the next scene forgets it anyway).
    if (event) event->stopPropagation();
    // An exitTo value other than BabyCareMenu leads to the level map.
    director().replaceScene(row_.exitTo == FrameParams::ExitTo::BabyCareMenu
                                ? screens::babyCareMenu()
                                : screens::levelMap());
  } else if (exitNoButton->getBoundingBox().containsPoint(p) && isExitShow) {
    exitNoButton->runAction(
        Sequence::create(press(exitNoButton), CallFunc::create([this] { removeFromParent(); })));
    // The tap that closed the prompt is the prompt's for its whole life: neither its beginning
    // nor its moves and end (which come once the prompt has gone) reach the play beneath.
    if (event) event->stopPropagation();
    answerNo();
  }
}

// Removal comes last because it may destroy this layer; no member may be used after it.
// onTouchesBegan() likewise does nothing more once this returns.
void ExitPopoupView::answerNo() {
  isExitShow = false;
  screenkit::setHostFlag(false);
  removeFromParent();
}

void ExitPopoupView::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

// Only logs where the finger was lifted, rounded to whole units: a point at (512.3, 317.1) is
// written as Vec2(scalefactorx*512,scalefactory*317).
void ExitPopoupView::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  const Vec2 p = screenkit::firstTouchIn(this, touches);
  log().writef("Vec2(scalefactorx*%2.0f,scalefactory*%2.0f)", static_cast<double>(p.x),
               static_cast<double>(p.y));
}

void ExitPopoupView::more_app() { HostBridge::showMore(); }
// Switches on the director's whole event dispatcher, not just the input of this prompt.
void ExitPopoupView::TouchOn() { director().getEventDispatcher().setEnabled(true); }
void ExitPopoupView::update(float) {}
