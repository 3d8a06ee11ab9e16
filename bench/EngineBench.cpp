// What the engine costs the game, headless (no drawing):
//
//   Tick/NAME        one tick of a screen in its busiest state (see BusyScenes.h); the counter
//                    allocs_per_tick counts the heap allocations of the steady ticks;
//   SceneSetUp/NAME  making a screen's scene and the tick in which it replaces the running one
//                    (the old one's exit, the new one's entry and any settings it writes), with
//                    the settings store in $FK_BENCH_DIR (default: the working directory), so on
//                    whatever disk that is.
//
// `--smoke` runs every benchmark for a handful of iterations (the tests do, so they cannot rot).
// `fk_bench_engine --instructions NAME TICKS` runs no benchmark: it sets NAME up and then runs
// TICKS busy ticks inside busyTicks(), for `valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect=busyTicks` to count instructions where times are too noisy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "bench/BusyScenes.h"
#include "engine/scene/Scene.h"
#include "platform/headless/SceneDirectory.h"

namespace {

using bench::BusyScene;

std::unique_ptr<headless::HeadlessGame> busyGame(const BusyScene& scene) {
  auto game = std::make_unique<headless::HeadlessGame>(bench::benchOptions());
  bench::setUp(*game, scene);
  return game;
}

void tick(benchmark::State& state, const BusyScene& scene) {
  constexpr long kWarmUp = 10;
  {
    // Allocations of the steady ticks, counted on a game of its own.
    auto game = busyGame(scene);
    long i = 0;
    for (; i < kWarmUp; ++i) scene.drive(*game, i);
    const long counted = std::min<long>(600, scene.window - kWarmUp);
    const std::uint64_t before = bench::allocationCount();
    for (long n = 0; n < counted; ++n, ++i) scene.drive(*game, i);
    state.counters["allocs_per_tick"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(counted);
  }
  auto game = busyGame(scene);
  long i = 0;
  for (auto _ : state) {
    if (i == scene.window) {
      // The state has run its course: set it up again, untimed.
      state.PauseTiming();
      game.reset();
      game = busyGame(scene);
      i = 0;
      state.ResumeTiming();
    }
    scene.drive(*game, i++);
  }
}

std::string settingsPath() {
  const char* dir = std::getenv("FK_BENCH_DIR");
  const std::filesystem::path base = dir && *dir ? dir : ".";
  std::filesystem::create_directories(base / "fk-bench-settings");
  return (base / "fk-bench-settings" / "settings.json").string();
}

void sceneSetUp(benchmark::State& state, const std::string& name) {
  headless::HeadlessGame game(bench::benchOptions(settingsPath()));
  game.boot();
  game.wait(0.1);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    engine::Scene* scene = headless::createSceneNamed(name, error);
    if (!scene) {
      state.SkipWithError(error.c_str());
      break;
    }
    game.runtime().director().replaceScene(scene);
    game.tick();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (game.runningSceneName() != name) {
      state.SkipWithError(("did not enter: " + game.runningSceneName()).c_str());
      break;
    }
  }
}

}  // namespace

// Kept out of line and by name, for callgrind's --toggle-collect.
__attribute__((noinline)) void busyTicks(headless::HeadlessGame& game, const BusyScene& scene,
                                         long first, long count) {
  for (long i = first; i < first + count; ++i) scene.drive(game, i);
}

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--instructions") == 0) {
    for (const BusyScene& scene : bench::busyScenes()) {
      if (scene.name != std::string(argv[2])) continue;
      auto game = busyGame(scene);
      const long ticks = std::min<long>(std::atol(argv[3]), scene.window - 10);
      for (long i = 0; i < 10; ++i) scene.drive(*game, i);  // the warm-up, not counted
      const std::uint64_t before = bench::allocationCount();
      busyTicks(*game, scene, 10, ticks);
      std::cout << ticks << " ticks, " << bench::allocationCount() - before
                << " heap allocations\n";
      return 0;
    }
    std::cerr << "no busy scene called " << argv[2] << "\n";
    return 2;
  }
  bool smoke = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      smoke = true;
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  }
  for (const BusyScene& scene : bench::busyScenes()) {
    benchmark::RegisterBenchmark((std::string("Tick/") + scene.name).c_str(),
                                 [&scene](benchmark::State& s) { tick(s, scene); })
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(smoke ? 40 : 6000);
  }
  for (const std::string& name : headless::sceneNames()) {
    benchmark::RegisterBenchmark(("SceneSetUp/" + name).c_str(),
                                 [name](benchmark::State& s) { sceneSetUp(s, name); })
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(smoke ? 2 : 20);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
