#include <gtest/gtest.h>

#include "platform/headless/harness.h"
#include "tests/engine/widget_fixtures.h"

using namespace engine;
using widgettest::PictureFolder;
using widgettest::RecordingContext;

namespace {

TEST(WidgetSprite, ContentSizeIsThePictureSizeAndTheQuadCarriesPremultipliedColour) {
  harness::Harness h;
  PictureFolder folder;
  ASSERT_TRUE(folder.solid("face.png", 30, 20, {255, 255, 255, 255}));
  Sprite* s = Sprite::create("face.png");
  ASSERT_NE(s->getTexture(), nullptr);
  EXPECT_EQ(s->getContentSize(), Size(30, 20));
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));

  s->setPosition(100, 200);
  s->setColor({255, 0, 128});
  s->setOpacity(128);
  RecordingContext ctx;
  widgettest::drawTree(s, ctx);
  ASSERT_EQ(ctx.quads.size(), 1u);
  const auto& q = ctx.quads[0];
  EXPECT_EQ(q.texture, s->getTexture());
  // Centred on its position.
  EXPECT_FLOAT_EQ(q.minX(), 85);
  EXPECT_FLOAT_EQ(q.maxX(), 115);
  EXPECT_FLOAT_EQ(q.minY(), 190);
  EXPECT_FLOAT_EQ(q.maxY(), 210);
  EXPECT_EQ(q.v[0].r, 128);
  EXPECT_EQ(q.v[0].g, 0);
  EXPECT_EQ(q.v[0].b, 64);
  EXPECT_EQ(q.v[0].a, 128);
  // The lower-left corner samples the bottom row of the picture (v = 1).
  EXPECT_EQ(q.v[0].u, 0.f);
  EXPECT_EQ(q.v[0].v, 1.f);
  EXPECT_EQ(q.v[2].u, 1.f);
  EXPECT_EQ(q.v[2].v, 0.f);
}

TEST(WidgetSprite, MissingPictureLogsItsNameOnceAndGivesAnEmptySprite) {
  harness::Harness h;
  PictureFolder folder;
  Sprite* a = Sprite::create("FN0999.png");
  Sprite* b = Sprite::create("FN0999.png");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->getTexture(), nullptr);
  EXPECT_EQ(a->getContentSize(), Size(0, 0));
  EXPECT_EQ(a->getFileName(), "FN0999.png");
  EXPECT_EQ(h.countLogged("FN0999.png"), 1);

  NineSliceSprite* n = NineSliceSprite::create("FN0999.png");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->getContentSize(), Size(0, 0));
  n->setPreferredSize({50, 50});

  RecordingContext ctx;
  a->addChild(n);
  widgettest::drawTree(a, ctx);
  EXPECT_TRUE(ctx.quads.empty());
  EXPECT_EQ(h.countLogged("FN0999.png"), 1);
}

TEST(WidgetNineSlice, PreferredSizeStretchesEdgesAndCentreButKeepsCornersUnscaled) {
  harness::Harness h;
  PictureFolder folder;
  ASSERT_TRUE(folder.solid("btn.png", 30, 60, {255, 255, 255, 255}));
  NineSliceSprite* n = NineSliceSprite::create("btn.png");
  EXPECT_EQ(n->getOriginalSize(), Size(30, 60));
  EXPECT_EQ(n->getPreferredSize(), Size(30, 60));

  n->setPreferredSize({200, 100});
  EXPECT_EQ(n->getContentSize(), Size(200, 100));
  n->setAnchorPoint({0, 0});
  n->setPosition(10, 20);
  RecordingContext ctx;
  widgettest::drawTree(n, ctx);
  ASSERT_EQ(ctx.quads.size(), 9u);

  // Default cap insets: the centre third, so corners are 10 × 20 picture pixels.
  int corners = 0;
  float area = 0;
  for (const auto& q : ctx.quads) {
    area += q.width() * q.height();
    const bool left = q.minX() == 10, right = q.maxX() == 210;
    const bool bottom = q.minY() == 20, top = q.maxY() == 120;
    if ((left || right) && (bottom || top)) {
      ++corners;
      EXPECT_FLOAT_EQ(q.width(), 10);
      EXPECT_FLOAT_EQ(q.height(), 20);
      // The corner shows the matching corner third of the picture.
      EXPECT_NEAR(std::fabs(q.v[2].u - q.v[0].u), 1.f / 3.f, 1e-5);
      EXPECT_NEAR(std::fabs(q.v[2].v - q.v[0].v), 1.f / 3.f, 1e-5);
    }
    if (left && top) {
      EXPECT_FLOAT_EQ(q.v[3].u, 0.f);  // upper-left vertex, picture top-left
      EXPECT_FLOAT_EQ(q.v[3].v, 0.f);
    }
  }
  EXPECT_EQ(corners, 4);
  EXPECT_FLOAT_EQ(area, 200.f * 100.f);  // the nine parts tile the preferred size
}

TEST(WidgetNineSlice, ExplicitInsetsAndOpacity) {
  harness::Harness h;
  PictureFolder folder;
  ASSERT_TRUE(folder.solid("panel.png", 40, 40, {255, 255, 255, 255}));
  NineSliceSprite* n = NineSliceSprite::create("panel.png", Rect(5, 8, 30, 24));
  n->setAnchorPoint({0, 0});
  n->setPreferredSize({100, 100});
  n->setOpacity(51);
  RecordingContext ctx;
  widgettest::drawTree(n, ctx);
  ASSERT_EQ(ctx.quads.size(), 9u);
  for (const auto& q : ctx.quads) {
    EXPECT_EQ(q.v[0].a, 51);
    EXPECT_EQ(q.v[0].r, 51);
    if (q.minX() == 0 && q.minY() == 0) {  // lower-left corner: 5 wide, 8 high
      EXPECT_FLOAT_EQ(q.width(), 5);
      EXPECT_FLOAT_EQ(q.height(), 8);
    }
    if (q.maxX() == 100 && q.maxY() == 100) {  // upper-right: 5 wide, 8 high
      EXPECT_FLOAT_EQ(q.width(), 5);
      EXPECT_FLOAT_EQ(q.height(), 8);
    }
  }
}

}  // namespace
