// `featherkin-sim --skeleton FILE.json`: loads a skeleton with the atlas of the same name beside
// it, without a window, and prints what it holds, one line each: its bones, slots, skins, atlas
// pages and animations (with their durations), and every feature that is not drawn. For whoever
// replaces the game's birds with exported ones.
#pragma once

#include <ostream>
#include <string>

namespace headless {

// Returns the exit code: 0 when the skeleton loaded, 1 (with the reason on `err`) when it did not.
// A plain name that is not a file here is looked for in the assets' skeletons/ directory.
int printSkeletonInfo(const std::string& jsonFile, std::ostream& out, std::ostream& err);

}  // namespace headless
