// The splash screen's timing: dots, progress bar and the hand-over at 5.1 s.
#include <gtest/gtest.h>

#include "engine/scene/BarGauge.h"
#include "engine/scene/Sprite.h"
#include "game/menus/StartScreen.h"
#include "tests/support/Harness.h"

namespace {

using support::Game;

TEST(Splash, DotsShowOneASecondAndVanishTogether) {
  Game game;
  StartScreen* s = game.screen<StartScreen>();
  ASSERT_NE(s, nullptr);
  // The lambda reads the dots anew on each call, so one expression serves every moment checked.
  auto scales = [&] {
    return std::vector<float>{s->splashDots[0]->getScale(), s->splashDots[1]->getScale(),
                              s->splashDots[2]->getScale()};
  };
  EXPECT_EQ(scales(), (std::vector<float>{0, 0, 0}));
  // The waits add up to 1.1, 2.1 and 3.1 s, each 0.1 s after a dot is due, so its scale is exactly
  // 1 by then.
  game.wait(1.1);
  EXPECT_EQ(scales(), (std::vector<float>{1, 0, 0}));
  game.wait(1.0);
  EXPECT_EQ(scales(), (std::vector<float>{1, 1, 0}));
  game.wait(1.0);
  EXPECT_EQ(scales(), (std::vector<float>{1, 1, 1}));
  game.wait(1.1);  // 4.2 s: 0.1 s after 4.1 s all are gone
  EXPECT_EQ(scales(), (std::vector<float>{0, 0, 0}));
}

TEST(Splash, ProgressIsFullAtFiveSecondsAndTheHandOverStartsAt5_1) {
  Game game;
  StartScreen* s = game.screen<StartScreen>();
  ASSERT_NE(s, nullptr);
  game.wait(2.5);
  // The bar fills evenly over 5 s, so 2.5 s gives 50 percent.
  EXPECT_NEAR(s->splashProgressBar->getPercentage(), 50, 0.5);
  game.wait(2.5);
  EXPECT_FLOAT_EQ(s->splashProgressBar->getPercentage(), 100);
  // The mark is set at 5.0 s. Nothing may sound by 5.05 s, and the music must have started by 5.10
  // s.
  const auto mark = game.mark();
  game.wait(0.05);
  EXPECT_TRUE(game.traceSince(mark, "effect").empty());
  game.wait(0.05);
  const auto t = game.trace();
  EXPECT_EQ(game.traceSince(mark, "effect"),
            (std::vector<std::string>{"play \"bg_music_willow_cottage.mp3\" loop=1 id=1"}));
  // Without this flag the loop would also pass if no line matched.
  bool found = false;
  for (auto i = mark; i < t.size(); ++i) {
    if (t[i].find("effect play") != std::string::npos) {
      // A trace line starts with its time to three decimals, so its first five characters are
      // compared as text.
      EXPECT_EQ(t[i].substr(0, 5), "5.100");
      found = true;
    }
  }
  EXPECT_TRUE(found);
  // The picture fades through black for 0.5 s.
  EXPECT_TRUE(game.runtime().director().isFading());
  game.wait(0.5);
  EXPECT_FALSE(game.runtime().director().isFading());
}

TEST(Splash, TheBackKeyDoesNothing) {
  Game game;
  game.back();
  // One second stays well short of the hand-over at 5.1 s, so leaving the splash here could only
  // be the key's doing.
  game.wait(1);
  EXPECT_FALSE(game.ended());
  EXPECT_NE(game.screen<StartScreen>(), nullptr);
}

TEST(Splash, LayoutFollowsTheCanvas) {
  Game game;
  StartScreen* s = game.screen<StartScreen>();
  ASSERT_NE(s, nullptr);
  // (512, 384) is the middle of a canvas of 1024 by 768.
  EXPECT_EQ(s->splashBackground->getPosition(), engine::Vec2(512, 384));
  EXPECT_EQ(s->splashTimer->getPosition(), engine::Vec2(519, 590));
  // The bar is a child of its back, so it moves along with it.
  EXPECT_EQ(s->splashProgressBar->getParent(), s->splashProgressBack);
  EXPECT_EQ(s->splashProgressBar->getLocalZOrder(), 3);
  EXPECT_EQ(s->getTag(), 100);
  game.wait(0.35);
  EXPECT_EQ(s->splashTimer->getPictureName(), "StartScreen_Timer2.png");
}

}  // namespace
