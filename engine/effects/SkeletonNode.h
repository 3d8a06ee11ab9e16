// A skeleton-animated node: a tree of bones posed by keyed animations, drawn as the pictures
// (regions of an atlas) attached to its slots. Loaded from a JSON skeleton file and the text atlas
// beside it. A file that cannot be read gives an empty node and one log line; the game goes on.
//
// The node's content is the skeleton's setup pose: its content size is the box around the setup
// pose's pictures, and the anchor starts at the skeleton's origin inside that box, so that the
// origin (a dancer's feet, a flying bird's centre) sits on the node's position. Position, scale,
// rotation, anchor, visibility, z-order and the bounding box behave as for any node. Animations
// advance with the node's timers: they freeze when the scene or the game is paused.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/assets/SkeletonData.h"
#include "engine/effects/SkeletonPose.h"
#include "engine/scene/Node.h"

namespace engine {

class SkeletonNode : public Node {
 public:
  static constexpr int kMaxTracks = 8;

  // "NAME.json" and "NAME.atlas" as the game names them, looked up like every other asset (in
  // the assets' skeletons/ directory; a path with a directory is taken as it is). `scale`
  // multiplies the skeleton's lengths, positions and sizes as it is read.
  static SkeletonNode* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                          float scale = 1.0f);
  // A node for a skeleton already read (null data: an empty node).
  static SkeletonNode* createWithData(std::shared_ptr<const SkeletonData> data);

  // Plays the named animation on a track (0 and up), looped or once, from its start. False, with
  // a log line, when the skeleton has no animation of that name.
  bool setAnimation(int track, const std::string& name, bool loop);
  void clearTracks();
  // True when nothing could be loaded (the node still behaves like any other node).
  bool isEmpty() const { return empty_; }

  // The skeleton as read (null for an empty node).
  const SkeletonData* getSkeletonData() const { return data_.get(); }
  const SkeletonPose* getPose() const { return pose_.get(); }
  // The animation a track plays ("" for none) and how far into it the track is, in seconds.
  std::string getAnimationName(int track) const;
  float getTrackTime(int track) const;
  // Moves every track on by `seconds` and poses the skeleton (what each tick does).
  void advance(float seconds);
  // Where the skeleton's origin lies in the node's content.
  Vec2 getSkeletonOrigin() const { return origin_; }
  // A bone's transform to skeleton space; false when there is no such bone.
  bool getBoneTransform(const std::string& bone, AffineTransform& out) const;

  void draw(Renderer& renderer, const DrawState& state) override;

 private:
  struct Track {
    const SkeletonAnimation* animation = nullptr;
    float time = 0;
    bool loop = false;
  };
  void setUp(std::shared_ptr<const SkeletonData> data);
  void pose();

  bool empty_ = true;
  std::shared_ptr<const SkeletonData> data_;
  std::unique_ptr<SkeletonPose> pose_;
  std::array<Track, kMaxTracks> tracks_{};
  Vec2 origin_;
  std::string skeletonName_;
};

// Where a skeleton or atlas named by the game lives: the skeletons/ directory of the running
// game's assets (or of `assetDir`), unless the name already holds a directory.
std::string skeletonAssetPath(const std::string& name);
std::string skeletonAssetPath(const std::string& name, const std::string& assetDir);

}  // namespace engine
