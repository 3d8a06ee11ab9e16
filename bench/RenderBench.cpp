// The cost of drawing one frame through the scene graph (the walk, the renderer's look-ups and
// transforms) against a loop that issues exactly the same SDL calls straight away, recorded from
// that very frame. Both draw in software into a 1024 x 768 surface.
//
//   LevelMap/*   the busiest screen of the game: the level map, with its five sections of trees,
//                buttons and animations in a scroll view;
//   Dancing/*    the dance party with four dancers on stage and sparkles flying;
//   Bath/*       the bath while the soap scrubs the bird;
//   Crowd/*      a test scene of 400 sprites (some turned, scaled, tinted), 40 labels and a
//                particle system of 300 particles.
//
// At 1024 x 768 filling pixels is most of the work. The Tiny/* runs draw the same frames into a
// 128 x 96 surface, where the pixels cost little and what is left is the walk and the calls.
//
// The figure to watch is SceneGraph / RawCopies for each scene.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "bench/BusyScenes.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Label.h"
#include "engine/scene/Render.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppDelegate.h"
#include "platform/desktop/SdlRenderer.h"
#include "platform/desktop/Snap.h"
#include "platform/headless/Player.h"

namespace {

// Stands in for a running particle system: 300 soft dots in a ring, additive.
class FakeParticles : public engine::Node {
 public:
  static FakeParticles* create() {
    auto* p = new FakeParticles();
    p->autorelease();
    return p;
  }
  void draw(engine::Renderer& r, const engine::DrawState& state) override {
    std::vector<engine::ParticleQuad> quads;
    for (int i = 0; i < 300; ++i) {
      const float a = static_cast<float>(i) * 0.37f;
      quads.push_back({{512 + 200 * std::cos(a), 384 + 150 * std::sin(a)},
                       12.0f + static_cast<float>(i % 20),
                       static_cast<float>(i * 7 % 360),
                       {1.0f, 0.8f, 0.3f, 0.7f}});
    }
    r.drawParticles("particle_star.png", quads, true, state.opacity);
  }
};

struct Bench {
  std::unique_ptr<headless::HeadlessGame> game;
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<desktop::SoftwareFrame> frame;
  std::vector<desktop::DrawCall> calls;

  engine::Director& director() { return game ? game->runtime().director() : runtime->director(); }
  void record(int width = 1024, int height = 768) {
    calls.clear();
    frame = std::make_unique<desktop::SoftwareFrame>(
        engine::assetDirectory(AppDelegate::kAssetsVariable), width, height);
    frame->render(director());  // makes every texture once
    frame->renderer().setCapture(&calls);
    frame->render(director());
    frame->renderer().setCapture(nullptr);
  }
};

void bootBusy(Bench& x, const char* name) {
  for (const bench::BusyScene& scene : bench::busyScenes()) {
    if (scene.name != std::string(name)) continue;
    x.game = std::make_unique<headless::HeadlessGame>(bench::benchOptions());
    bench::setUp(*x.game, scene);
  }
}

void bootLevelMap(Bench& x) { bootBusy(x, "LevelScreen"); }

void buildCrowd(Bench& x) {
  x.runtime = std::make_unique<engine::Runtime>(std::make_unique<engine::SilentAudioBackend>(),
                                                "/nonexistent/featherkin-bench.json", nullptr);
  x.runtime->loadCatalog(engine::assetDirectory(AppDelegate::kAssetsVariable));
  x.runtime->director().setOpenGLView(std::make_unique<engine::View>("bench"));
  engine::Scene* scene = engine::Scene::create();
  const char* pictures[] = {"FB_Bird1.png",  "LS_Button_1.png",    "Ls_lvl1_Tree.png",
                            "HandHint.png",  "Ms_MoreApp_Egg.png", "EBView_Spider.png",
                            "RoundHint.png", "Feather1.png"};
  engine::Sprite* bg = engine::Sprite::create("LS_Bg1.png");
  bg->setPosition(512, 384);
  scene->addChild(bg);
  for (int i = 0; i < 400; ++i) {
    engine::Sprite* s = engine::Sprite::create(pictures[i % 8]);
    s->setPosition(static_cast<float>(i * 37 % 1024), static_cast<float>(i * 53 % 768));
    s->setScale(0.4f + static_cast<float>(i % 5) * 0.1f);
    if (i % 7 == 0) s->setRotation(static_cast<float>(i % 90));
    if (i % 11 == 0) s->setColor({255, 200, 200});
    scene->addChild(s);
  }
  for (int i = 0; i < 40; ++i) {
    engine::Label* l =
        engine::Label::createWithTTF("Level " + std::to_string(i + 1), "CARTOONIST_KOOKY.TTF", 24);
    l->setPosition(static_cast<float>(60 + i % 8 * 120), static_cast<float>(80 + i / 8 * 140));
    scene->addChild(l);
  }
  scene->addChild(FakeParticles::create());
  x.runtime->director().runWithScene(scene);
  x.runtime->director().tick(1.0f / 60.0f);
}

Bench& levelMap() {
  static Bench b = [] {
    Bench x;
    bootLevelMap(x);
    x.record();
    return x;
  }();
  return b;
}

Bench& dancing() {
  static Bench b = [] {
    Bench x;
    bootBusy(x, "DancingView");
    x.record();
    return x;
  }();
  return b;
}

Bench& bath() {
  static Bench b = [] {
    Bench x;
    bootBusy(x, "BathView");
    x.record();
    return x;
  }();
  return b;
}

Bench& crowd() {
  static Bench b = [] {
    Bench x;
    buildCrowd(x);
    x.record();
    return x;
  }();
  return b;
}

Bench& tinyLevelMap() {
  static Bench b = [] {
    Bench x;
    bootLevelMap(x);
    x.record(128, 96);
    return x;
  }();
  return b;
}

Bench& tinyCrowd() {
  static Bench b = [] {
    Bench x;
    buildCrowd(x);
    x.record(128, 96);
    return x;
  }();
  return b;
}

void sceneGraph(benchmark::State& state, Bench& b) {
  for (auto _ : state) b.frame->render(b.director());
  state.counters["calls"] = static_cast<double>(b.calls.size());
}

void rawCopies(benchmark::State& state, Bench& b) {
  SDL_Renderer* sdl = b.frame->renderer().sdl();
  for (auto _ : state) {
    replayDrawCalls(sdl, b.calls);
    SDL_RenderFlush(sdl);
  }
  state.counters["calls"] = static_cast<double>(b.calls.size());
}

void BM_LevelMap_SceneGraph(benchmark::State& s) { sceneGraph(s, levelMap()); }
void BM_LevelMap_RawCopies(benchmark::State& s) { rawCopies(s, levelMap()); }
void BM_Dancing_SceneGraph(benchmark::State& s) { sceneGraph(s, dancing()); }
void BM_Dancing_RawCopies(benchmark::State& s) { rawCopies(s, dancing()); }
void BM_Bath_SceneGraph(benchmark::State& s) { sceneGraph(s, bath()); }
void BM_Bath_RawCopies(benchmark::State& s) { rawCopies(s, bath()); }
void BM_Crowd_SceneGraph(benchmark::State& s) { sceneGraph(s, crowd()); }
void BM_Crowd_RawCopies(benchmark::State& s) { rawCopies(s, crowd()); }

void BM_TinyLevelMap_SceneGraph(benchmark::State& s) { sceneGraph(s, tinyLevelMap()); }
void BM_TinyLevelMap_RawCopies(benchmark::State& s) { rawCopies(s, tinyLevelMap()); }
void BM_TinyCrowd_SceneGraph(benchmark::State& s) { sceneGraph(s, tinyCrowd()); }
void BM_TinyCrowd_RawCopies(benchmark::State& s) { rawCopies(s, tinyCrowd()); }

BENCHMARK(BM_LevelMap_SceneGraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelMap_RawCopies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dancing_SceneGraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dancing_RawCopies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bath_SceneGraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bath_RawCopies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crowd_SceneGraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Crowd_RawCopies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TinyLevelMap_SceneGraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TinyLevelMap_RawCopies)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TinyCrowd_SceneGraph)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TinyCrowd_RawCopies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
