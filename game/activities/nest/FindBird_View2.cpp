/*
 * Plays a timed film without input: buildContent creates the nodes and hands them their actions,
 * and from then on timers alone drive the scene. The durations are laid out so that the parts
 * meet: the bird has shrunk away at 10.0 s, the leaves start at that same moment, and the scroll
 * ends at 10.5 s, just as the change to the next scene is made. A change to one delay or duration
 * therefore needs the matching ones changed too.
 */
#include "game/activities/nest/FindBird_View2.h"

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/SkeletonNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "game/activities/nest/FindBird_View3.h"
#include "game/overlay/setting_penal.h"

using namespace engine;

namespace {
constexpr float kRaise = 70;
}  // namespace

FrameParams FindBird_View2::sceneParams() { return screens::frameRow(kScreenName); }

Scene* FindBird_View2::createScene() { return screenkit::sceneWith<FindBird_View2>(); }

FindBird_View2* FindBird_View2::create() { return createAndInit<FindBird_View2>(); }

void FindBird_View2::buildContent() {
  posLogIndex = 1;
  overlay->introPopup->setScale(0);

  // The tall sky: it starts scrolling down after half a second, for 10 s.
  scrollLayer = Layer::create();
  scrollLayer->setPosition(0, 0);
  addChild(scrollLayer, 0);
  scrollLayer->runAction(
      Sequence::create(DelayTime::create(0.5f), MoveTo::create(10.0f, {0, -568 * scaleY})));

  background = Sprite::create("FindBird_View2_Bg.png");
  background->setPosition(512 * scaleX, 768 * scaleY);
  background->setScale(scaleX, scaleY);
  scrollLayer->addChild(background, 0);
  // The first callback uses leafFall, which is created further down; it runs 10 s later, long
  // after buildContent has set the pointer.
  background->runAction(Sequence::create(
      DelayTime::create(10.0f), CallFunc::create([this] { leafFall->resetSystem(); }),
      DelayTime::create(0.5f), CallFunc::create([this] { redirToFindView(); })));

  // The clouds are children of the scene and not of scrollLayer, so they climb while the sky
  // sinks. Their 20 s move outlasts the film: at 10.5 s, with scaleY 1, the first has come from
  // 587 to about 797 on its way to 987.
  const Vec2 cloudFrom[2] = {{227, 587}, {839, 249}};
  const Vec2 cloudTo[2] = {{227, 987}, {839, 587}};
  for (std::size_t i = 0; i < clouds.size(); ++i) {
    Sprite* cloud = Sprite::create("FindBird_View2_Cloud.png");
    cloud->setPosition(cloudFrom[i].x * scaleX, cloudFrom[i].y * scaleY);
    cloud->setScale(scaleX, scaleY);
    addChild(cloud, 0);
    cloud->runAction(MoveTo::create(20.0f, {cloudTo[i].x * scaleX, cloudTo[i].y * scaleY}));
    clouds[i] = cloud;
  }

  flyingBird = SkeletonNode::createWithJsonFile("top viwe bird flaying.json",
                                                "top viwe bird flaying.atlas", 1.0f);
  flyingBird->setPosition(375 * scaleX, 43 * scaleY);
  flyingBird->setScale(0.5f * scaleX, 0.5f * scaleY);
  flyingBird->setAnimation(1, "animation", true);
  addChild(flyingBird, 1);
  // The dive towards the trees: it shrinks to nothing on the way.
  flyingBird->runAction(Sequence::create(
      DelayTime::create(9.0f), Spawn::create(MoveTo::create(1.0f, {575 * scaleX, 308 * scaleY}),
                                             ScaleTo::create(1.0f, 0.0f))));

  leafFall = ParticleSystem::create("leafFall.plist");
  leafFall->setPosition(561 * scaleX, 296 * scaleY);
  leafFall->setScale(0.5f * scaleX, 0.5f * scaleY);
  addChild(leafFall, 0);
  // Held back here until the background's callback calls resetSystem.
  leafFall->stopSystem();

  // With scaleY 1 the raise of the scene and the background's own shift cancel out, so the sky
  // stays put while the clouds, bird and leaves stand 70 higher.
  setPositionY(getPositionY() + kRaise * scaleY);
  background->setPositionY(background->getPositionY() - kRaise);
}

void FindBird_View2::redirToFindView() {
  director().replaceSceneWithFade(FindBird_View3::createScene(), 0.5f);
}

void FindBird_View2::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void FindBird_View2::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void FindBird_View2::onTouchesEnded(const std::vector<Touch*>&, Event*) { ++posLogIndex; }
