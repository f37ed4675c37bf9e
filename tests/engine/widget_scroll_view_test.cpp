#include <gtest/gtest.h>

#include "platform/headless/harness.h"
#include "tests/engine/widget_fixtures.h"

using namespace engine;
using widgettest::RecordingContext;

namespace {

// A 500 × 400 view at (20, 100) over 1200 pixels of content, showing its top.
class WidgetScrollView : public ::testing::Test {
 protected:
  void SetUp() override {
    view = ScrollView::create({500, 400});
    view->setPosition(20, 100);
    view->setContentSize({500, 1200});
    view->setContentOffset({0, -800});
    Scene* scene = Scene::create();
    scene->addChild(view);
    h.runScene(scene);
  }
  float offset() const { return view->getContentOffset().y; }
  // Drags by dy over `moves` frames, one move per frame.
  void drag(float x, float y, float dy, int moves) {
    h.touchDown(x, y);
    h.step();
    for (int i = 1; i <= moves; ++i) {
      h.touchMove(x, y + dy * i / moves);
      h.step();
    }
  }
  harness::Harness h;
  ScrollView* view = nullptr;
};

TEST_F(WidgetScrollView, GeometryClippingAndChildren) {
  EXPECT_EQ(view->getContentSizeOfContainer(), Size(500, 1200));
  EXPECT_EQ(view->minContainerOffset(), Vec2(0, -800));
  EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
  const Rect r = view->clipRectInWindow();
  EXPECT_EQ(r.origin, Vec2(20, 100));
  EXPECT_EQ(r.size, Size(500, 400));

  Node* child = Node::create();
  child->setAnchorPoint({0.5f, 0.5f});
  view->addChild(child, 2, 77);
  EXPECT_EQ(child->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(view->getContainer()->getChildByTag(77), child);
  // Content point (0, 800) shows at the top-left of the view.
  EXPECT_EQ(child->convertToWorldSpace({0, 800}), Vec2(20, 100));

  RecordingContext ctx;
  LayerColor* row = LayerColor::create({255, 0, 0, 255}, 500, 50);
  view->addChild(row);
  h.director().setRenderContext(&ctx);
  h.step();
  h.director().setRenderContext(nullptr);
  ASSERT_EQ(ctx.scissorPushes.size(), 1u);
  EXPECT_EQ(ctx.scissorPushes[0].origin, Vec2(20, 100));
  EXPECT_EQ(ctx.scissorPushes[0].size, Size(500, 400));
  EXPECT_EQ(ctx.depth, 0);
  EXPECT_EQ(ctx.quadsInsideScissor, 1);
}

TEST_F(WidgetScrollView, ContentShorterThanTheViewSitsAtTheTop) {
  view->setContentSize({500, 100});
  EXPECT_EQ(view->minContainerOffset().y, 300.f);
  // A drag and release settle it back at the top.
  drag(200, 300, -60, 3);
  h.touchUp(200, 240);
  h.advance(2.f);
  EXPECT_FLOAT_EQ(offset(), 300.f);
}

TEST_F(WidgetScrollView, DragMovesTheOffsetAndAStillReleaseStaysPut) {
  drag(200, 300, 150, 5);
  EXPECT_TRUE(view->isDragging());
  EXPECT_FLOAT_EQ(offset(), -650.f);
  h.step(12);  // held still before letting go: nothing thrown
  h.touchUp(200, 450);
  EXPECT_FALSE(view->isDragging());
  h.advance(1.f);
  EXPECT_FLOAT_EQ(offset(), -650.f);

  // Outside the view rectangle: not claimed.
  h.touchDown(200, 50);
  h.touchMove(200, 150);
  h.touchUp(200, 150);
  EXPECT_FLOAT_EQ(offset(), -650.f);
}

TEST_F(WidgetScrollView, AFlickCarriesOnAndSlowsDown) {
  drag(200, 150, 120, 4);  // 30 pixels a frame: 1800 pixels a second
  const float released = offset();
  EXPECT_FLOAT_EQ(released, -680.f);
  h.touchUp(200, 270);
  h.step(10);
  const float after10 = offset();
  EXPECT_GT(after10, released + 100.f);
  h.step(10);
  const float after20 = offset();
  EXPECT_GT(after20 - after10, 0.f);
  EXPECT_LT(after20 - after10, after10 - released);  // decelerating
  h.advance(4.f);
  const float settled = offset();
  h.advance(1.f);
  EXPECT_FLOAT_EQ(offset(), settled);
  EXPECT_LE(settled, 0.f);
  EXPECT_GE(settled, -800.f);
}

TEST_F(WidgetScrollView, PastTheEndsItBouncesBackIntoRange) {
  // Pulled below the top end and let go still.
  drag(200, 400, -100, 4);
  EXPECT_FLOAT_EQ(offset(), -900.f);
  h.step(12);
  h.touchUp(200, 300);
  h.advance(0.1f);
  EXPECT_GT(offset(), -900.f);  // on its way back
  EXPECT_LT(offset(), -800.f);
  h.advance(0.2f);
  EXPECT_FLOAT_EQ(offset(), -800.f);

  // Thrown hard past the other end.
  view->setContentOffset({0, -700});
  drag(200, 120, 360, 4);  // 90 pixels a frame, still in range when let go
  EXPECT_FLOAT_EQ(offset(), -340.f);
  h.touchUp(200, 480);
  float furthest = offset();
  for (int i = 0; i < 120; ++i) {
    h.step();
    furthest = std::max(furthest, offset());
  }
  EXPECT_GT(furthest, 0.f);
  EXPECT_LT(furthest, 400.f);  // a short overshoot, not the whole throw
  EXPECT_FLOAT_EQ(offset(), 0.f);

  // Without bouncing a drag stops at the end.
  view->setBounceable(false);
  drag(200, 120, 200, 2);
  EXPECT_FLOAT_EQ(offset(), 0.f);
  h.touchUp(200, 320);
}

TEST_F(WidgetScrollView, AnimatedOffsetTakesAShortTime) {
  view->setContentOffset({0, -200}, true);
  EXPECT_FLOAT_EQ(offset(), -800.f);
  h.advance(0.05f);
  EXPECT_GT(offset(), -800.f);
  EXPECT_LT(offset(), -200.f);
  h.advance(0.15f);
  EXPECT_FLOAT_EQ(offset(), -200.f);
}

TEST_F(WidgetScrollView, TouchesPassOnToHandlersBehind) {
  struct Behind : Layer {
    int began = 0;
    bool ccTouchBegan(Touch*, Event*) override {
      ++began;
      return true;
    }
  };
  auto* behind = new Behind();
  behind->init();
  behind->autorelease();
  behind->setTouchEnabled(true);
  behind->setTouchPriority(10);
  h.runningScene()->addChild(behind);
  drag(200, 300, 50, 2);
  h.touchUp(200, 350);
  EXPECT_EQ(behind->began, 1);
  EXPECT_FLOAT_EQ(offset(), -750.f);
}

}  // namespace
