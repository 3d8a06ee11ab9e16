// The description of a particle emitter, as particle designers write it: an XML property list
// (<plist><dict>...</dict></plist>) of <key> entries, each followed by one value element
// (<real>, <integer>, <string>, <true/> or <false/>).
//
// Two kinds of emitter exist. A gravity emitter throws particles out at an angle and speed and
// lets gravity, a radial acceleration (away from the emission point) and a tangential one (around
// it) bend their paths. A radial emitter turns particles around their emission point while their
// distance to it goes from maxRadius to minRadius.
//
// Angles are in degrees, counter-clockwise from the +x axis (90 = straight up, y is up); rotations
// of the particle pictures are in degrees clockwise on screen, as node rotations are; colours are
// 0..1 floats. Every "...Variance" value v spreads its base value b uniformly over [b - v, b + v].
//
// Loading rules: unknown keys are ignored (embedded texture data among them: the texture is found
// by its file name). A file that cannot be read, is not well-formed XML, has another root than a
// plist holding a dict, has a value of the wrong kind for a known key, or a value that makes no
// sense (not finite, a negative particle count...) is refused with exactly one log line
// "SOURCE:LINE: what is wrong" (or "SOURCE: what is wrong" where there is no line); the caller then
// shows an empty system.
#pragma once

#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"

namespace engine {

enum class EmitterType { Gravity = 0, Radial = 1 };

struct ParticleConfig {
  // Largest maxParticles accepted; more than this is a typing slip, not an effect.
  static constexpr int kMaxParticlesLimit = 10000;
  // finishParticleSize value meaning "the same as the start size".
  static constexpr float kSameAsStartSize = -1.0f;
  // Blend factors, as the files write them (the usual graphics-library numbers).
  static constexpr int kBlendZero = 0;
  static constexpr int kBlendOne = 1;
  static constexpr int kBlendSrcAlpha = 0x0302;          // 770
  static constexpr int kBlendOneMinusSrcAlpha = 0x0303;  // 771

  EmitterType emitterType = EmitterType::Gravity;
  int maxParticles = 50;
  float duration = -1.0f;  // seconds of emission; negative = for ever
  // Particles emitted per second; when the file gives none, maxParticles / particleLifespan.
  std::optional<float> emissionRate;

  float particleLifespan = 1.0f, particleLifespanVariance = 0.0f;
  float angle = 90.0f, angleVariance = 0.0f;
  Vec2 sourcePositionVariance;  // half-extent of the area particles are emitted from

  // Gravity emitters.
  float speed = 0.0f, speedVariance = 0.0f;
  Vec2 gravity;
  float radialAcceleration = 0.0f, radialAccelVariance = 0.0f;
  float tangentialAcceleration = 0.0f, tangentialAccelVariance = 0.0f;
  bool rotationIsDir = false;  // pictures turn to face their direction of flight

  // Radial emitters.
  float maxRadius = 0.0f, maxRadiusVariance = 0.0f;              // distance at birth
  float minRadius = 0.0f, minRadiusVariance = 0.0f;              // distance at death
  float rotatePerSecond = 0.0f, rotatePerSecondVariance = 0.0f;  // degrees, counter-clockwise

  // Picture size in points (the picture is drawn as a square of this side).
  float startParticleSize = 16.0f, startParticleSizeVariance = 0.0f;
  float finishParticleSize = kSameAsStartSize, finishParticleSizeVariance = 0.0f;
  float rotationStart = 0.0f, rotationStartVariance = 0.0f;
  float rotationEnd = 0.0f, rotationEndVariance = 0.0f;

  Color4F startColor{1, 1, 1, 1};
  Color4F startColorVariance{0, 0, 0, 0};
  Color4F finishColor{1, 1, 1, 0};
  Color4F finishColorVariance{0, 0, 0, 0};

  int blendFuncSource = kBlendSrcAlpha;
  int blendFuncDestination = kBlendOneMinusSrcAlpha;  // kBlendOne: additive glow
  std::string textureFileName;

  // The emission rate in force: emissionRate when given, else maxParticles / particleLifespan
  // (0 when the lifespan is 0).
  float effectiveEmissionRate() const;
};

// A particle file is a few kilobytes of XML (a little more with an embedded picture); a longer
// one is refused before it is read.
inline constexpr std::size_t kParticleFileMaxBytes = 4u << 20;

// Reads and parses a particle file; `path` names the file in log lines. Only a regular file is
// read, without waiting on whatever else may stand at the path.
std::optional<ParticleConfig> loadParticleConfig(const std::string& path, Log& log);

// Parses particle-file text already in memory; `sourceName` names it in log lines.
std::optional<ParticleConfig> parseParticleConfig(const std::string& xmlText,
                                                  const std::string& sourceName, Log& log);

}  // namespace engine
