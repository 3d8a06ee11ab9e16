#include "engine/scene/Scene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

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

std::string typeNameOf(const Node& node) {
  const char* mangled = typeid(node).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  return name;
}

Node* Scene::screenLayer() const {
  Node* first = nullptr;
  for (Node* k : getChildren()) {
    if (!first || k->creationOrder() < first->creationOrder()) first = k;
  }
  return first;
}

std::string Scene::screenName() const {
  const Node* layer = screenLayer();
  return layer ? typeNameOf(*layer) : "Scene";
}

}  // namespace engine
