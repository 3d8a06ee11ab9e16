// Every screen of the game in one table: its name (the one the trace, a QA script's `scene NAME`
// and the frame use), the level the menus give it, how it is made and, for an activity scene,
// its frame row: where it departs from the frame every activity is built on.
//
// The rows are written in game/menus/ScreenTable.cpp, beside the menus, where every screen's
// class can be seen. This header is what the rest of the game sees of them, so that the frame,
// the overlay and the activities can read a row or start another screen by its name without
// knowing the screens above them. A name that is not in the table is a fault of the program: it
// throws, so that a test or the start-up finds it at once.
#pragma once

#include <span>
#include <string_view>

namespace engine {
class Scene;
}

// One activity scene's departures from the common frame (the defaults are the frame's own).
struct FrameParams {
  int level = 0;                // level number the scene plays
  int introText = 0;            // entry of the intro texts shown in the intro popup; 0: no popup
  bool largeIntro = false;      // the intro popup's text box is the larger one
  bool setsWhichLevel = false;  // the baby-care scenes set `whichLevel` to their level
  float cornerButtonY = 600;    // height of the overlay's corner buttons
  bool overlayDown70 = false;   // the whole overlay sits 70 lower
  int overlayZ = 300;
  float bannerPeriod = 10.0f;
  bool entryInterstitial = true;
  enum class CacheAds { None, LogLine, DoesNothing } cacheAds = CacheAds::None;
  bool touchOnAtEnd = false;
  bool completionInterstitial = false;
  bool hintLayer = true;
  bool keyListener = true;  // the tree-cleaning scene registers none
  // Closing the intro popup starts the play (the catch-the-bird game).
  bool startsOnIntroClose = false;
  // Where the exit prompt's "yes" leads: the level map, or the baby-care menu.
  enum class ExitTo { LevelMap, BabyCareMenu } exitTo = ExitTo::LevelMap;
  // The exit prompt sits this much lower on the screen (the tree-cleaning scene's).
  float exitPromptDown = 0;
};

struct ScreenRow {
  std::string_view name;
  // The level the menus leave in `whichLevel` before it (1..13); 0: none.
  int level = 0;
  // True for the screen a level of the map (1..9) or of the baby-care menu (10..13) starts
  // with: the one its route and its completion popup's replay lead to.
  bool levelEntry = false;
  engine::Scene* (*create)() = nullptr;
  // Activity scenes only: the frame row.
  bool activity = false;
  FrameParams frame;
};

namespace screens {

// Every row, in the order the game's screens are listed for the QA tools.
std::span<const ScreenRow> table();
// The row of that name, or null.
const ScreenRow* find(std::string_view name);
// The row of that name; throws std::logic_error naming it when the table has none.
const ScreenRow& row(std::string_view name);
// The frame row of that activity scene; throws std::logic_error when it has none.
const FrameParams& frameRow(std::string_view name);
// A new scene of the screen of that name; throws std::logic_error when the table has none.
engine::Scene* create(std::string_view name);

// The routes of the menus, read off the table.
engine::Scene* splashScreen();
engine::Scene* titleScreen();
engine::Scene* levelMap();
engine::Scene* babyCareMenu();
// The first scene of a level on the map (1..9); null for any other number.
engine::Scene* levelScene(int level);
// What the completion popup's replay starts for a level (1..13); null for other values.
engine::Scene* replayScene(int level);
// The baby-care menu's activity 1..4 (bath, feeding, sleep, catch the bird); null otherwise.
engine::Scene* babyCareScene(int activity);

}  // namespace screens
