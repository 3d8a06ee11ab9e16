// The window's recorder: live input paced to one touch or back key a tick, written as a script.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/desktop/ScriptRecorder.h"
#include "tests/support/Harness.h"

namespace {

using engine::TouchPhase;

TEST(ScriptRecorder, PacesAFrameOfInputToOneEventATickAndMergesMoves) {
  support::EngineFixture engine;
  std::ostringstream out;
  desktop::ScriptRecorder rec(out);
  std::vector<bool> lifecycle;
  auto tick = [&] {
    rec.beforeTick(engine.director(), [&](bool bg) { lifecycle.push_back(bg); });
    engine.tick();
    rec.afterTick();
  };
  tick();
  tick();
  // One frame brings a finger down, three of its moves, a second finger and the back key.
  rec.touch(TouchPhase::Began, 0, {10, 20});
  rec.touch(TouchPhase::Moved, 0, {11, 20});
  rec.touch(TouchPhase::Moved, 0, {12, 20});
  rec.touch(TouchPhase::Moved, 0, {13.456f, 20});
  rec.touch(TouchPhase::Began, 1, {50, 60});
  rec.backKey();
  rec.lifecycle(true);
  rec.lifecycle(false);
  rec.touch(TouchPhase::Ended, 0, {13, 20});
  for (int i = 0; i < 8; ++i) tick();
  EXPECT_EQ(rec.pending(), 0u);
  rec.finish();
  EXPECT_EQ(out.str(),
            "wait 0.033333\ndown 10 20\nmove 13.46 20\ndown 50 60 1\nkey back\nbackground\n"
            "foreground\nup 13 20\nwait 0.05\n");
  EXPECT_EQ(lifecycle, (std::vector<bool>{true, false}));
}

}  // namespace
