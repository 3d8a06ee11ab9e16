// Timers, per-frame updates, scene changes and fades as the director's frame runs them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Runtime.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

class Counter : public Node {
 public:
  static Counter* create() { return createAndInit<Counter>(); }
  int updates = 0;
  void update(float) override { ++updates; }
};

TEST(Scheduler, OneShotRepeatingAndUnschedule) {
  support::EngineFixture fx;
  Node* n = Node::create();
  fx.scene()->addChild(n);
  std::vector<std::uint64_t> once, every, limited;
  const auto start = fx.director().getTickCount();
  n->scheduleOnce([&](float) { once.push_back(fx.director().getTickCount()); }, 0.5f, "once");
  n->schedule([&](float) { every.push_back(fx.director().getTickCount()); }, 0.25f, "every");
  n->schedule([&](float) { limited.push_back(fx.director().getTickCount()); }, 0.1f, 2, 0.3f,
              "limited");
  fx.tickSeconds(1.0);
  n->unschedule("every");
  fx.tickSeconds(1.0);
  EXPECT_EQ(once, (std::vector<std::uint64_t>{start + 30}));
  EXPECT_EQ(every, (std::vector<std::uint64_t>{start + 15, start + 30, start + 45, start + 60}));
  // The first after the delay, then two more, one every 0.1 s.
  EXPECT_EQ(limited, (std::vector<std::uint64_t>{start + 18, start + 24, start + 30}));
  EXPECT_FALSE(n->isScheduled("once"));
}

TEST(Scheduler, OneShotWithNoDelayFiresOnTheNextTick) {
  support::EngineFixture fx;
  Node* n = Node::create();
  fx.scene()->addChild(n);
  int fired = 0;
  n->scheduleOnce([&](float) { ++fired; }, 0.0f, "now");
  EXPECT_EQ(fired, 0);
  fx.tick();
  EXPECT_EQ(fired, 1);
  fx.tickSeconds(1);
  EXPECT_EQ(fired, 1);
}

TEST(Scheduler, TimerRescheduledFromItsOwnCallbackAndUnscheduleAll) {
  support::EngineFixture fx;
  Counter* n = Counter::create();
  fx.scene()->addChild(n);
  n->scheduleUpdate();
  int fired = 0;
  std::function<void(float)> again = [&](float) {
    if (++fired < 3) n->scheduleOnce(again, 0.5f, "again");
  };
  n->scheduleOnce(again, 0.5f, "again");
  fx.tickSeconds(2);
  EXPECT_EQ(fired, 3);
  EXPECT_EQ(n->updates, 120);
  n->unscheduleAllCallbacks();
  n->schedule([&](float) { ++fired; }, 0.1f, "x");
  n->unscheduleAllCallbacks();
  fx.tickSeconds(1);
  EXPECT_EQ(n->updates, 120);
  EXPECT_EQ(fired, 3);
}

TEST(Scheduler, TimersOfARemovedNodeStop) {
  support::EngineFixture fx;
  Node* n = Node::create();
  fx.scene()->addChild(n);
  int fired = 0;
  n->schedule([&](float) { ++fired; }, 0.1f, "tick");
  fx.tickSeconds(0.25);
  n->removeFromParent();
  fx.tickSeconds(1);
  EXPECT_EQ(fired, 2);
}

TEST(Director, ReplacedSceneEntersAtTheEndOfTheFrame) {
  support::EngineFixture fx;
  Scene* next = Scene::create();
  Node* n = Node::create();
  next->addChild(n);
  int fired = 0;
  n->scheduleOnce([&](float) { ++fired; }, 0.0f, "t");
  fx.director().replaceScene(next);
  EXPECT_NE(fx.director().getRunningScene(), next);
  fx.tick();
  EXPECT_EQ(fx.director().getRunningScene(), next);
  EXPECT_EQ(fired, 0);  // ticks from the next frame on
  fx.tick();
  EXPECT_EQ(fired, 1);
}

TEST(Director, FadeBlocksInputAndReleasesTheOldSceneAtItsEnd) {
  support::EngineFixture fx;
  Scene* old = fx.scene();
  old->retain();
  Scene* next = Scene::create();
  int touches = 0;
  auto l = std::make_shared<TouchAllAtOnceListener>();
  l->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { ++touches; };
  fx.director().getEventDispatcher().addListenerWithSceneGraphPriority(l, next);
  fx.director().replaceSceneWithFade(next, 0.5f);
  fx.tick();
  EXPECT_EQ(fx.director().getRunningScene(), next);
  EXPECT_TRUE(fx.director().showsFadingOutScene());
  EXPECT_EQ(old->referenceCount(), 2);  // ours and the fade's
  fx.touch(TouchPhase::Began, 10, 10);
  fx.touch(TouchPhase::Ended, 10, 10);
  EXPECT_EQ(touches, 0);
  fx.tickSeconds(0.25);
  EXPECT_FALSE(fx.director().showsFadingOutScene());
  EXPECT_GT(fx.director().fadeBlackness(), 0.0f);
  fx.tickSeconds(0.25);
  EXPECT_FALSE(fx.director().isFading());
  EXPECT_EQ(old->referenceCount(), 1);
  old->release();
  fx.touch(TouchPhase::Began, 10, 10);
  EXPECT_EQ(touches, 1);
}

// A node that records in which frame each kind of its work last ran.
class Worker : public Node {
 public:
  static Worker* create() { return createAndInit<Worker>(); }
  std::uint64_t updatedIn = 0, timerFiredIn = 0;
  void update(float) override { updatedIn = Runtime::current()->director().getTickCount(); }
};

// Who asks for the scene change in frame 30: a touch handler, an action or a timer of the node
// drawn between `first` and `last`. Whatever of the outgoing scene's work was still due in that
// frame after the request does not run; what ran before it did.
struct ReplacementCase {
  const char* asker;
  bool firstMoved, lastMoved, updated, firstTimer, lastTimer;
};

TEST(Director, TheOutgoingSceneDoesNoMoreWorkOnceAReplacementIsAskedFor) {
  const ReplacementCase cases[] = {
      {"input", false, false, false, false, false},
      {"action", true, false, false, false, false},
      {"timer", true, true, true, true, false},
  };
  constexpr std::uint64_t kFrame = 30;  // 0.5 s
  for (const ReplacementCase& c : cases) {
    SCOPED_TRACE(c.asker);
    support::EngineFixture fx;
    Director& d = fx.director();
    const std::uint64_t start = d.getTickCount();
    Scene* next = nullptr;
    Worker* first = Worker::create();
    Node* asker = Node::create();
    Worker* last = Worker::create();
    fx.scene()->addChild(first);
    fx.scene()->addChild(asker);
    fx.scene()->addChild(last);
    const RefHolder<Worker> keepFirst(first), keepLast(last);  // read after their scene is gone
    std::uint64_t askedIn = 0;
    bool callbackFinished = false;
    auto ask = [&] {
      askedIn = d.getTickCount();
      next = Scene::create();
      d.replaceScene(next);
      callbackFinished = true;
    };
    for (Worker* w : {first, last}) {
      w->runAction(MoveBy::create(10.0f, {600, 0}));  // one point a frame
      w->scheduleUpdate();
      w->scheduleOnce([w, &d](float) { w->timerFiredIn = d.getTickCount(); }, 0.5f, "due");
    }
    const std::string how = c.asker;
    if (how == "action") {
      asker->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create(ask)));
    } else if (how == "timer") {
      asker->scheduleOnce([&](float) { ask(); }, 0.5f, "ask");
    } else {
      auto l = std::make_shared<TouchAllAtOnceListener>();
      l->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { ask(); };
      d.getEventDispatcher().addListenerWithSceneGraphPriority(l, asker);
    }
    fx.tick(static_cast<int>(kFrame) - 1);
    const float firstX = first->getPositionX(), lastX = last->getPositionX();
    ASSERT_NEAR(firstX, kFrame - 1, 0.01);
    if (how == "input") {
      fx.touch(TouchPhase::Began, 10, 10);
    } else {
      fx.tick();
    }
    ASSERT_EQ(askedIn, start + kFrame);
    EXPECT_TRUE(callbackFinished);
    EXPECT_EQ(d.getRunningScene(), next);
    EXPECT_EQ(first->getPositionX() > firstX, c.firstMoved);
    EXPECT_EQ(last->getPositionX() > lastX, c.lastMoved);
    EXPECT_EQ(first->updatedIn == askedIn && last->updatedIn == askedIn, c.updated);
    EXPECT_EQ(first->timerFiredIn == askedIn, c.firstTimer);
    EXPECT_EQ(last->timerFiredIn == askedIn, c.lastTimer);
  }
}

// A request made between frames: the next frame runs none of the outgoing scene's work.
TEST(Director, AReplacementAskedBetweenFramesStopsTheNextFramesWork) {
  support::EngineFixture fx;
  Worker* w = Worker::create();
  fx.scene()->addChild(w);
  const RefHolder<Worker> keep(w);
  int fired = 0;
  w->schedule([&](float) { ++fired; }, 0.0f, "every frame");
  w->runAction(MoveBy::create(1.0f, {60, 0}));
  fx.tick();
  EXPECT_EQ(fired, 1);
  const float x = w->getPositionX();
  fx.director().replaceScene(Scene::create());
  fx.tick();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(w->getPositionX(), x);
}

TEST(Director, StoppedAnimationFreezesTheGame) {
  support::EngineFixture fx;
  Sprite* s = Sprite::create("RoundHint.png");
  fx.scene()->addChild(s);
  s->runAction(MoveBy::create(1.0f, {60, 0}));
  fx.tickSeconds(0.5);
  fx.director().stopAnimation();
  fx.tickSeconds(5);
  EXPECT_NEAR(s->getPositionX(), 30, 0.01);
  fx.director().startAnimation();
  fx.tickSeconds(0.5);
  EXPECT_NEAR(s->getPositionX(), 60, 0.01);
}

// In the background the app gets no touches: what was queued is dropped, a touch that is down is
// cancelled where it last was, and nothing queued while stopped arrives after the return.
TEST(Director, StoppingDropsQueuedInputAndCancelsTouchesThatAreDown) {
  support::EngineFixture fx;
  Director& d = fx.director();
  std::vector<std::string> heard;
  auto l = std::make_shared<TouchOneByOneListener>();
  auto note = [&](const char* what) {
    return [&heard, what](Touch* t, Event*) {
      heard.push_back(what + std::to_string(t->id) + "@" +
                      std::to_string(static_cast<int>(t->location.x)));
    };
  };
  l->onTouchBegan = [&](Touch* t, Event* e) {
    note("began")(t, e);
    return true;
  };
  l->onTouchMoved = note("moved");
  l->onTouchEnded = note("ended");
  l->onTouchCancelled = note("cancelled");
  d.getEventDispatcher().addListenerWithSceneGraphPriority(l, fx.scene());
  auto keys = std::make_shared<KeyboardListener>();
  int keysHeard = 0;
  keys->onKeyReleased = [&](int, Event*) { ++keysHeard; };
  d.getEventDispatcher().addListenerWithSceneGraphPriority(keys, fx.scene());

  fx.touch(TouchPhase::Began, 10, 10, 1);
  fx.touch(TouchPhase::Moved, 20, 10, 1);
  d.queueTouch(TouchPhase::Moved, 1, {30, 10});  // queued, not yet delivered
  d.queueTouch(TouchPhase::Began, 2, {40, 10});
  d.stopAnimation();
  EXPECT_EQ(heard, (std::vector<std::string>{"began1@10", "moved1@20", "cancelled1@20"}));
  d.queueTouch(TouchPhase::Began, 3, {50, 10});
  d.queueKey(keys::kBack, true);
  fx.tick();
  d.startAnimation();
  fx.tick(3);
  fx.touch(TouchPhase::Ended, 30, 10, 1);  // the end of a touch already cancelled
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_EQ(keysHeard, 0);
  fx.touch(TouchPhase::Began, 60, 10, 4);
  EXPECT_EQ(heard.back(), "began4@60");
}

TEST(Nodes, DrawOrderBoundingBoxAndSpaces) {
  support::EngineFixture fx;
  Node* parent = Node::create();
  fx.scene()->addChild(parent);
  Node* a = Node::create();
  Node* b = Node::create();
  Node* c = Node::create();
  parent->addChild(c, 1);
  parent->addChild(b, 0);
  parent->addChild(a, 0);
  // z first; equal z keeps creation order (a was made before b).
  EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{a, b, c}));

  Sprite* s = Sprite::create("RoundHint.png");  // its size comes from the catalog
  const Size size = s->getContentSize();
  ASSERT_GT(size.width, 0);
  s->setPosition(100, 100);
  s->setScale(2, 0.5f);
  const Rect box = s->getBoundingBox();
  EXPECT_NEAR(box.size.width, size.width * 2, 0.01);
  EXPECT_NEAR(box.size.height, size.height * 0.5f, 0.01);
  EXPECT_NEAR(box.midX(), 100, 0.01);
  s->setRotation(90);
  EXPECT_NEAR(s->getBoundingBox().size.width, size.height * 0.5f, 0.01);

  parent->setPosition(10, 20);
  parent->addChild(s);
  const Vec2 w = s->convertToWorldSpace({0, 0});
  const Vec2 back = s->convertToNodeSpace(w);
  EXPECT_NEAR(back.x, 0, 0.01);
  EXPECT_NEAR(back.y, 0, 0.01);
  EXPECT_NEAR(parent->convertToNodeSpace({110, 120}).x, 100, 0.01);
}

TEST(Nodes, LayerScalesAroundItsAnchorButKeepsItsCorner) {
  support::EngineFixture fx;
  Layer* l = Layer::create();
  fx.scene()->addChild(l);
  l->setAnchorPoint({0.5f, 1.0f});
  l->setScaleY(0.5f);
  // Squashed towards the top edge: the top stays at 768, the bottom rises to 384.
  EXPECT_NEAR(l->convertToWorldSpace({0, 768}).y, 768, 0.01);
  EXPECT_NEAR(l->convertToWorldSpace({0, 0}).y, 384, 0.01);
}

}  // namespace

// A node that notes in a shared log when its per-frame update runs.
class Noter : public Node {
 public:
  static Noter* create(std::vector<std::string>* log, std::string name) {
    Noter* n = createAndInit<Noter>();
    n->log_ = log;
    n->setName(std::move(name));
    return n;
  }
  void update(float) override {
    log_->push_back(getName() + " update");
    if (onUpdate) onUpdate();
  }
  std::function<void()> onUpdate;

 private:
  std::vector<std::string>* log_ = nullptr;
};

TEST(Director, EachStepWalksTheNodesWithWorkInDrawingOrderAsTheTreeChanges) {
  // The director keeps the list of the nodes that have work between frames: each case changes
  // the tree or the work between two frames, or during one, and the next frames must run what a
  // walk of every node would, in drawing order.
  support::EngineFixture fx;
  std::vector<std::string> log;
  Noter* a = Noter::create(&log, "a");
  Noter* b = Noter::create(&log, "b");
  Noter* idle = Noter::create(&log, "idle");
  fx.scene()->addChild(a, 1);
  fx.scene()->addChild(b, 2);
  b->addChild(idle);
  const auto timer = [&log](Node* n) {
    n->schedule([&log, n](float) { log.push_back(n->getName() + " timer"); }, 0.0f, "t");
  };
  timer(a);
  timer(b);
  const auto frame = [&] {
    log.clear();
    fx.tick();
    return log;
  };
  using Lines = std::vector<std::string>;
  EXPECT_EQ(frame(), (Lines{"a timer", "b timer"}));

  // Moved in the drawing order between frames.
  a->setLocalZOrder(3);
  EXPECT_EQ(frame(), (Lines{"b timer", "a timer"}));

  // An idle node given work between frames, with no change to the tree.
  timer(idle);
  EXPECT_EQ(frame(), (Lines{"b timer", "idle timer", "a timer"}));

  // Per-frame updates asked for by an action run in the same frame; asked for by another node's
  // update, in the same frame when that node is drawn later, else from the next frame on.
  idle->unschedule("t");
  b->unschedule("t");
  a->unschedule("t");
  frame();
  b->runAction(CallFunc::create([&] {
    idle->scheduleUpdate();
    a->scheduleUpdate();
  }));
  EXPECT_EQ(frame(), (Lines{"idle update", "a update"}));
  a->unscheduleUpdate();
  frame();
  idle->onUpdate = [&] {
    a->scheduleUpdate();
    fx.scene()->getChildByName("b")->scheduleUpdate();
  };
  EXPECT_EQ(frame(), (Lines{"idle update", "a update"}));
  EXPECT_EQ(frame(), (Lines{"b update", "idle update", "a update"}));
  idle->onUpdate = nullptr;
  a->unscheduleUpdate();
  b->unscheduleUpdate();
  idle->unscheduleUpdate();

  // Removed between frames (its work goes with it), and a new node added in its place.
  b->removeFromParent();
  Noter* c = Noter::create(&log, "c");
  fx.scene()->addChild(c, 2);
  timer(c);
  timer(a);
  EXPECT_EQ(frame(), (Lines{"c timer", "a timer"}));
}
