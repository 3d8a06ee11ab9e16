#include "platform/jni/GameSession.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/audio/AudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "platform/common/sound/Mixer.h"
#include "platform/common/sound/SoundLibrary.h"
#include "platform/headless/HeadlessGame.h"
#include "platform/headless/SceneDirectory.h"
#include "platform/jni/GlSurface.h"

namespace jnihost {

// Holds the game for one call. A call made while the same thread already holds it (a host
// method, called by the game, calling back into the module) is refused instead of waiting for
// itself or changing the game under the frame that is running.
class GameSession::GameCall {
 public:
  GameCall(GameSession& s, const char* method) : s_(s) {
    if (s_.gameThread_.load() == std::this_thread::get_id()) {
      s_.refuse(method, "called from inside the game's own call to the host");
      return;
    }
    lock_ = std::unique_lock<std::mutex>(s_.gameMutex_);
    s_.gameThread_.store(std::this_thread::get_id());
  }
  ~GameCall() {
    if (lock_.owns_lock()) s_.gameThread_.store(std::thread::id());
  }
  GameCall(const GameCall&) = delete;
  GameCall& operator=(const GameCall&) = delete;
  explicit operator bool() const { return lock_.owns_lock(); }

 private:
  GameSession& s_;
  std::unique_lock<std::mutex> lock_;
};

namespace {
constexpr const char* kNotRunning = "the game is not running";

std::string number(double v) { return engine::formatNumber(v); }
}  // namespace

GameSession::GameSession() : mixer_(std::make_unique<sound::Mixer>()) {
  hostLog_.addSink([this](const std::string& line) { append(log_, line); });
}

GameSession::~GameSession() {
  GameCall call(*this, "stop");
  game_.reset();
  host_.reset();
  surface_.reset();
}

void GameSession::append(Pending& p, const std::string& line) {
  std::lock_guard<std::mutex> lock(p.mutex);
  if (p.lines.size() >= kMaxPendingLines) {
    p.lines.pop_front();
    ++p.dropped;
  }
  p.lines.push_back(line);
}

std::string GameSession::drain(Pending& p, const char* what) {
  std::deque<std::string> lines;
  std::size_t dropped = 0;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    lines.swap(p.lines);
    std::swap(dropped, p.dropped);
  }
  std::string out;
  if (dropped > 0) {
    const std::string note = "GameNative: " + std::to_string(dropped) + " " + what +
                             " lines were dropped (drained too rarely)";
    // A note about the trace goes to the log; one about the log heads what is drained now.
    if (&p == &log_) {
      out += note + "\n";
    } else {
      append(log_, note);
    }
  }
  for (const std::string& line : lines) {
    out += line;
    out += '\n';
  }
  return out;
}

std::string GameSession::drainTrace() { return drain(trace_, "trace"); }
std::string GameSession::drainLog() { return drain(log_, "log"); }

void GameSession::refuse(const char* method, const std::string& why) {
  append(log_, std::string("GameNative.") + method + ": refused: " + why);
}

bool GameSession::running() {
  std::lock_guard<std::mutex> lock(inputMutex_);
  return running_;
}

bool GameSession::start(const std::string& assetsDir, const std::string& settingsPath,
                        std::int64_t seed, std::unique_ptr<engine::HostCalls> host) {
  if (assetsDir.empty()) {
    refuse("start", "no assets folder given");
    return false;
  }
  if (settingsPath.empty()) {
    refuse("start", "no settings path given");
    return false;
  }
  if (seed < 0 || seed > std::numeric_limits<std::uint32_t>::max()) {
    refuse("start", "seed " + std::to_string(seed) + " is not between 0 and 4294967295");
    return false;
  }
  GameCall call(*this, "start");
  if (!call) return false;
  if (game_) {
    refuse("start", "the game is already running (stop it first)");
    return false;
  }
  std::error_code ec;
  const std::filesystem::path catalog = std::filesystem::path(assetsDir) / "catalog.tsv";
  if (!std::filesystem::is_regular_file(catalog, ec)) {
    append(log_, "GameNative.start: cannot start: no picture catalog at " + catalog.string());
    return false;
  }

  headless::Options options;
  options.settingsPath = settingsPath;
  options.seed = static_cast<std::uint32_t>(seed);
  options.assetDir = assetsDir;
  // The host has written its own keys into the store, and the store itself says whether this is
  // a later launch.
  options.writeHostKeys = false;
  // The lines go to the host as it drains them; the game keeps none of its own.
  options.keepTrace = false;
  host_ = std::move(host);
  options.host = host_.get();
  // Sounds from the asset folder's sound files, decoded on the game's thread as it asks for
  // them; what cannot be decoded is named in the log (not the trace, which stays the player's).
  mixer_->reset();
  auto library = std::make_shared<sound::SoundLibrary>(
      (std::filesystem::path(assetsDir) / "sounds").string(),
      [this](const std::string& line) { append(log_, line); });
  options.audio = [this, library] {
    return std::make_unique<sound::MixerBackend>(*mixer_, library);
  };
  assetsDir_ = assetsDir;
  game_ = std::make_unique<headless::HeadlessGame>(
      options, [this](const std::string& line) { append(trace_, line); });
  engine::Log& log = game_->runtime().log();
  // Warnings from opening the store came before anyone listened.
  for (const std::string& line : log.lines()) append(log_, line);
  log.addSink([this](const std::string& line) { append(log_, line); });
  log.clear();
  game_->boot();
  log.clear();
  {
    std::lock_guard<std::mutex> lock(inputMutex_);
    input_.clear();
    droppedInput_ = 0;
    inBackground_ = false;
    running_ = true;
  }
  silenceNoted_ = false;
  soundOn_ = true;
  return true;
}

void GameSession::stop() {
  GameCall call(*this, "stop");
  if (!call) return;
  if (!game_) {
    refuse("stop", kNotRunning);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(inputMutex_);
    running_ = false;
    input_.clear();
  }
  soundOn_ = false;
  // What the game writes while it is torn down (its last save) still reaches the trace and log.
  game_.reset();
  host_.reset();
  hostLog_.clear();
  mixer_->reset();
  silenceNoted_ = false;
}

void GameSession::audio(std::int16_t* samples, std::size_t count) {
  if (count % 2 != 0) {
    std::fill(samples, samples + count, std::int16_t{0});
    refuse("audio", std::to_string(count) +
                        " samples are not whole stereo frames (a left and a right sample each)");
    return;
  }
  if (!soundOn_) {
    std::fill(samples, samples + count, std::int16_t{0});
    // An audio thread pulls all the time: one line says so, not one a pull.
    if (!silenceNoted_.exchange(true)) {
      refuse("audio", std::string(kNotRunning) + " (silence until it starts)");
    }
    return;
  }
  mixer_->mix(samples, count / 2);
}

void GameSession::frame(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0 || seconds > kMaxFrameSeconds) {
    refuse("frame",
           number(seconds) + " s is not a frame length (0 to " + number(kMaxFrameSeconds) + " s)");
    return;
  }
  GameCall call(*this, "frame");
  if (!call) return;
  if (!game_) {
    refuse("frame", kNotRunning);
    return;
  }
  deliverInput();
  game_->tick(seconds);
  // Every line has gone to the sinks already.
  game_->runtime().log().clear();
  hostLog_.clear();
}

bool GameSession::queue(const char* method, const Input& input) {
  std::lock_guard<std::mutex> lock(inputMutex_);
  if (!running_) {
    refuse(method, kNotRunning);
    return false;
  }
  if (inBackground_) return true;  // dropped, as the engine drops it: nothing was wrong with it
  const bool isMove = !input.backKey && input.phase == 1;
  if (input_.size() >= kMaxQueuedInput) {
    // Make room by letting the older half of the queued moves go, in one pass (a move only says
    // where a finger passed; the next one says where it is now).
    std::size_t moves = 0;
    for (const Input& e : input_) moves += !e.backKey && e.phase == 1 ? 1 : 0;
    std::size_t toDrop = moves > 1 ? moves / 2 : moves;
    if (toDrop > 0) {
      droppedInput_ += toDrop;
      std::erase_if(input_, [&toDrop](const Input& e) {
        if (toDrop == 0 || e.backKey || e.phase != 1) return false;
        --toDrop;
        return true;
      });
    } else if (isMove || input_.size() >= kMaxQueuedKeptInput) {
      ++droppedInput_;
      return true;
    }
  }
  input_.push_back(input);
  return true;
}

void GameSession::touch(int phase, int id, float x, float y) {
  if (phase < 0 || phase > 3) {
    refuse("touch", "phase " + std::to_string(phase) +
                        " is not 0 (began), 1 (moved), 2 (ended) or 3 (cancelled)");
    return;
  }
  if (!std::isfinite(x) || !std::isfinite(y)) {
    refuse("touch", "point (" + number(x) + ", " + number(y) + ") is not a point");
    return;
  }
  queue("touch", {false, phase, id, x, y});
}

void GameSession::backKey() { queue("backKey", {true, 0, 0, 0, 0}); }

void GameSession::deliverInput() {
  std::vector<Input> input;
  std::size_t dropped = 0;
  {
    std::lock_guard<std::mutex> lock(inputMutex_);
    input.swap(input_);
    std::swap(dropped, droppedInput_);
  }
  if (dropped > 0) {
    append(log_, "GameNative.touch: " + std::to_string(dropped) +
                     " touch events dropped since the last frame (more than " +
                     std::to_string(kMaxQueuedInput) + " events were waiting)");
  }
  // An ended game takes no more input; it would only pile up.
  if (game_->ended()) return;
  engine::Director& d = game_->runtime().director();
  for (const Input& e : input) {
    if (e.backKey) {
      d.queueKey(engine::keys::kBack, false);
      d.queueKey(engine::keys::kBack, true);
    } else {
      d.queueTouch(static_cast<engine::TouchPhase>(e.phase), e.id, {e.x, e.y});
    }
  }
}

void GameSession::background() {
  GameCall call(*this, "background");
  if (!call) return;
  if (!game_) {
    refuse("background", kNotRunning);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(inputMutex_);
    inBackground_ = true;
    input_.clear();
  }
  game_->background();
  // In the background nothing is heard, whatever the game asks for meanwhile.
  mixer_->setSuspended(true);
}

void GameSession::foreground() {
  GameCall call(*this, "foreground");
  if (!call) return;
  if (!game_) {
    refuse("foreground", kNotRunning);
    return;
  }
  mixer_->setSuspended(false);
  {
    std::lock_guard<std::mutex> lock(inputMutex_);
    inBackground_ = false;
  }
  game_->foreground();
}

void GameSession::traceGlobals() {
  GameCall call(*this, "traceGlobals");
  if (!call) return;
  if (!game_) {
    refuse("traceGlobals", kNotRunning);
    return;
  }
  game_->traceGlobals();
}

bool GameSession::startScene(const std::string& name) {
  GameCall call(*this, "startScene");
  if (!call) return false;
  if (!game_) {
    refuse("startScene", kNotRunning);
    return false;
  }
  std::string error;
  engine::Scene* scene = headless::createSceneNamed(name, error);
  if (!scene) {
    refuse("startScene", error);
    return false;
  }
  game_->runtime().director().replaceScene(scene);
  return true;
}

namespace {
constexpr const char* kNoContext = "no GL context is current on this thread";
}  // namespace

void GameSession::surfaceCreated() {
  if (!GlSurface::anyContextCurrent()) {
    refuse("surfaceCreated", kNoContext);
    return;
  }
  GameCall call(*this, "surfaceCreated");
  if (!call) return;
  if (!surface_) surface_ = std::make_unique<GlSurface>();
  surface_->created();
}

void GameSession::surfaceChanged(int width, int height) {
  if (width <= 0 || height <= 0) {
    refuse("surfaceChanged",
           "size " + std::to_string(width) + " x " + std::to_string(height) + " has no pixels");
    return;
  }
  if (!GlSurface::anyContextCurrent()) {
    refuse("surfaceChanged", kNoContext);
    return;
  }
  GameCall call(*this, "surfaceChanged");
  if (!call) return;
  if (!surface_ || !surface_->isCurrent()) {
    refuse("surfaceChanged", "the current GL context is not the one surfaceCreated was told of");
    return;
  }
  surface_->resized(width, height);
}

void GameSession::draw() {
  if (!GlSurface::anyContextCurrent()) {
    refuse("draw", kNoContext);
    return;
  }
  GameCall call(*this, "draw");
  if (!call) return;
  if (!surface_ || !surface_->isCurrent()) {
    refuse("draw", "the current GL context is not the one surfaceCreated was told of");
    return;
  }
  if (surface_->width() <= 0) {
    refuse("draw", "the surface has no size yet (surfaceChanged first)");
    return;
  }
  if (!game_) {
    refuse("draw", kNotRunning);
    return;
  }
  surface_->draw(game_->runtime().director(), assetsDir_);
  game_->runtime().log().clear();
}

GameSession& session() {
  // Never destroyed: the virtual machine may call in until the process is gone, and the engine's
  // own process-wide parts may be gone before a static session would be. The host stops the
  // game (saving the store) when it is done with it.
  static GameSession* const theSession = new GameSession;
  return *theSession;
}

}  // namespace jnihost
