// The work a frame hands to GL, counted exactly: draw calls, switches
// between them, vertices, pixels drawn and blended, uploads.
#include <gtest/gtest.h>

#include "engine/frame_recorder.h"
#include "tests/render/render_fixture.h"

namespace rendertest {
namespace {

using engine::BlendMode;
using engine::Color4B;
using engine::Rect;

// Two colours, so that it goes up whole rather than as one texel.
engine::Texture* stripes(const std::string& key, int w, int h, unsigned char alpha) {
  engine::Image img = solidImage(w, h, {alpha, alpha, alpha, alpha});
  for (int x = 0; x < w; x += 2) img.rgba[static_cast<std::size_t>(x) * 4] = 0;
  return engine::Texture::createWithImage(std::move(img), key);
}

void draw(engine::RenderContext& ctx, engine::Texture* t, const Rect& r, Color4B c,
          BlendMode blend = BlendMode::Normal) {
  engine::Vertex q[4];
  engine::makeQuad(q, engine::AffineTransform::identity(), r, 0, 0, 1, 1, c);
  ctx.drawQuad(t, q, blend);
}

class Work : public OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    back_ = stripes("back", 64, 64, 255);
    glass_ = stripes("glass", 16, 8, 128);
    remakeRenderer([](engine::GLRendererOptions& o) { o.pixelCounting = true; });
  }
  void frame(engine::RenderContext& ctx) {
    ctx.beginFrame(engine::Size(kWidth, kHeight));
    draw(ctx, back_, Rect(0, 0, kWidth, kHeight), {255, 255, 255, 255});
    draw(ctx, glass_, Rect(10, 10, 100, 50), {255, 255, 255, 255});
    draw(ctx, glass_, Rect(200, 300, 20, 20), {255, 255, 255, 255}, BlendMode::Additive);
    draw(ctx, back_, Rect(50, 400, 10, 10), {128, 128, 128, 128});
    ctx.endFrame();
  }
  engine::Texture* back_ = nullptr;
  engine::Texture* glass_ = nullptr;
};

TEST_F(Work, AFrameCountsItsCallsSwitchesVerticesPixelsAndUploads) {
  frame(*renderer_);
  engine::FrameWork w = renderer_->lastFrameWork();
  EXPECT_EQ(w.drawCalls, 4);
  EXPECT_EQ(w.drawCalls, renderer_->lastFrameDrawCalls());
  EXPECT_EQ(w.textureSwitches, 2) << "back, glass, glass again, back";
  EXPECT_EQ(w.programSwitches, 1) << "only the last, of a colour not white, needs another";
  EXPECT_EQ(w.vertices, 16);
  EXPECT_DOUBLE_EQ(w.framePixels, 320.0 * 480.0);
  EXPECT_DOUBLE_EQ(w.pixelsDrawn, 320.0 * 480.0 + 5000 + 400 + 100);
  EXPECT_DOUBLE_EQ(w.pixelsBlended, 5000 + 400 + 100) << "the opaque backdrop blends nothing";
  EXPECT_DOUBLE_EQ(w.pixelsCleared, 0) << "the backdrop covers the clear";
  // With the renderer's own white texel, which stands in for no texture.
  EXPECT_EQ(w.uploads, 3);
  EXPECT_EQ(w.uploadBytes, 64 * 64 * 4 + 16 * 8 * 4 + 4);

  frame(*renderer_);
  w = renderer_->lastFrameWork();
  EXPECT_EQ(w.uploads, 0) << "nothing changed";
  EXPECT_EQ(w.uploadBytes, 0);
  EXPECT_EQ(w.drawCalls, 4);

  glass_->markDirty();
  frame(*renderer_);
  w = renderer_->lastFrameWork();
  EXPECT_EQ(w.uploads, 1);
  EXPECT_EQ(w.uploadBytes, 16 * 8 * 4);

  renderer_->beginFrame(engine::Size(kWidth, kHeight));
  draw(*renderer_, glass_, Rect(10, 10, 100, 50), {255, 255, 255, 255});
  renderer_->endFrame();
  EXPECT_DOUBLE_EQ(renderer_->lastFrameWork().pixelsCleared, 320.0 * 480.0) << "no backdrop";

  useRenderer("uncounted", [](engine::GLRendererOptions& o) { o.pixelCounting = false; });
  frame(*renderer_);
  w = renderer_->lastFrameWork();
  EXPECT_DOUBLE_EQ(w.pixelsDrawn, 0) << "pixels are counted only when asked";
  EXPECT_EQ(w.drawCalls, 4) << "the rest always";
}

// Through the recorder a frame that changes nothing does no work; one that
// moves a draw does only its region's.
TEST_F(Work, AnUnchangedFrameThroughTheRecorderDoesNoWork) {
  engine::FrameRecorder recorder(*renderer_);
  frame(recorder);
  EXPECT_EQ(recorder.lastFrameWork().drawCalls, 4);
  frame(recorder);
  const engine::FrameWork w = recorder.lastFrameWork();
  EXPECT_EQ(w.drawCalls, 0);
  EXPECT_DOUBLE_EQ(w.pixelsDrawn, 0);
  EXPECT_EQ(w.uploads, 0);
  glass_->markDirty();
  frame(recorder);
  const engine::FrameWork again = recorder.lastFrameWork();
  EXPECT_GT(again.drawCalls, 0);
  EXPECT_LT(again.pixelsDrawn, 320.0 * 480.0) << "only the glass's regions";
  EXPECT_EQ(again.uploads, 1);
}

// A picture edited in a few rows (a glyph added to the font atlas) goes up
// by those rows only, and shows the same as when it went up whole.
TEST_F(Work, RowsEditedGoUpAloneAndShowAsAWholeUpload) {
  engine::Texture* atlas = stripes("rows", 32, 64, 255);
  engine::Scene* scene = newScene();
  engine::Sprite* s = engine::Sprite::createWithTexture(atlas);
  s->setScale(4.f);
  s->setPosition(160, 240);
  scene->addChild(s);
  drawFrame();
  auto paint = [&](int y0, int rows, Color4B c) {
    engine::Image& img = atlas->mutableImage();
    for (int y = y0; y < y0 + rows; ++y) {
      for (int x = 0; x < img.width; ++x) {
        unsigned char* p = img.rgba.data() + (static_cast<std::size_t>(y) * img.width + x) * 4;
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
      }
    }
    atlas->markRowsDirty(y0, rows);
  };
  paint(10, 3, {255, 0, 0, 255});
  paint(40, 2, {0, 0, 255, 255});
  const Frame rows = drawFrame();
  engine::FrameWork w = renderer_->lastFrameWork();
  EXPECT_EQ(w.uploads, 1);
  EXPECT_EQ(w.uploadBytes, 32 * 4 * (42 - 10)) << "rows 10 to 41, whole rows";
  atlas->markDirty();  // the same pixels, up whole
  const Frame whole = drawFrame();
  EXPECT_EQ(renderer_->lastFrameWork().uploadBytes, 32 * 64 * 4);
  ASSERT_EQ(rows.image.rgba.size(), whole.image.rgba.size());
  EXPECT_TRUE(rows.image.rgba == whole.image.rgba) << "rows up alone show otherwise";
  EXPECT_TRUE(near(rows.at(160 - 64 + 2, 240 + 128 - 4 * 11 - 2), {255, 0, 0, 255}))
      << describe(rows.at(160 - 64 + 2, 240 + 128 - 4 * 11 - 2));
}

}  // namespace
}  // namespace rendertest
