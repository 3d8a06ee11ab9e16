/*
 * Implements the helpers that need no screen type; they keep no state of their own and work on the
 * node passed in or on the engine's shared director and settings.
 */
#include "game/app/ScreenKit.h"

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "game/app/AppDelegate.h"

namespace screenkit {

CanvasScale canvasScale() {
  const engine::Size win = engine::director().getVisibleSize();
  CanvasScale s;
  s.x = win.width / 1024.0f;
  s.y = win.height / 768.0f;
  // A 2048 x 768 view gives x = 2, y = 1 and avg = 1.5, so avg matches neither axis when the
  // proportions differ.
  s.avg = (s.x + s.y) / 2.0f;
  return s;
}

void setHostFlag(bool rectads) {
  engine::settings().setBool("rectads", rectads);
  engine::settings().flush();
}

void fitBannerEvery(engine::Node* layer, float period) {
  using namespace engine;
  // The repeating sequence begins with its delay, so without this direct call the layer would stay
  // unfitted for the first period; a period of 10 fits at about 0, 10 and 20 seconds.
  AppDelegate::GetBannerHeight(layer);
  layer->runAction(RepeatForever::create(
      Sequence::create(DelayTime::create(period),
                       CallFunc::create([layer] { AppDelegate::GetBannerHeight(layer); }))));
}

void listenForTouchesQuietly(engine::Node* screen) {
  auto l = std::make_shared<engine::TouchAllAtOnceListener>();
  l->onTouchesBegan = [](const std::vector<engine::Touch*>&, engine::Event*) {};
  l->onTouchesMoved = l->onTouchesBegan;
  l->onTouchesEnded = l->onTouchesBegan;
  l->onTouchesCancelled = l->onTouchesBegan;
  engine::director().getEventDispatcher().addListenerWithSceneGraphPriority(l, screen);
}

engine::Vec2 firstTouchIn(const engine::Node* node, const std::vector<engine::Touch*>& touches) {
  // Guards the touches[0] read below; an empty list yields a default Vec2, not a converted point.
  if (touches.empty()) return {};
  return node->convertToNodeSpace(touches[0]->getLocation());
}

engine::Sprite* addSprite(engine::Node* parent, const std::string& picture, engine::Vec2 position,
                          float sx, float sy, int z) {
  engine::Sprite* s = engine::Sprite::create(picture);
  s->setPosition(position);
  s->setScale(sx, sy);
  parent->addChild(s, z);
  return s;
}

}  // namespace screenkit
