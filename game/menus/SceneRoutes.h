// Where the menus lead: one place that builds the next scene of each hand-over, so that a level
// is wired in by one line here.
#pragma once

namespace engine {
class Scene;
}

namespace SceneRoutes {
engine::Scene* titleScreen();
engine::Scene* levelMap();
engine::Scene* babyCareMenu();
// The first scene of a level on the map (1..9); null for any other number.
engine::Scene* levelScene(int level);
// What the completion popup's replay starts for `whichLevel` (1..13); null for other values.
engine::Scene* replayScene(int level);
// The baby-care menu's activity 1..4 (bath, feeding, sleep, catch the bird); null otherwise.
engine::Scene* babyCareScene(int activity);
}  // namespace SceneRoutes
