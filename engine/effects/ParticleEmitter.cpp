#include "engine/effects/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979323846f / 180.0f;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Heading of a velocity as a picture rotation (degrees clockwise on screen).
float headingOf(Vec2 v) { return -std::atan2(v.y, v.x) / kRadiansPerDegree; }

}  // namespace

ParticleEmitter::ParticleEmitter(ParticleConfig config, Random& random)
    : config_(std::move(config)),
      random_(&random),
      duration_(config_.duration),
      rate_(config_.effectiveEmissionRate()) {
  particles_.reserve(static_cast<std::size_t>(std::max(config_.maxParticles, 0)));
}

void ParticleEmitter::setDuration(float seconds) { duration_ = seconds; }

void ParticleEmitter::resetSystem() {
  active_ = true;
  elapsed_ = 0.0;
  owed_ = 0.0;
  particles_.clear();
}

void ParticleEmitter::stopSystem() {
  active_ = false;
  owed_ = 0.0;
}

void ParticleEmitter::update(float dt) {
  if (!(dt > 0.0f)) return;  // also refuses NaN

  // Age and move what is alive; the dead go, keeping the others in birth order (drawn oldest
  // first, so new particles lie on top).
  for (Particle& p : particles_) {
    p.timeToLive -= dt;
    if (p.timeToLive > 0.0f) advance(p, dt);
  }
  std::erase_if(particles_, [](const Particle& p) { return !(p.timeToLive > 0.0f); });

  if (active_) {
    // Only the part of this step that lies inside the emission time counts, so a burst emits
    // the same number of particles whatever the frame rate.
    double window = dt;
    if (duration_ >= 0.0f) window = std::min(window, static_cast<double>(duration_) - elapsed_);
    if (window > 0.0 && rate_ > 0.0f) {
      owed_ += static_cast<double>(rate_) * window;
      const auto cap = static_cast<std::size_t>(std::max(config_.maxParticles, 0));
      while (owed_ >= 1.0 && particles_.size() < cap) {
        emitOne();
        owed_ -= 1.0;
      }
      // A full pool owes nothing more than the next particle: no flood once room comes back.
      if (particles_.size() >= cap) owed_ = std::min(owed_, 1.0);
    }
  }

  elapsed_ += dt;
  if (active_ && duration_ >= 0.0f && elapsed_ >= static_cast<double>(duration_)) {
    stopSystem();
  }
}

void ParticleEmitter::emitOne() {
  const ParticleConfig& c = config_;
  Random& r = *random_;
  const auto spread = [&r](float base, float variance) { return base + variance * r.signedUnit(); };

  Particle p;
  p.timeToLive = std::max(0.0f, spread(c.particleLifespan, c.particleLifespanVariance));
  p.startPos = source_;
  p.pos = {spread(source_.x, c.sourcePositionVariance.x),
           spread(source_.y, c.sourcePositionVariance.y)};

  const Color4F start{clamp01(spread(c.startColor.r, c.startColorVariance.r)),
                      clamp01(spread(c.startColor.g, c.startColorVariance.g)),
                      clamp01(spread(c.startColor.b, c.startColorVariance.b)),
                      clamp01(spread(c.startColor.a, c.startColorVariance.a))};
  const Color4F end{clamp01(spread(c.finishColor.r, c.finishColorVariance.r)),
                    clamp01(spread(c.finishColor.g, c.finishColorVariance.g)),
                    clamp01(spread(c.finishColor.b, c.finishColorVariance.b)),
                    clamp01(spread(c.finishColor.a, c.finishColorVariance.a))};
  const float startSize = std::max(0.0f, spread(c.startParticleSize, c.startParticleSizeVariance));
  const float drawnFinish = spread(c.finishParticleSize, c.finishParticleSizeVariance);
  const float endSize = c.finishParticleSize == ParticleConfig::kSameAsStartSize
                            ? startSize
                            : std::max(0.0f, drawnFinish);
  const float startRotation = spread(c.rotationStart, c.rotationStartVariance);
  const float endRotation = spread(c.rotationEnd, c.rotationEndVariance);

  // Changes per second spread over the life; a particle born dead changes nothing.
  const float perSecond = p.timeToLive > 0.0f ? 1.0f / p.timeToLive : 0.0f;
  p.color = start;
  p.deltaColor = {(end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                  (end.b - start.b) * perSecond, (end.a - start.a) * perSecond};
  p.size = startSize;
  p.deltaSize = (endSize - startSize) * perSecond;
  p.rotation = startRotation;
  p.deltaRotation = (endRotation - startRotation) * perSecond;

  const float angle = spread(c.angle, c.angleVariance);
  if (c.emitterType == EmitterType::Gravity) {
    const float speed = spread(c.speed, c.speedVariance);
    const float a = angle * kRadiansPerDegree;
    p.dir = Vec2{std::cos(a), std::sin(a)} * speed;
    p.radialAccel = spread(c.radialAcceleration, c.radialAccelVariance);
    p.tangentialAccel = spread(c.tangentialAcceleration, c.tangentialAccelVariance);
    if (c.rotationIsDir && (p.dir.x != 0.0f || p.dir.y != 0.0f)) p.rotation = headingOf(p.dir);
  } else {
    // The particle turns around its own emission point (the source plus the position spread).
    const float startRadius = spread(c.maxRadius, c.maxRadiusVariance);
    const float endRadius = spread(c.minRadius, c.minRadiusVariance);
    p.startPos = p.pos;
    p.angle = angle;
    p.degreesPerSecond = spread(c.rotatePerSecond, c.rotatePerSecondVariance);
    p.radius = startRadius;
    p.deltaRadius = (endRadius - startRadius) * perSecond;
    const float a = p.angle * kRadiansPerDegree;
    p.pos = p.startPos + Vec2{std::cos(a), std::sin(a)} * p.radius;
  }
  particles_.push_back(p);
}

void ParticleEmitter::advance(Particle& p, float dt) const {
  const ParticleConfig& c = config_;
  if (c.emitterType == EmitterType::Gravity) {
    // Radial acceleration pushes away from the emission point, tangential turns around it
    // (counter-clockwise when positive).
    const Vec2 offset = p.pos - p.startPos;
    const float distance = offset.length();
    Vec2 radial;
    if (distance > 0.0f) radial = offset / distance;
    const Vec2 tangential{-radial.y, radial.x};
    const Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
    p.dir += accel * dt;
    p.pos += p.dir * dt;
    if (c.rotationIsDir && (p.dir.x != 0.0f || p.dir.y != 0.0f)) {
      p.rotation = headingOf(p.dir);
    } else {
      p.rotation += p.deltaRotation * dt;
    }
  } else {
    p.angle += p.degreesPerSecond * dt;
    p.radius += p.deltaRadius * dt;
    const float a = p.angle * kRadiansPerDegree;
    p.pos = p.startPos + Vec2{std::cos(a), std::sin(a)} * p.radius;
    p.rotation += p.deltaRotation * dt;
  }
  p.color = {clamp01(p.color.r + p.deltaColor.r * dt), clamp01(p.color.g + p.deltaColor.g * dt),
             clamp01(p.color.b + p.deltaColor.b * dt), clamp01(p.color.a + p.deltaColor.a * dt)};
  p.size = std::max(0.0f, p.size + p.deltaSize * dt);
}

}  // namespace engine
