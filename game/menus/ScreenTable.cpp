// The table of every screen (see game/app/ScreenTable.h): one row a screen, and for each
// activity scene only where it departs from the common frame.
#include "game/app/ScreenTable.h"

#include <array>
#include <stdexcept>
#include <string>

#include "engine/scene/Scene.h"
#include "game/activities/babycare/BathView.h"
#include "game/activities/babycare/FeedView.h"
#include "game/activities/babycare/LevelScreen_BabyCare.h"
#include "game/activities/babycare/MinigameView.h"
#include "game/activities/babycare/SleepView.h"
#include "game/activities/creative/BirdTraining.h"
#include "game/activities/creative/DancingView.h"
#include "game/activities/creative/Dressup.h"
#include "game/activities/creative/FindTheBird.h"
#include "game/activities/creative/RoomDecoration.h"
#include "game/activities/nest/EggBreakView.h"
#include "game/activities/nest/FindBird_View1.h"
#include "game/activities/nest/FindBird_View2.h"
#include "game/activities/nest/FindBird_View3.h"
#include "game/activities/nest/TreeCleaning.h"
#include "game/menus/LevelScreen.h"
#include "game/menus/MainScreen.h"
#include "game/menus/StartScreen.h"

namespace {

using CacheAds = FrameParams::CacheAds;
using ExitTo = FrameParams::ExitTo;

// A menu or other screen without the activity frame.
template <class Screen>
constexpr ScreenRow menu(int level = 0, bool levelEntry = false) {
  // Stores the address of createScene without calling it, so listing a screen builds nothing. The
  // false and the empty braces mark a row without a frame. With the default arguments the level is
  // 0 and the row is no level's entry, so entryOf passes over it.
  return {Screen::kScreenName, level, levelEntry, &Screen::createScene, false, {}};
}

// An activity scene and its frame row; the row's level is the screen's.
template <class Screen>
constexpr ScreenRow activity(FrameParams frame, bool levelEntry = true) {
  // The level is copied from the frame, so the number is written once and the two cannot disagree.
  // `levelEntry` is true unless told otherwise; a later scene of the same level has to pass false.
  return {Screen::kScreenName, frame.level, levelEntry, &Screen::createScene, true, frame};
}

// The element type and the count are deduced from the list, so a new screen needs just its row.
// Every screen class listed must offer kScreenName and createScene. Keep a single entry row for
// each level: entryOf stops at the first one it meets, and a second would never be reached. Level
// 8 has three rows, of which only FindBird_View1's is an entry.
const std::array kRows = {
    menu<StartScreen>(),
    menu<MainScreen>(),
    menu<LevelScreen>(),
    menu<LevelScreen_BabyCare>(7, true),
    activity<FindTheBird>({.level = 1,
                           .introText = 1,
                           .cornerButtonY = 700,
                           .cacheAds = CacheAds::DoesNothing,
                           .completionInterstitial = true}),
    activity<TreeCleaning>({.level = 2,
                            .introText = 2,
                            .cacheAds = CacheAds::LogLine,
                            .completionInterstitial = true,
                            .hintLayer = false,
                            .keyListener = false,
                            .exitPromptDown = 70}),
    activity<RoomDecoration>(
        {.level = 3, .introText = 3, .cornerButtonY = 670, .hintLayer = false}),
    activity<DancingView>({.level = 4, .introText = 4, .cornerButtonY = 670, .hintLayer = false}),
    activity<Dressup>(
        {.level = 5, .introText = 5, .largeIntro = true, .cornerButtonY = 670, .hintLayer = false}),
    activity<EggBreakView>({.level = 6,
                            .introText = 6,
                            .largeIntro = true,
                            .cornerButtonY = 670,
                            .overlayDown70 = true,
                            .bannerPeriod = 0.2f,
                            .cacheAds = CacheAds::LogLine,
                            .touchOnAtEnd = true,
                            .completionInterstitial = true}),
    activity<FindBird_View1>({.level = 8,
                              .introText = 8,
                              .cornerButtonY = 670,
                              .overlayDown70 = true,
                              .bannerPeriod = 0.5f,
                              .touchOnAtEnd = true}),
    activity<BirdTraining>({.level = 9,
                            .introText = 9,
                            .cornerButtonY = 700,
                            .cacheAds = CacheAds::LogLine,
                            .completionInterstitial = true}),
    activity<BathView>({.level = 10,
                        .introText = 10,
                        .setsWhichLevel = true,
                        .cornerButtonY = 670,
                        .overlayDown70 = true,
                        .overlayZ = 400,
                        .cacheAds = CacheAds::DoesNothing,
                        .touchOnAtEnd = true,
                        .completionInterstitial = true,
                        .exitTo = ExitTo::BabyCareMenu}),
    activity<FeedView>({.level = 11,
                        .introText = 11,
                        .setsWhichLevel = true,
                        .cornerButtonY = 700,
                        .touchOnAtEnd = true,
                        .exitTo = ExitTo::BabyCareMenu}),
    activity<SleepView>({.level = 12,
                         .introText = 12,
                         .setsWhichLevel = true,
                         .cornerButtonY = 670,
                         .overlayDown70 = true,
                         .cacheAds = CacheAds::LogLine,
                         .touchOnAtEnd = true,
                         .completionInterstitial = true,
                         .exitTo = ExitTo::BabyCareMenu}),
    activity<MinigameView>({.level = 13,
                            .introText = 13,
                            .setsWhichLevel = true,
                            .cornerButtonY = 700,
                            .touchOnAtEnd = true,
                            .hintLayer = false,
                            .startsOnIntroClose = true,
                            .exitTo = ExitTo::BabyCareMenu}),
    // The later scenes of level 8's search.
    activity<FindBird_View2>({.level = 8,
                              .introText = 0,
                              .cornerButtonY = 670,
                              .overlayDown70 = true,
                              .entryInterstitial = false,
                              .touchOnAtEnd = true},
                             false),
    activity<FindBird_View3>({.level = 8,
                              .introText = 0,
                              .overlayDown70 = true,
                              .entryInterstitial = false,
                              .touchOnAtEnd = true,
                              .completionInterstitial = true,
                              .hintLayer = false},
                             false),
};

// Both conditions are needed. For 8 the flag singles out the first scene of the search from the
// three rows with that level. For 0 the level alone would match the menus, but their flag is
// false, so the answer is null.
engine::Scene* entryOf(int level) {
  for (const ScreenRow& r : kRows) {
    // The scene is built at this point, and again on each call.
    if (r.levelEntry && r.level == level) return r.create();
  }
  return nullptr;
}

}  // namespace

namespace screens {

// A view onto the table itself, not a copy. The rows live as long as the program, so the span may
// be kept.
std::span<const ScreenRow> table() { return kRows; }

// The lookup for names that may be unknown: it answers null and leaves the decision to the caller.
// The match is exact, and the pointer leads into the table, so it must not be deleted.
const ScreenRow* find(std::string_view name) {
  for (const ScreenRow& r : kRows) {
    // `r` has to stay a reference; the address of a copy would be useless after the return.
    if (r.name == name) return &r;
  }
  return nullptr;
}

// The lookup for names that must exist. It turns find's null into an exception, so callers can use
// the result without a test.
const ScreenRow& row(std::string_view name) {
  if (const ScreenRow* r = find(name)) return *r;
  // The message quotes the name, so a misspelt one shows up in the error text.
  throw std::logic_error("no screen called \"" + std::string(name) + "\" in the screen table");
}

// Fails in two ways: row throws for an unknown name, and the test below throws for a screen that
// is listed but has no frame, such as "LevelScreen".
const FrameParams& frameRow(std::string_view name) {
  const ScreenRow& r = row(name);
  // A menu's row does hold a FrameParams, but one with nothing except defaults. Without this test
  // it would be handed out as if it had been set up for that screen.
  if (!r.activity) {
    throw std::logic_error("the screen \"" + std::string(name) + "\" has no frame row");
  }
  return r.frame;
}

// Throws for an unknown name instead of returning null, because it goes through row.
engine::Scene* create(std::string_view name) { return row(name).create(); }

// These four name their class directly, with no search of the table, so they cannot fail on a name
// or a level number.
engine::Scene* splashScreen() { return StartScreen::createScene(); }
engine::Scene* titleScreen() { return MainScreen::createScene(); }
engine::Scene* levelMap() { return LevelScreen::createScene(); }
engine::Scene* babyCareMenu() { return LevelScreen_BabyCare::createScene(); }

// The limit of 9 keeps baby-care activities off the map: entryOf(10) would find BathView. Level 7
// gives the baby-care menu, whose row is that level's entry.
engine::Scene* levelScene(int level) { return level >= 1 && level <= 9 ? entryOf(level) : nullptr; }

// The same search with a wider range, as the baby-care activities can be replayed too: 12 gives
// SleepView, and 8 starts again at FindBird_View1.
engine::Scene* replayScene(int level) {
  return level >= 1 && level <= 13 ? entryOf(level) : nullptr;
}

// Activities 1 to 4 are stored as levels 10 to 13, so 1 becomes 10 (BathView) and 4 becomes 13
// (MinigameView). The range is tested before the shift; otherwise activity 0 would turn into 9 and
// start BirdTraining.
engine::Scene* babyCareScene(int activity) {
  return activity >= 1 && activity <= 4 ? entryOf(activity + 9) : nullptr;
}

}  // namespace screens
