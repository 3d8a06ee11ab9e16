#include "game/activities/babycare/MinigameView.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/effects/SkeletonNode.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameState.h"
#include "game/overlay/MiniGamePopup.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

namespace {

// Used as the x that a stage moves to, so the speed depends on where it starts. Stage 1 goes from
// 0 to -2048 in 10 s, or 204.8 units a second; the others start at 1024 and cover 3072, or 307.2 a
// second.
constexpr float kScrollDistance = -2048;  // screen units a stage travels in one pass
constexpr float kScrollTime = 10;
constexpr float kOffscreenX = 1024;
constexpr float kPostSpacing = 520;
constexpr float kBoxOffset = 11;
constexpr float kBottomPostY = 151;  // rising from the bottom (flipped)
constexpr float kTopPostY = 721;     // hanging from the top
constexpr float kBirdX = 500;
constexpr float kDummyX = 526;
// Above this y (and below the one under it) the bird cannot fly.
constexpr float kHighestBelow = 600;
constexpr float kLowestAbove = -100;

// `count` must agree with `postCount`, which the collision loops use; with three posts the fourth
// y is only filler.
struct StagePosts {
  float firstX;  // design points, times scaleX
  int count;
  std::array<float, MinigameView::kMaxPosts> y;
};
constexpr StagePosts kStagePosts[MinigameView::kStages] = {
    {519, 3, {kBottomPostY, kTopPostY, kBottomPostY, 0}},
    {319, 3, {kTopPostY, kBottomPostY, kTopPostY, 0}},
    {219, 4, {kBottomPostY, kTopPostY, kBottomPostY, kTopPostY}},
    {519, 3, {kBottomPostY, kTopPostY, kBottomPostY, 0}},
};

const Color4B kScoreColour{255, 242, 180, 255};

}  // namespace

FrameParams MinigameView::sceneParams() { return screens::frameRow(kScreenName); }

Scene* MinigameView::createScene() { return screenkit::sceneWith<MinigameView>(); }

MinigameView* MinigameView::create() { return createAndInit<MinigameView>(); }

void MinigameView::buildContent() {
  // A hidden copy of the background carries the lane lock: a 0.2 s delay run on it spaces the
  // lane changes.
  moveLock = Sprite::create("MinigameView_Bg.png");
  moveLock->setPosition(1024 * scaleX, 384 * scaleY);
  moveLock->setScale(scaleX, scaleY);
  moveLock->setVisible(false);
  addChild(moveLock, 0);

  for (int s = 1; s <= kStages; ++s) {
    Layer* stage = Layer::create();
    // Stage 1 is in view from the start; the others wait to the right until `entryLayer` moves
    // them.
    stage->setPosition(s == 1 ? 0.0f : kOffscreenX, 0);
    addChild(stage, 0);
    stageLayers[static_cast<size_t>(s)] = stage;

    Sprite* bg = Sprite::create("MinigameView_Bg.png");
    bg->setPosition(1024 * scaleX, 384 * scaleY);
    bg->setScale(scaleX, scaleY);
    stage->addChild(bg, 0);
    stageBackgrounds[static_cast<size_t>(s)] = bg;

    const StagePosts& layout = kStagePosts[s - 1];
    // Only the first x is scaled, the spacing is not. With `scaleX` 1 the four posts of stage 3
    // stand at 219, 739, 1259 and 1779 in their layer.
    float x = layout.firstX * scaleX;
    for (int i = 1; i <= layout.count; ++i) {
      const float y = layout.y[static_cast<size_t>(i - 1)];
      // The exact comparison of floats holds because y is copied unchanged from the same constant.
      // Scaling y before this test would break it.
      const bool rising = y == kBottomPostY;
      Sprite* post = Sprite::create("MinigameView_Wood.png");
      post->setPosition(x, y);
      post->setScale(scaleX, scaleY);
      post->setFlippedY(rising);
      stage->addChild(post, 0);
      Sprite* box = Sprite::create("MinigameView_WoodDummy.png");
      box->setPosition(x + kBoxOffset, y);
      box->setScale(scaleX, scaleY);
      box->setFlippedY(rising);
      // Hiding the box only stops it being drawn; its bounding box still serves the collision
      // tests.
      box->setVisible(false);
      stage->addChild(box, 0);
      posts[static_cast<size_t>(s)][static_cast<size_t>(i)] = post;
      postBoxes[static_cast<size_t>(s)][static_cast<size_t>(i)] = box;
      x += kPostSpacing;
    }
  }

  flyingBird = SkeletonNode::createWithJsonFile("flay bird.json", "flay bird.atlas", 1.0f);
  flyingBird->setPosition(kBirdX * scaleX, 400 * scaleY);
  flyingBird->setScale(0.4f * scaleX, 0.4f * scaleY);
  flyingBird->setAnimation(1, "animation", true);
  addChild(flyingBird, 1);

  dummyBird = Sprite::create("dummybird.png");
  dummyBird->setPosition(kDummyX * scaleX, 513 * scaleY);
  dummyBird->setScale(0.4f * scaleX, 0.4f * scaleY);
  dummyBird->setColor({255, 0, 0});
  // At z -1 it lies behind the stage backgrounds. It starts 113 design points above the drawn
  // bird, and `changeLane` keeps that distance.
  addChild(dummyBird, -1);

  upButton = Sprite::create("MiniGame_Up.png");
  upButton->setPosition(53 * scaleX, 441 * scaleY);
  upButton->setScale(scaleX, scaleY);
  addChild(upButton, 0);
  downButton = Sprite::create("MiniGame_Down.png");
  downButton->setPosition(53 * scaleX, 370 * scaleY);
  downButton->setScale(scaleX, scaleY);
  addChild(downButton, 0);

  auto scoreText = [this](const std::string& text, float x) {
    Label* l = Label::createWithTTF(text, MiniGamePopup::kFont, 40);
    l->setPosition(x * scaleX, 597 * scaleY);
    l->setScale(scaleX, scaleY);
    l->setTextColor(kScoreColour);
    addChild(l, 0);
    return l;
  };
  scoreCaption = scoreText("Score:", 174);
  scoreLabel = scoreText("00", 255);

  MiniGamePopupStyle style;
  style.title = "GOOD!";
  style.titlePosition = {517, 520};
  style.titleColor = {kScoreColour.r, kScoreColour.g, kScoreColour.b};
  style.buttonY = {220, 220, 220};
  style.closeShown = true;
  style.closePosition = {730, 545};
  style.iconRaise = 40;
  style.scoreText = "YOUR SCORE:00";
  style.scorePosition = {511, 310};
  style.scoreFontSize = 45;
  style.growsWithBackOut = true;
  // Replay is given the scene factory, so a new game gets fresh boxes and a zero score instead of
  // resetting this one.
  style.replay = &MinigameView::createScene;
  miniGamePopup = MiniGamePopup::create(style);
  addChild(miniGamePopup, 2);

  scoreRod = Sprite::create("MiniGameRod.png");
  scoreRod->setPosition(172 * scaleX, 381 * scaleY);
  scoreRod->setScale(scaleX, scaleY);
  scoreRod->setVisible(false);
  addChild(scoreRod, 0);
}

// --- Stages ----------------------------------------------------------------------------------

void MinigameView::entryLayer(int stage, int stopped, float delay, void (MinigameView::*next)()) {
  // The stage stopped here is never the one whose background timer is making this call. In the
  // cycle a stage starts again after 18 s, well after its 10 s scroll has ended.
  stageLayers[static_cast<size_t>(stopped)]->stopAllActions();
  stageBackgrounds[static_cast<size_t>(stopped)]->stopAllActions();
  Layer* layer = stageLayers[static_cast<size_t>(stage)];
  // Once out at the left, the layer jumps back to 1024 to be ready for its next pass.
  layer->runAction(
      Sequence::create(MoveTo::create(kScrollTime, {kScrollDistance, 0}),
                       CallFunc::create([layer] { layer->setPositionX(kOffscreenX); })));
  stageBackgrounds[static_cast<size_t>(stage)]->runAction(Sequence::create(
      DelayTime::create(delay), CallFunc::create([this, next] { (this->*next)(); })));
}

void MinigameView::entryLayer1() { entryLayer(1, 2, 5.0f, &MinigameView::entryLayer2); }
void MinigameView::entryLayer2() { entryLayer(2, 3, 6.0f, &MinigameView::entryLayer3); }
void MinigameView::entryLayer3() { entryLayer(3, 1, 6.0f, &MinigameView::entryLayer4); }
void MinigameView::entryLayer4() { entryLayer(4, 2, 6.0f, &MinigameView::entryLayer2); }

// --- Collisions and scoring ------------------------------------------------------------------

Rect MinigameView::boxInStageOf(const Sprite* standIn, const Sprite* box) {
  Rect r = standIn->getBoundingBox();
  const Vec2 world = standIn->getParent()->convertToWorldSpace(r.origin);
  r.origin = box->getParent()->convertToNodeSpace(world);
  return r;
}

bool MinigameView::touches(const Sprite* standIn, const Sprite* box) {
  // A running action on a post box marks it as spent: `checkHit` starts one on the box that was
  // struck.
  return boxInStageOf(standIn, box).intersects(box->getBoundingBox()) &&
         box->getNumberOfRunningActions() == 0;
}

void MinigameView::update(float) {
  checkHit();
  checkHitScore();
}

void MinigameView::checkHit() {
  if (isStartpop) return;
  for (int s = 1; s <= kStages; ++s) {
    for (int i = 1; i <= postCount(s); ++i) {
      Sprite* box = postBoxes[static_cast<size_t>(s)][static_cast<size_t>(i)];
      if (!touches(dummyBird, box)) continue;
      box->runAction(Sequence::create(DelayTime::create(4.0f), ScaleTo::create(0.0f, 0.7f)));
      // This also unschedules the update, which is what `checkHitScore` looks at next in the same
      // frame.
      stopAllCustomFunctions();
      // The game is over: nothing else may collide or score in this frame.
      return;
    }
  }
}

void MinigameView::checkHitScore() {
  if (isStartpop || !isUpdateScheduled()) return;
  for (int s = 1; s <= kStages; ++s) {
    for (int i = 1; i <= postCount(s); ++i) {
      Sprite* box = postBoxes[static_cast<size_t>(s)][static_cast<size_t>(i)];
      if (!touches(scoreRod, box)) continue;
      // The box still has the scale given in `buildContent`, so it hasn't scored yet. Its scale
      // drops to 0 before the next frame, so a box that overlaps the rod for many frames gives 5
      // points once.
      if (box->getScaleX() == scaleX) {
        box->setScale(0);
        updateScore();
      }
      // At most one touching box per stage is handled in a frame, whether it scored or was already
      // spent.
      break;
    }
  }
}

void MinigameView::updateScore() {
  score += 5;
  scoreLabel->setString(std::to_string(score));
}

// Both nodes of each stage must be stopped: the layer holds the scroll and the background holds
// the timer, which would otherwise start the next stage after the game is over.
void MinigameView::stopAllCustomFunctions() {
  for (int s = 1; s <= kStages; ++s) {
    stageLayers[static_cast<size_t>(s)]->stopAllActions();
    stageBackgrounds[static_cast<size_t>(s)]->stopAllActions();
  }
  unscheduleUpdate();

  // The fall ends at y -200, below the screen, after 1 s, just as the popup's own delay runs out.
  flyingBird->runAction(Spawn::create(
      MoveTo::create(1.0f, {flyingBird->getPositionX() + 200, -200}), RotateTo::create(1.0f, 30)));

  // Eight posts make 40 and give "GOOD"; seven make 35 and give "BAD".
  const bool good = score >= kGoodScore;
  miniGamePopup->popupIcon->setTexture(good ? "MiniGame_Icon1.png" : "MiniGame_Icon2.png");
  miniGamePopup->popupTitle->setString(good ? "GOOD" : "BAD");
  miniGamePopup->popupScoreLabel->setString("YOUR SCORE:" + std::to_string(score));
  // An opacity of 250 looks almost the same but fails the test for 255 in `laneButtonReady`, so
  // the lane buttons stop working.
  downButton->setOpacity(250);
  upButton->setOpacity(250);
  miniGamePopup->showAfter(1.0f);
}

// --- Touches ---------------------------------------------------------------------------------

bool MinigameView::laneButtonReady(const Sprite* button, Vec2 p) const {
  return button->getBoundingBox().containsPoint(p) && moveLock->getNumberOfRunningActions() == 0 &&
         button->getOpacity() == 255;
}

void MinigameView::pulse(Sprite* button) {
  button->runAction(Sequence::create(ScaleTo::create(0.1f, 0.95f), ScaleTo::create(0.1f, 1.0f)));
}

void MinigameView::changeLane(float dy) {
  moveLock->runAction(DelayTime::create(0.2f));
  flyingBird->setPosition(kBirdX * scaleX, flyingBird->getPositionY() + dy);
  dummyBird->setPosition(kDummyX * scaleX, dummyBird->getPositionY() + dy);
}

void MinigameView::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow || overlay->introPopup->getScale() == 1.0f) return;
  // The popup takes the raw touch location, while the lane buttons below are tested in this
  // layer's space.
  if (miniGamePopup->getScale() == 1.0f) miniGamePopup->touch(touches[0]->getLocation());
  const Vec2 p = touchInLayer(touches);
  if (laneButtonReady(upButton, p)) {
    pulse(upButton);
    // With `scaleY` 1 the bird starts at 400 and can rise to 500, as 600 is not below the limit.
    // Going down it can reach 0, as -100 is not above the lower limit. A refused step still pulses
    // the button.
    if (flyingBird->getPositionY() + kLaneStep < kHighestBelow) changeLane(kLaneStep);
  } else if (laneButtonReady(downButton, p)) {
    pulse(downButton);
    if (flyingBird->getPositionY() - kLaneStep > kLowestAbove) changeLane(-kLaneStep);
  }
}

void MinigameView::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void MinigameView::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
  if (touches.empty() || isExitShow) return;
  const Vec2 p = touchInLayer(touches);
  log().writef("Vec2(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(p.x), static_cast<double>(p.y));
}

std::string MinigameView::playStateProblem() const {
  // Thirteen posts score on their first pass, five points each.
  if (score < 0 || score > 65 || score % 5 != 0) return "score " + std::to_string(score);
  return {};
}
