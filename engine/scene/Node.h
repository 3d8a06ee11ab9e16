// The scene-graph node. A node has a position in its parent's space, an anchor (the point of its
// content that sits on the position, and the pivot of scale and rotation), a scale per axis, a
// clockwise rotation in degrees, opacity 0..255, a tint, visibility, a tag, a name and a z-order.
// Children are drawn in (z-order, creation order): negative z behind the parent, the rest in front.
//
// A node also carries its own running actions and timers. They advance only while the node is
// running (its scene has entered and it has not been removed); removing a node with clean-up
// stops them for good.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class Scene;
class Renderer;
struct DrawState;

inline constexpr int kInvalidTag = -1;

class Node : public Ref {
 public:
  static Node* create();
  Node();
  ~Node() override;

  virtual bool init() { return true; }

  // --- Hierarchy -------------------------------------------------------------------------------
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  // Removes a child; with cleanup its actions, timers and listeners (and its subtree's) stop.
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  Node* getParent() const { return parent_; }
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // Children in drawing order: by z-order, then by creation order.
  const std::vector<Node*>& getChildren() const;
  std::size_t getChildrenCount() const { return children_.size(); }
  // The scene this node belongs to, if it is attached to one.
  Scene* getScene();

  void setLocalZOrder(int z);
  int getLocalZOrder() const { return zOrder_; }
  std::uint64_t creationOrder() const { return creationOrder_; }

  // --- Geometry --------------------------------------------------------------------------------
  virtual void setPosition(Vec2 p) { position_ = p; }
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }

  void setAnchorPoint(Vec2 a) { anchor_ = a; }
  const Vec2& getAnchorPoint() const { return anchor_; }
  Vec2 getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
  }
  // Layers and scenes place their bottom-left corner at the position; the anchor stays the pivot.
  void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; }
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

  virtual void setContentSize(const Size& s) { contentSize_ = s; }
  const Size& getContentSize() const { return contentSize_; }

  void setScale(float s) {
    scaleX_ = s;
    scaleY_ = s;
  }
  void setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
  }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  // The uniform scale; with different axes it is the x scale.
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }

  void setRotation(float degreesClockwise) { rotation_ = degreesClockwise; }
  float getRotation() const { return rotation_; }

  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }

  // Opacity is an exact 8-bit integer: games compare it (255 ready, 254 busy ...).
  virtual void setOpacity(int opacity);
  std::uint8_t getOpacity() const { return opacity_; }
  void setColor(Color3B c) { color_ = c; }
  const Color3B& getColor() const { return color_; }

  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }

  AffineTransform nodeToParentTransform() const;
  AffineTransform nodeToWorldTransform() const;
  AffineTransform worldToNodeTransform() const;
  Vec2 convertToNodeSpace(Vec2 world) const;
  Vec2 convertToWorldSpace(Vec2 local) const;
  // The content rectangle transformed into the parent's space (axis-aligned).
  Rect getBoundingBox() const;
  // True when this node and all its ancestors are visible.
  bool isVisibleInTree() const;

  // --- Actions ---------------------------------------------------------------------------------
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  int getNumberOfRunningActions() const;

  // --- Scheduler -------------------------------------------------------------------------------
  using TimerCallback = std::function<void(float)>;
  static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

  // update(dt) every frame.
  void scheduleUpdate();
  void unscheduleUpdate();
  bool isUpdateScheduled() const { return updateScheduled_; }
  virtual void update(float dt);
  // A repeating timer: fires after `delay` (or after `interval` when delay is 0), then every
  // `interval`, `repeat` more times (kRepeatForever for ever). Interval 0 fires every frame.
  // Scheduling a key again replaces its timer but keeps the time it has already waited.
  void schedule(TimerCallback fn, float interval, const std::string& key);
  void schedule(TimerCallback fn, float interval, unsigned repeat, float delay,
                const std::string& key);
  void scheduleOnce(TimerCallback fn, float delay, const std::string& key);
  void unschedule(const std::string& key);
  // Stops every timer and the per-frame update.
  void unscheduleAllCallbacks();
  bool isScheduled(const std::string& key) const;

  // --- Life cycle ------------------------------------------------------------------------------
  virtual void onEnter();
  virtual void onExit();
  // Stops actions, timers and listeners of this node and its subtree.
  virtual void cleanup();
  bool isRunning() const { return running_; }

  // --- Drawing ---------------------------------------------------------------------------------
  // Draws this node's own content (not its children). state.transform maps content to world.
  virtual void draw(Renderer& renderer, const DrawState& state);
  // True when children must be clipped to this node's content rectangle.
  virtual bool clipsChildren() const { return false; }

  // --- Engine internals (the director's frame) -------------------------------------------------
  // Each stops before the next action or timer as soon as `halt` turns true (the director sets it
  // when a scene change is asked for, so the outgoing scene does no more work).
  void stepActions(float dt, std::uint64_t tick, const bool& halt);
  void stepTimers(float dt, std::uint64_t tick, const bool& halt);
  bool hasActions() const { return !actions_.empty(); }
  bool hasTimers() const { return !timers_.empty(); }
  // True when the node has actions, timers or a per-frame update.
  bool hasWork() const { return !actions_.empty() || !timers_.empty() || updateScheduled_; }
  // The director keeps the drawing-order list of the nodes that have work between frames. It
  // counts on this number changing whenever that list may no longer hold: a child added, removed
  // or moved in the drawing order anywhere, or work given to a node that is not on the current
  // list (list number `workListNumber()`, set by `markListed`).
  static std::uint64_t treeVersion() { return treeVersion_; }
  static std::uint64_t beginWorkList() { return ++workListNumber_; }
  void markListed(std::uint64_t list) { listedIn_ = list; }
  // Set when a node that is not on the current list asks for per-frame updates; the director
  // clears it before its per-frame step.
  static bool& updateGainedOffList() { return updateGainedOffList_; }

 protected:
  // For subclasses that manage their own children container (scroll view).
  void attachChild(Node* child, int localZOrder, int tag);

 private:
  struct RunningAction {
    Action* action;
    std::uint64_t firstTick;
  };
  struct Timer {
    std::string key;
    std::shared_ptr<TimerCallback> fn;
    float interval = 0;
    float delay = 0;
    unsigned repeatsLeft = 0;  // fires after the first one
    bool waitingForDelay = false;
    double elapsed = 0;
    std::uint64_t firstTick = 0;
    bool dead = false;
    std::uint64_t serial = 0;
  };

  void addTimer(Timer t);
  void detachChild(Node* child, bool cleanup);
  void sortChildren() const;

  Node* parent_ = nullptr;
  mutable std::vector<Node*> children_;
  mutable bool childrenDirty_ = false;
  int zOrder_ = 0;
  std::uint64_t creationOrder_;

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  float rotation_ = 0.0f;
  bool visible_ = true;
  bool ignoreAnchorForPosition_ = false;
  std::uint8_t opacity_ = 255;
  Color3B color_;
  int tag_ = kInvalidTag;
  std::string name_;

  std::vector<RunningAction> actions_;
  std::vector<Timer> timers_;
  std::uint64_t timerSerial_ = 0;
  bool updateScheduled_ = false;
  bool running_ = false;
  std::uint64_t listedIn_ = 0;

  void workGained() {
    if (listedIn_ != workListNumber_) ++treeVersion_;
  }
  static inline std::uint64_t treeVersion_ = 1;
  static inline std::uint64_t workListNumber_ = 0;
  static inline bool updateGainedOffList_ = false;
};

}  // namespace engine
