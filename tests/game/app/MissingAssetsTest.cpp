// The game run with an empty asset directory: no catalog, no pictures, sounds, particle files,
// skeletons or fonts. Every screen must still come up and take a child's taps, and each missing
// file is named on the log once, however often the scenes ask for it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/Harness.h"
#include "tests/support/SceneList.h"

namespace {

TEST(MissingAssetsTest, EveryScenePlaysWithAnEmptyAssetDirectoryAndLogsEachMissingFileOnce) {
  support::TempDir empty;
  headless::Options options = support::later();
  options.assetDir = empty.path().string();
  support::Game game(options);

  int entered = 0;
  // Twice round, so that every scene loads its files a second time.
  for (int round = 0; round < 2; ++round) {
    for (const support::SceneEntry& e : support::allScenes()) {
      SCOPED_TRACE(e.name);
      engine::Scene* scene = support::createScene(e);
      if (!scene) continue;
      game.runtime().director().replaceScene(scene);
      game.ticks(2);
      ASSERT_EQ(game.runningScene(), scene);
      ++entered;
      for (const auto& [x, y] : {std::pair{512.0f, 384.0f},
                                 {120.0f, 90.0f},
                                 {900.0f, 660.0f},
                                 {300.0f, 560.0f},
                                 {760.0f, 200.0f}}) {
        game.tap(x, y);
        game.wait(0.4);
      }
      // Then where the screen's own pieces stand (without pictures they are small, but they are
      // where a child's finger goes), for as long as the screen stays.
      std::vector<engine::Vec2> targets;
      if (engine::Node* layer = game.runningLayer(); layer && game.runningScene() == scene) {
        for (const engine::Node* child : layer->getChildren()) {
          if (targets.size() < 12)
            targets.push_back(layer->convertToWorldSpace(child->getPosition()));
        }
      }
      for (const engine::Vec2& p : targets) {
        if (game.runningScene() != scene) break;
        game.tap(p.x, p.y);
        game.wait(0.3);
      }
      game.drag(200, 400, 800, 420, 12);
      game.wait(1.0);
      // The back key on the title screen quits the game (a tap may have led there); everywhere
      // else it is played.
      if (game.runningSceneName() != "MainScreen") {
        game.back();
        game.wait(0.5);
      }
      game.background();
      game.foreground();
      game.wait(2.0);
      ASSERT_FALSE(game.ended());
    }
  }
  EXPECT_GE(entered, 2 * 13);

  // The lines about files: those naming a file in the asset directory, and pictures the
  // catalog does not know (the scenes' own debug lines repeat, as they should).
  const std::string dir = empty.path().string();
  std::map<std::string, int> seen;
  for (const std::string& line : game.logLines()) {
    if (line.find(dir) != std::string::npos || line.find("unknown picture") != std::string::npos) {
      ++seen[line];
    }
  }
  for (const auto& [line, n] : seen) EXPECT_EQ(n, 1) << "logged " << n << " times: " << line;

  // The catalogs and the particle files that scenes load when they are entered (both times) are
  // each named once, as missing.
  for (const std::string& file :
       {dir + "/catalog.tsv", dir + "/particles/textures.tsv", dir + "/particles/leafFall.plist",
        dir + "/particles/sleepingZZZ.plist"}) {
    int mentions = 0;
    for (const auto& [line, n] : seen) mentions += line.find(file) != std::string::npos ? n : 0;
    EXPECT_EQ(mentions, 1) << file;
  }
}

}  // namespace
