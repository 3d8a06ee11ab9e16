// Intrusive reference counting for nodes and actions. A new object starts with one reference;
// autorelease() hands that reference to the release pool, which drops it at the end of the frame
// (the engine's safe point). Whoever keeps the object (a parent node, a running action list)
// retains it, so an object nobody keeps dies at the next safe point, never in the middle of a call.
#pragma once

#include <utility>
#include <vector>

namespace engine {

class Ref {
 public:
  Ref() { ++live(); }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref() { --live(); }

  // How many reference-counted objects exist right now (nodes, actions ...): what a scene leaves
  // behind when it is gone shows here.
  static long liveCount() { return live(); }

  void retain() { ++refs_; }
  void release();
  Ref* autorelease();
  int referenceCount() const { return refs_; }

 private:
  static long& live() {
    static long count = 0;
    return count;
  }

  int refs_ = 1;
};

// Objects whose reference was handed over with autorelease(). Drained at every safe point.
class ReleasePool {
 public:
  static ReleasePool& instance();
  void add(Ref* r) { pending_.push_back(r); }
  // Releases everything handed over so far (objects handed over while draining wait for the next
  // drain).
  void drain();
  ~ReleasePool();

 private:
  std::vector<Ref*> pending_;
  // The list being drained, kept between drains so that a steady frame allocates nothing.
  std::vector<Ref*> draining_;
  bool inDrain_ = false;
};

// Keeps one reference for its lifetime; for stack use while calling out to game code.
template <class T>
class RefHolder {
 public:
  explicit RefHolder(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  ~RefHolder() {
    if (p_) p_->release();
  }
  RefHolder(const RefHolder&) = delete;
  RefHolder& operator=(const RefHolder&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }

 private:
  T* p_;
};

// The game's create() convention: allocate, init(), hand to reference counting; on failure
// destroy it and return nothing.
template <class T, class... Args>
T* createAndInit(Args&&... args) {
  T* p = new T(std::forward<Args>(args)...);
  if (p->init()) {
    p->autorelease();
    return p;
  }
  delete p;
  return nullptr;
}

}  // namespace engine
