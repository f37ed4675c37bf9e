// What a scene draws goes up to GL when the scene is pushed, not in its
// frames; and pictures of one atlas batch together while a large opaque
// stretch of them still draws without blending.
#include <gtest/gtest.h>

#include "tests/render/render_fixture.h"

namespace rendertest {
namespace {

// Two colours, so that a picture goes up whole rather than as one texel.
bool twoColours(const std::string& path, int w, int h, unsigned char alpha) {
  return writePicture(path, w, h, [alpha](int x, int y) {
    return (x + y) % 2 ? engine::Color4B(200, 40, 90, alpha) : engine::Color4B(30, 160, 220, alpha);
  });
}

TEST_F(OffscreenTest, APushedScenesPicturesGoUpBeforeItsFramesAndNoLaterFrameUploads) {
  ASSERT_TRUE(twoColours(path("shown.png"), 30, 30, 255));
  ASSERT_TRUE(twoColours(path("later.png"), 20, 40, 255));
  ASSERT_TRUE(twoColours(path("faded.png"), 16, 16, 128));
  drawFrame();  // nothing running yet
  const int before = renderer_->textures().uploads();
  engine::Scene* scene = engine::Scene::create();
  engine::Sprite* shown = engine::Sprite::create("shown.png");
  engine::Sprite* later = engine::Sprite::create("later.png");
  engine::Sprite* faded = engine::Sprite::create("faded.png");
  shown->setPosition(50, 50);
  later->setPosition(150, 150);
  faded->setPosition(250, 250);
  later->setVisible(false);
  faded->setOpacity(0);
  scene->addChild(shown);
  scene->addChild(later);
  scene->addChild(faded);
  director_->pushScene(scene);
  EXPECT_EQ(renderer_->textures().uploads() - before, 3) << "up when pushed, before any frame";
  EXPECT_NE(renderer_->textures().nameOf(later->getTexture()), 0u);

  drawFrame();
  EXPECT_EQ(renderer_->lastFrameWork().uploads, 3) << "counted in the frame they were for";
  later->setVisible(true);
  faded->setOpacity(255);
  const Frame f = drawFrame();
  EXPECT_EQ(renderer_->lastFrameWork().uploads, 0);
  // The pictures shown late are drawn from what went up early.
  EXPECT_TRUE(f.lit(150, 150));
  EXPECT_TRUE(f.lit(250, 250));
  EXPECT_FALSE(f.lit(5, 470)) << "the clear colour elsewhere";
}

TEST_F(OffscreenTest, ALargeOpaqueStretchOfAnAtlasRunDrawsUnblendedAndTheRestInOneCall) {
  ASSERT_TRUE(twoColours(path("glass.png"), 20, 20, 128));
  ASSERT_TRUE(twoColours(path("wall.png"), 40, 40, 255));
  ASSERT_TRUE(twoColours(path("tile.png"), 10, 10, 255));
  engine::RefPtr<engine::PictureAtlas> atlas =
      engine::PictureAtlas::create({"glass.png", "wall.png", "tile.png"}, "test");
  struct Case {
    const char* what;
    float wallScale;  // the walls, four of them, cover this much of the frame together
    int calls;
    bool unblendedWalls;
  };
  // Four walls of 40 x 40 at scale s cover 6400 s^2 of 153,600 pixels: an
  // eighth of the frame is s = 1.732.
  const Case cases[] = {
      {"walls over an eighth of the frame: a call of their own", 1.8f, 3, true},
      {"walls under an eighth: one blended call", 1.65f, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto build = [&] {
      engine::Scene* scene = newScene();
      auto add = [scene](const char* file, float x, float y, float scale) {
        engine::Sprite* s = engine::Sprite::create(file);
        s->setPosition(x, y);
        s->setScale(scale);
        scene->addChild(s);
      };
      add("glass.png", 20, 460, 1.f);
      add("tile.png", 60, 460, 1.f);  // a small opaque one stays in the blended call
      add("glass.png", 100, 460, 1.f);
      for (int i = 0; i < 4; ++i) {
        add("wall.png", 80.f + 160.f * static_cast<float>(i % 2),
            100.f + 160.f * static_cast<float>(i / 2), c.wallScale);
      }
      add("glass.png", 300, 20, 1.f);
    };
    build();
    const Frame lean = drawFrame();
    EXPECT_EQ(renderer_->lastFrameDrawCalls(), c.calls);
    EXPECT_EQ(renderer_->lastFrameUnblendedQuads(), c.unblendedWalls ? 4 : 0);
    useShortcuts(false);
    build();
    const Frame blended = drawFrame();
    EXPECT_EQ(renderer_->lastFrameDrawCalls(), 1);
    useShortcuts(true);
    EXPECT_TRUE(lean.image.rgba == blended.image.rgba) << "the pixels of blending everything";
  }
}

}  // namespace
}  // namespace rendertest
