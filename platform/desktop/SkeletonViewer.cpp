/*
 * Builds a scene that shows one skeleton twice over a flat stage and floor: on the left scaled to
 * fit a fixed box, on the right at a scale looked up by name. The name is turned into a pair of
 * file paths, the first load decides whether there is anything to show, and its box and anchor
 * then place both copies. Both loop the same animation, and captions give the name, the animation
 * and the two scales.
 */
#include "platform/desktop/SkeletonViewer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/base/Runtime.h"
#include "engine/effects/SkeletonNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Render.h"
#include "engine/scene/Scene.h"

namespace desktop {

namespace {

// A flat coloured rectangle (the stage and its floor).
class Panel : public engine::Node {
 public:
  // The panel is autoreleased, so the caller must not delete it.
  static Panel* create(engine::Color4B color, engine::Size size) {
    auto* p = new Panel();
    p->color_ = color;
    p->setContentSize(size);
    p->autorelease();
    return p;
  }
  void draw(engine::Renderer& renderer, const engine::DrawState& state) override {
    const engine::Size s = getContentSize();
    // Two triangles share the diagonal from (0, 0) to (width, height) and together cover the
    // content box.
    renderer.fillTriangles(
        {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, 0}, {s.width, s.height}, {0, s.height}},
        color_, state);
  }

 private:
  engine::Color4B color_;
};

// Drops the folders and a trailing ".json", so "a/flay bird.json" gives "flay bird"; any other
// extension stays.
std::string stemOf(const std::string& name) {
  std::string file = std::filesystem::path(name).filename().string();
  if (file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0)
    file.resize(file.size() - 5);
  return file;
}

engine::Label* caption(const std::string& text, float size, engine::Vec2 at) {
  engine::Label* l = engine::Label::createWithTTF(text, "CAPTION", size);
  l->setTextColor({60, 50, 80, 255});
  l->setAnchorPoint({0.5f, 0.5f});
  l->setPosition(at);
  return l;
}

}  // namespace

// Accepts the name with or without ".json": both "a/b" and "a/b.json" give "a/b.json" and
// "a/b.atlas". Folders are kept, unlike in stemOf.
SkeletonFiles skeletonFilesFor(const std::string& name) {
  std::string json = name;
  if (json.size() < 5 || json.compare(json.size() - 5, 5, ".json") != 0) json += ".json";
  std::string atlas = json.substr(0, json.size() - 5) + ".atlas";
  return {json, atlas};
}

// The match is on the whole stem and is case-sensitive; a name not listed here gets 1.0.
float gameScaleOf(const std::string& name) {
  const std::string stem = stemOf(name);
  for (const char* dancer :
       {"DANCING_BIRD", "LADY BIRD", "EGLE DANCING", "perrot moon walk dance"}) {
    if (stem == dancer) return 0.2f;
  }
  if (stem == "top viwe bird flaying") return 0.5f;
  if (stem == "flay bird") return 0.4f;
  return 1.0f;
}

engine::Scene* makeSkeletonViewer(const std::string& name, std::string& error) {
  const SkeletonFiles files = skeletonFilesFor(name);
  engine::Log& log = engine::log();
  // Remembering the log's length lets a failed load report the first line it added, not an older
  // one.
  const std::size_t before = log.lines().size();
  engine::SkeletonNode* large = engine::SkeletonNode::createWithJsonFile(files.json, files.atlas);
  if (large->isEmpty()) {
    error = log.lines().size() > before ? log.lines()[before] : "the skeleton did not load";
    return nullptr;
  }
  engine::Scene* scene = engine::Scene::create();
  engine::Layer* layer = engine::Layer::create();
  scene->addChild(layer);
  layer->addChild(Panel::create({236, 242, 250, 255}, {1024, 768}), -2);
  engine::Node* floor = Panel::create({205, 220, 200, 255}, {1024, 150});
  layer->addChild(floor, -1);

  // Large on the left: the setup pose's box fitted into 520 x 520 points.
  const engine::Size box = large->getContentSize();
  // The smaller ratio keeps the shape: a 260 x 400 box gives min(2.0, 1.3) = 1.3. An empty box
  // falls back to 1, which avoids dividing by zero.
  const float fit =
      box.width > 0 && box.height > 0 ? std::min(520.0f / box.width, 520.0f / box.height) : 1.0f;
  large->setScale(fit);
  const engine::Vec2 origin = large->getAnchorPoint();
  // A skeleton standing on its origin (a dancer's feet) stands on the floor; any other has its
  // box's bottom on the floor's edge. Centred at x 340.
  const float lift = origin.y < 0.15f ? 0.0f : origin.y * box.height;
  // The position is where the anchor lands, so the x offset moves the box's centre, not its
  // anchor, to 340. With origin.x 0.25, width 400 and fit 1.3 it is -130.
  large->setPosition({340 + (origin.x - 0.5f) * box.width * fit, 150 + lift * fit});
  layer->addChild(large, 1);

  // On the right at the game's own scale.
  const float scale = gameScaleOf(name);
  engine::SkeletonNode* game = engine::SkeletonNode::createWithJsonFile(files.json, files.atlas);
  game->setScale(scale);
  game->setPosition({800 + (origin.x - 0.5f) * box.width * scale, 150 + lift * scale});
  layer->addChild(game, 1);

  const engine::SkeletonData* data = large->getSkeletonData();
  const char* animation = data->findAnimation("animation") ? "animation" : nullptr;
  // The pointer refers to the name inside the skeleton data, so it is valid only while that data
  // lives unchanged.
  if (!animation && !data->animations.empty()) animation = data->animations.front().name.c_str();
  std::string playing = "no animation";
  if (animation) {
    large->setAnimation(0, animation, true);
    game->setAnimation(0, animation, true);
    char line[160];
    std::snprintf(line, sizeof line, "\"%s\", %.2f s, looped", animation,
                  static_cast<double>(data->findAnimation(animation)->duration));
    playing = line;
  }
  layer->addChild(caption(stemOf(name), 30, {512, 730}), 2);
  layer->addChild(caption(playing, 20, {512, 696}), 2);
  char scaleText[64];
  std::snprintf(scaleText, sizeof scaleText, "at the game's scale (%.2f)",
                static_cast<double>(scale));
  layer->addChild(caption(scaleText, 18, {800, 110}), 2);
  char fitText[64];
  std::snprintf(fitText, sizeof fitText, "scale %.2f", static_cast<double>(fit));
  layer->addChild(caption(fitText, 18, {340, 110}), 2);
  return scene;
}

}  // namespace desktop
