// Every screen the game can show that starts on its own (the title, the level map, the
// baby-care menu, the first scene of each level and of each baby-care activity, and the later
// scenes of the find-the-bird chain), as the headless player's scene directory lists them, and
// how the menus start each. Header-only, so that programs outside the test suite (bench/) can
// walk the same list.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "platform/headless/SceneDirectory.h"

namespace support {

struct SceneEntry {
  const char* name;  // the screen's class name
};

inline const std::vector<SceneEntry>& allScenes() {
  static const std::vector<SceneEntry> all = [] {
    std::vector<SceneEntry> out;
    for (const std::string& name : headless::sceneNames()) out.push_back({name.c_str()});
    return out;
  }();
  return all;
}

// Leaves the process-wide state as the menus leave it before they start the scene (no prompt or
// intro open, the level set, an entry interstitial due), then creates the scene.
inline engine::Scene* createScene(const SceneEntry& e) {
  std::string error;
  return headless::createSceneNamed(e.name, error);
}

}  // namespace support
