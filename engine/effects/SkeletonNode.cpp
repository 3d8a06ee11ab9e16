/*
 * Plays keyframed skeletons in a scene: it loads skeleton data through the current Runtime, lays
 * out a pose from the playing tracks, and draws each slot's picture through the renderer. Data is
 * shared between nodes, while the pose and track times belong to one node. The step timer moves
 * the times on and rebuilds the pose; draw and getBoneTransform only read what the last pose()
 * left. A node without data stays empty, and empty_ must be tested before data_ or pose_ is
 * touched.
 */
#include "engine/effects/SkeletonNode.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/base/Runtime.h"
#include "engine/scene/Render.h"

namespace engine {

namespace {
constexpr const char* kStepTimer = "engine.skeleton.step";

bool finite(const AffineTransform& t) {
  return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
         std::isfinite(t.tx) && std::isfinite(t.ty);
}

// The picture's own rectangle in attachment space, centred on 0, 0.
Rect pictureBox(const SkeletonRegionAttachment& a) {
  return {-a.width / 2, -a.height / 2, a.width, a.height};
}

// Drops the folders and only the last extension: "a/hero.min.json" gives "hero.min".
std::string stem(const std::string& file) {
  std::string name = std::filesystem::path(file).filename().string();
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}
}  // namespace

std::string skeletonAssetPath(const std::string& name) {
  const Runtime* rt = Runtime::current();
  return skeletonAssetPath(name, rt ? rt->assetDir() : sourceAssetDirectory());
}

std::string skeletonAssetPath(const std::string& name, const std::string& assetDir) {
  // A name with a slash is already a path and is used as it stands; only a bare file name is
  // looked up under the asset directory.
  if (name.find('/') != std::string::npos) return name;
  return assetDir + "/skeletons/" + name;
}

SkeletonNode* SkeletonNode::createWithJsonFile(const std::string& jsonFile,
                                               const std::string& atlasFile, float scale) {
  std::shared_ptr<const SkeletonData> data;
  if (Runtime* rt = Runtime::current()) {
    if (!(std::isfinite(scale) && scale > 0)) {
      rt->log().write(jsonFile + ": scale " + std::to_string(scale) +
                      " is not a positive number; reading at scale 1");
      // Replaced before the key is built, so scales such as -2 and NaN share the entry of scale 1.
      scale = 1;
    }
    const std::string json = skeletonAssetPath(jsonFile), atlas = skeletonAssetPath(atlasFile);
    // Each skeleton is read once a run; one that did not load is reported once, not at every
    // scene that shows it.
    char exactScale[32];
    // "%a" writes the number exactly, in hexadecimal, so two different scales never share a key;
    // six decimals would turn 0.0000001 into 0.
    std::snprintf(exactScale, sizeof exactScale, "%a", static_cast<double>(scale));
    const std::string key = json + '\n' + atlas + '\n' + exactScale;
    auto& known = rt->skeletons();
    if (auto it = known.find(key); it != known.end()) {
      // The cache is asked before the failure mark, so an entry already loaded still serves. The
      // mark goes by the json path alone: while it stands, that json is not loaded with another
      // atlas or scale either.
      data = it->second;
    } else if (!rt->hasFailedAsset(json)) {
      data = loadSkeleton(json, atlas, scale, rt->log());
      if (data) {
        known.emplace(key, data);
      } else {
        rt->markFailedAsset(json);
      }
    }
    // Reported for each node created, also when the data came from the cache.
    if (data) {
      for (const std::string& line : data->skipped)
        rt->log().write(jsonFile + ": not drawn: " + line);
    }
  }
  SkeletonNode* node = createWithData(std::move(data));
  // Replaces the name setUp took from the data, and names a node that stayed empty too.
  node->skeletonName_ = stem(jsonFile);
  return node;
}

SkeletonNode* SkeletonNode::createWithData(std::shared_ptr<const SkeletonData> data) {
  auto* node = new SkeletonNode();
  node->setUp(std::move(data));
  node->autorelease();
  return node;
}

// Null data returns before anything is set or scheduled, so an empty node has no step timer.
void SkeletonNode::setUp(std::shared_ptr<const SkeletonData> data) {
  if (!data) return;
  data_ = std::move(data);
  skeletonName_ = stem(data_->file);
  pose_ = std::make_unique<SkeletonPose>(data_);
  empty_ = false;

  // The content is the box around the setup pose's pictures.
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (std::size_t i = 0; i < pose_->slots().size(); ++i) {
    const SkeletonRegionAttachment* a = pose_->slots()[i].attachment;
    if (!a) continue;
    const AffineTransform t = pose_->bones()[static_cast<std::size_t>(data_->slots[i].bone)].world *
                              SkeletonPose::attachmentTransform(*a);
    const Rect box = t.applyToRect(pictureBox(*a));
    // The first box sets the bounds; growing them from the initial zeros would always take in the
    // point 0, 0.
    if (!any) {
      x0 = box.minX(), y0 = box.minY(), x1 = box.maxX(), y1 = box.maxY();
      any = true;
    } else {
      x0 = std::min(x0, box.minX()), y0 = std::min(y0, box.minY());
      x1 = std::max(x1, box.maxX()), y1 = std::max(y1, box.maxY());
    }
  }
  const float w = x1 - x0, h = y1 - y0;
  if (any && std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0) {
    // Shifts the box's lower left corner to the content's 0, 0 and puts the anchor on the
    // skeleton's own origin, so the node's position is where that origin stands. A box from -50,
    // -10 to 150, 190 gives a 200 by 200 content, origin_ 50, 10 and anchor 0.25, 0.05.
    origin_ = {-x0, -y0};
    setContentSize({w, h});
    setAnchorPoint({-x0 / w, -y0 / h});
  }
  schedule([this](float dt) { advance(dt); }, 0.0f, kStepTimer);
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
  if (empty_) return false;
  Log* log = Runtime::current() ? &Runtime::current()->log() : nullptr;
  if (track < 0 || track >= kMaxTracks) {
    if (log)
      log->write(data_->file + ": track " + std::to_string(track) + " is outside 0 to " +
                 std::to_string(kMaxTracks - 1));
    return false;
  }
  const SkeletonAnimation* animation = data_->findAnimation(name);
  if (!animation) {
    if (log) log->write(data_->file + ": no animation \"" + name + "\"");
    return false;
  }
  // Starts from time 0 even if the same animation is already playing; a refused call above leaves
  // the track as it was. Posing at once makes the change visible before the next step.
  tracks_[static_cast<std::size_t>(track)] = {animation, 0.0f, loop};
  pose();
  return true;
}

void SkeletonNode::clearTracks() {
  tracks_ = {};
  // With no track left, this returns the skeleton to its setup pose.
  if (!empty_) pose();
}

std::string SkeletonNode::getAnimationName(int track) const {
  if (track < 0 || track >= kMaxTracks) return {};
  const Track& t = tracks_[static_cast<std::size_t>(track)];
  return t.animation ? t.animation->name : std::string();
}

float SkeletonNode::getTrackTime(int track) const {
  if (track < 0 || track >= kMaxTracks) return 0;
  return tracks_[static_cast<std::size_t>(track)].time;
}

void SkeletonNode::advance(float seconds) {
  if (empty_) return;
  // A zero, negative or non-finite step leaves the times alone; one NaN added to a track's time
  // would stay there.
  if (std::isfinite(seconds) && seconds > 0) {
    for (Track& t : tracks_) {
      if (!t.animation) continue;
      const float d = t.animation->duration;
      t.time += seconds;
      // A loop keeps its time within one round; a single play stops at its end.
      if (d <= 0) {
        // An animation without length stays at its start, which also keeps a zero divisor away
        // from fmod.
        t.time = 0;
      } else if (t.loop) {
        // The remainder copes with steps longer than a round: with a duration of 2, time 5 becomes
        // 1.
        t.time = std::fmod(t.time, d);
      } else if (t.time > d) {
        t.time = d;
      }
    }
  }
  pose();
}

void SkeletonNode::pose() {
  // Starting from the setup pose each time keeps values of cleared or replaced tracks from
  // lingering. Tracks are applied from 0 upwards, and world transforms come last because they
  // depend on the finished bone values.
  pose_->setToSetupPose();
  for (const Track& t : tracks_)
    if (t.animation) pose_->apply(*t.animation, t.time);
  pose_->updateWorldTransforms();
}

// The transform is in the skeleton's own space, without origin_ or the node's transform. When the
// result is false, out is untouched.
bool SkeletonNode::getBoneTransform(const std::string& bone, AffineTransform& out) const {
  if (empty_) return false;
  const int i = data_->findBone(bone);
  if (i < 0) return false;
  out = pose_->bones()[static_cast<std::size_t>(i)].world;
  return true;
}

void SkeletonNode::draw(Renderer& renderer, const DrawState& state) {
  if (empty_) return;
  const AffineTransform toWorld =
      state.transform * AffineTransform::translation(origin_.x, origin_.y);
  DrawState part = state;
  for (std::size_t i = 0; i < pose_->slots().size(); ++i) {
    const SkeletonSlotPose& slot = pose_->slots()[i];
    const SkeletonRegionAttachment* a = slot.attachment;
    if (!a || slot.color.a <= 0) continue;
    // Read from right to left: attachment to bone, bone to skeleton, then origin_ and the node's
    // transform. Slot i of the pose pairs with slot i of the data, which names the bone.
    part.transform = toWorld *
                     pose_->bones()[static_cast<std::size_t>(data_->slots[i].bone)].world *
                     SkeletonPose::attachmentTransform(*a);
    if (!finite(part.transform)) continue;

    const AtlasRegion& region = data_->atlas.regions[static_cast<std::size_t>(a->region)];
    const std::size_t page = static_cast<std::size_t>(region.page);
    // The conditional yields a temporary string, which the reference keeps alive for this pass of
    // the loop.
    const std::string& file = data_->pagePaths.size() > page ? data_->pagePaths[page] : "";
    if (!file.empty()) {
      // The packed pixels inside the original picture, stretched to the attachment's size.
      const float ow = region.originalWidth > 0 ? static_cast<float>(region.originalWidth) : 1;
      const float oh = region.originalHeight > 0 ? static_cast<float>(region.originalHeight) : 1;
      // Scales original pixels to attachment units. With an original width of 100, an attachment
      // width of 200, offsetX 10 and a packed width of 60, kx is 2, left is -80 and right is 40.
      const float kx = a->width / ow, ky = a->height / oh;
      const float left = -a->width / 2 + static_cast<float>(region.offsetX) * kx;
      const float bottom = -a->height / 2 + static_cast<float>(region.offsetY) * ky;
      const float right = left + static_cast<float>(region.width) * kx;
      const float top = bottom + static_cast<float>(region.height) * ky;
      const Vec2 picture[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
      // A region turned on its page: the page's corners are the picture's, moved round.
      const bool sideways = region.rotate == 90 || region.rotate == 270;
      // Corners run from lower left counter-clockwise. A rotate of 90 gives shift 3, so the page's
      // lower left corner takes the picture's upper left one; 0 gives shift 0.
      const int shift = (4 - region.rotate / 90) % 4;
      std::array<Vec2, 4> corners;
      for (int k = 0; k < 4; ++k) corners[static_cast<std::size_t>(k)] = picture[(k + shift) % 4];
      // Region sizes are those of the upright picture, so a 60 by 20 region turned by 90 covers 20
      // by 60 on its page.
      const Rect source(static_cast<float>(region.x), static_cast<float>(region.y),
                        static_cast<float>(sideways ? region.height : region.width),
                        static_cast<float>(sideways ? region.width : region.height));
      const AtlasPage& p = data_->atlas.pages[page];
      const Color4F c{slot.color.r * a->color.r, slot.color.g * a->color.g,
                      slot.color.b * a->color.b, slot.color.a * a->color.a};
      auto byte = [](float v) {
        // Clamped before the cast, since 1.2 would otherwise come to 306 and wrap round in eight
        // bits.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
      };
      const FilePictureStyle style{p.smooth, p.premultipliedAlpha};
      const Color4B tint{byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
      if (renderer.drawFileRegion(file, style,
                                  Size(static_cast<float>(p.width), static_cast<float>(p.height)),
                                  source, corners, tint, part)) {
        continue;
      }
    }
    // Reached when there is no page file or drawFileRegion returned false; it gets the whole
    // attachment box, not the packed part.
    renderer.drawSkeletonStandIn({a->path, skeletonName_, a->color, slot.color, pictureBox(*a)},
                                 part);
  }
}

}  // namespace engine
