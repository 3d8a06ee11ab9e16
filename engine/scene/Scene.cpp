/*
 * Layers and scenes start as canvas-sized nodes, placed by their bottom-left corner but scaled and
 * rotated about their centre.
 */
#include "engine/scene/Scene.h"

#include "engine/base/Runtime.h"

namespace engine {

namespace {
void setUpFullCanvas(Node& n) {
  n.setIgnoreAnchorPointForPosition(true);
  n.setAnchorPoint({0.5f, 0.5f});
  Runtime* rt = Runtime::current();
  n.setContentSize(rt ? rt->director().getWinSize() : Size{1024, 768});
}
}  // namespace

Layer* Layer::create() { return createAndInit<Layer>(); }
bool Layer::init() {
  setUpFullCanvas(*this);
  return true;
}

Scene* Scene::create() { return createAndInit<Scene>(); }
bool Scene::init() {
  setUpFullCanvas(*this);
  return true;
}

// Picks the earliest created child, not the first drawn, so z-order changes do not affect it; null
// without children.
Node* Scene::screenLayer() const {
  Node* first = nullptr;
  for (Node* k : getChildren()) {
    if (!first || k->creationOrder() < first->creationOrder()) first = k;
  }
  return first;
}

}  // namespace engine
