#include "engine/base/Ref.h"

#include <cassert>

namespace engine {

void Ref::release() {
  assert(refs_ > 0);
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  ReleasePool::instance().add(this);
  return this;
}

ReleasePool& ReleasePool::instance() {
  static ReleasePool pool;
  return pool;
}

void ReleasePool::drain() {
  if (inDrain_) {
    // A drain from inside a destructor: a list of its own.
    std::vector<Ref*> now;
    now.swap(pending_);
    for (Ref* r : now) r->release();
    return;
  }
  inDrain_ = true;
  draining_.swap(pending_);
  for (Ref* r : draining_) r->release();
  draining_.clear();
  inDrain_ = false;
}

ReleasePool::~ReleasePool() { drain(); }

}  // namespace engine
