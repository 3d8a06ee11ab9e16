#include "engine/effects/SkeletonPose.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kDegrees = 3.14159265358979323846f / 180.0f;

// The point of a cubic curve at parameter s, one coordinate.
float cubic(float p0, float p1, float p2, float p3, float s) {
  const float u = 1 - s;
  return u * u * u * p0 + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * p3;
}

}  // namespace

namespace {

// Where `time` falls among the timeline's keys: before the first (-1), after the last (the last
// key's index), else the key at or before it, whose step leads to the next key.
struct KeyAt {
  std::size_t key;
  bool between;  // inside the step from `key` to the next
};

KeyAt keyAt(const SkeletonTimeline& t, float time) {
  const std::size_t keys = t.times.size();
  if (!(time > t.times.front())) return {0, false};  // NaN too
  if (time >= t.times.back()) return {keys - 1, false};
  const auto next = std::upper_bound(t.times.begin(), t.times.end(), time);
  if (next == t.times.begin()) return {0, false};
  return {static_cast<std::size_t>(next - t.times.begin()) - 1, true};
}

float stepValue(const SkeletonTimeline& t, std::size_t i, std::size_t c, float time);

}  // namespace

float skeletonTimelineValue(const SkeletonTimeline& t, int channel, float time) {
  if (t.times.empty()) return 0;
  const std::size_t c = static_cast<std::size_t>(channel);
  const KeyAt at = keyAt(t, time);
  if (!at.between) return t.values[at.key * static_cast<std::size_t>(t.channels) + c];
  return stepValue(t, at.key, c, time);
}

void skeletonTimelineValues(const SkeletonTimeline& t, float time, float* out) {
  const std::size_t n = static_cast<std::size_t>(t.channels);
  if (t.times.empty()) {
    for (std::size_t c = 0; c < n; ++c) out[c] = 0;
    return;
  }
  const KeyAt at = keyAt(t, time);
  for (std::size_t c = 0; c < n; ++c)
    out[c] = at.between ? stepValue(t, at.key, c, time) : t.values[at.key * n + c];
}

namespace {

// Channel `c` of the step from key `i` to the next, at a time inside it.
float stepValue(const SkeletonTimeline& t, std::size_t i, std::size_t c, float time) {
  const std::size_t n = static_cast<std::size_t>(t.channels);
  const float t0 = t.times[i], t1 = t.times[i + 1];
  const float v0 = t.values[i * n + c], v1 = t.values[(i + 1) * n + c];
  const SkeletonCurve& curve = t.curves[i * n + c];
  if (curve.type == SkeletonCurve::Type::Stepped || t1 <= t0) return v0;
  if (curve.type == SkeletonCurve::Type::Linear) return v0 + (v1 - v0) * (time - t0) / (t1 - t0);
  // A channel that holds still through the step (the x of a bone that only bobs up and down).
  if (v0 == v1 && curve.cy1 == v0 && curve.cy2 == v0) return v0;
  // A bezier from (t0, v0) to (t1, v1): find the parameter where it passes `time` (its times
  // never go back, so there is one), then read its value there. Newton's method from the linear
  // guess finds it in a few steps; a step that leaves the curve or stalls on a flat stretch
  // falls back to halving the interval.
  const float x1 = curve.cx1, x2 = curve.cx2;
  const float span = t1 - t0;
  // The curve's time from t0 as a polynomial in the parameter: s (a + s (b + s k3)).
  const float p1 = x1 - t0, p2 = x2 - t0;
  const float a = 3 * p1, b = 3 * (p2 - 2 * p1), k3 = span + 3 * (p1 - p2);
  const float d = time - t0;
  // Close enough when the time found is within a few of its float steps of `time`.
  const float tolerance = std::max(span * 1.0e-7f, std::fabs(time) * 2.5e-7f);
  float s = d / span;
  bool found = false;
  for (int k = 0; k < 8; ++k) {
    const float f = s * (a + s * (b + s * k3)) - d;
    if (std::fabs(f) <= tolerance) {
      found = true;
      break;
    }
    const float slope = a + s * (2 * b + 3 * k3 * s);
    if (!(slope > span * 1.0e-3f)) break;
    s -= f / slope;
    if (!(s >= 0 && s <= 1)) break;
  }
  if (!found) {
    float lo = 0, hi = 1;
    for (int k = 0; k < 30; ++k) {
      const float mid = (lo + hi) / 2;
      if (cubic(t0, x1, x2, t1, mid) < time) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    s = (lo + hi) / 2;
  }
  return cubic(v0, curve.cy1, curve.cy2, v1, s);
}

}  // namespace

SkeletonPose::SkeletonPose(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  bones_.resize(data_->bones.size());
  slots_.resize(data_->slots.size());
  for (std::size_t i = 0; i < slots_.size(); ++i)
    setupAttachments_.push_back(data_->attachment(static_cast<int>(i), data_->slots[i].attachment));
  for (const SkeletonAnimation& a : data_->animations) {
    keyStart_.push_back(keyAttachments_.size());
    for (const SkeletonAttachmentTimeline& t : a.attachmentTimelines)
      for (const std::string& name : t.names)
        keyAttachments_.push_back(data_->attachment(t.slot, name));
  }
  setToSetupPose();
  updateWorldTransforms();
}

void SkeletonPose::setToSetupPose() {
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    const SkeletonBoneData& b = data_->bones[i];
    SkeletonBonePose& p = bones_[i];
    p.x = b.x;
    p.y = b.y;
    p.rotation = b.rotation;
    p.scaleX = b.scaleX;
    p.scaleY = b.scaleY;
    p.shearX = b.shearX;
    p.shearY = b.shearY;
  }
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    slots_[i].color = data_->slots[i].color;
    slots_[i].attachment = setupAttachments_[i];
  }
}

void SkeletonPose::apply(const SkeletonAnimation& animation, float time) {
  using T = SkeletonTimeline::Target;
  if (!std::isfinite(time)) return;
  for (const SkeletonTimeline& t : animation.timelines) {
    if (t.times.empty() || time < t.times.front()) continue;
    float values[4];
    skeletonTimelineValues(t, time, values);
    auto v = [&values](int c) { return values[c]; };
    const std::size_t i = static_cast<std::size_t>(t.index);
    if (t.target >= T::SlotRgba) {
      SkeletonSlotPose& s = slots_[i];
      auto unit = [](float f) { return std::clamp(f, 0.0f, 1.0f); };
      if (t.target == T::SlotAlpha) {
        s.color.a = unit(v(0));
      } else {
        s.color.r = unit(v(0));
        s.color.g = unit(v(1));
        s.color.b = unit(v(2));
        if (t.target == T::SlotRgba) s.color.a = unit(v(3));
      }
      continue;
    }
    const SkeletonBoneData& setup = data_->bones[i];
    SkeletonBonePose& b = bones_[i];
    switch (t.target) {
      case T::BoneRotate:
        b.rotation = setup.rotation + v(0);
        break;
      case T::BoneTranslate:
        b.x = setup.x + v(0);
        b.y = setup.y + v(1);
        break;
      case T::BoneTranslateX:
        b.x = setup.x + v(0);
        break;
      case T::BoneTranslateY:
        b.y = setup.y + v(0);
        break;
      case T::BoneScale:
        b.scaleX = setup.scaleX * v(0);
        b.scaleY = setup.scaleY * v(1);
        break;
      case T::BoneScaleX:
        b.scaleX = setup.scaleX * v(0);
        break;
      case T::BoneScaleY:
        b.scaleY = setup.scaleY * v(0);
        break;
      case T::BoneShear:
        b.shearX = setup.shearX + v(0);
        b.shearY = setup.shearY + v(1);
        break;
      case T::BoneShearX:
        b.shearX = setup.shearX + v(0);
        break;
      case T::BoneShearY:
        b.shearY = setup.shearY + v(0);
        break;
      default:
        break;
    }
  }
  // The animation's keys were resolved when the pose was made, if it is one of this skeleton's.
  const auto* first = data_->animations.data();
  const bool own = &animation >= first && &animation < first + data_->animations.size();
  std::size_t resolved = own ? keyStart_[static_cast<std::size_t>(&animation - first)] : 0;
  for (const SkeletonAttachmentTimeline& t : animation.attachmentTimelines) {
    const std::size_t base = resolved;
    resolved += t.names.size();
    if (t.times.empty() || time < t.times.front()) continue;
    const auto next = std::upper_bound(t.times.begin(), t.times.end(), time);
    const std::size_t k = static_cast<std::size_t>(next - t.times.begin()) - 1;
    slots_[static_cast<std::size_t>(t.slot)].attachment =
        own ? keyAttachments_[base + k] : data_->attachment(t.slot, t.names[k]);
  }
}

void SkeletonPose::updateWorldTransforms() {
  for (int index : data_->boneOrder) {
    const std::size_t i = static_cast<std::size_t>(index);
    SkeletonBonePose& b = bones_[i];
    // The bone's x axis turned by rotation + shearX, its y axis by rotation + 90 + shearY.
    const float rx = (b.rotation + b.shearX) * kDegrees;
    const float cx = std::cos(rx), sx = std::sin(rx);
    // Without shear the y axis is the x axis a quarter turn on.
    float cy = -sx, sy = cx;
    if (b.shearX != b.shearY) {
      const float ry = (b.rotation + 90 + b.shearY) * kDegrees;
      cy = std::cos(ry);
      sy = std::sin(ry);
    }
    const AffineTransform local{cx * b.scaleX, sx * b.scaleX, cy * b.scaleY,
                                sy * b.scaleY, b.x,           b.y};
    const int parent = data_->bones[i].parent;
    b.world = parent < 0 ? local : bones_[static_cast<std::size_t>(parent)].world * local;
  }
}

AffineTransform SkeletonPose::attachmentTransform(const SkeletonRegionAttachment& a) {
  return AffineTransform::translation(a.x, a.y) * AffineTransform::rotation(-a.rotation) *
         AffineTransform::scaling(a.scaleX, a.scaleY);
}

}  // namespace engine
