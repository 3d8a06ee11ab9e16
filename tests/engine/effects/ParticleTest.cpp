/*
 * Checks particle effects in two stages: property-list text or files become a ParticleConfig, and
 * a ParticleEmitter built from a config and a Random is stepped through time. The loading tests
 * cover the files in the asset directory, the mapping from keys to fields, and malformed input,
 * which must give no config and exactly one log line. The simulation tests mostly start from
 * burstConfig(), step with run(), and compare counts and particle values with figures worked out
 * from rate, duration and life. Each simulation test creates its Random with a fixed seed before
 * the emitter that draws from it, so every run repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/PictureCatalog.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/effects/ParticleConfig.h"
#include "engine/effects/ParticleEmitter.h"

namespace engine {
namespace {

// FK_SOURCE_DIR must expand to a string literal, because it is joined to the rest of the path by
// literal concatenation; the build has to define it.
const std::string kParticleDir = FK_SOURCE_DIR "/assets/particles";

std::string plist(const std::string& dictBody) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
         dictBody + "</dict>\n</plist>\n";
}

// ---------------------------------------------------------------------------------------------
// Loading

// Every particle file the game asks for, with whether it ends by itself (a burst that is
// created and left alone) or runs until the scene stops it.
struct ShippedFile {
  std::string name;
  // Compared with the sign of the loaded duration: zero or more must go with true, negative with
  // false.
  bool endsByItself;
};
// Two tests read this list: one loads and plays each entry, the other compares the names with the
// directory. A new .plist in the asset directory therefore needs an entry here, with the right
// flag.
const std::vector<ShippedFile> kShippedFiles = {
    {"success (7).plist", true},         {"fruit.plist", true},
    {"bellNotes.plist", true},           {"waterSplash (4).plist", true},
    {"leafFall.plist", false},           {"soapBubbles.plist", false},
    {"soapScrubParticles.plist", false}, {"showerParticles.plist", false},
    {"sleepingZZZ.plist", false},
};

// The texture catalog is loaded once, before the loop, because each config's texture name is
// looked up in it. Every file then gets its own Log, so a message is blamed on the file that
// caused it.
TEST(ParticleConfigTest, EveryShippedFileLoadsCleanlyAndPlays) {
  PictureCatalog textures;
  Log catalogLog;
  ASSERT_TRUE(textures.loadFile(kParticleDir + "/textures.tsv", catalogLog));
  // Success alone is not enough: a load that returns true but logs something also fails.
  EXPECT_TRUE(catalogLog.lines().empty());

  for (const ShippedFile& file : kShippedFiles) {
    SCOPED_TRACE(file.name);
    Log log;
    const auto config = loadParticleConfig(kParticleDir + "/" + file.name, log);
    // An ASSERT rather than an EXPECT, since config is dereferenced from here on.
    ASSERT_TRUE(config.has_value());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_GT(config->maxParticles, 0);
    EXPECT_GT(config->particleLifespan, 0.0f);
    // With no emission rate in the file this is derived from maxParticles and particleLifespan, so
    // both have to be above zero for the effect to show anything.
    EXPECT_GT(config->effectiveEmissionRate(), 0.0f);
    EXPECT_GT(config->startParticleSize, 0.0f);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(config->textureFileName.rfind("particle_", 0), 0u) << config->textureFileName;
    EXPECT_TRUE(textures.contains(config->textureFileName)) << config->textureFileName;
    // A duration of exactly 0 counts as ending by itself; only a negative one means running until
    // stopped.
    EXPECT_EQ(config->duration >= 0.0f, file.endsByItself) << config->duration;

    // Played for a while, it shows particles on screen-sized scales, and a burst left alone
    // ends empty.
    Random random(7);
    // A new generator with the same seed for each file keeps one file's result independent of the
    // files listed before it.
    ParticleEmitter emitter(*config, random);
    emitter.setSourcePosition({512, 384});
    std::size_t most = 0;
    // 360 frames of 1/60 s make 6 s. A burst's duration plus its longest particle life has to fit
    // in that time, or the emptiness check after the loop fails.
    for (int frame = 0; frame < 60 * 6; ++frame) {
      emitter.update(1.0f / 60.0f);
      // The peak is kept because a finished burst has no particles left at the end, when the final
      // count could not tell it from an effect that never emitted.
      most = std::max(most, emitter.particleCount());
      for (const Particle& p : emitter.particles()) {
        ASSERT_TRUE(std::isfinite(p.pos.x) && std::isfinite(p.pos.y));
        ASSERT_LT(p.pos.distance({512, 384}), 1500.0f);
        ASSERT_GE(p.size, 0.0f);
        ASSERT_TRUE(p.color.a >= 0.0f && p.color.a <= 1.0f);
      }
    }
    EXPECT_GT(most, 0u);
    EXPECT_EQ(emitter.isActive(), !file.endsByItself);
    if (file.endsByItself) {
      EXPECT_EQ(emitter.particleCount(), 0u);
    }
  }
}

// Comparing whole sets catches both directions: a listed file that is absent and a .plist nobody
// listed. Sets also make the unspecified order of directory_iterator harmless, and the extension
// filter skips textures.tsv.
TEST(ParticleConfigTest, ShipsExactlyTheFilesTheGameUses) {
  std::set<std::string> expected;
  for (const ShippedFile& file : kShippedFiles) expected.insert(file.name);
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(kParticleDir)) {
    if (entry.path().extension() == ".plist") found.insert(entry.path().filename().string());
  }
  EXPECT_EQ(found, expected);
}

// Each key lands in its own field: every number gets a distinct value, so a key wired to the
// wrong field shows up as a mismatch.
TEST(ParticleConfigTest, EveryKeyFillsItsField) {
  using Get = std::function<float(const ParticleConfig&)>;
  // The position in this table decides the number a key is given: entry i is written as i + 1
  // followed by .25, so duration gets 1.25 and emissionRate 2.25. New entries can go anywhere, as
  // writing and checking use the same index. emissionRate is optional, and an absent one reads as
  // -1, which equals none of the numbers.
  const std::vector<std::pair<std::string, Get>> numbers = {
      {"duration", [](const ParticleConfig& c) { return c.duration; }},
      {"emissionRate", [](const ParticleConfig& c) { return c.emissionRate.value_or(-1); }},
      {"particleLifespan", [](const ParticleConfig& c) { return c.particleLifespan; }},
      {"particleLifespanVariance",
       [](const ParticleConfig& c) { return c.particleLifespanVariance; }},
      {"angle", [](const ParticleConfig& c) { return c.angle; }},
      {"angleVariance", [](const ParticleConfig& c) { return c.angleVariance; }},
      {"speed", [](const ParticleConfig& c) { return c.speed; }},
      {"speedVariance", [](const ParticleConfig& c) { return c.speedVariance; }},
      {"gravityx", [](const ParticleConfig& c) { return c.gravity.x; }},
      {"gravityy", [](const ParticleConfig& c) { return c.gravity.y; }},
      {"radialAcceleration", [](const ParticleConfig& c) { return c.radialAcceleration; }},
      {"radialAccelVariance", [](const ParticleConfig& c) { return c.radialAccelVariance; }},
      {"tangentialAcceleration", [](const ParticleConfig& c) { return c.tangentialAcceleration; }},
      {"tangentialAccelVariance",
       [](const ParticleConfig& c) { return c.tangentialAccelVariance; }},
      {"sourcePositionVariancex",
       [](const ParticleConfig& c) { return c.sourcePositionVariance.x; }},
      {"sourcePositionVariancey",
       [](const ParticleConfig& c) { return c.sourcePositionVariance.y; }},
      {"startParticleSize", [](const ParticleConfig& c) { return c.startParticleSize; }},
      {"startParticleSizeVariance",
       [](const ParticleConfig& c) { return c.startParticleSizeVariance; }},
      {"finishParticleSize", [](const ParticleConfig& c) { return c.finishParticleSize; }},
      {"finishParticleSizeVariance",
       [](const ParticleConfig& c) { return c.finishParticleSizeVariance; }},
      {"rotationStart", [](const ParticleConfig& c) { return c.rotationStart; }},
      {"rotationStartVariance", [](const ParticleConfig& c) { return c.rotationStartVariance; }},
      {"rotationEnd", [](const ParticleConfig& c) { return c.rotationEnd; }},
      {"rotationEndVariance", [](const ParticleConfig& c) { return c.rotationEndVariance; }},
      {"maxRadius", [](const ParticleConfig& c) { return c.maxRadius; }},
      {"maxRadiusVariance", [](const ParticleConfig& c) { return c.maxRadiusVariance; }},
      {"minRadius", [](const ParticleConfig& c) { return c.minRadius; }},
      {"minRadiusVariance", [](const ParticleConfig& c) { return c.minRadiusVariance; }},
      {"rotatePerSecond", [](const ParticleConfig& c) { return c.rotatePerSecond; }},
      {"rotatePerSecondVariance",
       [](const ParticleConfig& c) { return c.rotatePerSecondVariance; }},
      {"startColorRed", [](const ParticleConfig& c) { return c.startColor.r; }},
      {"startColorGreen", [](const ParticleConfig& c) { return c.startColor.g; }},
      {"startColorBlue", [](const ParticleConfig& c) { return c.startColor.b; }},
      {"startColorAlpha", [](const ParticleConfig& c) { return c.startColor.a; }},
      {"startColorVarianceRed", [](const ParticleConfig& c) { return c.startColorVariance.r; }},
      {"startColorVarianceGreen", [](const ParticleConfig& c) { return c.startColorVariance.g; }},
      {"startColorVarianceBlue", [](const ParticleConfig& c) { return c.startColorVariance.b; }},
      {"startColorVarianceAlpha", [](const ParticleConfig& c) { return c.startColorVariance.a; }},
      {"finishColorRed", [](const ParticleConfig& c) { return c.finishColor.r; }},
      {"finishColorGreen", [](const ParticleConfig& c) { return c.finishColor.g; }},
      {"finishColorBlue", [](const ParticleConfig& c) { return c.finishColor.b; }},
      {"finishColorAlpha", [](const ParticleConfig& c) { return c.finishColor.a; }},
      {"finishColorVarianceRed", [](const ParticleConfig& c) { return c.finishColorVariance.r; }},
      {"finishColorVarianceGreen", [](const ParticleConfig& c) { return c.finishColorVariance.g; }},
      {"finishColorVarianceBlue", [](const ParticleConfig& c) { return c.finishColorVariance.b; }},
      {"finishColorVarianceAlpha", [](const ParticleConfig& c) { return c.finishColorVariance.a; }},
  };
  std::string body;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // All the numbers are positive, so none trips the checks for negative lives, rates or sizes.
    // The quarter is exact in binary and shows a value that was cut to an integer on the way.
    body += "<key>" + numbers[i].first + "</key><real>" + std::to_string(i + 1) + ".25</real>\n";
  }
  // Keys that are not plain floats are kept out of the table and checked one by one at the end.
  body +=
      "<key>emitterType</key><integer>1</integer>\n"
      "<key>maxParticles</key><integer>321</integer>\n"
      "<key>blendFuncSource</key><integer>1</integer>\n"
      "<key>blendFuncDestination</key><integer>1</integer>\n"
      "<key>rotationIsDir</key><true/>\n"
      "<key>textureFileName</key><string>particle_star.png</string>\n";
  Log log;
  const auto config = parseParticleConfig(plist(body), "all.plist", log);
  ASSERT_TRUE(config.has_value());
  EXPECT_TRUE(log.lines().empty());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // Colour channels are in the table too, with values far above 1 (startColorRed is the 31st
    // entry, so 31.25). Loading must therefore pass them through without clamping them to 0..1.
    EXPECT_FLOAT_EQ(numbers[i].second(*config), static_cast<float>(i + 1) + 0.25f)
        << numbers[i].first;
  }
  EXPECT_EQ(config->emitterType, EmitterType::Radial);
  EXPECT_EQ(config->maxParticles, 321);
  EXPECT_EQ(config->blendFuncSource, ParticleConfig::kBlendOne);
  EXPECT_EQ(config->blendFuncDestination, ParticleConfig::kBlendOne);
  EXPECT_TRUE(config->rotationIsDir);
  EXPECT_EQ(config->textureFileName, "particle_star.png");
}

// Files as designers' tools write them: a document type line, counts written as reals, numbers
// with spaces and signs, keys this engine does not use (an embedded texture among them).
TEST(ParticleConfigTest, AcceptsWhatDesignToolsWrite) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\"><dict>\n"
      "<key>configName</key><string>sparkle</string>\n"
      "<key>maxParticles</key><real>200</real>\n"
      "<key>emitterType</key><real>0.0</real>\n"
      "<key>angle</key><integer>45</integer>\n"
      "<key>speed</key><real> +12.5e1 </real>\n"
      "<key>gravityy</key><real>-3</real>\n"
      "<key>textureImageData</key><string>H4sIAAAAAAAAA+3BMQEAAADCoPVPbQ</string>\n"
      "<key>someArray</key><array><real>1</real></array>\n"
      "<key>someDict</key><dict><key>x</key><string>y</string></dict>\n"
      "<key>yCoordFlipped</key><integer>-1</integer>\n"
      "<key>rotationIsDir</key><real>1</real>\n"
      "<key>textureFileName</key><string>  particle_star.png </string>\n"
      "</dict></plist>\n";
  Log log;
  const auto config = parseParticleConfig(text, "designer.plist", log);
  ASSERT_TRUE(config.has_value());
  // The streamed message is evaluated only when the check fails, that is when there is at least
  // one line, so front() is never called on an empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  EXPECT_EQ(config->maxParticles, 200);
  // A count or a choice may be written as a real as long as it is whole: 0.0 is taken as 0, the
  // gravity emitter.
  EXPECT_EQ(config->emitterType, EmitterType::Gravity);
  EXPECT_FLOAT_EQ(config->angle, 45.0f);
  // The text is " +12.5e1 ": spaces and the plus sign are accepted, and the exponent gives 12.5 *
  // 10 = 125.
  EXPECT_FLOAT_EQ(config->speed, 125.0f);
  EXPECT_FLOAT_EQ(config->gravity.y, -3.0f);
  // A number is accepted for a flag, here 1 for true, whereas the broken-input test below expects
  // a string to be refused.
  EXPECT_TRUE(config->rotationIsDir);
  // The spaces around the name in the file must be gone, or a lookup by this name would miss.
  EXPECT_EQ(config->textureFileName, "particle_star.png");
  // No emission rate given: the pool refills over one lifespan.
  EXPECT_FALSE(config->emissionRate.has_value());
  // The text gives no lifespan either, so the divisor is the config's default, read from the
  // config instead of being repeated here.
  EXPECT_FLOAT_EQ(config->effectiveEmissionRate(), 200.0f / config->particleLifespan);
}

// Each case must yield neither a partial config nor a second message. The texts are compared in
// full, so rewording a message in the parser means changing it here too.
TEST(ParticleConfigTest, BrokenInputGivesOneLineNamingTheFileAndNoConfig) {
  struct Case {
    std::string what;
    std::string text;
    std::string line;  // the whole log line expected
  };
  // Several cases sit at limits. 1e39 fits a double but exceeds the largest float, about 3.4e38,
  // so it counts as not finite. A count of 1e30 must be compared with the 10000 limit before any
  // conversion to int, which could not hold it. A finish size of -2 is refused although -1 is
  // allowed, as -1 has a meaning of its own.
  const std::vector<Case> cases = {
      {"empty", "", "bad.plist: empty, expected a <plist>"},
      {"not XML", "maxParticles = 10\n",
       "bad.plist:1: not well-formed XML (XML_ERROR_PARSING_TEXT)"},
      {"unclosed", "<plist><dict>\n<key>angle</key>\n",
       "bad.plist:1: not well-formed XML (XML_ERROR_PARSING)"},
      {"wrong root", "<dict><key>angle</key><real>1</real></dict>",
       "bad.plist:1: root element is <dict>, expected <plist>"},
      {"plist without dict", "<plist>\n<array/>\n</plist>",
       "bad.plist:2: <plist> holds <array>, expected <dict>"},
      {"empty plist", "<plist></plist>", "bad.plist:1: <plist> holds nothing, expected <dict>"},
      {"value without key", plist("<real>1</real>\n"),
       "bad.plist:4: expected <key> in <dict>, found <real>"},
      {"key without value", plist("<key>angle</key>\n"), "bad.plist:4: key \"angle\" has no value"},
      {"key then key", plist("<key>angle</key>\n<key>speed</key><real>1</real>\n"),
       "bad.plist:4: key \"angle\" has no value"},
      {"string for a number", plist("<key>angle</key><string>90</string>\n"),
       "bad.plist:4: \"angle\" should be a number, found <string>"},
      {"bool for a count", plist("<key>maxParticles</key><true/>\n"),
       "bad.plist:4: \"maxParticles\" should be a number, found <true>"},
      {"number for the texture", plist("<key>textureFileName</key><real>3</real>\n"),
       "bad.plist:4: \"textureFileName\" should be a <string>, found <real>"},
      {"string for a flag", plist("<key>rotationIsDir</key><string>yes</string>\n"),
       "bad.plist:4: \"rotationIsDir\" should be <true/> or <false/>, found <string>"},
      {"word for a number", plist("<key>speed</key><real>fast</real>\n"),
       "bad.plist:4: \"speed\" value \"fast\" is not a number"},
      {"empty number", plist("<key>speed</key><real></real>\n"),
       "bad.plist:4: \"speed\" value \"\" is not a number"},
      {"fraction in an integer", plist("<key>angle</key><integer>1.5</integer>\n"),
       "bad.plist:4: \"angle\" value \"1.5\" is not an integer"},
      {"NaN", plist("<key>gravityy</key><real>nan</real>\n"),
       "bad.plist:4: \"gravityy\" value \"nan\" is not a finite number"},
      {"infinity", plist("<key>speed</key><real>inf</real>\n"),
       "bad.plist:4: \"speed\" value \"inf\" is not a finite number"},
      {"beyond float", plist("<key>speed</key><real>1e39</real>\n"),
       "bad.plist:4: \"speed\" value \"1e39\" is not a finite number"},
      {"negative count", plist("<key>maxParticles</key><integer>-5</integer>\n"),
       "bad.plist:4: maxParticles -5 is negative"},
      {"huge count", plist("<key>maxParticles</key><integer>2000000000</integer>\n"),
       "bad.plist:4: maxParticles 2000000000 is more than 10000"},
      {"count beyond any int", plist("<key>maxParticles</key><real>1e30</real>\n"),
       "bad.plist:4: maxParticles 1e30 is more than 10000"},
      {"fractional count", plist("<key>maxParticles</key><real>10.5</real>\n"),
       "bad.plist:4: \"maxParticles\" value \"10.5\" is not a whole number"},
      {"unknown emitter", plist("<key>emitterType</key><integer>2</integer>\n"),
       "bad.plist:4: emitterType 2 is neither 0 (gravity) nor 1 (radial)"},
      {"negative life", plist("<key>particleLifespan</key><real>-1</real>\n"),
       "bad.plist:4: particleLifespan -1 is negative"},
      {"negative rate", plist("<key>emissionRate</key><real>-10</real>\n"),
       "bad.plist:4: emissionRate -10 is negative"},
      {"negative start size", plist("<key>startParticleSize</key><real>-4</real>\n"),
       "bad.plist:4: startParticleSize -4 is negative"},
      {"negative finish size", plist("<key>finishParticleSize</key><real>-2</real>\n"),
       "bad.plist:4: finishParticleSize -2 is negative (only -1, \"as at the start\", may be)"},
      {"bogus blend", plist("<key>blendFuncSource</key><integer>12345</integer>\n"),
       "bad.plist:4: \"blendFuncSource\" value 12345 is not a blend factor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log log;
    EXPECT_FALSE(parseParticleConfig(c.text, "bad.plist", log).has_value());
    // Comparing with a one-element vector checks the number of lines as well as the text.
    EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
  }
}

// Here the message starts with the full path as passed in, with no line number, because no text
// was parsed. An absent file and a directory get different wording.
TEST(ParticleConfigTest, UnreadableFileGivesOneLineNamingIt) {
  const std::string missing = kParticleDir + "/no such effect.plist";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {missing, missing + ": no such particle file"},
      {kParticleDir, kParticleDir + ": is a directory, not a particle file"},
  };
  for (const auto& [path, line] : cases) {
    SCOPED_TRACE(path);
    Log log;
    EXPECT_FALSE(loadParticleConfig(path, log).has_value());
    EXPECT_EQ(log.lines(), std::vector<std::string>{line});
  }
}

// ---------------------------------------------------------------------------------------------
// Simulation

// A plain gravity emitter: 100 particles a second living 0.8..1.2 s, thrown up with spread.
ParticleConfig burstConfig() {
  ParticleConfig c;
  // At 100 a second and at most 1.2 s of life, about 120 particles are alive at once. The pool of
  // 500 is never the limit, so tests may work out counts from the rate alone.
  c.maxParticles = 500;
  c.emissionRate = 100.0f;
  // Negative means no end by itself; tests that need a burst shorten it with setDuration().
  c.duration = -1.0f;
  c.particleLifespan = 1.0f;
  c.particleLifespanVariance = 0.2f;
  c.angle = 90.0f;
  c.angleVariance = 40.0f;
  c.speed = 100.0f;
  c.speedVariance = 30.0f;
  c.gravity = {0, -50};
  c.sourcePositionVariance = {5, 5};
  c.startParticleSize = 20.0f;
  c.startParticleSizeVariance = 4.0f;
  return c;
}
// The lifespan plus its variance from burstConfig(), 1.0 + 0.2. Change it together with those two
// values.
constexpr float kLongestLife = 1.2f;

// Takes the whole number of steps nearest to seconds / dt. Stopping half a step early keeps
// rounding in t from adding one: for 0.3 s in steps of 0.05, t reaches about 0.25 on the sixth
// step, and the next value, about 0.3, is past the bound of 0.275.
void run(ParticleEmitter& emitter, float seconds, float dt) {
  for (float t = 0.0f; t < seconds - dt / 2; t += dt) emitter.update(dt);
}

TEST(ParticleEmitterTest, SameSeedAndStepsGiveTheSameParticles) {
  // Uneven steps summing to 0.382 s. Five rounds make 1.91 s, more than the longest life, so the
  // compared traces include deaths and the births that follow them.
  const std::vector<float> steps = {0.016f, 0.033f, 0.001f, 0.25f, 0.016f, 0.05f, 0.016f};
  // Generator and emitter are created anew in each call, so nothing but the seed can differ
  // between two runs.
  const auto play = [&steps](std::uint32_t seed) {
    Random random(seed);
    ParticleEmitter emitter(burstConfig(), random);
    emitter.setSourcePosition({300, 200});
    std::vector<float> trace;
    for (int round = 0; round < 5; ++round) {
      for (float dt : steps) {
        emitter.update(dt);
        for (const Particle& p : emitter.particles()) {
          trace.insert(trace.end(), {p.pos.x, p.pos.y, p.size, p.rotation, p.timeToLive});
        }
      }
    }
    return trace;
  };
  const auto first = play(42);
  ASSERT_FALSE(first.empty());
  // Floats are compared exactly on purpose: the same seed and the same steps must give identical
  // values, not merely close ones.
  EXPECT_EQ(first, play(42));
  // Guards against a trace that ignores the generator, which would pass the check above trivially.
  EXPECT_NE(first, play(43));
}

TEST(ParticleEmitterTest, NeverMoreThanMaxParticlesWhateverTheStep) {
  ParticleConfig c = burstConfig();
  c.maxParticles = 10;
  // The first 0.02 s step alone calls for 20 particles, twice the pool. Lives are at least 4.8 s
  // and the loop lasts 2 s, so nobody dies and the count must end at exactly 10.
  c.emissionRate = 1000.0f;
  c.particleLifespan = 5.0f;
  Random random(1);
  ParticleEmitter emitter(c, random);
  for (int i = 0; i < 100; ++i) {
    emitter.update(0.02f);
    ASSERT_LE(emitter.particleCount(), 10u);
  }
  EXPECT_EQ(emitter.particleCount(), 10u);

  // A step of hours (a paused game coming back) or worse must return at once, still capped.
  for (float dt : {1.0e6f, 1.0e30f, std::numeric_limits<float>::infinity(), 0.02f}) {
    // Only the cap is checked: after such a step all particles may have died or new ones may have
    // taken their places. The last, ordinary step shows that the emitter still works after an
    // infinite one.
    emitter.update(dt);
    EXPECT_LE(emitter.particleCount(), 10u) << dt;
  }
  // A full pool owes nothing: five particles born together die together, and the step that
  // frees their places refills at the rate (one or two), not with all that was missed meanwhile.
  ParticleConfig slow = burstConfig();
  slow.maxParticles = 5;
  slow.emissionRate = 10.0f;
  slow.particleLifespan = 1.0f;
  // No variance, so that all five particles run out in the same step.
  slow.particleLifespanVariance = 0.0f;
  Random random2(1);
  ParticleEmitter refill(slow, random2);
  // One step of 0.5 s at 10 a second gives birth to the five together and fills the pool.
  refill.update(0.5f);
  ASSERT_EQ(refill.particleCount(), 5u);
  // Stops at the first step that changes the count; the limit of 20 steps (2 s) only prevents an
  // endless loop if nothing ever dies.
  for (int i = 0; i < 20 && refill.particleCount() == 5u; ++i) refill.update(0.1f);
  EXPECT_GE(refill.particleCount(), 1u);
  // A 0.1 s step at 10 a second is worth one birth, or two with a carried fraction. Had the full
  // second of waiting been saved up, ten would be due and all five places would fill at once.
  EXPECT_LE(refill.particleCount(), 2u);
}

TEST(ParticleEmitterTest, StepsThatAreNotPositiveDoNothing) {
  Random random(3);
  ParticleEmitter emitter(burstConfig(), random);
  // Leaves about 30 particles, none old enough to die, so front() below has something to return.
  run(emitter, 0.3f, 0.05f);
  const std::size_t count = emitter.particleCount();
  const double elapsed = emitter.elapsed();
  const Vec2 first = emitter.particles().front().pos;
  // NaN needs its own case: every ordering comparison with it is false, so a test for dt <= 0
  // would let it through where a test for not dt > 0 stops it.
  for (float dt : {0.0f, -1.0f, -std::numeric_limits<float>::infinity(),
                   std::numeric_limits<float>::quiet_NaN()}) {
    emitter.update(dt);
  }
  EXPECT_EQ(emitter.particleCount(), count);
  EXPECT_EQ(emitter.elapsed(), elapsed);
  EXPECT_EQ(emitter.particles().front().pos, first);
}

// The game's bursts: a file's emitter given a duration of 0.5 s.
TEST(ParticleEmitterTest, HalfSecondBurstStopsEmittingThenEmpties) {
  for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 120.0f}) {
    SCOPED_TRACE(dt);
    Random random(5);
    ParticleEmitter emitter(burstConfig(), random);
    // Replaces the endless duration of burstConfig().
    emitter.setDuration(0.5f);
    EXPECT_FLOAT_EQ(emitter.duration(), 0.5f);
    run(emitter, 0.45f, dt);
    EXPECT_TRUE(emitter.isActive());
    // Now 0.55 s in, just past the end of the burst at every one of the three frame rates.
    run(emitter, 0.1f, dt);
    EXPECT_FALSE(emitter.isActive());
    // No particle has died yet (the shortest life is 0.8 s), so all that were emitted are here:
    // the rate times the duration, whatever the frame rate.
    const std::size_t emitted = emitter.particleCount();
    // 100 a second for 0.5 s is 50; one particle either way allows for where the steps fall around
    // the end.
    EXPECT_NEAR(static_cast<double>(emitted), 50.0, 1.0);
    // This brings the time to about 0.75 s, still short of the 0.8 s minimum life, so an unchanged
    // count really means no births and not births balanced by deaths.
    run(emitter, 0.2f, dt);
    EXPECT_EQ(emitter.particleCount(), emitted);  // no more emission
    // The last particle is born at about 0.5 s and lives at most 1.2 s, so by about 1.95 s all are
    // gone.
    run(emitter, kLongestLife, dt);
    EXPECT_EQ(emitter.particleCount(), 0u);
    run(emitter, 2.0f, dt);
    EXPECT_EQ(emitter.particleCount(), 0u);  // stays an empty system
    EXPECT_FALSE(emitter.isActive());
  }
}

TEST(ParticleEmitterTest, ResetRestartsAFinishedBurst) {
  Random random(9);
  ParticleEmitter emitter(burstConfig(), random);
  emitter.setDuration(0.5f);
  run(emitter, 0.3f, 0.05f);
  emitter.resetSystem();  // mid-run: particles go, time starts again
  EXPECT_EQ(emitter.particleCount(), 0u);
  EXPECT_EQ(emitter.elapsed(), 0.0);
  run(emitter, 0.4f, 0.05f);
  EXPECT_TRUE(emitter.isActive());  // 0.4 s since the reset, not 0.7 s since the start
  // Far beyond the end of emission plus the longest life, so the second reset starts from an
  // emitter that is both inactive and empty.
  run(emitter, 3.0f, 0.05f);
  ASSERT_FALSE(emitter.isActive());
  ASSERT_EQ(emitter.particleCount(), 0u);

  // Unlike the reset in mid-run, this one must also make an inactive emitter active again, and
  // keep the 0.5 s duration set earlier.
  emitter.resetSystem();
  EXPECT_TRUE(emitter.isActive());
  run(emitter, 0.2f, 0.05f);
  EXPECT_GT(emitter.particleCount(), 0u);
}

TEST(ParticleEmitterTest, StopLetsLiveParticlesFinish) {
  Random random(11);
  ParticleEmitter emitter(burstConfig(), random);  // runs for ever
  run(emitter, 1.0f, 0.05f);
  ASSERT_TRUE(emitter.isActive());
  emitter.stopSystem();
  EXPECT_FALSE(emitter.isActive());
  // Updated after each step, so the count is compared with the step before and even a single birth
  // that outnumbers the deaths is caught.
  std::size_t previous = emitter.particleCount();
  ASSERT_GT(previous, 0u);
  for (int i = 0; i < 30; ++i) {
    emitter.update(0.05f);
    ASSERT_LE(emitter.particleCount(), previous);
    previous = emitter.particleCount();
  }
  EXPECT_EQ(emitter.particleCount(), 0u);  // 1.5 s is longer than any life
  // A stopped system restarts only when reset.
  run(emitter, 1.0f, 0.05f);
  EXPECT_EQ(emitter.particleCount(), 0u);
  emitter.resetSystem();
  run(emitter, 0.1f, 0.05f);
  EXPECT_GT(emitter.particleCount(), 0u);
}

// The node moves the source to its world position; what was emitted stays where it was born.
TEST(ParticleEmitterTest, EmittedParticlesStayWhenTheSourceMoves) {
  // No speed, gravity or position variance is set: the test relies on the defaults leaving a
  // particle exactly at its birthplace, which is why positions can be compared with ==.
  ParticleConfig c;
  c.maxParticles = 100;
  c.emissionRate = 10.0f;
  // Longer than the 2 s played, so no particle dies and the first `before` indexes still belong to
  // the particles born at the old position.
  c.particleLifespan = 10.0f;
  Random random(2);
  ParticleEmitter emitter(c, random);
  emitter.setSourcePosition({100, 50});
  run(emitter, 1.0f, 0.1f);
  const std::size_t before = emitter.particleCount();
  ASSERT_GT(before, 0u);
  emitter.setSourcePosition({900, 700});
  run(emitter, 1.0f, 0.1f);
  ASSERT_GT(emitter.particleCount(), before);
  for (std::size_t i = 0; i < emitter.particleCount(); ++i) {
    // This also fixes the list order: new particles go after the older ones.
    EXPECT_EQ(emitter.particles()[i].pos, i < before ? Vec2(100, 50) : Vec2(900, 700)) << i;
  }
}

// Lives of very different lengths, so that particles die here and there in the list: each
// step keeps the living in their order, each with every one of its values.
TEST(ParticleEmitterTest, ParticlesDyingAnywhereLeaveTheOthersInOrderAndWhole) {
  ParticleConfig c;
  c.maxParticles = 200;
  // 400 a second for 0.3 s gives about 120 births, below the pool of 200, so the cap turns none
  // away.
  c.emissionRate = 400.0f;
  c.duration = 0.3f;
  c.particleLifespan = 0.5f;
  // Lives spread from 0.05 to 0.95 s, so neighbours in the list die in quite different steps.
  c.particleLifespanVariance = 0.45f;
  c.speed = 50;
  c.speedVariance = 40;
  c.angleVariance = 180;
  c.radialAcceleration = -20;
  c.tangentialAcceleration = 15;
  c.startColorVariance = {0.3f, 0.3f, 0.3f, 0};
  Random random(7);
  ParticleEmitter emitter(c, random);
  // Runs through the whole burst. The steps below must add no particles, as a newborn at the end
  // of `after` would break the final size check.
  run(emitter, 0.3f, 0.05f);
  int deaths = 0;
  for (int step = 0; step < 12; ++step) {
    // A copy, because the next update changes the emitter's own list.
    const std::vector<Particle> before = emitter.particles();
    emitter.update(0.05f);
    const std::vector<Particle> after = emitter.particles();
    // Advanced alone, each survivor of `before` must be the next one of `after`.
    std::size_t next = 0;
    for (const Particle& p : before) {
      // A particle with exactly no time left counts as dead. The subtraction is done in float,
      // with the same step as the update, to decide borderline cases alike.
      if (!(p.timeToLive - 0.05f > 0.0f)) {
        ++deaths;
        continue;
      }
      ASSERT_LT(next, after.size());
      // next moves on only for survivors, so a swapped pair or a wrongly removed particle puts
      // every later comparison out of step.
      const Particle& q = after[next++];
      EXPECT_FLOAT_EQ(q.timeToLive, p.timeToLive - 0.05f);
      // These values stay fixed for a particle's whole life, so they are compared exactly; a slot
      // only partly copied while closing a gap would show here.
      EXPECT_EQ(q.startPos, p.startPos);
      EXPECT_EQ(q.deltaColor.r, p.deltaColor.r);
      EXPECT_EQ(q.deltaSize, p.deltaSize);
      EXPECT_EQ(q.radialAccel, p.radialAccel);
    }
    EXPECT_EQ(next, after.size());
  }
  // Makes sure the run had enough deaths for the order check to mean something.
  EXPECT_GT(deaths, 20);
}

// One particle, no spread: gravity bends it, size and colour go from start to finish over its
// life, and -1 as the finish size keeps the start size.
TEST(ParticleEmitterTest, GravityParticleFollowsItsConfig) {
  ParticleConfig c;
  c.maxParticles = 1;
  // 1000 a second makes a single step of 0.001 s enough for the one birth.
  c.emissionRate = 1000.0f;
  c.particleLifespan = 2.0f;
  c.angle = 0.0f;  // to the right
  c.speed = 100.0f;
  c.gravity = {0, -100};
  c.startParticleSize = 10.0f;
  c.finishParticleSize = 30.0f;
  c.rotationStart = 0.0f;
  c.rotationEnd = 90.0f;
  c.startColor = {1, 0, 0, 1};
  c.finishColor = {0, 0, 1, 0};
  Random random(4);
  ParticleEmitter emitter(c, random);
  emitter.update(0.001f);
  ASSERT_EQ(emitter.particleCount(), 1u);
  // Half of the 2 s life, so every value that runs from start to finish should be midway: size
  // between 10 and 30 is 20, rotation between 0 and 90 is 45, and the colour channels are 0.5.
  run(emitter, 1.0f, 0.01f);
  const Particle& p = emitter.particles().front();
  EXPECT_NEAR(p.pos.x, 100.0f, 1.0f);
  // -100 * 1 * 1 / 2 = -50, with y pointing up. The wider tolerance leaves room for motion
  // computed in steps instead of by the formula.
  EXPECT_NEAR(p.pos.y, -50.0f, 2.0f);  // half of g t^2
  EXPECT_NEAR(p.size, 20.0f, 0.2f);
  EXPECT_NEAR(p.rotation, 45.0f, 0.5f);
  EXPECT_NEAR(p.color.r, 0.5f, 0.01f);
  EXPECT_NEAR(p.color.b, 0.5f, 0.01f);
  EXPECT_NEAR(p.color.a, 0.5f, 0.01f);

  c.finishParticleSize = ParticleConfig::kSameAsStartSize;
  // With a spread on the start size, the finish must follow the size this particle was actually
  // given, not the 10 in the config.
  c.startParticleSizeVariance = 5.0f;
  Random random2(4);
  ParticleEmitter same(c, random2);
  same.update(0.001f);
  const float start = same.particles().front().size;
  // Stays below the 2 s life, so the particle is still there to be measured.
  run(same, 1.5f, 0.01f);
  EXPECT_FLOAT_EQ(same.particles().front().size, start);
}

// Despite the names, the radius runs from maxRadius at birth to minRadius at death, whichever is
// larger; here it grows from 10 to 110.
TEST(ParticleEmitterTest, RadialParticleCirclesFromMaxToMinRadius) {
  ParticleConfig c;
  c.emitterType = EmitterType::Radial;
  c.maxParticles = 1;
  c.emissionRate = 1000.0f;
  c.particleLifespan = 1.0f;
  c.angle = 0.0f;
  c.maxRadius = 10.0f;
  c.minRadius = 110.0f;
  c.rotatePerSecond = 180.0f;
  Random random(6);
  ParticleEmitter emitter(c, random);
  emitter.setSourcePosition({500, 400});
  emitter.update(0.001f);
  ASSERT_EQ(emitter.particleCount(), 1u);
  // Born at angle 0 and radius 10, hence 500 + 10. A full step of movement would already give a
  // radius of 10.1, outside the tolerance, so a newborn must not be advanced by the step that
  // creates it.
  EXPECT_NEAR(emitter.particles().front().pos.x, 510.0f, 0.01f);
  EXPECT_NEAR(emitter.particles().front().pos.y, 400.0f, 0.01f);
  emitter.setSourcePosition({0, 0});  // the circle's centre was fixed at birth
  run(emitter, 0.5f, 0.01f);
  const Particle& p = emitter.particles().front();
  // Halfway through the 1 s life: 10 + (110 - 10) * 0.5 = 60.
  EXPECT_NEAR(p.pos.distance({500, 400}), 60.0f, 1.0f);
  // 180 degrees a second for 0.5 s is 90 degrees. The x value alone would also fit a clockwise
  // turn, so the check on y settles the direction.
  EXPECT_NEAR(p.pos.x, 500.0f, 1.0f);  // a quarter turn, counter-clockwise: straight above
  EXPECT_GT(p.pos.y, 400.0f);
}

}  // namespace
}  // namespace engine
