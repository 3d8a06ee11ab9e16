// The renderers' texture budget: what a frame draws is always kept, the most recently drawn of the
// rest within the margin, and the least recently drawn beyond it are released.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/TextureBudget.h"

namespace {

using desktop::TextureBudget;
using Names = std::vector<std::string>;

// Draws one frame of the given pictures (10 bytes each) and returns what the budget releases.
Names frame(TextureBudget& budget, const Names& drawn) {
  for (const auto& n : drawn) budget.used(n, 10);
  return budget.frameEnded();
}

TEST(TextureBudget, WhatTheFrameDrawsIsKeptWhateverItsSize) {
  TextureBudget budget(15);
  EXPECT_EQ(frame(budget, {"a", "b", "c", "a"}), Names{});
  EXPECT_EQ(budget.heldBytes(), 30u);
  EXPECT_EQ(frame(budget, {"a", "b", "c"}), Names{});
}

TEST(TextureBudget, PicturesNoLongerDrawnGoLeastRecentFirstBeyondTheMargin) {
  TextureBudget budget(20);
  frame(budget, {"a"});
  frame(budget, {"b"});
  frame(budget, {"c"});
  // A new screen: "a" is the oldest of the three left behind, and only two fit in the margin.
  EXPECT_EQ(frame(budget, {"d", "e"}), Names{"a"});
  EXPECT_TRUE(budget.holds("b") && budget.holds("c"));
  // Drawing "b" again makes it the most recent: "c" goes next.
  EXPECT_EQ(frame(budget, {"b", "f"}), Names{"c"});
  EXPECT_EQ(budget.heldBytes(), 40u);
  EXPECT_EQ(budget.heldCount(), 4u);
}

TEST(TextureBudget, ANoMarginBudgetKeepsOnlyTheFrame) {
  TextureBudget budget(0);
  frame(budget, {"a", "b"});
  EXPECT_EQ(frame(budget, {"b"}), Names{"a"});
  EXPECT_EQ(frame(budget, {}), Names{"b"});
  EXPECT_EQ(budget.heldBytes(), 0u);
}

TEST(TextureBudget, AForgottenPictureIsNoLongerCounted) {
  TextureBudget budget(10);
  budget.used("a", 10);
  budget.forget("a");
  budget.forget("never seen");
  EXPECT_EQ(budget.heldBytes(), 0u);
  EXPECT_EQ(frame(budget, {"b"}), Names{});
  frame(budget, {"c"});
  budget.forget("b");
  EXPECT_EQ(frame(budget, {"d"}), Names{});
  EXPECT_EQ(budget.heldBytes(), 20u);
}

}  // namespace
