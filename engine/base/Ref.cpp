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
  std::vector<Ref*> now;
  now.swap(pending_);
  for (Ref* r : now) r->release();
}

ReleasePool::~ReleasePool() { drain(); }

}  // namespace engine
