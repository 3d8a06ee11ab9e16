// The director runs one scene at a time and advances the game by a time step.
//
// One frame (tick), always in this order:
//   1. deliver the queued input (touches, keys) to the running scene's listeners;
//   2. advance the actions of every running node, in drawing order;
//   3. call the per-frame updates;
//   4. advance the timers;
//   5. apply a pending scene change: the old scene exits and is released (after its fade), the
//      new one enters, and its actions and timers tick from the next frame on;
//   6. drain the release pool (the safe point: nodes and actions nobody keeps are destroyed).
// The front end then draws. Work started while delivering input (an action run by a touch
// handler) advances in the same frame; work started later in the frame advances from the next.
//
// From the moment a scene change is asked for, the outgoing scene does no more work: none of its
// actions, per-frame updates or timers that have not yet run in that frame run (the callback that
// asked finishes normally, and so does the step of an action that asked), and no more input
// reaches it. Whatever it had left to do was meant for
// a screen that is going away, and must not act on state the incoming scene has set up.
//
// A stopped director (the app in the background) takes no input: what was queued is dropped,
// touches that are down are cancelled, and input queued while it is stopped is dropped too.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

class Scene;
class Node;

enum class ResolutionPolicy { ExactFit, ShowAll, NoBorder };

// The rendering view: the window (or the headless stand-in) and its design resolution.
class View {
 public:
  explicit View(std::string name, Size frameSize = {1024, 768})
      : name_(std::move(name)), frameSize_(frameSize) {}
  const std::string& getName() const { return name_; }
  void setFrameSize(Size s) { frameSize_ = s; }
  Size getFrameSize() const { return frameSize_; }
  void setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    designSize_ = {w, h};
    policy_ = policy;
  }
  Size getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  // With the exact-fit policy the whole design canvas is visible, stretched on each axis.
  Size getVisibleSize() const { return designSize_; }
  Vec2 getVisibleOrigin() const { return {0, 0}; }
  // Window pixel (origin top left, y down) to design-canvas point (origin bottom left, y up).
  Vec2 windowToDesign(Vec2 px) const;

 private:
  std::string name_;
  Size frameSize_;
  Size designSize_{1024, 768};
  ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

class Director {
 public:
  struct Observer {
    virtual ~Observer() = default;
    virtual void onSceneEntered(Scene* scene) = 0;
    virtual void onEnd() = 0;
  };

  Director();
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // --- View and frame settings -----------------------------------------------------------------
  View* getOpenGLView() const { return view_.get(); }
  void setOpenGLView(std::unique_ptr<View> view) { view_ = std::move(view); }
  void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
  double getAnimationInterval() const { return animationInterval_; }
  void setDisplayStats(bool on) { displayStats_ = on; }
  bool isDisplayStats() const { return displayStats_; }
  Size getWinSize() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;

  // --- Scenes ----------------------------------------------------------------------------------
  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  // The picture fades through black over `seconds`; no input reaches any scene meanwhile.
  void replaceSceneWithFade(Scene* scene, float seconds);
  Scene* getRunningScene() const { return running_; }
  // The scene that is fading out (drawn during the first half of a fade), if any.
  Scene* getFadingOutScene() const { return fadingOut_; }
  bool isFading() const { return fadeDuration_ > 0; }
  // Black over the picture: 0 none, 1 fully black.
  float fadeBlackness() const;
  // During the first half of a fade the old scene is shown.
  bool showsFadingOutScene() const;

  void end();
  bool hasEnded() const { return ended_; }
  // Background / foreground: a stopped director's tick does nothing. Stopping drops the queued
  // input and cancels, at once, every touch that is down (a backgrounded app gets no touches).
  void stopAnimation();
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }

  // --- Frame -----------------------------------------------------------------------------------
  void tick(float dt);
  double getTime() const { return time_; }
  std::uint64_t getTickCount() const { return tickCount_; }
  // First tick in which new actions or timers advance.
  std::uint64_t firstTickForNewWork() const;

  // --- Input -----------------------------------------------------------------------------------
  void queueTouch(TouchPhase phase, int id, Vec2 designPoint);
  void queueKey(int keyCode, bool released);
  EventDispatcher& getEventDispatcher() { return dispatcher_; }

  void setObserver(Observer* o) { observer_ = o; }
  // Called when the director is torn down or a scene released: releases all scenes at once.
  void purge();

 private:
  struct InputEvent {
    bool isKey;
    TouchPhase phase;
    int id;
    Vec2 point;
    int keyCode;
    bool released;
  };
  void enterScene(Scene* scene);
  void releaseScene(Scene*& scene);
  void applyPendingScene();
  void collect(Node* n, std::vector<Node*>& out) const;
  // Brings the lists below up to date with the running scene's tree.
  void refreshWorkList();

  std::unique_ptr<View> view_;
  double animationInterval_ = 1.0 / 60.0;
  bool displayStats_ = false;
  EventDispatcher dispatcher_;
  std::vector<InputEvent> input_;
  // Kept between frames so that a steady frame allocates nothing: the input being delivered
  // (input queued meanwhile goes to input_ for the next frame).
  std::vector<InputEvent> delivering_;
  // Every node of the running scene in drawing order, and the places in it of those that have
  // actions, timers or a per-frame update: a frame walks only those. Both are made again when
  // the tree or the set of nodes with work has changed (Node::treeVersion), which a steady frame
  // does not do.
  std::vector<Node*> nodes_;
  std::vector<std::uint32_t> working_;
  Scene* listedScene_ = nullptr;
  std::uint64_t listedVersion_ = 0;
  std::uint64_t listNumber_ = 0;

  Scene* running_ = nullptr;
  Scene* pending_ = nullptr;
  float pendingFade_ = 0;
  bool hasPending_ = false;
  Scene* fadingOut_ = nullptr;
  float fadeDuration_ = 0;
  float fadeElapsed_ = 0;

  bool ended_ = false;
  bool animating_ = true;
  bool inTick_ = false;
  bool pastInput_ = false;
  double time_ = 0;
  std::uint64_t tickCount_ = 0;
  Observer* observer_ = nullptr;
};

}  // namespace engine
