// A push button: one picture for the normal state and one for the pressed state. Its callback
// runs on every event of a touch that began on it: began, each move, ended (released over the
// button) or cancelled (released elsewhere, cancelled, or taken over by a scrolling parent).
// Switching touch handling off ends its interest at once, even in the middle of a touch.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

struct TouchOneByOneListener;
struct Touch;
class ScrollView;

enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };

class Button : public Node {
 public:
  using Callback = std::function<void(Ref*, TouchEventType)>;

  static Button* create(const std::string& normal, const std::string& pressed = "");
  ~Button() override;

  void addTouchEventListener(Callback cb) { callback_ = std::move(cb); }
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  bool isHighlighted() const { return highlighted_; }
  const std::string& getNormalPicture() const { return normal_; }
  const std::string& getPressedPicture() const { return pressed_; }
  void loadTextures(const std::string& normal, const std::string& pressed = "");

  // Hit test of a world point: visible, inside the content and inside every clipping parent.
  bool hitTest(Vec2 world) const;

  void onEnter() override;
  void draw(Renderer& renderer, const DrawState& state) override;

 private:
  Button() = default;
  void fire(TouchEventType type);
  bool began(Touch* t);
  void moved(Touch* t);
  void ended(Touch* t, bool cancelled);
  ScrollView* scrollingParent() const;
  void registerListener();

  std::string normal_, pressed_;
  Callback callback_;
  std::shared_ptr<TouchOneByOneListener> listener_;
  bool touchEnabled_ = true;
  bool highlighted_ = false;
  bool handedToScroll_ = false;
};

}  // namespace engine
