// The end-of-game popup of the small flying games (find the tree, flight training, catch the
// bird): a board, a frame, an icon, a close button, three buttons (replay, level map, more games)
// and a title. It is an empty full-canvas layer whose children carry the pictures; the layer is
// scaled to 0 at creation and counts as shown exactly when its scale is 1. Each game picks its
// title, the height of the button row, whether the close button is there and what replay starts.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
class Label;
}  // namespace engine

struct MiniGamePopupStyle {
  std::string title = "LEVEL COMPLETE!";
  engine::Vec2 titlePosition{515, 480};  // design points
  engine::Color3B titleColor = engine::Color3B::white();
  // Design y of the replay, level-map and more-games buttons (x 388, 507, 640).
  std::array<float, 3> buttonY{237, 238, 240};
  // False: the close button is placed but kept at scale 0, so it is neither seen nor tappable
  // and the popup cannot be dismissed.
  bool closeShown = true;
  engine::Vec2 closePosition{734, 550};  // design points
  float iconRaise = 0;                   // screen units added to the icon's y
  // A second line under the icon (the catch-the-bird game shows the score there); empty: none.
  std::string scoreText;
  engine::Vec2 scorePosition{511, 310};
  float scoreFontSize = 45;
  // How the popup grows in: a plain scale to 1, or (the catch-the-bird game) a scale to the
  // canvas factors with back-out easing, which overshoots a little before it settles.
  bool growsWithBackOut = false;
  // The scene the replay button starts (with a 0.5 s fade).
  std::function<engine::Scene*()> replay;
};

class MiniGamePopup : public engine::Layer {
 public:
  static constexpr const char* kFont = "BALOOBHAI-REGULAR.TTF";

  static MiniGamePopup* create(const MiniGamePopupStyle& style);
  explicit MiniGamePopup(MiniGamePopupStyle style) : style_(std::move(style)) {}
  bool init() override;

  bool isShown() const { return getScale() == 1.0f; }
  // Grows the popup in: a delay, then a scale to 1 over 0.5 s (eased where the style says so).
  void showAfter(float delay);
  // A touch at a world point while the popup is shown: the close button first (where it is
  // shown), then the three buttons; the first hit acts. Returns whether a button was hit. Does
  // nothing (and returns false) while the popup is not shown.
  bool touch(engine::Vec2 world);

  const MiniGamePopupStyle& style() const { return style_; }

  float scaleX = 1, scaleY = 1;
  engine::Sprite* popupBoard = nullptr;
  engine::Sprite* popupFrame = nullptr;
  engine::Sprite* popupIcon = nullptr;
  engine::Sprite* popupClose = nullptr;
  std::array<engine::Sprite*, 3> popupButtons{};
  engine::Label* popupTitle = nullptr;
  engine::Label* popupScoreLabel = nullptr;  // only with a score text
  int popupChoice = 0;                       // the button last tapped, 1..3

 private:
  void choose(int choice);
  MiniGamePopupStyle style_;
};
