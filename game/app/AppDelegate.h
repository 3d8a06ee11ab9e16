// The application delegate: configures the view for the 1024 x 768 design canvas, records the
// first launch, starts the background music and runs the splash screen. It pauses and resumes
// drawing and sound around the background, and owns the banner fitting every scene applies.
#pragma once

#include "engine/base/Application.h"

namespace engine {
class Node;
}

class AppDelegate : public engine::Application {
 public:
  // The game's name where the system sees it: the folder of its settings store, and the
  // environment variable that points it at another folder of assets.
  static constexpr const char* kAppName = "featherkin";
  static constexpr const char* kAssetsVariable = "FEATHERKIN_ASSETS";
  static constexpr const char* kViewName = "LanternGame";
  static constexpr const char* kBackgroundMusic = "bird-game-bg-music.mp3";
  static constexpr float kMusicVolume = 0.05f;

  engine::ContextAttributes contextAttributes() const override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // Squashes a scene's root layer vertically by the host's banner scale, towards the edge away
  // from the banner, and logs what it did.
  static void GetBannerHeight(engine::Node* layer);
  // The banner scales the host may ask for; anything outside counts as no scale given (1).
  static constexpr float kMinBannerScale = 0.1f;
  static constexpr float kMaxBannerScale = 10.0f;
};
