// Level 2: the brush, the mop and the cloth rub their targets away, then thirteen pieces of
// rubbish go into the bin.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/activities/nest/TreeCleaning.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"
#include "game/overlay/ExitPopoupView.h"
#include "game/overlay/setting_penal.h"
#include "tests/support/Harness.h"

namespace {

using engine::Sprite;
using engine::Vec2;
using support::count;
using support::Game;
using support::later;
using support::tapNode;

// Level 2 as the level map starts it; the intro popup is closed unless told otherwise.
TreeCleaning* play(Game& game, bool closeIntro = true) {
  whichLevel = 2;
  isViewLoadFirstTime = true;
  game.runtime().director().replaceScene(screens::levelScene(2));
  game.tick();
  if (closeIntro) {
    game.wait(0.65);
    game.tap(690, 171 + 100);  // the intro's play button, raised with the scene
    game.wait(0.2);
  }
  return game.screen<TreeCleaning>();
}

// Where a point of the scene layer is on the screen.
Vec2 onScreen(const TreeCleaning* s, Vec2 p) { return s->convertToWorldSpace(p); }
void down(Game& game, const TreeCleaning* s, Vec2 p) {
  const Vec2 w = onScreen(s, p);
  game.down(w.x, w.y);
}
void move(Game& game, const TreeCleaning* s, Vec2 p) {
  const Vec2 w = onScreen(s, p);
  game.move(w.x, w.y);
}
void up(Game& game, const TreeCleaning* s, Vec2 p) {
  const Vec2 w = onScreen(s, p);
  game.up(w.x, w.y);
}

// Waits until the current tool is ready to be picked (at most 5 s).
void waitForTool(Game& game, const TreeCleaning* s) {
  for (int i = 0; i < 300; ++i) {
    if (s->toolSprites[static_cast<size_t>(s->currentTool)]->getOpacity() == 255) return;
    game.tick();
  }
  FAIL() << "tool " << s->currentTool << " never became ready";
}

// Picks the current tool at its dock.
void pickTool(Game& game, const TreeCleaning* s) {
  waitForTool(game, s);
  down(game, s, s->toolDockPos[static_cast<size_t>(s->currentTool)]);
  ASSERT_TRUE(s->isDragging);
}

// The touch point that puts the held rubbing tool's tip on `target`: found by one move, as a
// finger would feel its way.
Vec2 touchFor(const TreeCleaning* s, Vec2 target) {
  const Vec2 probe = s->toolProbe->getPosition();
  const Vec2 finger = s->toolSprites[static_cast<size_t>(s->currentTool)]->getPosition();
  return target - (probe - finger);
}

// Rubs with the held tool `steps` times at the point that puts its tip on `target`.
void rubAt(Game& game, const TreeCleaning* s, Vec2 target, int steps) {
  move(game, s, s->toolDockPos[static_cast<size_t>(s->currentTool)]);  // learn the tip's offset
  const Vec2 p = touchFor(s, target);
  for (int i = 0; i < steps; ++i) move(game, s, p);
}

// Finishes the current rubbing tool's group with one last step: all but one target are already
// clean and the last one needs a single step.
void finishGroup(Game& game, TreeCleaning* s) {
  pickTool(game, s);
  const auto targets = s->targetsOf(s->currentTool);
  for (Sprite* t : targets) t->setOpacity(0);
  targets[0]->setOpacity(5);
  rubAt(game, s, targets[0]->getPosition(), 1);
  ASSERT_FALSE(s->isDragging);
  up(game, s, targets[0]->getPosition());
}

// Plays the three rubbing tools quickly and waits until the bin has fully arrived.
TreeCleaning* toBin(Game& game) {
  TreeCleaning* s = play(game);
  for (int tool = 2; tool <= 4; ++tool) finishGroup(game, s);
  waitForTool(game, s);
  game.wait(0.6);  // its front follows
  EXPECT_EQ(s->currentTool, TreeCleaning::kBin);
  return s;
}

// Drags rubbish item j onto the bin's mouth.
void bin(Game& game, TreeCleaning* s, int j) {
  down(game, s, s->rubbishSprites[static_cast<size_t>(j)]->getPosition());
  move(game, s, s->binProbe->getPosition());
  up(game, s, s->binProbe->getPosition());
}

int effectPlays(const Game& game, std::size_t from, const std::string& file) {
  int n = 0;
  for (const auto& line : game.traceSince(from, "effect")) {
    n += line.rfind("play \"" + file + "\"", 0) == 0;
  }
  return n;
}

TEST(TreeCleaning, FrameAndLayout) {
  Game game(later());
  TreeCleaning* s = play(game);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->hintLayer, nullptr);
  EXPECT_EQ(s->overlay->introLabel->getString(),
            "Help the Princess Cleanup the Tree so that the Bird can reside on it!");
  EXPECT_EQ(s->overlay->backButton->getPosition(), Vec2(50, 600));
  EXPECT_EQ(s->overlay->getLocalZOrder(), 300);
  EXPECT_EQ(s->getTag(), 100);
  // Everything stands 100 higher except the background, which stays where it was.
  EXPECT_FLOAT_EQ(s->getPositionY(), 100);
  EXPECT_EQ(onScreen(s, s->background->getPosition()), Vec2(512, 384));
  EXPECT_EQ(onScreen(s, s->webSprites[1]->getPosition()), Vec2(820, 580));
  EXPECT_EQ(s->treeLoan->getPosition(), Vec2(5120, 264));
  EXPECT_EQ(s->binProbe->getPosition(), Vec2(113, 233));
  EXPECT_FALSE(s->binProbe->isVisible());
  EXPECT_FALSE(s->toolProbe->isVisible());
  // The bin lies behind the rubbish, its front over it.
  EXPECT_EQ(s->toolSprites[5]->getLocalZOrder(), 9);
  EXPECT_EQ(s->rubbishSprites[1]->getLocalZOrder(), 10);
  EXPECT_EQ(s->binFront->getLocalZOrder(), 20);
  EXPECT_EQ(s->toolSprites[5]->getPosition(), Vec2(-1500, 122));
  EXPECT_EQ(s->toolSprites[3]->getPosition(), Vec2(1500, 166));
  EXPECT_FLOAT_EQ(s->toolSprites[2]->getScale(), 0.9f);
  EXPECT_EQ(s->webMarkers[2]->getNumberOfRunningActions(), 1);  // bouncing, unseen
  EXPECT_FALSE(s->webMarkers[2]->isVisible());
  // A rubbish marker bounces 20 up from 60 over its piece.
  EXPECT_FLOAT_EQ(s->rubbishMarkers[7]->getPositionX(), 653);
  EXPECT_GE(s->rubbishMarkers[7]->getPositionY(), 59);
  EXPECT_LE(s->rubbishMarkers[7]->getPositionY(), 79);
  EXPECT_EQ(s->currentTool, 2);
  EXPECT_EQ(s->posLogIndex, 2);  // the intro's play tap was logged
  game.wait(1.0);
  EXPECT_EQ(count(game.logLines(), "FullADSCache"), 1);
  EXPECT_TRUE(game.runtime().catalog().unknownNames().empty())
      << *game.runtime().catalog().unknownNames().begin();
}

TEST(TreeCleaning, ToolsArePickableOnlyOnceTheyHaveArrivedAndFadedIn) {
  Game game(later());
  TreeCleaning* s = play(game);  // 0.85 s after the scene came in
  Sprite* brush = s->toolSprites[2];
  struct Case {
    double waitBefore;
    bool picked;
  };
  // Still sliding in (it arrives at 1 s), then fading (ready at 1.5 s), then ready.
  for (const Case c : {Case{0.0, false}, Case{0.4, false}, Case{0.3, true}}) {
    SCOPED_TRACE(c.waitBefore);
    game.wait(c.waitBefore);
    down(game, s, brush->getPosition());
    EXPECT_EQ(s->isDragging, c.picked);
    up(game, s, brush->getPosition());
  }
  // Released before its group is done: back to its dock, ready again after its fade.
  EXPECT_EQ(brush->getOpacity(), 254);
  game.wait(1.05);
  EXPECT_EQ(brush->getPosition(), s->toolDockPos[2]);
  down(game, s, brush->getPosition());
  EXPECT_FALSE(s->isDragging);
  up(game, s, brush->getPosition());
  game.wait(0.2);
  down(game, s, brush->getPosition());
  EXPECT_TRUE(s->isDragging);
}

int positionLogLines(const Game& game) {
  int n = 0;
  for (const auto& line : game.logLines()) n += line.rfind("pos_TreeCleaning[", 0) == 0;
  return n;
}

TEST(TreeCleaning, NoPlayWhileTheIntroIsUpOrTheExitPromptIsOpen) {
  Game game(later());
  TreeCleaning* s = play(game, false);
  game.wait(1.6);  // the brush is ready behind the intro
  ASSERT_EQ(s->toolSprites[2]->getOpacity(), 255);
  down(game, s, s->toolDockPos[2]);
  EXPECT_FALSE(s->isDragging);
  up(game, s, s->toolDockPos[2]);
  EXPECT_EQ(s->posLogIndex, 2);  // the end is logged while the intro is up
  EXPECT_EQ(count(game.logLines(), "pos_TreeCleaning[1]=(Vec2(POSX*884,POSY*213));"), 1);
  game.tap(690, 271);
  game.wait(0.8);

  // The brush in hand, the back key opens the prompt: moves rub nothing, the end is not seen.
  down(game, s, s->toolDockPos[2]);
  ASSERT_TRUE(s->isDragging);
  Sprite* web = s->webSprites[1];
  move(game, s, s->toolDockPos[2]);
  const Vec2 p = touchFor(s, web->getPosition());
  game.back();
  ASSERT_TRUE(isExitShow);
  const int logged = positionLogLines(game);
  const int index = s->posLogIndex;
  for (int i = 0; i < 3; ++i) move(game, s, p);
  up(game, s, p);
  EXPECT_EQ(web->getOpacity(), 255);
  EXPECT_EQ(s->posLogIndex, index);
  EXPECT_EQ(positionLogLines(game), logged);
  EXPECT_TRUE(s->isDragging);
  // No: the play goes on. The tap on "no" is the prompt's to its end, so the brush, whose drag
  // ended unseen, is still in play until the next touch ends: then it goes home.
  tapNode(game, s->overlay->exitPrompt()->exitNoButton);
  ASSERT_FALSE(isExitShow);
  EXPECT_TRUE(s->isDragging);
  EXPECT_EQ(s->posLogIndex, index);
  game.tap(300, 600);
  EXPECT_FALSE(s->isDragging);
  pickTool(game, s);
  move(game, s, p);
  EXPECT_EQ(web->getOpacity(), 250);
}

TEST(TreeCleaning, ATargetFadesAwayInFiftyOneStepsAndItsMarkerGoesOnTheNext) {
  Game game(later());
  TreeCleaning* s = play(game);
  pickTool(game, s);
  EXPECT_TRUE(s->webMarkers[1]->isVisible());
  EXPECT_TRUE(s->webMarkers[3]->isVisible());
  EXPECT_FALSE(s->dustMarkers[1]->isVisible());
  // The brush's tip sits 72 in from its left edge and 42 down from its top.
  move(game, s, {600, 600});
  const engine::Rect box = s->toolSprites[2]->getBoundingBox();
  EXPECT_EQ(s->toolProbe->getPosition(), Vec2(box.minX() + 72, box.maxY() - 42));

  Sprite* web = s->webSprites[1];
  rubAt(game, s, web->getPosition(), 50);
  EXPECT_EQ(web->getOpacity(), 5);
  EXPECT_EQ(s->webSprites[2]->getOpacity(), 255);
  const Vec2 p = touchFor(s, web->getPosition());
  move(game, s, p);
  EXPECT_EQ(web->getOpacity(), 0);
  EXPECT_TRUE(s->webMarkers[1]->isVisible());
  move(game, s, p);
  EXPECT_FALSE(s->webMarkers[1]->isVisible());
  EXPECT_EQ(s->webMarkers[1]->getNumberOfRunningActions(), 0);
  EXPECT_TRUE(s->isDragging);  // two webs to go
}

TEST(TreeCleaning, AStepOnTwoStainsFadesBothAndSoundsOnce) {
  Game game(later());
  TreeCleaning* s = play(game);
  finishGroup(game, s);
  finishGroup(game, s);
  pickTool(game, s);
  ASSERT_EQ(s->currentTool, 4);
  // Between the first two stains, touching both.
  const Vec2 between =
      (s->stainSprites[1]->getPosition() + s->stainSprites[2]->getPosition()) * 0.5f;
  move(game, s, s->toolDockPos[4]);
  const Vec2 p = touchFor(s, between);
  const auto mark = game.mark();
  const double start = game.time();
  for (int i = 0; i < 20; ++i) move(game, s, p);
  EXPECT_EQ(s->stainSprites[1]->getOpacity(), 255 - 20 * 5);
  EXPECT_EQ(s->stainSprites[2]->getOpacity(), 255 - 20 * 5);
  EXPECT_EQ(s->stainSprites[3]->getOpacity(), 255);
  // One sound for the whole window, however many targets each step touches.
  int steps = 20;
  while (s->isRubSoundOn && steps < 40) {
    move(game, s, p);
    ++steps;
  }
  EXPECT_EQ(effectPlays(game, mark, "2_cloth_rub.mp3"), 1);
  EXPECT_NEAR(game.time() - start, TreeCleaning::kRubSoundWindow, 2.5 / 60);
  EXPECT_EQ(count(game.traceSince(mark, "effect"), "stop id=" + std::to_string(s->rubSoundId)), 1);
  move(game, s, p);  // the next step opens the next window
  EXPECT_EQ(effectPlays(game, mark, "2_cloth_rub.mp3"), 2);
  EXPECT_EQ(s->stainSprites[1]->getOpacity(), 255 - (steps + 1) * 5);
  // Rubbing beside every target makes no sound.
  game.wait(0.5);
  const auto quiet = game.mark();
  for (int i = 0; i < 10; ++i) move(game, s, {900, 600});
  EXPECT_EQ(effectPlays(game, quiet, "2_cloth_rub.mp3"), 0);
}

TEST(TreeCleaning, TheGroupsEndSendsTheToolOffEvenWhenTheFingerLiftsInThatStep) {
  Game game(later());
  TreeCleaning* s = play(game);
  pickTool(game, s);
  for (Sprite* t : s->targetsOf(2)) t->setOpacity(0);
  s->webSprites[3]->setOpacity(5);
  const auto mark = game.mark();
  rubAt(game, s, s->webSprites[3]->getPosition(), 1);
  EXPECT_FALSE(s->isDragging);
  EXPECT_EQ(effectPlays(game, mark, "particle.mp3"), 1);
  for (Sprite* m : s->markersOf(2)) {
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(m->getPosition(), Vec2(20000, 20000));
  }
  Sprite* brush = s->toolSprites[2];
  const Vec2 lifted = brush->getPosition();
  up(game, s, lifted);
  game.wait(0.25);
  EXPECT_EQ(brush->getPosition(), lifted);  // the 0.3 s pause, not a return on release
  game.wait(0.1);
  EXPECT_EQ(game.traceSince(mark, "particle"), std::vector<std::string>{"\"fruit.plist\" 512 384"});
  // To its dock, on out to the right; then the mop's turn.
  game.wait(1.0);
  EXPECT_EQ(brush->getPosition(), Vec2(1500, 213));
  EXPECT_EQ(brush->getOpacity(), 254);
  EXPECT_EQ(s->currentTool, 3);
  // The mop comes in 0.3 s later and is ready a second after that.
  EXPECT_EQ(s->toolSprites[3]->getPosition(), Vec2(1500, 166));
  game.wait(1.3);
  EXPECT_EQ(s->toolSprites[3]->getPosition(), s->toolDockPos[3]);
  EXPECT_EQ(s->toolSprites[3]->getOpacity(), 255);
  // The brush is never picked again.
  down(game, s, brush->getPosition());
  EXPECT_EQ(s->currentTool, 3);
  EXPECT_FALSE(s->isDragging);
}

TEST(TreeCleaning, TheBinArrivesWithItsFrontAndTheMarkers) {
  Game game(later());
  TreeCleaning* s = toBin(game);
  EXPECT_EQ(s->toolSprites[5]->getPosition(), s->toolDockPos[5]);
  EXPECT_EQ(s->binFront->getPosition(), s->toolDockPos[5]);
  for (size_t j = 1; j <= 13; ++j) EXPECT_TRUE(s->rubbishMarkers[j]->isVisible()) << j;
}

TEST(TreeCleaning, RubbishLetGoDuringTheBinsEntryDoesNotStopIt) {
  Game game(later());
  TreeCleaning* s = play(game);
  for (int tool = 2; tool <= 4; ++tool) finishGroup(game, s);
  game.wait(1.75);  // the bin is sliding in
  ASSERT_EQ(s->currentTool, 5);
  ASSERT_LT(s->toolSprites[5]->getPositionX(), 0);
  down(game, s, s->rubbishPos[1]);
  ASSERT_EQ(s->selectedRubbish, 1);
  up(game, s, s->rubbishPos[1]);
  game.wait(1.5);
  EXPECT_EQ(s->toolSprites[5]->getPosition(), s->toolDockPos[5]);
  EXPECT_EQ(s->toolSprites[5]->getOpacity(), 255);
  EXPECT_EQ(s->binFront->getPosition(), s->toolDockPos[5]);
  EXPECT_TRUE(s->rubbishMarkers[2]->isVisible());
}

TEST(TreeCleaning, RubbishLetGoOutsideTheBinGoesBackInOneSecond) {
  Game game(later());
  TreeCleaning* s = toBin(game);
  Sprite* item = s->rubbishSprites[4];
  down(game, s, s->rubbishPos[4]);
  EXPECT_EQ(s->selectedRubbish, 4);
  EXPECT_FALSE(s->rubbishMarkers[4]->isVisible());
  EXPECT_EQ(s->rubbishMarkers[4]->getPosition(), Vec2(2000, 2000));
  move(game, s, {500, 400});
  EXPECT_EQ(item->getPosition(), Vec2(500, 400));
  up(game, s, {500, 400});
  game.wait(0.2);
  EXPECT_NE(item->getPosition(), s->rubbishPos[4]);
  game.wait(1.0);
  EXPECT_EQ(item->getPosition(), s->rubbishPos[4]);
  EXPECT_EQ(item->getOpacity(), 255);
  EXPECT_EQ(s->rubbishInBin, 0);
  // Its marker shows again but stays parked; the bin stays at its dock and ready.
  EXPECT_TRUE(s->rubbishMarkers[4]->isVisible());
  EXPECT_EQ(s->rubbishMarkers[4]->getPosition(), Vec2(2000, 2000));
  EXPECT_EQ(s->toolSprites[5]->getPosition(), s->toolDockPos[5]);
  EXPECT_EQ(s->toolSprites[5]->getOpacity(), 255);
  // It can be picked and binned.
  bin(game, s, 4);
  game.wait(1.7);
  EXPECT_EQ(s->rubbishInBin, 1);
}

// Caught again while it goes back, an item stops going back: it follows the finger and, dropped
// into the bin, is counted once and stays in the bin.
TEST(TreeCleaning, RubbishCaughtOnItsWayBackFollowsTheFingerAndStaysInTheBin) {
  Game game(later());
  TreeCleaning* s = toBin(game);
  Sprite* item = s->rubbishSprites[4];
  down(game, s, s->rubbishPos[4]);
  move(game, s, {500, 400});
  up(game, s, {500, 400});
  game.wait(0.5);
  const Vec2 halfway = item->getPosition();
  ASSERT_NE(halfway, s->rubbishPos[4]);
  ASSERT_NE(halfway, Vec2(500, 400));
  down(game, s, halfway);
  ASSERT_EQ(s->selectedRubbish, 4);
  move(game, s, {520, 420});
  game.wait(0.1);
  EXPECT_EQ(item->getPosition(), Vec2(520, 420));
  const Vec2 mouth = s->binProbe->getPosition();
  move(game, s, mouth);
  up(game, s, mouth);
  game.wait(2.0);
  EXPECT_EQ(s->rubbishInBin, 1);
  EXPECT_EQ(item->getPosition(), mouth - Vec2(0, 20));
  EXPECT_EQ(item->getScale(), 0);
}

TEST(TreeCleaning, TheThirteenthDropCompletesOnce) {
  Game game(later());
  TreeCleaning* s = toBin(game);
  const auto mark = game.mark();
  for (int j = 1; j <= 12; ++j) bin(game, s, j);
  game.wait(1.7);
  EXPECT_EQ(s->rubbishInBin, 12);
  EXPECT_EQ(effectPlays(game, mark, "Dustbin.mp3"), 12);
  EXPECT_EQ(effectPlays(game, mark, "particle.mp3"), 0);
  Sprite* last = s->rubbishSprites[13];
  bin(game, s, 13);
  EXPECT_EQ(last->getPosition(), s->binProbe->getPosition());
  EXPECT_FALSE(s->isDragging);
  game.wait(1.5);
  EXPECT_EQ(s->rubbishInBin, 12);  // still falling
  game.wait(0.1);
  EXPECT_EQ(s->rubbishInBin, 13);
  EXPECT_FLOAT_EQ(last->getScale(), 0);
  EXPECT_EQ(last->getOpacity(), 254);
  EXPECT_EQ(effectPlays(game, mark, "particle.mp3"), 1);
  game.wait(0.5);
  EXPECT_EQ(count(game.traceSince(mark, "particle"), "\"fruit.plist\" 512 384"), 1);
  game.wait(0.3);
  EXPECT_EQ(s->toolSprites[5]->getPosition(), Vec2(-1500, 122));
  EXPECT_EQ(s->binFront->getPosition(), Vec2(-1500, 122));
  EXPECT_LT(s->overlay->completionPopup->getScale(), 1.0f);
  game.wait(0.6);
  EXPECT_FLOAT_EQ(s->overlay->completionPopup->getScale(), 1.0f);
  EXPECT_EQ(cntAds, 1);
  // Every piece is spent; nothing counts again.
  for (size_t j = 1; j <= 13; ++j) EXPECT_EQ(s->rubbishSprites[j]->getOpacity(), 254) << j;
  game.wait(3);
  EXPECT_EQ(s->rubbishInBin, 13);
  EXPECT_EQ(cntAds, 1);
  EXPECT_EQ(effectPlays(game, mark, "particle.mp3"), 1);
}

// Touching the ready bin picks it like a tool; what follows the finger depends on what was
// picked before.
TEST(TreeCleaning, TheBinPickedLikeATool) {
  enum class Before { Nothing, ItemLetGo, ItemBinned };
  for (Before before : {Before::Nothing, Before::ItemLetGo, Before::ItemBinned}) {
    SCOPED_TRACE(static_cast<int>(before));
    Game game(later());
    TreeCleaning* s = toBin(game);
    if (before == Before::ItemLetGo) {
      down(game, s, s->rubbishPos[6]);
      up(game, s, s->rubbishPos[6]);
      game.wait(1.3);
    } else if (before == Before::ItemBinned) {
      bin(game, s, 6);
      game.wait(1.7);
    }
    Sprite* binSprite = s->toolSprites[5];
    const auto mark = game.mark();
    down(game, s, s->toolDockPos[5]);
    EXPECT_EQ(effectPlays(game, mark, "btnClick.mp3"), 1);
    EXPECT_EQ(binSprite->getOpacity(), 254);
    EXPECT_TRUE(s->isDragging);
    move(game, s, {600, 500});
    move(game, s, s->binProbe->getPosition());
    EXPECT_EQ(binSprite->getPosition(), s->toolDockPos[5]);  // the bin itself stays
    Sprite* item = s->rubbishSprites[6];
    if (before == Before::ItemLetGo) {
      // The item last picked follows the finger, and into the bin it goes.
      EXPECT_FALSE(s->isDragging);
      EXPECT_EQ(effectPlays(game, mark, "Dustbin.mp3"), 1);
    } else {
      EXPECT_TRUE(s->isDragging);
      EXPECT_EQ(effectPlays(game, mark, "Dustbin.mp3"), 0);
      if (before == Before::ItemBinned) {
        EXPECT_FLOAT_EQ(item->getScale(), 0);
      }
    }
    up(game, s, {600, 500});
    game.wait(1.7);
    // The bin is back at its dock; ready again unless the drop ended the drag first.
    EXPECT_EQ(binSprite->getPosition(), s->toolDockPos[5]);
    EXPECT_EQ(binSprite->getOpacity(), before == Before::ItemLetGo ? 254 : 255);
    EXPECT_EQ(s->rubbishInBin, before == Before::Nothing ? 0 : 1);
    // A binned item is not brought back into play.
    if (before == Before::ItemBinned) {
      EXPECT_EQ(item->getOpacity(), 254);
      EXPECT_EQ(item->getPosition(), s->binProbe->getPosition() - Vec2(0, 20));
    }
  }
}

TEST(TreeCleaning, LeavingAndReplaying) {
  struct Case {
    const char* how;
    std::string scene;
    int interstitials;  // after the entry one
  };
  for (const Case& c : {Case{"replay", "TreeCleaning", 0}, Case{"map", "LevelScreen", 0},
                        Case{"exit yes", "LevelScreen", 0}}) {
    SCOPED_TRACE(c.how);
    Game game(later());
    TreeCleaning* s = nullptr;
    if (std::string(c.how) == "exit yes") {
      s = play(game);
      tapNode(game, s->overlay->backButton);
      game.wait(0.5);
      ASSERT_NE(s->overlay->exitPrompt(), nullptr);
    } else {
      s = toBin(game);
      for (int j = 1; j <= 13; ++j) bin(game, s, j);
      game.wait(3.2);
      ASSERT_FLOAT_EQ(s->overlay->completionPopup->getScale(), 1.0f);
    }
    const auto mark = game.mark();
    if (std::string(c.how) == "replay") tapNode(game, s->overlay->completionButtons[0]);
    if (std::string(c.how) == "map") tapNode(game, s->overlay->completionButtons[1]);
    if (std::string(c.how) == "exit yes") tapNode(game, s->overlay->exitPrompt()->exitYesButton);
    game.wait(0.7);
    EXPECT_EQ(game.traceSince(mark, "scene"), std::vector<std::string>{c.scene});
    EXPECT_EQ(count(game.traceSince(mark, "host"), "showInterstitial"), c.interstitials);
  }
}

}  // namespace
