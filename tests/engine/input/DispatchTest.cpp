// Dispatch order, claiming and swallowing, buttons and the global switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Button.h"
#include "engine/scene/ScrollView.h"
#include "tests/support/Harness.h"

using namespace engine;

namespace {

// Makes listeners that write into one shared log, so a test can check both who heard a touch and
// in what order. The listeners keep a pointer to this object, which must therefore stay in place
// while they can still be called. No move handler is set, so moves leave no line in the log.
struct Recorder {
  std::vector<std::string> events;
  std::shared_ptr<TouchAllAtOnceListener> all(const std::string& name) {
    auto l = std::make_shared<TouchAllAtOnceListener>();
    l->onTouchesBegan = [this, name](const std::vector<Touch*>&, Event*) {
      events.push_back(name + ":began");
    };
    l->onTouchesEnded = [this, name](const std::vector<Touch*>& t, Event*) {
      // The x of the first touch, cut to a whole number, shows which touch ended: an end at x 7 on
      // "dialog" logs "dialog:ended@7". Began and cancelled lines carry no position.
      events.push_back(name + ":ended@" + std::to_string(static_cast<int>(t[0]->location.x)));
    };
    l->onTouchesCancelled = [this, name](const std::vector<Touch*>&, Event*) {
      events.push_back(name + ":cancelled");
    };
    return l;
  }
};

TEST(Dispatch, FrontMostFirstAndTheGlobalSwitch) {
  support::EngineFixture fx;
  Recorder rec;
  Node* back = Node::create();
  Node* front = Node::create();
  Node* top = Node::create();
  // Nodes and listeners are added in different orders, neither of them the expected one, so only
  // the z values 10, 1 and 0 can give top, front, back.
  fx.scene()->addChild(top, 10);
  fx.scene()->addChild(back, 0);
  fx.scene()->addChild(front, 1);
  auto& d = fx.director().getEventDispatcher();
  d.addListenerWithSceneGraphPriority(rec.all("back"), back);
  d.addListenerWithSceneGraphPriority(rec.all("front"), front);
  d.addListenerWithSceneGraphPriority(rec.all("top"), top);
  fx.touch(TouchPhase::Began, 5, 5);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"top:began", "front:began", "back:began"}));

  rec.events.clear();
  // Both touches sent while the switch is off must be lost rather than held back: after it is on
  // again, the log has only the three cancelled lines.
  d.setEnabled(false);
  fx.touch(TouchPhase::Ended, 5, 5);
  fx.touch(TouchPhase::Began, 5, 5);
  EXPECT_TRUE(rec.events.empty());
  d.setEnabled(true);
  fx.touch(TouchPhase::Cancelled, 7, 5);
  EXPECT_EQ(rec.events,
            (std::vector<std::string>{"top:cancelled", "front:cancelled", "back:cancelled"}));

  // A listener that switches dispatch off stops the rest of this event.
  rec.events.clear();
  // At z 20 this listener hears the touch before the three recorders, so an empty log means that
  // the switch is also looked at between two listeners of one event, not just at its start.
  auto off = std::make_shared<TouchAllAtOnceListener>();
  off->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { d.setEnabled(false); };
  Node* very = Node::create();
  fx.scene()->addChild(very, 20);
  d.addListenerWithSceneGraphPriority(off, very);
  fx.touch(TouchPhase::Began, 5, 5);
  EXPECT_TRUE(rec.events.empty());
}

TEST(Dispatch, ListenersOfOneNodeHearInTheOrderTheyWereAdded) {
  support::EngineFixture fx;
  Recorder rec;
  Node* n = Node::create();
  Node* behind = Node::create();
  fx.scene()->addChild(behind, 0);
  fx.scene()->addChild(n, 1);
  auto& d = fx.director().getEventDispatcher();
  // Added out of drawing order, and the node behind in between.
  d.addListenerWithSceneGraphPriority(rec.all("first"), n);
  // Added second but heard last: the drawing order of the nodes comes first, and the order of
  // adding decides only among listeners of one node.
  d.addListenerWithSceneGraphPriority(rec.all("behind"), behind);
  auto second = rec.all("second");
  d.addListenerWithSceneGraphPriority(second, n);
  d.addListenerWithSceneGraphPriority(rec.all("third"), n);
  fx.touch(TouchPhase::Began, 5, 5);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"first:began", "second:began", "third:began",
                                                  "behind:began"}));
  // One taken away and added again hears last on its node.
  rec.events.clear();
  d.removeListener(second);
  d.addListenerWithSceneGraphPriority(second, n);
  fx.touch(TouchPhase::Ended, 5, 5);
  EXPECT_EQ(rec.events, (std::vector<std::string>{"first:ended@5", "third:ended@5",
                                                  "second:ended@5", "behind:ended@5"}));
}

TEST(Dispatch, ListenersOfRemovedNodesHearNothing) {
  support::EngineFixture fx;
  Recorder rec;
  Node* n = Node::create();
  fx.scene()->addChild(n);
  fx.director().getEventDispatcher().addListenerWithSceneGraphPriority(rec.all("n"), n);
  // The listener is not taken off by hand; leaving the tree is enough to silence it.
  n->removeFromParent();
  fx.touch(TouchPhase::Began, 5, 5);
  EXPECT_TRUE(rec.events.empty());
}

// A listener that stops a touch's beginning (a dialog that answers it) owns the touch: its moves
// and its end reach that listener alone, and no one once the listener's node has gone, even if
// the dialog vanished in between; the next touch is everyone's again.
TEST(Dispatch, ATouchWhoseBeginningWasStoppedBelongsToItsStopper) {
  for (const bool dialogGoes : {false, true}) {
    SCOPED_TRACE(dialogGoes);
    support::EngineFixture fx;
    Recorder rec;
    Node* play = Node::create();
    Node* dialog = Node::create();
    fx.scene()->addChild(play, 0);
    fx.scene()->addChild(dialog, 1);
    auto& d = fx.director().getEventDispatcher();
    d.addListenerWithSceneGraphPriority(rec.all("play"), play);
    // Keeps the recorder's ended and cancelled handlers, while the began handler is replaced and a
    // move handler added below. The test's own pointer also keeps the listener alive when its node
    // goes away inside the callback.
    auto answer = rec.all("dialog");
    answer->onTouchesBegan = [&](const std::vector<Touch*>&, Event* e) {
      rec.events.push_back("dialog:began");
      e->stopPropagation();
      // The node goes while its own began handler is still running, after the touch was stopped,
      // so the dispatcher must remember the stop without relying on the node.
      if (dialogGoes) dialog->removeFromParent();
    };
    answer->onTouchesMoved = [&](const std::vector<Touch*>&, Event*) {
      rec.events.push_back("dialog:moved");
    };
    d.addListenerWithSceneGraphPriority(answer, dialog);
    fx.touch(TouchPhase::Began, 5, 5);
    fx.touch(TouchPhase::Moved, 6, 5);
    fx.touch(TouchPhase::Ended, 7, 5);
    // With the dialog gone, the touch is not passed on to the node behind; if it were,
    // "play:ended@7" would show up here.
    if (dialogGoes) {
      EXPECT_EQ(rec.events, (std::vector<std::string>{"dialog:began"}));
    } else {
      EXPECT_EQ(rec.events,
                (std::vector<std::string>{"dialog:began", "dialog:moved", "dialog:ended@7"}));
    }
    // A touch the dialog lets pass, and a cancelled one, are everyone's.
    rec.events.clear();
    // Swapped on the listener that is already registered. The new handler neither logs nor stops
    // anything, so the dialog's began leaves no line and "play:began" comes first in both runs.
    answer->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) {};
    fx.touch(TouchPhase::Began, 5, 5);
    fx.touch(TouchPhase::Cancelled, 8, 5);
    if (dialogGoes) {
      EXPECT_EQ(rec.events, (std::vector<std::string>{"play:began", "play:cancelled"}));
    } else {
      EXPECT_EQ(rec.events,
                (std::vector<std::string>{"play:began", "dialog:cancelled", "play:cancelled"}));
    }
  }
}

TEST(Dispatch, KeysReachEveryKeyboardListener) {
  support::EngineFixture fx;
  std::vector<int> keys;
  for (int i = 0; i < 2; ++i) {
    auto k = std::make_shared<KeyboardListener>();
    k->onKeyReleased = [&keys](int code, Event*) { keys.push_back(code); };
    fx.director().getEventDispatcher().addListenerWithSceneGraphPriority(k, fx.scene());
  }
  fx.director().queueKey(keys::kBack, false);
  fx.director().queueKey(keys::kBack, true);
  fx.tick();
  // Two entries, not four: the two queued keys differ in their flag and only one counts as a
  // release, which both listeners hear once.
  EXPECT_EQ(keys, (std::vector<int>{6, 6}));
}

// The button lies at z 1 over a scene that listens too. What the button reports goes to events and
// what gets past it goes to rec, so a test can tell a swallowed touch from one that fell through.
class Buttons : public ::testing::Test {
 protected:
  support::EngineFixture fx;
  Recorder rec;
  Button* button = nullptr;
  std::vector<TouchEventType> events;
  void SetUp() override {
    button = Button::create("Ms_playBtn.png");
    button->setPosition(500, 400);
    fx.scene()->addChild(button, 1);
    button->addTouchEventListener([this](Ref*, TouchEventType t) { events.push_back(t); });
    fx.director().getEventDispatcher().addListenerWithSceneGraphPriority(rec.all("scene"),
                                                                         fx.scene());
  }
};

TEST_F(Buttons, CallbackRunsOnEveryEventAndSwallowsTheTouch) {
  fx.touch(TouchPhase::Began, 500, 400);
  fx.touch(TouchPhase::Moved, 502, 401);
  fx.touch(TouchPhase::Ended, 502, 401);
  EXPECT_EQ(events, (std::vector<TouchEventType>{TouchEventType::BEGAN, TouchEventType::MOVED,
                                                 TouchEventType::ENDED}));
  EXPECT_TRUE(rec.events.empty());
  // Released away from the button: cancelled. A touch elsewhere goes to the scene.
  events.clear();
  fx.touch(TouchPhase::Began, 500, 400);
  // The touch began on the button and stays with it outside its bounds; the place of the release
  // decides between ENDED and CANCELED.
  fx.touch(TouchPhase::Moved, 10, 10);
  fx.touch(TouchPhase::Ended, 10, 10);
  EXPECT_EQ(events.back(), TouchEventType::CANCELED);
  fx.touch(TouchPhase::Began, 10, 10);
  // The scene's log has not been cleared since the start, so this single line also shows that
  // neither earlier touch began or ended for the scene.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"scene:began"}));
}

TEST_F(Buttons, SwitchedOffInItsOwnCallbackItHearsNoMore) {
  // Takes the place of the callback from SetUp; if both ran, BEGAN would be logged twice.
  button->addTouchEventListener([this](Ref*, TouchEventType t) {
    events.push_back(t);
    button->setTouchEnabled(false);
  });
  fx.touch(TouchPhase::Began, 500, 400);
  fx.touch(TouchPhase::Ended, 500, 400);
  fx.touch(TouchPhase::Began, 500, 400);
  // The first began is still swallowed, because the button was on when it arrived. That is why the
  // scene's log below starts with an end that has no began before it.
  EXPECT_EQ(events, (std::vector<TouchEventType>{TouchEventType::BEGAN}));
  // Once it is off, the rest of that touch and the next ones are the scene's.
  EXPECT_EQ(rec.events, (std::vector<std::string>{"scene:ended@500", "scene:began"}));
}

TEST_F(Buttons, HiddenButtonsAreNotHit) {
  button->setVisible(false);
  fx.touch(TouchPhase::Began, 500, 400);
  EXPECT_TRUE(events.empty());
}

TEST(ScrollViews, DragScrollsAndCancelsTheButtonUnderTheFinger) {
  support::EngineFixture fx;
  ScrollView* view = ScrollView::create();
  view->setContentSize({1024, 768});
  view->setInnerContainerSize({1024, 3804});
  fx.scene()->addChild(view);
  Button* b = Button::create("LS_Button_1.png");
  b->setPosition(500, 300);
  view->addChild(b);
  std::vector<TouchEventType> events;
  b->addTouchEventListener([&](Ref*, TouchEventType t) { events.push_back(t); });
  // The container's y runs from 768 - 3804 = -3036, with the top of the content in view, to 0,
  // with the bottom in view. At 0 the content and the view share coordinates, so a touch at (500,
  // 300) hits the button.
  view->jumpToBottom();
  EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), 0);

  // A small wobble stays a tap.
  fx.touch(TouchPhase::Began, 500, 300);
  // 3 across and 5 up is about 5.8 points, under the 10 at which the view takes over.
  fx.touch(TouchPhase::Moved, 503, 305);
  fx.touch(TouchPhase::Ended, 503, 305);
  EXPECT_EQ(events.back(), TouchEventType::ENDED);
  EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), 0);

  // At the bottom, pushing the content up stops at the end; pulling it down follows the finger
  // one to one (the finger moves 10 points before the view takes the touch over).
  events.clear();
  fx.touch(TouchPhase::Began, 500, 300);
  fx.touch(TouchPhase::Moved, 500, 350);
  EXPECT_EQ(events.back(), TouchEventType::CANCELED);
  EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), 0);
  // The drag counts from the last finger position, not from where it began: 150 - 350 = -200. The
  // 50 points pushed against the end are not owed back, or the container would stand at -150.
  fx.touch(TouchPhase::Moved, 500, 150);
  EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), -200);
  fx.touch(TouchPhase::Ended, 500, 150);
  // Once cancelled, the button hears neither the second move nor the end of this touch.
  EXPECT_EQ(events.size(), 2u);  // began, cancelled
  // Leaves time for any glide after the release. The bounds below let it carry on the way of the
  // drag or stay put, but not spring back above -200 or run past -3036.
  fx.tickSeconds(3);
  const float glided = view->getInnerContainer()->getPositionY();
  EXPECT_LE(glided, -200);
  EXPECT_GE(glided, 768 - 3804);
}

TEST(ScrollViews, ScrollToPercentOverTime) {
  support::EngineFixture fx;
  ScrollView* view = ScrollView::create();
  view->setContentSize({1024, 768});
  view->setInnerContainerSize({1024, 3804});
  fx.scene()->addChild(view);
  view->jumpToBottom();
  // Percent counts from the top, so 0 means y = -3036, the whole range away from the bottom where
  // the view starts.
  view->scrollToPercentVertical(0, 1.0f, true);
  fx.tickSeconds(0.5);
  // Any point strictly between the two ends passes, so the check does not depend on how the pace
  // is spread over the second.
  const float mid = view->getInnerContainer()->getPositionY();
  EXPECT_LT(mid, 0);
  EXPECT_GT(mid, 768 - 3804);
  fx.tickSeconds(0.5);
  // The two half seconds add up to the full duration, and the scroll must then stand on its
  // target, not just near it.
  EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), 768 - 3804);
  EXPECT_NEAR(view->getScrolledPercentVertical(), 0, 0.01);
}

}  // namespace
