#include "engine/input/EventDispatcher.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Visit order: children with negative z, the node, then the rest; later means drawn in front.
// Only the nodes in `keys` (sorted) are given their number, in the matching slot of `order`.
void number(const Node* n, const std::vector<const Node*>& keys, std::vector<int>& order,
            int& next) {
  const auto& kids = n->getChildren();
  std::size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) number(kids[i], keys, order, next);
  const auto key = std::lower_bound(keys.begin(), keys.end(), n);
  if (key != keys.end() && *key == n) order[static_cast<std::size_t>(key - keys.begin())] = next;
  ++next;
  for (; i < kids.size(); ++i) number(kids[i], keys, order, next);
}
}  // namespace

void EventDispatcher::addListenerWithSceneGraphPriority(std::shared_ptr<EventListener> listener,
                                                        Node* node) {
  if (!listener || !node) return;
  listener->node = node;
  listener->serial = nextSerial_++;
  listener->alive = true;
  listeners_.push_back(std::move(listener));
}

void EventDispatcher::removeListener(EventListener* listener) {
  for (auto& l : listeners_) {
    if (l.get() == listener) l->alive = false;
  }
  std::erase_if(listeners_, [](const auto& l) { return !l->alive; });
}

void EventDispatcher::removeListener(const std::shared_ptr<EventListener>& listener) {
  removeListener(listener.get());
}

void EventDispatcher::removeListenersForNode(Node* node) {
  for (auto& l : listeners_) {
    if (l->node == node) l->alive = false;
  }
  std::erase_if(listeners_, [](const auto& l) { return !l->alive; });
}

std::size_t EventDispatcher::pushOrdered(Node* root) {
  const std::size_t base = ordered_.size();
  if (!root) return base;
  // The nodes that have a listener, numbered in drawing order by one walk of the tree.
  keys_.clear();
  for (const auto& l : listeners_) {
    if (l->alive && l->node && l->node->isRunning()) keys_.push_back(l->node);
  }
  std::sort(keys_.begin(), keys_.end());
  keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
  keyOrder_.assign(keys_.size(), -1);
  int next = 0;
  number(root, keys_, keyOrder_, next);
  ranked_.clear();
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    const EventListener& l = *listeners_[i];
    if (!l.alive || !l.node || !l.node->isRunning()) continue;
    const auto key = std::lower_bound(keys_.begin(), keys_.end(), l.node);
    const int order = keyOrder_[static_cast<std::size_t>(key - keys_.begin())];
    if (order >= 0) ranked_.push_back({order, l.serial, i});
  }
  // Front-most first; on one node, the first added first (serials are unique).
  std::sort(ranked_.begin(), ranked_.end(), [](const Ranked& a, const Ranked& b) {
    if (a.order != b.order) return a.order > b.order;
    return a.serial < b.serial;
  });
  for (const Ranked& r : ranked_) ordered_.push_back(listeners_[r.index]);
  return base;
}

void EventDispatcher::forgetTouches() {
  touches_.clear();
  claims_.clear();
  owners_.clear();
}

void EventDispatcher::cancelTouches(Node* root) {
  std::vector<std::pair<int, Vec2>> down;
  for (const auto& [id, t] : touches_) down.emplace_back(id, t.location);
  for (const auto& [id, at] : down) dispatchTouch(TouchPhase::Cancelled, id, at, root);
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location, Node* root) {
  if (phase == TouchPhase::Began) {
    Touch t;
    t.id = id;
    t.location = t.previous = t.startLocation = location;
    touches_[id] = t;
    claims_.erase(id);
    owners_.erase(id);
  } else {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;  // a touch that began while dispatch was off
    it->second.previous = it->second.location;
    it->second.location = location;
  }
  // The touch object lives until the end of this call even when the touch ends.
  Touch touch = touches_[id];
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(id);

  const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
  if (!enabled_) {
    if (ends) {
      claims_.erase(id);
      owners_.erase(id);
    }
    return;
  }

  // The listeners in order, on a stack that keeps its memory (a callback may dispatch again).
  const std::size_t base = pushOrdered(root);
  const std::size_t end = ordered_.size();
  struct Pop {
    std::vector<std::shared_ptr<EventListener>>& stack;
    std::size_t base;
    ~Pop() { stack.resize(base); }
  } pop{ordered_, base};
  bool swallowed = false;
  Event event;

  if (phase == TouchPhase::Began) {
    std::vector<std::shared_ptr<TouchOneByOneListener>> claimed;
    for (std::size_t i = base; i < end; ++i) {
      auto one = std::dynamic_pointer_cast<TouchOneByOneListener>(ordered_[i]);
      if (!one || !one->enabled || !one->alive || !one->onTouchBegan) continue;
      if (!enabled_) break;
      if (one->onTouchBegan(&touch, &event)) {
        claimed.push_back(one);
        if (one->swallowTouches) {
          swallowed = true;
          break;
        }
      }
    }
    claims_[id] = std::move(claimed);
  } else {
    auto claimedIt = claims_.find(id);
    if (claimedIt != claims_.end()) {
      // A copy, since a callback may change the claims: kept after the listeners on the stack.
      const std::size_t first = ordered_.size();
      ordered_.insert(ordered_.end(), claimedIt->second.begin(), claimedIt->second.end());
      const std::size_t last = ordered_.size();
      for (std::size_t i = first; i < last; ++i) {
        auto one = std::static_pointer_cast<TouchOneByOneListener>(ordered_[i]);
        if (!one->alive || !one->enabled || !enabled_) continue;
        const auto& fn = phase == TouchPhase::Moved   ? one->onTouchMoved
                         : phase == TouchPhase::Ended ? one->onTouchEnded
                                                      : one->onTouchCancelled;
        if (fn) fn(&touch, &event);
        if (one->swallowTouches) {
          swallowed = true;
          break;
        }
      }
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) claims_.erase(id);
  }

  if (swallowed) {
    if (ends) owners_.erase(id);
    return;
  }
  // A touch owned by the listener that stopped its beginning: the rest of it is that
  // listener's alone (kept here, since a callback may change the owners).
  std::shared_ptr<TouchAllAtOnceListener> owner;
  bool owned = false;
  if (phase != TouchPhase::Began) {
    if (auto o = owners_.find(id); o != owners_.end()) {
      owner = o->second;
      owned = true;
      if (ends) owners_.erase(o);
    }
  }
  // The one-touch list handed to all-at-once listeners, kept for each depth of dispatch.
  if (touchLists_.size() <= depth_) touchLists_.resize(depth_ + 1);
  std::vector<Touch*>& list = touchLists_[depth_];
  list.assign(1, &touch);
  struct Depth {
    std::size_t& depth;
    ~Depth() { --depth; }
  } deeper{++depth_};
  auto deliver = [&](TouchAllAtOnceListener& all) {
    const auto& fn = phase == TouchPhase::Began   ? all.onTouchesBegan
                     : phase == TouchPhase::Moved ? all.onTouchesMoved
                     : phase == TouchPhase::Ended ? all.onTouchesEnded
                                                  : all.onTouchesCancelled;
    if (fn) fn(list, &event);
  };
  if (owned) {
    if (owner->alive && owner->enabled && owner->node && owner->node->isRunning()) deliver(*owner);
    return;
  }
  for (std::size_t i = base; i < end; ++i) {
    auto all = std::dynamic_pointer_cast<TouchAllAtOnceListener>(ordered_[i]);
    if (!all || !all->enabled || !all->alive || !enabled_) continue;
    deliver(*all);
    // A listener that has answered the touch for good (a dialog's button) ends its journey and
    // keeps the rest of it.
    if (event.stopped) {
      if (phase == TouchPhase::Began) owners_[id] = all;
      break;
    }
  }
}

void EventDispatcher::dispatchKey(int keyCode, bool released, Node* root) {
  if (!enabled_) return;
  Event event;
  const std::size_t base = pushOrdered(root);
  const std::size_t end = ordered_.size();
  struct Pop {
    std::vector<std::shared_ptr<EventListener>>& stack;
    std::size_t base;
    ~Pop() { stack.resize(base); }
  } pop{ordered_, base};
  for (std::size_t i = base; i < end; ++i) {
    auto key = std::dynamic_pointer_cast<KeyboardListener>(ordered_[i]);
    if (!key || !key->enabled || !key->alive || !enabled_) continue;
    const auto& fn = released ? key->onKeyReleased : key->onKeyPressed;
    if (fn) fn(keyCode, &event);
    if (event.stopped) break;
  }
}

}  // namespace engine
