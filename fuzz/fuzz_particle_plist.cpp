// Fuzz target for the particle-file parser: any bytes must parse without crashing into either a
// config (and not a word on the log) or nothing (and exactly one log line naming the file), and
// a config that was accepted must play: a few steps of the simulation, a huge one among them,
// keep within maxParticles and return.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/effects/ParticleConfig.h"
#include "engine/effects/ParticleEmitter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string source = "fuzz.plist";
  engine::Log log;
  const auto config = engine::parseParticleConfig(text, source, log);
  if (!config) {
    if (log.lines().size() != 1) __builtin_trap();
    if (log.lines().front().rfind(source + ":", 0) != 0) __builtin_trap();
    return 0;
  }
  if (!log.lines().empty()) __builtin_trap();
  if (config->maxParticles < 0 ||
      config->maxParticles > engine::ParticleConfig::kMaxParticlesLimit) {
    __builtin_trap();
  }

  engine::Random random(1);
  engine::ParticleEmitter emitter(*config, random);
  emitter.setSourcePosition({512, 384});
  const auto cap = static_cast<std::size_t>(config->maxParticles);
  for (float dt : {0.016f, 0.5f, 0.016f, 1.0e30f, 0.016f, 0.016f}) {
    emitter.update(dt);
    if (emitter.particleCount() > cap) __builtin_trap();
  }
  emitter.stopSystem();
  emitter.update(0.016f);
  emitter.resetSystem();
  if (emitter.particleCount() != 0 || !emitter.isActive()) __builtin_trap();
  return 0;
}
