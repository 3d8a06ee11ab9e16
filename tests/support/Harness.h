// Test support: a bare engine with a running scene for engine tests, and the real game booted
// headless (temporary settings store, recording audio and host) for game tests.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Runtime.h"
#include "engine/scene/Scene.h"
#include "platform/headless/HeadlessGame.h"

namespace support {

// A temporary directory removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// An engine with the real picture catalog and one running, empty scene.
class EngineFixture {
 public:
  EngineFixture();
  ~EngineFixture();
  engine::Runtime& rt() { return *runtime_; }
  engine::Director& director() { return runtime_->director(); }
  engine::Scene* scene() { return scene_; }
  void tick(int n = 1, float dt = 1.0f / 60.0f);
  void tickSeconds(double seconds);
  void touch(engine::TouchPhase phase, float x, float y, int id = 0);

 private:
  TempDir dir_;
  std::unique_ptr<engine::Runtime> runtime_;
  engine::Scene* scene_ = nullptr;
};

// The real game, booted headless.
class Game : public headless::HeadlessGame {
 public:
  explicit Game(headless::Options options = {}, bool bootNow = true)
      : headless::HeadlessGame(std::move(options)) {
    if (bootNow) boot();
  }
  // The running screen as its own class, or null when another screen runs.
  template <class T>
  T* screen() const {
    return dynamic_cast<T*>(runningLayer());
  }
  // Trace lines (without time) of the given kind since index `from`.
  std::vector<std::string> traceSince(std::size_t from, const std::string& kind) const;
  std::size_t mark() const { return trace().size(); }
};

// Options for a later launch (the store already holds the first-launch mark).
headless::Options later();

// How many times a value occurs in a list (of host calls, trace lines ...).
int count(const std::vector<std::string>& list, const std::string& value);

// Taps a node where it stands on the screen (its position, through its parent).
void tapNode(Game& game, const engine::Node* node);

// Runs featherkin-sim with arguments and a script; returns its exit code and output.
struct SimResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};
SimResult runSim(const std::vector<std::string>& args, const std::string& script);

}  // namespace support
