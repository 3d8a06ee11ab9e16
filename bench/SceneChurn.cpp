// Scene churn: replaces the running scene again and again, going round every screen of the game
// (title, map, menus, every level and activity), and reports at checkpoints how many
// reference-counted objects are alive, by how many more than when the same screen was entered
// in the first round ("growth", the most seen so far), and the process's resident memory (now
// and at its peak).
// Memory that grows with the number of replacements shows as rising figures; in the sanitizer
// build (scripts/leakcheck) LeakSanitizer reports whatever a scene left unreachable at exit.
//
//   fk_scene_churn [COUNT [CHECKPOINT...]]     default: 10000 replacements, checkpoints 1000 10000
//
// Each replacement lets the new scene run for a few frames (it enters, starts its actions and
// timers) and taps the middle of the screen once. The log's kept lines are counted apart: they
// are the game's record, not something a scene leaves behind, and the program empties the log
// every thousand replacements so that they do not hide what the scenes do (--keep-log keeps
// them, to see what they cost).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/base/Runtime.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameState.h"
#include "tests/support/SceneList.h"

namespace {

// A line of /proc/self/status ("VmRSS", "VmHWM") in kB; 0 when it cannot be read.
long statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool keepLog = false;
  std::vector<long> numbers;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--keep-log") == 0) {
      keepLog = true;
    } else if (const long n = std::atol(argv[i]); n > 0) {
      numbers.push_back(n);
    } else {
      std::fprintf(stderr, "usage: fk_scene_churn [--keep-log] [COUNT [CHECKPOINT...]]\n");
      return 2;
    }
  }
  const long count = numbers.empty() ? 10000 : numbers.front();
  std::vector<long> checkpoints(numbers.size() > 1 ? numbers.begin() + 1 : numbers.end(),
                                numbers.end());
  if (numbers.size() <= 1) checkpoints = {std::min(1000L, count), count};

  char dirPattern[] = "/tmp/fk-churn-XXXXXX";
  if (::mkdtemp(dirPattern) == nullptr) return 1;
  const std::string dir = dirPattern;

  long kept = 0;
  long growth = 0;
  {
    resetGameState();
    engine::Runtime runtime(std::make_unique<engine::SilentAudioBackend>(), dir + "/settings.json",
                            nullptr);
    runtime.loadCatalog(engine::assetDirectory(AppDelegate::kAssetsVariable));
    runtime.settings().setBool("isFirstTime", true);  // a later launch: no first-run extras
    auto app = std::make_unique<AppDelegate>();
    app->applicationDidFinishLaunching();
    engine::Director& director = runtime.director();
    const float tick = 1.0f / 60.0f;
    for (int i = 0; i < 10; ++i) director.tick(tick);

    std::vector<const support::SceneEntry*> scenes;
    for (const support::SceneEntry& e : support::allScenes()) {
      // Only the screens that exist in this build.
      if (support::createScene(e)) scenes.push_back(&e);
    }
    engine::ReleasePool::instance().drain();
    std::printf("scenes in the round: %zu\n", scenes.size());
    std::printf("%12s %14s %12s %12s %12s %10s\n", "replacements", "live objects", "growth",
                "RSS kB", "peak RSS kB", "log lines");
    // Live objects a few frames after each screen entered, in the first round; later rounds must
    // come back to the same figures.
    std::vector<long> firstRound(scenes.size(), 0);

    std::size_t next = 0;
    for (long done = 1; done <= count; ++done) {
      const support::SceneEntry& e = *scenes[static_cast<std::size_t>(done - 1) % scenes.size()];
      director.replaceScene(support::createScene(e));
      for (int t = 0; t < 4; ++t) director.tick(tick);
      director.queueTouch(engine::TouchPhase::Began, 0, {512, 384});
      director.tick(tick);
      director.queueTouch(engine::TouchPhase::Ended, 0, {512, 384});
      director.tick(tick);
      const std::size_t k = static_cast<std::size_t>(done - 1) % scenes.size();
      if (done <= static_cast<long>(scenes.size())) {
        firstRound[k] = engine::Ref::liveCount();
      } else {
        growth = std::max(growth, engine::Ref::liveCount() - firstRound[k]);
      }
      if (!keepLog && done % 1000 == 0) {
        kept += static_cast<long>(runtime.log().lines().size());
        runtime.log().clear();
      }
      if (next < checkpoints.size() && done == checkpoints[next]) {
        ++next;
        std::printf("%12ld %14ld %12ld %12ld %12ld %10zu\n", done, engine::Ref::liveCount(), growth,
                    statusKb("VmRSS"), statusKb("VmHWM"), runtime.log().lines().size());
        std::fflush(stdout);
      }
      if (director.hasEnded()) {
        std::fprintf(stderr, "the game ended after %ld replacements (on %s)\n", done, e.name);
        return 1;
      }
    }
    kept += static_cast<long>(runtime.log().lines().size());
    app.reset();
  }
  engine::ReleasePool::instance().drain();
  std::printf("log lines written: %ld; objects alive after shutdown: %ld\n", kept,
              engine::Ref::liveCount());
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return engine::Ref::liveCount() == 0 && growth == 0 ? 0 : 1;
}
