#include <gtest/gtest.h>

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

TEST_F(ActionFixture, RepeatForeverKeepsItsPeriod) {
  node->runAction(RepeatForever::create(
      Sequence::create({RotateTo::create(2.f, -180), RotateTo::create(1.f, 90),
                        RotateTo::create(1.f, 0)})));
  h.advance(2.f);
  EXPECT_FLOAT_EQ(node->getRotation(), -180.f);
  h.advance(1.f);
  EXPECT_FLOAT_EQ(node->getRotation(), 90.f);
  h.advance(1.f + 2.f * 3);  // three more rounds... minus the 4 s cycle start
  // 4 s per cycle: at 10 s we are 2 s into the third cycle.
  EXPECT_NEAR(node->getRotation(), -180.f, 1.f);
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
  node->runAction(Sequence::create(
      {OrbitCamera::create(1.f, 1, 0, 0, 90, 0, 0), OrbitCamera::create(1.f, 1, 0, 270, 90, 0, 0)}));
  h.advance(1.f);
  EXPECT_FLOAT_EQ(node->getFlipAngle(), 90.f);
  h.advance(0.5f);
  EXPECT_NEAR(node->getFlipAngle(), 315.f, 0.5f);
  h.advance(0.5f);
  EXPECT_FLOAT_EQ(node->getFlipAngle(), 360.f);
}

TEST_F(ActionFixture, ShowHideAndInstantFadesInsideASequence) {
  node->runAction(Sequence::create({Hide::create(), DelayTime::create(0.1f), Show::create(),
                                    FadeTo::create(0, 0)}));
  h.step();
  EXPECT_FALSE(node->isVisible());
  h.advance(0.1f);
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionFixture, StoppingAnActionFromItsOwnCallbackIsSafe) {
  Action* seq = nullptr;
  int after = 0;
  seq = node->runAction(Sequence::create({CallFunc::create([&] { node->stopAction(seq); }),
                                          CallFunc::create([&] { ++after; })}));
  h.advance(0.1f);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionFixture, OneShotScheduleFiresOnceAndIntervalsRepeat) {
  int once = 0, every = 0, frames = 0;
  node->scheduleOnce("once", [&](float) { ++once; }, 3.0f);
  node->schedule("half", [&](float) { ++every; }, 0.5f);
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

}  // namespace
