// Touch and key dispatch. Listeners are attached to a node and take that node's place in the
// drawing order as their priority: the front-most node hears first. One-by-one listeners (push
// buttons, scroll views) claim a touch when it begins and then receive its moves and its end; a
// claim that swallows keeps the touch from the all-at-once listeners. All-at-once listeners get
// every remaining touch list and never swallow; one that stops a touch's beginning (a dialog
// that answers it) owns that touch: its moves and its end go to that listener alone, and to no
// one once it has gone. One global switch turns all dispatch on or off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Node;

struct Touch {
  int id = 0;
  Vec2 location;       // design-canvas point (world space)
  Vec2 previous;       // location at the previous event of this touch
  Vec2 startLocation;  // where the touch went down
  Vec2 getLocation() const { return location; }
  Vec2 getPreviousLocation() const { return previous; }
  Vec2 getStartLocation() const { return startLocation; }
  Vec2 getDelta() const { return location - previous; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// The event object handed with each callback. A listener that sets `stopped` keeps the event
// from the listeners after it (behind it on the screen).
struct Event {
  bool stopped = false;
  void stopPropagation() { stopped = true; }
};

namespace keys {
inline constexpr int kBack = 6;
}

struct EventListener {
  virtual ~EventListener() = default;
  bool enabled = true;
  // Filled in by the dispatcher.
  Node* node = nullptr;
  std::uint64_t serial = 0;
  bool alive = true;
};

struct TouchAllAtOnceListener : EventListener {
  using Handler = std::function<void(const std::vector<Touch*>&, Event*)>;
  Handler onTouchesBegan, onTouchesMoved, onTouchesEnded, onTouchesCancelled;
};

struct TouchOneByOneListener : EventListener {
  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved, onTouchEnded, onTouchCancelled;
  bool swallowTouches = false;
};

struct KeyboardListener : EventListener {
  std::function<void(int, Event*)> onKeyPressed, onKeyReleased;
};

class EventDispatcher {
 public:
  void addListenerWithSceneGraphPriority(std::shared_ptr<EventListener> listener, Node* node);
  void removeListener(const std::shared_ptr<EventListener>& listener);
  void removeListener(EventListener* listener);
  void removeListenersForNode(Node* node);

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // Delivery, called by the director's frame with the running scene as the priority root.
  void dispatchTouch(TouchPhase phase, int id, Vec2 location, Node* root);
  void dispatchKey(int keyCode, bool released, Node* root);
  // Ends every touch in progress with a cancel (scene change) without calling anyone.
  void forgetTouches();
  // Ends every touch in progress with a cancel at its last location, delivered as any other.
  void cancelTouches(Node* root);

  std::size_t listenerCount() const { return listeners_.size(); }

 private:
  // Pushes the live listeners of the nodes under root onto ordered_, front-most first, and
  // returns where they start; the caller pops them (resize) when done.
  std::size_t pushOrdered(Node* root);

  std::vector<std::shared_ptr<EventListener>> listeners_;
  // Kept between deliveries so that delivering a move allocates nothing: the ordered listeners
  // (and claimed ones) of each delivery in progress, stacked; the walk's working lists; the touch
  // list of each depth of delivery.
  struct Ranked {
    int order;
    std::uint64_t serial;
    std::size_t index;
  };
  std::vector<std::shared_ptr<EventListener>> ordered_;
  std::vector<const Node*> keys_;
  std::vector<int> keyOrder_;
  std::vector<Ranked> ranked_;
  std::deque<std::vector<Touch*>> touchLists_;  // a deque: growing keeps each list in place
  std::size_t depth_ = 0;
  std::map<int, Touch> touches_;
  // Which one-by-one listeners claimed each touch, in dispatch order.
  std::map<int, std::vector<std::shared_ptr<TouchOneByOneListener>>> claims_;
  // The all-at-once listener that stopped each touch's beginning, which hears the rest of it.
  std::map<int, std::shared_ptr<TouchAllAtOnceListener>> owners_;
  std::uint64_t nextSerial_ = 1;
  bool enabled_ = true;
};

}  // namespace engine
