// Level 11, feeding: the baby bird sits behind a table with a plate and an empty glass, and a
// closed fridge stands at the right. A tap opens the fridge and shows the food icons. A solid
// food dragged onto the plate is served: foods 1 to 5 come out of a big package six pieces at a
// time, food 6 is poured as one pile. Each piece dragged to the bird's mouth is chewed. A jug
// (juice or water) dragged onto the empty glass fills it in 2 s; the full glass dragged to the
// mouth is drunk and comes back empty. There is no end: the child leaves through the exit prompt.
//
// Node state doubles as play state: a delay running on `bird` locks the eating while food is
// being served, a running action on `glass` means it is busy, and the vertical scale of a
// filling is how full the glass is (0 empty, `scaleY` full). Eaten and unserved pieces have
// scale 0.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "game/frame/ActivityScene.h"

namespace engine {
class Sprite;
}

class FeedView : public ActivityScene {
 public:
  static constexpr const char* kScreenName = "FeedView";
  static constexpr int kSolidFoods = 6;
  static constexpr int kIcons = 8;
  static constexpr int kJuice = 7;
  static constexpr int kWater = 8;
  static constexpr int kPiecesPerServing = 6;

  static FrameParams sceneParams();
  static engine::Scene* createScene();
  static FeedView* create();
  FeedView() : ActivityScene(sceneParams()) {}

  void buildContent() override;
  void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
  void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

  // Empties the plate: every piece and the pile back on their places at scale 0.
  void reArrangeFood();
  // Serves the six pieces of the chosen food (1 to 5) one by one.
  void showFoodInPlate();
  void storeAteFoodVal();
  void hideAteFood();
  void eatAnim();
  void hideHint();

  void tapSound();
  void putSound(float delay);
  void eatSound(float delay);
  void drinkSound(float delay);
  void liquidFoodSound(float delay);
  void solidFoodSound(float delay);

  // The plate slot of piece i (1..6) of food k (1..5), in design points.
  static engine::Vec2 slot(int food, int piece);
  // The mouth zones and the drink zone in the layer's space.
  engine::Rect largeMouthZone() const;
  engine::Rect smallMouthZone() const;
  engine::Rect drinkZone() const;

  engine::Sprite* piece(int food, int i) const {
    return foodPieces[static_cast<size_t>(food - 1)][static_cast<size_t>(i - 1)];
  }
  engine::Sprite* icon(int i) const { return foodIcons[static_cast<size_t>(i - 1)]; }

  engine::Sprite* feedBackground = nullptr;
  engine::Sprite* bird = nullptr;
  engine::Sprite* mouthOpen = nullptr;
  engine::Sprite* table = nullptr;
  engine::Sprite* plate = nullptr;
  engine::Sprite* glass = nullptr;
  engine::Sprite* glassWater = nullptr;
  engine::Sprite* glassJuice = nullptr;
  engine::Sprite* fridge = nullptr;
  std::array<engine::Sprite*, kIcons> foodIcons{};
  engine::Sprite* bigFood = nullptr;
  std::array<std::array<engine::Sprite*, kPiecesPerServing>, 5> foodPieces{};
  engine::Sprite* food6Pile = nullptr;
  engine::Sprite* food6Pack = nullptr;
  engine::Sprite* food6Stream = nullptr;
  engine::Sprite* juiceJug = nullptr;
  engine::Sprite* waterJug = nullptr;
  engine::Sprite* waterPour = nullptr;
  engine::Sprite* flyingPiece = nullptr;

  int foodKind = 0;
  int piecesLeft = 0;
  int eatenPiece = 0;
  bool isGlassDragged = false;
  int jugKind = 0;
  bool isDragging = false;
  engine::Vec2 dragStart;

 private:
  engine::Sprite* addSprite(const std::string& picture, int z, float x, float y, float sx,
                            float sy);
  // The piece being taken to the mouth: one of the chosen food's pieces, or the pile of food 6.
  engine::Sprite* draggedPiece() const;
  bool glassIsFull() const;
  bool glassIsEmpty() const;
  void playLater(float delay, const std::string& file);

  void takePiece(engine::Vec2 p);
  void takeIcon(engine::Vec2 p);
  bool dropGlass();
  bool dropPiece();
  bool dropJug();
  bool dropSolidFood();
  void sendBack();
};
