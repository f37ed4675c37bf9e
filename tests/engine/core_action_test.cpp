#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/headless/harness.h"

using namespace engine;

namespace {

struct ActionFixture : ::testing::Test {
  harness::Harness h;
  Node* node = nullptr;
  void SetUp() override {
    Scene* s = Scene::create();
    node = Node::create();
    s->addChild(node);
    h.runScene(s);
  }
};

TEST_F(ActionFixture, ToActionsStartFromTheValueAtTheirStart) {
  node->setPosition(100, 0);
  node->runAction(Sequence::create({DelayTime::create(0.5f), MoveTo::create(1.f, {200, 0})}));
  h.advance(0.25f);
  node->setPosition(150, 0);  // moved by someone else before the move starts
  h.advance(0.75f);           // halfway through the move
  EXPECT_NEAR(node->getPositionX(), 175.f, 0.5f);
  h.advance(0.5f);
  EXPECT_FLOAT_EQ(node->getPositionX(), 200.f);
}

TEST_F(ActionFixture, SequenceReachesEachEndValueAtItsTime) {
  node->setScale(1.f);
  std::vector<double> calls;
  node->runAction(Sequence::create({ScaleTo::create(0.2f, 2.f), CallFunc::create([&] {
                                      calls.push_back(h.director().getTotalTime());
                                    }),
                                    ScaleTo::create(0.3f, 0.5f), FadeTo::create(0.5f, 0)}));
  h.advance(0.2f);
  EXPECT_FLOAT_EQ(node->getScale(), 2.f);
  ASSERT_EQ(calls.size(), 1u);
  h.advance(0.3f);
  EXPECT_FLOAT_EQ(node->getScale(), 0.5f);
  EXPECT_EQ(node->getOpacity(), 255);
  h.advance(0.25f);
  EXPECT_NEAR(node->getOpacity(), 128, 2);
  h.advance(0.25f);
  EXPECT_EQ(node->getOpacity(), 0);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ActionFixture, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
  node->setOpacity(0);
  node->runAction(Spawn::create({FadeIn::create(0.5f), ScaleTo::create(0.3f, 2.f)}));
  h.advance(0.3f);
  EXPECT_FLOAT_EQ(node->getScale(), 2.f);
  EXPECT_LT(node->getOpacity(), 255);
  h.advance(0.2f);
  EXPECT_EQ(node->getOpacity(), 255);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, RotateToTakesTheShorterWayFromTheFoldedStart) {
  struct Case {
    float from, to;
    float mid, end;  // angle at half time and at the end, as the node holds it
  };
  const Case cases[] = {
      {0, 90, 45, 90},        {0, -180, -90, -180},  // exactly half a turn keeps its sign
      {-180, 90, -225, -270},                        // 270 one way is 90 the other
      {-270, 0, -315, -360},  {350, 10, 360, 370},  {750, 60, 45, 60},  // 750 folds to 30
      {10, -170, -80, -170},  {0, 270, -45, -90},
  };
  for (const Case& c : cases) {
    node->stopAllActions();
    node->setRotation(c.from);
    node->runAction(RotateTo::create(1.f, c.to));
    h.advance(0.5f);
    EXPECT_NEAR(node->getRotation(), c.mid, 0.01f) << c.from << " to " << c.to;
    h.advance(0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), c.end) << c.from << " to " << c.to;
  }
}

TEST_F(ActionFixture, RotateByTurnsExactlyAsFarAsAsked) {
  node->setRotation(350);
  node->runAction(RotateBy::create(1.f, 270));
  h.advance(1.f);
  EXPECT_FLOAT_EQ(node->getRotation(), 620.f);
}

// The result screen's wall button: -180, 90, 0 over and over. It must keep its
// 4 s period and spin on in one direction, never winding back.
TEST_F(ActionFixture, RepeatedRotateToSpinsOnInOneDirectionWithItsPeriod) {
  node->runAction(RepeatForever::create(Sequence::create(
      {RotateTo::create(2.f, -180), RotateTo::create(1.f, 90), RotateTo::create(1.f, 0)})));
  auto folded = [&] {
    float a = std::fmod(node->getRotation(), 360.f);
    return a < 0 ? a + 360.f : a;
  };
  float last = node->getRotation();
  for (int frame = 1; frame <= 600; ++frame) {  // 10 s at 60 frames a second
    h.advance(1.f / 60.f);
    const float now = node->getRotation();
    // The raw angle may jump by a whole turn when a cycle starts again; what
    // shows is the turn between two frames, taken on the circle.
    float turn = std::fmod(now - last, 360.f);
    if (turn > 180.f) turn -= 360.f;
    if (turn <= -180.f) turn += 360.f;
    ASSERT_LE(turn, 1e-3f) << "turned back at frame " << frame;
    ASSERT_GE(turn, -1.6f) << "jumped at frame " << frame;  // 90 degrees a second at most
    last = now;
    const int inCycle = frame % 240;  // 4 s a cycle
    const float want = inCycle == 120 ? 180.f : inCycle == 180 ? 90.f : inCycle == 0 ? 0.f : -1.f;
    if (want >= 0) {
      const float off = std::fabs(folded() - want);
      EXPECT_LT(std::min(off, 360.f - off), 0.1f) << "frame " << frame << " at " << now;
    }
  }
  EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionFixture, EasingsEndExactlyOnTheirTargets) {
  struct Case {
    ActionInterval* action;
    float mid;  // expected progress at half time
  };
  Node* a = Node::create();
  Node* b = Node::create();
  node->addChild(a);
  node->addChild(b);
  a->runAction(EaseBounceOut::create(MoveTo::create(1.f, {100, 0})));
  b->runAction(EaseSineInOut::create(MoveTo::create(1.f, {100, 0})));
  h.advance(0.5f);
  EXPECT_NEAR(a->getPositionX(), 76.5f, 1.f);  // bounce-out is far ahead at half time
  EXPECT_NEAR(b->getPositionX(), 50.f, 1.f);
  h.advance(0.5f);
  EXPECT_FLOAT_EQ(a->getPositionX(), 100.f);
  EXPECT_FLOAT_EQ(b->getPositionX(), 100.f);
}

TEST_F(ActionFixture, OrbitCameraTurnsTheFlipAngle) {
  node->runAction(Sequence::create({OrbitCamera::create(1.f, 1, 0, 0, 90, 0, 0),
                                    OrbitCamera::create(1.f, 1, 0, 270, 90, 0, 0)}));
  h.advance(1.f);
  EXPECT_FLOAT_EQ(node->getFlipAngle(), 90.f);
  h.advance(0.5f);
  EXPECT_NEAR(node->getFlipAngle(), 315.f, 0.5f);
  h.advance(0.5f);
  EXPECT_FLOAT_EQ(node->getFlipAngle(), 360.f);
}

TEST_F(ActionFixture, ShowHideAndInstantFadesInsideASequence) {
  node->runAction(Sequence::create(
      {Hide::create(), DelayTime::create(0.1f), Show::create(), FadeTo::create(0, 0)}));
  h.step();
  EXPECT_FALSE(node->isVisible());
  h.advance(0.1f);
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionFixture, StoppingAnActionFromItsOwnCallbackIsSafe) {
  Action* seq = nullptr;
  int after = 0;
  seq = node->runAction(Sequence::create(
      {CallFunc::create([&] { node->stopAction(seq); }), CallFunc::create([&] { ++after; })}));
  h.advance(0.1f);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, OneShotScheduleFiresOnceAndIntervalsRepeat) {
  int once = 0, every = 0, frames = 0;
  node->scheduleOnce(
      "once", [&](float) { ++once; }, 3.0f);
  node->schedule(
      "half", [&](float) { ++every; }, 0.5f);
  node->schedule("frame", [&](float) { ++frames; });
  h.advance(2.9f);
  EXPECT_EQ(once, 0);
  h.advance(0.2f);
  EXPECT_EQ(once, 1);
  h.advance(5.f);
  EXPECT_EQ(once, 1);
  EXPECT_NEAR(every, 16, 1);
  EXPECT_EQ(frames, 486);
  node->unschedule("frame");
  h.advance(1.f);
  EXPECT_EQ(frames, 486);
}

// A schedule's repeat count is how many calls follow the first one; a
// finite one ends by itself and leaves the key free.
TEST_F(ActionFixture, SchedulesFireOnceNTimesOrForever) {
  const struct {
    const char* what;
    float interval;
    unsigned repeat;
    float delay;
    // Times since the start (seconds) and the calls counted by then.
    std::vector<std::pair<float, int>> calls;
    bool scheduledAtTheEnd;
  } kCases[] = {
      {"once after a delay", 0.f, 0, 1.f, {{0.95f, 0}, {1.05f, 1}, {10.f, 1}}, false},
      {"two repeats",
       0.5f,
       2,
       0.f,
       {{0.45f, 0}, {0.55f, 1}, {1.05f, 2}, {1.55f, 3}, {10.f, 3}},
       false},
      {"one repeat after a delay",
       0.5f,
       1,
       2.f,
       {{1.95f, 0}, {2.05f, 1}, {2.55f, 2}, {10.f, 2}},
       false},
      {"every frame, three repeats", 0.f, 3, 0.f, {{0.1f, 4}, {1.f, 4}}, false},
      {"forever", 0.5f, kRepeatForever, 0.f, {{0.45f, 0}, {10.05f, 20}, {20.05f, 40}}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    int calls = 0;
    node->schedule(
        "timer", [&](float) { ++calls; }, c.interval, c.repeat, c.delay);
    float now = 0.f;
    for (const auto& [at, expected] : c.calls) {
      h.advance(at - now);
      now = at;
      EXPECT_EQ(calls, expected) << "at " << at << " s";
    }
    EXPECT_EQ(node->isScheduled("timer"), c.scheduledAtTheEnd);
    node->unschedule("timer");
  }
}

// Timers of a node outside the running scene wait, and go on where they
// were when it enters again.
TEST_F(ActionFixture, SchedulesOfANodeOffTheSceneWaitPaused) {
  Node* offStage = Node::create();
  offStage->retain();  // held here while it has no parent
  int calls = 0;
  offStage->schedule(
      "timer", [&](float) { ++calls; }, 0.5f, 3);
  h.advance(2.f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(offStage->isScheduled("timer"));

  node->addChild(offStage);
  h.advance(0.55f);
  EXPECT_EQ(calls, 1);
  offStage->removeFromParentAndCleanup(false);  // 0.05 s into the next interval
  h.advance(5.f);
  EXPECT_EQ(calls, 1);
  node->addChild(offStage);
  h.advance(0.47f);  // the rest of the interval, not a whole one
  EXPECT_EQ(calls, 2);
  h.advance(2.f);
  EXPECT_EQ(calls, 4);
  EXPECT_FALSE(offStage->isScheduled("timer"));
  offStage->release();
}

}  // namespace
