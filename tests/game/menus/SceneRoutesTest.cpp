// Every level of the map and every activity of the baby-care menu starts its own scene, and the
// completion popup's replay starts a level's first scene again.
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "game/menus/SceneRoutes.h"
#include "tests/support/Harness.h"

namespace {

TEST(SceneRoutes, EveryLevelAndActivityStartsItsScene) {
  support::Game game(support::later());
  struct Route {
    int level;
    const char* scene;
  };
  const Route routes[] = {
      {1, "FindTheBird"},
      {2, "TreeCleaning"},
      {3, "RoomDecoration"},
      {4, "DancingView"},
      {5, "Dressup"},
      {6, "EggBreakView"},
      {7, "LevelScreen_BabyCare"},
      {8, "FindBird_View1"},
      {9, "BirdTraining"},
      {10, "BathView"},
      {11, "FeedView"},
      {12, "SleepView"},
      {13, "MinigameView"},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.level);
    engine::Scene* first =
        r.level <= 9 ? SceneRoutes::levelScene(r.level) : SceneRoutes::babyCareScene(r.level - 9);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->screenName(), r.scene);
    if (r.level == 7) continue;  // the menu has no completion popup
    engine::Scene* replay = SceneRoutes::replayScene(r.level);
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(replay->screenName(), r.scene);
  }
  // Numbers no menu gives lead nowhere.
  EXPECT_EQ(SceneRoutes::levelScene(0), nullptr);
  EXPECT_EQ(SceneRoutes::levelScene(10), nullptr);
  EXPECT_EQ(SceneRoutes::babyCareScene(5), nullptr);
  EXPECT_EQ(SceneRoutes::replayScene(14), nullptr);
}

}  // namespace
