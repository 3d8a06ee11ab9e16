// The pose of a skeleton at one moment: every bone's local values and world transform, every
// slot's colour and shown attachment. Built from the setup pose, then posed by animations at a
// time, track after track (a later track overrides what an earlier one keyed).
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/SkeletonData.h"
#include "engine/base/Geometry.h"

namespace engine {

struct SkeletonBonePose {
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  // Bone space to skeleton space (y up, the skeleton's origin at 0, 0).
  AffineTransform world;
};

struct SkeletonSlotPose {
  Color4F color;
  const SkeletonRegionAttachment* attachment = nullptr;
};

class SkeletonPose {
 public:
  explicit SkeletonPose(std::shared_ptr<const SkeletonData> data);

  void setToSetupPose();
  // Poses what the animation keys at `time` seconds (0 to its duration). Before a timeline's
  // first key its property keeps the value it has.
  void apply(const SkeletonAnimation& animation, float time);
  // World transforms from the local values, parents first.
  void updateWorldTransforms();

  const SkeletonData& data() const { return *data_; }
  const std::vector<SkeletonBonePose>& bones() const { return bones_; }
  const std::vector<SkeletonSlotPose>& slots() const { return slots_; }

  // Attachment space (the picture's centre at 0, 0) to bone space.
  static AffineTransform attachmentTransform(const SkeletonRegionAttachment& a);

 private:
  std::shared_ptr<const SkeletonData> data_;
  std::vector<SkeletonBonePose> bones_;
  std::vector<SkeletonSlotPose> slots_;
  // Names resolved once, when the pose is made: each slot's setup attachment, and for every
  // animation's attachment timelines, the attachment of each key (one list, animation after
  // animation; `keyStart_` says where each animation's keys begin).
  std::vector<const SkeletonRegionAttachment*> setupAttachments_;
  std::vector<const SkeletonRegionAttachment*> keyAttachments_;
  std::vector<std::size_t> keyStart_;
};

// The value of channel `channel` of a timeline at `time` (after its first key).
float skeletonTimelineValue(const SkeletonTimeline& t, int channel, float time);
// Every channel's value at once (`out` holds `t.channels` values, at most 4).
void skeletonTimelineValues(const SkeletonTimeline& t, float time, float* out);

}  // namespace engine
