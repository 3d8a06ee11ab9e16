// Replacing the running scene over and over, round every screen of the game: each screen must
// leave nothing behind when the next one replaces it. Counted by the live reference-counted
// objects (the same screen, entered again, must come back to the same number) and, when the
// game is gone, by none of them being left at all; LeakSanitizer in the sanitizer build checks
// the memory that is not reference counted. bench/SceneChurn.cpp runs the long form.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "tests/support/Harness.h"
#include "tests/support/SceneList.h"

namespace {

TEST(SceneChurnTest, ReplacingEveryScreenAgainAndAgainLeavesNothingBehind) {
  engine::ReleasePool::instance().drain();
  const long before = engine::Ref::liveCount();
  {
    support::Game game(support::later());
    std::map<std::string, long> firstRound;
    for (int round = 0; round < 4; ++round) {
      for (const support::SceneEntry& e : support::allScenes()) {
        engine::Scene* scene = support::createScene(e);
        if (!scene) continue;
        game.runtime().director().replaceScene(scene);
        game.ticks(4);
        game.tap(512, 384);
        game.ticks(2);
        ASSERT_FALSE(game.ended()) << e.name;
        const long live = engine::Ref::liveCount();
        if (round == 0) {
          firstRound[e.name] = live;
        } else {
          EXPECT_EQ(live, firstRound[e.name]) << e.name << " in round " << round;
        }
      }
    }
    EXPECT_GE(firstRound.size(), 13u);
  }
  engine::ReleasePool::instance().drain();
  EXPECT_EQ(engine::Ref::liveCount(), before);
}

}  // namespace
