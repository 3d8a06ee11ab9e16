/*
 * Writes ten times the kept number of lines plus seven to a Log, then checks that its sink got
 * every line and that the stored tail stayed within twice kKeptLines yet ended with at least
 * kKeptLines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

TEST(LogTest, KeepsABoundedTailAndHandsEveryLineToItsSinks) {
  Log log;
  std::size_t seen = 0;
  std::string last;
  log.addSink([&](const std::string& line) {
    ++seen;
    last = line;
  });
  const std::size_t total = 10 * Log::kKeptLines + 7;
  for (std::size_t i = 0; i < total; ++i) {
    log.write("line " + std::to_string(i));
    ASSERT_LE(log.lines().size(), 2 * Log::kKeptLines);
  }
  EXPECT_EQ(seen, total);
  ASSERT_GE(log.lines().size(), Log::kKeptLines);
  // The tail is the latest lines, in order, with none missing.
  const std::size_t first = total - log.lines().size();
  // Every stored index must match, so one dropped or swapped line fails.
  for (std::size_t i = 0; i < log.lines().size(); ++i) {
    ASSERT_EQ(log.lines()[i], "line " + std::to_string(first + i));
  }
  EXPECT_EQ(last, "line " + std::to_string(total - 1));
}

}  // namespace
}  // namespace engine
