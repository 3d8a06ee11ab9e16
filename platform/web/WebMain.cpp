// The game in a web page. The page (featherkin-page.js) calls these functions:
//   fk_start_game(nameTags, seed, mute)  starts the game: the settings from local storage, the
//                                        title screen, Web Audio and the browser's voice;
//   fk_frame(now)                        one animation frame: the ticks due since the last frame
//                                        at the fixed 1/60 s (at most four, the rest dropped after
//                                        a stall), then the picture and any caption; 0 once the
//                                        game has ended;
//   fk_touch(phase, id, x, y)            a touch in canvas points (origin bottom left);
//   fk_back(released)                    the back key (Escape, the browser's back navigation);
//   fk_visibility(hidden)                the tab hidden (the background) or shown again;
//   fk_scene_name()                      the running screen's name;
//   fk_run_script(text, args)            a player script run to its end exactly as featherkin-sim
//                                        runs it (the same headless runtime and trace); the trace
//                                        and any errors are read with fk_trace and fk_errors,
//                                        and each `snap FILE` keeps the canvas under FILE.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/FileRead.h"
#include "engine/base/Ref.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Director.h"
#include "engine/scene/Render.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "platform/common/PictureSize.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/Player.h"
#include "platform/headless/Script.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebHost.h"
#include "platform/web/WebJs.h"
#include "platform/web/WebRenderer.h"

namespace web {
namespace {

constexpr const char* kStoreDir = "/store";
constexpr const char* kStorePath = "/store/settings.json";
constexpr double kTick = 1.0 / 60.0;

void say(const std::string& line) { fkjs_log(("featherkin: " + line).c_str()); }

bool readWhole(const std::string& path, std::string& out) {
  // The files read this way (the settings, the placeholder table, an icon) are small.
  engine::FileRead file = engine::readRegularFile(path, 4u << 20);
  if (!file.ok()) return false;
  out = std::move(file.text);
  return true;
}

// Copies the store's file to local storage after each save: the store writes its whole file at
// once (a new file renamed over the old), and local storage takes it in one item, so a reader
// sees either the old settings or the new ones, never a mix.
class StoreMirror : public engine::SettingsStore::Observer {
 public:
  void onSetBool(const std::string&, bool) override {}
  void onSetFloat(const std::string&, float) override {}
  void onFlush() override { dirty_ = true; }

  // Before the store opens: the file as the browser kept it.
  static void restore() {
    std::error_code ec;
    std::filesystem::create_directories(kStoreDir, ec);
    char* text = fkjs_store_load();
    if (!text) return;
    std::ofstream(kStorePath, std::ios::binary) << text;
    std::free(text);
  }
  void sync() {
    if (!dirty_) return;
    dirty_ = false;
    std::string text;
    if (!readWhole(kStorePath, text) || text == saved_) return;
    if (fkjs_store_save(text.c_str())) {
      saved_ = text;
    } else {
      say("cannot keep the settings in the browser's local storage");
    }
  }

 private:
  bool dirty_ = false;
  std::string saved_;
};

struct Game {
  std::unique_ptr<WebRenderer> renderer;
  std::unique_ptr<WebHost> host;
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<AppDelegate> app;
  StoreMirror store;
  double nextTick = -1;
  bool hidden = false;
};

Game* game() {
  static Game* g = new Game;  // lives as long as the page
  return g;
}

std::string& traceText() {
  static std::string t;
  return t;
}
std::string& errorText() {
  static std::string t;
  return t;
}

std::vector<std::string> splitWords(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace
}  // namespace web

using web::game;

extern "C" {

EMSCRIPTEN_KEEPALIVE int fk_start_game(int nameTags, unsigned seed, int mute) {
  web::Game& g = *game();
  if (g.runtime) return 1;
  const std::string assetDir = engine::assetDirectory(AppDelegate::kAssetsVariable);
  g.renderer = std::make_unique<web::WebRenderer>(assetDir);
  g.renderer->setReport(web::say);
  g.renderer->setNameTags(nameTags != 0);
  g.host = std::make_unique<web::WebHost>(
      [] { return game()->runtime ? game()->runtime->director().getTime() : 0.0; }, web::say);
  std::unique_ptr<engine::AudioBackend> audio;
  if (mute) {
    audio = std::make_unique<engine::SilentAudioBackend>();
  } else {
    audio = std::make_unique<web::WebAudio>(assetDir + "/sounds");
  }
  web::StoreMirror::restore();
  g.runtime =
      std::make_unique<engine::Runtime>(std::move(audio), web::kStorePath, g.host.get(), seed);
  engine::Runtime& runtime = *g.runtime;
  for (const std::string& line : runtime.log().lines()) web::say(line);
  runtime.log().addSink([](const std::string& line) { web::say("log " + line); });
  runtime.loadCatalog(assetDir);
  runtime.settings().setObserver(&g.store);
  // As the phone's host does, the banner's scale and position go into the store first.
  runtime.settings().setFloat("scaleRate", 1.0f);
  runtime.settings().setBool("banner_pos_top", false);
  runtime.director().setOpenGLView(
      std::make_unique<engine::View>(AppDelegate::kViewName, engine::Size(1024, 768)));
  g.app = std::make_unique<AppDelegate>();
  g.app->applicationDidFinishLaunching();
  engine::ReleasePool::instance().drain();
  g.store.sync();
  return 1;
}

EMSCRIPTEN_KEEPALIVE int fk_frame(double now) {
  web::Game& g = *game();
  if (!g.runtime) return 0;
  engine::Director& director = g.runtime->director();
  if (director.hasEnded()) return 0;
  if (g.nextTick < 0) g.nextTick = now;
  if (!g.hidden) {
    int n = 0;
    while (now >= g.nextTick && n < 4 && !director.hasEnded()) {
      director.tick(static_cast<float>(web::kTick));
      g.nextTick += web::kTick;
      ++n;
    }
    // Far behind (a stall, a slow tab): drop the missed time rather than race to catch up.
    if (now - g.nextTick > 0.25) g.nextTick = now;
  } else {
    g.nextTick = now;
  }
  g.store.sync();
  if (director.hasEnded()) return 0;
  engine::renderFrame(director, *g.renderer);
  const std::string caption = g.host->caption();
  if (!caption.empty()) g.renderer->drawCaption(caption);
  return 1;
}

EMSCRIPTEN_KEEPALIVE void fk_touch(int phase, int id, float x, float y) {
  web::Game& g = *game();
  if (!g.runtime) return;
  static const engine::TouchPhase kPhases[] = {engine::TouchPhase::Began, engine::TouchPhase::Moved,
                                               engine::TouchPhase::Ended,
                                               engine::TouchPhase::Cancelled};
  if (phase < 0 || phase > 3) return;
  g.runtime->director().queueTouch(kPhases[phase], id, {x, y});
}

EMSCRIPTEN_KEEPALIVE void fk_back(int released) {
  web::Game& g = *game();
  if (g.runtime) g.runtime->director().queueKey(engine::keys::kBack, released != 0);
}

EMSCRIPTEN_KEEPALIVE void fk_visibility(int hidden) {
  web::Game& g = *game();
  if (!g.app || (hidden != 0) == g.hidden) return;
  g.hidden = hidden != 0;
  if (g.hidden) {
    g.app->applicationDidEnterBackground();
  } else {
    g.app->applicationWillEnterForeground();
  }
  g.store.sync();
}

EMSCRIPTEN_KEEPALIVE int fk_run_script(const char* text, const char* argLine) {
  std::string& trace = web::traceText();
  std::string& errors = web::errorText();
  trace.clear();
  errors.clear();
  headless::PlayerArgs args;
  std::string error;
  if (!headless::parsePlayerArgs(web::splitWords(argLine ? argLine : ""), args, error)) {
    errors = "featherkin-sim: " + (error.empty() ? std::string("bad arguments") : error) + "\n";
    return 2;
  }
  // The whole script is checked before anything runs.
  headless::ParseResult parsed = headless::parseScript(text ? text : "");
  headless::checkSceneNames(parsed);
  if (!parsed.errors.empty()) {
    for (const auto& e : parsed.errors) errors += headless::formatError(e) + "\n";
    return 2;
  }
  web::WebRenderer renderer(engine::assetDirectory(AppDelegate::kAssetsVariable));
  renderer.setNameTags(args.nameTags);
  headless::setSnapFunction(
      [&renderer](headless::HeadlessGame& g, const std::string& file, std::string& why) {
        engine::renderFrame(g.runtime().director(), renderer);
        if (fkjs_snap(file.c_str())) return true;
        why = "the page cannot keep the picture";
        return false;
      });
  int code = 0;
  {
    headless::HeadlessGame g(args.options, [&trace](const std::string& line) {
      trace += line;
      trace += '\n';
    });
    for (const auto& line : g.logLines()) errors += "featherkin-sim: " + line + "\n";
    g.boot();
    std::ostringstream err;
    code = headless::runScript(g, parsed.commands, err);
    errors += err.str();
  }
  headless::setSnapFunction({});
  return code;
}

// The running screen's name (empty before the game starts), for the page's own checks.
EMSCRIPTEN_KEEPALIVE const char* fk_scene_name() {
  static std::string name;
  web::Game& g = *game();
  engine::Scene* scene = g.runtime ? g.runtime->director().getRunningScene() : nullptr;
  name = scene ? scene->screenName() : "";
  return name.c_str();
}

// Asked by the page before it decodes a picture file: empty when the file may be decoded,
// otherwise the line to log (the file's name and why it is refused).
EMSCRIPTEN_KEEPALIVE const char* fk_picture_problem(const char* path) {
  static std::string line;
  line = desktop::readPictureFile(path).refusal;
  return line.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* fk_trace() { return web::traceText().c_str(); }
EMSCRIPTEN_KEEPALIVE const char* fk_errors() { return web::errorText().c_str(); }

}  // extern "C"

int main() { return 0; }
