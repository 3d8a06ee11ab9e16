// The activity scene frame, the overlay and the exit prompt, on a small test activity.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/activities/babycare/LevelScreen_BabyCare.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"
#include "game/frame/ActivityScene.h"
#include "game/menus/LevelScreen.h"
#include "game/overlay/ExitPopoupView.h"
#include "game/overlay/Particle.h"
#include "game/overlay/setting_penal.h"
#include "tests/support/Harness.h"
#include "tests/support/TestActivity.h"

namespace {

using support::count;
using support::Game;
using support::later;
using support::TestActivity;

// Starts a test activity as if picked on the level map.
TestActivity* enter(Game& game, FrameParams params = TestActivity::defaultParams(),
                    bool picked = true) {
  // This flag marks an entry from the map, and the frame clears it once the entry's interstitial
  // has been shown. With picked false it is left as it stands, so a replay enters with it already
  // cleared.
  if (picked) isViewLoadFirstTime = true;
  game.runtime().director().replaceScene(TestActivity::createScene(params));
  // The tick lets the director swap scenes before the running screen is looked up.
  game.tick();
  return game.screen<TestActivity>();
}

// Long enough for the intro box to finish scaling in; its play button refuses taps before that.
void waitForIntro(Game& game) { game.wait(0.7); }
// Call waitForIntro first, or the tap on the play button is refused and the box stays open. The
// wait then lets the box shrink to scale 0.
void closeIntro(Game& game) {
  game.tap(690, 171);
  game.wait(1.8);
}

// The overlay's z-order of 300 puts it above the particles at 100, so popups are not covered by
// effects.
TEST(Frame, SetUpOrderAndFields) {
  Game game(later());
  TestActivity* a = enter(game);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getTag(), 100);
  EXPECT_EQ(a->overlay->getLocalZOrder(), 300);
  EXPECT_EQ(a->particleLayer->getLocalZOrder(), 100);
  ASSERT_NE(a->hintLayer, nullptr);
  EXPECT_EQ(a->overlay->introLabel->getString(), strStarpopupVocal[2]);
  EXPECT_EQ(a->overlay->backButton->getPosition(), engine::Vec2(50, 600));
  EXPECT_FALSE(game.runtime().settings().getBool("rectads"));
}

TEST(Frame, TableParametersMoveTheOverlay) {
  Game game(later());
  FrameParams p = TestActivity::defaultParams();
  p.cornerButtonY = 670;
  p.overlayDown70 = true;
  p.overlayZ = 400;
  p.hintLayer = false;
  TestActivity* a = enter(game, p);
  EXPECT_EQ(a->overlay->moreAppsButton->getPosition(), engine::Vec2(974, 670));
  EXPECT_FLOAT_EQ(a->overlay->getPositionY(), -70);
  EXPECT_EQ(a->overlay->getLocalZOrder(), 400);
  // With the parameter off there is no layer at all, not an empty one, so code using hintLayer has
  // to check for null.
  EXPECT_EQ(a->hintLayer, nullptr);
}

TEST(Frame, IntroSpeaksAfterItsEntryAndThePlayButtonClosesIt) {
  Game game(later());
  TestActivity* a = enter(game);
  const auto mark = game.mark();
  game.tap(690, 171);  // still scaling in: refused
  game.wait(0.7);
  EXPECT_FLOAT_EQ(a->overlay->introPopup->getScale(), 1.0f);
  EXPECT_TRUE(isStartpop);
  // The mark was set before the early tap, so this exact pair also proves that the refused tap
  // sent nothing to the host. Speech starts only when the box is fully in.
  EXPECT_EQ(game.traceSince(mark, "host"),
            (std::vector<std::string>{"StopTextToSpeech",
                                      "PlayTextToSpeech \"" + strStarpopupVocal[2] + "\""}));
  const auto tapMark = game.mark();
  game.tap(690, 171);
  // The flag drops and the speech stops within the tap itself, while the box is still on screen
  // and shrinking.
  EXPECT_FALSE(isStartpop);
  EXPECT_EQ(game.traceSince(tapMark, "host"), (std::vector<std::string>{"StopTextToSpeech"}));
  const auto effects = game.traceSince(tapMark, "effect");
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0], "stop-all");
  // rfind with position 0 is a starts-with test; whatever follows the loop flag on the trace line
  // is left unchecked.
  EXPECT_EQ(effects[1].rfind("play \"btnClick.mp3\" loop=0", 0), 0u);
  game.wait(1.8);
  EXPECT_FLOAT_EQ(a->overlay->introPopup->getScale(), 0.0f);
  EXPECT_EQ(a->introClosed, 0);  // only the catch-the-bird game starts on it
}

// The test activity runs with each screen's own row, so the differences come from the table alone.
// A 200-high box holds four lines of 45, and the 300-high one holds seven lines of 40.
TEST(Frame, LargerIntroBoxForLevelsFiveAndSix) {
  for (const ScreenRow& row : screens::table()) {
    if (!row.activity) continue;
    SCOPED_TRACE(std::string(row.name));
    Game game(later());
    TestActivity* a = enter(game, row.frame);
    const bool large = row.level == 5 || row.level == 6;
    EXPECT_EQ(a->overlay->introLabel->getDimensions(),
              large ? engine::Size(404, 300) : engine::Size(346, 200));
    EXPECT_FLOAT_EQ(a->overlay->introLabel->getLineHeight(), large ? 40.0f : 45.0f);
  }
}

TEST(Frame, OnlyTheCatchTheBirdGameStartsWhenItsIntroCloses) {
  for (const ScreenRow& row : screens::table()) {
    // Rows without an intro text have no box to close, so they are passed over.
    if (!row.activity || row.frame.introText == 0) continue;
    SCOPED_TRACE(std::string(row.name));
    Game game(later());
    TestActivity* a = enter(game, row.frame);
    waitForIntro(game);
    closeIntro(game);
    EXPECT_EQ(a->introClosed, row.name == "MinigameView" ? 1 : 0);
  }
}

// Each entry here is marked as picked and each round is completed, which would bring interstitials
// on a later launch. cntAds staying 0 shows that completions are not even counted during the first
// launch.
TEST(Interstitials, FirstLaunchEverShowsNone) {
  Game game;  // first launch
  TestActivity* a = enter(game);
  waitForIntro(game);
  closeIntro(game);
  for (int i = 0; i < 3; ++i) {
    a->finish();
    game.wait(1.5);
    a = enter(game, TestActivity::defaultParams(), true);
  }
  EXPECT_EQ(count(game.hostCallNames(), "showInterstitial"), 0);
  EXPECT_EQ(cntAds, 0);
}

TEST(Interstitials, OneAtEntryNoneOnReplayAndEverySecondCompletion) {
  Game game(later());
  TestActivity* a = enter(game);
  EXPECT_EQ(count(game.hostCallNames(), "showInterstitial"), 1);
  EXPECT_FALSE(isViewLoadFirstTime);
  std::vector<int> shown;
  for (int round = 0; round < 3; ++round) {
    waitForIntro(game);
    closeIntro(game);
    a->finish(0.8f);
    game.wait(1.3);
    EXPECT_FLOAT_EQ(a->overlay->completionPopup->getScale(), 1.0f);
    // The count runs from the start of the game: 1 from the entry, still 1 after the first
    // completion, 2 after the second, and unchanged after the third. cntAds is global, so it
    // carries on through the replays.
    shown.push_back(count(game.hostCallNames(), "showInterstitial"));
    a = enter(game, TestActivity::defaultParams(), false);  // the replay, by hand
  }
  // Entry 1; completions 1, 2 (shows), 3.
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(cntAds, 3);
}

TEST(Overlay, CompletionButtonsWaitForTheEntryCornerButtonsDoNot) {
  Game game(later());
  TestActivity* a = enter(game);
  waitForIntro(game);
  closeIntro(game);
  a->finish(0.0f);
  game.wait(0.2);  // the popup is growing
  // The popup is below full scale, so this tap on the level-map button must leave completionChoice
  // at 0.
  game.tap(688, 200);
  game.wait(0.6);
  EXPECT_NE(game.screen<TestActivity>(), nullptr);
  EXPECT_EQ(a->overlay->completionChoice, 0);
  const auto mark = game.mark();
  // Setting the scale by hand puts the popup in a half-grown state without depending on the
  // animation's timing. Setting it back to 1 below makes its buttons answer again.
  a->overlay->completionPopup->setScale(0.5f);
  game.tap(974, 600);  // more apps in the corner still answers
  game.wait(0.5);
  EXPECT_EQ(game.traceSince(mark, "host"), (std::vector<std::string>{"showMore"}));
  a->overlay->completionPopup->setScale(1.0f);
  game.tap(688, 200);  // level map, through a fade
  EXPECT_EQ(a->overlay->completionChoice, 2);
  game.wait(0.1);
  EXPECT_NE(game.screen<LevelScreen>(), nullptr);
  // The level map is already the running screen after 0.1 seconds, while the fade is still going
  // on.
  EXPECT_TRUE(game.runtime().director().isFading());
}

TEST(Overlay, ReplayStartsTheLevelAgainAndMoreAppsCallsTheHost) {
  Game game(later());
  FrameParams p = TestActivity::defaultParams();
  p.level = 7;  // replays the baby-care menu
  TestActivity* a = enter(game, p);
  // Full scale is what makes the buttons answer, so the popup can be tested without finishing a
  // round. Replay is tapped last because it leaves the screen.
  a->overlay->completionPopup->setScale(1.0f);
  const auto mark = game.mark();
  game.tap(808, 200);
  EXPECT_EQ(game.traceSince(mark, "host"), (std::vector<std::string>{"showMore"}));
  game.tap(567, 200);
  EXPECT_NE(game.screen<LevelScreen_BabyCare>(), nullptr);
}

TEST(ExitPrompt, BackKeyOpensItAndNothingReactsMeanwhile) {
  Game game(later());
  TestActivity* a = enter(game);
  waitForIntro(game);
  closeIntro(game);
  game.back();
  ASSERT_NE(a->overlay->exitPrompt(), nullptr);
  EXPECT_TRUE(isExitShow);
  EXPECT_TRUE(game.runtime().settings().getBool("rectads"));
  // Cleared so that only touches made under the open prompt are counted.
  a->played.clear();
  const auto mark = game.mark();
  game.tap(974, 600);  // corner button: ignored
  game.tap(300, 300);  // the play: ignored
  // Corner buttons act after a delay, so the wait gives a wrongly accepted tap time to reach the
  // host.
  game.wait(1);
  EXPECT_TRUE(a->played.empty());
  EXPECT_TRUE(game.traceSince(mark, "host").empty());
}

TEST(ExitPrompt, NoResumesThePlay) {
  Game game(later());
  TestActivity* a = enter(game);
  waitForIntro(game);
  closeIntro(game);
  game.tap(50, 600);  // the overlay's back button opens it 0.4 s later
  game.wait(0.5);
  ASSERT_NE(a->overlay->exitPrompt(), nullptr);
  a->played.clear();
  game.tap(874, 243);
  EXPECT_EQ(a->overlay->exitPrompt(), nullptr);
  // The tap on "no" was the prompt's alone, its release included.
  EXPECT_TRUE(a->played.empty());
  EXPECT_FALSE(isExitShow);
  EXPECT_FALSE(game.runtime().settings().getBool("rectads"));
  a->played.clear();
  game.tap(300, 300);
  // After the prompt has gone, a tap reaches the play again with both its begin and its end.
  EXPECT_EQ(a->played, (std::vector<std::string>{"began 300 300", "ended 300 300"}));
}

// In every activity the tap on "no" is the prompt's to its end: the scene beneath logs no
// touch end for it (each scene logs the position of every touch end it handles).
TEST(ExitPrompt, NoTapReachesNoSceneBeneath) {
  struct Case {
    int level;     // whichLevel
    int activity;  // the baby-care menu's activity, or 0 for the map's level
  };
  // Level 7 is absent because it is the baby-care menu, not an activity. Levels 10 to 13 are that
  // menu's activities 1 to 4.
  for (const Case c :
       {Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{4, 0}, Case{5, 0}, Case{6, 0}, Case{8, 0},
        Case{9, 0}, Case{10, 1}, Case{11, 2}, Case{12, 3}, Case{13, 4}}) {
    SCOPED_TRACE(c.level);
    Game game(later());
    // Set after the Game is built, since start-up puts whichLevel back to 1.
    whichLevel = c.level;
    game.runtime().director().replaceScene(c.activity ? screens::babyCareScene(c.activity)
                                                      : screens::levelScene(c.level));
    game.tick();
    auto* a = game.screen<ActivityScene>();
    ASSERT_NE(a, nullptr);
    game.wait(0.7);
    // The intro closed as its play button does, without a touch.
    a->overlay->introPopup->stopAllActions();
    // The actions are stopped first, or a scaling still under way could overwrite the 0.
    a->overlay->introPopup->setScale(0);
    isStartpop = false;
    game.wait(0.5);
    game.back();
    game.wait(0.1);
    ASSERT_NE(a->overlay->exitPrompt(), nullptr);
    const auto mark = game.mark();
    // The button is tapped through its node because the prompt does not sit at the same height on
    // every level.
    support::tapNode(game, a->overlay->exitPrompt()->exitNoButton);
    // Proves that the tap hit "no"; a tap that missed could leave the log without touch ends and
    // pass for the wrong reason.
    ASSERT_FALSE(isExitShow);
    for (const std::string& line : game.traceSince(mark, "log")) {
      EXPECT_EQ(line.find("POSX"), std::string::npos) << line;
    }
  }
}

// The intro is still open here, so the back key must work over it as well.
TEST(ExitPrompt, BackKeyWhileOpenClosesItInsteadOfStackingAnother) {
  Game game(later());
  TestActivity* a = enter(game);
  game.back();
  ASSERT_NE(a->overlay->exitPrompt(), nullptr);
  game.back();
  EXPECT_EQ(a->overlay->exitPrompt(), nullptr);
  EXPECT_FALSE(isExitShow);
  int prompts = 0;
  // exitPrompt() gives a single pointer, so the overlay's children are searched by type to find a
  // second prompt that it would not show.
  for (auto* c : a->overlay->getChildren()) prompts += dynamic_cast<ExitPopoupView*>(c) != nullptr;
  EXPECT_EQ(prompts, 0);
  game.back();  // and opens again afterwards
  EXPECT_NE(a->overlay->exitPrompt(), nullptr);
}

TEST(ExitPrompt, YesLeadsToTheMenuTheLevelCameFrom) {
  struct Case {
    const char* screen;
    int level;
    bool babyCare;
  };
  for (const Case c :
       {Case{"SleepView", 12, true}, Case{"BathView", 10, true}, Case{"MinigameView", 13, true},
        Case{"FindBird_View3", 8, false}, Case{"TreeCleaning", 2, false}}) {
    SCOPED_TRACE(c.screen);
    Game game(later());
    // Where "yes" leads and how low the prompt sits come from the screen's row.
    const FrameParams& row = screens::frameRow(c.screen);
    // Only the exit fields come from the screen's row; the rest stays at the defaults, so the
    // destination depends on exitTo alone.
    FrameParams p = TestActivity::defaultParams();
    p.exitTo = row.exitTo;
    p.exitPromptDown = row.exitPromptDown;
    enter(game, p);
    game.back();
    // The button is normally at height 243, and 243 - 70 gives 173 on level 2. A tap at the wrong
    // height would miss it and leave the prompt open.
    game.tap(625, c.level == 2 ? 173 : 243);  // level 2's prompt sits 70 lower
    EXPECT_FALSE(isExitShow);
    if (c.babyCare) {
      EXPECT_NE(game.screen<LevelScreen_BabyCare>(), nullptr);
    } else {
      EXPECT_NE(game.screen<LevelScreen>(), nullptr);
    }
  }
}

TEST(ExitPrompt, MoreAppsAfterOneSecondWithoutClosing) {
  Game game(later());
  TestActivity* a = enter(game);
  game.back();
  const auto mark = game.mark();
  game.tap(753, 320);
  // Together the two waits place the call between 0.9 and 1.1 seconds after the tap. The counts
  // run from the start of the game, so the 0 also shows that nothing earlier called showMore.
  game.wait(0.9);
  EXPECT_EQ(count(game.hostCallNames(), "showMore"), 0);
  game.wait(0.2);
  EXPECT_EQ(count(game.hostCallNames(), "showMore"), 1);
  (void)mark;
  EXPECT_NE(a->overlay->exitPrompt(), nullptr);
}

TEST(ExitPrompt, SitsLowerOnLevelTwo) {
  for (int level : {1, 2}) {
    Game game(later());
    FrameParams row = TestActivity::defaultParams();
    row.exitPromptDown =
        screens::frameRow(level == 1 ? "FindTheBird" : "TreeCleaning").exitPromptDown;
    TestActivity* a = enter(game, row);
    game.back();
    ExitPopoupView* p = a->overlay->exitPrompt();
    // The dimming moves by 100 while the buttons move by 70: on level 2 "yes" is at 173 and the
    // dimming's centre at 284.
    const float down = level == 2 ? 70.0f : 0.0f;
    EXPECT_FLOAT_EQ(p->exitYesButton->getPositionY(), 243 - down);
    EXPECT_FLOAT_EQ(p->exitDim->getPositionY(), 384 - (level == 2 ? 100.0f : 0.0f));
  }
}

TEST(Frame, TouchOffSilencesTouchesAndTheBackKeyUntilTouchOn) {
  Game game(later());
  TestActivity* a = enter(game);
  ActivityScene::TouchOff();
  game.tap(300, 300);
  game.back();
  EXPECT_TRUE(a->played.empty());
  EXPECT_EQ(a->overlay->exitPrompt(), nullptr);
  ActivityScene::TouchOn();
  game.tap(300, 300);
  // Exactly two entries, one begin and one end: the tap made while touches were off was dropped,
  // not kept for later.
  EXPECT_EQ(a->played.size(), 2u);
}

// A cancel reaches the play as an ordinary end at the cancelled position, so whatever a begin
// started also gets its end.
TEST(Frame, CancelledTouchEndsWhereItWas) {
  Game game(later());
  TestActivity* a = enter(game);
  game.down(300, 300);
  game.move(320, 310);
  game.cancel(320, 310);
  EXPECT_EQ(a->played, (std::vector<std::string>{"began 300 300", "ended 320 310"}));
}

TEST(BabyCareMenu, LayoutLevelAndTheOverlappingMoreAppsButton) {
  Game game(later());
  game.runtime().director().replaceScene(LevelScreen_BabyCare::createScene());
  game.tick();
  auto* m = game.screen<LevelScreen_BabyCare>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(whichLevel, 7);
  EXPECT_FLOAT_EQ(m->getPositionY(), 70);
  // The menu is raised by 70 and its background lowered by 70 inside it, so the picture stays
  // centred at 384 on the screen.
  EXPECT_FLOAT_EQ(m->menuBackground->getPositionY(), 384 - 70);
  // Where the more-apps button overlaps the sleep button, only more apps answers.
  const engine::Rect more = m->moreAppsButton->getBoundingBox();
  const engine::Rect sleep = m->activityButtons[2]->getBoundingBox();
  // Without an overlap the point worked out below would lie between the buttons and prove nothing.
  ASSERT_TRUE(more.intersects(sleep));
  // The middle of the shared area: on each axis, halfway between the larger minimum and the
  // smaller maximum. Spans of 100 to 200 and 150 to 300 share 150 to 200, which gives 175.
  const engine::Vec2 inBoth(
      (std::max(more.minX(), sleep.minX()) + std::min(more.maxX(), sleep.maxX())) / 2,
      (std::max(more.minY(), sleep.minY()) + std::min(more.maxY(), sleep.maxY())) / 2);
  const auto mark = game.mark();
  // The boxes are in the menu's coordinates and taps are in world ones; with the menu raised by
  // 70, the unconverted point would be too low.
  const engine::Vec2 world = m->convertToWorldSpace(inBoth);
  game.tap(world.x, world.y);
  game.wait(0.6);
  EXPECT_EQ(m->selectedActivity, 0);
  EXPECT_EQ(game.traceSince(mark, "host"), (std::vector<std::string>{"showMore"}));
}

TEST(BabyCareMenu, LastTapWithinHalfASecondWinsAndBackGoesToTheMap) {
  Game game(later());
  game.runtime().director().replaceScene(LevelScreen_BabyCare::createScene());
  game.tick();
  auto* m = game.screen<LevelScreen_BabyCare>();
  auto tapButton = [&](int i) {
    const engine::Vec2 w =
        m->convertToWorldSpace(m->activityButtons[static_cast<size_t>(i)]->getPosition());
    game.tap(w.x, w.y);
  };
  tapButton(0);
  game.wait(0.2);
  tapButton(3);
  // selectedActivity counts from 1, so button index 3 gives 4; 0 means that nothing has been
  // chosen.
  EXPECT_EQ(m->selectedActivity, 4);
  game.back();
  // Runs past the half second after the last tap, so an activity start still pending would have
  // replaced the map by now.
  game.wait(0.6);
  EXPECT_NE(game.screen<LevelScreen>(), nullptr);
}

}  // namespace

namespace {

TEST(Overlay, FillsTheIntroTextsOfEveryLevel) {
  support::Game game(support::later());
  // Creating the overlay is what fills the global texts, so the returned node is not needed.
  setting_penal::create(TestActivity::defaultParams());
  // The longest text, written on two source lines, reads as one sentence.
  EXPECT_EQ(strStarpopupVocal[5],
            "Help the Princess to dressup her Birds! Try out different fashion combinations and "
            "bring out your creative side!");
  EXPECT_EQ(strStarpopupVocal[13], "Let's Play With The Little Bird. Help me to catch the Bird!");
  for (int empty : {0, 7, 14, 15, 16, 17, 18, 19}) {
    EXPECT_TRUE(strStarpopupVocal[static_cast<size_t>(empty)].empty()) << empty;
  }
  // Levels 5 and 13 are left out because their texts are compared in full above. With the empty
  // ones, entries 0 to 19 are all covered.
  for (int level : {1, 2, 3, 4, 6, 8, 9, 10, 11, 12}) {
    EXPECT_FALSE(strStarpopupVocal[static_cast<size_t>(level)].empty()) << level;
  }
}

}  // namespace
