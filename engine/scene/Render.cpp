/*
 * Walks the scene graph depth first, handing the renderer a draw state that each node derives from
 * its parent's. A frame is the canvas cleared to opaque black, one scene's tree, then the fade's
 * black over it.
 */
#include "engine/scene/Render.h"

#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

void renderNode(Node& node, Renderer& renderer, const DrawState& parent) {
  if (!node.isVisible()) return;
  DrawState state;
  state.transform = parent.transform * node.nodeToParentTransform();
  state.opacity = parent.opacity * static_cast<float>(node.getOpacity()) / 255.0f;
  const Color3B c = node.getColor();
  // Integer products truncate: 128 under 128 gives 16384 / 255 = 64, while 255 leaves the other
  // factor unchanged.
  state.tint = {static_cast<std::uint8_t>(parent.tint.r * c.r / 255),
                static_cast<std::uint8_t>(parent.tint.g * c.g / 255),
                static_cast<std::uint8_t>(parent.tint.b * c.b / 255)};
  const bool clip = node.clipsChildren();
  const auto& kids = node.getChildren();
  std::size_t i = 0;
  if (clip) {
    const Size s = node.getContentSize();
    renderer.pushClip(state.transform.applyToRect(Rect(0, 0, s.width, s.height)));
  }
  // Counts on getChildren() being sorted by z-order; the second loop resumes at the same index, so
  // no child is drawn twice.
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
    renderNode(*kids[i], renderer, state);
  node.draw(renderer, state);
  for (; i < kids.size(); ++i) renderNode(*kids[i], renderer, state);
  if (clip) renderer.popClip();
}

void renderFrame(Director& director, Renderer& renderer) {
  renderer.beginFrame();
  renderer.fillCanvas({0, 0, 0, 255});
  Scene* scene =
      director.showsFadingOutScene() ? director.getFadingOutScene() : director.getRunningScene();
  if (scene) renderNode(*scene, renderer, DrawState{});
  const float black = director.fadeBlackness();
  if (black > 0) {
    renderer.fillCanvas({0, 0, 0, static_cast<std::uint8_t>(std::lround(black * 255.0f))});
  }
  renderer.endFrame();
}

}  // namespace engine
