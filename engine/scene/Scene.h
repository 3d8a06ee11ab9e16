// Scenes and layers: full-canvas containers whose position is their bottom-left corner (the
// anchor, (0.5, 0.5) by default, stays the pivot of scale and rotation).
#pragma once

#include <string>
#include <utility>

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
  // The name the screen gave itself when it made this scene (what the trace and the QA tools
  // call it), else "Scene".
  const std::string& screenName() const { return screenName_; }
  void setScreenName(std::string name) { screenName_ = std::move(name); }

 private:
  std::string screenName_ = "Scene";
};

}  // namespace engine
