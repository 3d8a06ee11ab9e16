#include "game/overlay/Particle.h"

#include <string>

#include "engine/base/Runtime.h"
#include "engine/effects/ParticleSystem.h"
#include "game/app/ScreenKit.h"

using namespace engine;

Particle* Particle::create() { return createAndInit<Particle>(); }

bool Particle::init() {
  if (!Layer::init()) return false;
  winSize = director().getVisibleSize();
  const screenkit::CanvasScale scale = screenkit::canvasScale();
  scaleX = scale.x;
  scaleY = scale.y;
  scaleAvg = scale.avg;
  director().getEventDispatcher().setEnabled(true);
  return true;
}

void Particle::showParticle(Vec2 position, bool levelComplete, float delay) {
  particlePosition = position;
  // Each request gets its own timer, so two quick requests give two bursts, both at the latest
  // position (it is read when the burst fires).
  const std::string key = "particle." + std::to_string(++requests_);
  if (levelComplete) {
    scheduleOnce([this](float) { levelCompleteParticle(); }, delay, key);
  } else {
    scheduleOnce([this](float) { eventCompleteParticle(); }, delay, key);
  }
}

void Particle::levelCompleteParticle() { burst(kLevelCompleteFile); }
void Particle::eventCompleteParticle() { burst(kEventCompleteFile); }

void Particle::burst(const char* file) {
  ParticleSystem* p = ParticleSystem::create(file);
  p->setPosition(particlePosition);
  p->setDuration(kBurstDuration);
  addChild(p);
}
