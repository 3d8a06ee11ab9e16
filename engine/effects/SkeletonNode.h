// A skeleton-animated node: a tree of bones posed by keyed animations, drawn as the pictures
// (regions of an atlas) attached to its slots. Loaded from a JSON skeleton file and the text atlas
// beside it. A file that cannot be read gives an empty node and one log line; the game goes on.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {

class SkeletonNode : public Node {
 public:
  // "NAME.json" and "NAME.atlas" as the game names them, looked up like every other asset.
  static SkeletonNode* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                          float scale = 1.0f);

  // Plays the named animation on a track (0 and up), looped or once. False, with a log line,
  // when the skeleton has no animation of that name.
  bool setAnimation(int track, const std::string& name, bool loop);
  void clearTracks();
  // True when nothing could be loaded (the node still behaves like any other node).
  bool isEmpty() const { return empty_; }

 private:
  bool empty_ = true;
};

}  // namespace engine
