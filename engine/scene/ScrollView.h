// A vertical scroll view: a visible window (its content size) onto a taller inner area. Children
// go into the inner container, which moves between its ends: y = 0 shows the bottom of the inner
// area, y = visible height - inner height shows the top. A dragging finger moves it one to one
// and it stops at the ends; after release it glides to a stop (the same way every run). A finger
// that moves less than 10 points stays a tap for the buttons inside.
#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace engine {

struct Touch;
struct TouchOneByOneListener;

class ScrollView : public Node {
 public:
  static constexpr float kTapSlop = 10.0f;

  static ScrollView* create();
  ~ScrollView() override;

  void setInnerContainerSize(const Size& s);
  Size getInnerContainerSize() const;
  Node* getInnerContainer() const { return inner_; }

  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;

  void jumpToBottom();
  void jumpToTop();
  void jumpToPercentVertical(float percent);
  // Scrolls over `seconds`; with attenuation it slows down towards the end.
  void scrollToBottom(float seconds, bool attenuated = true);
  void scrollToTop(float seconds, bool attenuated = true);
  // 0 is the top of the inner area, 100 the bottom.
  void scrollToPercentVertical(float percent, float seconds, bool attenuated = true);
  // Where the view is now, in the same percent.
  float getScrolledPercentVertical() const;
  bool isScrolling() const { return autoScrolling_ || gliding_ || dragging_; }

  void setTouchEnabled(bool enabled);
  bool clipsChildren() const override { return true; }
  void onEnter() override;

  // Touches that began on a button inside: true once the finger has moved far enough to scroll.
  void childTouchBegan(const Touch& t);
  bool childTouchMoved(const Touch& t);
  void childTouchEnded(const Touch& t);

 private:
  ScrollView() = default;
  float minY() const;
  void setInnerY(float y);
  void beginTrack(const Touch& t);
  bool trackMove(const Touch& t);
  void endTrack();
  void startMotionTimer();
  void stepMotion(float dt);
  void registerListener();

  Node* inner_ = nullptr;
  std::shared_ptr<TouchOneByOneListener> listener_;
  bool touchEnabled_ = true;

  bool tracking_ = false;
  bool dragging_ = false;
  Vec2 trackStart_;
  float velocity_ = 0;  // points per second, while dragging and gliding
  double lastMoveTime_ = 0;
  bool gliding_ = false;

  bool autoScrolling_ = false;
  bool autoAttenuated_ = true;
  float autoFrom_ = 0, autoTo_ = 0, autoDuration_ = 0, autoElapsed_ = 0;
};

}  // namespace engine
