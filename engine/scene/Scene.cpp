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

std::string Scene::screenName() const {
  const auto& kids = getChildren();
  if (kids.empty()) return "Scene";
  // The screen's layer is the first child the scene was given.
  const Node* first = kids.front();
  for (const Node* k : kids) {
    if (k->creationOrder() < first->creationOrder()) first = k;
  }
  return typeNameOf(*first);
}

}  // namespace engine
