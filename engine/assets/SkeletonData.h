// What a skeleton file holds once read: the bone tree in its setup pose, the slots (the drawing
// order of the pictures and the bone each one follows), the pictures of the default skin (region
// attachments, each naming a region of the atlas) and the keyed animations.
//
// Angles are degrees anticlockwise (y up), as skeleton files write them. Every number is finite
// and within the reader's limits; every index points into its vector.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/TextureAtlas.h"
#include "engine/base/Geometry.h"

namespace engine {

class Log;

struct SkeletonBoneData {
  std::string name;
  int parent = -1;  // -1: a root, placed in the skeleton's own space
  float length = 0;
  float x = 0, y = 0;
  float rotation = 0;
  float scaleX = 1, scaleY = 1;
  float shearX = 0, shearY = 0;
};

struct SkeletonSlotData {
  std::string name;
  int bone = 0;
  Color4F color;
  std::string attachment;  // empty: nothing shown in the setup pose
};

struct SkeletonRegionAttachment {
  std::string name;
  std::string path;  // the atlas region's name
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  Color4F color;
  int region = -1;  // index into the atlas's regions
  // A picture sequence's number of frames (1: a single picture); `path` names its setup frame.
  int sequenceCount = 1;
};

// How the value between two keys moves, per channel of a key.
struct SkeletonCurve {
  enum class Type { Linear, Stepped, Bezier };
  Type type = Type::Linear;
  // Bezier control points in the timeline's own units: seconds and the channel's value.
  float cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
};

// A keyed property of a bone or a slot. Each key holds `channels` values, each with the curve
// that leads to the next key.
struct SkeletonTimeline {
  enum class Target {
    BoneRotate,      // 1 channel, added to the setup rotation
    BoneTranslate,   // x, y added to the setup position
    BoneTranslateX,  //
    BoneTranslateY,
    BoneScale,  // x, y multiplying the setup scale
    BoneScaleX,
    BoneScaleY,
    BoneShear,  // x, y added to the setup shear
    BoneShearX,
    BoneShearY,
    SlotRgba,  // r, g, b, a replacing the slot's colour
    SlotRgb,
    SlotAlpha,
  };
  Target target = Target::BoneRotate;
  int index = 0;  // the bone or the slot
  int channels = 1;
  std::vector<float> times;
  std::vector<float> values;          // times.size() * channels
  std::vector<SkeletonCurve> curves;  // times.size() * channels
};

// Which attachment a slot shows from each key on.
struct SkeletonAttachmentTimeline {
  int slot = 0;
  std::vector<float> times;
  std::vector<std::string> names;  // empty: nothing
};

struct SkeletonAnimation {
  std::string name;
  float duration = 0;
  std::vector<SkeletonTimeline> timelines;
  std::vector<SkeletonAttachmentTimeline> attachmentTimelines;
};

struct SkeletonData {
  std::string file;  // the skeleton file as it was named
  std::string version;
  std::vector<SkeletonBoneData> bones;
  std::vector<int> boneOrder;  // parents before their children
  std::vector<SkeletonSlotData> slots;
  std::vector<std::string> skins;  // every skin's name; only "default" is drawn
  // The default skin: per slot, attachment name -> attachment.
  std::vector<std::map<std::string, SkeletonRegionAttachment>> attachments;
  std::vector<SkeletonAnimation> animations;
  TextureAtlas atlas;
  std::vector<std::string> pagePaths;  // per atlas page: its picture file, "" when it has none
  // What the file holds that is not drawn, one line per kind of feature, naming the items.
  std::vector<std::string> skipped;

  int findBone(const std::string& name) const;
  int findSlot(const std::string& name) const;
  const SkeletonAnimation* findAnimation(const std::string& name) const;
  const SkeletonRegionAttachment* attachment(int slot, const std::string& name) const;
};

// Limits on one skeleton file; a file beyond them is refused.
inline constexpr std::size_t kSkeletonMaxBytes = 16u << 20;
inline constexpr std::size_t kSkeletonMaxBones = 1000;
inline constexpr std::size_t kSkeletonMaxSlots = 1000;
inline constexpr std::size_t kSkeletonMaxAttachments = 10000;
inline constexpr std::size_t kSkeletonMaxAnimations = 500;
inline constexpr std::size_t kSkeletonMaxKeys = 200000;  // over all timelines
inline constexpr float kSkeletonMaxMagnitude = 1.0e6f;   // positions, sizes, angles, values
inline constexpr float kSkeletonMaxTime = 3600.0f;       // seconds

// Parses a skeleton file against its atlas. `scale` multiplies every length, position and
// size. On failure: nothing and exactly one log line "SOURCE: what is wrong"; on success nothing
// is logged (what is skipped is listed in `skipped`).
std::optional<SkeletonData> parseSkeletonJson(const std::string& json, const std::string& source,
                                              TextureAtlas atlas, float scale, Log& log);

// Reads the skeleton file and its atlas (page pictures are looked for beside the atlas) and
// parses them, with the same contract.
std::shared_ptr<const SkeletonData> loadSkeleton(const std::string& jsonPath,
                                                 const std::string& atlasPath, float scale,
                                                 Log& log);

}  // namespace engine
