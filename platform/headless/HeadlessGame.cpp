/*
 * Runs the game without a window and turns what happens in it into trace lines. The constructor
 * wires a recording host, observers and a log sink to a new runtime; boot() then launches the app,
 * and the driving methods queue input and advance the director by ticks. Callbacks from the
 * runtime come back through Host and Observers to emit(), which stamps them with game time and
 * passes them to the stored trace, the sink or both. The destructor takes this apart in a fixed
 * order, since the parts hold plain references to one another.
 */
#include "platform/headless/HeadlessGame.h"

#include <cmath>
#include <cstdio>

#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameState.h"
#include "game/app/HostBridge.h"

namespace headless {

std::string quote(const std::string& text) { return engine::quoteText(text); }

// The stand-in for the host activity: it has the four static methods of the host class (minus
// any the options take away) and records every call.
class HeadlessGame::Host : public engine::HostCalls {
 public:
  explicit Host(HeadlessGame& game) : game_(game) {}
  bool findStaticMethod(const std::string& className, const std::string& name,
                        const std::string& signature, engine::HostMethod& out) override {
    // A method named in missingHostMethods is refused before a real host is asked, so an absent
    // method can be tried with either kind of host.
    if (className != HostBridge::kHostClass) return false;
    if (game_.options_.missingHostMethods.count(name)) return false;
    if (game_.options_.host) {
      return game_.options_.host->findStaticMethod(className, name, signature, out);
    }
    if (!HostBridge::isHostMethod(className, name, signature)) return false;
    out = {className, name, signature, nullptr};
    return true;
  }
  void callStaticVoid(const engine::HostMethod& method,
                      const std::vector<std::string>& args) override {
    // Recorded and traced before the real host is called, so the call's own line comes ahead of
    // any lines that the host causes.
    if (game_.options_.keepTrace) game_.hostCalls_.push_back({game_.time(), method.name, args});
    std::string details = method.name;
    for (const auto& a : args) details += " " + quote(a);
    game_.emit("host", details);
    if (game_.options_.host) game_.options_.host->callStaticVoid(method, args);
  }

 private:
  HeadlessGame& game_;
};

// Translates the audio, settings and director callbacks into trace lines. It keeps nothing itself;
// audio lines are also stored in the game when keepTrace is on.
class HeadlessGame::Observers : public engine::AudioEngine::Observer,
                                public engine::SettingsStore::Observer,
                                public engine::Director::Observer {
 public:
  explicit Observers(HeadlessGame& game) : game_(game) {}
  void onAudio(const std::string& line) override {
    if (game_.options_.keepTrace) game_.audioCalls_.push_back(line);
    // The first word becomes the kind and the rest the details: "music play x" is traced as kind
    // "music" with "play x". A line without a space is all kind.
    const auto space = line.find(' ');
    game_.emit(line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1));
  }
  void onSetBool(const std::string& key, bool v) override {
    game_.emit("store", "set-bool " + quote(key) + (v ? " true" : " false"));
  }
  void onSetFloat(const std::string& key, float v) override {
    game_.emit("store", "set-float " + quote(key) + " " + engine::formatNumber(v));
  }
  void onFlush() override { game_.emit("store", "flush"); }
  void onSceneEntered(engine::Scene* scene) override { game_.emit("scene", scene->screenName()); }
  void onEnd() override { game_.emit("end", ""); }

 private:
  HeadlessGame& game_;
};

HeadlessGame::HeadlessGame(Options options, TraceSink sink)
    : options_(std::move(options)), sink_(std::move(sink)) {
  // The game's state is in globals, so a second game in the same process would otherwise start
  // with what the first one left.
  resetGameState();
  settingsPath_ = options_.settingsPath;
  // Made before the runtime, which receives a plain pointer to it.
  host_ = std::make_unique<Host>(*this);
  observers_ = std::make_unique<Observers>(*this);
  std::unique_ptr<engine::AudioBackend> audio;
  if (options_.audio) audio = options_.audio();
  // Covers both an empty factory and one that returns null.
  if (!audio) audio = std::make_unique<engine::SilentAudioBackend>();
  runtime_ = std::make_unique<engine::Runtime>(std::move(audio), settingsPath_.string(),
                                               host_.get(), options_.seed);
  runtime_->loadCatalog(options_.assetDir.empty()
                            ? engine::assetDirectory(AppDelegate::kAssetsVariable)
                            : options_.assetDir);
  // These keys are written before the settings observer is attached below, so they stand for
  // values already in the store and leave no "store" lines in the trace.
  engine::SettingsStore& s = runtime_->settings();
  if (options_.returning) s.setBool("isFirstTime", true);
  if (options_.writeHostKeys) {
    s.setFloat("scaleRate", options_.bannerScale);
    s.setBool("banner_pos_top", options_.bannerTop);
  }
  runtime_->log().addSink([this](const std::string& line) { emit("log", line); });
  runtime_->audio().setObserver(observers_.get());
  s.setObserver(observers_.get());
  runtime_->director().setObserver(observers_.get());
  // This observer belongs to the particle class and not to the runtime, so the destructor has to
  // clear it; otherwise it would keep a pointer to a destroyed game.
  engine::ParticleSystem::setStartObserver([this](const std::string& file, engine::Vec2 p) {
    emit("particle", quote(file) + " " + std::to_string(std::llround(p.x)) + " " +
                         std::to_string(std::llround(p.y)));
  });
}

// The observers are detached first, so the teardown is not traced as play. The log sink stays
// attached until the runtime itself goes.
HeadlessGame::~HeadlessGame() {
  engine::ParticleSystem::setStartObserver(nullptr);
  if (runtime_) {
    runtime_->director().setObserver(nullptr);
    runtime_->settings().setObserver(nullptr);
    runtime_->audio().setObserver(nullptr);
  }
  app_.reset();
  if (runtime_) {
    // The scenes go while everything they may reach still stands.
    runtime_->purgeScenes();
    // What the runtime writes while it is torn down (the settings store's last save and its
    // "could not save" line) is still traced, at the time the game stopped.
    endTime_ = runtime_->director().getTime();
  }
  // reset() empties the pointer before it destroys the runtime, so a log line written meanwhile
  // gets its time from endTime_ and not from a half-destroyed director.
  runtime_.reset();
}

void HeadlessGame::boot() {
  // A second call does nothing.
  if (booted_) return;
  booted_ = true;
  app_ = std::make_unique<AppDelegate>();
  app_->applicationDidFinishLaunching();
  engine::ReleasePool::instance().drain();
}

void HeadlessGame::emit(const std::string& kind, const std::string& details) {
  if (!options_.keepTrace && !sink_) return;  // nobody reads this trace
  char t[32];
  // Thousandths of a second: after 100 ticks the stamp is "1.667".
  std::snprintf(t, sizeof t, "%.3f", time());
  std::string line = std::string(t) + " " + kind;
  if (!details.empty()) line += " " + details;
  if (options_.keepTrace) trace_.push_back(line);
  if (sink_) sink_(line);
}

double HeadlessGame::time() const { return runtime_ ? runtime_->director().getTime() : endTime_; }
bool HeadlessGame::ended() const { return runtime_->director().hasEnded(); }

void HeadlessGame::tick() {
  if (!ended()) runtime_->director().tick(kTick);
}

void HeadlessGame::tick(float seconds) {
  if (!ended()) runtime_->director().tick(seconds);
}

void HeadlessGame::ticks(int n) {
  // The end is tested before each tick, so a game that ends part way stops the loop early.
  for (int i = 0; i < n && !ended(); ++i) tick();
}

// Rounded to the nearest tick: 0.5 s is 30 ticks, while 0.008 s (0.48 of a tick) is none.
void HeadlessGame::wait(double seconds) { ticks(static_cast<int>(std::llround(seconds * 60.0))); }

// Like the other touch calls, queues the event and then ticks once to deliver it, so each call
// costs 1/60 s of game time. A tap takes two ticks.
void HeadlessGame::down(float x, float y, int id) {
  runtime_->director().queueTouch(engine::TouchPhase::Began, id, {x, y});
  tick();
}
void HeadlessGame::move(float x, float y, int id) {
  runtime_->director().queueTouch(engine::TouchPhase::Moved, id, {x, y});
  tick();
}
void HeadlessGame::up(float x, float y, int id) {
  runtime_->director().queueTouch(engine::TouchPhase::Ended, id, {x, y});
  tick();
}
void HeadlessGame::cancel(float x, float y, int id) {
  runtime_->director().queueTouch(engine::TouchPhase::Cancelled, id, {x, y});
  tick();
}

void HeadlessGame::tap(float x, float y, int id) {
  down(x, y, id);
  up(x, y, id);
}

void HeadlessGame::drag(float x1, float y1, float x2, float y2, int steps, int id) {
  // Keeps the division below from being by zero.
  if (steps < 1) steps = 1;
  down(x1, y1, id);
  // The last move lands on the end point. From x 100 to 200 in 4 steps the moves go to 125, 150,
  // 175 and 200; with the down and the up that makes 6 ticks.
  for (int i = 1; i <= steps; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(steps);
    move(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f, id);
  }
  up(x2, y2, id);
}

void HeadlessGame::back() {
  // Both key events are queued before the one tick, so they arrive in the same tick.
  runtime_->director().queueKey(engine::keys::kBack, false);
  runtime_->director().queueKey(engine::keys::kBack, true);
  tick();
}

void HeadlessGame::background() {
  // Before boot() there is no app, and the call does nothing.
  if (app_) app_->applicationDidEnterBackground();
}
void HeadlessGame::foreground() {
  if (app_) app_->applicationWillEnterForeground();
}

std::string HeadlessGame::globalsLine() const {
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "whichLevel=%d isStartpop=%d isExitShow=%d isStartedFirstTime=%d "
                "isViewLoadFirstTime=%d cntAds=%d",
                whichLevel, isStartpop ? 1 : 0, isExitShow ? 1 : 0, isStartedFirstTime ? 1 : 0,
                isViewLoadFirstTime ? 1 : 0, cntAds);
  return buf;
}

void HeadlessGame::traceGlobals() { emit("globals", globalsLine()); }

engine::Scene* HeadlessGame::runningScene() const { return runtime_->director().getRunningScene(); }

engine::Node* HeadlessGame::runningLayer() const {
  engine::Scene* s = runningScene();
  return s ? s->screenLayer() : nullptr;
}

std::string HeadlessGame::runningSceneName() const {
  engine::Scene* s = runningScene();
  return s ? s->screenName() : "";
}

std::vector<std::string> HeadlessGame::hostCallNames() const {
  std::vector<std::string> out;
  for (const auto& c : hostCalls_) out.push_back(c.method);
  return out;
}

const std::vector<std::string>& HeadlessGame::logLines() const { return runtime_->log().lines(); }

// Works on the stored trace, so the result is empty when keepTrace is off.
std::vector<std::string> HeadlessGame::traceOf(const std::string& kind) const {
  std::vector<std::string> out;
  for (const auto& line : trace_) {
    const auto sp = line.find(' ');
    if (sp == std::string::npos) continue;
    const auto rest = line.substr(sp + 1);
    if (rest == kind) {
      // An event without details still gives an entry, an empty one, so the result's size is the
      // number of events.
      out.emplace_back();
    } else if (rest.rfind(kind + " ", 0) == 0) {
      // The space after the kind makes the whole word match: "store" does not match a kind that
      // merely begins with it.
      out.push_back(rest.substr(kind.size() + 1));
    }
  }
  return out;
}

}  // namespace headless
