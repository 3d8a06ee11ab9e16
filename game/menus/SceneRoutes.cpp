/*
 * Builds the scene that a menu or the replay leads to, chosen by number. Nothing is kept between
 * calls: each request that has a scene runs that class's createScene anew. Map levels and
 * baby-care activities have separate switches, and replayScene joins them under one numbering. A
 * null result means there is no scene to show, so callers must test for it before they replace the
 * running one.
 */
#include "game/menus/SceneRoutes.h"

#include "engine/scene/Scene.h"
#include "game/activities/babycare/FeedView.h"
#include "game/activities/babycare/LevelScreen_BabyCare.h"
#include "game/activities/babycare/MinigameView.h"
#include "game/activities/babycare/SleepView.h"
#include "game/activities/creative/BirdTraining.h"
#include "game/activities/creative/FindTheBird.h"
#include "game/activities/nest/EggBreakView.h"
#include "game/activities/nest/FindBird_View1.h"
#include "game/activities/nest/TreeCleaning.h"
#include "game/menus/LevelScreen.h"
#include "game/menus/MainScreen.h"

namespace SceneRoutes {

engine::Scene* titleScreen() { return MainScreen::createScene(); }
engine::Scene* levelMap() { return LevelScreen::createScene(); }
engine::Scene* babyCareMenu() { return LevelScreen_BabyCare::createScene(); }

engine::Scene* levelScene(int level) {
  switch (level) {
    case 1:
      return FindTheBird::createScene();
    case 2:
      return TreeCleaning::createScene();
    case 6:
      return EggBreakView::createScene();
    // This level opens a menu rather than an activity, so replaying it leads back to that menu.
    case 7:
      return babyCareMenu();
    case 8:
      return FindBird_View1::createScene();
    case 9:
      return BirdTraining::createScene();
    default:
      return nullptr;
  }
}

engine::Scene* replayScene(int level) {
  if (level >= 1 && level <= 9) return levelScene(level);
  // Values from 10 up are baby-care activities shifted by 9: 12 becomes activity 3, the sleep
  // scene.
  if (level >= 10 && level <= 13) return babyCareScene(level - 9);
  return nullptr;
}

engine::Scene* babyCareScene(int activity) {
  switch (activity) {
    case 2:
      return FeedView::createScene();
    case 3:
      return SleepView::createScene();
    case 4:
      return MinigameView::createScene();
    default:
      return nullptr;
  }
}

}  // namespace SceneRoutes
