// Pieces every screen of the game sets up the same way: its listeners, the host's "rectads"
// flag, the design-canvas scale factors and the banner fitting that repeats for its life.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Runtime.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Scene.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace screenkit {

// Far outside the canvas: where a scene parks what must not be seen or hit for now (spent hit
// boxes, tool effects not in use), in screen units.
inline constexpr float kParked = 12345678848.0f;

// createScene() of every screen: a new scene holding one new layer of the screen's class, named
// as the screen names itself (its kScreenName, the name of its row in the screen table).
template <class Screen>
engine::Scene* sceneWith() {
  engine::Scene* scene = engine::Scene::create();
  scene->setScreenName(Screen::kScreenName);
  if (Screen* layer = engine::createAndInit<Screen>()) scene->addChild(layer);
  return scene;
}

struct CanvasScale {
  float x = 1, y = 1, avg = 1;
};

// visible width / 1024, visible height / 768 and their mean.
CanvasScale canvasScale();

// Writes the host's "rectads" flag and flushes the store.
void setHostFlag(bool rectads);

// Fits the layer to the host's banner now, then again every `period` seconds for its life.
void fitBannerEvery(engine::Node* layer, float period);

// One all-at-once touch listener with the screen's onTouchesBegan / Moved / Ended; a cancelled
// touch goes to onTouchesEnded. Registered with the screen's scene-graph priority.
template <class Screen>
void listenForTouches(Screen* screen) {
  auto l = std::make_shared<engine::TouchAllAtOnceListener>();
  l->onTouchesBegan = [screen](const std::vector<engine::Touch*>& t, engine::Event* e) {
    screen->onTouchesBegan(t, e);
  };
  l->onTouchesMoved = [screen](const std::vector<engine::Touch*>& t, engine::Event* e) {
    screen->onTouchesMoved(t, e);
  };
  l->onTouchesEnded = [screen](const std::vector<engine::Touch*>& t, engine::Event* e) {
    screen->onTouchesEnded(t, e);
  };
  l->onTouchesCancelled = l->onTouchesEnded;
  engine::director().getEventDispatcher().addListenerWithSceneGraphPriority(l, screen);
}

// A touch listener whose handlers do nothing (screens that leave touches to their buttons).
void listenForTouchesQuietly(engine::Node* screen);

// A keyboard listener whose key-released handler is the screen's onKeyReleased.
template <class Screen>
void listenForKeys(Screen* screen) {
  auto l = std::make_shared<engine::KeyboardListener>();
  l->onKeyReleased = [screen](int key, engine::Event* e) { screen->onKeyReleased(key, e); };
  engine::director().getEventDispatcher().addListenerWithSceneGraphPriority(l, screen);
}

// How every screen places a picture: a sprite of it added to `parent` at `position` (the parent's
// units), scaled by (sx, sy), at depth z.
engine::Sprite* addSprite(engine::Node* parent, const std::string& picture, engine::Vec2 position,
                          float sx, float sy, int z = 0);

// The first touch of a list in a node's own coordinates.
engine::Vec2 firstTouchIn(const engine::Node* node, const std::vector<engine::Touch*>& touches);

}  // namespace screenkit
