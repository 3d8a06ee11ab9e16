/*
 * Turns a particle emitter's XML property list into a ParticleConfig, or logs one line saying why
 * it was refused. Loading reads the file under a size limit and hands its text to the parser,
 * which walks the <dict> as strict key/value pairs and applies each pair to a config that starts
 * from its defaults. Plain numbers go through a table that maps key names to config fields, and
 * the remaining keys have branches of their own. The first error fills a Problem and ends the
 * parse, so a caller gets a whole config or none. Parsing never logs by itself: the two public
 * functions report the Problem with the source's name.
 */
#include "engine/effects/ParticleConfig.h"

#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "engine/base/FileRead.h"

namespace engine {

// Particles per second. A rate written in the file wins, even a rate of 0, because the test is for
// presence and not for value. Otherwise the rate is the one that keeps maxParticles alive at once:
// 100 particles living 2 seconds each give 50 per second.
float ParticleConfig::effectiveEmissionRate() const {
  if (emissionRate) return *emissionRate;
  if (particleLifespan > 0.0f) return static_cast<float>(maxParticles) / particleLifespan;
  // A lifespan of 0 passes the parser, so the division above is guarded and the derived rate
  // becomes 0.
  return 0.0f;
}

namespace {

// Why a file was refused, and where (0 when no line applies).
struct Problem {
  int line = 0;
  std::string message;
};

// Keys whose value is a plain number.
using FloatSlot = float* (*)(ParticleConfig&);
// Pairs a key with a function that returns the address of its field. A function is used because a
// pointer to member cannot reach into a nested field such as gravity.x. The lambdas capture
// nothing, which is what lets them convert to the plain function pointer.
struct FloatKey {
  std::string_view key;
  FloatSlot slot;
};

// Variance keys appear under two spellings in the wild ("radialAccelVariance" is what the
// designers write; the long form is accepted as well).
const std::array kFloatKeys = {
    FloatKey{"duration", [](ParticleConfig& c) { return &c.duration; }},
    FloatKey{"particleLifespan", [](ParticleConfig& c) { return &c.particleLifespan; }},
    FloatKey{"particleLifespanVariance",
             [](ParticleConfig& c) { return &c.particleLifespanVariance; }},
    FloatKey{"angle", [](ParticleConfig& c) { return &c.angle; }},
    FloatKey{"angleVariance", [](ParticleConfig& c) { return &c.angleVariance; }},
    FloatKey{"sourcePositionVariancex",
             [](ParticleConfig& c) { return &c.sourcePositionVariance.x; }},
    FloatKey{"sourcePositionVariancey",
             [](ParticleConfig& c) { return &c.sourcePositionVariance.y; }},
    FloatKey{"speed", [](ParticleConfig& c) { return &c.speed; }},
    FloatKey{"speedVariance", [](ParticleConfig& c) { return &c.speedVariance; }},
    FloatKey{"gravityx", [](ParticleConfig& c) { return &c.gravity.x; }},
    FloatKey{"gravityy", [](ParticleConfig& c) { return &c.gravity.y; }},
    FloatKey{"radialAcceleration", [](ParticleConfig& c) { return &c.radialAcceleration; }},
    FloatKey{"radialAccelVariance", [](ParticleConfig& c) { return &c.radialAccelVariance; }},
    FloatKey{"radialAccelerationVariance",
             [](ParticleConfig& c) { return &c.radialAccelVariance; }},
    FloatKey{"tangentialAcceleration", [](ParticleConfig& c) { return &c.tangentialAcceleration; }},
    FloatKey{"tangentialAccelVariance",
             [](ParticleConfig& c) { return &c.tangentialAccelVariance; }},
    FloatKey{"tangentialAccelerationVariance",
             [](ParticleConfig& c) { return &c.tangentialAccelVariance; }},
    FloatKey{"maxRadius", [](ParticleConfig& c) { return &c.maxRadius; }},
    FloatKey{"maxRadiusVariance", [](ParticleConfig& c) { return &c.maxRadiusVariance; }},
    FloatKey{"minRadius", [](ParticleConfig& c) { return &c.minRadius; }},
    FloatKey{"minRadiusVariance", [](ParticleConfig& c) { return &c.minRadiusVariance; }},
    FloatKey{"rotatePerSecond", [](ParticleConfig& c) { return &c.rotatePerSecond; }},
    FloatKey{"rotatePerSecondVariance",
             [](ParticleConfig& c) { return &c.rotatePerSecondVariance; }},
    FloatKey{"startParticleSize", [](ParticleConfig& c) { return &c.startParticleSize; }},
    FloatKey{"startParticleSizeVariance",
             [](ParticleConfig& c) { return &c.startParticleSizeVariance; }},
    FloatKey{"finishParticleSize", [](ParticleConfig& c) { return &c.finishParticleSize; }},
    FloatKey{"finishParticleSizeVariance",
             [](ParticleConfig& c) { return &c.finishParticleSizeVariance; }},
    FloatKey{"rotationStart", [](ParticleConfig& c) { return &c.rotationStart; }},
    FloatKey{"rotationStartVariance", [](ParticleConfig& c) { return &c.rotationStartVariance; }},
    FloatKey{"rotationEnd", [](ParticleConfig& c) { return &c.rotationEnd; }},
    FloatKey{"rotationEndVariance", [](ParticleConfig& c) { return &c.rotationEndVariance; }},
    FloatKey{"startColorRed", [](ParticleConfig& c) { return &c.startColor.r; }},
    FloatKey{"startColorGreen", [](ParticleConfig& c) { return &c.startColor.g; }},
    FloatKey{"startColorBlue", [](ParticleConfig& c) { return &c.startColor.b; }},
    FloatKey{"startColorAlpha", [](ParticleConfig& c) { return &c.startColor.a; }},
    FloatKey{"startColorVarianceRed", [](ParticleConfig& c) { return &c.startColorVariance.r; }},
    FloatKey{"startColorVarianceGreen", [](ParticleConfig& c) { return &c.startColorVariance.g; }},
    FloatKey{"startColorVarianceBlue", [](ParticleConfig& c) { return &c.startColorVariance.b; }},
    FloatKey{"startColorVarianceAlpha", [](ParticleConfig& c) { return &c.startColorVariance.a; }},
    FloatKey{"finishColorRed", [](ParticleConfig& c) { return &c.finishColor.r; }},
    FloatKey{"finishColorGreen", [](ParticleConfig& c) { return &c.finishColor.g; }},
    FloatKey{"finishColorBlue", [](ParticleConfig& c) { return &c.finishColor.b; }},
    FloatKey{"finishColorAlpha", [](ParticleConfig& c) { return &c.finishColor.a; }},
    FloatKey{"finishColorVarianceRed", [](ParticleConfig& c) { return &c.finishColorVariance.r; }},
    FloatKey{"finishColorVarianceGreen",
             [](ParticleConfig& c) { return &c.finishColorVariance.g; }},
    FloatKey{"finishColorVarianceBlue", [](ParticleConfig& c) { return &c.finishColorVariance.b; }},
    FloatKey{"finishColorVarianceAlpha",
             [](ParticleConfig& c) { return &c.finishColorVariance.a; }},
};

// Keys that need a whole number and a range check of their own. The id picks the check in
// applyEntry, where the two blend keys share one.
enum class IntKey { EmitterType, MaxParticles, BlendSource, BlendDestination };
struct IntKeyName {
  std::string_view key;
  IntKey id;
};
const std::array kIntKeys = {
    IntKeyName{"emitterType", IntKey::EmitterType},
    IntKeyName{"maxParticles", IntKey::MaxParticles},
    IntKeyName{"blendFuncSource", IntKey::BlendSource},
    IntKeyName{"blendFuncDestination", IntKey::BlendDestination},
};

// Strips ASCII white space from both ends. The result is a view into the caller's characters, so
// it must not outlive them.
std::string_view trim(std::string_view s) {
  const auto isSpace = [](char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v';
  };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Accepts one optional sign followed by at least one digit: "+5" and "-3" pass, while "", "-",
// "1.0" and "1e3" do not.
bool isIntegerText(std::string_view s) {
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
  if (s.empty()) return false;
  for (char ch : s) {
    if (ch < '0' || ch > '9') return false;
  }
  return true;
}

// GetText() gives null for an element without text, such as <string/>, which becomes an empty
// string here. The result is a copy, so it does not depend on the document's lifetime.
std::string elementText(const tinyxml2::XMLElement& e) {
  const char* text = e.GetText();
  return std::string(trim(text ? text : ""));
}

std::string tagOf(const tinyxml2::XMLElement& e) { return std::string("<") + e.Name() + ">"; }

// The string_view operand makes this a comparison of characters, not of pointers. It is
// case-sensitive.
bool named(const tinyxml2::XMLElement& e, std::string_view name) { return e.Name() == name; }

// Reads a <real> or <integer> value as a finite number.
std::optional<double> readNumber(const tinyxml2::XMLElement& value, std::string_view key,
                                 Problem& problem) {
  const bool isInteger = named(value, "integer");
  if (!isInteger && !named(value, "real")) {
    problem = {value.GetLineNum(),
               "\"" + std::string(key) + "\" should be a number, found " + tagOf(value)};
    return std::nullopt;
  }
  // Keeps the characters alive for the view below and keeps the original spelling, sign included,
  // for the messages.
  const std::string text = elementText(value);
  std::string_view digits = text;
  // from_chars accepts a leading minus but not a leading plus, so a plus is removed first.
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double number = 0.0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The whole text has to be used up: "12px" stops at the "p" and is refused, not read as 12.
  const bool parsed = !digits.empty() && ec == std::errc() && end == digits.data() + digits.size();
  // "1.5" parses as a double, so the spelling of an <integer> is checked separately, on the text
  // as written.
  if (!parsed || (isInteger && !isIntegerText(text))) {
    problem = {value.GetLineNum(), "\"" + std::string(key) + "\" value \"" + text + "\" is not " +
                                       (isInteger ? "an integer" : "a number")};
    return std::nullopt;
  }
  // from_chars also reads "inf" and "nan", which stop here. The bound lies just below the largest
  // float (about 3.4e38), so callers can narrow the result to float without overflow.
  if (!std::isfinite(number) || std::fabs(number) > 3.0e38) {
    problem = {value.GetLineNum(),
               "\"" + std::string(key) + "\" value \"" + text + "\" is not a finite number"};
    return std::nullopt;
  }
  return number;
}

// Files write these factors in decimal: 768 to 776 and 32769 to 32772 are the two ranges, so 770
// is accepted and 2 is refused.
bool knownBlendFactor(int f) {
  // zero, one, the colour and alpha factors, and the constant-colour factors.
  return f == 0 || f == 1 || (f >= 0x0300 && f <= 0x0308) || (f >= 0x8001 && f <= 0x8004);
}

// Applies one key/value pair to the config; unknown keys are ignored.
bool applyEntry(std::string_view key, const tinyxml2::XMLElement& value, ParticleConfig& config,
                Problem& problem) {
  const int line = value.GetLineNum();
  const std::string keyText(key);
  // A key that occurs twice, or under both of its spellings, writes the same field again, so the
  // last one in the file wins.
  for (const FloatKey& f : kFloatKeys) {
    if (f.key != key) continue;
    const auto number = readNumber(value, key, problem);
    if (!number) return false;
    const float v = static_cast<float>(*number);
    const std::string text = elementText(value);
    // Zero is allowed; effectiveEmissionRate() copes with it.
    if (key == "particleLifespan" && v < 0.0f) {
      problem = {line, "particleLifespan " + text + " is negative"};
      return false;
    }
    if (key == "startParticleSize" && v < 0.0f) {
      problem = {line, "startParticleSize " + text + " is negative"};
      return false;
    }
    // The one negative size let through is the marker value, compared exactly: -1 and -1.0 pass,
    // -0.5 does not.
    if (key == "finishParticleSize" && v < 0.0f && v != ParticleConfig::kSameAsStartSize) {
      problem = {line, "finishParticleSize " + text +
                           " is negative (only -1, \"as at the start\", "
                           "may be)"};
      return false;
    }
    *f.slot(config) = v;
    return true;
  }
  // Not in the float table because the field is optional: assigning it also records that the file
  // gave a rate, so a written 0 is kept apart from no rate at all.
  if (key == "emissionRate") {
    const auto number = readNumber(value, key, problem);
    if (!number) return false;
    if (*number < 0.0) {
      problem = {line, "emissionRate " + elementText(value) + " is negative"};
      return false;
    }
    config.emissionRate = static_cast<float>(*number);
    return true;
  }
  for (const IntKeyName& k : kIntKeys) {
    if (k.key != key) continue;
    const auto number = readNumber(value, key, problem);
    if (!number) return false;
    const std::string text = elementText(value);
    // The test is on the value, not on the element's type, so <real>4.0</real> is accepted and
    // <real>4.5</real> is refused.
    if (*number != std::floor(*number)) {
      problem = {line, "\"" + keyText + "\" value \"" + text + "\" is not a whole number"};
      return false;
    }
    // Every whole-number key has a small range of sense, checked below; clamping first keeps
    // the conversion defined without changing which values are refused.
    const int v = static_cast<int>(std::clamp(*number, -1.0e9, 1.0e9));
    switch (k.id) {
      case IntKey::EmitterType:
        if (v != 0 && v != 1) {
          problem = {line, "emitterType " + text + " is neither 0 (gravity) nor 1 (radial)"};
          return false;
        }
        config.emitterType = v == 0 ? EmitterType::Gravity : EmitterType::Radial;
        return true;
      case IntKey::MaxParticles:
        if (v < 0) {
          problem = {line, "maxParticles " + text + " is negative"};
          return false;
        }
        if (v > ParticleConfig::kMaxParticlesLimit) {
          problem = {line, "maxParticles " + text + " is more than " +
                               std::to_string(ParticleConfig::kMaxParticlesLimit)};
          return false;
        }
        config.maxParticles = v;
        return true;
      case IntKey::BlendSource:
      case IntKey::BlendDestination:
        if (!knownBlendFactor(v)) {
          problem = {line, "\"" + keyText + "\" value " + text + " is not a blend factor"};
          return false;
        }
        (k.id == IntKey::BlendSource ? config.blendFuncSource : config.blendFuncDestination) = v;
        return true;
    }
  }
  // Takes <true/>, <false/> or a number, where every value other than 0 means true.
  if (key == "rotationIsDir") {
    if (named(value, "true") || named(value, "false")) {
      config.rotationIsDir = named(value, "true");
      return true;
    }
    if (!named(value, "integer") && !named(value, "real")) {
      problem = {line, "\"rotationIsDir\" should be <true/> or <false/>, found " + tagOf(value)};
      return false;
    }
    const auto number = readNumber(value, key, problem);
    if (!number) return false;
    config.rotationIsDir = *number != 0.0;
    return true;
  }
  if (key == "textureFileName") {
    if (!named(value, "string")) {
      problem = {line, "\"textureFileName\" should be a <string>, found " + tagOf(value)};
      return false;
    }
    config.textureFileName = elementText(value);
    return true;
  }
  // Returning true keeps the walk going, so files with extra keys still load. The value of such a
  // key is not checked at all.
  return true;  // a key this engine does not use
}

// Builds the config in a local and returns it only after the last pair. Each failing path fills
// `problem` before it returns nothing, which the callers rely on for their log line.
std::optional<ParticleConfig> parseDocument(const std::string& xmlText, Problem& problem) {
  tinyxml2::XMLDocument doc;
  if (doc.Parse(xmlText.data(), xmlText.size()) != tinyxml2::XML_SUCCESS) {
    if (doc.ErrorID() == tinyxml2::XML_ERROR_EMPTY_DOCUMENT) {
      problem = {0, "empty, expected a <plist>"};
    } else {
      problem = {doc.ErrorLineNum(), std::string("not well-formed XML (") + doc.ErrorName() + ")"};
    }
    return std::nullopt;
  }
  const tinyxml2::XMLElement* root = doc.RootElement();
  // Text holding only a comment or a declaration can be well-formed and still have no root
  // element.
  if (!root) {
    problem = {0, "holds no element, expected a <plist>"};
    return std::nullopt;
  }
  if (!named(*root, "plist")) {
    problem = {root->GetLineNum(), "root element is " + tagOf(*root) + ", expected <plist>"};
    return std::nullopt;
  }
  const tinyxml2::XMLElement* dict = root->FirstChildElement();
  if (!dict || !named(*dict, "dict")) {
    problem = {
        dict ? dict->GetLineNum() : root->GetLineNum(),
        "<plist> holds " + (dict ? tagOf(*dict) : std::string("nothing")) + ", expected <dict>"};
    return std::nullopt;
  }
  // Keys absent from the file keep the defaults, so an empty <dict> yields a default config.
  ParticleConfig config;
  for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e;) {
    if (!named(*e, "key")) {
      problem = {e->GetLineNum(), "expected <key> in <dict>, found " + tagOf(*e)};
      return std::nullopt;
    }
    const std::string key = elementText(*e);
    const tinyxml2::XMLElement* value = e->NextSiblingElement();
    // Two keys in a row mean the first has no value. Without this check
    // <key>speed</key><key>angle</key> would take the second key as the value and pair everything
    // after it wrongly.
    if (!value || named(*value, "key")) {
      problem = {e->GetLineNum(), "key \"" + key + "\" has no value"};
      return std::nullopt;
    }
    if (!applyEntry(key, *value, config, problem)) return std::nullopt;
    // Steps over the key and its value together, so `e` is at a key position on every turn.
    e = value->NextSiblingElement();
  }
  return config;
}

// The message may quote text from the file, so it is passed as an argument and not as the format;
// a percent sign in it prints as it is.
void report(Log& log, const std::string& sourceName, const Problem& problem) {
  if (problem.line > 0) {
    log.writef("%s:%d: %s", sourceName.c_str(), problem.line, problem.message.c_str());
  } else {
    log.writef("%s: %s", sourceName.c_str(), problem.message.c_str());
  }
}

}  // namespace

// `sourceName` only labels the log line; nothing is opened under that name.
std::optional<ParticleConfig> parseParticleConfig(const std::string& xmlText,
                                                  const std::string& sourceName, Log& log) {
  Problem problem;
  auto config = parseDocument(xmlText, problem);
  if (!config) report(log, sourceName, problem);
  return config;
}

// The path doubles as the source name in messages. Each failure logs once, either here or in
// parseParticleConfig.
std::optional<ParticleConfig> loadParticleConfig(const std::string& path, Log& log) {
  const FileRead file = readRegularFile(path, kParticleFileMaxBytes);
  switch (file.status) {
    case FileReadStatus::Ok:
      return parseParticleConfig(file.text, path, log);
    case FileReadStatus::Missing:
      report(log, path, {0, "no such particle file"});
      break;
    case FileReadStatus::NotRegular: {
      std::string what = file.error;
      // Replaces everything from the last "regular file" to the end of the message. The reader's
      // wording must contain that phrase: otherwise rfind gives npos, and replace throws
      // std::out_of_range.
      what.replace(what.rfind("regular file"), std::string::npos, "particle file");
      report(log, path, {0, what});
      break;
    }
    // The remaining statuses are reported in the reader's own words.
    default:
      report(log, path, {0, file.error});
      break;
  }
  return std::nullopt;
}

}  // namespace engine
