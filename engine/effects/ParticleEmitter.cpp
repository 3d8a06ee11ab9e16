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

using Field = std::vector<float> ParticleFields::*;
constexpr Field kFields[] = {
    &ParticleFields::x,
    &ParticleFields::y,
    &ParticleFields::startX,
    &ParticleFields::startY,
    &ParticleFields::dirX,
    &ParticleFields::dirY,
    &ParticleFields::radialAccel,
    &ParticleFields::tangentialAccel,
    &ParticleFields::r,
    &ParticleFields::g,
    &ParticleFields::b,
    &ParticleFields::a,
    &ParticleFields::deltaR,
    &ParticleFields::deltaG,
    &ParticleFields::deltaB,
    &ParticleFields::deltaA,
    &ParticleFields::side,
    &ParticleFields::deltaSide,
    &ParticleFields::rotation,
    &ParticleFields::deltaRotation,
    &ParticleFields::timeToLive,
    &ParticleFields::angle,
    &ParticleFields::degreesPerSecond,
    &ParticleFields::radius,
    &ParticleFields::deltaRadius,
};

// Acceleration, velocity and position of the particles of a gravity system, given each one's
// distance from its emission point (1 at the point itself, where both offsets are 0 and so is
// the direction). The arrays are distinct.
void gravityStep(std::size_t n, float dt, float gx, float gy, const float* __restrict distance,
                 const float* __restrict sx, const float* __restrict sy, const float* __restrict ra,
                 const float* __restrict ta, float* __restrict dx, float* __restrict dy,
                 float* __restrict x, float* __restrict y) {
  for (std::size_t k = 0; k < n; ++k) {
    const float ox = x[k] - sx[k], oy = y[k] - sy[k];
    const float rx = ox / distance[k], ry = oy / distance[k];
    const float ax = rx * ra[k] + -ry * ta[k] + gx;
    const float ay = ry * ra[k] + rx * ta[k] + gy;
    dx[k] += ax * dt;
    dy[k] += ay * dt;
    x[k] += dx[k] * dt;
    y[k] += dy[k] * dt;
  }
}

}  // namespace

Particle ParticleFields::at(std::size_t k) const {
  Particle p;
  p.pos = {x[k], y[k]};
  p.startPos = {startX[k], startY[k]};
  p.dir = {dirX[k], dirY[k]};
  p.radialAccel = radialAccel[k];
  p.tangentialAccel = tangentialAccel[k];
  p.color = {r[k], g[k], b[k], a[k]};
  p.deltaColor = {deltaR[k], deltaG[k], deltaB[k], deltaA[k]};
  p.size = side[k];
  p.deltaSize = deltaSide[k];
  p.rotation = rotation[k];
  p.deltaRotation = deltaRotation[k];
  p.timeToLive = timeToLive[k];
  p.angle = angle[k];
  p.degreesPerSecond = degreesPerSecond[k];
  p.radius = radius[k];
  p.deltaRadius = deltaRadius[k];
  return p;
}

void ParticleFields::push(const Particle& p) {
  const float values[] = {
      p.pos.x,        p.pos.y,       p.startPos.x,       p.startPos.y,   p.dir.x,
      p.dir.y,        p.radialAccel, p.tangentialAccel,  p.color.r,      p.color.g,
      p.color.b,      p.color.a,     p.deltaColor.r,     p.deltaColor.g, p.deltaColor.b,
      p.deltaColor.a, p.size,        p.deltaSize,        p.rotation,     p.deltaRotation,
      p.timeToLive,   p.angle,       p.degreesPerSecond, p.radius,       p.deltaRadius};
  static_assert(std::size(values) == std::size(kFields));
  for (std::size_t f = 0; f < std::size(kFields); ++f) (this->*kFields[f]).push_back(values[f]);
}

void ParticleFields::reserve(std::size_t n) {
  for (Field f : kFields) (this->*f).reserve(n);
  runs_.reserve(n);
}

void ParticleFields::clear() {
  for (Field f : kFields) (this->*f).clear();
}

void ParticleFields::dropDead() {
  const std::size_t n = count();
  std::size_t first = 0;
  while (first < n && timeToLive[first] > 0.0f) ++first;
  if (first == n) return;
  // The stretches of the living after the first dead one, found once; then each field moves
  // them down, a stretch at a time.
  runs_.clear();
  for (std::size_t k = first; k < n;) {
    while (k < n && !(timeToLive[k] > 0.0f)) ++k;
    const std::size_t start = k;
    while (k < n && timeToLive[k] > 0.0f) ++k;
    if (k > start) runs_.push_back({start, k - start});
  }
  std::size_t kept = first;
  for (const Run& run : runs_) kept += run.length;
  for (Field f : kFields) {
    float* const v = (this->*f).data();
    std::size_t to = first;
    for (const Run& run : runs_) {
      std::copy(v + run.start, v + run.start + run.length, v + to);
      to += run.length;
    }
  }
  for (Field f : kFields) (this->*f).resize(kept);
}

ParticleEmitter::ParticleEmitter(ParticleConfig config, Random& random)
    : config_(std::move(config)),
      random_(&random),
      duration_(config_.duration),
      rate_(config_.effectiveEmissionRate()) {
  fields_.reserve(static_cast<std::size_t>(std::max(config_.maxParticles, 0)));
  distance_.reserve(static_cast<std::size_t>(std::max(config_.maxParticles, 0)));
}

void ParticleEmitter::setDuration(float seconds) { duration_ = seconds; }

void ParticleEmitter::resetSystem() {
  active_ = true;
  elapsed_ = 0.0;
  owed_ = 0.0;
  fields_.clear();
}

void ParticleEmitter::stopSystem() {
  active_ = false;
  owed_ = 0.0;
}

void ParticleEmitter::update(float dt) {
  if (!(dt > 0.0f)) return;  // also refuses NaN

  // Age and move what is alive; the dead go, keeping the others in birth order (drawn oldest
  // first, so new particles lie on top).
  advance(dt);
  fields_.dropDead();

  if (active_) {
    // Only the part of this step that lies inside the emission time counts, so a burst emits
    // the same number of particles whatever the frame rate.
    double window = dt;
    if (duration_ >= 0.0f) window = std::min(window, static_cast<double>(duration_) - elapsed_);
    if (window > 0.0 && rate_ > 0.0f) {
      owed_ += static_cast<double>(rate_) * window;
      const auto cap = static_cast<std::size_t>(std::max(config_.maxParticles, 0));
      while (owed_ >= 1.0 && fields_.count() < cap) {
        emitOne();
        owed_ -= 1.0;
      }
      // A full pool owes nothing more than the next particle: no flood once room comes back.
      if (fields_.count() >= cap) owed_ = std::min(owed_, 1.0);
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
  fields_.push(p);
}

const std::vector<Particle>& ParticleEmitter::particles() const {
  records_.clear();
  for (std::size_t k = 0; k < fields_.count(); ++k) records_.push_back(fields_.at(k));
  return records_;
}

// Each field's array in turn, with what holds for the whole system (its kind, gravity, whether
// pictures turn with their heading) decided once. The dead are moved too (they are dropped
// next): the loops stay free of branches.
void ParticleEmitter::advance(float dt) {
  const ParticleConfig& c = config_;
  ParticleFields& f = fields_;
  const std::size_t n = f.count();
  float* const ttl = f.timeToLive.data();
  for (std::size_t k = 0; k < n; ++k) ttl[k] -= dt;
  float* const x = f.x.data();
  float* const y = f.y.data();
  float* const rot = f.rotation.data();
  const float* const dRot = f.deltaRotation.data();
  if (c.emitterType == EmitterType::Gravity) {
    const float* const sx = f.startX.data();
    const float* const sy = f.startY.data();
    const float* const ra = f.radialAccel.data();
    const float* const ta = f.tangentialAccel.data();
    float* const dx = f.dirX.data();
    float* const dy = f.dirY.data();
    const float gx = c.gravity.x, gy = c.gravity.y;
    // Radial acceleration pushes away from the emission point, tangential turns around it
    // (counter-clockwise when positive). The distances first, in a loop of their own: the square
    // root is the one step that goes a particle at a time.
    distance_.resize(n);
    float* const distance = distance_.data();
    for (std::size_t k = 0; k < n; ++k) {
      const float ox = x[k] - sx[k], oy = y[k] - sy[k];
      distance[k] = ox * ox + oy * oy;
    }
    // At the emission point (a distance of 0, where both offsets are 0) there is no direction:
    // the offsets divided by 1 give just that.
    for (std::size_t k = 0; k < n; ++k) {
      const float d = std::sqrt(distance[k]);
      distance[k] = d > 0.0f ? d : 1.0f;
    }
    gravityStep(n, dt, gx, gy, distance, sx, sy, ra, ta, dx, dy, x, y);
    if (c.rotationIsDir) {
      for (std::size_t k = 0; k < n; ++k) {
        if (dx[k] != 0.0f || dy[k] != 0.0f) {
          rot[k] = headingOf({dx[k], dy[k]});
        } else {
          rot[k] += dRot[k] * dt;
        }
      }
    } else {
      for (std::size_t k = 0; k < n; ++k) rot[k] += dRot[k] * dt;
    }
  } else {
    const float* const sx = f.startX.data();
    const float* const sy = f.startY.data();
    float* const angle = f.angle.data();
    const float* const dps = f.degreesPerSecond.data();
    float* const radius = f.radius.data();
    const float* const dRadius = f.deltaRadius.data();
    for (std::size_t k = 0; k < n; ++k) {
      angle[k] += dps[k] * dt;
      radius[k] += dRadius[k] * dt;
      const float a = angle[k] * kRadiansPerDegree;
      x[k] = sx[k] + std::cos(a) * radius[k];
      y[k] = sy[k] + std::sin(a) * radius[k];
      rot[k] += dRot[k] * dt;
    }
  }
  const auto fade = [n, dt](std::vector<float>& value, const std::vector<float>& delta) {
    float* const v = value.data();
    const float* const d = delta.data();
    for (std::size_t k = 0; k < n; ++k) v[k] = clamp01(v[k] + d[k] * dt);
  };
  fade(f.r, f.deltaR);
  fade(f.g, f.deltaG);
  fade(f.b, f.deltaB);
  fade(f.a, f.deltaA);
  float* const side = f.side.data();
  const float* const dSide = f.deltaSide.data();
  for (std::size_t k = 0; k < n; ++k) side[k] = std::max(0.0f, side[k] + dSide[k] * dt);
}

}  // namespace engine
