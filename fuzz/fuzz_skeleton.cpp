// Fuzz target for the skeleton reader: any bytes, read against an atlas holding the regions the
// game's birds use, must read without crashing into either a skeleton (and not a word on the
// log) or nothing (and exactly one log line naming the file). A skeleton that was accepted must
// play and draw: every animation posed at times inside and outside its length, the world
// transforms worked out, and the node drawn through a renderer that draws nothing.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/assets/SkeletonData.h"
#include "engine/base/Log.h"
#include "engine/effects/SkeletonNode.h"
#include "engine/effects/SkeletonPose.h"
#include "engine/scene/Render.h"
#include "platform/common/SkeletonStandIns.h"

namespace {

const char* const kAtlas =
    "birds.png\nsize: 2048, 2048\nfilter: Linear, Linear\n"
    "body\nbounds: 0, 0, 600, 600\n"
    "head\nbounds: 600, 0, 400, 400\n"
    "wing\nbounds: 1000, 0, 440, 200\nrotate: 90\n"
    "tail\nbounds: 0, 600, 440, 240\noffsets: 4, 4, 448, 248\n"
    "leg\nbounds: 440, 600, 270, 130\n"
    "eye\nbounds: 710, 600, 90, 110\n"
    "beak\nbounds: 800, 600, 150, 140\n"
    "crest\nbounds: 950, 600, 200, 170\n"
    "bow\nbounds: 1150, 600, 230, 130\n"
    "cheek\nbounds: 1380, 600, 80, 50\n"
    "blink_lid\nbounds: 1460, 600, 90, 40\n"
    // The frames of a picture sequence, "wing" and a number.
    "wing01\nbounds: 0, 900, 40, 20\n"
    "wing02\nbounds: 40, 900, 40, 24\n"
    "wing03\nbounds: 80, 900, 40, 28\n";

class NullRenderer : public engine::Renderer {
 public:
  void beginFrame() override {}
  void endFrame() override {}
  void drawPicture(const std::string&, const engine::Size&, const engine::Rect&,
                   const engine::Rect&, bool, bool, const engine::DrawState&) override {}
  void drawText(const std::string&, const engine::LabelStyle&, const engine::Size&,
                const engine::DrawState&) override {}
  void drawParticles(const std::string&, const std::vector<engine::ParticleQuad>&, bool,
                     float) override {}
  void fillCanvas(engine::Color4B) override {}
  void pushClip(const engine::Rect&) override {}
  void popClip() override {}
  void fillTriangles(const std::vector<engine::Vec2>& points, engine::Color4B,
                     const engine::DrawState&) override {
    if (points.size() % 3 != 0) __builtin_trap();
  }
  // The stand-ins every front end draws for pictures that are missing.
  void drawSkeletonStandIn(const engine::SkeletonStandIn& part,
                           const engine::DrawState& state) override {
    desktop::drawSkeletonStandIn(*this, part, state);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const engine::TextureAtlas atlas = [] {
    engine::Log log;
    return *engine::parseTextureAtlas(kAtlas, "birds.atlas", log);
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string source = "fuzz.json";
  engine::Log log;
  auto parsed = engine::parseSkeletonJson(text, source, atlas, 1.0f, log);
  if (!parsed) {
    if (log.lines().size() != 1) __builtin_trap();
    if (log.lines().front().rfind(source + ": ", 0) != 0) __builtin_trap();
    return 0;
  }
  if (!log.lines().empty()) __builtin_trap();
  auto skeleton = std::make_shared<const engine::SkeletonData>(std::move(*parsed));
  if (skeleton->boneOrder.size() != skeleton->bones.size()) __builtin_trap();

  engine::SkeletonPose pose(skeleton);
  for (const engine::SkeletonAnimation& a : skeleton->animations) {
    if (!(a.duration >= 0 && a.duration <= engine::kSkeletonMaxTime)) __builtin_trap();
    for (float t : {0.0f, a.duration / 3, a.duration, -1.0f, 1.0e30f,
                    std::numeric_limits<float>::quiet_NaN()}) {
      pose.setToSetupPose();
      pose.apply(a, t);
      pose.updateWorldTransforms();
    }
  }

  engine::SkeletonNode* node = engine::SkeletonNode::createWithData(skeleton);
  node->retain();
  NullRenderer renderer;
  for (const engine::SkeletonAnimation& a : skeleton->animations) {
    node->setAnimation(0, a.name, true);
    node->advance(0.25f);
    node->draw(renderer, engine::DrawState{});
  }
  node->release();
  return 0;
}
