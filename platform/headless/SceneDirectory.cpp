#include "platform/headless/SceneDirectory.h"

#include <functional>
#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/activities/nest/FindBird_View2.h"
#include "game/activities/nest/FindBird_View3.h"
#include "game/app/GameState.h"
#include "game/menus/SceneRoutes.h"

namespace headless {

namespace {

struct Entry {
  std::string name;
  int level;  // the `whichLevel` the menus set before it; 0: none
  std::function<engine::Scene*()> create;
};

const std::vector<Entry>& entries() {
  static const std::vector<Entry> all = [] {
    std::vector<Entry> e = {
        {"MainScreen", 0, &SceneRoutes::titleScreen},
        {"LevelScreen", 0, &SceneRoutes::levelMap},
        {"LevelScreen_BabyCare", 7, &SceneRoutes::babyCareMenu},
    };
    // The first scene of each level of the map, and of each baby-care activity.
    const std::pair<const char*, int> levels[] = {
        {"FindTheBird", 1}, {"TreeCleaning", 2}, {"RoomDecoration", 3}, {"DancingView", 4},
        {"Dressup", 5},     {"EggBreakView", 6}, {"FindBird_View1", 8}, {"BirdTraining", 9},
        {"BathView", 10},   {"FeedView", 11},    {"SleepView", 12},     {"MinigameView", 13},
    };
    for (const auto& [name, level] : levels) {
      const int n = level;
      e.push_back({name, level, [n] {
                     return n <= 9 ? SceneRoutes::levelScene(n) : SceneRoutes::babyCareScene(n - 9);
                   }});
    }
    // The later scenes of level 8's chain.
    e.push_back({"FindBird_View2", 8, &FindBird_View2::createScene});
    e.push_back({"FindBird_View3", 8, &FindBird_View3::createScene});
    return e;
  }();
  return all;
}

}  // namespace

const std::vector<std::string>& sceneNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const Entry& e : entries()) n.push_back(e.name);
    return n;
  }();
  return names;
}

engine::Scene* createSceneNamed(const std::string& name, std::string& error) {
  for (const Entry& e : entries()) {
    if (e.name != name) continue;
    // The menus leave no prompt and no intro open behind them.
    isExitShow = false;
    isStartpop = false;
    if (e.level > 0) {
      whichLevel = e.level;
      isViewLoadFirstTime = true;
    }
    return e.create();
  }
  error = "no screen called \"" + engine::shortForLog(name) + "\"";
  return nullptr;
}

}  // namespace headless
