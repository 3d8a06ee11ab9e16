// A particle system node: loads its emitter description from a ".plist" file (parsed once per
// run, however many systems show it) and runs the simulation every frame while it is in a running
// scene. Particles live in world space, so the ones already emitted stay put when the node moves.
// A burst (a system with a duration) whose time ran out and whose last particle has died removes
// itself from its parent; one stopped by stopSystem() stays, to be reset later, and so does any
// system told setAutoRemoveOnFinish(false). A missing or broken file gives one log line and an
// empty system.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class ParticleEmitter;

class ParticleSystem : public Node {
 public:
  static ParticleSystem* create(const std::string& plistFile);
  ~ParticleSystem() override;

  void setDuration(float seconds);
  float getDuration() const;
  // Restarts emission from the beginning (and reports a new start).
  void resetSystem();
  void stopSystem();
  bool isActive() const;
  std::size_t getParticleCount() const;
  const std::string& getFile() const { return file_; }
  bool isLoaded() const { return emitter_ != nullptr; }
  // Whether a burst that has run its course leaves its parent (on unless told otherwise).
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemove_; }

  void onEnter() override;
  void draw(Renderer& renderer, const DrawState& state) override;

  // Told of every system that starts, with its file and world position (the headless trace).
  using StartObserver = std::function<void(const std::string& file, Vec2 world)>;
  static void setStartObserver(StartObserver observer);

 private:
  ParticleSystem() = default;
  void step(float dt);
  void reportStart();

  std::string file_;
  std::unique_ptr<ParticleEmitter> emitter_;
  bool started_ = false;
  bool autoRemove_ = true;
  bool stoppedByCaller_ = false;  // stopSystem() since the last start
};

}  // namespace engine
