/*
 * Tests skeleton animation from file text to drawn picture. Atlas text and skeleton JSON are
 * parsed into SkeletonData, a SkeletonPose applies an animation to it at a given time, and a
 * SkeletonNode plays such animations in a scene and hands its parts to a renderer. The tests enter
 * at each of these stages: small fixture strings go straight to the parsers, files in a temporary
 * directory go through the node, and the shipped birds and the command line tool run on real
 * files. Drawing is caught by a renderer that keeps what it was given. Log lines are part of the
 * tested behaviour, so tests that load through the engine's log compare its length before and
 * after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/SkeletonData.h"
#include "engine/assets/TextureAtlas.h"
#include "engine/base/Log.h"
#include "engine/effects/SkeletonNode.h"
#include "engine/effects/SkeletonPose.h"
#include "engine/scene/Render.h"
#include "tests/support/Harness.h"

namespace engine {
namespace {

// FK_SOURCE_DIR has to be a string literal supplied by the build: it is joined to the suffix by
// literal concatenation, which a std::string or a char pointer would not allow.
const std::string kSkeletonDir = FK_SOURCE_DIR "/assets/skeletons";

// ---------------------------------------------------------------------------------------------
// Small fixtures

const std::string kAtlas =
    "fixture.png\n"
    "size: 256, 128\n"
    "filter: Linear, Linear\n"
    "body\n"
    "  xy: 0, 0\n"
    "  size: 100, 50\n"
    "wing\n"
    "  xy: 100, 0\n"
    "  size: 60, 20\n";

// Parses kAtlas afresh on each call into a log of its own, so no atlas message can reach the log a
// test is checking. The check is an EXPECT because gtest's ASSERT macros need a function that
// returns void.
TextureAtlas fixtureAtlas() {
  Log log;
  auto atlas = parseTextureAtlas(kAtlas, "fixture.atlas", log);
  EXPECT_TRUE(atlas.has_value());
  return *atlas;
}

// A root and an arm bone with a body and a wing picture, and `animations` (a JSON object body).
std::string skeletonJson(const std::string& animations, const std::string& version = "4.1.24",
                         const std::string& extra = "") {
  // The arguments are pasted in as raw text. `animations` lands inside the braces of "animations",
  // so it is a list of members without braces of its own. `extra` follows that closing brace at
  // the top level, so a non-empty one has to begin with a comma. In the setup pose the wing is
  // centred at (40, 20): the arm's (10, 20) plus the attachment's x of 30. "wing_up" has no region
  // of that name and borrows "wing" through its path.
  return R"({"skeleton": {"spine": ")" + version + R"("},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "y": 20, "length": 50}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
            {"name": "wing", "bone": "arm", "attachment": "wing"}],
  "skins": [{"name": "default", "attachments": {
    "body": {"body": {"width": 100, "height": 50}},
    "wing": {"wing": {"x": 30, "width": 60, "height": 20}, "wing_up": {"path": "wing",
             "rotation": 90, "width": 60, "height": 20}}}}],
  "animations": {)" +
         animations + "}" + extra + "}";
}

// `log` receives messages about the skeleton only, because the atlas is read with a separate log.
std::optional<SkeletonData> parse(const std::string& json, Log& log, float scale = 1) {
  return parseSkeletonJson(json, "fixture.json", fixtureAtlas(), scale, log);
}

// Builds a new pose for each call, so no earlier time can leave anything behind. The result is the
// bone's local rotation, setup plus key; the fixture's arm has no setup rotation, so there it
// equals the keyed value. Both names must exist in `data`: the animation is dereferenced and the
// bone index used without a check.
float boneRotationAt(const SkeletonData& data, const std::string& anim, float time,
                     const std::string& bone = "arm") {
  // The pose takes shared data, so it gets a copy of its own and `data` may be a caller's local.
  auto shared = std::make_shared<const SkeletonData>(data);
  SkeletonPose pose(shared);
  pose.apply(*data.findAnimation(anim), time);
  return pose.bones()[static_cast<std::size_t>(data.findBone(bone))].rotation;
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  // Binary mode keeps the newlines as written on each platform. The stream is a temporary, so it
  // is flushed and closed at the end of this statement, before a caller goes on to load the file.
  std::ofstream(path, std::ios::binary) << text;
}

// Records what a node draws.
class RecordingRenderer : public Renderer {
 public:
  // One drawFileRegion call: the path and source rectangle as passed, the corners after the node's
  // transform.
  struct Region {
    std::string path;
    Rect source;
    std::array<Vec2, 4> corners;  // world
  };
  void beginFrame() override {}
  void endFrame() override {}
  void drawPicture(const std::string&, const Size&, const Rect&, const Rect&, bool, bool,
                   const DrawState&) override {}
  void drawText(const std::string&, const LabelStyle&, const Size&, const DrawState&) override {}
  void drawParticles(const std::string&, const std::vector<ParticleQuad>&, bool, float) override {}
  void fillCanvas(Color4B) override {}
  void pushClip(const Rect&) override {}
  void popClip() override {}
  bool drawFileRegion(const std::string& path, const FilePictureStyle&, const Size&,
                      const Rect& source, const std::array<Vec2, 4>& corners, Color4B,
                      const DrawState& state) override {
    Region r{path, source, {}};
    // The corners arrive in the node's own space. Applying the transform here lets a test compare
    // final positions, with the node's placement included.
    for (std::size_t i = 0; i < 4; ++i) r.corners[i] = state.transform.apply(corners[i]);
    regions.push_back(r);
    return filesDraw;
  }
  // Holds strings of its own, since the recorder is read after the draw call that filled it has
  // returned. Unlike a region's corners, `box` is kept as given, without the draw state's
  // transform.
  struct StandIn {
    std::string region, skeleton;
    Rect box;
  };
  void drawSkeletonStandIn(const SkeletonStandIn& part, const DrawState&) override {
    standIns.push_back({std::string(part.region), std::string(part.skeleton), part.box});
  }
  bool filesDraw = true;
  std::vector<Region> regions;
  std::vector<StandIn> standIns;
};

// ---------------------------------------------------------------------------------------------
// The shipped birds

struct ShippedBird {
  // The stem of both the .json and the .atlas file.
  std::string name;
  // The node scale under which the size test below measures the bird.
  float gameScale;
  bool standsOnOrigin;  // the dancers' feet are their origin
};
// The names are file stems, so their spelling and spaces have to match the files on disk exactly.
const std::vector<ShippedBird> kBirds = {
    {"DANCING_BIRD", 0.2f, true},           {"LADY BIRD", 0.2f, true},
    {"EGLE DANCING", 0.2f, true},           {"perrot moon walk dance", 0.2f, true},
    {"top viwe bird flaying", 0.5f, false}, {"flay bird", 0.4f, false},
};

// Checks the data first, key by key, and then the motion it produces. An ASSERT that fails inside
// the loop ends the whole test, so later birds are not looked at; the trace tells which bird it
// was.
TEST(SkeletonShippedTest, EveryBirdLoadsCleanlyWithALoopingAnimation) {
  for (const ShippedBird& bird : kBirds) {
    SCOPED_TRACE(bird.name);
    Log log;
    const auto data = loadSkeleton(kSkeletonDir + "/" + bird.name + ".json",
                                   kSkeletonDir + "/" + bird.name + ".atlas", 1.0f, log);
    // On failure the first log line is printed, as the null result alone does not say why loading
    // failed.
    ASSERT_NE(data, nullptr) << (log.lines().empty() ? "" : log.lines().front());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(data->skipped.empty());
    EXPECT_GE(data->bones.size(), 5u);
    EXPECT_LE(data->bones.size(), 12u);
    const SkeletonAnimation* anim = data->findAnimation("animation");
    ASSERT_NE(anim, nullptr);
    EXPECT_GT(anim->duration, 0.3f);
    EXPECT_LT(anim->duration, 3.0f);

    // Every key is reached at its time, and every timeline ends where it starts.
    SkeletonPose pose(data);
    for (const SkeletonTimeline& t : anim->timelines) {
      // With fewer than two keys the comparison of first and last key below would prove nothing.
      ASSERT_GE(t.times.size(), 2u);
      EXPECT_FLOAT_EQ(t.times.back(), anim->duration);
      // Values are interleaved by key: channel c of key k sits at k * channels + c. With two
      // channels and three keys, channel 1 of the last key is values[2 * 2 + 1], or values[5].
      for (int c = 0; c < t.channels; ++c) {
        EXPECT_FLOAT_EQ(t.values[static_cast<std::size_t>(c)],
                        t.values[(t.times.size() - 1) * static_cast<std::size_t>(t.channels) +
                                 static_cast<std::size_t>(c)]);
        for (std::size_t k = 0; k < t.times.size(); ++k) {
          EXPECT_NEAR(
              skeletonTimelineValue(t, c, t.times[k]),
              t.values[k * static_cast<std::size_t>(t.channels) + static_cast<std::size_t>(c)],
              1e-3f);
        }
      }
      // A rotation has a single channel, so key k is simply values[k], and the timeline's index is
      // the bone's index.
      if (t.target == SkeletonTimeline::Target::BoneRotate) {
        const std::size_t b = static_cast<std::size_t>(t.index);
        for (std::size_t k = 0; k < t.times.size(); ++k) {
          // Resetting first keeps the pose of the previous key time from leaking into this one.
          pose.setToSetupPose();
          pose.apply(*anim, t.times[k]);
          // Rotation keys are offsets: the posed angle is the bone's setup rotation plus the key,
          // not the key alone.
          EXPECT_NEAR(pose.bones()[b].rotation, data->bones[b].rotation + t.values[k], 1e-3f);
        }
      }
    }

    // Across the wrap no bone jumps: just before the end is just after the start.
    auto worldAt = [&](float time) {
      // The order matters: reset, apply the animation, then update the world transforms, since
      // apply changes local values and the points below are read through `world`.
      pose.setToSetupPose();
      pose.apply(*anim, time);
      pose.updateWorldTransforms();
      std::vector<Vec2> tips;
      // A point 100 units along the bone is followed instead of its origin, so that a bone that
      // merely turns in place counts as moving too.
      for (const SkeletonBonePose& b : pose.bones()) tips.push_back(b.world.apply({100, 0}));
      return tips;
    };
    // A millisecond before the end against the very start. In a clean loop these poses almost
    // coincide, so a large distance means a visible jerk at the wrap.
    const auto end = worldAt(anim->duration - 0.001f), start = worldAt(0.0f);
    // The second sample guards the jump check, which an animation that never moves would pass
    // trivially.
    const auto later = worldAt(0.05f);
    float jump = 0, motion = 0;
    for (std::size_t i = 0; i < start.size(); ++i) {
      // The worst bone decides, for the jump as for the motion. The lists line up because they
      // come from the same pose, with its bones in the same order.
      jump = std::max(jump, end[i].distance(start[i]));
      motion = std::max(motion, later[i].distance(start[i]));
    }
    EXPECT_LT(jump, 3.0f);
    EXPECT_GT(motion, 1.0f);  // it does move
  }
}

// Loads through SkeletonNode instead of the reader, so the box under test is the one the scene
// would use.
TEST(SkeletonShippedTest, BirdsHaveTheSizeTheGameDrawsThemAt) {
  support::EngineFixture fx;
  for (const ShippedBird& bird : kBirds) {
    SCOPED_TRACE(bird.name);
    SkeletonNode* node =
        SkeletonNode::createWithJsonFile(bird.name + ".json", bird.name + ".atlas", 1.0f);
    ASSERT_FALSE(node->isEmpty());
    node->setScale(bird.gameScale);
    node->setPosition({500, 300});
    // The box is measured in the parent's space, so it includes the scale and the position set
    // above.
    const Rect box = node->getBoundingBox();
    // About 200 points, whatever the scale the game uses.
    EXPECT_GT(std::max(box.size.width, box.size.height), 150.0f);
    EXPECT_LT(std::max(box.size.width, box.size.height), 340.0f);
    EXPECT_TRUE(box.containsPoint({500, 300}));
    if (bird.standsOnOrigin) {
      EXPECT_NEAR(box.minY(), 300.0f, 6.0f);  // the feet on the position
    } else {
      // A flying bird is placed by its middle: the box's centre may be off by up to a quarter of
      // its height.
      EXPECT_NEAR(box.midY(), 300.0f, box.size.height * 0.25f);
    }
  }
  // Checked once after the loop, so a line logged for any of the birds fails here.
  EXPECT_TRUE(fx.rt().log().lines().empty());
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST(TextureAtlasTest, BothLayoutsReadTheSame) {
  // The older layout gives position and size on separate indented lines, spells a quarter turn as
  // "rotate: true", and puts the original size and the offset under separate keys.
  const std::string older =
      "\npage one.png\nsize: 512,256\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
      "head\n  rotate: true\n  xy: 10, 20\n  size: 30, 40\n  orig: 34, 44\n  offset: 2, 3\n"
      "  index: -1\n"
      "tail\n  rotate: false\n  xy: 100, 0\n  size: 5, 6\n  orig: 5, 6\n  offset: 0, 0\n"
      "  index: 2\n"
      "\npage two.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
      "eye\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n"
      "  index: -1\n";
  // The newer layout packs the same numbers: bounds is x, y, width, height, and offsets is the
  // offset followed by the original size, so 2,3,34,44 here matches offset 2, 3 and orig 34, 44
  // above. Lines that would only state a default are left out, such as the tail's offsets and
  // rotation.
  const std::string newer =
      "page one.png\nsize:512,256\nfilter:Nearest,Nearest\npma:true\n"
      "head\nbounds:10,20,30,40\noffsets:2,3,34,44\nrotate:90\n"
      "tail\nbounds:100,0,5,6\nindex:2\n"
      "\npage two.png\nsize:64,64\nfilter:Linear,Linear\n"
      "eye\nbounds:0,0,8,8\n";
  Log log;
  const auto a = parseTextureAtlas(older, "older.atlas", log);
  const auto b = parseTextureAtlas(newer, "newer.atlas", log);
  ASSERT_TRUE(a && b) << (log.lines().empty() ? "" : log.lines().front());
  ASSERT_EQ(a->pages.size(), 2u);
  ASSERT_EQ(b->pages.size(), 2u);
  // One set of expectations runs over both results, so the layouts are held to the same values and
  // not merely to each other.
  for (const TextureAtlas* atlas : {&*a, &*b}) {
    EXPECT_EQ(atlas->pages[0].name, "page one.png");
    EXPECT_EQ(atlas->pages[0].width, 512);
    // Nearest filtering reads as not smooth, Linear on the second page as smooth.
    EXPECT_FALSE(atlas->pages[0].smooth);
    EXPECT_TRUE(atlas->pages[1].smooth);
    ASSERT_EQ(atlas->regions.size(), 3u);
    const AtlasRegion& head = *atlas->findRegion("head");
    // "true" in the older text and 90 in the newer one both become 90 degrees.
    EXPECT_EQ(head.rotate, 90);
    EXPECT_EQ(head.x, 10);
    EXPECT_EQ(head.y, 20);
    EXPECT_EQ(head.width, 30);
    EXPECT_EQ(head.height, 40);
    EXPECT_EQ(head.originalWidth, 34);
    EXPECT_EQ(head.originalHeight, 44);
    EXPECT_EQ(head.offsetX, 2);
    EXPECT_EQ(head.offsetY, 3);
    const AtlasRegion& tail = *atlas->findRegion("tail");
    EXPECT_EQ(tail.rotate, 0);
    // The newer text has no offsets for the tail, so the original size has to fall back to the
    // packed 5 x 6.
    EXPECT_EQ(tail.originalWidth, 5);
    EXPECT_EQ(tail.index, 2);
    // A region belongs to the page it is listed under; the eye follows the second page header,
    // hence index 1.
    EXPECT_EQ(atlas->findRegion("eye")->page, 1);
  }
}

TEST(SkeletonReaderTest, BothCurveNotationsGiveTheSameMotion) {
  // One rotation from 0 to 90 over a second, eased, then held; in the older notation (fractions
  // in curve/c2/c3/c4, "angle"), the older array (fractions) and the newer one (absolute).
  const std::string older = skeletonJson(
      R"("a": {"bones": {"arm": {"rotate": [
        {"time": 0, "angle": 0, "curve": 0.25, "c2": 0.1, "c3": 0.75, "c4": 0.9},
        {"time": 1, "angle": 90, "curve": "stepped"}, {"time": 2, "angle": 30}]}}})",
      "3.8.99");
  // Same keys, with the four fractions gathered into one array. The version string differs as
  // well, and is the only sign in the text that these numbers are fractions and not absolute
  // values.
  const std::string olderArray = skeletonJson(
      R"("a": {"bones": {"arm": {"rotate": [
        {"time": 0, "angle": 0, "curve": [0.25, 0.1, 0.75, 0.9]},
        {"time": 1, "angle": 90, "curve": "stepped"}, {"time": 2, "angle": 30}]}}})",
      "3.7.94");
  // Absolute control points: the values are the fractions times the 90 degree step, 0.1 * 90 = 9
  // and 0.9 * 90 = 81. The times stay 0.25 and 0.75 because the step lasts one second. The first
  // key leaves out its time, which means 0.
  const std::string newer = skeletonJson(
      R"("a": {"bones": {"arm": {"rotate": [
        {"value": 0, "curve": [0.25, 9, 0.75, 81]},
        {"time": 1, "value": 90, "curve": "stepped"}, {"time": 2, "value": 30}]}}})");
  Log log;
  const auto a = parse(older, log), b = parse(olderArray, log), c = parse(newer, log);
  ASSERT_TRUE(a && b && c) << (log.lines().empty() ? "" : log.lines().front());
  // The samples cover the keys themselves, the inside of the eased step, the held step up to just
  // before its end, and a time beyond the last key.
  for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f, 1.5f, 1.99f, 2.0f, 5.0f}) {
    SCOPED_TRACE(t);
    const float va = boneRotationAt(*a, "a", t);
    EXPECT_NEAR(va, boneRotationAt(*b, "a", t), 1e-3f);
    EXPECT_NEAR(va, boneRotationAt(*c, "a", t), 1e-3f);
  }
  // The curve is symmetric: halfway in time is halfway in value; it starts slower than a line.
  EXPECT_NEAR(boneRotationAt(*c, "a", 0.5f), 45.0f, 1e-2f);
  // A straight line would give 9 degrees at 0.1 s, so an eased start has to stay below that, yet
  // above zero.
  EXPECT_LT(boneRotationAt(*c, "a", 0.1f), 9.0f);
  EXPECT_GT(boneRotationAt(*c, "a", 0.1f), 0.5f);
  // Stepped: the value holds until the next key.
  EXPECT_FLOAT_EQ(boneRotationAt(*c, "a", 1.99f), 90.0f);
  EXPECT_FLOAT_EQ(boneRotationAt(*c, "a", 2.0f), 30.0f);
  // The length is the time of the last key, even though the step before it is stepped.
  EXPECT_FLOAT_EQ(c->findAnimation("a")->duration, 2.0f);
}

// The value of a bezier step worked out slowly and exactly: the curve's time halved in double
// precision until it meets `time`, then its value there.
double referenceBezier(double t0, double v0, double t1, double v1, const SkeletonCurve& c,
                       double time) {
  // The cubic Bezier formula in one dimension, used once for time and once for value.
  const auto at = [](double p0, double p1, double p2, double p3, double s) {
    const double u = 1 - s;
    return u * u * u * p0 + 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s * p3;
  };
  // Halving works because the curve's time never runs backwards while both control times lie
  // within the step. Sixty halvings narrow the interval to 2^-60, finer than a double can tell
  // apart near 1.
  double lo = 0, hi = 1;
  for (int k = 0; k < 60; ++k) {
    const double mid = (lo + hi) / 2;
    (at(t0, c.cx1, c.cx2, t1, mid) < time ? lo : hi) = mid;
  }
  return at(v0, c.cy1, c.cy2, v1, (lo + hi) / 2);
}

TEST(SkeletonReaderTest, BezierStepsFollowTheirCurveClosely) {
  // Control points as fractions of the step: eased, overshooting, flat at one end (where the
  // curve's time hardly moves), a straight line, and keys late in a long animation (where a
  // float's steps of time are coarse).
  struct Case {
    float t0, t1, v0, v1;
    float x1, y1, x2, y2;
  };
  const std::vector<Case> cases = {
      {0, 1, 0, 90, 0.25f, 0.1f, 0.75f, 0.9f},
      {0.2f, 0.7f, -30, 45, 0.5f, -0.8f, 0.5f, 1.9f},
      {0, 0.5f, 1, 2, 0, 0, 1, 1},
      {1, 1.4f, 10, 10.5f, 0.1f, 0, 0.2f, 1},
      {0, 2, 0, 360, 0.9f, 0.05f, 1, 0.95f},
      {0, 1, 0, 1, 0.333f, 0.333f, 0.667f, 0.667f},
      {120, 120.25f, -5, 5, 0.42f, 0, 0.58f, 1},
      {3, 3.1f, 0.2f, 0.8f, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    // The timeline is built by hand, so this tests the evaluation alone, with no reader in
    // between.
    SkeletonTimeline t;
    t.channels = 1;
    t.times = {c.t0, c.t1};
    t.values = {c.v0, c.v1};
    const float span = c.t1 - c.t0;
    // Fractions become absolute times and values. In the second case the step runs from 0.2 to 0.7
    // and from -30 to 45, so the first control point is at time 0.2 + 0.5 * 0.5 = 0.45 and value
    // -30 - 0.8 * 75 = -90, well below the starting value.
    SkeletonCurve curve{SkeletonCurve::Type::Bezier, c.t0 + c.x1 * span,
                        c.v0 + c.y1 * (c.v1 - c.v0), c.t0 + c.x2 * span,
                        c.v0 + c.y2 * (c.v1 - c.v0)};
    // The first entry shapes the step that begins at the first key. No step begins at the last
    // key, so its entry stays at the default.
    t.curves = {curve, {}};
    // The tolerance grows with the size of the step, 0.072 for the one spanning 360, and does not
    // shrink below 2e-4 for steps smaller than 1.
    const double tolerance = 2e-4 * std::max(1.0, std::fabs(static_cast<double>(c.v1 - c.v0)));
    for (int k = 1; k < 200; ++k) {
      // The time is rounded to float once and given to both sides, so the rounding itself cannot
      // show up as a difference, even for the step at 120 s.
      const float time = c.t0 + span * static_cast<float>(k) / 200.0f;
      EXPECT_NEAR(skeletonTimelineValue(t, 0, time),
                  referenceBezier(c.t0, c.v0, c.t1, c.v1, curve, time), tolerance)
          << "step " << c.t0 << "-" << c.t1 << " at " << time;
    }
  }
}

// Samples one animation at times chosen around its keys, then checks parent and child transforms
// on a separate three-bone skeleton.
TEST(SkeletonReaderTest, TimelinesPoseBonesSlotsAndAttachments) {
  const std::string json = skeletonJson(R"("a": {
    "bones": {"arm": {
      "translate": [{"x": 0, "y": 0}, {"time": 1, "x": 10, "y": -20}],
      "scale": [{"x": 1, "y": 1}, {"time": 1, "x": 2, "y": 0.5}],
      "shearx": [{"value": 0}, {"time": 1, "value": 30}]}},
    "slots": {"wing": {
      "rgba": [{"color": "ffffffff"}, {"time": 1, "color": "00000080"}],
      "attachment": [{"time": 0.5, "name": "wing_up"}, {"time": 0.75, "name": null}]}}})");
  Log log;
  auto data = parse(json, log, 2.0f);  // read at twice the size
  ASSERT_TRUE(data) << (log.lines().empty() ? "" : log.lines().front());
  auto shared = std::make_shared<const SkeletonData>(*data);
  SkeletonPose pose(shared);
  const SkeletonAnimation& a = *data->findAnimation("a");
  pose.apply(a, 0.5f);
  // Bones and slots keep the order of the file, so index 1 is the arm here and the wing among the
  // slots below.
  const SkeletonBonePose& arm = pose.bones()[1];
  EXPECT_FLOAT_EQ(arm.x, 20 + 10);  // setup 10 x 2, then half of 10 x 2
  EXPECT_FLOAT_EQ(arm.y, 40 - 20);
  // The scale used for reading applies to lengths only: the key runs from 1 to 2 and gives 1.5
  // halfway, not 3. The same goes for shear.
  EXPECT_FLOAT_EQ(arm.scaleX, 1.5f);
  EXPECT_FLOAT_EQ(arm.scaleY, 0.75f);
  EXPECT_FLOAT_EQ(arm.shearX, 15);
  const SkeletonSlotPose& wing = pose.slots()[1];
  EXPECT_NEAR(wing.color.r, 0.5f, 1e-3f);
  // Hex 80 is 128, so the alpha runs from 1 to 128/255 and is about 0.751 halfway.
  EXPECT_NEAR(wing.color.a, (1.0f + 128.0f / 255.0f) / 2, 1e-3f);
  ASSERT_NE(wing.attachment, nullptr);
  // A key takes effect at its own time: 0.5 s already shows "wing_up".
  EXPECT_EQ(wing.attachment->name, "wing_up");
  EXPECT_FLOAT_EQ(wing.attachment->width, 120);  // scaled
  pose.setToSetupPose();
  pose.apply(a, 0.8f);
  // The last key names null, which takes the picture away instead of keeping the one before.
  EXPECT_EQ(pose.slots()[1].attachment, nullptr);
  pose.setToSetupPose();
  pose.apply(a, 0.2f);  // before the attachment timeline's first key: the setup picture
  EXPECT_EQ(pose.slots()[1].attachment->name, "wing");

  // World transforms: a bone turned by 90 degrees carries its children round.
  const std::string turned = R"({"bones": [{"name": "root", "x": 5},
      {"name": "arm", "parent": "root", "rotation": 90, "scaleX": 2},
      {"name": "hand", "parent": "arm", "x": 10}]})";
  auto t = parseSkeletonJson(turned, "turned.json", fixtureAtlas(), 1, log);
  ASSERT_TRUE(t);
  // No update is asked for before `world` is read below, so a new pose must already hold the world
  // transforms of the setup pose.
  SkeletonPose tp(std::make_shared<const SkeletonData>(*t));
  const Vec2 hand = tp.bones()[2].world.apply({0, 0});
  // The hand is 10 along the arm. The arm's scaleX makes that 20, its turn of 90 degrees points it
  // up, and the root's x of 5 shifts it, which gives (5, 20).
  EXPECT_NEAR(hand.x, 5, 1e-4f);
  EXPECT_NEAR(hand.y, 20, 1e-4f);
}

TEST(SkeletonReaderTest, WhatIsNotDrawnIsSkippedWithOneLineEach) {
  // Rotation is the one thing in these animations that is played. The rest, along with the
  // constraints and events added through the extra text, has to be reported.
  const std::string json = skeletonJson(
      R"("a": {"bones": {"arm": {"rotate": [{"value": 0}, {"time": 1, "value": 10}]}},
         "events": [{"time": 3, "name": "step"}],
         "deform": {"default": {"wing": {"wing": [{"time": 0.5}]}}},
         "drawOrder": [{"time": 0.2}]},
         "b": {"ik": {"reach": [{"time": 0.1}]}})",
      "3.8.99",
      R"(, "ik": [{"name": "reach", "bones": ["arm"], "target": "root"}],
         "transform": [{"name": "follow"}],
         "events": {"step": {}})");
  // A mesh and a second skin in the same file.
  std::string withMesh = json;
  // Edits the first match in withMesh. The pattern must occur in the fixture's text exactly,
  // spaces included; if skeletonJson is reworded, the assertion names the pattern that no longer
  // fits.
  auto replace = [&withMesh](const std::string& from, const std::string& to) {
    const auto at = withMesh.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    withMesh.replace(at, from.size(), to);
  };
  // The mesh goes in beside the body's region attachment, not in its place, so the skeleton still
  // has something to draw.
  replace(R"("body": {"body": {)", R"("body": {"cloth": {"type": "mesh", "uvs": []}, "body": {)");
  replace(R"("skins": [)", R"("skins": [{"name": "winter", "attachments": {}}, )");
  support::EngineFixture fx;
  support::TempDir dir;
  writeFile(dir.file("skipping.json"), withMesh);
  writeFile(dir.file("skipping.atlas"), kAtlas);
  // The count taken here separates the lines of this load from whatever the engine logged earlier.
  const std::size_t before = fx.rt().log().lines().size();
  SkeletonNode* node = SkeletonNode::createWithJsonFile(dir.file("skipping.json").string(),
                                                        dir.file("skipping.atlas").string());
  ASSERT_FALSE(node->isEmpty());
  std::vector<std::string> lines(fx.rt().log().lines().begin() + static_cast<long>(before),
                                 fx.rt().log().lines().end());
  const std::vector<std::string> expected = {
      "skins other than the default one (winter)",
      "mesh attachments (cloth)",
      "events timelines (a)",
      "deform timelines (a)",
      "draw order timelines (a)",
      "ik timelines (b)",
      "ik constraints (reach)",
      "transform constraints (follow)",
      "events (step)",
  };
  // Comparing the counts first rules out extra or repeated lines; the search below then accepts
  // them in any order.
  ASSERT_EQ(lines.size(), expected.size());
  for (const std::string& e : expected) {
    bool found = false;
    for (const std::string& l : lines)
      found = found || l == dir.file("skipping.json").string() + ": not drawn: " + e;
    EXPECT_TRUE(found) << e;
  }
  // What is skipped still counts for the length of the animation.
  EXPECT_FLOAT_EQ(node->getSkeletonData()->findAnimation("a")->duration, 3.0f);
  // An animation with skipped timelines can still be played. Its rotation ends at 1 s, while the
  // skipped event at 3 s sets its length.
  EXPECT_TRUE(node->setAnimation(0, "a", true));
}

// ---------------------------------------------------------------------------------------------
// Broken files: one log line naming the file and what is wrong, and an empty node.

struct BrokenCase {
  const char* name;
  std::string json;  // empty: no skeleton file at all
  // Empty here too means that no such file is written.
  std::string atlas;
  // A part of the expected log line; the path in front of it is checked separately.
  const char* says;
};

// `list` is a complete JSON array, brackets included; the result is a skeleton with nothing but
// bones.
std::string bones(const std::string& list) { return R"({"bones": )" + list + "}"; }

std::vector<BrokenCase> brokenCases() {
  const std::string okBones = R"([{"name": "root"}])";
  // The loop runs up to and including the limit, so it makes one bone too many. Each gets its own
  // name, as a repeated one would fail for a different reason.
  std::string manyBones = "[";
  for (std::size_t i = 0; i <= kSkeletonMaxBones; ++i)
    manyBones += (i ? "," : "") + std::string(R"({"name": "b)") + std::to_string(i) + "\"}";
  manyBones += "]";
  // Some messages follow from arithmetic. A sequence of 3 with 3 digits begins at "wing001"; one
  // of 2 has setups 0 and 1, so 2 is refused. A translate curve needs four numbers for each of x
  // and y, hence 8. The region at x 5 and 6 wide reaches 11 on a page 10 wide. 1e999 does not fit
  // a double and fails in the JSON parser, while 1e300 does fit and is refused later by the range
  // check.
  return {
      {"no skeleton file", "", kAtlas, "cannot read the skeleton file"},
      {"no atlas file", bones(okBones), "", "cannot read the atlas"},
      {"not JSON", "{\"bones\": [", kAtlas, "not JSON"},
      {"not an object", "[1, 2]", kAtlas, "the top is not a JSON object"},
      {"no bones", "{}", kAtlas, "no bones"},
      {"a bone without a name", bones("[{}]"), kAtlas, "bone 0: no \"name\""},
      {"a bone named twice", bones(R"([{"name": "a"}, {"name": "a"}])"), kAtlas,
       "bone \"a\" is named twice"},
      {"a missing parent", bones(R"([{"name": "a", "parent": "ghost"}])"), kAtlas,
       "bone \"a\": parent \"ghost\" does not exist"},
      {"a cycle",
       bones(R"([{"name": "r"}, {"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}])"),
       kAtlas, "the bones form a cycle: a -> b -> a"},
      {"a number that is text", bones(R"([{"name": "a", "x": "far"}])"), kAtlas,
       "bone \"a\": \"x\" is not a number"},
      {"an infinite number", bones(R"([{"name": "a", "rotation": 1e999}])"), kAtlas,
       "not JSON: number overflow"},
      {"a huge number", bones(R"([{"name": "a", "y": 1e300}])"), kAtlas,
       "bone \"a\": \"y\" is out of range"},
      {"too many bones", bones(manyBones), kAtlas, "more than 1000 bones"},
      {"too deep", std::string(100, '[') + std::string(100, ']'), kAtlas, "nested deeper"},
      {"a slot on a missing bone",
       R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "arm"}]})", kAtlas,
       "slot \"s\": bone \"arm\" does not exist"},
      {"an attachment on a missing region",
       R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
          "skins": [{"name": "default", "attachments": {"s": {"hat": {}}}}]})",
       kAtlas, "attachment \"hat\" of slot \"s\": region \"hat\" is not in the atlas"},
      {"a sequence whose setup frame is not in the atlas",
       R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
          "skins": [{"name": "default", "attachments": {"s": {"wing": {"sequence":
          {"count": 3, "digits": 3}}}}}]})",
       kAtlas, "attachment \"wing\" of slot \"s\": region \"wing001\" is not in the atlas"},
      {"a sequence set up on a frame it does not have",
       R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
          "skins": [{"name": "default", "attachments": {"s": {"wing": {"sequence":
          {"count": 2, "setup": 2}}}}}]})",
       kAtlas, "its sequence: \"setup\" is not a whole number from 0 to 1"},
      {"a skin on a missing slot",
       R"({"bones": [{"name": "root"}], "skins": [{"name": "default", "attachments": {"s": {}}}]})",
       kAtlas, "skin \"default\": slot \"s\" does not exist"},
      {"an animation of a missing bone",
       R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"leg": {"rotate": []}}}}})",
       kAtlas, "animation \"a\", bone \"leg\": the bone does not exist"},
      {"keys going back in time",
       R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"root": {"rotate":
          [{"time": 1}, {"time": 0.5}]}}}}})",
       kAtlas, "the keys go back in time"},
      {"a curve of the wrong length",
       R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"root": {"translate":
          [{"curve": [0, 0, 1, 1]}, {"time": 1}]}}}}})",
       kAtlas, "the curve has 4 numbers, not 8"},
      {"a bad colour",
       R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "color": "red"}]})",
       kAtlas, "slot \"s\": colour \"red\" is not RRGGBBAA"},
      {"an atlas region outside its page", bones(okBones),
       "p.png\nsize: 10, 10\nr\n  xy: 5, 5\n  size: 6, 2\n", "region \"r\" lies outside page"},
      {"an atlas number that is not one", bones(okBones), "p.png\nsize: 10, ten\n",
       "line 2: \"size\": \"ten\" is not a whole number"},
      {"an atlas with a half turn of 45", bones(okBones),
       "p.png\nr\nbounds: 0, 0, 1, 1\nrotate: 45\n", "only quarter turns"},
  };
}

// Runs the cases through one engine, so it also shows that a failed load does not disturb the
// next.
TEST(SkeletonBrokenFileTest, EachGivesOneLineAndAnEmptyNode) {
  support::EngineFixture fx;
  support::TempDir dir;
  int n = 0;
  for (const BrokenCase& c : brokenCases()) {
    SCOPED_TRACE(c.name);
    // A file name of its own each: a file that failed once is not read (nor reported) again.
    const std::string stem = "broken" + std::to_string(++n);
    const auto json = dir.file(stem + ".json"), atlas = dir.file(stem + ".atlas");
    // Cases with empty text rely on the file being absent, so the slate is cleared before anything
    // is written.
    std::filesystem::remove(json);
    std::filesystem::remove(atlas);
    if (!c.json.empty()) writeFile(json, c.json);
    if (!c.atlas.empty()) writeFile(atlas, c.atlas);
    const std::size_t before = fx.rt().log().lines().size();
    SkeletonNode* node = SkeletonNode::createWithJsonFile(json.string(), atlas.string());
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isEmpty());
    const auto& lines = fx.rt().log().lines();
    // Exactly one new line: a failure may neither pass silently nor be reported twice.
    ASSERT_EQ(lines.size(), before + 1);
    const std::string& line = lines.back();
    // rfind with position 0 matches at the start only, so this is a prefix test. Either file may
    // be the one blamed, depending on the case.
    EXPECT_EQ(line.rfind(json.string() + ": ", 0) == 0 || line.rfind(atlas.string() + ": ", 0) == 0,
              true)
        << line;
    EXPECT_NE(line.find(c.says), std::string::npos) << line;

    // The empty node is still a node: it takes the calls, draws nothing and ticks along.
    EXPECT_FALSE(node->setAnimation(1, "animation", true));
    node->clearTracks();
    node->setPosition({10, 10});
    // It has to be in the scene for the ticks to reach it.
    fx.scene()->addChild(node);
    fx.tick(2);
    RecordingRenderer r;
    renderNode(*node, r, DrawState{});
    EXPECT_TRUE(r.regions.empty());
    EXPECT_TRUE(r.standIns.empty());
    // Taken out again so that the nodes of earlier cases do not pile up in the scene.
    node->removeFromParent();
    // Still the one line from loading: asking an empty node for an animation returns false without
    // a log line, unlike asking a loaded node for an unknown one.
    EXPECT_EQ(fx.rt().log().lines().size(), before + 1);
  }
}

// ---------------------------------------------------------------------------------------------
// The node

class SkeletonNodeTest : public ::testing::Test {
 protected:
  SkeletonNode* load(const std::string& animations) {
    writeFile(dir_.file("bird.json"), skeletonJson(animations));
    writeFile(dir_.file("bird.atlas"), kAtlas);
    return SkeletonNode::createWithJsonFile(dir_.file("bird.json").string(),
                                            dir_.file("bird.atlas").string());
  }
  // gtest builds a new fixture object for each test, so neither the engine nor the directory is
  // shared between them.
  support::EngineFixture fx_;
  support::TempDir dir_;
};

// "swing" turns the arm from 0 to 90 degrees in one second; "lift" holds it at -30 for two. The
// two differ at any time, so the angle tells which one is in charge.
const char* kSwing =
    R"("swing": {"bones": {"arm": {"rotate": [{"value": 0}, {"time": 1, "value": 90}]}}},
       "lift": {"bones": {"arm": {"rotate": [{"value": -30}, {"time": 2, "value": -30}]}}})";

TEST_F(SkeletonNodeTest, AnimationsAdvanceWithTheTickAndFreezeWithIt) {
  SkeletonNode* node = load(kSwing);
  ASSERT_FALSE(node->isEmpty());
  fx_.scene()->addChild(node);
  ASSERT_TRUE(node->setAnimation(1, "swing", true));
  EXPECT_EQ(node->getAnimationName(1), "swing");
  // Thirty ticks are half a second, which puts the arm at half of its 90 degrees.
  fx_.tick(30);
  EXPECT_NEAR(node->getTrackTime(1), 0.5f, 1e-3f);
  AffineTransform arm;
  ASSERT_TRUE(node->getBoneTransform("arm", arm));
  // The angle of the transform's x axis. The root is not turned, so it equals the arm's own
  // rotation.
  EXPECT_NEAR(std::atan2(arm.b, arm.a) * 180 / 3.14159265f, 45, 0.1f);

  // Looped: past the end it starts again, without a jump.
  fx_.tick(36);
  // 30 + 36 ticks make 1.1 s, which wraps to 0.1 in a loop of one second.
  EXPECT_NEAR(node->getTrackTime(1), 0.1f, 1e-3f);

  // The game in the background: nothing moves.
  fx_.director().stopAnimation();
  fx_.tick(30);
  EXPECT_NEAR(node->getTrackTime(1), 0.1f, 1e-3f);
  // Running again, so that being off the scene is the only thing left to hold the node still in
  // the next step.
  fx_.director().startAnimation();

  // Not on a running scene: nothing moves either.
  node->retain();
  // The scene drops its reference here; the retain just before keeps the node alive for the checks
  // that follow.
  node->removeFromParent();
  fx_.tick(30);
  EXPECT_NEAR(node->getTrackTime(1), 0.1f, 1e-3f);
  // Gives back the reference taken above. The node must not be touched after this.
  node->release();
}

TEST_F(SkeletonNodeTest, OncePlaysToTheEndAndHoldsLaterTracksWin) {
  SkeletonNode* node = load(kSwing);
  fx_.scene()->addChild(node);
  ASSERT_TRUE(node->setAnimation(0, "swing", false));
  // 90 ticks are 1.5 s, longer than the animation, so the track time has to stop at 1.0 and the
  // arm at its last key.
  fx_.tick(90);
  EXPECT_FLOAT_EQ(node->getTrackTime(0), 1.0f);
  AffineTransform arm;
  node->getBoneTransform("arm", arm);
  EXPECT_NEAR(std::atan2(arm.b, arm.a) * 180 / 3.14159265f, 90, 0.01f);

  // A later track keys the same bone: it wins.
  ASSERT_TRUE(node->setAnimation(2, "lift", true));
  // Read without a tick in between: setting an animation has to change the pose at once. The same
  // is expected of clearTracks below.
  node->getBoneTransform("arm", arm);
  EXPECT_NEAR(std::atan2(arm.b, arm.a) * 180 / 3.14159265f, -30, 0.01f);

  node->clearTracks();
  node->getBoneTransform("arm", arm);
  // With no track left the arm returns to its setup rotation of 0 instead of keeping the last
  // pose.
  EXPECT_NEAR(std::atan2(arm.b, arm.a) * 180 / 3.14159265f, 0, 0.01f);
  EXPECT_EQ(node->getAnimationName(0), "");
}

TEST_F(SkeletonNodeTest, UnknownAnimationOrTrackIsOneLineAndChangesNothing) {
  SkeletonNode* node = load(kSwing);
  ASSERT_TRUE(node->setAnimation(0, "swing", true));
  const std::size_t before = fx_.rt().log().lines().size();
  EXPECT_FALSE(node->setAnimation(0, "dance", true));
  ASSERT_EQ(fx_.rt().log().lines().size(), before + 1);
  EXPECT_EQ(fx_.rt().log().lines().back(),
            dir_.file("bird.json").string() + ": no animation \"dance\"");
  // The refused request leaves the track's current animation in place.
  EXPECT_EQ(node->getAnimationName(0), "swing");
  // Tracks run from 0 to kMaxTracks - 1, so this is the first index too high, and -1 the first too
  // low.
  EXPECT_FALSE(node->setAnimation(SkeletonNode::kMaxTracks, "swing", true));
  EXPECT_FALSE(node->setAnimation(-1, "swing", true));
  // The unknown name and the two bad tracks log one line each, three in all.
  EXPECT_EQ(fx_.rt().log().lines().size(), before + 3);
}

TEST_F(SkeletonNodeTest, IsPlacedLikeAnyNodeByItsOrigin) {
  SkeletonNode* node = load(kSwing);
  // The setup pose: the body 100 x 50 round the origin, the wing 60 x 20 centred at (40, 20).
  EXPECT_EQ(node->getContentSize(), Size(120, 55));
  // The body covers x -50..50 and y -25..25, the wing x 10..70 and y 10..30. Together they span
  // 120 x 55, with the skeleton's origin 50 from the left and 25 from the bottom. Anchoring at
  // that point makes setPosition place the origin.
  EXPECT_NEAR(node->getAnchorPoint().x, 50.0f / 120.0f, 1e-6f);
  EXPECT_NEAR(node->getAnchorPoint().y, 25.0f / 55.0f, 1e-6f);
  node->setPosition({300, 200});
  node->setScale(2);
  const Rect box = node->getBoundingBox();
  // At scale 2 the left edge is 300 - 50 * 2 = 200, the bottom 200 - 25 * 2 = 150 and the height
  // 55 * 2 = 110.
  EXPECT_NEAR(box.minX(), 200, 1e-3f);
  EXPECT_NEAR(box.minY(), 150, 1e-3f);
  EXPECT_NEAR(box.size.height, 110, 1e-3f);
  // Without its page picture each part asks the renderer for a stand-in, named by its region and
  // its skeleton, in its picture's own box.
  RecordingRenderer r;
  r.filesDraw = false;
  renderNode(*node, r, DrawState{});
  // The parts come in slot order, the body before the wing.
  ASSERT_EQ(r.standIns.size(), 2u);
  EXPECT_EQ(r.standIns[0].region, "body");
  EXPECT_EQ(r.standIns[1].region, "wing");
  for (const auto& part : r.standIns) EXPECT_EQ(part.skeleton, "bird");
  // The boxes are centred on zero at the picture's own size. The wing's offset, its bone and the
  // node's scale do not show here; they belong to the transform passed alongside.
  EXPECT_EQ(r.standIns[0].box, Rect(-50, -25, 100, 50));
  EXPECT_EQ(r.standIns[1].box, Rect(-30, -10, 60, 20));
  node->setVisible(false);
  RecordingRenderer hidden;
  renderNode(*node, hidden, DrawState{});
  EXPECT_TRUE(hidden.standIns.empty());
}

TEST_F(SkeletonNodeTest, RegionsComeFromTheirPagePictureTurnedAsPacked) {
  // A page picture beside the atlas; "turned" was packed a quarter turn round, with whitespace
  // stripped: 40 x 20 of pixels in an original of 50 x 30, 5 and 5 in from its bottom left.
  writeFile(dir_.file("page.png"), "not checked here: the renderer reads it");
  // The two regions have the same size and offsets and differ in place and rotation alone, so any
  // other difference in the output comes from the turn.
  writeFile(dir_.file("p.atlas"),
            "page.png\nsize:128,64\nfilter:Linear,Linear\n"
            "flat\nbounds:0,0,40,20\noffsets:5,5,50,30\n"
            "turned\nbounds:50,0,40,20\noffsets:5,5,50,30\nrotate:90\n");
  // Both attachments are 100 x 60, twice the original 50 x 30, so trimmed margins and pixels are
  // doubled when drawn.
  writeFile(dir_.file("p.json"), R"({"bones": [{"name": "root"}],
    "slots": [{"name": "a", "bone": "root", "attachment": "flat"},
              {"name": "b", "bone": "root", "attachment": "turned"}],
    "skins": [{"name": "default", "attachments": {
      "a": {"flat": {"width": 100, "height": 60}},
      "b": {"turned": {"width": 100, "height": 60}}}}]})");
  SkeletonNode* node =
      SkeletonNode::createWithJsonFile(dir_.file("p.json").string(), dir_.file("p.atlas").string());
  ASSERT_FALSE(node->isEmpty());
  node->setAnchorPoint({0, 0});  // content space = skeleton space + (50, 30)
  // Cancels the (50, 30) offset, which puts the skeleton's origin at the world's origin and makes
  // the recorded corners skeleton coordinates.
  node->setPosition({-50, -30});
  RecordingRenderer r;
  renderNode(*node, r, DrawState{});
  ASSERT_EQ(r.regions.size(), 2u);
  EXPECT_TRUE(r.standIns.empty());
  // The atlas gives a bare file name; it is looked up in the atlas's own directory.
  EXPECT_EQ(r.regions[0].path, dir_.file("page.png").string());
  // The pixels cover x -40..40, y -20..20 of the 100 x 60 picture (scaled by 2).
  EXPECT_EQ(r.regions[0].source, Rect(0, 0, 40, 20));
  // From the bottom left, anticlockwise. The picture's left edge is at -50 and the margin 5 * 2,
  // so the pixels start at -40 and run 40 * 2 further to 40. Vertically they start at -30 + 5 * 2
  // = -20 and end at 20.
  const std::array<Vec2, 4> flat = {Vec2(-40, -20), Vec2(40, -20), Vec2(40, 20), Vec2(-40, 20)};
  // The same four points, starting one corner earlier because of the quarter turn.
  const std::array<Vec2, 4> turned = {Vec2(-40, 20), Vec2(-40, -20), Vec2(40, -20), Vec2(40, 20)};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(r.regions[0].corners[k].x, flat[k].x, 1e-3f);
    EXPECT_NEAR(r.regions[0].corners[k].y, flat[k].y, 1e-3f);
    // On the page the turned region's bottom-left corner is the picture's top-left, and so on.
    EXPECT_NEAR(r.regions[1].corners[k].x, turned[k].x, 1e-3f);
    EXPECT_NEAR(r.regions[1].corners[k].y, turned[k].y, 1e-3f);
  }
  // Bounds give the size before the turn, 40 x 20; on the page the region takes up 20 x 40.
  EXPECT_EQ(r.regions[1].source, Rect(50, 0, 20, 40));

  // A page the renderer cannot draw: the parts' stand-ins instead.
  RecordingRenderer none;
  none.filesDraw = false;
  renderNode(*node, none, DrawState{});
  ASSERT_EQ(none.standIns.size(), 2u);
  EXPECT_EQ(none.standIns[1].region, "turned");
}

const std::string kFixtureDir = FK_SOURCE_DIR "/tests/engine/effects/skeletons";

TEST_F(SkeletonNodeTest, ASequenceShowsItsSetupFrameAndItsTimelineIsSkippedWithOneLine) {
  // A 4.2 export: the wing is a sequence of three pictures "wing01" to "wing03", set up on the
  // second, and the animation steps through them with a sequence timeline.
  for (const char* ext : {".json", ".atlas"}) {
    // Copied out of the source tree, so that the page picture can be put beside the files without
    // writing there.
    std::filesystem::copy_file(kFixtureDir + "/flapping-wing" + ext,
                               dir_.file(std::string("flapping-wing") + ext));
  }
  writeFile(dir_.file("flapping-wing.png"), "not checked here: the renderer reads it");
  const std::size_t before = fx_.rt().log().lines().size();
  SkeletonNode* node = SkeletonNode::createWithJsonFile(dir_.file("flapping-wing.json").string(),
                                                        dir_.file("flapping-wing.atlas").string());
  ASSERT_FALSE(node->isEmpty());
  const std::vector<std::string> lines(fx_.rt().log().lines().begin() + static_cast<long>(before),
                                       fx_.rt().log().lines().end());
  // One line for the whole timeline, however many keys it has.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            dir_.file("flapping-wing.json").string() + ": not drawn: sequence timelines (flap)");

  const SkeletonData& data = *node->getSkeletonData();
  const SkeletonRegionAttachment* wing = data.attachment(data.findSlot("wing"), "wing");
  ASSERT_NE(wing, nullptr);
  // The attachment is still found under the name "wing", but its path is that of the setup frame,
  // the second picture.
  EXPECT_EQ(wing->path, "wing02");
  EXPECT_EQ(wing->sequenceCount, 3);
  // The skipped keys still count for the animation's length.
  EXPECT_FLOAT_EQ(data.findAnimation("flap")->duration, 0.9f);

  // The setup frame is drawn, before and while the animation plays.
  ASSERT_TRUE(node->setAnimation(0, "flap", true));
  for (float t : {0.0f, 0.45f}) {
    // Moved on by hand, since this node is not in a scene and no tick would reach it. The second
    // round is 0.45 s in, halfway through the 0.9 s animation.
    node->advance(t);
    RecordingRenderer r;
    renderNode(*node, r, DrawState{});
    ASSERT_EQ(r.regions.size(), 2u);
    EXPECT_EQ(r.regions[0].source, Rect(0, 0, 100, 50));
    // The same page rectangle in both rounds: the picture does not change as the skipped sequence
    // timeline passes.
    EXPECT_EQ(r.regions[1].source, Rect(140, 0, 40, 24));
  }
}

// ---------------------------------------------------------------------------------------------
// featherkin-sim --skeleton

TEST(SkeletonInfoTest, DescribesWhatASkeletonHoldsOrWhyItDoesNotLoad) {
  // The tool is given the JSON path only. The temporary files below follow the same pattern,
  // k.atlas beside k.json.
  const auto ok = support::runSim({"--skeleton", kSkeletonDir + "/DANCING_BIRD.json"}, "");
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  for (const char* line :
       {"bone \"hip\" parent \"root\" x 0 y 300 rotation 90 length 300\n",
        "slot \"body\" bone \"hip\" attachment \"body\"\n", "skin \"default\" region attachments ",
        "animation \"animation\" duration 1.200 s",
        "page \"DANCING_BIRD.png\" 1024x1024 no picture"}) {
    // The lines are searched for one by one, so the output may hold more than these, and the whole
    // of it is printed when one is absent.
    EXPECT_NE(ok.out.find(line), std::string::npos) << line << "\n" << ok.out;
  }
  // The counterpart to the searches for "skipped" below: a fully supported skeleton must not
  // mention it.
  EXPECT_EQ(ok.out.find("skipped"), std::string::npos);

  support::TempDir dir;
  writeFile(dir.file("k.atlas"), kAtlas);
  // The event at 2 s is the animation's sole key, so the duration of 2.000 s expected below can
  // come from nothing else.
  writeFile(dir.file("k.json"), skeletonJson(R"("walk": {"events": [{"time": 2}]})", "4.2.0",
                                             R"(, "physics": [{"name": "bounce"}])"));
  const auto skipping = support::runSim({"--skeleton", dir.file("k.json").string()}, "");
  EXPECT_EQ(skipping.exitCode, 0) << skipping.err;
  EXPECT_NE(skipping.out.find("animation \"walk\" duration 2.000 s"), std::string::npos);
  EXPECT_NE(skipping.out.find("skipped events timelines (walk)\n"), std::string::npos);
  EXPECT_NE(skipping.out.find("skipped physics constraints (bounce)\n"), std::string::npos);

  const auto sequence = support::runSim({"--skeleton", kFixtureDir + "/flapping-wing.json"}, "");
  EXPECT_EQ(sequence.exitCode, 0) << sequence.err;
  EXPECT_NE(sequence.out.find("skipped sequence timelines (flap)\n"), std::string::npos)
      << sequence.out;
  EXPECT_NE(sequence.out.find("animation \"flap\" duration 0.900 s"), std::string::npos);

  // Overwrites the JSON while k.atlas stays valid, so the empty bone list is the one thing wrong.
  writeFile(dir.file("k.json"), "{\"bones\": []}");
  const auto broken = support::runSim({"--skeleton", dir.file("k.json").string()}, "");
  EXPECT_EQ(broken.exitCode, 1);
  // The whole error text is compared: one line with the program's name, the file and the reason.
  // Standard output stays empty, so a script cannot mistake a failure for a description.
  EXPECT_EQ(broken.err, "featherkin-sim: " + dir.file("k.json").string() + ": no bones\n");
  EXPECT_EQ(broken.out, "");
}

}  // namespace
}  // namespace engine
