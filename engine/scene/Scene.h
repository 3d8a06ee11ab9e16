// Scenes and layers: full-canvas containers whose position is their bottom-left corner (the
// anchor, (0.5, 0.5) by default, stays the pivot of scale and rotation).
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
};

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  // The layer of the screen this scene shows: the first child it was given (null if none).
  Node* screenLayer() const;
  // The class name of that layer, else "Scene".
  std::string screenName() const;
};

// A readable class name of any node (the dynamic type), e.g. "StartScreen".
std::string typeNameOf(const Node& node);

}  // namespace engine
