#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// Visit order: children with negative z, the node, then the rest; later means drawn in front.
void number(Node* n, std::unordered_map<const Node*, int>& order, int& next) {
  const auto& kids = n->getChildren();
  std::size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) number(kids[i], order, next);
  order[n] = next++;
  for (; i < kids.size(); ++i) number(kids[i], order, next);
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

std::vector<std::shared_ptr<EventListener>> EventDispatcher::orderedFor(Node* root) const {
  std::vector<std::shared_ptr<EventListener>> out;
  if (!root) return out;
  std::unordered_map<const Node*, int> order;
  int next = 0;
  number(root, order, next);
  for (const auto& l : listeners_) {
    if (l->alive && l->node && l->node->isRunning() && order.count(l->node)) out.push_back(l);
  }
  std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
    const int oa = order.at(a->node), ob = order.at(b->node);
    if (oa != ob) return oa > ob;
    return a->serial < b->serial;
  });
  return out;
}

void EventDispatcher::forgetTouches() {
  touches_.clear();
  claims_.clear();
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
  } else {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;  // a touch that began while dispatch was off
    it->second.previous = it->second.location;
    it->second.location = location;
  }
  // The touch object lives until the end of this call even when the touch ends.
  Touch touch = touches_[id];
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touches_.erase(id);

  if (!enabled_) {
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) claims_.erase(id);
    return;
  }

  const auto ordered = orderedFor(root);
  bool swallowed = false;
  Event event;

  if (phase == TouchPhase::Began) {
    std::vector<std::shared_ptr<TouchOneByOneListener>> claimed;
    for (const auto& l : ordered) {
      auto one = std::dynamic_pointer_cast<TouchOneByOneListener>(l);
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
      auto claimed = claimedIt->second;
      for (const auto& one : claimed) {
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

  if (swallowed) return;
  std::vector<Touch*> list{&touch};
  for (const auto& l : ordered) {
    auto all = std::dynamic_pointer_cast<TouchAllAtOnceListener>(l);
    if (!all || !all->enabled || !all->alive || !enabled_) continue;
    const auto& fn = phase == TouchPhase::Began   ? all->onTouchesBegan
                     : phase == TouchPhase::Moved ? all->onTouchesMoved
                     : phase == TouchPhase::Ended ? all->onTouchesEnded
                                                  : all->onTouchesCancelled;
    if (fn) fn(list, &event);
    // A listener that has answered the touch for good (a dialog's button) ends its journey.
    if (event.stopped) break;
  }
}

void EventDispatcher::dispatchKey(int keyCode, bool released, Node* root) {
  if (!enabled_) return;
  Event event;
  for (const auto& l : orderedFor(root)) {
    auto key = std::dynamic_pointer_cast<KeyboardListener>(l);
    if (!key || !key->enabled || !key->alive || !enabled_) continue;
    const auto& fn = released ? key->onKeyReleased : key->onKeyPressed;
    if (fn) fn(keyCode, &event);
    if (event.stopped) break;
  }
}

}  // namespace engine
