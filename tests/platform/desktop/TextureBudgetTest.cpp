// The renderers' texture budget: what the running scene has drawn is always kept, the most
// recently drawn pictures of earlier scenes within the margin, and the least recently drawn
// beyond it are released.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/TextureBudget.h"

namespace {

using desktop::TextureBudget;
using Names = std::vector<std::string>;

// One frame drawing the given pictures (10 bytes each); returns what the budget releases.
Names frame(TextureBudget& budget, const Names& drawn) {
  for (const auto& n : drawn) budget.used(n, 10);
  return budget.frameEnded();
}
// The first frame of a new scene.
Names scene(TextureBudget& budget, const Names& drawn) {
  budget.sceneChanged();
  return frame(budget, drawn);
}

TEST(TextureBudget, WhatTheRunningSceneDrewIsKeptWhateverItsSize) {
  TextureBudget budget(15);
  EXPECT_EQ(scene(budget, {"a", "b", "c", "a"}), Names{});
  EXPECT_EQ(budget.heldBytes(), 30u);
  // Scrolled out of sight, or a popup that went away: still the scene's.
  EXPECT_EQ(frame(budget, {"a"}), Names{});
  EXPECT_EQ(frame(budget, {"d"}), Names{});
  EXPECT_EQ(budget.heldBytes(), 40u);
}

TEST(TextureBudget, EarlierScenesPicturesGoLeastRecentFirstBeyondTheMargin) {
  TextureBudget budget(20);
  scene(budget, {"a"});
  scene(budget, {"b"});
  scene(budget, {"c"});
  // A new scene: "a" is the oldest of the three left behind, and only two fit in the margin.
  EXPECT_EQ(scene(budget, {"d", "e"}), Names{"a"});
  EXPECT_TRUE(budget.holds("b") && budget.holds("c"));
  // Back to the scene of "b": it is the most recent again, and "c" goes next.
  EXPECT_EQ(scene(budget, {"b", "f"}), Names{"c"});
  EXPECT_EQ(budget.heldBytes(), 40u);
  EXPECT_EQ(budget.heldCount(), 4u);
}

TEST(TextureBudget, ANoMarginBudgetKeepsOnlyTheRunningScenes) {
  TextureBudget budget(0);
  scene(budget, {"a", "b"});
  EXPECT_EQ(scene(budget, {"b"}), Names{"a"});
  EXPECT_EQ(scene(budget, {}), Names{"b"});
  EXPECT_EQ(budget.heldBytes(), 0u);
}

TEST(TextureBudget, AForgottenPictureIsNoLongerCounted) {
  TextureBudget budget(10);
  budget.used("a", 10);
  budget.forget("a");
  budget.forget("never seen");
  EXPECT_EQ(budget.heldBytes(), 0u);
  EXPECT_EQ(scene(budget, {"b"}), Names{});
  scene(budget, {"c"});
  budget.forget("b");
  EXPECT_EQ(scene(budget, {"d"}), Names{});
  EXPECT_EQ(budget.heldBytes(), 20u);
}

}  // namespace
