#include "platform/desktop/DesktopApp.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/base/Ref.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Render.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "platform/common/gles/Gles2Renderer.h"
#include "platform/common/gles/PicturePixels.h"
#include "platform/common/gles/TextRaster.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/Fonts.h"
#include "platform/desktop/PictureSource.h"
#include "platform/desktop/ScriptRecorder.h"
#include "platform/desktop/ScriptTimeline.h"
#include "platform/desktop/SdlAudio.h"
#include "platform/desktop/SdlRenderer.h"
#include "platform/desktop/SkeletonViewer.h"
#include "platform/desktop/Snap.h"
#include "platform/headless/ArgReader.h"
#include "platform/headless/Player.h"
#include "platform/headless/SceneDirectory.h"
#include "platform/headless/Script.h"

namespace desktop {

const char* const kDesktopUsage =
    "usage: featherkin [--mute] [--settings FILE] [--banner-top] [--banner-scale F]\n"
    "                  [--fullscreen] [--seed N] [--script FILE] [--log] [--names]\n"
    "                  [--skeleton NAME] [--record FILE] [--returning] [--gles]\n"
    "Plays the game in a window. Mouse or touch screen to touch, Escape or Backspace for the\n"
    "back key, F11 or Alt+Enter for full screen. --script plays a headless-player script in the\n"
    "window and exits at its end, with the arguments of the script's \"#! \" lines before those\n"
    "given here, and (without --settings) a fresh settings store as featherkin-sim uses;\n"
    "--returning runs as a later launch. --log copies the engine log to standard error (without\n"
    "it only problems are printed); --names prints each placeholder picture's name on it.\n"
    "--skeleton NAME shows the skeleton NAME (NAME.json with NAME.atlas) playing its animation.\n"
    "--record FILE writes what is done in the window (touches, the back key, the window hidden\n"
    "and shown again) as a featherkin-sim script that replays into the same trace.\n"
    "--gles draws on an OpenGL ES 2 context with the phone module's renderer instead of SDL's.\n";

bool parseDesktopArgs(const std::vector<std::string>& args, DesktopOptions& out,
                      std::string& error) {
  headless::ArgReader r(args);
  bool ok = true;
  while (ok && r.next()) {
    const std::string& a = r.flag();
    if (a == "--mute") {
      out.mute = true;
    } else if (a == "--fullscreen") {
      out.fullscreen = true;
    } else if (a == "--banner-top") {
      out.bannerTop = true;
    } else if (a == "--log") {
      out.showLog = true;
    } else if (a == "--gles") {
      out.gles = true;
    } else if (a == "--returning") {
      out.returning = true;
    } else if (a == "--names") {
      out.nameTags = true;
    } else if (a == "--settings") {
      ok = r.text(out.settingsPath);
    } else if (a == "--script") {
      ok = r.text(out.scriptFile);
    } else if (a == "--skeleton") {
      ok = r.text(out.skeleton);
    } else if (a == "--record") {
      ok = r.text(out.recordFile);
    } else if (a == "--seed") {
      ok = r.seed(out.seed);
    } else if (a == "--banner-scale") {
      ok = r.nonNegative(out.bannerScale);
    } else if (a == "--help" || a == "-h") {
      error.clear();
      return false;
    } else {
      ok = r.unknown();
    }
  }
  if (!ok) error = r.error();
  return ok;
}

std::vector<std::string> scriptArguments(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("#! ", 0) != 0) continue;
    std::istringstream in(line.substr(3));
    std::string w;
    while (in >> w) words.push_back(w);
  }
  return words;
}

bool parseDesktopCommandLine(const std::vector<std::string>& args, DesktopOptions& out,
                             std::string& error) {
  DesktopOptions first = out;
  if (!parseDesktopArgs(args, first, error)) return false;
  if (first.scriptFile.empty()) {
    out = first;
    return true;
  }
  std::ifstream in(first.scriptFile, std::ios::binary);
  if (!in) {
    out = first;  // the run says it cannot read the script
    return true;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  std::vector<std::string> all = scriptArguments(buf.str());
  if (all.empty()) {
    out = first;
    return true;
  }
  // The script's arguments first, so that the command line's own win.
  DesktopOptions fromScript = out;
  if (!parseDesktopArgs(all, fromScript, error)) {
    error = first.scriptFile + ": the \"#! \" line: " + (error.empty() ? "--help" : error);
    return false;
  }
  all.insert(all.end(), args.begin(), args.end());
  return parseDesktopArgs(all, out, error);
}

namespace {

// When the process started, near enough: set while the program's statics are made, before main.
const std::chrono::steady_clock::time_point launchTime = std::chrono::steady_clock::now();

double millisecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

std::string milliseconds(double ms) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f ms", ms);
  return buf;
}

void say(const std::string& line) { std::cerr << "featherkin: " << line << "\n" << std::flush; }

// A directory of our own under the system's temporary directory, removed with what it holds.
struct TemporaryDirectory {
  std::string path;
  bool make() {
    std::string pattern = (std::filesystem::temp_directory_path() / "featherkin-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return false;
    path = pattern;
    return true;
  }
  ~TemporaryDirectory() {
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// Everything SDL that the window needs, released in the right order.
struct SdlSession {
  bool video = false, ttf = false, image = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_GLContext gl = nullptr;  // with --gles, instead of the renderer
  ~SdlSession() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (image) IMG_Quit();
    if (ttf) TTF_Quit();
    if (video) SDL_Quit();
  }
};

bool readScript(const std::string& file, std::vector<ScriptStep>& timeline) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    say("cannot read script " + file);
    return false;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  headless::ParseResult parsed = headless::parseScript(buf.str());
  headless::checkSceneNames(parsed);
  for (const auto& e : parsed.errors) std::cerr << headless::formatError(e) << "\n";
  if (!parsed.errors.empty()) return false;
  timeline = buildTimeline(parsed.commands);
  return true;
}

// The OpenGL ES window's picture, read back from its drawable.
bool saveGlWindowPicture(SDL_Window* window, const std::string& file, std::string& error) {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL counts rows from the bottom.
  for (int y = 0; y < h; ++y) {
    std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                rows.data() + static_cast<std::size_t>(h - 1 - y) * w * 4,
                static_cast<std::size_t>(w) * 4);
  }
  bool ok = IMG_SavePNG(s, file.c_str()) == 0;
  if (!ok) error = IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

// What the window draws with under --gles: the phone module's renderer, its pictures and text.
struct GlesDrawing {
  GlesDrawing(const std::string& assetDir, const FontTable& fonts)
      : pictures(assetDir, fonts, text), renderer(pictures, text, fonts) {}
  TextRaster text;
  PicturePixels pictures;
  Gles2Renderer renderer;
};

bool saveWindowPicture(SDL_Renderer* renderer, const std::string& file, std::string& error) {
  // The whole window, bars and all (reading follows the viewport).
  SDL_RenderSetViewport(renderer, nullptr);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  bool ok =
      SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
  if (!ok) error = SDL_GetError();
  if (ok) ok = savePngFile(s, file, error);
  SDL_FreeSurface(s);
  return ok;
}

// Mouse and fingers as touches. The mouse is touch 0; each finger gets its own id from 1 up.
class TouchInput {
 public:
  TouchInput(engine::Director& director, SDL_Window* window, ScriptRecorder* recorder)
      : director_(director), window_(window), recorder_(recorder) {}

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
        mouseDown_ = true;
        mouse_ = toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        queue(engine::TouchPhase::Began, 0, mouse_);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
        mouse_ = toDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        queue(engine::TouchPhase::Moved, 0, mouse_);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
            !mouseDown_) {
          return;
        }
        mouseDown_ = false;
        mouse_ = toDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        queue(engine::TouchPhase::Ended, 0, mouse_);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        const engine::Vec2 p =
            toDesign(e.tfinger.x * static_cast<float>(w), e.tfinger.y * static_cast<float>(h));
        if (e.type == SDL_FINGERDOWN) {
          const int id = nextFinger_++;
          fingers_[e.tfinger.fingerId] = {id, p};
          queue(engine::TouchPhase::Began, id, p);
          return;
        }
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it == fingers_.end()) return;
        it->second.last = p;
        if (e.type == SDL_FINGERMOTION) {
          queue(engine::TouchPhase::Moved, it->second.id, p);
        } else {
          queue(engine::TouchPhase::Ended, it->second.id, p);
          fingers_.erase(it);
        }
        break;
      }
      default:
        break;
    }
  }

  // The window lost the pointer: every touch still down is cancelled where it was last.
  void cancelAll() {
    if (mouseDown_) queue(engine::TouchPhase::Cancelled, 0, mouse_);
    mouseDown_ = false;
    for (const auto& [finger, t] : fingers_) {
      queue(engine::TouchPhase::Cancelled, t.id, t.last);
    }
    fingers_.clear();
  }

 private:
  struct Finger {
    int id;
    engine::Vec2 last;
  };
  // Window points to canvas points through the letterbox; a touch on a bar is held at the
  // canvas's edge.
  engine::Vec2 toDesign(float x, float y) const {
    const engine::View* view = director_.getOpenGLView();
    const engine::Size design = view ? view->getDesignResolutionSize() : engine::Size{1024, 768};
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const SDL_Rect r = letterboxRect(w, h, design);
    if (r.w <= 0 || r.h <= 0) return {x, design.height - y};
    const float u = std::clamp((x - static_cast<float>(r.x)) / static_cast<float>(r.w), 0.0f, 1.0f);
    const float v = std::clamp((y - static_cast<float>(r.y)) / static_cast<float>(r.h), 0.0f, 1.0f);
    return {u * design.width, (1.0f - v) * design.height};
  }

  // Every touch goes to the director, or to the recorder, which hands it over at its tick.
  void queue(engine::TouchPhase phase, int id, engine::Vec2 p) {
    if (recorder_) {
      recorder_->touch(phase, id, p);
    } else {
      director_.queueTouch(phase, id, p);
    }
  }

  engine::Director& director_;
  SDL_Window* window_;
  ScriptRecorder* recorder_;
  bool mouseDown_ = false;
  engine::Vec2 mouse_;
  std::map<SDL_FingerID, Finger> fingers_;
  int nextFinger_ = 1;
};

// The rendering context the game asks for, as SDL's OpenGL renderers take it: they create their
// context from these attributes (a software renderer has no context and ignores them).
void requestContext(const engine::ContextAttributes& a) {
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, a.red);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, a.green);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, a.blue);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, a.alpha);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil);
}

// The renderer's name and, for an OpenGL one, the sizes its context has.
std::string describeRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return "unknown";
  std::string text = info.name;
  if (text.rfind("opengl", 0) != 0) return text;
  const std::pair<const char*, SDL_GLattr> sizes[] = {
      {"red", SDL_GL_RED_SIZE},     {"green", SDL_GL_GREEN_SIZE}, {"blue", SDL_GL_BLUE_SIZE},
      {"alpha", SDL_GL_ALPHA_SIZE}, {"depth", SDL_GL_DEPTH_SIZE}, {"stencil", SDL_GL_STENCIL_SIZE}};
  text += ", context";
  for (const auto& [name, attr] : sizes) {
    int v = 0;
    text += std::string(" ") + name + " " +
            (SDL_GL_GetAttribute(attr, &v) == 0 ? std::to_string(v) : "?");
  }
  return text;
}
// While alive, the process's error output goes nowhere: the sound libraries print several lines
// of their own when they probe for a device that is not there.
class QuietErrors {
 public:
  QuietErrors() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietErrors() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
    }
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  int saved_ = -1;
};

bool isBackKey(SDL_Keycode k) {
  return k == SDLK_ESCAPE || k == SDLK_BACKSPACE || k == SDLK_AC_BACK;
}

// SDL itself and its text and picture companions. False, having said why, when there is no
// display to open a window on.
bool startSdl(SdlSession& sdl) {
  // Touch screens send finger events only, and the mouse only mouse events: one touch each.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    say(std::string("cannot open a window: ") + SDL_GetError() +
        " (no display? run under a desktop session or xvfb-run, or set "
        "SDL_VIDEODRIVER=offscreen)");
    return false;
  }
  sdl.video = true;
  sdl.ttf = TTF_Init() == 0;
  if (!sdl.ttf) say(std::string("cannot start SDL_ttf, texts will not show: ") + TTF_GetError());
  sdl.image = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  return true;
}

// The window and what draws into it: SDL's renderer (accelerated if it can be, else in
// software), or with --gles an OpenGL ES 2 context. False, having said why, when there is none.
bool openWindow(const DesktopOptions& options, SdlSession& sdl) {
  if (options.gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  }
  const Uint32 flags = SDL_WINDOW_RESIZABLE |
                       (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) |
                       (options.gles ? SDL_WINDOW_OPENGL : 0);
  sdl.window = SDL_CreateWindow("Featherkin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024,
                                768, flags);
  if (!sdl.window) {
    say(std::string("cannot open a window: ") + SDL_GetError());
    return false;
  }
  if (options.gles) {
    sdl.gl = SDL_GL_CreateContext(sdl.window);
    if (!sdl.gl || SDL_GL_MakeCurrent(sdl.window, sdl.gl) != 0) {
      say(std::string("cannot make an OpenGL ES 2 context: ") + SDL_GetError());
      return false;
    }
  }
  if (!options.gles) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED);
  if (!options.gles && !sdl.renderer) {
    // No accelerated context with those attributes: any context draws the game as well.
    SDL_GL_ResetAttributes();
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED);
  }
  if (!options.gles && !sdl.renderer)
    sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
  if (!options.gles && !sdl.renderer) {
    say(std::string("cannot draw into the window: ") + SDL_GetError());
    return false;
  }

  if (options.showLog) {
    say("renderer " + (sdl.gl ? std::string("OpenGL ES 2: ") +
                                    reinterpret_cast<const char*>(glGetString(GL_RENDERER))
                              : describeRenderer(sdl.renderer)));
  }
  return true;
}

// The fonts and pictures, and the renderer the window draws the game with.
struct Drawing {
  Drawing(const DesktopOptions& options, const SdlSession& sdl, const std::string& assetDir) {
    fonts.load(assetDir, say);
    pictures = std::make_unique<PictureSource>(assetDir, fonts);
    pictures->setReport(say);
    pictures->setNameTags(options.nameTags);
    if (sdl.gl) {
      glDraw = std::make_unique<GlesDrawing>(assetDir, fonts.table);
      glDraw->text.setReport(say);
      glDraw->pictures.setReport(say);
      glDraw->pictures.setNameTags(options.nameTags);
      glDraw->renderer.setReport(say);
    } else {
      sdlDraw = std::make_unique<SdlRenderer>(sdl.renderer, *pictures, fonts);
      sdlDraw->setLetterbox(true);
    }
  }
  FontLibrary fonts;
  std::unique_ptr<PictureSource> pictures;
  std::unique_ptr<SdlRenderer> sdlDraw;
  std::unique_ptr<GlesDrawing> glDraw;  // with --gles, instead of sdlDraw
};

// The sound device, or null when muted or when there is none (which is said once, in one line;
// --log adds why).
std::unique_ptr<engine::AudioBackend> openAudio(const DesktopOptions& options,
                                                const std::string& assetDir) {
  if (options.mute) return nullptr;
  std::unique_ptr<engine::AudioBackend> audio;
  std::string why;
  {
    QuietErrors quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      auto real = std::make_unique<SdlAudio>(assetDir + "/sounds");
      if (real->ok()) {
        audio = std::move(real);
      } else {
        why = real->error();
      }
    } else {
      why = std::string("cannot start audio: ") + SDL_GetError();
    }
  }
  if (!audio) {
    say("no sound device: the game plays without sound (speech shows as captions)");
    if (options.showLog) say(why);
  }
  return audio;
}

// How the desktop host speaks and reports; its clock is the game's, once `runtime` is set.
DesktopHost::Options hostOptions(const DesktopOptions& options, bool heard,
                                 engine::Runtime* const& runtime) {
  DesktopHost::Options host;
  // Without a sound device nobody would hear the voice: captions straight away.
  host.speechProgram = heard ? findExecutable("espeak-ng") : "";
  host.clock = [&runtime] { return runtime ? runtime->director().getTime() : 0.0; };
  // Normal play (what the host was asked to do) is shown with --log; a voice that fails always.
  if (options.showLog) host.report = say;
  host.problem = say;
  return host;
}

// Where the settings store lives: the one named, else for a script (as featherkin-sim does) a
// fresh one in `scratch`, else the store's default place. False when `scratch` cannot be made.
bool chooseSettingsPath(const DesktopOptions& options, TemporaryDirectory& scratch,
                        std::string& path) {
  path = options.settingsPath;
  if (path.empty() && !options.scriptFile.empty()) {
    if (!scratch.make()) {
      say("cannot make a temporary directory for the script's settings store");
      return false;
    }
    path = scratch.path + "/settings.json";
  }
  if (path.empty()) path = engine::SettingsStore::defaultPath(AppDelegate::kAppName);
  return true;
}

// The runtime as the game first sees it: its log, the picture catalog, the store's launch mark
// and banner settings, and a view the size of the window.
void prepareRuntime(engine::Runtime& runtime, const DesktopOptions& options,
                    const std::string& assetDir, SDL_Window* window) {
  for (const std::string& line : runtime.log().lines()) say(line);
  if (options.showLog) runtime.log().addSink([](const std::string& line) { say("log " + line); });
  runtime.loadCatalog(assetDir);
  // A later launch: the store already holds the first-launch mark.
  if (options.returning) runtime.settings().setBool("isFirstTime", true);
  // As the phone's host does, the banner's scale and position go into the store first.
  runtime.settings().setFloat("scaleRate", options.bannerScale);
  runtime.settings().setBool("banner_pos_top", options.bannerTop);

  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  runtime.director().setOpenGLView(std::make_unique<engine::View>(
      AppDelegate::kViewName, engine::Size(static_cast<float>(w), static_cast<float>(h))));
}

// With --record: opens the file, writes the replay's header and makes the recorder. False,
// having said why, when the file cannot be written.
bool startRecording(const DesktopOptions& options, engine::SettingsStore& settings,
                    std::ofstream& out, std::unique_ptr<ScriptRecorder>& recorder) {
  out.open(options.recordFile, std::ios::binary | std::ios::trunc);
  if (!out) {
    say("--record " + options.recordFile + ": cannot write there");
    return false;
  }
  // The replay starts from the same store: a later launch when this one is.
  std::string args;
  if (settings.getBool("isFirstTime")) args += " --returning";
  args += " --seed " + std::to_string(options.seed);
  if (options.bannerTop) args += " --banner-top";
  if (options.bannerScale != 1.0f) {
    std::ostringstream scale;
    scale << options.bannerScale;
    args += " --banner-scale " + scale.str();
  }
  out << "# Recorded in the featherkin window. Replay it headless with\n"
      << "#   featherkin-sim" << args << " --script FILE\n"
      << "#!" << args << "\n";
  recorder = std::make_unique<ScriptRecorder>(out);
  return true;
}

// The game's first scene, or with --skeleton the skeleton viewer. False, having said why, when
// the skeleton does not load.
bool startFirstScene(const DesktopOptions& options, AppDelegate& app, engine::Director& director) {
  if (options.skeleton.empty()) {
    app.applicationDidFinishLaunching();
    return true;
  }
  std::string error;
  engine::Scene* viewer = makeSkeletonViewer(options.skeleton, error);
  if (!viewer) {
    say("--skeleton " + options.skeleton + ": " + error);
    return false;
  }
  director.runWithScene(viewer);
  return true;
}

// What the window's frames work with.
struct WindowParts {
  const DesktopOptions& options;
  SdlSession& sdl;
  Drawing& drawing;
  DesktopHost& host;
  AppDelegate& app;
  engine::Director& director;
  TouchInput& touches;
  ScriptRecorder* recorder;  // with --record
  ScriptRunner& script;      // with --script
};

// The window's frames: its events, the ticks (in real time, or one a frame as the script says),
// then the picture drawn and shown.
class WindowLoop {
 public:
  explicit WindowLoop(const WindowParts& parts)
      : options_(parts.options),
        sdl_(parts.sdl),
        drawing_(parts.drawing),
        host_(parts.host),
        app_(parts.app),
        director_(parts.director),
        touches_(parts.touches),
        recorder_(parts.recorder),
        script_(parts.script),
        scripted_(!parts.options.scriptFile.empty()),
        step_(director_.getAnimationInterval() > 0 ? director_.getAnimationInterval() : 1.0 / 60.0),
        freq_(static_cast<double>(SDL_GetPerformanceFrequency())),
        nextTick_(clock()),
        fullscreen_(options_.fullscreen),
        reportAt_(clock() + 10),
        shownScene_(director_.getRunningScene()) {}

  // Runs until the window is closed, the game ends or the script is over; the exit code.
  int run() {
    while (running_) {
      const auto frameStart = std::chrono::steady_clock::now();
      handleEvents();
      if (!running_) break;

      const double now = clock();
      // Nothing to do before the next tick but wait (a frame is drawn after each tick).
      if (now < nextTick_) {
        SDL_Delay(static_cast<Uint32>(std::max(1.0, (nextTick_ - now) * 1000.0 - 0.5)));
        continue;
      }
      if (scripted_) {
        playScriptTick();
      } else {
        tickInRealTime(now);
      }
      host_.speaking();  // collects a finished speech process
      if (director_.hasEnded() || !running_) break;

      if (director_.getRunningScene() != shownScene_) {
        shownScene_ = director_.getRunningScene();
        awaitingScene_ = shownScene_ != nullptr;
        slowestFrame_ = 0;
      }
      render();
      if (sdl_.gl) {
        SDL_GL_SwapWindow(sdl_.window);
      } else {
        SDL_RenderPresent(sdl_.renderer);
      }
      if (options_.showLog) reportShownFrame(frameStart);
    }
    host_.stopSpeech();
    if (recorder_) recorder_->finish();
    return exitCode_;
  }

 private:
  double clock() const { return static_cast<double>(SDL_GetPerformanceCounter()) / freq_; }

  void handleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          running_ = false;
          break;
        case SDL_KEYDOWN:
          if (e.key.keysym.sym == SDLK_F11 ||
              (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
            fullscreen_ = !fullscreen_;
            SDL_SetWindowFullscreen(sdl_.window, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
          } else if (isBackKey(e.key.keysym.sym) && !e.key.repeat && !scripted_ && !recorder_) {
            director_.queueKey(engine::keys::kBack, false);
          }
          break;
        case SDL_KEYUP:
          if (isBackKey(e.key.keysym.sym) && !scripted_) {
            // A recording gives the key, pressed and released, a tick of its own.
            if (recorder_) {
              recorder_->backKey();
            } else {
              director_.queueKey(engine::keys::kBack, true);
            }
          }
          break;
        case SDL_WINDOWEVENT:
          handleWindowEvent(e.window);
          break;
        default:
          if (!scripted_) touches_.handle(e);
          break;
      }
    }
  }

  void handleWindowEvent(const SDL_WindowEvent& w) {
    switch (w.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        director_.getOpenGLView()->setFrameSize(
            {static_cast<float>(w.data1), static_cast<float>(w.data2)});
        break;
      case SDL_WINDOWEVENT_LEAVE:
      case SDL_WINDOWEVENT_FOCUS_LOST:
        touches_.cancelAll();
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
        if (!minimized_) {
          minimized_ = true;
          touches_.cancelAll();
          if (recorder_ && !scripted_) {
            recorder_->lifecycle(true);
          } else {
            app_.applicationDidEnterBackground();
          }
        }
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
        if (minimized_) {
          minimized_ = false;
          if (recorder_ && !scripted_) {
            recorder_->lifecycle(false);
          } else {
            app_.applicationWillEnterForeground();
          }
        }
        break;
      default:
        break;
    }
  }

  // One tick a frame, each after whatever the script does between ticks; the script's end (or a
  // snap that cannot be saved) ends the run.
  void playScriptTick() {
    nextTick_ += step_;
    ScriptStep::Kind kind;
    std::vector<ScriptEvent> events;
    std::string file;
    bool ticked = false;
    while (!ticked) {
      if (!script_.next(kind, events, file)) {
        running_ = false;
        break;
      }
      switch (kind) {
        case ScriptStep::Kind::Ticks:
          for (const ScriptEvent& ev : events) {
            if (ev.isKey) {
              director_.queueKey(engine::keys::kBack, ev.released);
              if (recorder_ && ev.released) recorder_->noteBackKey();
            } else {
              director_.queueTouch(ev.phase, ev.id, ev.point);
              if (recorder_) recorder_->noteTouch(ev.phase, ev.id, ev.point);
            }
          }
          director_.tick(static_cast<float>(step_));
          if (recorder_) recorder_->afterTick();
          ticked = true;
          break;
        case ScriptStep::Kind::Background:
          if (recorder_) recorder_->noteLifecycle(true);
          app_.applicationDidEnterBackground();
          break;
        case ScriptStep::Kind::Foreground:
          if (recorder_) recorder_->noteLifecycle(false);
          app_.applicationWillEnterForeground();
          break;
        case ScriptStep::Kind::Snap: {
          render();
          std::string error;
          if (!(sdl_.gl ? saveGlWindowPicture(sdl_.window, file, error)
                        : saveWindowPicture(sdl_.renderer, file, error))) {
            say("snap " + file + ": " + error);
            exitCode_ = 2;
            running_ = false;
            ticked = true;
          }
          break;
        }
        case ScriptStep::Kind::Scene: {
          std::string error;
          if (engine::Scene* next = headless::createSceneNamed(file, error)) {
            if (recorder_) recorder_->noteScene(file);
            director_.replaceScene(next);
          } else {
            say("scene " + file + ": " + error);
          }
          break;
        }
        case ScriptStep::Kind::Globals:
        case ScriptStep::Kind::End:
          break;
      }
    }
  }

  // As many ticks as real time calls for, up to four a frame.
  void tickInRealTime(double now) {
    int n = 0;
    while (now >= nextTick_ && n < 4) {
      if (recorder_) {
        recorder_->beforeTick(director_, [this](bool background) {
          if (background) {
            app_.applicationDidEnterBackground();
          } else {
            app_.applicationWillEnterForeground();
          }
        });
      }
      director_.tick(static_cast<float>(step_));
      if (recorder_) recorder_->afterTick();
      nextTick_ += step_;
      ++n;
    }
    // Far behind (a stall, a debugger): drop the missed time rather than race to catch up.
    if (now - nextTick_ > 0.25) nextTick_ = now;
  }

  // Draws the game and the caption; with --log, the time spent drawing is reported every ten
  // seconds.
  void render() {
    const double start = clock();
    const std::string caption = host_.caption();
    if (drawing_.glDraw) {
      int dw = 0, dh = 0;
      SDL_GL_GetDrawableSize(sdl_.window, &dw, &dh);
      drawing_.glDraw->renderer.setSurfaceSize(dw, dh);
      engine::renderFrame(director_, drawing_.glDraw->renderer);
      if (!caption.empty()) drawing_.glDraw->renderer.drawCaption(caption);
    } else {
      engine::renderFrame(director_, *drawing_.sdlDraw);
      if (!caption.empty()) drawing_.sdlDraw->drawCaption(caption);
    }
    drawTime_ += clock() - start;
    ++frames_;
    if (options_.showLog && start >= reportAt_) {
      say("drawing: " + std::to_string(drawTime_ * 1000.0 / frames_).substr(0, 5) +
          " ms a frame over " + std::to_string(frames_) + " frames");
      drawTime_ = 0;
      frames_ = 0;
      reportAt_ = start + 10;
    }
  }

  // With --log, how long the picture took to appear: the first frame after launch, and after
  // each scene change the slowest frame (its ticks, drawing and presenting) until the new scene
  // has been drawn once; that frame makes the new scene's pictures.
  void reportShownFrame(std::chrono::steady_clock::time_point frameStart) {
    if (!firstFramePresented_) {
      firstFramePresented_ = true;
      say("first frame: " + milliseconds(millisecondsSince(launchTime)) + " after launch");
    }
    if (awaitingScene_) {
      slowestFrame_ = std::max(slowestFrame_, millisecondsSince(frameStart));
      if (!director_.showsFadingOutScene()) {
        awaitingScene_ = false;
        say("scene " + shownScene_->screenName() + " first drawn: slowest frame " +
            milliseconds(slowestFrame_));
      }
    }
  }

  const DesktopOptions& options_;
  SdlSession& sdl_;
  Drawing& drawing_;
  DesktopHost& host_;
  AppDelegate& app_;
  engine::Director& director_;
  TouchInput& touches_;
  ScriptRecorder* recorder_;
  ScriptRunner& script_;
  const bool scripted_;
  const double step_;
  const double freq_;
  double nextTick_;
  bool running_ = true, minimized_ = false, fullscreen_;
  double drawTime_ = 0, reportAt_;
  int frames_ = 0;
  bool firstFramePresented_ = false;
  engine::Scene* shownScene_;
  bool awaitingScene_ = false;
  double slowestFrame_ = 0;
  int exitCode_ = 0;
};

}  // namespace

int runDesktop(const DesktopOptions& options) {
  std::vector<ScriptStep> timeline;
  if (!options.scriptFile.empty() && !readScript(options.scriptFile, timeline)) return 2;
  ScriptRunner script(std::move(timeline));

  SdlSession sdl;
  if (!startSdl(sdl)) return 1;
  // The game says which rendering context it wants before its window and renderer exist.
  AppDelegate app;
  requestContext(app.contextAttributes());
  if (!openWindow(options, sdl)) return 1;

  const std::string assetDir = engine::assetDirectory(AppDelegate::kAssetsVariable);
  Drawing drawing(options, sdl, assetDir);

  std::unique_ptr<engine::AudioBackend> audio = openAudio(options, assetDir);
  const bool heard = !options.mute && audio != nullptr;
  if (!audio) audio = std::make_unique<SilentAudio>();

  engine::Runtime* runtimePtr = nullptr;
  DesktopHost host(hostOptions(options, heard, runtimePtr));
  if (heard && !host.hasVoice()) say("espeak-ng is not installed: speech shows as captions");

  TemporaryDirectory scratch;
  std::string settingsPath;
  if (!chooseSettingsPath(options, scratch, settingsPath)) return 1;
  int exitCode = 0;
  {
    engine::Runtime runtime(std::move(audio), settingsPath, &host, options.seed);
    runtimePtr = &runtime;
    prepareRuntime(runtime, options, assetDir, sdl.window);
    engine::Director& director = runtime.director();
    std::ofstream recordOut;
    std::unique_ptr<ScriptRecorder> recorder;
    if (!options.recordFile.empty() &&
        !startRecording(options, runtime.settings(), recordOut, recorder)) {
      return 1;
    }
    TouchInput touches(director, sdl.window, recorder.get());

    if (!startFirstScene(options, app, director)) return 1;
    engine::ReleasePool::instance().drain();
    exitCode =
        WindowLoop({options, sdl, drawing, host, app, director, touches, recorder.get(), script})
            .run();

    // Teardown: the scenes go first, while everything they may reach still stands; what the
    // runtime logs as it closes (the settings store's last save, when it fails) is shown even
    // without --log.
    runtime.purgeScenes();
    if (!options.showLog) runtime.log().addSink(say);
    runtimePtr = nullptr;
  }
  Mix_Quit();
  return exitCode;
}

}  // namespace desktop
