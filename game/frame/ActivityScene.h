// The frame every activity scene is built on: the same set-up before and after the scene's own
// content, the in-level overlay with its intro popup and corner buttons, the particle and hint
// layers, banner fitting, the advertising rules and the listeners. Each scene declares its
// differences as its row of the screen table (game/app/ScreenTable.h) and adds only its content and
// its play.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/app/ScreenKit.h"
#include "game/app/ScreenTable.h"

namespace engine {
struct Touch;
struct Event;
}  // namespace engine

class setting_penal;
class Particle;
class Hint;

class ActivityScene : public engine::Layer {
 public:
  static constexpr int kLayerTag = 100;

  explicit ActivityScene(const FrameParams& params) : params_(params) {}
  bool init() override;

  // The scene's own content, built in the middle of the set-up.
  virtual void buildContent() {}

  virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
  // Does nothing in every activity scene: the overlay handles the back key.
  virtual void onKeyReleased(int keyCode, engine::Event* event);
  void update(float dt) override;

  static void TouchOn();
  static void TouchOff();
  void EntrySound() {}
  void func_CacheAds();
  // Called by the overlay when its intro popup has gone (the catch-the-bird game starts then).
  virtual void onIntroClosed() {}

  // Shows the overlay's completion popup after `delay`: a 0.5 s scale to 1 and then the callback
  // (which applies the completion interstitial rule where the scene's table entry says so).
  void showCompletionPopup(float delay, const std::function<void()>& extra = {});
  // Every second completion that reaches the rule shows an interstitial (never on the first
  // launch ever).
  static void applyCompletionInterstitialRule();

  const FrameParams& frameParams() const { return params_; }

  // Starts a looped effect that belongs to this scene: whatever is still looping when the scene
  // is left, by any route, stops with it (the menus' shared music is no scene's).
  unsigned playLoopedEffect(const std::string& file);
  // The scene's looped effects that still play.
  std::vector<unsigned> loopsStillPlaying() const;
  void onExit() override;

  // A piece let go flies home with a move that flyHome() marks; taken again in flight,
  // catchFlight() stops the flight (so the piece follows the finger) and gives where home is,
  // so the next flight still ends there. Without a flight it gives `otherwise`.
  static void flyHome(engine::Node* node, float seconds, engine::Vec2 home);
  static engine::Vec2 catchFlight(engine::Node* node, engine::Vec2 otherwise);

  // For the QA tools: a description of what is wrong with the play's own state (a counter out
  // of its range, say), or empty when all is well. Scenes with counters say what must hold.
  virtual std::string playStateProblem() const { return {}; }

  float scaleX = 1, scaleY = 1, scaleAvg = 1;
  setting_penal* overlay = nullptr;
  Particle* particleLayer = nullptr;
  Hint* hintLayer = nullptr;

 protected:
  // The first touch of a list in this layer's own coordinates.
  engine::Vec2 touchInLayer(const std::vector<engine::Touch*>& touches) const;

 private:
  FrameParams params_;
  std::vector<unsigned> loops_;
};
