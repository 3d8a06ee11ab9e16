/*
 * Wraps one recording layer in a scene and logs the touches it handles as text in `played`, for
 * tests to compare.
 */
#include "tests/support/TestActivity.h"

#include <cmath>

#include "engine/base/Runtime.h"
#include "game/app/GameState.h"

namespace support {

FrameParams TestActivity::defaultParams() {
  FrameParams p;
  p.level = 2;
  p.introText = 2;
  p.completionInterstitial = true;
  return p;
}

engine::Scene* TestActivity::createScene(const FrameParams& params) {
  engine::Scene* scene = engine::Scene::create();
  auto* layer = new TestActivity(params);
  if (layer->init()) {
    layer->autorelease();
    scene->addChild(layer);
  } else {
    // Plain delete works here because autorelease has not been called; the caller still gets a
    // scene, just without the layer.
    delete layer;
  }
  return scene;
}

namespace {
// Rounds to whole numbers, halves away from zero: "began" at (12.5, 7.4) gives "began 13 7".
std::string where(const char* what, engine::Vec2 p) {
  return std::string(what) + " " + std::to_string(std::lround(p.x)) + " " +
         std::to_string(std::lround(p.y));
}
}  // namespace

void TestActivity::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
  if (isExitShow) return;
  played.push_back(where("began", touchInLayer(touches)));
}

void TestActivity::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
  // Checked again at release, so a recorded "began" can lack its "ended" if the flag is set in
  // between.
  if (isExitShow) return;
  played.push_back(where("ended", touchInLayer(touches)));
}

}  // namespace support
