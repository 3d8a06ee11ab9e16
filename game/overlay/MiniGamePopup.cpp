/*
 * Builds the end-of-game popup from a style and runs its taps. init() places the pictures and
 * texts at design points times the canvas factors and leaves the layer at scale 0, so showAfter()
 * has to grow it before touch() accepts anything. touch() then tries the close button and the
 * three choice buttons in turn, and a choice button passes its number to choose(), which changes
 * the scene or calls the host.
 */
#include "game/overlay/MiniGamePopup.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/app/HostBridge.h"
#include "game/app/ScreenTable.h"

using namespace engine;

MiniGamePopup* MiniGamePopup::create(const MiniGamePopupStyle& style) {
  return createAndInit<MiniGamePopup>(style);
}

bool MiniGamePopup::init() {
  if (!Layer::init()) return false;
  const Size win = director().getVisibleSize();
  // Positions are given on a 1024 x 768 design canvas. On a 2048 x 1536 screen both factors are 2,
  // so design x 512 lands at 1024.
  scaleX = win.width / 1024.0f;
  scaleY = win.height / 768.0f;
  setPosition(0, 0);
  setScale(0);

  auto picture = [this](const std::string& name, float x, float y) {
    Sprite* s = Sprite::create(name);
    s->setPosition(x, y);
    // Each child carries the canvas factors itself, which is why the layer can rest at scale 1 on
    // a canvas of another size.
    s->setScale(scaleX, scaleY);
    addChild(s, 0);
    return s;
  };
  popupBoard = picture("MiniGame_PopUp.png", 512 * scaleX, 384 * scaleY);
  popupFrame = picture("MiniGamePop.png", 512 * scaleX, 384 * scaleY);
  popupIcon = picture("MiniGame_Icon1.png", 512 * scaleX, 384 * scaleY + style_.iconRaise);
  popupClose = picture("MiniGame_Close.png", style_.closePosition.x * scaleX,
                       style_.closePosition.y * scaleY);
  if (!style_.closeShown) popupClose->setScale(0);
  const float buttonX[3] = {388, 507, 640};
  for (int i = 0; i < 3; ++i) {
    popupButtons[static_cast<size_t>(i)] =
        picture(numberedPicture("MiniGameCmpPopBtn%d.png", i + 1), buttonX[i] * scaleX,
                style_.buttonY[static_cast<size_t>(i)] * scaleY);
  }

  auto label = [this](const std::string& text, float size, Vec2 at) {
    Label* l = Label::createWithTTF(text, kFont, size);
    l->setPosition(at.x * scaleX, at.y * scaleY);
    l->setScale(scaleX, scaleY);
    const Color3B c = style_.titleColor;
    l->setTextColor({c.r, c.g, c.b, 255});
    l->enableShadow({0, 0, 0, 255}, {2, -2}, 0);
    addChild(l, 0);
    return l;
  };
  popupTitle = label(style_.title, 50, style_.titlePosition);
  // Without a score text popupScoreLabel stays null, so code that uses it must check first.
  if (!style_.scoreText.empty()) {
    popupScoreLabel = label(style_.scoreText, style_.scoreFontSize, style_.scorePosition);
  }
  return true;
}

void MiniGamePopup::showAfter(float delay) {
  if (style_.growsWithBackOut) {
    runAction(Sequence::create(DelayTime::create(delay),
                               EaseBackOut::create(ScaleTo::create(0.5f, scaleX, scaleY))));
    return;
  }
  // The target is 1 and not the canvas factors: the children are already scaled, and isShown()
  // compares with exactly 1.
  runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(0.5f, 1.0f)));
}

bool MiniGamePopup::touch(Vec2 world) {
  if (!isShown()) return false;
  // The children's bounding boxes are in the layer's space, so the world point has to be converted
  // before it is compared with them.
  const Vec2 p = convertToNodeSpace(world);
  if (style_.closeShown && popupClose->getBoundingBox().containsPoint(p)) {
    popupClose->runAction(Sequence::create(ScaleTo::create(0.1f, 0.8f * scaleX, 0.8f * scaleY),
                                           ScaleTo::create(0.1f, scaleX, scaleY)));
    // The 0.2 s wait lets the button's press (0.1 s down, 0.1 s back) finish before the popup
    // shrinks away.
    runAction(
        Sequence::create(DelayTime::create(0.2f), EaseBackIn::create(ScaleTo::create(0.3f, 0.0f))));
    return true;
  }
  for (int i = 0; i < 3; ++i) {
    Sprite* b = popupButtons[static_cast<size_t>(i)];
    if (!b->getBoundingBox().containsPoint(p)) continue;
    b->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f * scaleX, 0.8f * scaleY),
                                  ScaleTo::create(0.2f, scaleX, scaleY)));
    choose(i + 1);
    return true;
  }
  return false;
}

void MiniGamePopup::choose(int choice) {
  popupChoice = choice;
  switch (choice) {
    case 1:
      // Replay is optional twice over: the style may have no function, and the function may return
      // null. In both cases the choice is recorded but the scene stays.
      if (style_.replay) {
        if (Scene* next = style_.replay()) director().replaceSceneWithFade(next, 0.5f);
      }
      break;
    case 2:
      director().replaceSceneWithFade(screens::levelMap(), 0.5f);
      break;
    default:
      HostBridge::showMore();
      break;
  }
}
