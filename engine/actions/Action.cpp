/*
 * Changes a node over time through small actions that can be chained, run together, repeated or
 * eased. An action must be given its node with startWithTarget before it is stepped; step(dt) then
 * returns the negative kRunning while there is more to do, or the part of dt it did not need once
 * it is finished. The composites hand that unused time to the next child, so a chain does not lose
 * a fraction of a frame at every join. Interval actions turn elapsed time into a progress t and
 * leave the visible change to update(t). A callback may stop the very action that is running it,
 * which is why stopped_ is tested again after a child has been stepped or started.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/BarGauge.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Only the first "%d" is replaced, without padding: "a%d.png" with 3 gives "a3.png". A pattern
// without it comes back unchanged.
std::string numberedPicture(const std::string& pattern, int n) {
  const auto at = pattern.find("%d");
  if (at == std::string::npos) return pattern;
  return pattern.substr(0, at) + std::to_string(n) + pattern.substr(at + 2);
}

namespace {
// The result belongs to the release pool: whoever wants it beyond the next drain must retain it,
// as the composites do with their children.
template <class T, class... Args>
T* make(Args&&... args) {
  T* a = new T(std::forward<Args>(args)...);
  a->autorelease();
  return a;
}
}  // namespace

// Clearing done_ lets the repeating actions run the same object again. stopped_ is left alone, so
// starting a stopped action does not revive it.
void Action::startWithTarget(Node* target) {
  target_ = target;
  done_ = false;
}

float InstantAction::step(float dt) {
  if (!done_ && !stopped_) {
    // Marked done before firing, so a step made from inside fire() cannot fire it a second time.
    done_ = true;
    fire();
  }
  // An instant action takes no time, so the whole dt passes on, and several in a row in a sequence
  // fire within one frame.
  return dt;
}

void IntervalAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
}

// With a duration of 1, 0.75 elapsed and a dt of 0.5, this applies update(1) and returns 0.25. The
// last update gets exactly 1, so the end value does not depend on frame times. Testing the
// duration first keeps a zero length out of the division below.
float IntervalAction::step(float dt) {
  if (stopped_) return kRunning;
  elapsed_ += dt;
  if (duration_ <= kTimeEpsilon || elapsed_ >= duration_ - kTimeEpsilon) {
    update(1.0f);
    done_ = true;
    // The tolerance can end the action a hair early; the clamp keeps that from giving a negative
    // result, which would read as still running.
    return static_cast<float>(std::max(0.0, elapsed_ - duration_));
  }
  update(static_cast<float>(elapsed_ / duration_));
  return kRunning;
}

// --- Interval actions --------------------------------------------------------------------------

DelayTime* DelayTime::create(float d) { return make<DelayTime>(d); }

MoveTo* MoveTo::create(float d, Vec2 to) { return make<MoveTo>(d, to); }
// The starting point is read here and not in create(), so a move later in a sequence sets out from
// wherever the earlier actions left the node.
void MoveTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  from_ = target->getPosition();
}
void MoveTo::update(float t) {
  if (target_) target_->setPosition(from_ + (to_ - from_) * t);
}

MoveBy* MoveBy::create(float d, Vec2 delta) { return make<MoveBy>(d, delta); }
void MoveBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  applied_ = {};
}
// Adds only what has become due since the last update, so other movements of the node in the
// meantime are kept. Offsets are rounded to 1/256, which a float holds exactly at screen-sized
// coordinates, so the steps add up without drift: a delta of 1 at t = 1/3 gives 85/256.
void MoveBy::update(float t) {
  if (!target_) return;
  auto onGrid = [](float v) { return std::round(v * 256.0f) / 256.0f; };
  const Vec2 due(onGrid(delta_.x * t), onGrid(delta_.y * t));
  target_->setPosition(target_->getPosition() + (due - applied_));
  applied_ = due;
}

JumpBy* JumpBy::create(float d, Vec2 delta, float height, int jumps) {
  return make<JumpBy>(d, delta, height, jumps);
}
void JumpBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  from_ = target->getPosition();
}
// The lift is a parabola over each jump, zero at both ends and height_ in the middle. With two
// jumps, t = 0.25 gives frac 0.5 and a lift of height_ * 4 * 0.5 * 0.5, the full height. From t =
// 1 on the lift is zero, so the node lands on its end point.
void JumpBy::update(float t) {
  if (!target_) return;
  float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
  if (t >= 1.0f) frac = 0.0f;
  const float lift = height_ * 4.0f * frac * (1.0f - frac);
  target_->setPosition(from_ + delta_ * t + Vec2(0, lift));
}

JumpTo* JumpTo::create(float d, Vec2 to, float height, int jumps) {
  return make<JumpTo>(d, to, height, jumps);
}
void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  // Needs the from_ that JumpBy::startWithTarget has just read, so it must come after that call.
  // It is worked out anew at each start.
  delta_ = to_ - from_;
}

ScaleTo* ScaleTo::create(float d, float s) { return make<ScaleTo>(d, s, s); }
ScaleTo* ScaleTo::create(float d, float sx, float sy) { return make<ScaleTo>(d, sx, sy); }
void ScaleTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  fromX_ = target->getScaleX();
  fromY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
  if (target_) target_->setScale(fromX_ + (toX_ - fromX_) * t, fromY_ + (toY_ - fromY_) * t);
}

RotateTo* RotateTo::create(float d, float degrees) { return make<RotateTo>(d, degrees); }
// Turns the short way round: from 350 to 10 the difference of -340 becomes +20, and the node ends
// at 370, not 10. At most one full turn is added or taken off.
void RotateTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  from_ = std::fmod(target->getRotation(), 360.0f);
  diff_ = to_ - from_;
  if (diff_ > 180.0f) diff_ -= 360.0f;
  if (diff_ < -180.0f) diff_ += 360.0f;
}
void RotateTo::update(float t) {
  if (target_) target_->setRotation(from_ + diff_ * t);
}

RotateBy* RotateBy::create(float d, float degrees) { return make<RotateBy>(d, degrees); }
void RotateBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  from_ = target->getRotation();
}
// Counts from the rotation read at the start, so unlike MoveBy it overwrites a rotation set by
// others while it runs.
void RotateBy::update(float t) {
  if (target_) target_->setRotation(from_ + by_ * t);
}

FadeTo* FadeTo::create(float d, int opacity) { return make<FadeTo>(d, opacity); }
FadeIn* FadeIn::create(float d) { return make<FadeIn>(d); }
FadeOut* FadeOut::create(float d) { return make<FadeOut>(d); }
void FadeTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  from_ = target->getOpacity();
}
void FadeTo::update(float t) {
  if (!target_) return;
  const float v = static_cast<float>(from_) + static_cast<float>(to_ - from_) * t;
  // The cast drops the fraction: halfway from 0 to 255 gives 127.
  target_->setOpacity(static_cast<int>(v));
}

// Four frames of 0.1 s in 3 loops last 1.2 s, and 0 loops count as one. The base class is
// initialised first, so frames.size() is read before the list is moved into frames_.
FrameAnimation::FrameAnimation(std::vector<std::string> frames, float delay, unsigned loops,
                               bool restoreOriginal)
    : IntervalAction(delay * static_cast<float>(frames.size()) *
                     static_cast<float>(loops == 0 ? 1 : loops)),
      frames_(std::move(frames)),
      delay_(delay),
      restore_(restoreOriginal) {}

FrameAnimation* FrameAnimation::create(const std::string& pattern, int first, int last, float delay,
                                       unsigned loops, bool restoreOriginal) {
  std::vector<std::string> frames;
  // Both ends are included; a first above last gives an animation without frames.
  for (int i = first; i <= last; ++i) frames.push_back(numberedPicture(pattern, i));
  return make<FrameAnimation>(std::move(frames), delay, loops, restoreOriginal);
}

FrameAnimation* FrameAnimation::create(std::vector<std::string> frames, float delay, unsigned loops,
                                       bool restoreOriginal) {
  return make<FrameAnimation>(std::move(frames), delay, loops, restoreOriginal);
}

void FrameAnimation::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // -1 matches no frame, so the update(0) below puts the first picture up at once instead of at
  // the next tick. On a node that is not a Sprite the time passes with nothing shown.
  shown_ = -1;
  sprite_ = dynamic_cast<Sprite*>(target);
  if (sprite_) original_ = sprite_->getPictureName();
  update(0.0f);
}

// Needs a sprite and an index within frames_; update() checks for both before calling.
void FrameAnimation::show(std::size_t index) {
  // Each frame's size is asked of the catalog the first time the frame shows (as a plain
  // setTexture would, unknown names logged then) and remembered for the loops that follow.
  if (sizes_.size() != frames_.size()) sizes_.assign(frames_.size(), std::nullopt);
  if (!sizes_[index]) sizes_[index] = pictureSize(frames_[index]);
  sprite_->setTexture(frames_[index], *sizes_[index]);
}

void FrameAnimation::update(float t) {
  Sprite* sprite = sprite_;
  if (!sprite || frames_.empty()) return;
  // The end is handled apart because the full elapsed time would wrap round to frame 0 in the
  // modulo below.
  if (t >= 1.0f) {
    if (restore_) {
      sprite->setTexture(original_);
    } else if (shown_ != static_cast<int>(frames_.size()) - 1) {
      shown_ = static_cast<int>(frames_.size()) - 1;
      show(frames_.size() - 1);
    }
    return;
  }
  const double framePos = elapsed_ / delay_;
  const auto total = static_cast<long>(frames_.size());
  // Four frames of 0.1 s at 0.65 s give position 6.5, so 6 % 4 = frame 2. The tolerance counts a
  // time just short of a frame boundary as having reached it.
  long index = static_cast<long>(std::floor(framePos + kTimeEpsilon)) % total;
  if (index < 0) index = 0;
  // The texture is set only when the frame changes, not on every tick.
  if (index != shown_) {
    shown_ = static_cast<int>(index);
    show(static_cast<size_t>(index));
  }
}

void FrameAnimation::stop() {
  // An interrupted animation puts the original picture back. One that finished has already done
  // so, and must not overwrite a picture set since then.
  if (!done_ && restore_ && sprite_) sprite_->setTexture(original_);
  IntervalAction::stop();
}

GaugeFillTo* GaugeFillTo::create(float d, float percent) { return make<GaugeFillTo>(d, percent); }
// On a node that is not a BarGauge the action still takes its full time, but changes nothing.
void GaugeFillTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  if (auto* g = dynamic_cast<BarGauge*>(target)) from_ = g->getPercentage();
}
void GaugeFillTo::update(float t) {
  if (auto* g = dynamic_cast<BarGauge*>(target_)) g->setPercentage(from_ + (to_ - from_) * t);
}

// --- Instant actions ---------------------------------------------------------------------------

Show* Show::create() { return make<Show>(); }
void Show::fire() { target_->setVisible(true); }
Hide* Hide::create() { return make<Hide>(); }
void Hide::fire() { target_->setVisible(false); }
Place* Place::create(Vec2 p) { return make<Place>(p); }
void Place::fire() { target_->setPosition(p_); }
CallFunc* CallFunc::create(std::function<void()> fn) { return make<CallFunc>(std::move(fn)); }
void CallFunc::fire() {
  if (fn_) {
    // The callback may stop this action or remove its node: keep ourselves alive meanwhile.
    RefHolder<CallFunc> keep(this);
    // Calls a copy, so a change to fn_ during the call cannot destroy the function being run.
    auto fn = fn_;
    fn();
  }
}

// --- Composition -------------------------------------------------------------------------------

CompositeAction::CompositeAction(std::vector<Action*> actions) : actions_(std::move(actions)) {
  // Nulls go first, so the loops over actions_ need no checks; a repeat made with a null action
  // ends up with an empty list, which it tests for.
  std::erase(actions_, nullptr);
  for (Action* a : actions_) a->retain();
}

CompositeAction::~CompositeAction() {
  for (Action* a : actions_) a->release();
}

// Sets its own flag as well as the children's, so a step() in progress sees it as soon as the
// child's step returns.
void CompositeAction::stop() {
  Action::stop();
  for (Action* a : actions_) a->stop();
}

Sequence* Sequence::create(std::vector<Action*> actions) {
  return make<Sequence>(std::move(actions));
}
Sequence::Sequence(std::vector<Action*> actions) : CompositeAction(std::move(actions)) {
  // Reads the member, since the parameter has been moved from and may have held nulls.
  for (const Action* a : actions_) duration_ += a->getDuration();
}

void Sequence::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  current_ = 0;
  // Only the first child starts now; the others start when their turn comes and so see the node as
  // their predecessor left it.
  if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

// If a child needs 0.02 of a 0.05 step, the next one starts in the same frame and gets the other
// 0.03. An empty sequence finishes at its first step and returns all of dt.
float Sequence::step(float dt) {
  if (stopped_) return kRunning;
  while (current_ < actions_.size()) {
    const float left = actions_[current_]->step(dt);
    if (stopped_ || left < 0) return kRunning;
    ++current_;
    if (current_ < actions_.size()) {
      actions_[current_]->startWithTarget(target_);
      if (stopped_) return kRunning;
    }
    dt = left;
  }
  done_ = true;
  return dt;
}

float Sequence::getDuration() const { return duration_; }

Spawn* Spawn::create(std::vector<Action*> actions) { return make<Spawn>(std::move(actions)); }
Spawn::Spawn(std::vector<Action*> actions) : CompositeAction(std::move(actions)) {
  for (const Action* a : actions_) duration_ = std::max(duration_, a->getDuration());
}

void Spawn::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  finished_.assign(actions_.size(), false);
  for (Action* a : actions_) {
    a->startWithTarget(target);
    if (stopped_) return;
  }
}

float Spawn::step(float dt) {
  if (stopped_) return kRunning;
  bool all = true;
  float leftover = dt;
  for (std::size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    const float left = actions_[i]->step(dt);
    if (stopped_) return kRunning;
    if (left < 0) {
      all = false;
    } else {
      finished_[i] = true;
      leftover = std::min(leftover, left);
    }
  }
  if (!all) return kRunning;
  done_ = true;
  return leftover;
}

float Spawn::getDuration() const { return duration_; }

Repeat* Repeat::create(Action* action, unsigned times) { return make<Repeat>(action, times); }
Repeat::Repeat(Action* action, unsigned times) : CompositeAction({action}), times_(times) {
  if (!actions_.empty()) duration_ = actions_[0]->getDuration() * static_cast<float>(times_);
}

void Repeat::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  count_ = 0;
  if (!actions_.empty() && times_ > 0) actions_[0]->startWithTarget(target);
}

// Time left from one round goes into the next: a 0.02 action stepped by 0.05 completes two rounds
// and begins the third with 0.01.
float Repeat::step(float dt) {
  if (stopped_) return kRunning;
  if (actions_.empty() || times_ == 0) {
    done_ = true;
    return dt;
  }
  Action* inner = actions_[0];
  const bool zeroLength = inner->getDuration() <= kTimeEpsilon;
  while (count_ < times_) {
    const float left = inner->step(dt);
    if (stopped_ || left < 0) return kRunning;
    ++count_;
    if (count_ == times_) {
      done_ = true;
      return left;
    }
    inner->startWithTarget(target_);
    if (stopped_) return kRunning;
    dt = left;
    // A round that takes no time runs once per frame, so a huge count cannot stall the frame.
    if (zeroLength) return kRunning;
  }
  done_ = true;
  return dt;
}

float Repeat::getDuration() const { return duration_; }

RepeatForever* RepeatForever::create(Action* action) { return make<RepeatForever>(action); }
RepeatForever::RepeatForever(Action* action)
    : CompositeAction({action}),
      zeroLength_(actions_.empty() || actions_[0]->getDuration() <= kTimeEpsilon) {}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  if (!actions_.empty()) actions_[0]->startWithTarget(target);
}

// Does not report an end, so an action placed after it in a sequence does not get its turn.
float RepeatForever::step(float dt) {
  if (stopped_ || actions_.empty()) return kRunning;
  Action* inner = actions_[0];
  const bool zeroLength = zeroLength_;
  // The cap bounds the work of one step when dt is huge beside the length of a round; time still
  // left after it is dropped.
  for (int rounds = 0; rounds < 10000; ++rounds) {
    const float left = inner->step(dt);
    if (stopped_ || left < 0) return kRunning;
    inner->startWithTarget(target_);
    // A round without length is restarted before returning, ready to run once in the next frame.
    if (stopped_ || zeroLength) return kRunning;
    dt = left;
  }
  return kRunning;
}

// --- Easing ------------------------------------------------------------------------------------

namespace easing {
namespace {
constexpr float kOvershoot = 1.70158f;
}
// Runs from 0 to 1 but first pulls back below 0: t = 0.5 gives about -0.088. backOut is its mirror
// image and passes 1 before settling, with about 1.088 at 0.5.
float backIn(float t) { return t * t * ((kOvershoot + 1) * t - kOvershoot); }
float backOut(float t) {
  t -= 1.0f;
  return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1.0f;
}
}  // namespace easing

// Borrows the inner action's length and keeps the time itself; without an inner action the length
// is 0 and the first step finishes it.
EaseAction::EaseAction(IntervalAction* inner, float (*curve)(float))
    : IntervalAction(inner ? inner->getDuration() : 0.0f), inner_(inner), curve_(curve) {
  if (inner_) inner_->retain();
}

EaseAction::~EaseAction() {
  if (inner_) inner_->release();
}

void EaseAction::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}

void EaseAction::update(float t) {
  if (!inner_) return;
  // The inner action is updated directly and not stepped, so only the eased progress reaches it.
  // The curve is bypassed at the end so that rounding in it cannot shift the final value.
  inner_->update(t >= 1.0f ? 1.0f : curve_(t));
}

void EaseAction::stop() {
  IntervalAction::stop();
  if (inner_) inner_->stop();
}

EaseBackIn* EaseBackIn::create(IntervalAction* inner) { return make<EaseBackIn>(inner); }
EaseBackOut* EaseBackOut::create(IntervalAction* inner) { return make<EaseBackOut>(inner); }

}  // namespace engine
