// Timed actions run on nodes. An action is started on its target when it is run, then advanced
// by the frame's time step. Finite actions report the time left over in the step in which they
// finish, so that a sequence hands that time to its next action, and instant actions (show,
// hide, place, callback) fire in the same step in which the interval before them ended.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;
class Sprite;

// "Name%d.png" with the number put in place of %d.
std::string numberedPicture(const std::string& pattern, int n);

class Action : public Ref {
 public:
  // Step result while the action still runs.
  static constexpr float kRunning = -1.0f;
  // Finished when the elapsed time is within this of the duration (absorbs float rounding).
  static constexpr float kTimeEpsilon = 1e-5f;

  virtual void startWithTarget(Node* target);
  // Advances by dt; returns kRunning, or the unused part of dt (>= 0) once finished.
  virtual float step(float dt) = 0;
  virtual float getDuration() const { return 0.0f; }
  // Stopped: the action will not touch its target again.
  virtual void stop() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  bool isDone() const { return done_; }

  Node* getTarget() const { return target_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

 protected:
  Node* target_ = nullptr;
  bool done_ = false;
  bool stopped_ = false;
  int tag_ = -1;
};

// Fires once, consuming no time.
class InstantAction : public Action {
 public:
  float step(float dt) override;

 protected:
  virtual void fire() = 0;
};

// Runs over a duration; subclasses implement update(t) with t the progress 0..1 (easing may
// hand values outside that range).
class IntervalAction : public Action {
 public:
  explicit IntervalAction(float duration) : duration_(duration < 0 ? 0 : duration) {}
  void startWithTarget(Node* target) override;
  float step(float dt) override;
  float getDuration() const override { return duration_; }
  virtual void update(float t) = 0;
  float elapsed() const { return static_cast<float>(elapsed_); }

 protected:
  float duration_;
  double elapsed_ = 0;
};

// --- Interval actions --------------------------------------------------------------------------

class DelayTime : public IntervalAction {
 public:
  static DelayTime* create(float d);
  using IntervalAction::IntervalAction;
  void update(float) override {}
};

class MoveTo : public IntervalAction {
 public:
  static MoveTo* create(float d, Vec2 to);
  MoveTo(float d, Vec2 to) : IntervalAction(d), to_(to) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 from_, to_;
};

// Moves by an offset. Moves add up: each step shifts the node by the part of the offset due
// since the last step, from wherever it is, so overlapping moves on one node (and anything
// else that moves it meanwhile) all count. The parts are kept on a grid of 1/256 point, so that
// they add up to the offset exactly and positions reached by many moves compare equal run
// after run.
class MoveBy : public IntervalAction {
 public:
  static MoveBy* create(float d, Vec2 delta);
  MoveBy(float d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Vec2 delta_;
  Vec2 applied_;
};

// Parabolic hops: `jumps` arcs of `height` while travelling by delta.
class JumpBy : public IntervalAction {
 public:
  static JumpBy* create(float d, Vec2 delta, float height, int jumps);
  JumpBy(float d, Vec2 delta, float height, int jumps)
      : IntervalAction(d), delta_(delta), height_(height), jumps_(jumps < 1 ? 1 : jumps) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 from_, delta_;
  float height_;
  int jumps_;
};

class JumpTo : public JumpBy {
 public:
  static JumpTo* create(float d, Vec2 to, float height, int jumps);
  JumpTo(float d, Vec2 to, float height, int jumps) : JumpBy(d, {}, height, jumps), to_(to) {}
  void startWithTarget(Node* target) override;

 private:
  Vec2 to_;
};

class ScaleTo : public IntervalAction {
 public:
  static ScaleTo* create(float d, float s);
  static ScaleTo* create(float d, float sx, float sy);
  ScaleTo(float d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

// Turns to an absolute angle the short way: the start angle is taken modulo 360 and a difference
// beyond +-180 degrees is brought back once by 360.
class RotateTo : public IntervalAction {
 public:
  static RotateTo* create(float d, float degrees);
  RotateTo(float d, float degrees) : IntervalAction(d), to_(degrees) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float from_ = 0, diff_ = 0, to_;
};

class RotateBy : public IntervalAction {
 public:
  static RotateBy* create(float d, float degrees);
  RotateBy(float d, float degrees) : IntervalAction(d), by_(degrees) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float from_ = 0, by_;
};

class FadeTo : public IntervalAction {
 public:
  static FadeTo* create(float d, int opacity);
  FadeTo(float d, int opacity) : IntervalAction(d), to_(opacity) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  int from_ = 255, to_;
};

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float d);
  explicit FadeIn(float d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float d);
  explicit FadeOut(float d) : FadeTo(d, 0) {}
};

// Shows numbered pictures in turn on a sprite: pattern "Name%d.png", frames first..last, `delay`
// seconds each, `loops` times; at the end the original picture comes back when asked for.
class FrameAnimation : public IntervalAction {
 public:
  static FrameAnimation* create(const std::string& pattern, int first, int last, float delay,
                                unsigned loops = 1, bool restoreOriginal = false);
  static FrameAnimation* create(std::vector<std::string> frames, float delay, unsigned loops = 1,
                                bool restoreOriginal = false);
  FrameAnimation(std::vector<std::string> frames, float delay, unsigned loops,
                 bool restoreOriginal);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  const std::vector<std::string>& frames() const { return frames_; }

 private:
  void show(std::size_t index);

  std::vector<std::string> frames_;
  std::vector<std::optional<Size>> sizes_;  // each frame's catalog size, once it has shown
  float delay_;  // the loops are in the duration: the frames wrap until it is over
  bool restore_;
  std::string original_;
  int shown_ = -1;
  Sprite* sprite_ = nullptr;  // the target, when it is a sprite
};

// Fills a bar gauge from its current percentage to a target.
class GaugeFillTo : public IntervalAction {
 public:
  static GaugeFillTo* create(float d, float percent);
  GaugeFillTo(float d, float percent) : IntervalAction(d), to_(percent) {}
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float from_ = 0, to_;
};

// --- Instant actions ---------------------------------------------------------------------------

class Show : public InstantAction {
 public:
  static Show* create();

 protected:
  void fire() override;
};

class Hide : public InstantAction {
 public:
  static Hide* create();

 protected:
  void fire() override;
};

class Place : public InstantAction {
 public:
  static Place* create(Vec2 p);
  explicit Place(Vec2 p) : p_(p) {}

 protected:
  void fire() override;

 private:
  Vec2 p_;
};

class CallFunc : public InstantAction {
 public:
  static CallFunc* create(std::function<void()> fn);
  explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}

 protected:
  void fire() override;

 private:
  std::function<void()> fn_;
};

// --- Composition -------------------------------------------------------------------------------

// Owns its actions (retains them).
class CompositeAction : public Action {
 public:
  ~CompositeAction() override;
  void stop() override;

 protected:
  explicit CompositeAction(std::vector<Action*> actions);
  std::vector<Action*> actions_;
  // The inner actions' lengths never change once made: the whole one is worked out once.
  float duration_ = 0;
};

class Sequence : public CompositeAction {
 public:
  static Sequence* create(std::vector<Action*> actions);
  template <class... A>
  static Sequence* create(A*... actions) {
    return create(std::vector<Action*>{actions...});
  }
  explicit Sequence(std::vector<Action*> actions);
  void startWithTarget(Node* target) override;
  float step(float dt) override;
  float getDuration() const override;

 private:
  std::size_t current_ = 0;
};

class Spawn : public CompositeAction {
 public:
  static Spawn* create(std::vector<Action*> actions);
  template <class... A>
  static Spawn* create(A*... actions) {
    return create(std::vector<Action*>{actions...});
  }
  explicit Spawn(std::vector<Action*> actions);
  void startWithTarget(Node* target) override;
  float step(float dt) override;
  float getDuration() const override;

 private:
  std::vector<bool> finished_;
};

class Repeat : public CompositeAction {
 public:
  static Repeat* create(Action* action, unsigned times);
  Repeat(Action* action, unsigned times);
  void startWithTarget(Node* target) override;
  float step(float dt) override;
  float getDuration() const override;

 private:
  unsigned times_;
  unsigned count_ = 0;
};

class RepeatForever : public CompositeAction {
 public:
  static RepeatForever* create(Action* action);
  explicit RepeatForever(Action* action);
  void startWithTarget(Node* target) override;
  float step(float dt) override;

 private:
  bool zeroLength_;
};

// --- Easing ------------------------------------------------------------------------------------

namespace easing {
float backIn(float t);
float backOut(float t);
}  // namespace easing

class EaseAction : public IntervalAction {
 public:
  ~EaseAction() override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 protected:
  EaseAction(IntervalAction* inner, float (*curve)(float));

 private:
  IntervalAction* inner_;
  float (*curve_)(float);
};

class EaseBackIn : public EaseAction {
 public:
  static EaseBackIn* create(IntervalAction* inner);
  explicit EaseBackIn(IntervalAction* inner) : EaseAction(inner, easing::backIn) {}
};

class EaseBackOut : public EaseAction {
 public:
  static EaseBackOut* create(IntervalAction* inner);
  explicit EaseBackOut(IntervalAction* inner) : EaseAction(inner, easing::backOut) {}
};

}  // namespace engine
