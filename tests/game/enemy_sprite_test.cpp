// The touch square of a face: integer half, edges included, blind to the
// picture's scale, anchor and opacity.
#include <gtest/gtest.h>

#include "game/EnemySprite.h"
#include "platform/headless/harness.h"

namespace {

struct RectCase {
  int block;
  float x, y;
  float minX, minY;  // expected lower-left corner
};

TEST(EnemySpriteTest, RectUsesIntegerHalfOfTheBlock) {
  harness::Harness h;
  const RectCase cases[] = {
      {108, 93, 325, 39, 271},
      {101, 200, 300, 150, 250},  // odd: half is 50, the square reaches one pixel further up-right
      {67, 46.4f, 921.64f, 13.4f, 888.64f},
      {1, 10, 10, 10, 10},
  };
  for (const RectCase& c : cases) {
    EnemySprite* s = EnemySprite::create("no_such_picture.png");
    s->SetBlockSize(c.block);
    s->setPosition(c.x, c.y);
    engine::Rect r = s->getRect();
    EXPECT_FLOAT_EQ(r.minX(), c.minX) << c.block;
    EXPECT_FLOAT_EQ(r.minY(), c.minY) << c.block;
    EXPECT_FLOAT_EQ(r.size.width, static_cast<float>(c.block));
    EXPECT_FLOAT_EQ(r.size.height, static_cast<float>(c.block));
  }
}

TEST(EnemySpriteTest, TouchPointIncludesEdgesAndIgnoresScaleAnchorAndOpacity) {
  harness::Harness h;
  EnemySprite* s = EnemySprite::create("no_such_picture.png");
  s->SetBlockSize(101);
  s->setPosition(200, 300);
  s->setScale(3.0f);
  s->setAnchorPoint({0, 0});
  s->setRotation(45);
  s->setOpacity(0);
  struct P {
    float x, y;
    bool inside;
  };
  const P points[] = {
      {150, 250, true},     {251, 351, true},     {200, 300, true},
      {149.9f, 300, false}, {251.1f, 300, false}, {200, 249.9f, false},
      {200, 351.1f, false}, {400, 600, false},  // inside the scaled picture, outside the square
  };
  for (const P& p : points) {
    EXPECT_EQ(s->isTouchPoint({p.x, p.y}), p.inside) << p.x << "," << p.y;
  }
}

}  // namespace
