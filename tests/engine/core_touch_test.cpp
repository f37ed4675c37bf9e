#include <gtest/gtest.h>

#include "platform/headless/harness.h"

using namespace engine;

namespace {

// A layer that records the touches it is asked about.
struct Recorder : Layer {
  std::string name;
  std::vector<std::string>* log = nullptr;
  bool claim = true;
  std::function<void()> onBegan;
  static Recorder* make(const std::string& n, std::vector<std::string>* l, int priority,
                        bool swallow, bool claim = true) {
    auto* r = new Recorder();
    r->init();
    r->name = n;
    r->log = l;
    r->claim = claim;
    r->setTouchPriority(priority);
    r->setSwallowsTouches(swallow);
    r->setTouchEnabled(true);
    r->autorelease();
    return r;
  }
  bool ccTouchBegan(Touch*, Event*) override {
    log->push_back(name + ":began");
    if (onBegan) onBegan();
    return claim;
  }
  void ccTouchEnded(Touch*, Event*) override { log->push_back(name + ":ended"); }
};

TEST(TouchDispatch, EqualPrioritiesAskTheLastRegisteredFirstAndSwallowingStopsTheSearch) {
  harness::Harness h;
  Scene* scene = Scene::create();
  std::vector<std::string> log;
  scene->addChild(Recorder::make("first", &log, 0, false));
  scene->addChild(Recorder::make("second", &log, 0, false));
  scene->addChild(Recorder::make("swallower", &log, 0, true));
  scene->addChild(Recorder::make("early", &log, -5, false));
  h.runScene(scene);
  h.tap(10, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"early:began", "swallower:began", "early:ended",
                                           "swallower:ended"}));
}

TEST(TouchDispatch, AFingerStillDownWhenTheDispatcherGoesIsFreed) {
  struct Keeper : TouchDelegate {
    Touch* kept = nullptr;
    bool ccTouchBegan(Touch* t, Event*) override {
      kept = t;
      t->retain();
      return true;
    }
    Node* touchNode() override { return nullptr; }
  } keeper;
  {
    TouchDispatcher dispatcher;
    dispatcher.addTargetedDelegate(&keeper, 0, true);
    dispatcher.touchBegan(7, {10, 10});
    ASSERT_NE(keeper.kept, nullptr);
    EXPECT_EQ(keeper.kept->referenceCount(), 2u);
  }  // the program ends with the finger down
  EXPECT_EQ(keeper.kept->referenceCount(), 1u);
  keeper.kept->release();
}

TEST(TouchDispatch, NonClaimingHandlerIsSkippedAndClaimersGetTheEnd) {
  harness::Harness h;
  Scene* scene = Scene::create();
  std::vector<std::string> log;
  scene->addChild(Recorder::make("claims", &log, 0, false));
  scene->addChild(Recorder::make("ignores", &log, 0, false, false));
  h.runScene(scene);
  h.tap(1, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"ignores:began", "claims:began", "claims:ended"}));
}

TEST(TouchDispatch, InvisibleNodesTakeNoTouches) {
  harness::Harness h;
  Scene* scene = Scene::create();
  std::vector<std::string> log;
  Node* hidden = Node::create();
  hidden->setVisible(false);
  hidden->addChild(Recorder::make("hidden", &log, 0, true));
  scene->addChild(hidden);
  scene->addChild(Recorder::make("shown", &log, 1, true));
  h.runScene(scene);
  h.tap(1, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"shown:began", "shown:ended"}));
}

TEST(TouchDispatch, HandlerRemovingItselfAndAnotherDuringDispatchIsSafe) {
  harness::Harness h;
  Scene* scene = Scene::create();
  std::vector<std::string> log;
  Recorder* later = Recorder::make("later", &log, 10, false);
  Recorder* dialog = Recorder::make("dialog", &log, 0, false);
  dialog->onBegan = [dialog, later] {
    later->removeFromParent();
    dialog->removeFromParent();
    dialog->name = "dialog-after-removal";  // still alive until the frame ends
  };
  scene->addChild(dialog);
  scene->addChild(later);
  h.runScene(scene);
  h.tap(1, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"dialog:began"}));
  h.step();
  h.tap(1, 1);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(h.director().getTouchDispatcher()->delegateCount(), 0);
}

TEST(TouchDispatch, BackKeyGoesToTheLayerWithKeysEnabled) {
  harness::Harness h;
  struct KeyLayer : Layer {
    int backs = 0;
    void keyBackClicked() override { ++backs; }
  };
  auto* l = new KeyLayer();
  l->init();
  l->autorelease();
  l->setKeypadEnabled(true);
  Scene* scene = Scene::create();
  scene->addChild(l);
  h.runScene(scene);
  h.backKey();
  EXPECT_EQ(l->backs, 1);
}

}  // namespace

namespace {

// Every call the dispatcher makes, with the touch's id and place.
struct Tracer : TouchDelegate {
  std::vector<std::string> calls;
  void note(const char* what, Touch* t) {
    calls.push_back(std::string(what) + " " + std::to_string(t->getId()) + " " +
                    std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                    std::to_string(static_cast<int>(t->getLocation().y)));
  }
  bool ccTouchBegan(Touch* t, Event*) override {
    note("began", t);
    return true;
  }
  void ccTouchMoved(Touch* t, Event*) override { note("moved", t); }
  void ccTouchEnded(Touch* t, Event*) override { note("ended", t); }
  void ccTouchCancelled(Touch* t, Event*) override { note("cancelled", t); }
  Node* touchNode() override { return nullptr; }
};

TEST(SingleTouch, OneFingerAtATimeEachPressWithAnIdOfItsOwn) {
  Tracer tracer;  // outlives the dispatcher, which lets it go at the end
  TouchDispatcher dispatcher;
  dispatcher.addTargetedDelegate(&tracer, 0, true);
  SingleTouch touch(&dispatcher);

  EXPECT_FALSE(touch.isDown());
  touch.move({1, 1});  // no finger: nothing
  touch.up({1, 1});
  touch.cancel();
  EXPECT_TRUE(tracer.calls.empty());

  EXPECT_TRUE(touch.down({10, 20}));
  EXPECT_FALSE(touch.down({90, 90}));  // a second finger is not followed
  touch.move({15, 25});
  EXPECT_TRUE(touch.isDown());
  EXPECT_EQ(touch.location(), Vec2(15, 25));
  touch.up({16, 26});
  touch.up({17, 27});  // lifted already
  EXPECT_FALSE(touch.isDown());

  EXPECT_TRUE(touch.down({30, 40}));
  touch.move({35, 45});
  touch.cancel();  // where the finger was last, as a cancel
  touch.move({50, 50});
  touch.up({50, 50});
  touch.cancel();

  EXPECT_EQ(tracer.calls,
            (std::vector<std::string>{"began 1 10,20", "moved 1 15,25", "ended 1 16,26",
                                      "began 2 30,40", "moved 2 35,45", "cancelled 2 35,45"}));
}

}  // namespace
