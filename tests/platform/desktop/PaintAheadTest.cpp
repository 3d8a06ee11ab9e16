// Painting ahead on worker threads: a picture taken is the one its job paints, a picture not yet
// started is withdrawn for the frame to paint itself, and what a screen left behind is dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/common/PaintAhead.h"
#include "platform/common/Placeholder.h"

namespace {

using desktop::Canvas;
using desktop::PaintAhead;

bool sameBytes(const Canvas& a, const Canvas& b) {
  return a.width() == b.width() && a.height() == b.height() &&
         std::equal(a.data(), a.data() + a.width() * a.height() * 4, b.data());
}

TEST(PaintAhead, PicturesTakenAreThoseTheFramePaints) {
  PaintAhead painter(3, std::size_t{64} << 20);
  const std::vector<std::string> names = {"LS_Button_3.png", "BV_Bird.png", "Ms_Background.png",
                                          "FB_Tree_1.png",   "DV_Owl.png",  "EBView_Egg.png"};
  for (const auto& n : names) {
    painter.request(n, 160 * 120 * 4, [n] { return desktop::paintPlaceholder(n, 160, 120); });
  }
  painter.waitIdle();
  for (const auto& n : names) {
    auto art = painter.take(n);
    ASSERT_TRUE(art) << n;
    EXPECT_TRUE(sameBytes(*art, desktop::paintPlaceholder(n, 160, 120))) << n;
    EXPECT_FALSE(painter.take(n)) << n << " is handed over once";
  }
  EXPECT_EQ(painter.readyBytes(), 0u);
}

TEST(PaintAhead, WithoutWorkersARequestIsWithdrawnByTake) {
  PaintAhead painter(0, 1 << 20);
  std::atomic<int> painted{0};
  painter.request("a", 64, [&] {
    ++painted;
    return Canvas(4, 4);
  });
  painter.request("a", 64, [&] {
    ++painted;
    return Canvas(4, 4);
  });
  EXPECT_EQ(painter.queuedCount(), 1u);
  EXPECT_FALSE(painter.take("a"));
  EXPECT_FALSE(painter.take("never asked for"));
  EXPECT_EQ(painter.queuedCount(), 0u);
  EXPECT_EQ(painted.load(), 0);
}

TEST(PaintAhead, ReadyPicturesStayWithinTheirBytesAndAreDroppedForANewScreen) {
  // Room for one 16 x 16 picture (1,024 bytes), however many workers there are: the second
  // waits until the first is taken.
  PaintAhead painter(3, 1024);
  painter.request("a", 1024, [] { return Canvas(16, 16); });
  painter.request("b", 1024, [] { return Canvas(16, 16); });
  painter.waitIdle();
  EXPECT_EQ(painter.readyBytes(), 1024u);
  EXPECT_EQ(painter.queuedCount(), 1u);
  const bool firstPainted = painter.take("a").has_value() || painter.take("b").has_value();
  EXPECT_TRUE(firstPainted);
  painter.waitIdle();
  EXPECT_EQ(painter.readyBytes(), 1024u);
  EXPECT_EQ(painter.queuedCount(), 0u);
  painter.request("c", 1024, [] { return Canvas(16, 16); });
  painter.dropAll();
  EXPECT_EQ(painter.readyBytes(), 0u);
  EXPECT_EQ(painter.queuedCount(), 0u);
  EXPECT_FALSE(painter.take("a"));
  EXPECT_FALSE(painter.take("b"));
  EXPECT_FALSE(painter.take("c"));
}

}  // namespace
