/*
 * Scrolls by moving one inner node up and down; every change of its y goes through setInnerY,
 * which clamps it to minY()..0. Touches arrive from the view's own listener or through the
 * childTouch calls and share beginTrack, trackMove and endTrack, in that order. A fast enough
 * release starts a glide, while scrollToPercentVertical starts a timed scroll. Both run in
 * stepMotion on one timer, which removes itself once neither flag is set.
 */
#include "engine/scene/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Runtime.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

namespace {
constexpr const char* kMotionTimer = "engine.scrollview.motion";
// Glide: speed falls by this factor each second; it stops below kStopSpeed.
constexpr float kGlideDecayPerSecond = 0.02f;
constexpr float kStopSpeed = 8.0f;
constexpr float kMaxGlideSpeed = 4000.0f;

// Without a runtime the clock stands at 0, so trackMove sees no elapsed time and leaves the
// velocity at 0.
double now() { return Runtime::current() ? Runtime::current()->director().getTime() : 0.0; }
}  // namespace

ScrollView* ScrollView::create() {
  auto* s = new ScrollView();
  s->setContentSize({1024, 768});
  Node* inner = Node::create();
  inner->setIgnoreAnchorPointForPosition(true);
  inner->setContentSize({1024, 768});
  s->inner_ = inner;
  // attachChild is used because this class's addChild would put the node inside inner_, that is,
  // into itself.
  s->attachChild(inner, 0, kInvalidTag);
  s->listener_ = std::make_shared<TouchOneByOneListener>();
  s->listener_->swallowTouches = true;
  // The callbacks hold a raw pointer to the view, so the destructor has to take the listener off
  // the dispatcher.
  s->listener_->onTouchBegan = [s](Touch* t, Event*) {
    if (!s->touchEnabled_ || !s->isVisibleInTree()) return false;
    const Size vs = s->getContentSize();
    const Rect world = s->nodeToWorldTransform().applyToRect(Rect(0, 0, vs.width, vs.height));
    if (!world.containsPoint(t->location)) return false;
    s->beginTrack(*t);
    return true;
  };
  s->listener_->onTouchMoved = [s](Touch* t, Event*) { s->trackMove(*t); };
  s->listener_->onTouchEnded = [s](Touch*, Event*) { s->endTrack(); };
  s->listener_->onTouchCancelled = [s](Touch*, Event*) { s->endTrack(); };
  s->registerListener();
  s->autorelease();
  return s;
}

ScrollView::~ScrollView() {
  if (listener_ && Runtime::current()) {
    Runtime::current()->director().getEventDispatcher().removeListener(listener_);
  }
}

void ScrollView::registerListener() {
  if (!Runtime::current()) return;
  auto& d = Runtime::current()->director().getEventDispatcher();
  // Removing first keeps the listener from being added twice, since create() and onEnter() both
  // register it.
  d.removeListener(listener_);
  d.addListenerWithSceneGraphPriority(listener_, this);
}

void ScrollView::onEnter() {
  Node::onEnter();
  if (touchEnabled_) registerListener();
}

void ScrollView::setTouchEnabled(bool enabled) {
  touchEnabled_ = enabled;
  if (!Runtime::current()) return;
  if (enabled) {
    registerListener();
  } else {
    Runtime::current()->director().getEventDispatcher().removeListener(listener_);
  }
}

void ScrollView::setInnerContainerSize(const Size& s) {
  const Size vs = getContentSize();
  // The inner area is never made smaller than the view; setting y again then pulls it back inside
  // the new range.
  inner_->setContentSize({std::max(s.width, vs.width), std::max(s.height, vs.height)});
  setInnerY(inner_->getPositionY());
}

Size ScrollView::getInnerContainerSize() const { return inner_->getContentSize(); }

void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) { inner_->addChild(child, localZOrder); }
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
  inner_->addChild(child, localZOrder, tag);
}

float ScrollView::minY() const {
  // The cap at 0 keeps the lower bound valid for std::clamp when the content is shorter than the
  // view. A 768 view on a 2000 inner area gives -1232.
  return std::min(0.0f, getContentSize().height - inner_->getContentSize().height);
}

void ScrollView::setInnerY(float y) { inner_->setPosition(0, std::clamp(y, minY(), 0.0f)); }

void ScrollView::jumpToBottom() { jumpToPercentVertical(100); }
void ScrollView::jumpToTop() { jumpToPercentVertical(0); }

void ScrollView::jumpToPercentVertical(float percent) {
  autoScrolling_ = gliding_ = false;
  const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
  // With minY() at -1232, 25 percent gives y = -1232 * 0.75 = -924.
  setInnerY(minY() * (1.0f - p));
}

float ScrollView::getScrolledPercentVertical() const {
  const float m = minY();
  if (m >= 0) return 100.0f;
  return (1.0f - inner_->getPositionY() / m) * 100.0f;
}

void ScrollView::scrollToBottom(float seconds, bool attenuated) {
  scrollToPercentVertical(100, seconds, attenuated);
}
void ScrollView::scrollToTop(float seconds, bool attenuated) {
  scrollToPercentVertical(0, seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
  // Besides jumping at once, this keeps a zero duration out of the division in stepMotion.
  if (seconds <= 0) {
    jumpToPercentVertical(percent);
    return;
  }
  const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
  autoFrom_ = inner_->getPositionY();
  autoTo_ = minY() * (1.0f - p);
  autoDuration_ = seconds;
  autoElapsed_ = 0;
  autoAttenuated_ = attenuated;
  autoScrolling_ = true;
  gliding_ = false;
  startMotionTimer();
}

void ScrollView::startMotionTimer() {
  if (!isScheduled(kMotionTimer))
    schedule([this](float dt) { stepMotion(dt); }, 0.0f, kMotionTimer);
}

void ScrollView::stepMotion(float dt) {
  if (autoScrolling_) {
    autoElapsed_ += dt;
    float t = std::min(1.0f, autoElapsed_ / autoDuration_);
    // Cubic ease-out: halfway through the time, 1 - 0.5^3 puts the scroll at 87.5 percent of the
    // distance.
    if (autoAttenuated_) t = 1.0f - std::pow(1.0f - t, 3.0f);
    setInnerY(autoFrom_ + (autoTo_ - autoFrom_) * t);
    if (autoElapsed_ >= autoDuration_ - 1e-5f) autoScrolling_ = false;
  } else if (gliding_) {
    const float before = inner_->getPositionY();
    setInnerY(before + velocity_ * dt);
    // Raising the factor to dt makes the decay independent of frame rate: after half a second 1000
    // has dropped to about 141.
    velocity_ *= std::pow(kGlideDecayPerSecond, dt);
    // An unchanged position means the clamp stopped the glide at an end.
    if (std::fabs(velocity_) < kStopSpeed || inner_->getPositionY() == before) gliding_ = false;
  }
  if (!autoScrolling_ && !gliding_) unschedule(kMotionTimer);
}

void ScrollView::beginTrack(const Touch& t) {
  tracking_ = true;
  dragging_ = false;
  trackStart_ = t.location;
  velocity_ = 0;
  lastMoveTime_ = now();
  autoScrolling_ = gliding_ = false;
}

bool ScrollView::trackMove(const Touch& t) {
  if (!tracking_) return false;
  if (!dragging_ && std::fabs(t.location.y - trackStart_.y) < kTapSlop &&
      t.location.distance(trackStart_) < kTapSlop) {
    return false;
  }
  // The first move past the slop covers the whole distance from the start, so the content catches
  // up with the finger: 100, 106, 112 moves it by 0, then 12.
  const float dy = dragging_ ? t.location.y - t.previous.y : t.location.y - trackStart_.y;
  dragging_ = true;
  setInnerY(inner_->getPositionY() + dy);
  const double tnow = now();
  const double span = tnow - lastMoveTime_;
  // Two moves at the same clock time would divide by zero; the previous velocity stands.
  if (span > 1e-6)
    velocity_ = std::clamp(static_cast<float>(dy / span), -kMaxGlideSpeed, kMaxGlideSpeed);
  lastMoveTime_ = tnow;
  return true;
}

void ScrollView::endTrack() {
  if (!tracking_) return;
  tracking_ = false;
  if (dragging_ && std::fabs(velocity_) >= kStopSpeed) {
    gliding_ = true;
    startMotionTimer();
  }
  dragging_ = false;
}

void ScrollView::childTouchBegan(const Touch& t) {
  if (touchEnabled_) beginTrack(t);
}
bool ScrollView::childTouchMoved(const Touch& t) { return touchEnabled_ && trackMove(t); }
// Not gated by touchEnabled_, so a drag under way when touch is disabled can still finish.
void ScrollView::childTouchEnded(const Touch&) { endTrack(); }

}  // namespace engine
