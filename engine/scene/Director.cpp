#include "engine/scene/Director.h"

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

Vec2 View::windowToDesign(Vec2 px) const {
  const float sx = frameSize_.width > 0 ? designSize_.width / frameSize_.width : 1.0f;
  const float sy = frameSize_.height > 0 ? designSize_.height / frameSize_.height : 1.0f;
  return {px.x * sx, designSize_.height - px.y * sy};
}

Director::Director() = default;

Director::~Director() { purge(); }

void Director::purge() {
  listedScene_ = nullptr;
  releaseScene(pending_);
  hasPending_ = false;
  releaseScene(fadingOut_);
  releaseScene(running_);
  ReleasePool::instance().drain();
}

Size Director::getWinSize() const {
  return view_ ? view_->getDesignResolutionSize() : Size{1024, 768};
}
Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size{1024, 768}; }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2{}; }

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (running_) {
    replaceScene(scene);
    return;
  }
  scene->retain();
  running_ = scene;
  enterScene(scene);
}

void Director::replaceScene(Scene* scene) { replaceSceneWithFade(scene, 0.0f); }

void Director::replaceSceneWithFade(Scene* scene, float seconds) {
  if (!scene) return;
  scene->retain();
  if (hasPending_) releaseScene(pending_);  // the last request of a frame wins
  pending_ = scene;
  pendingFade_ = seconds > 0 ? seconds : 0;
  hasPending_ = true;
}

void Director::enterScene(Scene* scene) {
  scene->onEnter();
  if (observer_) observer_->onSceneEntered(scene);
}

void Director::releaseScene(Scene*& scene) {
  if (!scene) return;
  Scene* s = scene;
  scene = nullptr;
  if (s->isRunning()) s->onExit();
  s->cleanup();
  s->release();
}

void Director::applyPendingScene() {
  if (!hasPending_) return;
  hasPending_ = false;
  Scene* next = pending_;
  pending_ = nullptr;
  dispatcher_.forgetTouches();
  input_.clear();
  listedScene_ = nullptr;
  releaseScene(fadingOut_);
  if (running_) {
    // The old scene stops at once; during a fade it is still drawn until the picture is black.
    running_->onExit();
    running_->cleanup();
    if (pendingFade_ > 0) {
      fadingOut_ = running_;
    } else {
      running_->release();
    }
    running_ = nullptr;
  }
  fadeDuration_ = pendingFade_;
  fadeElapsed_ = 0;
  running_ = next;
  enterScene(next);
}

float Director::fadeBlackness() const {
  if (fadeDuration_ <= 0) return 0.0f;
  const float p = fadeElapsed_ / fadeDuration_;
  return p < 0.5f ? p * 2.0f : (1.0f - p) * 2.0f;
}

bool Director::showsFadingOutScene() const {
  return fadeDuration_ > 0 && fadingOut_ && fadeElapsed_ / fadeDuration_ < 0.5f;
}

void Director::end() {
  if (ended_) return;
  ended_ = true;
  if (observer_) observer_->onEnd();
}

std::uint64_t Director::firstTickForNewWork() const {
  // Between frames the next frame is tickCount_ + 1; inside a frame, work started by input
  // belongs to this frame and later work to the next.
  if (!inTick_) return tickCount_ + 1;
  return pastInput_ ? tickCount_ + 1 : tickCount_;
}

void Director::queueTouch(TouchPhase phase, int id, Vec2 designPoint) {
  if (!animating_) return;  // in the background: no touches reach the app
  input_.push_back({false, phase, id, designPoint, 0, false});
}

void Director::queueKey(int keyCode, bool released) {
  if (!animating_) return;
  input_.push_back({true, TouchPhase::Began, 0, {}, keyCode, released});
}

void Director::stopAnimation() {
  animating_ = false;
  input_.clear();
  // A touch that is down ends here, with a cancel, where it last was. Its listeners hear it only
  // when input could reach the scene now; otherwise the touch is just forgotten.
  if (running_ && !ended_ && !hasPending_ && !isFading() && !inTick_) {
    RefHolder<Scene> keep(running_);
    dispatcher_.cancelTouches(running_);
  } else {
    dispatcher_.forgetTouches();
  }
}

void Director::collect(Node* n, std::vector<Node*>& out) const {
  out.push_back(n);
  for (Node* c : n->getChildren()) collect(c, out);
}

void Director::refreshWorkList() {
  if (listedScene_ == running_ && listedVersion_ == Node::treeVersion()) return;
  nodes_.clear();
  working_.clear();
  collect(running_, nodes_);
  listNumber_ = Node::beginWorkList();
  for (std::size_t k = 0; k < nodes_.size(); ++k) {
    if (!nodes_[k]->hasWork()) continue;
    nodes_[k]->markListed(listNumber_);
    working_.push_back(static_cast<std::uint32_t>(k));
  }
  listedScene_ = running_;
  listedVersion_ = Node::treeVersion();
}

void Director::tick(float dt) {
  if (ended_ || !animating_ || dt < 0) return;
  ++tickCount_;
  inTick_ = true;
  pastInput_ = false;

  // 1. Input (none reaches any scene while a fade runs).
  delivering_.clear();
  delivering_.swap(input_);
  for (const InputEvent& e : delivering_) {
    if (ended_ || hasPending_) break;
    if (!running_ || isFading()) continue;
    RefHolder<Scene> keep(running_);
    if (e.isKey) {
      dispatcher_.dispatchKey(e.keyCode, e.released, running_);
    } else {
      dispatcher_.dispatchTouch(e.phase, e.id, e.point, running_);
    }
  }
  pastInput_ = true;
  time_ += dt;

  // Steps 2 to 4 stop as soon as a scene change is asked for (before them, or by any of the work
  // they run): the outgoing scene's remaining work in this frame does not happen.
  if (running_ && !ended_ && !hasPending_) {
    RefHolder<Scene> keep(running_);
    refreshWorkList();
    // Only the nodes that had work when the frame's steps began are walked: work given later in
    // the frame starts from the next one anyway. A per-frame update asked for meanwhile by a
    // node that was idle still runs in this frame, as it would in a walk of every node: from the
    // node where that happens on, the per-frame step walks every node.
    // (Nothing here needs holding: a node taken out of the tree meanwhile waits for the safe
    // point, and each node's own step keeps it alive while its work runs.)
    Node::updateGainedOffList() = false;
    // 2. Actions.
    for (std::uint32_t k : working_) {
      if (hasPending_) break;
      Node* n = nodes_[k];
      if (n->isRunning() && n->hasActions()) n->stepActions(dt, tickCount_, hasPending_);
    }
    // 3. Per-frame updates.
    const auto updateAt = [&](std::size_t k) {
      Node* n = nodes_[k];
      if (n->isRunning() && n->isUpdateScheduled()) {
        RefHolder<Node> keepNode(n);
        n->update(dt);
      }
    };
    std::size_t from = nodes_.size();  // where the walk of every node takes over
    if (Node::updateGainedOffList()) {
      from = 0;
    } else {
      for (std::uint32_t k : working_) {
        if (hasPending_) break;
        updateAt(k);
        if (Node::updateGainedOffList()) {
          from = k + 1;
          break;
        }
      }
    }
    for (std::size_t k = from; k < nodes_.size(); ++k) {
      if (hasPending_) break;
      updateAt(k);
    }
    // 4. Timers. A node left with no work leaves the list (and is listed again, by a new list,
    // when it is given some).
    std::size_t kept = 0, k = 0;
    for (; k < working_.size(); ++k) {
      if (hasPending_) break;
      Node* n = nodes_[working_[k]];
      if (n->isRunning() && n->hasTimers()) n->stepTimers(dt, tickCount_, hasPending_);
      if (n->hasWork()) {
        working_[kept++] = working_[k];
      } else {
        n->markListed(0);
      }
    }
    for (; k < working_.size(); ++k) working_[kept++] = working_[k];
    working_.resize(kept);
  }
  delivering_.clear();

  // 5. Scene change and fade.
  if (fadeDuration_ > 0) {
    fadeElapsed_ += dt;
    if (fadeElapsed_ >= fadeDuration_ - 1e-5f) {
      fadeDuration_ = 0;
      fadeElapsed_ = 0;
      releaseScene(fadingOut_);
    }
  }
  if (!ended_) applyPendingScene();

  // 6. Safe point.
  inTick_ = false;
  ReleasePool::instance().drain();
}

}  // namespace engine
