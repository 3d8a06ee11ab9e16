#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
std::uint64_t nextCreationOrder() {
  static std::uint64_t counter = 0;
  return ++counter;
}

std::uint64_t firstTick() {
  Runtime* rt = Runtime::current();
  return rt ? rt->director().firstTickForNewWork() : 0;
}
}  // namespace

Node* Node::create() { return createAndInit<Node>(); }

Node::Node() : creationOrder_(nextCreationOrder()) {}

Node::~Node() {
  ++treeVersion_;
  for (auto& ra : actions_) {
    ra.action->stop();
    ra.action->release();
  }
  actions_.clear();
  if (Runtime* rt = Runtime::current()) {
    rt->director().getEventDispatcher().removeListenersForNode(this);
  }
  for (Node* c : children_) {
    c->parent_ = nullptr;
    c->release();
  }
}

// --- Hierarchy ---------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0); }
void Node::addChild(Node* child, int localZOrder) {
  addChild(child, localZOrder, child ? child->tag_ : kInvalidTag);
}
void Node::addChild(Node* child, int localZOrder, int tag) { attachChild(child, localZOrder, tag); }

void Node::attachChild(Node* child, int localZOrder, int tag) {
  if (!child || child == this) return;
  if (child->parent_) {
    // A node has one parent: moving it keeps it alive across the move.
    child->retain();
    child->parent_->detachChild(child, false);
    child->release();
  }
  child->retain();
  child->parent_ = this;
  child->zOrder_ = localZOrder;
  child->tag_ = tag;
  children_.push_back(child);
  childrenDirty_ = true;
  ++treeVersion_;
  if (running_) child->onEnter();
}

void Node::detachChild(Node* child, bool cleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  // Look again: onExit/cleanup may have changed the list.
  it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  ++treeVersion_;
  child->parent_ = nullptr;
  // Destruction waits for the safe point even when this was the last reference.
  child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
  if (child && child->parent_ == this) detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
  auto copy = children_;
  for (Node* c : copy) removeChild(c, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
  for (Node* c : children_) {
    if (c->tag_ == tag) return c;
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* c : children_) {
    if (c->name_ == name) return c;
  }
  return nullptr;
}

void Node::sortChildren() const {
  if (!childrenDirty_) return;
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
    return a->creationOrder_ < b->creationOrder_;
  });
  childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
  sortChildren();
  return children_;
}

void Node::setLocalZOrder(int z) {
  zOrder_ = z;
  if (parent_) parent_->childrenDirty_ = true;
  ++treeVersion_;
}

Scene* Node::getScene() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return dynamic_cast<Scene*>(n);
}

// --- Geometry ----------------------------------------------------------------------------------

void Node::setOpacity(int opacity) {
  opacity_ = static_cast<std::uint8_t>(std::clamp(opacity, 0, 255));
}

AffineTransform Node::nodeToParentTransform() const {
  const Vec2 ap = getAnchorPointInPoints();
  const Vec2 pivot = ignoreAnchorForPosition_ ? position_ + ap : position_;
  return AffineTransform::translation(pivot.x, pivot.y) * AffineTransform::rotation(rotation_) *
         AffineTransform::scaling(scaleX_, scaleY_) * AffineTransform::translation(-ap.x, -ap.y);
}

AffineTransform Node::nodeToWorldTransform() const {
  AffineTransform t = nodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

AffineTransform Node::worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
Vec2 Node::convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

Rect Node::getBoundingBox() const {
  return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

bool Node::isVisibleInTree() const {
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->visible_) return false;
  }
  return true;
}

// --- Actions -----------------------------------------------------------------------------------

namespace {
// The actions a node steps are those it had when its step began (each kept alive until the step
// ends), whatever the actions do to its list meanwhile. The copies live on one stack that keeps
// its memory between frames, so a steady frame allocates nothing; a step that somehow reaches
// another node's step stacks its copy on top. The stack is never destroyed, so that a game
// torn down as the process exits (a host's static session) can still stop its nodes' actions.
template <typename T>
std::vector<T>& snapshotStack() {
  static std::vector<T>* const stack = new std::vector<T>();
  return *stack;
}
}  // namespace

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  action->retain();
  action->startWithTarget(this);
  workGained();
  actions_.push_back({action, firstTick()});
  return action;
}

void Node::stopAction(Action* action) {
  auto it = std::find_if(actions_.begin(), actions_.end(),
                         [action](const RunningAction& r) { return r.action == action; });
  if (it == actions_.end()) return;
  Action* a = it->action;
  actions_.erase(it);
  a->stop();
  a->release();
}

void Node::stopAllActions() {
  if (actions_.empty()) return;
  // The list is emptied first (keeping its room for the next actions), then each action stops.
  std::vector<RunningAction>& stack = snapshotStack<RunningAction>();
  const std::size_t base = stack.size();
  stack.insert(stack.end(), actions_.begin(), actions_.end());
  actions_.clear();
  for (std::size_t i = base; i < stack.size(); ++i) {
    stack[i].action->stop();
    stack[i].action->release();
  }
  stack.resize(base);
}

void Node::stopActionByTag(int tag) {
  if (Action* a = getActionByTag(tag)) stopAction(a);
}

Action* Node::getActionByTag(int tag) const {
  for (const auto& ra : actions_) {
    if (ra.action->getTag() == tag) return ra.action;
  }
  return nullptr;
}

int Node::getNumberOfRunningActions() const { return static_cast<int>(actions_.size()); }

void Node::stepActions(float dt, std::uint64_t tick, const bool& halt) {
  if (actions_.empty()) return;
  std::vector<RunningAction>& stack = snapshotStack<RunningAction>();
  const std::size_t base = stack.size();
  stack.insert(stack.end(), actions_.begin(), actions_.end());
  const std::size_t end = stack.size();
  for (std::size_t i = base; i < end; ++i) stack[i].action->retain();
  RefHolder<Node> keep(this);
  for (std::size_t i = base; i < end; ++i) {
    if (halt) break;
    Action* action = stack[i].action;
    if (stack[i].firstTick > tick || action->isStopped()) continue;
    const float left = action->step(dt);
    if (left >= 0 && !action->isStopped()) stopAction(action);
  }
  for (std::size_t i = base; i < end; ++i) stack[i].action->release();
  stack.resize(base);
}

// --- Scheduler ---------------------------------------------------------------------------------

void Node::scheduleUpdate() {
  if (!updateScheduled_ && listedIn_ != workListNumber_) {
    ++treeVersion_;
    updateGainedOffList_ = true;
  }
  updateScheduled_ = true;
}
void Node::unscheduleUpdate() { updateScheduled_ = false; }
void Node::update(float) {}

void Node::addTimer(Timer t) {
  // Scheduling a key that is already waiting keeps its elapsed time: a second request does not
  // push the first one back.
  for (auto& old : timers_) {
    if (old.key == t.key && !old.dead) {
      t.elapsed = old.elapsed;
      old.dead = true;
    }
  }
  std::erase_if(timers_, [](const Timer& x) { return x.dead; });
  t.firstTick = firstTick();
  t.serial = ++timerSerial_;
  workGained();
  timers_.push_back(std::move(t));
}

void Node::schedule(TimerCallback fn, float interval, const std::string& key) {
  schedule(std::move(fn), interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(TimerCallback fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
  Timer t;
  t.key = key;
  t.fn = std::make_shared<TimerCallback>(std::move(fn));
  t.interval = std::max(0.0f, interval);
  t.delay = std::max(0.0f, delay);
  t.repeatsLeft = repeat;
  t.waitingForDelay = delay > 0;
  addTimer(std::move(t));
}

void Node::scheduleOnce(TimerCallback fn, float delay, const std::string& key) {
  schedule(std::move(fn), 0.0f, 0, std::max(0.0f, delay), key);
  // A one-shot timer with no delay fires on the next frame.
}

void Node::unschedule(const std::string& key) {
  for (auto& t : timers_) {
    if (t.key == key) t.dead = true;
  }
}

void Node::unscheduleAllCallbacks() {
  for (auto& t : timers_) t.dead = true;
  updateScheduled_ = false;
}

bool Node::isScheduled(const std::string& key) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return t.key == key && !t.dead; });
}

void Node::stepTimers(float dt, std::uint64_t tick, const bool& halt) {
  std::erase_if(timers_, [](const Timer& x) { return x.dead; });
  if (timers_.empty()) return;
  RefHolder<Node> keep(this);
  // The timers due are those waiting when the step began, found again by serial each time since
  // a callback may schedule and unschedule.
  std::vector<std::uint64_t>& serials = snapshotStack<std::uint64_t>();
  const std::size_t base = serials.size();
  for (const auto& t : timers_) serials.push_back(t.serial);
  const std::size_t end = serials.size();
  for (std::size_t i = base; i < end; ++i) {
    const std::uint64_t serial = serials[i];
    if (halt) break;
    auto find = [&]() -> Timer* {
      for (auto& t : timers_) {
        if (t.serial == serial && !t.dead) return &t;
      }
      return nullptr;
    };
    Timer* t = find();
    if (!t || t->firstTick > tick) continue;
    t->elapsed += dt;
    for (int guard = 0; guard < 1000 && !halt; ++guard) {
      t = find();
      if (!t) break;
      const float target = t->waitingForDelay ? t->delay : t->interval;
      if (t->elapsed < target - Action::kTimeEpsilon) break;
      // Every-frame timers are told the frame's time; the others their period.
      const float passed = target > 0 ? target : static_cast<float>(t->elapsed);
      t->elapsed = target > 0 ? std::max(0.0, t->elapsed - target) : 0.0;
      t->waitingForDelay = false;
      const bool last = t->repeatsLeft == 0;
      if (!last && t->repeatsLeft != kRepeatForever) --t->repeatsLeft;
      // Shared, not copied: the callback may unschedule itself (which can free its timer).
      const std::shared_ptr<TimerCallback> fn = t->fn;
      if (last) t->dead = true;  // before the call, so it may schedule the same key again
      if (*fn) (*fn)(passed);
      if (target <= 0) break;  // every-frame timers fire once per frame
    }
  }
  serials.resize(base);
  std::erase_if(timers_, [](const Timer& x) { return x.dead; });
}

// --- Life cycle --------------------------------------------------------------------------------

void Node::onEnter() {
  running_ = true;
  auto kids = getChildren();
  for (Node* c : kids) {
    if (!c->running_) c->onEnter();
  }
}

void Node::onExit() {
  running_ = false;
  auto kids = getChildren();
  for (Node* c : kids) {
    if (c->running_) c->onExit();
  }
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  if (Runtime* rt = Runtime::current()) {
    rt->director().getEventDispatcher().removeListenersForNode(this);
  }
  auto kids = getChildren();
  for (Node* c : kids) c->cleanup();
}

void Node::draw(Renderer&, const DrawState&) {}

}  // namespace engine
