/*
 * Runs a feeding scene in which foods are dragged to a plate and then to the bird's beak, and
 * drinks go from jug to glass to beak. A touch is read through a few shared fields: foodKind with
 * piecesLeft at 0 means a food icon is in hand, with piecesLeft above 0 food is on its way or on
 * the plate, eatenPiece marks a held piece and jugKind a jug in hand or pouring. Each drop either
 * succeeds and clears isDragging, or leaves it set so that sendBack returns the item. Timed
 * actions play the servings and also act as locks against new picks.
 */
#include "game/activities/babycare/FeedView.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/overlay/Hint.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

namespace {

// Where the six pieces of foods 1 to 5 lie on the plate.
constexpr float kSlots[5][6][2] = {
    {{453, 333}, {492, 354}, {542, 357}, {498, 315}, {547, 320}, {591, 339}},
    {{462, 359}, {514, 368}, {452, 328}, {514, 335}, {503, 306}, {568, 338}},
    {{478, 357}, {514, 352}, {552, 352}, {450, 337}, {489, 328}, {534, 329}},
    {{467, 364}, {541, 368}, {510, 341}, {450, 328}, {578, 335}, {527, 307}},
    {{456, 349}, {506, 360}, {554, 354}, {582, 327}, {523, 319}, {478, 316}},
};

// Icon centres in unscaled design units, indexed by icon number minus one. The solid foods come
// first and the drinks after them, an order takeIcon relies on when it compares the number with
// kSolidFoods.
constexpr float kIconAt[8][2] = {{910, 494}, {969, 493}, {909, 448}, {967, 444},
                                 {908, 403}, {67, 477},  {965, 399}, {799, 482}};

// The hints point a little below and to the right of their targets (screen units).
const Vec2 kHintOffset{40, -50};

}  // namespace

FrameParams FeedView::sceneParams() { return screens::frameRow(kScreenName); }

Scene* FeedView::createScene() { return screenkit::sceneWith<FeedView>(); }

FeedView* FeedView::create() { return createAndInit<FeedView>(); }

// Both numbers count from 1, so slot(1, 1) gives {453, 333}. The result is unscaled: addSprite
// scales it itself, while reArrangeFood and showFoodInPlate must multiply by scaleX and scaleY.
Vec2 FeedView::slot(int food, int piece) {
  const float* s = kSlots[food - 1][piece - 1];
  return {s[0], s[1]};
}

// Used for food 1; the other foods must hit the smaller zone. Before scaling it spans x 480 to 600
// and y 446 to 546, against x 490 to 539 and y 482 to 528 for the small one.
Rect FeedView::largeMouthZone() const {
  return {480 * scaleX, 446 * scaleY, 120 * scaleX, 100 * scaleY};
}
Rect FeedView::smallMouthZone() const {
  return {490 * scaleX, 482 * scaleY, 49 * scaleX, 46 * scaleY};
}
Rect FeedView::drinkZone() const {
  return {480 * scaleX, 446 * scaleY, 100 * scaleX, 100 * scaleY};
}

// The position is given in design units and scaled here, but sx and sy are used as they come.
// Callers pass scaleX and scaleY for a normal sprite, or 0 for one that waits unseen until an
// action scales it up.
Sprite* FeedView::addSprite(const std::string& picture, int z, float x, float y, float sx,
                            float sy) {
  Sprite* s = Sprite::create(picture);
  s->setPosition(x * scaleX, y * scaleY);
  s->setScale(sx, sy);
  addChild(s, z);
  return s;
}

void FeedView::buildContent() {
  feedBackground = addSprite("FeedView_Bg.png", 0, 512, 384, scaleX, scaleY);
  bird = addSprite("BV_Bird.png", 0, 513, 490, scaleX, scaleY);
  mouthOpen = addSprite("FV_MouthOpen.png", 0, 512, 501, scaleX, scaleY);
  mouthOpen->setVisible(false);
  table = addSprite("FV_Table.png", 0, 511, 197, scaleX, scaleY);
  plate = addSprite("FV_Plate.png", 0, 513, 329, scaleX, scaleY);
  glass = addSprite("FV_Glass.png", 0, 376, 330, scaleX, scaleY);
  // The fillings stand on the glass's bottom and grow upwards; their height is the fill level.
  auto filling = [this](const char* picture) {
    // As a child of the glass the filling travels with it when it is dragged or drunk, and its
    // position is in the glass's own space. The z order of -1 draws it behind the glass picture.
    Sprite* f = Sprite::create(picture);
    f->setAnchorPoint({0.5f, 0.0f});
    f->setPosition(24 * scaleX, 94 * scaleY);
    // Full width but no height is the empty state that glassIsEmpty tests for. Pouring and
    // drinking change the height.
    f->setScale(scaleX, 0);
    glass->addChild(f, -1);
    return f;
  };
  glassWater = filling("FV_GlassWater.png");
  glassJuice = filling("FV_GlassJuice.png");
  fridge = addSprite("FV_Fridge.png", 2, 941, 438, scaleX, scaleY);
  for (int i = 1; i <= kIcons; ++i) {
    foodIcons[static_cast<size_t>(i - 1)] =
        addSprite(numberedPicture("FV_FoodIcon%d.png", i), 0, kIconAt[i - 1][0], kIconAt[i - 1][1],
                  scaleX, scaleY);
  }
  bigFood = addSprite("FV_BigZipFood1.png", 2, 725, 461, scaleX, scaleY);
  bigFood->setVisible(false);
  for (int i = 1; i <= kPiecesPerServing; ++i) {
    for (int k = 1; k <= 5; ++k) {
      const Vec2 at = slot(k, i);
      // The pieces are laid in their slots at scale 0. That scale means "not there" to takePiece
      // as well, so a piece becomes edible when showFoodInPlate scales it up.
      Sprite* s = addSprite(numberedPicture("FV_Food%d.png", k), 0, at.x, at.y, 0, 0);
      if (k == 1) s->setRotation(90);
      foodPieces[static_cast<size_t>(k - 1)][static_cast<size_t>(i - 1)] = s;
    }
  }
  food6Pile = addSprite("FV_Food6.png", 0, 514, 338, 0, 0);
  food6Stream = addSprite("FV_Food6Drop.png", 0, 555, 391, 0, 0);
  food6Pack = addSprite("FV_FoodUse6.png", 0, 652, 380, 0, 0);
  juiceJug = addSprite("FV_JuiceJug.png", 0, 422, 429, 0, 0);
  waterJug = addSprite("FV_WaterJug1.png", 0, 454, 450, 0, 0);
  waterPour = addSprite("FV_WaterPour.png", 0, 368, 401, 0, 0);
  // One sprite plays the flight of every piece in a serving, with its picture changed per food. It
  // is switched by visibility, so its scale stays ready for use.
  flyingPiece = addSprite("FV_Food1.png", 0, 613, 401, scaleX, scaleY);
  flyingPiece->setVisible(false);

  // First the fridge wants opening.
  hintLayer->pressHint(0.4f, fridge->getPosition());
}

// --- Sounds ------------------------------------------------------------------------------------

void FeedView::tapSound() { audio().playEffect("Tap.mp3", false, 1.0f, 0.0f, 1.0f); }

// The background serves as a timer, so these sounds are not cut off when an item's own actions are
// stopped. The file name is captured by value because the callback runs after this call has
// returned.
void FeedView::playLater(float delay, const std::string& file) {
  feedBackground->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([file] {
                                               audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
                                             })));
}

void FeedView::putSound(float delay) { playLater(delay, "put.mp3"); }
void FeedView::eatSound(float delay) { playLater(delay, "eat.mp3"); }
void FeedView::drinkSound(float delay) { playLater(delay, "drink.mp3"); }
void FeedView::liquidFoodSound(float delay) { playLater(delay, "pour_milk.mp3"); }
void FeedView::solidFoodSound(float delay) { playLater(delay, "foodPut.mp3"); }

// --- Helpers -----------------------------------------------------------------------------------

void FeedView::hideHint() { hintLayer->HideHandHint(); }

// Null means no food piece is in hand, which also covers a held icon, jug or glass. Food 6 has a
// single pile, so there eatenPiece is just a flag.
Sprite* FeedView::draggedPiece() const {
  if (eatenPiece == 0 || foodKind == 0) return nullptr;
  return foodKind == kSolidFoods ? food6Pile : piece(foodKind, eatenPiece);
}

// The comparison is exact, so a glass in the middle of pouring or drinking is neither full nor
// empty. With scaleY 1 and a height of 0.5 it can neither be picked up nor refilled.
bool FeedView::glassIsFull() const {
  return glassWater->getScaleY() == scaleY || glassJuice->getScaleY() == scaleY;
}

bool FeedView::glassIsEmpty() const {
  return glassWater->getScaleY() == 0 && glassJuice->getScaleY() == 0;
}

// Eaten pieces stay at scale 0 where they were dropped, so they must return to their slots before
// the next serving scales them up. takeIcon calls this on each accepted pick of a solid food.
void FeedView::reArrangeFood() {
  for (int k = 1; k <= 5; ++k) {
    for (int i = 1; i <= kPiecesPerServing; ++i) {
      const Vec2 at = slot(k, i);
      piece(k, i)->setScale(0);
      piece(k, i)->setPosition(at.x * scaleX, at.y * scaleY);
    }
  }
  food6Pile->setScale(0);
  food6Pile->setPosition(514 * scaleX, 338 * scaleY);
}

// Sets only the general drag state; takePiece has already put the piece number in eatenPiece.
void FeedView::storeAteFoodVal() {
  tapSound();
  hideHint();
  isDragging = true;
}

// Three rounds of 0.1 s shut and 0.3 s open, 1.2 s in all, ending with the open beak hidden.
void FeedView::eatAnim() {
  mouthOpen->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), Show::create(),
                                                       DelayTime::create(0.3f), Hide::create()),
                                      3));
}

// Clearing isDragging tells onTouchesEnded that the drop succeeded, so the piece is not sent home.
// Clearing eatenPiece makes draggedPiece return null again.
void FeedView::hideAteFood() {
  eatAnim();
  eatSound(0);
  eatenPiece = 0;
  piecesLeft -= 1;
  isDragging = false;
  // The plate is empty: another food can be chosen.
  if (piecesLeft == 0) foodKind = 0;
}

// --- Touch began -------------------------------------------------------------------------------

void FeedView::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow || overlay->introPopup->getScale() == 1.0f) return;
  const Vec2 p = touchInLayer(touches);

  // The closed fridge covers the icons; a tap opens it.
  if (fridge->isVisible() && fridge->getBoundingBox().containsPoint(p)) {
    hideHint();
    tapSound();
    fridge->setVisible(false);
    hintLayer->OneWayHint(0.2f, icon(1)->getPosition() + kHintOffset,
                          plate->getPosition() + kHintOffset);
    return;
  }
  // While food is on the plate and the bird is free to eat, only the pieces take touches.
  if (foodKind != 0 && piecesLeft != 0 && bird->getNumberOfRunningActions() == 0) {
    // While a serving is played the bird runs a delay, so this branch is skipped and the touch
    // goes on to the glass and the icons.
    takePiece(p);
    return;
  }
  if (glass->getBoundingBox().containsPoint(p)) {
    // A touch on the glass ends here even when it is not full, so an icon under it is not picked
    // by the same tap.
    if (glassIsFull()) {
      hideHint();
      tapSound();
      // The returned home is not needed, because sendBack and dropGlass use the glass's fixed
      // place.
      catchFlight(glass, {});
      isGlassDragged = true;
      isDragging = true;
    }
    return;
  }
  takeIcon(p);
}

void FeedView::takePiece(Vec2 p) {
  if (foodKind == kSolidFoods) {
    if (food6Pile->getBoundingBox().containsPoint(p)) {
      // A pile taken while it is still being poured stops growing: what is eaten is gone.
      dragStart = catchFlight(food6Pile, food6Pile->getPosition());
      // Without this the running growth would keep overwriting the half size set next. If the drop
      // misses, sendBack gives the pile its full size, even if it was caught half poured.
      food6Pile->stopAllActions();
      food6Pile->setScale(0.5f * scaleX, 0.5f * scaleY);
      eatenPiece = 1;
      storeAteFoodVal();
    }
    return;
  }
  // When pieces overlap, the last one that holds the touch is the one taken. Eaten pieces
  // (scale 0) lie where they were dropped and cannot be taken again.
  // A piece taken again while it flies home follows the finger and keeps its home.
  int taken = 0;
  // The loop runs on after a hit so that the last match wins. The flight is caught after the loop,
  // so an overlapped piece below the chosen one keeps its own actions.
  for (int i = 1; i <= kPiecesPerServing; ++i) {
    Sprite* s = piece(foodKind, i);
    if (s->getScaleX() == 0 || !s->getBoundingBox().containsPoint(p)) continue;
    taken = i;
    eatenPiece = i;
    storeAteFoodVal();
  }
  if (taken != 0) {
    Sprite* s = piece(foodKind, taken);
    dragStart = catchFlight(s, s->getPosition());
  }
}

void FeedView::takeIcon(Vec2 p) {
  // A tap beside the closed fridge gets this far, and must not pick an icon.
  if (fridge->isVisible()) return;
  for (int i = 1; i <= kIcons; ++i) {
    Sprite* s = icon(i);
    if (!s->getBoundingBox().containsPoint(p)) continue;
    hideHint();
    // A solid food needs an empty plate. A drink needs a glass at rest and no other jug in hand or
    // pouring, as jugKind stays set until the pour ends.
    if (i <= kSolidFoods && piecesLeft == 0) {
      tapSound();
      reArrangeFood();
      dragStart = catchFlight(s, s->getPosition());
      if (i != kSolidFoods) s->setScale(2 * scaleX, 2 * scaleY);
      foodKind = i;
      isDragging = true;
    } else if (i > kSolidFoods && glass->getNumberOfRunningActions() == 0 && jugKind == 0) {
      tapSound();
      dragStart = catchFlight(s, s->getPosition());
      jugKind = i;
      isDragging = true;
    }
    // The first icon under the finger settles the touch, even if it may not be picked now.
    return;
  }
}

// --- Touch moved -------------------------------------------------------------------------------

void FeedView::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow || !isDragging) return;
  const Vec2 p = touchInLayer(touches);
  // The order of these tests matches sendBack, so the item that follows the finger is the one
  // returned. The icon test needs piecesLeft at 0, because foodKind also stays set while food is
  // on the plate.
  if (isGlassDragged) {
    glass->setPosition(p);
  } else if (Sprite* held = draggedPiece()) {
    // The piece is held 40 design units above the touch point, so the finger does not cover it.
    held->setPosition(p + Vec2(0, 40 * scaleY));
  } else if (foodKind != 0 && piecesLeft == 0) {
    Sprite* s = icon(foodKind);
    // Lifts the icon above the fridge and the big food, which are at 2; sendBack lowers it to 0
    // again.
    s->setLocalZOrder(5);
    s->setPosition(p);
  } else if (jugKind != 0) {
    Sprite* s = icon(jugKind);
    s->setLocalZOrder(5);
    s->setPosition(p);
    if (jugKind == kJuice) {
      s->setTexture("FV_JuiceJugStraight.png");
    } else {
      s->setScale(2 * scaleX, 2 * scaleY);
    }
  }
}

// --- Touch ended -------------------------------------------------------------------------------

void FeedView::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow) return;
  const Vec2 p = touchInLayer(touches);
  log().writef("Vec2(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
  if (!isDragging) return;
  if (isGlassDragged) {
    dropGlass();
  } else if (eatenPiece != 0) {
    dropPiece();
  } else if (foodKind == 0 && (jugKind == kJuice || jugKind == kWater)) {
    // A jug is accepted only while no food is chosen. One picked up during a serving therefore
    // fails all these branches and flies home.
    dropJug();
  } else if (foodKind >= 1 && foodKind <= kSolidFoods && piecesLeft == 0) {
    dropSolidFood();
  }
  // The results of the drop methods are not read here; a drag flag that is still set is what marks
  // a miss.
  if (isDragging) sendBack();
}

bool FeedView::dropGlass() {
  // The second test keeps the drinking sequence from being started on a glass that is still
  // moving.
  if (!glass->getBoundingBox().intersects(drinkZone()) || glass->getNumberOfRunningActions() != 0) {
    return false;
  }
  isGlassDragged = false;
  isDragging = false;
  drinkSound(0.2f);
  // The glass goes to the beak, is drunk and comes back empty.
  glass->runAction(Sequence::create(MoveTo::create(0.2f, {488 * scaleX, 398 * scaleY}),
                                    DelayTime::create(2.0f),
                                    MoveTo::create(0.5f, {376 * scaleX, 330 * scaleY})));
  // Both fillings are run down without asking which one was full, since the other is at 0 already.
  // The level falls from 0.2 s to 2.2 s, exactly while the glass rests at the beak.
  for (Sprite* f : {glassWater, glassJuice}) {
    f->runAction(Sequence::create(DelayTime::create(0.2f), ScaleTo::create(2.0f, scaleX, 0.0f)));
  }
  return true;
}

bool FeedView::dropPiece() {
  Sprite* s = draggedPiece();
  if (!s) return false;
  const Rect zone = foodKind == 1 ? largeMouthZone() : smallMouthZone();
  if (!s->getBoundingBox().intersects(zone)) return false;
  // Scale 0 marks the piece as eaten, so takePiece skips it from now on.
  s->setScale(0);
  if (s == food6Pile) food6Pile->setPosition(514 * scaleX, 338 * scaleY);
  hideAteFood();
  return true;
}

bool FeedView::dropJug() {
  Sprite* s = icon(jugKind);
  // The glass must be fully empty, so drinks cannot be mixed or poured over a rest.
  if (!s->getBoundingBox().intersects(glass->getBoundingBox()) || !glassIsEmpty()) return false;
  isDragging = false;
  liquidFoodSound(0.5f);
  const Vec2 back = dragStart;
  const float sx = scaleX, sy = scaleY;
  // The icon flies to the glass, hides while the big jug pours, and flies home.
  if (jugKind == kJuice) {
    s->runAction(Sequence::create(MoveTo::create(0.5f, juiceJug->getPosition()), Hide::create(),
                                  DelayTime::create(2.0f), Show::create(), CallFunc::create([s] {
                                    // onTouchesMoved gave the juice icon its pouring picture, so
                                    // the normal one is restored before it flies home.
                                    s->setTexture(numberedPicture("FV_FoodIcon%d.png", kJuice));
                                  }),
                                  MoveTo::create(0.5f, back), ScaleTo::create(0.0f, sx, sy)));
    // The jug appears at 0.5 s, when the icon arrives, and goes at 2.5 s. Clearing jugKind then
    // allows the next jug to be picked, by which time the glass has become full.
    juiceJug->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.0f, sx, sy),
                                         DelayTime::create(2.0f), ScaleTo::create(0.0f, 0.0f),
                                         CallFunc::create([this] { jugKind = 0; })));
    glassJuice->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(2.0f, sx, sy)));
  } else {
    // The water jug pours from the juice jug's place too.
    s->runAction(Sequence::create(MoveTo::create(0.5f, juiceJug->getPosition()), Hide::create(),
                                  DelayTime::create(2.0f), Show::create(),
                                  MoveTo::create(0.5f, back), ScaleTo::create(0.0f, sx, sy)));
    waterJug->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.0f, sx, sy),
                                         DelayTime::create(2.0f), ScaleTo::create(0.0f, 0.0f),
                                         CallFunc::create([this] { jugKind = 0; })));
    waterPour->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.0f, sx, sy),
                                          DelayTime::create(2.0f), ScaleTo::create(0.0f, 0.0f)));
    glassWater->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(2.0f, sx, sy)));
  }
  // Starts at 2.5 s, when the filling reaches full height and the glass can be picked up.
  hintLayer->OneWayHint(2.5f, glass->getPosition() + kHintOffset, {553 * sx, 478 * sy});
  return true;
}

bool FeedView::dropSolidFood() {
  Sprite* s = icon(foodKind);
  if (!s->getBoundingBox().intersects(plate->getBoundingBox())) return false;
  isDragging = false;
  // A placeholder that stops the icon from counting as still in hand during its flight. For foods
  // 1 to 5 showFoodInPlate replaces it with the real count; for food 6 it is the real count, one
  // pile.
  piecesLeft = 1;
  const float sx = scaleX, sy = scaleY;
  if (foodKind != kSolidFoods) {
    putSound(0.5f);
    // Copied because the callback runs half a second later and should not depend on the field at
    // that time.
    const int kind = foodKind;
    s->runAction(Sequence::create(MoveTo::create(0.5f, bigFood->getPosition()), Hide::create(),
                                  CallFunc::create([this, kind] {
                                    bigFood->setTexture(
                                        numberedPicture("FV_BigZipFood%d.png", kind));
                                    bigFood->setVisible(true);
                                  })));
    flyingPiece->setTexture(numberedPicture("FV_Food%d.png", foodKind));
    // Waits the 0.5 s the icon needs to reach the big package, so the pieces start after it has
    // arrived.
    scheduleOnce([this](float) { showFoodInPlate(); }, 0.5f, "showFoodInPlate");
    return true;
  }
  // Food 6 is poured straight from its package: one pile, one serving, no hint.
  playLater(0.5f, "add flour.mp3");
  s->runAction(Sequence::create(MoveTo::create(0.5f, food6Stream->getPosition()), Hide::create(),
                                DelayTime::create(2.0f), Show::create(),
                                MoveTo::create(0.5f, dragStart)));
  for (Sprite* n : {food6Pack, food6Stream}) {
    n->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.0f, sx, sy),
                                  DelayTime::create(2.0f), ScaleTo::create(0.0f, 0.0f)));
  }
  // The pile grows from 0.5 s to 2.5 s, in step with the stream, and can already be taken while it
  // grows.
  food6Pile->runAction(Sequence::create(DelayTime::create(0.5f), ScaleTo::create(2.0f, sx, sy)));
  return true;
}

void FeedView::sendBack() {
  if (isGlassDragged) {
    flyHome(glass, 0.3f, {376 * scaleX, 330 * scaleY});
    isGlassDragged = false;
  }
  if (Sprite* held = draggedPiece()) {
    if (held == food6Pile) food6Pile->setScale(scaleX, scaleY);
    flyHome(held, 0.3f, dragStart);
    eatenPiece = 0;
  } else if (foodKind != 0 && piecesLeft == 0) {
    Sprite* s = icon(foodKind);
    // Undoes the look the icon got in the drag: double size, raised z order and, for juice,
    // another picture.
    s->setScale(scaleX, scaleY);
    s->setLocalZOrder(0);
    s->setTexture(numberedPicture("FV_FoodIcon%d.png", foodKind));
    flyHome(s, 0.3f, dragStart);
    // With foodKind back at 0 and the plate empty, the next touch can choose any food.
    foodKind = 0;
  } else if (jugKind != 0) {
    Sprite* s = icon(jugKind);
    s->setScale(scaleX, scaleY);
    s->setLocalZOrder(0);
    s->setTexture(numberedPicture("FV_FoodIcon%d.png", jugKind));
    flyHome(s, 0.3f, dragStart);
    jugKind = 0;
  }
  // The drag flag stays set until the next accepted pick.
}

// --- Serving -----------------------------------------------------------------------------------

void FeedView::showFoodInPlate() {
  // Drops the placeholder from dropSolidFood, so the loop below counts up from zero to a full
  // serving.
  piecesLeft = 0;
  // The bird may not eat until the serving is over.
  bird->runAction(DelayTime::create(5.0f));
  const float sx = scaleX, sy = scaleY;
  float t = 0.3f;
  for (int i = 1; i <= kPiecesPerServing; ++i) {
    // The sound is timed to the landing, which is 0.3 s after the piece sets off.
    solidFoodSound(t + 0.3f);
    const Vec2 to = slot(foodKind, i);
    // The sequences share one sprite and are staggered by the 0.3 s a flight lasts, so they follow
    // one another. Piece 1 flies from 0.3 s to 0.6 s and piece 6 from 1.8 s to 2.1 s, and each
    // resting piece appears as its flight ends.
    flyingPiece->runAction(
        Sequence::create(DelayTime::create(t), Show::create(), Place::create({613 * sx, 401 * sy}),
                         MoveTo::create(0.3f, {to.x * sx, to.y * sy}), Hide::create()));
    piece(foodKind, i)
        ->runAction(Sequence::create(DelayTime::create(t + 0.3f), ScaleTo::create(0.0f, sx, sy)));
    piecesLeft += 1;
    t += 0.3f;
  }
  Sprite* s = icon(foodKind);
  s->setLocalZOrder(0);
  // After six pieces t is 2.1, so the icon reappears at 3.1 s and is home at 3.6 s. Stopping the
  // bird's delay there opens the plate for eating; without it the lock would last the full 5 s.
  s->runAction(Sequence::create(DelayTime::create(t + 1.0f), Show::create(),
                                ScaleTo::create(0.0f, sx, sy), MoveTo::create(0.5f, dragStart),
                                CallFunc::create([this] { bird->stopAllActions(); })));
  for (Sprite* n : {flyingPiece, bigFood}) {
    // The 3.1 s matches the icon's reappearance for six pieces, so the big package goes as the
    // icon returns. A change to the number of pieces or their spacing has to be carried over here
    // and to the hint below.
    n->runAction(Sequence::create(DelayTime::create(3.1f), Hide::create()));
  }
  hintLayer->OneWayHint(3.1f, plate->getPosition() + kHintOffset, {553 * sx, 478 * sy});
}
