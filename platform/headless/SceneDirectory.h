// Every screen of the game by its class name, for the QA tools: a script's `scene NAME` and the
// monkey start a screen directly, set up as the menus would have left the shared state.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace headless {

// The class names of every screen that can be started directly.
const std::vector<std::string>& sceneNames();

// A new scene of that screen with the shared state the menus would set before it (the level
// map's pick for a level's first scene, the baby-care menu's for an activity); null, with a
// message, for a name that is not a screen.
engine::Scene* createSceneNamed(const std::string& name, std::string& error);

}  // namespace headless
