// The game run without a window: a fixed tick of 1/60 s, a recording audio back end, a stand-in
// host that records its calls, and a trace of everything the game did, one line per event:
// "TIME KIND DETAILS" with TIME in game seconds. The scripted player and the tests both drive
// the game through this class.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Runtime.h"

class AppDelegate;

namespace engine {
class Node;
class Renderer;
}  // namespace engine

namespace headless {

struct Options {
  // Use and keep this store; empty: a fresh store that is thrown away, kept in memory only.
  std::string settingsPath;
  bool returning = false;  // run as a later launch (the store already holds the first-launch mark)
  std::uint32_t seed = 1;
  bool bannerTop = false;
  float bannerScale = 1.0f;
  bool writeHostKeys = true;  // the host writes "scaleRate" and "banner_pos_top" before start-up
  // false: trace lines go only to the sink, and neither they nor the host and audio calls are
  // kept for reading back, so a run of any length needs the same memory (the scripted player).
  bool keepTrace = true;
  std::set<std::string> missingHostMethods;  // host methods that a lookup will not find
  std::string assetDir;                      // empty: the default asset directory
  // A real host behind the stand-in (the phone's, through its native interface): lookups ask it,
  // and each call is traced as usual and then made there. Null: the stand-in alone.
  engine::HostCalls* host = nullptr;
  // Makes the audio engine's back end (the phone's mixer); empty: silent.
  std::function<std::unique_ptr<engine::AudioBackend>()> audio;
};

// One host call as the stand-in host saw it.
struct HostCall {
  double time;
  std::string method;
  std::vector<std::string> args;
};

class HeadlessGame {
 public:
  static constexpr float kTick = 1.0f / 60.0f;
  using TraceSink = std::function<void(const std::string&)>;

  explicit HeadlessGame(Options options = {}, TraceSink sink = {});
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  // Runs start-up (the launch callback). Traced from here on.
  void boot();

  // --- Driving ---------------------------------------------------------------------------------
  void tick();
  // One tick of another length (a host that paces the game with its own frame interval).
  void tick(float seconds);
  void ticks(int n);
  void wait(double seconds);
  void down(float x, float y, int id = 0);
  void move(float x, float y, int id = 0);
  void up(float x, float y, int id = 0);
  void cancel(float x, float y, int id = 0);
  void tap(float x, float y, int id = 0);
  void drag(float x1, float y1, float x2, float y2, int steps = 10, int id = 0);
  void back();
  void background();
  void foreground();
  std::string globalsLine() const;
  void traceGlobals();

  // --- Reading back ----------------------------------------------------------------------------
  bool ended() const;
  double time() const;
  engine::Runtime& runtime() { return *runtime_; }
  engine::Scene* runningScene() const;
  // The running screen's layer (the scene's first child).
  engine::Node* runningLayer() const;
  std::string runningSceneName() const;
  const std::vector<std::string>& trace() const { return trace_; }
  const std::vector<HostCall>& hostCalls() const { return hostCalls_; }
  std::vector<std::string> hostCallNames() const;
  // Audio lines ("music play ...", "effect play ..."), in order.
  const std::vector<std::string>& audioCalls() const { return audioCalls_; }
  const std::vector<std::string>& logLines() const;
  // The store's file; empty for a store kept in memory.
  const std::filesystem::path& settingsPath() const { return settingsPath_; }
  // Trace lines of one kind ("scene", "host", ...), without their time.
  std::vector<std::string> traceOf(const std::string& kind) const;
  // Writes a trace line now (used by the front end for its own events).
  void emit(const std::string& kind, const std::string& details);

 private:
  class Host;
  class Observers;

  Options options_;
  TraceSink sink_;
  std::filesystem::path settingsPath_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<Observers> observers_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<AppDelegate> app_;
  std::vector<std::string> trace_;
  std::vector<HostCall> hostCalls_;
  std::vector<std::string> audioCalls_;
  bool booted_ = false;
  double endTime_ = 0;  // the game time at teardown, once the runtime is going
};

// "TEXT" with " and \ escaped.
std::string quote(const std::string& text);

}  // namespace headless
