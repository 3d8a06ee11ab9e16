/*
 * Loads one skeleton with its atlas and writes a plain listing of what they hold, one item a line.
 * The path is settled first, the atlas path is derived from it, and nothing goes to `out` until
 * the load has succeeded. On failure the lines the loader logged go to `err` instead.
 */
#include "platform/headless/SkeletonInfo.h"

#include <cstdio>
#include <filesystem>

#include "engine/assets/SkeletonData.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/effects/SkeletonNode.h"
#include "game/app/AppDelegate.h"

namespace headless {

namespace {
// Prints up to six significant digits without trailing zeros: 12.5 stays "12.5", and a million
// becomes "1e+06".
std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}
std::string quoted(const std::string& s) { return "\"" + s + "\""; }
}  // namespace

int printSkeletonInfo(const std::string& jsonFile, std::ostream& out, std::ostream& err) {
  std::string json = jsonFile;
  std::error_code ec;
  // With an error code given, exists returns false instead of throwing. A path with a slash is
  // kept as typed, even if no such file exists.
  if (!std::filesystem::exists(json, ec) && json.find('/') == std::string::npos)
    json = engine::skeletonAssetPath(json, engine::assetDirectory(AppDelegate::kAssetsVariable));
  std::string atlas = json;
  // "birds/a.json" gives "birds/a.atlas"; a name without that ending just has ".atlas" added.
  if (atlas.size() > 5 && atlas.compare(atlas.size() - 5, 5, ".json") == 0)
    atlas.resize(atlas.size() - 5);
  atlas += ".atlas";

  engine::Log log;
  const auto data = engine::loadSkeleton(json, atlas, 1.0f, log);
  if (!data) {
    for (const std::string& line : log.lines()) err << "featherkin-sim: " << line << "\n";
    return 1;
  }
  out << "skeleton " << quoted(json) << (data->version.empty() ? "" : " version " + data->version)
      << "\n";
  out << "atlas " << quoted(atlas) << " pages " << data->atlas.pages.size() << " regions "
      << data->atlas.regions.size() << "\n";
  // Counted by index because pagePaths runs parallel to pages; an empty path there means that no
  // picture was found.
  for (std::size_t i = 0; i < data->atlas.pages.size(); ++i) {
    const engine::AtlasPage& p = data->atlas.pages[i];
    out << "page " << quoted(p.name) << " " << p.width << "x" << p.height << " "
        << (data->pagePaths[i].empty() ? "no picture: parts drawn as stand-ins" : "picture found")
        << "\n";
  }
  for (const engine::SkeletonBoneData& b : data->bones) {
    out << "bone " << quoted(b.name);
    // A negative parent marks a bone without one, and must not be used as an index.
    if (b.parent >= 0)
      out << " parent " << quoted(data->bones[static_cast<std::size_t>(b.parent)].name);
    out << " x " << number(b.x) << " y " << number(b.y) << " rotation " << number(b.rotation)
        << " length " << number(b.length) << "\n";
  }
  for (std::size_t i = 0; i < data->slots.size(); ++i) {
    const engine::SkeletonSlotData& s = data->slots[i];
    out << "slot " << quoted(s.name) << " bone "
        << quoted(data->bones[static_cast<std::size_t>(s.bone)].name) << " attachment "
        << (s.attachment.empty() ? "none" : quoted(s.attachment)) << "\n";
  }
  for (const std::string& skin : data->skins) {
    out << "skin " << quoted(skin);
    if (skin == "default") {
      std::size_t n = 0;
      // The total covers all the attachments loaded, and is printed for the default skin alone.
      for (const auto& m : data->attachments) n += m.size();
      out << " region attachments " << n;
    } else {
      out << " not drawn";
    }
    out << "\n";
  }
  for (const engine::SkeletonAnimation& a : data->animations) {
    char d[32];
    std::snprintf(d, sizeof d, "%.3f", static_cast<double>(a.duration));
    out << "animation " << quoted(a.name) << " duration " << d << " s timelines "
        << a.timelines.size() + a.attachmentTimelines.size() << "\n";
  }
  // Skipped features are listed but do not count as a failure: the exit code is still 0.
  for (const std::string& s : data->skipped) out << "skipped " << s << "\n";
  return 0;
}

}  // namespace headless
