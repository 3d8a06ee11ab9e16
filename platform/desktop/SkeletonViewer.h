// The skeleton viewer (`featherkin --skeleton NAME`): one skeleton on a plain stage, playing its
// animation "animation" looped, twice: large enough to study on the left, and on the right at the
// scale the game draws it at. For whoever replaces the game's birds with exported ones.
#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace desktop {

// "NAME", "NAME.json" or a path to a .json file: the skeleton file and the atlas of the same
// name beside it (plain names are looked up in the assets' skeletons/ directory).
struct SkeletonFiles {
  std::string json;
  std::string atlas;
};
SkeletonFiles skeletonFilesFor(const std::string& name);

// The scale the game draws a skeleton at (1 for a skeleton the game does not use).
float gameScaleOf(const std::string& name);

// The viewer's scene, or null with the reason when the skeleton does not load. Needs a runtime.
engine::Scene* makeSkeletonViewer(const std::string& name, std::string& error);

}  // namespace desktop
