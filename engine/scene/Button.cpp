/*
 * Turns a claimed touch into callback events and shares that touch with the nearest enclosing
 * scroll view. The listener's four handlers lead to began, moved and ended, which keep the
 * highlight up to date and report through fire. Once the scroll view takes a move as scrolling,
 * the button reports a cancel and from then on only forwards the touch.
 */
#include "engine/scene/Button.h"

#include "engine/base/Runtime.h"
#include "engine/scene/Render.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

namespace engine {

Button* Button::create(const std::string& normal, const std::string& pressed) {
  auto* b = new Button();
  b->setAnchorPoint({0.5f, 0.5f});
  b->loadTextures(normal, pressed);
  b->listener_ = std::make_shared<TouchOneByOneListener>();
  b->listener_->swallowTouches = true;
  // The handlers hold a plain pointer, which does not keep the button alive, so the destructor has
  // to take the listener out of the dispatcher.
  b->listener_->onTouchBegan = [b](Touch* t, Event*) { return b->began(t); };
  b->listener_->onTouchMoved = [b](Touch* t, Event*) { b->moved(t); };
  b->listener_->onTouchEnded = [b](Touch* t, Event*) { b->ended(t, false); };
  b->listener_->onTouchCancelled = [b](Touch* t, Event*) { b->ended(t, true); };
  b->registerListener();
  b->autorelease();
  return b;
}

Button::~Button() {
  // The button can outlive the runtime, and then there is no dispatcher to leave.
  if (listener_ && Runtime::current()) {
    Runtime::current()->director().getEventDispatcher().removeListener(listener_);
  }
}

void Button::registerListener() {
  if (!listener_ || !Runtime::current()) return;
  auto& d = Runtime::current()->director().getEventDispatcher();
  // Both create and onEnter register, so the earlier entry is taken out before the listener is
  // added again.
  d.removeListener(listener_);
  d.addListenerWithSceneGraphPriority(listener_, this);
}

void Button::onEnter() {
  Node::onEnter();
  // A clean-up (removal from a scene) drops listeners; a button put back in a scene listens again.
  if (touchEnabled_) registerListener();
}

void Button::loadTextures(const std::string& normal, const std::string& pressed) {
  normal_ = normal;
  // Without a pressed picture the normal one serves for both states. The size, and with it the
  // touch area, comes from the normal picture alone.
  pressed_ = pressed.empty() ? normal : pressed;
  setContentSize(pictureSize(normal_));
}

void Button::setTouchEnabled(bool enabled) {
  if (enabled == touchEnabled_) return;
  touchEnabled_ = enabled;
  // The highlight is dropped here without a callback, so switching off in mid-touch sends no
  // CANCELED.
  highlighted_ = false;
  if (!Runtime::current()) return;
  if (enabled) {
    registerListener();
  } else {
    Runtime::current()->director().getEventDispatcher().removeListener(listener_);
  }
}

ScrollView* Button::scrollingParent() const {
  for (Node* p = getParent(); p; p = p->getParent()) {
    if (auto* s = dynamic_cast<ScrollView*>(p)) return s;
  }
  return nullptr;
}

bool Button::hitTest(Vec2 world) const {
  if (!isVisibleInTree()) return false;
  // Testing in the button's own space lets its position, scale and rotation count.
  const Vec2 local = convertToNodeSpace(world);
  const Size s = getContentSize();
  if (!Rect(0, 0, s.width, s.height).containsPoint(local)) return false;
  // A button scrolled out of a clipping ancestor must not take touches there, so the point has to
  // lie inside each such ancestor too.
  for (const Node* p = getParent(); p; p = p->getParent()) {
    if (!p->clipsChildren()) continue;
    const Size ps = p->getContentSize();
    if (!p->nodeToWorldTransform()
             .applyToRect(Rect(0, 0, ps.width, ps.height))
             .containsPoint(world))
      return false;
  }
  return true;
}

void Button::fire(TouchEventType type) {
  if (callback_) {
    // The callback may drop the last other reference to the button or replace callback_, so both
    // the button and the running function are held until it returns.
    RefHolder<Button> keep(this);
    auto cb = callback_;
    cb(this, type);
  }
}

bool Button::began(Touch* t) {
  if (!touchEnabled_ || !isRunning() || !hitTest(t->location)) return false;
  highlighted_ = true;
  handedToScroll_ = false;
  // The scroll view hears the start before the callback runs, so it can judge later moves from
  // there.
  if (ScrollView* s = scrollingParent()) s->childTouchBegan(*t);
  fire(TouchEventType::BEGAN);
  return true;
}

void Button::moved(Touch* t) {
  if (handedToScroll_) {
    if (ScrollView* s = scrollingParent()) s->childTouchMoved(*t);
    return;
  }
  if (ScrollView* s = scrollingParent(); s && s->childTouchMoved(*t)) {
    // The finger is scrolling the view: this touch is no longer a press of the button.
    handedToScroll_ = true;
    highlighted_ = false;
    fire(TouchEventType::CANCELED);
    return;
  }
  // The highlight follows the finger: sliding off clears it and sliding back sets it again.
  highlighted_ = hitTest(t->location);
  fire(TouchEventType::MOVED);
}

void Button::ended(Touch* t, bool cancelled) {
  // Looked up before the callback, which may take the button out of its parent.
  ScrollView* s = scrollingParent();
  // CANCELED already went out at the handover, so only the scroll view hears this end.
  if (handedToScroll_) {
    handedToScroll_ = false;
    if (s) s->childTouchEnded(*t);
    return;
  }
  // The last began or move decides, not the point of release: a finger that slid off before
  // lifting gives CANCELED.
  const bool inside = !cancelled && highlighted_;
  highlighted_ = false;
  fire(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
  if (s) s->childTouchEnded(*t);
}

void Button::draw(Renderer& renderer, const DrawState& state) {
  const std::string& pic = highlighted_ ? pressed_ : normal_;
  if (pic.empty()) return;
  const Size s = getContentSize();
  renderer.drawPicture(pic, s, Rect(0, 0, s.width, s.height), Rect(0, 0, s.width, s.height), false,
                       false, state);
}

}  // namespace engine
