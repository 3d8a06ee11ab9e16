// The particle simulation behind a particle system node, free of the scene graph: it emits
// particles at the configured rate from a source position, moves them, ages them and drops the
// dead ones. Particles live in the space of the source position (the node passes its world
// position), so particles already emitted stay where they are when the emitter moves.
//
// A run is a pure function of the config, the random numbers drawn and the sequence of update
// steps, so the same seed and the same steps give the same particles.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Random.h"
#include "engine/effects/ParticleConfig.h"

namespace engine {

struct Particle {
  Vec2 pos;       // where it is drawn
  Vec2 startPos;  // gravity: the emitter position at birth; radial: the centre it turns around
  Vec2 dir;       // gravity: velocity in points per second
  float radialAccel = 0, tangentialAccel = 0;  // gravity
  Color4F color, deltaColor;                   // colour now, change per second
  float size = 0, deltaSize = 0;               // side in points, change per second
  float rotation = 0, deltaRotation = 0;       // degrees clockwise, change per second
  float timeToLive = 0;                        // seconds left
  float angle = 0, degreesPerSecond = 0;       // radial: degrees counter-clockwise
  float radius = 0, deltaRadius = 0;           // radial: distance to startPos, change per second
};

// The particles alive, one plain array per field (particle k is entry k of each, oldest first),
// so that a step runs down each array in turn.
struct ParticleFields {
  std::vector<float> x, y, startX, startY, dirX, dirY, radialAccel, tangentialAccel;
  std::vector<float> r, g, b, a, deltaR, deltaG, deltaB, deltaA;
  std::vector<float> side, deltaSide, rotation, deltaRotation, timeToLive;
  std::vector<float> angle, degreesPerSecond, radius, deltaRadius;

  std::size_t count() const { return x.size(); }
  Particle at(std::size_t k) const;
  void push(const Particle& p);
  void reserve(std::size_t n);
  void clear();
  // Keeps the particles whose time to live is above zero, in their order.
  void dropDead();

 private:
  struct Run {
    std::size_t start, length;
  };
  std::vector<Run> runs_;  // room for dropDead, kept between steps
};

class ParticleEmitter {
 public:
  // `random` must outlive the emitter. The emitter starts active, at source position (0, 0).
  ParticleEmitter(ParticleConfig config, Random& random);

  // Seconds of emission after the start; negative = for ever. Applies to the run in progress.
  void setDuration(float seconds);
  float duration() const { return duration_; }

  // Starts emission again from time zero and removes every particle.
  void resetSystem();
  // Stops emitting; the particles alive finish their lives.
  void stopSystem();
  // Still emitting.
  bool isActive() const { return active_; }

  void setSourcePosition(Vec2 p) { source_ = p; }
  Vec2 sourcePosition() const { return source_; }

  // Advances by dt seconds: ages and moves the particles alive (dropping those whose life runs
  // out), then emits what the rate owes for the part of dt that lies inside the duration, never
  // more than maxParticles alive. A dt that is not positive does nothing.
  void update(float dt);

  // The particles as records (made when asked for: the drawing reads `fields()`).
  const std::vector<Particle>& particles() const;
  const ParticleFields& fields() const { return fields_; }
  std::size_t particleCount() const { return fields_.count(); }
  const ParticleConfig& config() const { return config_; }
  // Seconds since the last start (reset or construction).
  double elapsed() const { return elapsed_; }

 private:
  void emitOne();
  void advance(float dt);

  ParticleConfig config_;
  Random* random_;
  float duration_;
  float rate_;  // particles per second
  bool active_ = true;
  double elapsed_ = 0.0;
  double owed_ = 0.0;  // particles owed by the rate but not emitted yet (fraction carried over)
  Vec2 source_;
  ParticleFields fields_;
  mutable std::vector<Particle> records_;
  std::vector<float> distance_;  // room for a step's distances, kept between steps
};

}  // namespace engine
