#include "engine/effects/SkeletonNode.h"

namespace engine {

// Interim: the loader and the animation player are being written; until then every skeleton is
// an empty node that accepts the calls the scenes make.
SkeletonNode* SkeletonNode::createWithJsonFile(const std::string&, const std::string&, float) {
  auto* node = new SkeletonNode();
  node->autorelease();
  return node;
}

bool SkeletonNode::setAnimation(int, const std::string&, bool) { return false; }

void SkeletonNode::clearTracks() {}

}  // namespace engine
