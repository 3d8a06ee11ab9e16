// Every screen the game can show that starts on its own, and how the menus start it: the title,
// the level map, the baby-care menu, the first scene of each level and of each baby-care
// activity, and the later scenes of the find-the-bird chain. Header-only, so that programs
// outside the test suite (bench/) can walk the same list.
#pragma once

#include <vector>

#include "engine/scene/Scene.h"
#include "game/activities/nest/FindBird_View2.h"
#include "game/activities/nest/FindBird_View3.h"
#include "game/app/GameState.h"
#include "game/menus/SceneRoutes.h"

namespace support {

struct SceneEntry {
  const char* name;
  int level;  // the `whichLevel` the menus set before starting it; 0: none
  engine::Scene* (*create)();
};

inline const std::vector<SceneEntry>& allScenes() {
  static const std::vector<SceneEntry> all = {
      {"MainScreen", 0, &SceneRoutes::titleScreen},
      {"LevelScreen", 0, &SceneRoutes::levelMap},
      {"LevelScreen_BabyCare", 7, &SceneRoutes::babyCareMenu},
      {"FindTheBird", 1, [] { return SceneRoutes::levelScene(1); }},
      {"TreeCleaning", 2, [] { return SceneRoutes::levelScene(2); }},
      {"RoomDecoration", 3, [] { return SceneRoutes::levelScene(3); }},
      {"DancingView", 4, [] { return SceneRoutes::levelScene(4); }},
      {"Dressup", 5, [] { return SceneRoutes::levelScene(5); }},
      {"EggBreakView", 6, [] { return SceneRoutes::levelScene(6); }},
      {"FindBird_View1", 8, [] { return SceneRoutes::levelScene(8); }},
      {"FindBird_View2", 8, &FindBird_View2::createScene},
      {"FindBird_View3", 8, &FindBird_View3::createScene},
      {"BirdTraining", 9, [] { return SceneRoutes::levelScene(9); }},
      {"BathView", 10, [] { return SceneRoutes::babyCareScene(1); }},
      {"FeedView", 11, [] { return SceneRoutes::babyCareScene(2); }},
      {"SleepView", 12, [] { return SceneRoutes::babyCareScene(3); }},
      {"MinigameView", 13, [] { return SceneRoutes::babyCareScene(4); }},
  };
  return all;
}

// Leaves the process-wide state as the menus leave it before they start the scene (no prompt or
// intro open, the level set, an entry interstitial due), then creates the scene. Null for a
// level that has no scene yet.
inline engine::Scene* createScene(const SceneEntry& e) {
  isExitShow = false;
  isStartpop = false;
  if (e.level > 0) {
    whichLevel = e.level;
    isViewLoadFirstTime = true;
  }
  return e.create();
}

}  // namespace support
