#include "game/app/AppDelegate.h"

#include "engine/base/Runtime.h"
#include "engine/scene/Scene.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"

using namespace engine;

ContextAttributes AppDelegate::contextAttributes() const { return {8, 8, 8, 8, 24, 8}; }

bool AppDelegate::applicationDidFinishLaunching() {
  Director& d = director();
  if (!d.getOpenGLView()) d.setOpenGLView(std::make_unique<View>(kViewName));
  d.setDisplayStats(false);
  d.setAnimationInterval(1.0 / 60.0);

  SettingsStore& store = settings();
  if (!store.getBool("isFirstTime")) {
    store.setBool("isFirstTime", true);
    isStartedFirstTime = store.getBool("isFirstTime");
  } else {
    isStartedFirstTime = false;
  }

  audio().playBackgroundMusic(kBackgroundMusic, true);
  audio().setBackgroundMusicVolume(kMusicVolume);

  d.getOpenGLView()->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);

  d.runWithScene(screens::splashScreen());
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  director().stopAnimation();
  audio().pauseBackgroundMusic();
  audio().pauseAllEffects();
}

void AppDelegate::applicationWillEnterForeground() {
  director().startAnimation();
  audio().resumeBackgroundMusic();
  audio().resumeAllEffects();
}

void AppDelegate::GetBannerHeight(Node* layer) {
  if (!layer) return;
  SettingsStore& store = settings();
  // The host writes the banner scale before the first scene; without it the scene would be
  // squashed to nothing, so an absent value counts as full height.
  viewScaleY = store.hasKey("scaleRate") ? store.getFloat("scaleRate") : 1.0f;
  // A scale far outside what any banner needs (0 draws the scene flat and black and leaves no
  // button to touch) is taken as absent; the line says so once for each such value.
  if (!(viewScaleY >= kMinBannerScale && viewScaleY <= kMaxBannerScale)) {
    static float reported = 1.0f;
    if (!(reported == viewScaleY)) {
      reported = viewScaleY;
      log().writef("settings: \"scaleRate\" %g is outside %g to %g; using 1",
                   static_cast<double>(viewScaleY), static_cast<double>(kMinBannerScale),
                   static_cast<double>(kMaxBannerScale));
    }
    viewScaleY = 1.0f;
  }
  if (store.getBool("banner_pos_top")) {
    layer->setAnchorPoint({0.5f, 0.0f});
  } else {
    layer->setAnchorPoint({0.5f, 1.0f});
  }
  layer->setScaleY(viewScaleY);
  log().writef("Name -> %s Tag-> %i Scale->%f", layer->getName().c_str(), layer->getTag(),
               static_cast<double>(viewScaleY));
}
