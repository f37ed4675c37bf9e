// What lies under an opaque picture that covers the whole frame cannot show,
// so the frame recorder does not draw it. Each case draws one scene through
// the recorder and directly: the frames must be the same pixel for pixel, and
// the hidden pictures left out exactly when nothing of them could show.
#include <algorithm>
#include <cctype>
#include <string>

#include "engine/frame_recorder.h"
#include "tests/render/render_fixture.h"

namespace rendertest {
namespace {

using engine::Color4B;

struct CoverCase {
  const char* name;
  float grow, growUp;  // the cover's size beyond the window's, centred on it
  float rotation;
  uint8_t opacity;
  bool seeThroughPixel;  // one texel of the cover has alpha 0
  bool additive;
  bool clipped;  // the cover sits in a clipping view the size of the window
  bool hidden;   // the two pictures under it are left out
};

void PrintTo(const CoverCase& c, std::ostream* os) {
  *os << c.name;
}

class Covers : public OffscreenTest, public ::testing::WithParamInterface<CoverCase> {};

// A picture of its own colour in each quarter, so any of it showing shows.
engine::Image quarters(int w, int h) {
  engine::Image img = solidImage(w, h, {200, 40, 40, 255});
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned char* p = img.rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      p[1] = static_cast<unsigned char>(x < w / 2 ? 40 : 220);
      p[2] = static_cast<unsigned char>(y < h / 2 ? 40 : 220);
    }
  }
  return img;
}

TEST_P(Covers, WhatTheCoverHidesIsLeftOutAndTheFrameIsTheSame) {
  const CoverCase& c = GetParam();
  engine::Scene* scene = newScene();
  auto* under = engine::Sprite::createWithTexture(
      engine::Texture::createWithImage(quarters(kWidth, kHeight), "under"));
  under->setAnchorPoint({0, 0});
  scene->addChild(under);
  auto* mark = engine::Sprite::createWithTexture(
      engine::Texture::createWithImage(solidImage(40, 40, {0, 0, 250, 255}), "mark"));
  mark->setPosition(60, 60);
  scene->addChild(mark);

  engine::Image coverImage = quarters(64, 64);
  if (c.seeThroughPixel) {
    std::fill_n(coverImage.rgba.begin() + (10 * 64 + 10) * 4, 4, 0);
  }
  auto* cover =
      engine::Sprite::createWithTexture(engine::Texture::createWithImage(coverImage, "cover"));
  cover->setScaleX((kWidth + c.grow) / 64.f);
  cover->setScaleY((kHeight + c.growUp) / 64.f);
  cover->setRotation(c.rotation);
  cover->setOpacity(c.opacity);
  if (c.additive) cover->setBlendMode(engine::BlendMode::Additive);
  cover->setPosition(kWidth / 2.f, kHeight / 2.f);
  if (c.clipped) {
    auto* view = engine::ScrollView::create(engine::Size(kWidth, kHeight));
    view->setClippingToBounds(true);
    scene->addChild(view);
    view->addChild(cover);  // which anchors it at its corner
    cover->setPosition(-c.grow / 2.f, -c.growUp / 2.f);
  } else {
    scene->addChild(cover);
  }
  auto* top = engine::Sprite::createWithTexture(
      engine::Texture::createWithImage(solidImage(30, 30, {0, 250, 0, 255}), "top"));
  top->setPosition(200, 300);
  scene->addChild(top);

  const Frame direct = drawFrame();
  const int directQuads = renderer_->lastFrameQuads();
  engine::FrameRecorder recorder(*renderer_);
  director_->setRenderContext(&recorder);
  const Frame recorded = drawFrame();
  const int recordedQuads = renderer_->lastFrameQuads();
  director_->setRenderContext(renderer_.get());

  EXPECT_TRUE(recorded.image.rgba == direct.image.rgba) << "the recorder's frame differs";
  EXPECT_EQ(recordedQuads, directQuads - (c.hidden ? 2 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Covers,
    ::testing::Values(
        CoverCase{"opaque, the window's size", 0, 0, 0, 255, false, false, false, true},
        CoverCase{"opaque, larger and turned", 380, 220, 30, 255, false, false, false, true},
        CoverCase{"a pixel short at top and bottom", 0, -2, 0, 255, false, false, false, false},
        CoverCase{"turned so a corner shows", 40, 40, 20, 255, false, false, false, false},
        CoverCase{"at opacity 254", 0, 0, 0, 254, false, false, false, false},
        CoverCase{"with one see-through texel", 0, 0, 0, 255, true, false, false, false},
        CoverCase{"drawn additively", 0, 0, 0, 255, false, true, false, false},
        CoverCase{"inside a clip", 0, 0, 0, 255, false, false, true, false}),
    [](const ::testing::TestParamInfo<CoverCase>& info) {
      std::string n = info.param.name;
      for (char& ch : n) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

}  // namespace
}  // namespace rendertest
