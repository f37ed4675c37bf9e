// What the widgets look like once really drawn: positions, opacity,
// nine-slice caps, text, clipping and the orbit-camera flip.
#include <cmath>

#include "tests/render/render_fixture.h"

namespace rendertest {
namespace {

using engine::Color4B;

struct SpriteCase {
  const char* name;
  Color4B picture;     // straight colour of the file
  Color4B background;  // straight; alpha 0 for none
  engine::Vec2 position;
  engine::Vec2 anchor;
  float scale;
  uint8_t opacity;
  engine::Rect expectRect;  // window pixels the sprite must cover exactly
  Color4B expectInside;
};

void PrintTo(const SpriteCase& c, std::ostream* os) {
  *os << c.name;
}

class SpriteDraw : public OffscreenTest, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(SpriteDraw, CoversItsRectangleWithItsOpacity) {
  const SpriteCase& c = GetParam();
  ASSERT_TRUE(solidPicture("pic.png", 20, 10, c.picture));
  engine::Scene* scene = newScene();
  if (c.background.a) {
    scene->addChild(engine::LayerColor::create(c.background, kWidth, kHeight));
  }
  engine::Sprite* sprite = engine::Sprite::create("pic.png");
  sprite->setAnchorPoint(c.anchor);
  sprite->setPosition(c.position);
  sprite->setScale(c.scale);
  sprite->setOpacity(c.opacity);
  scene->addChild(sprite);

  const Frame f = drawFrame();
  const Color4B outside = c.background.a ? c.background : Color4B(0, 0, 0, 255);
  int wrong = 0;
  std::string first;
  for (int y = 0; y < f.height(); ++y) {
    for (int x = 0; x < f.width(); ++x) {
      const bool inside = c.expectRect.containsPoint({x + 0.5f, y + 0.5f});
      const Color4B want = inside ? c.expectInside : outside;
      if (!near(f.at(x, y), want)) {
        if (wrong++ == 0) {
          first = "(" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                  describe(f.at(x, y)) + ", want " + describe(want);
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << first;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteDraw,
    ::testing::Values(SpriteCase{"Opaque",
                                 {255, 0, 0, 255},
                                 {0, 0, 0, 0},
                                 {100, 60},
                                 {0.5f, 0.5f},
                                 1.f,
                                 255,
                                 {90, 55, 20, 10},
                                 {255, 0, 0, 255}},
                      SpriteCase{"HalfOpacity",
                                 {255, 0, 0, 255},
                                 {0, 0, 0, 0},
                                 {100, 60},
                                 {0.5f, 0.5f},
                                 1.f,
                                 128,
                                 {90, 55, 20, 10},
                                 {128, 0, 0, 255}},
                      SpriteCase{"AnchoredAtCornerAndScaled",
                                 {0, 255, 0, 255},
                                 {0, 0, 0, 0},
                                 {30, 200},
                                 {0.f, 0.f},
                                 3.f,
                                 255,
                                 {30, 200, 60, 30},
                                 {0, 255, 0, 255}},
                      // Premultiplied blending: half red over white is (255, 127, 127), not
                      // the (191, 127, 127) of a straight-alpha blend.
                      SpriteCase{"HalfOpacityOverWhite",
                                 {255, 0, 0, 255},
                                 {255, 255, 255, 255},
                                 {160, 240},
                                 {0.5f, 0.5f},
                                 2.f,
                                 128,
                                 {140, 230, 40, 20},
                                 {255, 127, 127, 255}},
                      // Alpha from the file itself: premultiplied once, not twice.
                      SpriteCase{"TranslucentPicture",
                                 {255, 0, 0, 128},
                                 {0, 0, 0, 0},
                                 {100, 60},
                                 {0.5f, 0.5f},
                                 1.f,
                                 255,
                                 {90, 55, 20, 10},
                                 {128, 0, 0, 255}}),
    [](const ::testing::TestParamInfo<SpriteCase>& info) { return std::string(info.param.name); });

// A 30 x 30 picture: 10-pixel corners of four colours, grey edges, white centre.
Color4B nineSlicePixel(int x, int y) {
  const int col = x / 10, row = y / 10;  // 0..2, row 0 at the top
  if (col == 1 && row == 1) return {255, 255, 255, 255};
  if (col == 1 || row == 1) return {128, 128, 128, 255};
  if (row == 0) return col == 0 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255);
  return col == 0 ? Color4B(0, 0, 255, 255) : Color4B(255, 255, 0, 255);
}

TEST_F(OffscreenTest, NineSliceStretchedToAPreferredSizeKeepsItsCornersUnscaled) {
  ASSERT_TRUE(writePicture(path("frame.png"), 30, 30, nineSlicePixel));
  const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255),
      yellow(255, 255, 0, 255), grey(128, 128, 128, 255), white(255, 255, 255, 255);
  const struct { float w, h; } sizes[] = {{200, 120}, {40, 300}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    engine::Scene* scene = newScene();
    engine::NineSliceSprite* nine =
        engine::NineSliceSprite::create("frame.png", engine::Rect(10, 10, 10, 10));
    nine->setPreferredSize({size.w, size.h});
    nine->setPosition(160, 240);
    scene->addChild(nine);
    const Frame f = drawFrame();

    const int x0 = static_cast<int>(160 - size.w / 2), x1 = static_cast<int>(160 + size.w / 2);
    const int y0 = static_cast<int>(240 - size.h / 2), y1 = static_cast<int>(240 + size.h / 2);
    // From each corner of the drawn rectangle, how far the corner colour
    // reaches along the edge rows and columns: 10 pixels when the corner keeps
    // its size, many more when it was scaled with the rest.
    const struct {
      int x, y, dx, dy;  // the corner pixel and the direction into the rectangle
      Color4B colour;
    } corners[] = {
        {x0, y1 - 1, 1, -1, red},
        {x1 - 1, y1 - 1, -1, -1, green},
        {x0, y0, 1, 1, blue},
        {x1 - 1, y0, -1, 1, yellow},
    };
    for (const auto& c : corners) {
      SCOPED_TRACE(describe(c.colour));
      auto run = [&](int stepX, int stepY) {
        // Along a line 3 pixels in from the outer edge.
        int x = c.x + (stepX ? 0 : 3 * c.dx), y = c.y + (stepY ? 0 : 3 * c.dy), n = 0;
        while (x >= 0 && x < f.width() && y >= 0 && y < f.height() &&
               near(f.at(x, y), c.colour, 3)) {
          ++n;
          x += stepX;
          y += stepY;
        }
        return n;
      };
      EXPECT_NEAR(run(c.dx, 0), 10, 1);
      EXPECT_NEAR(run(0, c.dy), 10, 1);
    }
    // The stretched parts: edges grey halfway along, the centre white, nothing outside.
    const struct {
      int x, y;
      Color4B want;
    } probes[] = {
        {(x0 + x1) / 2, y1 - 3, grey},         {(x0 + x1) / 2, y0 + 3, grey},
        {x0 + 3, (y0 + y1) / 2, grey},         {x1 - 3, (y0 + y1) / 2, grey},
        {(x0 + x1) / 2, (y0 + y1) / 2, white}, {x0 - 1, (y0 + y1) / 2, {0, 0, 0, 255}},
        {(x0 + x1) / 2, y1, {0, 0, 0, 255}},
    };
    for (const auto& p : probes) {
      EXPECT_TRUE(near(f.at(p.x, p.y), p.want, 3))
          << "at (" << p.x << "," << p.y << "): " << describe(f.at(p.x, p.y)) << ", want "
          << describe(p.want);
    }
  }
}

// Lit pixels outside the window rectangle r (grown by `slack` pixels).
int litOutside(const Frame& f, const engine::Rect& r, float slack) {
  return f.count([&](int x, int y) {
    const bool inside = x + 0.5f >= r.minX() - slack && x + 0.5f <= r.maxX() + slack &&
                        y + 0.5f >= r.minY() - slack && y + 0.5f <= r.maxY() + slack;
    return !inside && f.lit(x, y);
  });
}

TEST_F(OffscreenTest, JapaneseLabelDrawsInsideItsContentRectangleOnly) {
  loadFont();
  const struct {
    const char* text;
    float fontSize;
    engine::Size dimensions;
    engine::TextAlignment align;
    int minLines;
  } cases[] = {
      {"幕末の志士たち", 32, {0, 0}, engine::TextAlignment::Center, 1},
      {"坂本龍馬と勝海舟と西郷隆盛の物語", 24, {150, 0}, engine::TextAlignment::Left, 2},
      {"徳川慶喜\n1837年生まれ", 20, {0, 0}, engine::TextAlignment::Right, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Scene* scene = newScene();
    engine::Label* label =
        engine::Label::create(c.text, "Helvetica", c.fontSize, c.dimensions, c.align);
    label->setPosition(160, 240);
    scene->addChild(label);
    const Frame f = drawFrame();

    ASSERT_GE(label->getLineCount(), c.minLines);
    const engine::Rect box = label->boundingBox();  // the scene is the window
    ASSERT_GT(box.size.width, 0.f);
    ASSERT_GT(box.size.height, 0.f);
    EXPECT_EQ(litOutside(f, box, 1.f), 0);
    // Text really drew: ink in the box, on every line.
    EXPECT_GT(f.countLit(), 100);
    const float lineHeight = box.size.height / static_cast<float>(label->getLineCount());
    for (int line = 0; line < label->getLineCount(); ++line) {
      const float top = box.maxY() - lineHeight * static_cast<float>(line);
      const int ink = f.count([&](int x, int y) {
        return y + 0.5f <= top && y + 0.5f >= top - lineHeight && f.lit(x, y);
      });
      EXPECT_GT(ink, 20) << "line " << line;
    }
  }
}

TEST_F(OffscreenTest, ScrollViewLeavesEverythingOutsideItsViewUntouched) {
  engine::Scene* scene = newScene();
  scene->addChild(engine::LayerColor::create({0, 128, 0, 255}, kWidth, kHeight));
  engine::ScrollView* view = engine::ScrollView::create({200, 100});
  view->setPosition(60, 80);
  view->setContentSize({200, 400});
  // Content far larger than the view on every side.
  engine::LayerColor* content = engine::LayerColor::create({255, 255, 255, 255}, 600, 900);
  view->addChild(content);
  content->setPosition(-200, -300);
  scene->addChild(view);
  // Drawn after the view: the clip must be gone by then.
  ASSERT_TRUE(solidPicture("red.png", 20, 20, {255, 0, 0, 255}));
  engine::Sprite* after = engine::Sprite::create("red.png");
  after->setPosition(30, 400);
  scene->addChild(after);

  const Frame f = drawFrame();
  const engine::Rect viewRect(60, 80, 200, 100);
  const engine::Rect afterRect(20, 390, 20, 20);
  int wrong = 0;
  for (int y = 0; y < f.height(); ++y) {
    for (int x = 0; x < f.width(); ++x) {
      const engine::Vec2 p(x + 0.5f, y + 0.5f);
      Color4B want(0, 128, 0, 255);
      if (viewRect.containsPoint(p)) want = {255, 255, 255, 255};
      if (afterRect.containsPoint(p)) want = {255, 0, 0, 255};
      wrong += near(f.at(x, y), want) ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(OffscreenTest, OrbitCameraAt90DegreesShowsThePictureEdgeOn) {
  ASSERT_TRUE(solidPicture("face.png", 100, 100, {255, 255, 255, 255}));
  const struct {
    float angle;
    int minLit, maxLit;
  } cases[] = {
      {0, 10000, 10000},  // face-on: every pixel
      {60, 4800, 5200},   // cos 60 = half the width
      {90, 0, 200},       // edge-on: at most a line
      {300, 4800, 5200},  // turning back towards face-on
      {360, 10000, 10000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    engine::Scene* scene = newScene();
    engine::Sprite* face = engine::Sprite::create("face.png");
    face->setPosition(160, 240);
    face->setFlipAngle(c.angle);
    scene->addChild(face);
    const int lit = drawFrame().countLit();
    EXPECT_GE(lit, c.minLit);
    EXPECT_LE(lit, c.maxLit);
  }
}

}  // namespace
}  // namespace rendertest
