#include "engine/effects/ParticleSystem.h"

#include <cmath>

#include "engine/base/Runtime.h"
#include "engine/effects/ParticleConfig.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/scene/Render.h"

namespace engine {

namespace {
constexpr const char* kStepTimer = "engine.particles.step";
ParticleSystem::StartObserver& startObserver() {
  static ParticleSystem::StartObserver observer;
  return observer;
}
}  // namespace

void ParticleSystem::setStartObserver(StartObserver observer) {
  startObserver() = std::move(observer);
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  auto* p = new ParticleSystem();
  p->file_ = plistFile;
  p->setAnchorPoint({0.5f, 0.5f});
  Runtime* rt = Runtime::current();
  if (rt) {
    const std::string path = rt->assetDir() + "/particles/" + plistFile;
    // Each file is parsed once a run; one that did not load is reported once and not tried again.
    auto& known = rt->particleConfigs();
    auto it = known.find(path);
    if (it == known.end() && !rt->hasFailedAsset(path)) {
      if (auto config = loadParticleConfig(path, rt->log())) {
        it = known.emplace(path, std::make_shared<const ParticleConfig>(std::move(*config))).first;
      } else {
        rt->markFailedAsset(path);
      }
    }
    if (it != known.end()) {
      p->emitter_ = std::make_unique<ParticleEmitter>(*it->second, rt->effectsRandom());
    }
  }
  p->schedule([p](float dt) { p->step(dt); }, 0.0f, kStepTimer);
  p->autorelease();
  return p;
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::setDuration(float seconds) {
  if (emitter_) emitter_->setDuration(seconds);
}
float ParticleSystem::getDuration() const { return emitter_ ? emitter_->duration() : 0.0f; }
bool ParticleSystem::isActive() const { return emitter_ && emitter_->isActive(); }
std::size_t ParticleSystem::getParticleCount() const {
  return emitter_ ? emitter_->particleCount() : 0;
}

void ParticleSystem::resetSystem() {
  stoppedByCaller_ = false;
  if (emitter_) emitter_->resetSystem();
  if (isRunning()) reportStart();
}

void ParticleSystem::stopSystem() {
  stoppedByCaller_ = true;
  if (emitter_) emitter_->stopSystem();
}

void ParticleSystem::reportStart() {
  if (startObserver()) startObserver()(file_, convertToWorldSpace(getAnchorPointInPoints()));
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  if (!isScheduled(kStepTimer)) schedule([this](float dt) { step(dt); }, 0.0f, kStepTimer);
  // A system stopped before its scene entered has not started: it reports when it is reset.
  if (!started_) {
    started_ = true;
    if (isActive() || !emitter_) reportStart();
  }
}

void ParticleSystem::step(float dt) {
  if (!emitter_) return;
  emitter_->setSourcePosition(convertToWorldSpace(getAnchorPointInPoints()));
  emitter_->update(dt);
  // A burst whose time ran out and whose last particle has gone shows nothing more: it leaves
  // its parent (and so stops being stepped), which may be the last reference to it.
  if (autoRemove_ && !stoppedByCaller_ && !emitter_->isActive() && emitter_->particleCount() == 0 &&
      getParent()) {
    removeFromParent();
  }
}

void ParticleSystem::draw(Renderer& renderer, const DrawState& state) {
  if (!emitter_ || emitter_->particleCount() == 0) return;
  std::vector<ParticleQuad> quads;
  quads.reserve(emitter_->particleCount());
  // The node's own scale sizes its particles; positions are already in world space.
  const float scale = std::sqrt(
      std::fabs(state.transform.a * state.transform.d - state.transform.b * state.transform.c));
  const ParticleFields& f = emitter_->fields();
  for (std::size_t k = 0; k < f.count(); ++k) {
    quads.push_back(
        {{f.x[k], f.y[k]}, f.side[k] * scale, f.rotation[k], {f.r[k], f.g[k], f.b[k], f.a[k]}});
  }
  const ParticleConfig& c = emitter_->config();
  const bool additive = c.blendFuncDestination == 1;
  renderer.drawParticles(c.textureFileName, quads, additive, state.opacity);
}

}  // namespace engine
