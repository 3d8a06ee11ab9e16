// The OpenGL ES 2 renderer (the phone module's, and the window's with --gles) drawing the dance
// party and the bath, against the window's SDL renderer drawing the same frames; both into a
// 1024 x 768 target on this machine's CPU (Mesa's llvmpipe through a surfaceless EGL pbuffer for
// GL, SDL's software renderer for SDL), so the figures compare the renderers' own work and the
// rasterising of the same pixels, not a graphics card.
//
//   Gles/SCENE   one frame through the scene graph into GL, waited for (glFinish);
//   Sdl/SCENE    the same frame through SdlRenderer in software.
//
// The "calls" counter is the draw calls of a GL frame (batched by texture and blending).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "bench/BusyScenes.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Render.h"
#include "game/app/AppDelegate.h"
#include "platform/common/FontTable.h"
#include "platform/common/gles/Gles2Renderer.h"
#include "platform/common/gles/PicturePixels.h"
#include "platform/common/gles/TextRaster.h"
#include "platform/desktop/Snap.h"
#include "tests/support/HeadlessEgl.h"

namespace {

support::HeadlessEgl& egl() {
  static support::HeadlessEgl e;
  return e;
}

struct GlTarget {
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
  desktop::FontTable fonts;
  desktop::TextRaster text;
  std::unique_ptr<desktop::PicturePixels> pictures;
  std::unique_ptr<desktop::Gles2Renderer> renderer;

  bool open() {
    if (!egl().ok) return false;
    surface = egl().pbuffer(1024, 768);
    context = egl().context();
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT) return false;
    if (!egl().makeCurrent(surface, context)) return false;
    const std::string dir = engine::assetDirectory(AppDelegate::kAssetsVariable);
    fonts.loadFile(dir + "/fonts.tsv", {});
    fonts.setFontDirectory(dir + "/fonts");
    pictures = std::make_unique<desktop::PicturePixels>(dir, fonts, text);
    renderer = std::make_unique<desktop::Gles2Renderer>(*pictures, text, fonts);
    renderer->setSurfaceSize(1024, 768);
    return true;
  }
};

struct Busy {
  std::unique_ptr<headless::HeadlessGame> game;
  explicit Busy(const char* name) {
    for (const bench::BusyScene& scene : bench::busyScenes()) {
      if (scene.name != std::string(name)) continue;
      game = std::make_unique<headless::HeadlessGame>(bench::benchOptions());
      bench::setUp(*game, scene);
    }
  }
  engine::Director& director() { return game->runtime().director(); }
};

GlTarget* glTarget() {
  static GlTarget* target = [] {
    auto* t = new GlTarget;
    return t->open() ? t : nullptr;
  }();
  return target;
}

// Each scene set up once, for both renderers.
Busy& busy(const char* scene) {
  static std::map<std::string, std::unique_ptr<Busy>> scenes;
  auto& b = scenes[scene];
  if (!b) b = std::make_unique<Busy>(scene);
  return *b;
}

void gles(benchmark::State& state, const char* scene) {
  Busy* b = &busy(scene);
  GlTarget* gl = glTarget();
  if (!gl) {
    state.SkipWithError(("no OpenGL ES context: " + egl().why).c_str());
    return;
  }
  engine::renderFrame(b->director(), *gl->renderer);  // uploads every texture once
  glFinish();
  for (auto _ : state) {
    engine::renderFrame(b->director(), *gl->renderer);
    glFinish();
  }
  state.counters["calls"] = gl->renderer->drawCallsLastFrame();
}

void sdl(benchmark::State& state, const char* scene) {
  Busy* b = &busy(scene);
  desktop::SoftwareFrame frame(engine::assetDirectory(AppDelegate::kAssetsVariable));
  frame.render(b->director());
  for (auto _ : state) frame.render(b->director());
}

void BM_Gles_Dancing(benchmark::State& s) { gles(s, "DancingView"); }
void BM_Gles_Bath(benchmark::State& s) { gles(s, "BathView"); }
void BM_Sdl_Dancing(benchmark::State& s) { sdl(s, "DancingView"); }
void BM_Sdl_Bath(benchmark::State& s) { sdl(s, "BathView"); }

}  // namespace

BENCHMARK(BM_Gles_Dancing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sdl_Dancing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gles_Bath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sdl_Bath)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
