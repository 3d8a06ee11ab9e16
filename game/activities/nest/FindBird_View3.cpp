/*
 * Runs a search game on a landscape that scrolls under the finger. buildContent draws a random
 * permutation, places the birds by it and stores its inverse in the plants' tags, so that the tag
 * alone decides what a tap yields. A touch is judged when it ends: after a short travel the plant
 * under the finger goes to openPlant, which branches to babyFound or wrongBird. Plants, birds and
 * marks are children of worldLayer and are compared in its coordinates, while the arrow belongs to
 * the scene and stays at the screen edge.
 */
#include "game/activities/nest/FindBird_View3.h"

#include <cmath>

#include "engine/actions/Action.h"
#include "engine/base/Random.h"
#include "engine/base/Runtime.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/overlay/Hint.h"
#include "game/overlay/Particle.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

namespace {
constexpr float kRaise = 70;

// Where each plant stands and where its mark appears, in landscape points.
struct PlantPlace {
  const char* picture;
  Vec2 plant;
  Vec2 mark;
};
// Entry i - 1 belongs to plant i, in the same order as birdSpots: plant 2 stands at (464, 139) and
// spot 2 at (470, 158).
constexpr PlantPlace kPlants[FindBird_View3::kBirds] = {
    {"FindBird_View3_Plant4.png", {132, 235}, {271, 277}},
    {"FindBird_View3_Plant2.png", {464, 139}, {575, 207}},
    {"FindBird_View3_Plant1.png", {657, 324}, {785, 388}},
    {"FindBird_View3_Plant3.png", {879, 149}, {979, 215}},
    {"FindBird_View3_Plant2.png", {1427, 135}, {1533, 203}},
    {"FindBird_View3_Plant1.png", {1808, 126}, {1922, 191}},
};

// A bird's two pictures shown in turn for ever.
Action* flutter(int bird) {
  // This action has no end, so the callers run it beside a bird's moves and not as a step before
  // them.
  return RepeatForever::create(
      FrameAnimation::create({numberedPicture("FindBird_View3_Bird%d_1.png", bird),
                              numberedPicture("FindBird_View3_Bird%d_2.png", bird)},
                             0.2f));
}
}  // namespace

FrameParams FindBird_View3::sceneParams() { return screens::frameRow(kScreenName); }

Scene* FindBird_View3::createScene() { return screenkit::sceneWith<FindBird_View3>(); }

FindBird_View3* FindBird_View3::create() { return createAndInit<FindBird_View3>(); }

// Draws with rejection until no two birds share a spot. With n = 3 and draws 2, 2, 1, bird 2
// clashes with bird 1 and loses its spot; birds 1 and 3 keep 2 and 1, and passes repeat until bird
// 2 draws 3. A count of zero or less leaves the arrays untouched, and a larger one than kBirds is
// cut to fit them.
void FindBird_View3::Random_numberPos(int n, int) {
  const int count = std::min(n, kBirds);
  if (count <= 0) return;
  do {
    hasDuplicate = false;
    duplicateCount = 0;
    // A number is drawn for every bird; only the ones without a spot keep theirs.
    for (int k = 1; k <= count; ++k) {
      lastRandom =
          static_cast<int>(engine::random().next() % static_cast<std::uint32_t>(count)) + 1;
      // spotFilled is indexed by bird, not by spot. The flags stay set after the return, so a
      // second call with the same n would keep the old permutation.
      if (!spotFilled[static_cast<size_t>(k)]) {
        spotFilled[static_cast<size_t>(k)] = true;
        randomSpot[static_cast<size_t>(k)] = lastRandom;
      }
    }
    // A bird that drew a spot an earlier bird already holds draws again.
    for (int k = 1; k <= count; ++k) {
      for (int j = 1; j < k; ++j) {
        if (randomSpot[static_cast<size_t>(k)] == randomSpot[static_cast<size_t>(j)]) {
          // Zero lies outside the drawn range 1..count, so it cannot clash with a real spot. Two
          // cleared birds do match each other: draws 2, 2, 2 give a duplicateCount of 3 for two
          // birds to redraw, which does no harm because the loop tests it for zero only.
          randomSpot[static_cast<size_t>(k)] = 0;
          spotFilled[static_cast<size_t>(k)] = false;
          hasDuplicate = true;
          ++duplicateCount;
        }
      }
    }
  } while (duplicateCount != 0);
}

void FindBird_View3::buildContent() {
  posLogIndex = 1;
  overlay->introPopup->setScale(0);

  worldLayer = Layer::create();
  worldLayer->setPosition(0, 0);
  addChild(worldLayer, 0);
  hintLayer = Hint::create();
  worldLayer->addChild(hintLayer, 100);

  background = Sprite::create("FindBird_View3_Bg.png");
  background->setPosition(1024 * scaleX, 384 * scaleY);
  background->setScale(scaleX, scaleY);
  worldLayer->addChild(background, 0);
  branch = Sprite::create("FB_View3_Branch.png");
  branch->setPosition(1024 * scaleX, 384 * scaleY);
  branch->setScale(scaleX, scaleY);
  worldLayer->addChild(branch, 1);

  const Vec2 treeAt[3] = {{244, 465}, {1055, 466}, {1808, 481}};
  for (int i = 1; i <= 3; ++i) {
    Sprite* t = Sprite::create(numberedPicture("FindBird_View3_BigTree%d.png", i));
    t->setPosition(treeAt[i - 1].x * scaleX, treeAt[i - 1].y * scaleY);
    t->setScale(scaleX, scaleY);
    worldLayer->addChild(t, 0);
    bigTrees[static_cast<size_t>(i)] = t;
  }

  birdSpots = {Vec2{},
               Vec2{126 * scaleX, 252 * scaleY - 20},
               Vec2{470 * scaleX, 158 * scaleY},
               Vec2{663 * scaleX, 348 * scaleY - 20},
               Vec2{883 * scaleX, 163 * scaleY},
               Vec2{1429 * scaleX, 158 * scaleY},
               Vec2{1819 * scaleX, 151 * scaleY - 20}};
  // Must come before the birds are placed and the plants tagged, since both read randomSpot.
  Random_numberPos(kBirds, 1);

  // The birds first, so that every plant is drawn in front of the bird behind it.
  for (int i = 1; i <= kBirds; ++i) {
    Sprite* bird = Sprite::create(numberedPicture("FindBird_View3_Bird%d_1.png", i));
    bird->setPosition(birdSpots[static_cast<size_t>(randomSpot[static_cast<size_t>(i)])]);
    bird->setScale(0.5f * scaleX, 0.5f * scaleY);
    worldLayer->addChild(bird, 0);
    hiddenBirds[static_cast<size_t>(i)] = bird;
  }
  for (int i = 1; i <= kBirds; ++i) {
    const PlantPlace& place = kPlants[i - 1];
    Sprite* plant = Sprite::create("FindBird_View3_Plant1.png");
    // Plants 3 and 6 already have the right picture from the line above. A new picture for either
    // of them in kPlants takes effect only if this test lets it through.
    if (i == 1 || i == 2 || i == 4 || i == 5) plant->setTexture(place.picture);
    plant->setPosition(place.plant.x * scaleX, place.plant.y * scaleY);
    plant->setScale(scaleX, scaleY);
    worldLayer->addChild(plant, 0);
    Img_Plants[static_cast<size_t>(i)] = plant;

    Sprite* mark = Sprite::create("FindBird_View3_Ans2.png");
    mark->setPosition(place.mark.x * scaleX, place.mark.y * scaleY);
    mark->setScale(scaleX, scaleY);
    mark->setVisible(false);
    worldLayer->addChild(mark, 0);
    answerMarks[static_cast<size_t>(i)] = mark;
  }
  // Each plant is tagged with the bird hiding behind it.
  for (int i = 1; i <= kBirds; ++i) {
    // Inverts the permutation: if randomSpot[5] is 2, bird 5 sits at spot 2 and plant 2 gets tag
    // 5. As randomSpot is a permutation, the search finds one bird for each plant.
    for (int k = 1; k <= kBirds; ++k) {
      if (randomSpot[static_cast<size_t>(k)] != i) continue;
      Img_Plants[static_cast<size_t>(i)]->setTag(k);
      break;
    }
    log().writef("Img_Plants[%d]->Tag = %d", i, Img_Plants[static_cast<size_t>(i)]->getTag());
  }

  // The hint points at plant 1 whichever bird is there, so it does not give the baby away. It
  // shares worldLayer with the plant, so the plant's position can be used directly and the hint
  // scrolls along.
  const Vec2 first = Img_Plants[1]->getPosition();
  hintLayer->pressHint(0.5f, {first.x + 50, first.y - 50});
  setPositionY(getPositionY() + kRaise * scaleY);
  background->setPositionY(background->getPositionY() - kRaise);

  // The arrow at the right edge bounces, inviting a drag to the left.
  scrollArrow = Sprite::create("commonHint_arrow.png");
  scrollArrow->setPosition(973 * scaleX, 348 * scaleY);
  scrollArrow->setScale(0.8f * scaleX, 0.8f * scaleY);
  scrollArrow->setRotation(-90);
  addChild(scrollArrow, 10);
  scrollArrow->runAction(RepeatForever::create(
      Sequence::create(MoveTo::create(0.5f, {973 * scaleX - 30, 348 * scaleY}),
                       MoveTo::create(0.5f, {973 * scaleX, 348 * scaleY}))));
}

void FindBird_View3::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  touchStart = touchInLayer(touches);
}

void FindBird_View3::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow) return;
  const Vec2 p = touchInLayer(touches);
  const float candidate = (p.x - touchStart.x) + worldLayer->getPositionX();
  if (worldLayer->getNumberOfRunningActions() > 0) return;
  // The landscape is 2048 wide and the screen shows 1024, which gives the range from -1024 to 0,
  // scaled.
  if (candidate < -1024 * scaleX || candidate > 0) return;
  worldLayer->setPosition(worldLayer->getPosition() + touches[0]->getDelta());
  // Drops the vertical part of the finger's movement that the line above has added.
  worldLayer->setPositionY(0);
}

void FindBird_View3::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty()) return;
  // Plant boxes are in worldLayer's space, so the touch is converted to it; the hit test then
  // holds at whatever place the landscape has been scrolled to.
  touchInWorld = worldLayer->convertToNodeSpace(touches[0]->getLocation());
  if (isExitShow) return;
  if (touchInWorld.x >= kFarSideX) scrollArrow->setVisible(false);
  const Vec2 end = touchInLayer(touches);
  // Start and end are compared, not the path between. Moving by (20, 20) gives 28.3 and is a tap;
  // (20, 30) gives 36.1 and is not.
  const float travelled = std::hypot(end.x - touchStart.x, end.y - touchStart.y);
  if (travelled < kTapDistance && worldLayer->getNumberOfRunningActions() == 0) {
    for (int i = 1; i <= kBirds; ++i) {
      if (!Img_Plants[static_cast<size_t>(i)]->getBoundingBox().containsPoint(touchInWorld)) {
        continue;
      }
      openPlant(i);
      // One tap opens one plant; where boxes overlap, the lowest number wins.
      break;
    }
  }
  ++posLogIndex;
}

void FindBird_View3::openPlant(int plant) {
  hintLayer->HideHandHint();
  const int bird = Img_Plants[static_cast<size_t>(plant)]->getTag();
  // The tag is used as an index into hiddenBirds, so a value outside 1..kBirds must stop here.
  if (bird < 1 || bird > kBirds) return;
  if (bird == kBaby) {
    babyFound(plant);
  } else {
    wrongBird(plant, bird);
  }
}

void FindBird_View3::babyFound(int plant) {
  Sprite* mark = answerMarks[static_cast<size_t>(plant)];
  mark->setVisible(true);
  mark->setColor({0, 0, 0});
  mark->setTexture("FindBird_View3_Ans1.png");

  Sprite* baby = hiddenBirds[static_cast<size_t>(kBaby)];
  const float x = baby->getPositionX();
  baby->runAction(flutter(kBaby));
  baby->runAction(Sequence::create(ScaleTo::create(0.5f, scaleX, scaleY),
                                   MoveTo::create(4.0f, {x, 500 * scaleY})));
  // The wait of 4.5 s covers the growth of 0.5 s and the rise of 4 s, so the hops start where the
  // rise ends and do not compete with it for the position.
  baby->runAction(Sequence::create(DelayTime::create(4.5f), RepeatForever::create(JumpTo::create(
                                                                2.0f, {x, 500 * scaleY}, 20, 1))));

  particleLayer->showParticle({512, 384}, true, 4.0f);
  showCompletionPopup(4.0f);
}

// The plant number selects the mark and the bird number the sprite; the two differ wherever the
// shuffle moved a bird. The target of 1200 lies above the 768 high screen, so the bird leaves the
// picture.
void FindBird_View3::wrongBird(int plant, int bird) {
  Sprite* mark = answerMarks[static_cast<size_t>(plant)];
  mark->setVisible(true);
  mark->setTexture("FindBird_View3_Ans2.png");

  Sprite* b = hiddenBirds[static_cast<size_t>(bird)];
  b->runAction(flutter(bird));
  b->runAction(Sequence::create(ScaleTo::create(0.5f, scaleX, scaleY),
                                MoveTo::create(4.0f, {b->getPositionX(), 1200 * scaleY})));
}

std::string FindBird_View3::playStateProblem() const {
  std::array<bool, kBirds + 1> seen{};
  for (int k = 1; k <= kBirds; ++k) {
    const int spot = randomSpot[static_cast<size_t>(k)];
    // The range is tested first because spot then indexes seen. Six values within 1..6 without a
    // repeat must be a permutation, so no further check is needed. Before buildContent the spots
    // are zero and are reported as a problem.
    if (spot < 1 || spot > kBirds || seen[static_cast<size_t>(spot)]) {
      return "randomSpot is not a permutation";
    }
    seen[static_cast<size_t>(spot)] = true;
  }
  return {};
}
