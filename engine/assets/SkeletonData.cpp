/*
 * Turns a skeleton's JSON text and its texture atlas into one SkeletonData, with names resolved to
 * indices and lengths multiplied by a caller's scale. Loading reads the text, loads the atlas,
 * checks size and nesting, parses, then walks bones, slots, skins and animations in that order,
 * because later parts look up names that earlier parts registered. A broken rule throws, and the
 * parse function turns the throw into one log line and an empty result. Features that are not
 * supported do not stop the load; they are gathered by kind and handed back as readable lines
 * beside the data.
 */
#include "engine/assets/SkeletonData.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "engine/base/FileRead.h"
#include "engine/base/Log.h"

namespace engine {

using Json = nlohmann::json;

// Scans in file order and gives -1 when no bone has the name, so test the result before using it
// as an index.
int SkeletonData::findBone(const std::string& name) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return static_cast<int>(i);
  return -1;
}

// The pointer leads into the animations vector, so it lasts no longer than this object and is lost
// if that vector is changed.
const SkeletonAnimation* SkeletonData::findAnimation(const std::string& name) const {
  for (const SkeletonAnimation& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

// Attachments are kept per slot, in step with the slots vector. A slot of -1, as findSlot gives
// for an unknown name, and an empty name, which stands for a slot showing nothing, both end in
// nullptr, so callers can pass either straight in.
const SkeletonRegionAttachment* SkeletonData::attachment(int slot, const std::string& name) const {
  if (slot < 0 || static_cast<std::size_t>(slot) >= attachments.size() || name.empty())
    return nullptr;
  const auto& m = attachments[static_cast<std::size_t>(slot)];
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

namespace {

// Used twice: to refuse the text before parsing, and to bound the recursion of latestTime.
constexpr int kMaxDepth = 64;
// Longer lists of skipped items are cut here and end in a count, which keeps each reported line
// short.
constexpr std::size_t kMaxNamesListed = 8;

// Thrown inside the reader with what is wrong; caught once at the top.
struct Bad {
  std::string what;
};

// Marked noreturn because callers go on to use the value they have just tested, with no else
// branch.
[[noreturn]] void bad(const std::string& what) { throw Bad{what}; }

std::string q(const std::string& s) { return "\"" + s + "\""; }

// JSON nested deeper than any skeleton needs is refused before it is parsed.
bool tooDeep(const std::string& text) {
  // Counts brackets that are open at the same time, without building anything. The 64th level is
  // accepted and the 65th is refused. Unbalanced brackets are not diagnosed here; the JSON parser
  // reports them.
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is stepped over, so an escaped quote does not end the
      // string and brackets in the rest of it are not counted.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxDepth) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

// Writes digits / 2 values from 0 to 1 into out, which must have room for them. The length is
// tested before anything is written, so a text of the wrong length leaves out as it was, but a bad
// digit further on can leave earlier pairs already stored.
bool parseHexColor(const std::string& s, std::size_t digits, float* out) {
  if (s.size() != digits) return false;
  for (std::size_t i = 0; i < digits; i += 2) {
    int v = 0;
    for (std::size_t k = i; k < i + 2; ++k) {
      const char c = s[k];
      int d;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        d = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        d = c - 'A' + 10;
      } else {
        return false;
      }
      // Two digits make one byte: "80" gives 8 * 16 + 0 = 128, stored as 128 / 255, about 0.502.
      v = v * 16 + d;
    }
    out[i / 2] = static_cast<float>(v) / 255.0f;
  }
  return true;
}

// Collects what is skipped: one line per kind of feature, naming the items.
class Skips {
 public:
  void add(const std::string& feature, const std::string& item) {
    // The map sorts features by name, so the order in which they were first met is kept apart in
    // order_, and lines() follows that.
    auto [it, isNew] = items_.try_emplace(feature);
    if (isNew) order_.push_back(feature);
    // The set decides whether an item is new, and the list keeps the order. The same animation can
    // report one kind of timeline for many bones and still be named once.
    if (it->second.seen.insert(item).second) it->second.list.push_back(item);
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const std::string& f : order_) {
      const auto& list = items_.at(f).list;
      std::string line = f + " (";
      for (std::size_t i = 0; i < list.size() && i < kMaxNamesListed; ++i) {
        if (i) line += ", ";
        line += list[i];
      }
      // With ten items, eight are named and the line ends in "and 2 more".
      if (list.size() > kMaxNamesListed)
        line += " and " + std::to_string(list.size() - kMaxNamesListed) + " more";
      out.push_back(line + ")");
    }
    return out;
  }

 private:
  struct Items {
    std::vector<std::string> list;  // in the order met
    std::set<std::string> seen;
  };
  std::map<std::string, Items> items_;
  std::vector<std::string> order_;
};

// Holds the state of one read: the data being built, the name indices, the running totals and the
// skips. read() moves the result out at the end, so a Reader serves for one file.
class Reader {
 public:
  // The atlas goes into the result at once because readSkin looks regions up there.
  Reader(TextureAtlas atlas, float scale) : scale_(scale) { data_.atlas = std::move(atlas); }

  SkeletonData read(const Json& root) {
    if (!root.is_object()) bad("not a skeleton file (the top is not a JSON object)");
    if (auto it = root.find("skeleton"); it != root.end() && it->is_object()) {
      if (auto v = it->find("spine"); v != it->end() && v->is_string())
        data_.version = v->get<std::string>();
    }
    // Curves written as arrays hold absolute times and values from version 4 on, fractions of
    // the step between two keys before it. A file that does not say is taken to be recent.
    int major = 4;
    // atoi stops at the first character that is not a digit, so "3.8.99" gives 3. A version that
    // does not begin with a digit keeps the default of 4.
    if (!data_.version.empty() && std::isdigit(static_cast<unsigned char>(data_.version[0])))
      major = std::atoi(data_.version.c_str());
    absoluteCurves_ = major >= 4;

    // The order matters: slots name bones, skins name slots, and animations name both. A name is
    // looked up in an index that must already be complete.
    readBones(root);
    readSlots(root);
    readSkins(root);
    readAnimations(root);
    // Constraints do not affect the result; they are named in the skips. An entry without a usable
    // name is still noted, so its presence is not lost.
    for (const char* part : {"ik", "transform", "path", "physics"}) {
      auto it = root.find(part);
      if (it == root.end()) continue;
      const std::string feature = std::string(part) + " constraints";
      if (it->is_array()) {
        for (const Json& c : *it) {
          if (c.is_object() && c.contains("name") && c["name"].is_string()) {
            skips_.add(feature, c["name"].get<std::string>());
          } else {
            skips_.add(feature, "unnamed");
          }
        }
      } else {
        skips_.add(feature, "all");
      }
    }
    if (auto it = root.find("events"); it != root.end() && it->is_object() && !it->empty()) {
      for (const auto& [name, v] : it->items()) skips_.add("events", name);
    }
    // Taken last, once all the readers above have added what they passed over.
    data_.skipped = skips_.lines();
    // The move is spelled out because a member, unlike a local variable, is not moved on return by
    // itself.
    return std::move(data_);
  }

 private:
  // --- Values ----------------------------------------------------------------------------------
  float number(const Json& obj, const char* key, float fallback, const std::string& where) {
    auto it = obj.find(key);
    // An explicit null counts as a missing key and gives the fallback.
    if (it == obj.end() || it->is_null()) return fallback;
    if (!it->is_number()) bad(where + ": " + q(key) + " is not a number");
    const double v = it->get<double>();
    if (!std::isfinite(v)) bad(where + ": " + q(key) + " is not a finite number");
    // The range is tested while the value is still a double, before it is narrowed to float.
    if (std::fabs(v) > kSkeletonMaxMagnitude)
      bad(where + ": " + q(key) + " is out of range (" + std::to_string(v) + ")");
    return static_cast<float>(v);
  }
  std::string text(const Json& obj, const char* key, const std::string& where,
                   bool required = false) {
    // A missing key and an empty string both come back as empty text. With required set, a missing
    // or null key throws, but an empty string still passes, which is why readBones tests for an
    // empty name itself.
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) {
      if (required) bad(where + ": no " + q(key));
      return {};
    }
    if (!it->is_string()) bad(where + ": " + q(key) + " is not a text");
    return it->get<std::string>();
  }
  Color4F color(const Json& obj, const char* key, const std::string& where) {
    Color4F c;
    // A missing or empty colour leaves Color4F's own default. Six digits are accepted besides
    // eight; they fill red, green and blue, and alpha stays at the 1 set below.
    const std::string s = text(obj, key, where);
    if (s.empty()) return c;
    float v[4] = {1, 1, 1, 1};
    if (!parseHexColor(s, 8, v) && !parseHexColor(s, 6, v))
      bad(where + ": colour " + q(s) + " is not RRGGBBAA");
    return {v[0], v[1], v[2], v[3]};
  }
  const Json& member(const Json& obj, const char* key, const std::string& where, bool array) const {
    // Static because a reference to it is returned. Callers test is_null() to tell an absent
    // member from one that is present but empty.
    static const Json kNull;
    auto it = obj.find(key);
    if (it == obj.end() || it->is_null()) return kNull;
    if (array ? !it->is_array() : !it->is_object())
      bad(where + ": " + q(key) + (array ? " is not a list" : " is not an object"));
    return *it;
  }
  void count(std::size_t n, std::size_t limit, const char* what) {
    // Exactly the limit is still accepted.
    if (n > limit) bad("more than " + std::to_string(limit) + " " + what);
  }

  // --- Bones and slots -------------------------------------------------------------------------
  void readBones(const Json& root) {
    const Json& bones = member(root, "bones", "the skeleton", true);
    if (bones.is_null() || bones.empty()) bad("no bones");
    count(bones.size(), kSkeletonMaxBones, "bones");
    // Parents are kept as names at first, since a child may be listed before its parent. They
    // become indices once all bones are registered.
    std::vector<std::string> parents;
    for (std::size_t i = 0; i < bones.size(); ++i) {
      const Json& b = bones[i];
      std::string where = "bone " + std::to_string(i);
      if (!b.is_object()) bad(where + " is not an object");
      SkeletonBoneData bone;
      bone.name = text(b, "name", where, true);
      where = "bone " + q(bone.name);
      if (bone.name.empty()) bad("bone " + std::to_string(i) + " has an empty name");
      // emplace does not overwrite, so a false result means an earlier bone has the name. Indices
      // follow the file's order and match positions in data_.bones.
      if (!boneIndex_.emplace(bone.name, static_cast<int>(i)).second)
        bad(where + " is named twice");
      parents.push_back(text(b, "parent", where));
      // Length and position are distances and take the scale. Rotation, scale factors and shear do
      // not depend on the size of the drawing and stay as written.
      bone.length = number(b, "length", 0, where) * scale_;
      bone.x = number(b, "x", 0, where) * scale_;
      bone.y = number(b, "y", 0, where) * scale_;
      bone.rotation = number(b, "rotation", 0, where);
      bone.scaleX = number(b, "scaleX", 1, where);
      bone.scaleY = number(b, "scaleY", 1, where);
      bone.shearX = number(b, "shearX", 0, where);
      bone.shearY = number(b, "shearY", 0, where);
      std::string mode = text(b, "transform", where);
      // The same setting is read from either of two keys, with "transform" winning when it holds
      // text.
      if (mode.empty()) mode = text(b, "inherit", where);
      if (!mode.empty() && mode != "normal")
        skips_.add("bone transform modes other than normal, drawn as normal",
                   bone.name + " " + mode);
      data_.bones.push_back(std::move(bone));
    }
    for (std::size_t i = 0; i < parents.size(); ++i) {
      // A bone that names no parent keeps the default of its parent field.
      if (parents[i].empty()) continue;
      auto it = boneIndex_.find(parents[i]);
      if (it == boneIndex_.end())
        bad("bone " + q(data_.bones[i].name) + ": parent " + q(parents[i]) + " does not exist");
      data_.bones[i].parent = it->second;
    }
    // Parents before children; a bone met again on its own way up is a cycle.
    std::vector<int> state(data_.bones.size(), 0);  // 0 new, 1 on the way, 2 placed
    for (std::size_t start = 0; start < data_.bones.size(); ++start) {
      // Climbs from a bone through its parents until it meets a negative index or a bone seen
      // before, then places the climbed bones from the top down. If hand (0) hangs from arm (1)
      // and arm from root (2), the chain is 0, 1, 2 and boneOrder receives 2, 1, 0. Each bone is
      // placed once, so later starts on placed bones add nothing.
      std::vector<int> chain;
      int b = static_cast<int>(start);
      while (b >= 0 && state[static_cast<std::size_t>(b)] == 0) {
        state[static_cast<std::size_t>(b)] = 1;
        chain.push_back(b);
        b = data_.bones[static_cast<std::size_t>(b)].parent;
      }
      // Bones of earlier chains are all marked 2 by now, so a 1 can only belong to the present
      // chain and proves a cycle.
      if (b >= 0 && state[static_cast<std::size_t>(b)] == 1) {
        std::string cycle;
        // The climb may have begun below the cycle. Those bones are left out, so the message shows
        // just the loop, such as "a -> b -> a".
        auto from = std::find(chain.begin(), chain.end(), b);
        for (auto k = from; k != chain.end(); ++k)
          cycle += data_.bones[static_cast<std::size_t>(*k)].name + " -> ";
        bad("the bones form a cycle: " + cycle + data_.bones[static_cast<std::size_t>(b)].name);
      }
      for (auto k = chain.rbegin(); k != chain.rend(); ++k) {
        state[static_cast<std::size_t>(*k)] = 2;
        data_.boneOrder.push_back(*k);
      }
    }
  }

  void readSlots(const Json& root) {
    const Json& slots = member(root, "slots", "the skeleton", true);
    // A skeleton without slots is accepted. Any skin entry or slot timeline that then names a slot
    // fails its lookup.
    if (slots.is_null()) return;
    count(slots.size(), kSkeletonMaxSlots, "slots");
    for (std::size_t i = 0; i < slots.size(); ++i) {
      const Json& s = slots[i];
      std::string where = "slot " + std::to_string(i);
      if (!s.is_object()) bad(where + " is not an object");
      SkeletonSlotData slot;
      slot.name = text(s, "name", where, true);
      where = "slot " + q(slot.name);
      if (!slotIndex_.emplace(slot.name, static_cast<int>(i)).second)
        bad(where + " is named twice");
      const std::string bone = text(s, "bone", where, true);
      // Looked up straight away, unlike a bone's parent, because all bones have been read by now.
      slot.bone = boneOf(bone);
      if (slot.bone < 0) bad(where + ": bone " + q(bone) + " does not exist");
      slot.color = color(s, "color", where);
      // Kept as a name and not checked against the skins, which are read later.
      // SkeletonData::attachment gives nullptr if nothing matches.
      slot.attachment = text(s, "attachment", where);
      if (s.contains("dark")) skips_.add("two-colour tints", slot.name);
      const std::string blend = text(s, "blend", where);
      if (!blend.empty() && blend != "normal")
        skips_.add("blend modes other than normal", slot.name + " " + blend);
      data_.slots.push_back(std::move(slot));
    }
    // One map for each slot, at the same index. readSkin relies on this when it indexes by slot
    // number.
    data_.attachments.resize(data_.slots.size());
  }

  // --- Skins -----------------------------------------------------------------------------------
  void readSkins(const Json& root) {
    auto it = root.find("skins");
    if (it == root.end() || it->is_null()) return;
    // Two layouts are accepted: a list of objects that carry their own name and attachments, and
    // an object keyed by skin name whose values are the attachments themselves.
    if (it->is_array()) {
      for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& skin = (*it)[i];
        const std::string where = "skin " + std::to_string(i);
        if (!skin.is_object()) bad(where + " is not an object");
        const std::string name = text(skin, "name", where, true);
        readSkin(name, member(skin, "attachments", "skin " + q(name), false));
        for (const char* part : {"bones", "ik", "transform", "path", "physics"}) {
          if (skin.contains(part)) skips_.add("skin constraints and bones", name);
        }
      }
    } else if (it->is_object()) {
      for (const auto& [name, attachments] : it->items()) {
        if (!attachments.is_object()) bad("skin " + q(name) + " is not an object");
        readSkin(name, attachments);
      }
    } else {
      bad("\"skins\" is neither a list nor an object");
    }
  }

  void readSkin(const std::string& name, const Json& slots) {
    // The name is recorded even for skins whose contents are then passed over, so data_.skins
    // lists them all while attachments come from "default" alone.
    data_.skins.push_back(name);
    if (name != "default") {
      skips_.add("skins other than the default one", name);
      return;
    }
    if (slots.is_null()) return;
    for (const auto& [slotName, entries] : slots.items()) {
      const int slot = slotOf(slotName);
      if (slot < 0) bad("skin " + q(name) + ": slot " + q(slotName) + " does not exist");
      if (!entries.is_object())
        bad("skin " + q(name) + ": slot " + q(slotName) + " is not an object");
      for (const auto& [attName, a] : entries.items()) {
        const std::string where = "attachment " + q(attName) + " of slot " + q(slotName);
        if (!a.is_object()) bad(where + " is not an object");
        // Counted across all slots, and before the type is looked at, so attachments that end up
        // skipped also use up the limit.
        if (++attachmentCount_ > kSkeletonMaxAttachments)
          bad("more than " + std::to_string(kSkeletonMaxAttachments) + " attachments");
        std::string type = text(a, "type", where);
        if (type.empty()) type = "region";
        // Other types are named in the skips and not stored, so looking one up by name later gives
        // nullptr.
        if (type != "region") {
          skips_.add(type + " attachments", attName);
          continue;
        }
        SkeletonRegionAttachment r;
        r.name = attName;
        r.path = text(a, "path", where);
        // The path names the picture in the atlas and the attachment's name is what slots and keys
        // refer to. When no path is given, the one name serves for both.
        if (r.path.empty()) r.path = attName;
        // A sequence of pictures named by the path and a frame number ("wing01", "wing02" ...):
        // the setup frame is the one drawn.
        if (const Json& sq = member(a, "sequence", where, false); !sq.is_null())
          r.path = sequenceFrame(r.path, sq, where + ", its sequence", &r.sequenceCount);
        r.x = number(a, "x", 0, where) * scale_;
        r.y = number(a, "y", 0, where) * scale_;
        r.rotation = number(a, "rotation", 0, where);
        r.scaleX = number(a, "scaleX", 1, where);
        r.scaleY = number(a, "scaleY", 1, where);
        r.color = color(a, "color", where);
        const AtlasRegion* region = data_.atlas.findRegion(r.path);
        if (!region) bad(where + ": region " + q(r.path) + " is not in the atlas");
        // The distance from the start of the regions vector is the index. An index stays valid
        // when the atlas is moved along with the data, which a stored pointer would not promise.
        r.region = static_cast<int>(region - data_.atlas.regions.data());
        // Without an explicit size the region's original size is used. The scale applies in both
        // cases, so a 100 wide region at scale 0.5 becomes 50.
        r.width = number(a, "width", static_cast<float>(region->originalWidth), where) * scale_;
        r.height = number(a, "height", static_cast<float>(region->originalHeight), where) * scale_;
        if (r.width < 0 || r.height < 0) bad(where + ": a negative size");
        // emplace keeps what is already there, so if a list holds the default skin twice, the
        // first attachment of a given name in a slot stays.
        data_.attachments[static_cast<std::size_t>(slot)].emplace(attName, std::move(r));
      }
    }
  }

  int wholeNumber(const Json& obj, const char* key, int fallback, int lo, int hi,
                  const std::string& where) {
    // The fallback goes through the same tests as a written value, so it must lie within lo to hi
    // too. Values arrive as float, which holds whole numbers exactly up to 16777216.
    const float v = number(obj, key, static_cast<float>(fallback), where);
    if (v != std::floor(v) || v < static_cast<float>(lo) || v > static_cast<float>(hi))
      bad(where + ": " + q(key) + " is not a whole number from " + std::to_string(lo) + " to " +
          std::to_string(hi));
    return static_cast<int>(v);
  }

  // The region name of a sequence's setup frame: the path, then start + setup as a number of at
  // least `digits` digits.
  std::string sequenceFrame(const std::string& path, const Json& sq, const std::string& where,
                            int* count) {
    *count = wholeNumber(sq, "count", 1, 1, static_cast<int>(kSkeletonMaxAttachments), where);
    const int start = wholeNumber(sq, "start", 1, 0, 1000000, where);
    const int digits = wholeNumber(sq, "digits", 0, 0, 9, where);
    // The count has to be read first, because the setup frame is an offset from 0 to count - 1.
    const int setup = wholeNumber(sq, "setup", 0, 0, *count - 1, where);
    std::string number = std::to_string(start + setup);
    // Pads with zeros and never shortens. Path "wing", start 9 and setup 3 make 12: "wing12" with
    // 2 digits, "wing012" with 3.
    if (number.size() < static_cast<std::size_t>(digits))
      number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
    return path + number;
  }

  // Skin -> slot -> attachment -> kind -> keys (deform, sequence ...), none of them played: one
  // skip per kind of timeline.
  void skipAttachmentTimelines(const std::string& animation, const Json& skins) {
    // Levels of an unexpected shape are passed over instead of refused, as nothing here is played.
    // If no kind of timeline is found at all, a deform entry is added so that the part is still
    // reported.
    bool any = false;
    if (skins.is_object()) {
      for (const auto& [skin, slots] : skins.items()) {
        if (!slots.is_object()) continue;
        for (const auto& [slot, attachments] : slots.items()) {
          if (!attachments.is_object()) continue;
          for (const auto& [attachment, kinds] : attachments.items()) {
            if (!kinds.is_object()) continue;
            for (const auto& [kind, keys] : kinds.items()) {
              skips_.add(kind + " timelines", animation);
              any = true;
            }
          }
        }
      }
    }
    if (!any) skips_.add("deform timelines", animation);
  }

  // --- Animations ------------------------------------------------------------------------------
  void readAnimations(const Json& root) {
    const Json& animations = member(root, "animations", "the skeleton", false);
    // A skeleton without animations is accepted and simply leaves the list empty.
    if (animations.is_null()) return;
    count(animations.size(), kSkeletonMaxAnimations, "animations");
    for (const auto& [name, a] : animations.items()) {
      if (!a.is_object()) bad("animation " + q(name) + " is not an object");
      SkeletonAnimation anim;
      anim.name = name;
      const std::string where = "animation " + q(name);
      for (const auto& [part, value] : a.items()) {
        if (part == "bones") {
          readBoneTimelines(anim, value, where);
        } else if (part == "slots") {
          readSlotTimelines(anim, value, where);
        } else {
          // Constraints, deforms, events and draw order are not played; their keys still count
          // for the length of the animation, so that a loop keeps the editor's timing.
          std::string feature = part;
          if (part == "deform") feature = "deform";
          if (part == "draworder" || part == "drawOrder") feature = "draw order";
          if (part == "attachments") {
            skipAttachmentTimelines(name, value);
          } else {
            skips_.add(feature + " timelines", name);
          }
          anim.duration = std::max(anim.duration, latestTime(value, 0));
        }
      }
      // keyTime refuses keys that go back in time, so the last key is the latest and the others
      // need no look.
      for (const SkeletonTimeline& t : anim.timelines)
        if (!t.times.empty()) anim.duration = std::max(anim.duration, t.times.back());
      for (const SkeletonAttachmentTimeline& t : anim.attachmentTimelines)
        if (!t.times.empty()) anim.duration = std::max(anim.duration, t.times.back());
      data_.animations.push_back(std::move(anim));
    }
  }

  float latestTime(const Json& j, int depth) {
    // Searches the whole subtree for the largest "time" number, whatever the layout. Times that
    // are negative or not finite are ignored and larger ones are cut to the limit, so a part that
    // is not played cannot make the load fail here.
    float latest = 0;
    if (depth > kMaxDepth) return latest;
    if (j.is_object()) {
      if (auto it = j.find("time"); it != j.end() && it->is_number()) {
        const double t = it->get<double>();
        if (std::isfinite(t) && t > 0)
          latest = static_cast<float>(std::min<double>(t, kSkeletonMaxTime));
      }
      for (const auto& [k, v] : j.items())
        if (v.is_structured()) latest = std::max(latest, latestTime(v, depth + 1));
    } else if (j.is_array()) {
      for (const Json& v : j) latest = std::max(latest, latestTime(v, depth + 1));
    }
    return latest;
  }

  void readBoneTimelines(SkeletonAnimation& anim, const Json& bones, const std::string& where) {
    if (!bones.is_object()) bad(where + ": \"bones\" is not an object");
    using T = SkeletonTimeline::Target;
    // One row for each timeline that can be played: its name in the file, its target, the keys
    // holding its values, the value a missing key stands for, and whether the values are distances
    // that take the scale.
    struct Kind {
      const char* name;
      T target;
      std::vector<const char*> channels;
      float fallback;
      bool scaled;
    };
    // Offsets fall back to 0 and factors to 1, so a missing value means no change. At scale 0.5 a
    // translate key with just x = 5 is stored as 2.5 and 0.
    static const std::vector<Kind> kKinds = {
        {"rotate", T::BoneRotate, {"value"}, 0, false},
        {"translate", T::BoneTranslate, {"x", "y"}, 0, true},
        {"translatex", T::BoneTranslateX, {"value"}, 0, true},
        {"translatey", T::BoneTranslateY, {"value"}, 0, true},
        {"scale", T::BoneScale, {"x", "y"}, 1, false},
        {"scalex", T::BoneScaleX, {"value"}, 1, false},
        {"scaley", T::BoneScaleY, {"value"}, 1, false},
        {"shear", T::BoneShear, {"x", "y"}, 0, false},
        {"shearx", T::BoneShearX, {"value"}, 0, false},
        {"sheary", T::BoneShearY, {"value"}, 0, false},
    };
    for (const auto& [boneName, timelines] : bones.items()) {
      const int bone = boneOf(boneName);
      const std::string w = where + ", bone " + q(boneName);
      if (bone < 0) bad(w + ": the bone does not exist");
      if (!timelines.is_object()) bad(w + " is not an object");
      for (const auto& [kindName, keys] : timelines.items()) {
        const Kind* kind = nullptr;
        for (const Kind& k : kKinds)
          if (kindName == k.name) kind = &k;
        // An unknown kind is reported and not stored, yet its last key still counts towards the
        // duration.
        if (!kind) {
          skips_.add(kindName + " timelines", anim.name);
          anim.duration = std::max(anim.duration, latestTime(keys, 0));
          continue;
        }
        SkeletonTimeline t;
        t.target = kind->target;
        t.index = bone;
        readKeys(t, keys, w + " " + kindName, kind->channels, kind->fallback,
                 kind->scaled ? scale_ : 1.0f, false);
        anim.timelines.push_back(std::move(t));
      }
    }
  }

  void readSlotTimelines(SkeletonAnimation& anim, const Json& slots, const std::string& where) {
    if (!slots.is_object()) bad(where + ": \"slots\" is not an object");
    for (const auto& [slotName, timelines] : slots.items()) {
      const int slot = slotOf(slotName);
      const std::string w = where + ", slot " + q(slotName);
      if (slot < 0) bad(w + ": the slot does not exist");
      if (!timelines.is_object()) bad(w + " is not an object");
      for (const auto& [kindName, keys] : timelines.items()) {
        const std::string tw = w + " " + kindName;
        if (kindName == "attachment") {
          readAttachmentKeys(anim, slot, keys, tw);
        } else if (kindName == "color" || kindName == "rgba") {
          SkeletonTimeline t;
          t.target = SkeletonTimeline::Target::SlotRgba;
          t.index = slot;
          // Four channels make readKeys expect eight hex digits; the rgb case below passes three
          // and so expects six. Colours are not distances, hence the value scale of 1.
          readKeys(t, keys, tw, {"r", "g", "b", "a"}, 1, 1, true);
          anim.timelines.push_back(std::move(t));
        } else if (kindName == "rgb") {
          SkeletonTimeline t;
          t.target = SkeletonTimeline::Target::SlotRgb;
          t.index = slot;
          readKeys(t, keys, tw, {"r", "g", "b"}, 1, 1, true);
          anim.timelines.push_back(std::move(t));
        } else if (kindName == "alpha") {
          SkeletonTimeline t;
          t.target = SkeletonTimeline::Target::SlotAlpha;
          t.index = slot;
          readKeys(t, keys, tw, {"value"}, 1, 1, false);
          anim.timelines.push_back(std::move(t));
        } else {
          // twoColor, rgba2, rgb2, sequence ...
          skips_.add(kindName + " timelines", anim.name);
          anim.duration = std::max(anim.duration, latestTime(keys, 0));
        }
      }
    }
  }

  float keyTime(const Json& key, const std::string& where, float previous) {
    // A key without a time is at 0. That suits the first key, but after one at a positive time it
    // is refused as going back.
    const float t = number(key, "time", 0, where);
    if (t < 0 || t > kSkeletonMaxTime)
      bad(where + ": time " + std::to_string(t) + " is outside 0 to " +
          std::to_string(static_cast<int>(kSkeletonMaxTime)) + " s");
    // Two keys may share a time, so a step between keys can be zero long.
    if (t < previous) bad(where + ": the keys go back in time");
    return t;
  }

  void addKeys(std::size_t n) {
    // The total runs over all timelines of all animations. It is raised by the length of a list
    // before its keys are read, so an oversized list is refused before its values are stored.
    keyCount_ += n;
    if (keyCount_ > kSkeletonMaxKeys)
      bad("more than " + std::to_string(kSkeletonMaxKeys) + " keys");
  }

  // Reads keys of `channels` values each. Colours are read from "color" as hex digits; single
  // values from "value" (or "angle", as older files name a rotation).
  void readKeys(SkeletonTimeline& t, const Json& keys, const std::string& where,
                const std::vector<const char*>& channels, float fallback, float valueScale,
                bool hexColor) {
    if (!keys.is_array()) bad(where + " is not a list");
    addKeys(keys.size());
    const int n = static_cast<int>(channels.size());
    t.channels = n;
    // Kept in step with t.curves, with one flag for each key and channel. Leftovers from another
    // timeline would shift the flags.
    fractionCurve_.clear();
    float previous = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const Json& k = keys[i];
      const std::string w = where + " key " + std::to_string(i);
      if (!k.is_object()) bad(w + " is not an object");
      previous = keyTime(k, w, previous);
      t.times.push_back(previous);
      if (hexColor) {
        float v[4] = {1, 1, 1, 1};
        const std::string s = text(k, "color", w);
        if (!s.empty() && !parseHexColor(s, static_cast<std::size_t>(n) * 2, v))
          bad(w + ": colour " + q(s) + " has not " + std::to_string(n * 2) + " hex digits");
        // Values lie key by key: channel c of key i is at i * n + c, and curves use the same
        // layout. A key without a colour gives 1 in each channel.
        for (int c = 0; c < n; ++c) t.values.push_back(v[c]);
      } else {
        for (int c = 0; c < n; ++c) {
          float v;
          if (n == 1 && !k.contains("value") && k.contains("angle")) {
            v = number(k, "angle", fallback, w);
          } else {
            v = number(k, channels[static_cast<std::size_t>(c)], fallback, w);
          }
          // Scaled here, before the curves are converted below, so fraction curves work on scaled
          // values and need no scale of their own.
          t.values.push_back(v * valueScale);
        }
      }
      readCurve(t, k, w, valueScale);
    }
    // Fraction curves become absolute ones now that each key knows the next.
    for (std::size_t i = 0; i + 1 < t.times.size(); ++i) {
      for (int c = 0; c < n; ++c) {
        SkeletonCurve& cv = t.curves[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)];
        if (cv.type != SkeletonCurve::Type::Bezier) continue;
        const float t0 = t.times[i], t1 = t.times[i + 1];
        const float v0 = t.values[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)];
        const float v1 =
            t.values[(i + 1) * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)];
        if (fractionCurve_[i * static_cast<std::size_t>(n) + static_cast<std::size_t>(c)]) {
          // A fraction becomes a point between the two keys. With times 1 and 3, 0.25 gives 1 +
          // 0.25 * 2 = 1.5; with values 10 and 30, 0.5 gives 20.
          cv.cx1 = t0 + cv.cx1 * (t1 - t0);
          cv.cx2 = t0 + cv.cx2 * (t1 - t0);
          cv.cy1 = v0 + cv.cy1 * (v1 - v0);
          cv.cy2 = v0 + cv.cy2 * (v1 - v0);
        }
        // Times stay within the step, so that the curve is a function of time.
        cv.cx1 = std::clamp(cv.cx1, t0, t1);
        cv.cx2 = std::clamp(cv.cx2, t0, t1);
      }
    }
    fractionCurve_.clear();
  }

  void readCurve(SkeletonTimeline& t, const Json& k, const std::string& w, float valueScale) {
    // Adds exactly n curves and n flags for the key, whichever form the curve takes, since
    // readKeys finds them by position. A missing or null curve leaves the default SkeletonCurve.
    const int n = t.channels;
    SkeletonCurve cv;
    bool fraction = false;
    std::vector<SkeletonCurve> perChannel;
    auto it = k.find("curve");
    if (it == k.end() || it->is_null()) {
    } else if (it->is_string()) {
      const std::string s = it->get<std::string>();
      if (s == "stepped") {
        cv.type = SkeletonCurve::Type::Stepped;
      } else if (s != "linear") {
        bad(w + ": curve " + q(s) + " is not stepped, linear or numbers");
      }
    } else if (it->is_number()) {
      // cx1 in "curve", then cy1, cx2, cy2 in "c2", "c3", "c4": fractions of the step.
      cv.type = SkeletonCurve::Type::Bezier;
      cv.cx1 = number(k, "curve", 0, w);
      cv.cy1 = number(k, "c2", 0, w);
      // Missing numbers default to 0 for the first control point and 1 for the second, the two
      // ends of the step.
      cv.cx2 = number(k, "c3", 1, w);
      cv.cy2 = number(k, "c4", 1, w);
      fraction = true;
    } else if (it->is_array()) {
      const Json& a = *it;
      auto at = [&](std::size_t i) {
        const Json& v = a[i];
        if (!v.is_number()) bad(w + ": the curve holds something that is not a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > kSkeletonMaxMagnitude)
          bad(w + ": the curve holds a number out of range");
        return static_cast<float>(d);
      };
      // In files before version 4, four numbers are one curve in fractions, shared by all
      // channels. From version 4 on, four numbers are valid for a single channel only, and a
      // two-channel key needs eight.
      if (!absoluteCurves_ && a.size() == 4) {
        cv = {SkeletonCurve::Type::Bezier, at(0), at(1), at(2), at(3)};
        fraction = true;
      } else if (a.size() == static_cast<std::size_t>(n) * 4) {
        for (int c = 0; c < n; ++c) {
          const std::size_t b = static_cast<std::size_t>(c) * 4;
          // The first and third numbers are times and stay as they are. The second and fourth are
          // values and take the same scale as the key's own values.
          perChannel.push_back({SkeletonCurve::Type::Bezier, at(b), at(b + 1) * valueScale,
                                at(b + 2), at(b + 3) * valueScale});
        }
      } else {
        bad(w + ": the curve has " + std::to_string(a.size()) + " numbers, not " +
            std::to_string(n * 4));
      }
    } else {
      bad(w + ": the curve is not stepped, linear or numbers");
    }
    for (int c = 0; c < n; ++c) {
      t.curves.push_back(perChannel.empty() ? cv : perChannel[static_cast<std::size_t>(c)]);
      fractionCurve_.push_back(fraction);
    }
  }

  void readAttachmentKeys(SkeletonAnimation& anim, int slot, const Json& keys,
                          const std::string& where) {
    if (!keys.is_array()) bad(where + " is not a list");
    addKeys(keys.size());
    SkeletonAttachmentTimeline t;
    t.slot = slot;
    float previous = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const Json& k = keys[i];
      const std::string w = where + " key " + std::to_string(i);
      if (!k.is_object()) bad(w + " is not an object");
      previous = keyTime(k, w, previous);
      t.times.push_back(previous);
      // A missing or null name is stored as empty, and SkeletonData::attachment answers an empty
      // name with nullptr, so such a key shows nothing.
      t.names.push_back(text(k, "name", w));
    }
    anim.attachmentTimelines.push_back(std::move(t));
  }

  // Uses the index built by readBones rather than scanning as findBone does, which matters when
  // many timelines name bones. Callers turn -1 into an error with their own wording.
  int boneOf(const std::string& name) const {
    auto it = boneIndex_.find(name);
    return it == boneIndex_.end() ? -1 : it->second;
  }
  int slotOf(const std::string& name) const {
    auto it = slotIndex_.find(name);
    return it == slotIndex_.end() ? -1 : it->second;
  }

  SkeletonData data_;
  // From name to position in data_.bones and data_.slots. Filled while those are read and only
  // looked up afterwards.
  std::unordered_map<std::string, int> boneIndex_, slotIndex_;
  float scale_;
  bool absoluteCurves_ = true;
  Skips skips_;
  std::size_t attachmentCount_ = 0;
  std::size_t keyCount_ = 0;
  std::vector<bool> fractionCurve_;  // per curve of the timeline being read
};

}  // namespace

std::optional<SkeletonData> parseSkeletonJson(const std::string& json, const std::string& source,
                                              TextureAtlas atlas, float scale, Log& log) {
  // Tested here as well as in loadSkeleton, because this function can be handed text that did not
  // come through there.
  if (json.size() > kSkeletonMaxBytes) {
    log.write(source + ": the file is larger than " + std::to_string(kSkeletonMaxBytes) + " bytes");
    return std::nullopt;
  }
  // Has to come before the parse, so that deep nesting is turned away before a tree is built from
  // it.
  if (tooDeep(json)) {
    log.write(source + ": nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return std::nullopt;
  }
  Json root;
  try {
    root = Json::parse(json);
  } catch (const Json::exception& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 1 ..." -> "parse error at line 1 ..."
    if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    log.write(source + ": not JSON: " + what);
    return std::nullopt;
  }
  try {
    // Parsing and reading have separate try blocks, so a syntax error is reported as "not JSON"
    // and a fault in the contents by what is wrong with it. Both handlers below log and fall
    // through to the empty result, and the half-built data goes away with the reader.
    Reader reader(std::move(atlas), scale);
    SkeletonData data = reader.read(root);
    data.file = source;
    return data;
  } catch (const Bad& b) {
    log.write(source + ": " + b.what);
  } catch (const Json::exception& e) {
    log.write(source + ": " + e.what());
  }
  return std::nullopt;
}

std::shared_ptr<const SkeletonData> loadSkeleton(const std::string& jsonPath,
                                                 const std::string& atlasPath, float scale,
                                                 Log& log) {
  // The size limit is passed on to the read and its excess reported apart from other failures,
  // with the same wording as in parseSkeletonJson.
  const FileRead file = readRegularFile(jsonPath, kSkeletonMaxBytes);
  if (file.status == FileReadStatus::TooLarge) {
    log.write(jsonPath + ": the file is larger than " + std::to_string(kSkeletonMaxBytes) +
              " bytes");
    return nullptr;
  }
  if (!file.ok()) {
    // A missing file gets the plain message; other failures add the reader's own reason in
    // brackets.
    log.write(jsonPath + ": cannot read the skeleton file" +
              (file.status == FileReadStatus::Missing ? "" : " (it " + file.error + ")"));
    return nullptr;
  }
  const std::string& text = file.text;

  // The atlas's problems are the skeleton's: one line, naming the atlas.
  auto atlas = loadTextureAtlas(atlasPath, log);
  if (!atlas) return nullptr;
  // The atlas is moved into the skeleton, so from here on its pages are reached through
  // data->atlas.
  auto data = parseSkeletonJson(text, jsonPath, std::move(*atlas), scale, log);
  if (!data) return nullptr;

  // Page pictures sit beside the atlas; a page naming a place elsewhere is not looked for.
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(atlasPath).parent_path();
  std::vector<std::string> refused;
  for (const AtlasPage& page : data->atlas.pages) {
    const fs::path p(page.name);
    // Judged from the name alone, before the disk is asked. "sub/a.png" passes, while an absolute
    // path, an empty name, or one with ".." anywhere in it, even "sub/../a.png", is refused.
    bool inside = !p.is_absolute() && !page.name.empty();
    for (const auto& part : p)
      if (part == "..") inside = false;
    std::string path;
    std::error_code ec;
    // The error_code form reports failure as false instead of throwing. A picture that is not
    // there leaves the path empty and does not fail the load.
    if (inside && fs::is_regular_file(dir / p, ec)) path = (dir / p).string();
    if (!inside) refused.push_back(page.name);
    // Added for each page, found or not, so that pagePaths and atlas.pages share their indices.
    data->pagePaths.push_back(path);
  }
  if (!refused.empty()) {
    std::string line = "atlas pages outside the atlas's folder (";
    for (std::size_t i = 0; i < refused.size(); ++i) line += (i ? ", " : "") + refused[i];
    // Joins the skips gathered while reading, since page names are checked after the reader is
    // done.
    data->skipped.push_back(line + ")");
  }
  // Handed out as const because the holders share one copy; anything that changes during play has
  // to be kept elsewhere.
  return std::make_shared<const SkeletonData>(std::move(*data));
}

}  // namespace engine
