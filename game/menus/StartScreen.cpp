/*
 * Builds the splash in init() and leaves the rest to actions and one timer, so update() has
 * nothing to do. Positions and sizes are design units multiplied by scaleX and scaleY. The three
 * dots run separate loops of equal length and are cleared together through dotAction(). The splash
 * ends by the one-shot timer set near the end of init(), which calls levelRedirect() without
 * waiting for any input.
 */
#include "game/menus/StartScreen.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/BarGauge.h"
#include "engine/scene/Sprite.h"
#include "game/app/ScreenKit.h"
#include "game/app/ScreenTable.h"

using namespace engine;

Scene* StartScreen::createScene() { return screenkit::sceneWith<StartScreen>(); }

StartScreen* StartScreen::create() { return createAndInit<StartScreen>(); }

bool StartScreen::init() {
  if (!Layer::init()) return false;

  screenkit::setHostFlag(false);
  screenkit::listenForKeys(this);

  winSize = director().getVisibleSize();
  const screenkit::CanvasScale scale = screenkit::canvasScale();
  scaleX = scale.x;
  scaleY = scale.y;
  scaleAvg = scale.avg;

  // Banner fitting: once now, then every 0.1 s and every 10 s for the life of the splash.
  screenkit::fitBannerEvery(this, 0.1f);
  setTag(100);
  screenkit::fitBannerEvery(this, 10.0f);
  setTag(100);

  splashBackground = Sprite::create("StartScreen_BG.png");
  splashBackground->setPosition(winSize.width / 2, winSize.height / 2);
  splashBackground->setScale(scaleX, scaleY);
  addChild(splashBackground);

  splashTimer = Sprite::create("StartScreen_Timer6.png");
  splashTimer->setPosition(519 * scaleX, 590 * scaleY);
  splashTimer->setScale(scaleX, scaleY);
  addChild(splashTimer);
  splashTimer->runAction(
      RepeatForever::create(FrameAnimation::create("StartScreen_Timer%d.png", 1, 6, 0.3f)));

  splashLoadingText = Sprite::create("Loading_loading.png");
  splashLoadingText->setPosition(512 * scaleX, 492 * scaleY);
  splashLoadingText->setScale(scaleX, scaleY);
  addChild(splashLoadingText);

  const Vec2 dots[3] = {{585, 485}, {595, 485}, {603, 485}};
  for (int i = 0; i < 3; ++i) {
    dotPositions[i] = {dots[i].x * scaleX, dots[i].y * scaleY};
    splashDots[i] = Sprite::create("Loading_dot_animation.png");
    splashDots[i]->setPosition(dotPositions[i]);
    // Scale 0 keeps a dot out of sight until its own sequence grows it.
    splashDots[i]->setScale(0);
    addChild(splashDots[i]);
  }

  splashIcon = Sprite::create("StartScreen_Icon.png");
  splashIcon->setPosition(512 * scaleX, 317 * scaleY);
  splashIcon->setScale(0.8f * scaleX, 0.85f * scaleY);
  addChild(splashIcon);

  splashProgressBack = Sprite::create("StartScreen_ProgressBack.png");
  splashProgressBack->setPosition(511 * scaleX, 73 * scaleY);
  splashProgressBack->setScale(scaleX, scaleY);
  addChild(splashProgressBack);

  // The bar is a child of splashProgressBack, so its position is in that sprite's space and it
  // also takes on that sprite's scale. Midpoint x 0 with change rate {1, 0} makes it grow in width
  // only, from the left edge.
  splashProgressBar = BarGauge::create("StartScreen_ProgressFront.png");
  splashProgressBar->setAnchorPoint({1, 0});
  splashProgressBar->setPosition(485 * scaleX, scaleY);
  splashProgressBar->setMidpoint({0, 1});
  splashProgressBar->setBarChangeRate({1, 0});
  splashProgressBar->setPercentage(0);
  splashProgressBack->addChild(splashProgressBar, 3);

  // Dot i shows after i seconds; all three vanish together 4.1 s into each cycle.
  for (int i = 0; i < 3; ++i) {
    // The two waits add up to 4 s for any n, so the loops stay in step: for n = 1 it is 1 + 0.1 +
    // 3 = 4.1 s, for n = 3 it is 3 + 0.1 + 1 = 4.1 s.
    const float n = static_cast<float>(i + 1);
    splashDots[i]->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(n), ScaleTo::create(0.1f, 1.0f),
                         DelayTime::create(4.0f - n), CallFunc::create([this] { dotAction(); }))));
  }

  // The fill takes 5 s, so the bar is full just before the redirect at 5.1 s.
  splashProgressBar->runAction(
      Sequence::create(DelayTime::create(0.0f), GaugeFillTo::create(5.0f, 100.0f)));

  scheduleOnce([this](float) { levelRedirect(); }, 5.1f, "levelRedirect");

  screenkit::listenForTouchesQuietly(this);
  scheduleUpdate();
  return true;
}

// Runs once per cycle from each dot's sequence, so a dot gets several shrinks at about the same
// moment. They share the target 0, so the result is the same as for one.
void StartScreen::dotAction() {
  for (Sprite* dot : splashDots) dot->runAction(ScaleTo::create(0.1f, 0.0f));
}

// The sound starts before the scene change, so it is already playing while the half-second fade
// runs.
void StartScreen::levelRedirect() {
  audio().playEffect("bg_music_willow_cottage.mp3", true, 1.0f, 0.0f, 1.0f);
  director().replaceSceneWithFade(screens::titleScreen(), 0.5f);
}

void StartScreen::onKeyReleased(int, Event*) {}

void StartScreen::update(float) {}
