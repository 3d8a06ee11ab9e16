#include "platform/headless/SceneDirectory.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/app/GameState.h"
#include "game/app/ScreenTable.h"

namespace headless {

namespace {
// Every run starts at the splash screen; a script never needs to start it again.
bool startable(const ScreenRow& row) { return row.name != "StartScreen"; }
}  // namespace

const std::vector<std::string>& sceneNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const ScreenRow& r : screens::table()) {
      if (!startable(r)) continue;
      n.emplace_back(r.name);
    }
    return n;
  }();
  return names;
}

engine::Scene* createSceneNamed(const std::string& name, std::string& error) {
  const ScreenRow* row = screens::find(name);
  if (!row || !startable(*row)) {
    error = "no screen called \"" + engine::shortForLog(name) + "\"";
    return nullptr;
  }
  // The menus leave no prompt and no intro open behind them.
  isExitShow = false;
  isStartpop = false;
  if (row->level > 0) {
    whichLevel = row->level;
    isViewLoadFirstTime = true;
  }
  return row->create();
}

}  // namespace headless
