#include <gtest/gtest.h>

#include "platform/headless/harness.h"

using namespace engine;

namespace {

// Counts live instances so tests can see when destruction really happens.
struct Probe : Node {
  static int alive;
  int value = 7;
  Probe() { ++alive; }
  ~Probe() override { --alive; }
  static Probe* make() {
    auto* p = new Probe();
    p->autorelease();
    return p;
  }
};
int Probe::alive = 0;

TEST(NodeTree, ParentOwnsChildrenAndRemovalIsDeferredToFrameEnd) {
  harness::Harness h;
  Scene* scene = Scene::create();
  h.runScene(scene);
  Probe* p = Probe::make();
  scene->addChild(p, 3, 42);
  h.step();  // the pool has dropped its reference; the parent keeps the node
  EXPECT_EQ(Probe::alive, 1);
  EXPECT_EQ(scene->getChildByTag(42), p);
  EXPECT_TRUE(p->isRunning());

  p->removeFromParent();
  EXPECT_EQ(scene->getChildByTag(42), nullptr);
  EXPECT_EQ(Probe::alive, 1) << "destroyed before the end of the frame";
  EXPECT_EQ(p->value, 7);
  h.step();
  EXPECT_EQ(Probe::alive, 0);
}

TEST(NodeTree, NodeRemovingItselfInsideItsOwnCallbackRunsToTheEnd) {
  harness::Harness h;
  Scene* scene = Scene::create();
  h.runScene(scene);
  Probe* p = Probe::make();
  scene->addChild(p);
  int seen = 0;
  p->scheduleOnce("bye", [p, &seen](float) {
    p->removeFromParent();
    seen = p->value;  // would be a use after free without the deferral
  }, 0.1f);
  h.advance(0.2f);
  EXPECT_EQ(seen, 7);
  h.step();
  EXPECT_EQ(Probe::alive, 0);
}

TEST(NodeTree, RemovalWithCleanupStopsActionsAndSchedulesWithoutCleanupKeepsThem) {
  harness::Harness h;
  Scene* scene = Scene::create();
  h.runScene(scene);
  Node* a = Node::create();
  Node* b = Node::create();
  scene->addChild(a);
  scene->addChild(b);
  RefPtr<Node> keepA(a), keepB(b);
  a->runAction(MoveTo::create(1.f, {100, 0}));
  b->runAction(MoveTo::create(1.f, {100, 0}));
  a->schedule("tick", [](float) {});
  b->schedule("tick", [](float) {});
  a->removeFromParentAndCleanup(true);
  b->removeFromParentAndCleanup(false);
  EXPECT_EQ(a->numberOfRunningActions(), 0u);
  EXPECT_FALSE(a->isScheduled("tick"));
  EXPECT_EQ(b->numberOfRunningActions(), 1u);
  EXPECT_TRUE(b->isScheduled("tick"));
  // Re-added elsewhere, b's action goes on from where it was.
  scene->addChild(b);
  h.advance(1.0f);
  EXPECT_FLOAT_EQ(b->getPositionX(), 100.f);
}

TEST(NodeTree, ChildrenDrawByDrawOrderThenInsertion) {
  harness::Harness h;
  Node* parent = Node::create();
  Node* late0 = Node::create();
  Node* top = Node::create();
  Node* early0 = Node::create();
  Node* under = Node::create();
  parent->addChild(late0, 0, 1);
  parent->addChild(top, 5, 2);
  parent->addChild(early0, 0, 3);
  parent->addChild(under, -1, 4);
  std::vector<int> order;
  for (Node* n : parent->sortedChildren()) order.push_back(n->getTag());
  EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 2}));
  EXPECT_EQ(parent->getChildByTag(3), early0);
  EXPECT_EQ(parent->getChildByTag(99), nullptr);
}

TEST(NodeTree, WorldTransformAndPointConversion) {
  harness::Harness h;
  Node* parent = Node::create();
  parent->setPosition(100, 50);
  parent->setScale(2.f);
  Node* child = Node::create();
  child->setContentSize({10, 20});
  child->setAnchorPoint({0.5f, 0.5f});
  child->setPosition(10, 10);
  parent->addChild(child);
  // The child's centre sits at its position in the parent: (10,10) -> world (120,70).
  Vec2 centre = child->convertToWorldSpace({5, 10});
  EXPECT_FLOAT_EQ(centre.x, 120.f);
  EXPECT_FLOAT_EQ(centre.y, 70.f);
  Vec2 back = child->convertToNodeSpace({120, 70});
  EXPECT_NEAR(back.x, 5.f, 1e-4);
  EXPECT_NEAR(back.y, 10.f, 1e-4);
  Rect box = child->boundingBox();
  EXPECT_FLOAT_EQ(box.minX(), 5.f);
  EXPECT_FLOAT_EQ(box.minY(), 0.f);
  EXPECT_FLOAT_EQ(box.size.width, 10.f);

  child->setRotation(90);  // clockwise: the tall box lies down
  Rect turned = child->boundingBox();
  EXPECT_NEAR(turned.size.width, 20.f, 1e-4);
  EXPECT_NEAR(turned.size.height, 10.f, 1e-4);
  Vec2 up = child->convertToWorldSpace({5, 20});  // top centre of the box
  EXPECT_NEAR(up.x, 100 + 2 * (10 + 10), 1e-3);  // turned to the right
  EXPECT_NEAR(up.y, 70.f, 1e-3);
}

TEST(NodeTree, FlipAngleNarrowsThePictureToNothingEdgeOn) {
  Node* n = Node::create();
  n->setContentSize({100, 100});
  n->setAnchorPoint({0.5f, 0.5f});
  n->setPosition(50, 50);
  n->setFlipAngle(90);
  EXPECT_NEAR(n->boundingBox().size.width, 0.f, 1e-3);
  n->setFlipAngle(360);
  EXPECT_NEAR(n->boundingBox().size.width, 100.f, 1e-3);
  engine::AutoreleasePool::instance().drain();
}

}  // namespace
