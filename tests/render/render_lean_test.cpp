// Cheaper ways of drawing the same frame: opaque pictures without blending,
// and many small particles as point sprites. Each case is drawn both ways
// from the same scene and the frames compared.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tests/render/render_fixture.h"

namespace rendertest {
namespace {

using engine::Color4B;
using engine::Image;

// Straight colours over a background that shows through any gap.
const Color4B kBackground{40, 90, 160, 255};

// An 8 x 8 picture of opaque stripes, premultiplied; `edit` may change it.
Image stripes(const std::function<void(Image&)>& edit = nullptr) {
  Image img;
  img.width = img.height = 8;
  img.rgba.resize(8 * 8 * 4);
  for (int i = 0; i < 64; ++i) {
    unsigned char* p = img.rgba.data() + i * 4;
    p[0] = static_cast<unsigned char>(i % 2 ? 230 : 20);
    p[1] = static_cast<unsigned char>(i * 4);
    p[2] = static_cast<unsigned char>(255 - i * 3);
    p[3] = 255;
  }
  if (edit) edit(img);
  return img;
}

void setPixel(Image& img, int x, int y, unsigned char alpha) {
  unsigned char* p = img.rgba.data() + (static_cast<std::size_t>(y) * img.width + x) * 4;
  for (int k = 0; k < 3; ++k) p[k] = static_cast<unsigned char>(p[k] * alpha / 255);
  p[3] = alpha;
}

struct OpaqueCase {
  const char* name;
  std::function<engine::Texture*()> texture;
  uint8_t opacity;
  engine::Color3B colour;
  // Whether the picture's quad may skip blending (the background always does).
  bool unblended;
  // Changes the texture's pixels after the first frame (null: none).
  std::function<void(engine::Texture*)> change;
};

void PrintTo(const OpaqueCase& c, std::ostream* os) {
  *os << c.name;
}

engine::Texture* own(Image img) {
  return engine::Texture::createWithImage(std::move(img), "picture");
}

// A region whose own pixels are opaque on a page that is clear around it.
engine::Texture* regionOnClearPage(bool clearGutter) {
  Image page;
  page.width = page.height = 16;
  page.rgba.assign(16 * 16 * 4, 0);
  const Image inner = stripes();
  const int from = clearGutter ? 0 : -1, to = clearGutter ? 8 : 9;
  for (int y = from; y < to; ++y) {
    for (int x = from; x < to; ++x) {
      const int sx = std::clamp(x, 0, 7), sy = std::clamp(y, 0, 7);
      std::copy_n(inner.rgba.data() + (sy * 8 + sx) * 4, 4,
                  page.rgba.data() + ((y + 4) * 16 + (x + 4)) * 4);
    }
  }
  engine::Texture* p = engine::Texture::createWithImage(std::move(page), "page");
  engine::TextureCache::getInstance()->add("page", p);
  return engine::Texture::createRegion(p, 4, 4, 8, 8, "region");
}

class OpaquePictures : public OffscreenTest, public ::testing::WithParamInterface<OpaqueCase> {
 protected:
  Frame draw(bool shortcuts, int* unblended) {
    renderer_->setFillShortcuts(shortcuts);
    Frame f = drawFrame();
    *unblended = renderer_->lastFrameUnblendedQuads();
    return f;
  }
  void expectSameBothWays(bool unblended, const char* when) {
    int on = -1, off = -1;
    const Frame a = draw(true, &on);
    const Frame b = draw(false, &off);
    int differ = 0;
    for (std::size_t i = 0; i < a.image.rgba.size(); ++i) {
      differ += a.image.rgba[i] != b.image.rgba[i] ? 1 : 0;
    }
    EXPECT_EQ(differ, 0) << when << ": bytes differ from the blended frame";
    EXPECT_EQ(on, unblended ? 2 : 1) << when;
    EXPECT_EQ(off, 0) << when;
  }
};

TEST_P(OpaquePictures, DrawWithoutBlendingOnlyWhereThatGivesTheBlendedFrame) {
  const OpaqueCase& c = GetParam();
  engine::Scene* scene = newScene();
  scene->addChild(engine::LayerColor::create(kBackground, kWidth, kHeight), -1);
  engine::Texture* t = c.texture();
  ASSERT_NE(t, nullptr);
  engine::Sprite* s = engine::Sprite::createWithTexture(t);
  // Magnified, so the filter reads every edge texel, over a part of a pixel.
  s->setScale(17.3f);
  s->setPosition(151.4f, 233.7f);
  s->setOpacity(c.opacity);
  s->setColor(c.colour);
  scene->addChild(s);
  drawFrame();  // the scene starts
  expectSameBothWays(c.unblended, "first frame");
  if (c.change) {
    c.change(t);
    expectSameBothWays(false, "after the change");
  }
}

const engine::Color3B kWhite{255, 255, 255};

INSTANTIATE_TEST_SUITE_P(
    Cases, OpaquePictures,
    ::testing::Values(
        OpaqueCase{"Opaque", [] { return own(stripes()); }, 255, kWhite, true, nullptr},
        OpaqueCase{
            "OpaqueAndTinted", [] { return own(stripes()); }, 255, {200, 120, 40}, true, nullptr},
        OpaqueCase{"OpaqueAtOpacity254", [] { return own(stripes()); }, 254, kWhite, false,
                   nullptr},
        OpaqueCase{"LastPixelClear",
                   [] { return own(stripes([](Image& i) { setPixel(i, 7, 7, 0); })); }, 255, kWhite,
                   false, nullptr},
        OpaqueCase{"FirstPixelHalfClear",
                   [] { return own(stripes([](Image& i) { setPixel(i, 0, 0, 128); })); }, 255,
                   kWhite, false, nullptr},
        OpaqueCase{"RegionWithItsEdgeRepeated", [] { return regionOnClearPage(false); }, 255,
                   kWhite, true, nullptr},
        OpaqueCase{"RegionWithAClearGutter", [] { return regionOnClearPage(true); }, 255, kWhite,
                   false, nullptr},
        OpaqueCase{"OpaqueUntilAPixelIsCleared", [] { return own(stripes()); }, 255, kWhite, true,
                   [](engine::Texture* t) {
                     setPixel(t->mutableImage(), 3, 5, 0);
                     t->markDirty();
                   }}),
    [](const ::testing::TestParamInfo<OpaqueCase>& info) { return std::string(info.param.name); });

// --- point sprites ---

// How near point sprites come to quads, over the pixels the particles touch
// in either frame: a point's texture coordinate is worked out another way
// than a quad's, which moves some filtered texels by a rounding step, and a
// sprite edge within 1/256 pixel of a pixel centre may fall on either side of
// it, which changes that row or column of the sprite.
constexpr double kMaxMeanDifference = 0.25;  // per channel, of 255
constexpr int kStep = 2;
constexpr double kMaxShareOffByMore = 0.01;  // of the touched pixels, off by more than kStep

struct SpriteCase {
  const char* name;
  int count;
  float size, sizeVar;
  bool additive;
  float pixelScale;  // frame pixels per window unit
};

void PrintTo(const SpriteCase& c, std::ostream* os) {
  *os << c.name;
}

// 16 x 16, soft-edged, its colour running left to right and top to bottom, so
// a sprite drawn mirrored or shifted shows it.
engine::Texture* gradientDrop() {
  Image img;
  img.width = img.height = 16;
  img.rgba.resize(16 * 16 * 4);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const float dx = (static_cast<float>(x) - 7.5f) / 8.f,
                  dy = (static_cast<float>(y) - 7.5f) / 8.f;
      const float a = std::clamp(1.4f - (dx * dx + dy * dy), 0.f, 1.f);
      unsigned char* p = img.rgba.data() + (y * 16 + x) * 4;
      p[0] = static_cast<unsigned char>(std::lround(a * static_cast<float>(x * 17)));
      p[1] = static_cast<unsigned char>(std::lround(a * static_cast<float>(y * 17)));
      p[2] = static_cast<unsigned char>(std::lround(a * 128.f));
      p[3] = static_cast<unsigned char>(std::lround(a * 255.f));
    }
  }
  return engine::Texture::createWithImage(std::move(img), "gradient-drop");
}

class PointSprites : public OffscreenTest, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(PointSprites, DrawParticlesAsNearlyTheQuadsPixels) {
  const SpriteCase& c = GetParam();
  renderer_->setFramePixelSize(static_cast<int>(std::lround(kWidth * c.pixelScale)),
                               static_cast<int>(std::lround(kHeight * c.pixelScale)));
  engine::Scene* scene = newScene();
  engine::Sprite* bg = engine::Sprite::createWithTexture(own(stripes()));
  bg->setScale(static_cast<float>(kHeight) / 8.f);
  bg->setPosition(kWidth / 2.f, kHeight / 2.f);
  scene->addChild(bg, -1);
  engine::ParticleSystem* p = engine::ParticleSystem::createRain(c.count);
  p->setTexture(gradientDrop());
  p->setPosition(kWidth / 2.f, static_cast<float>(kHeight));
  p->setPosVar({kWidth / 2.f, 0.f});
  p->setSpeed(150.f);
  p->setSpeedVar(60.f);
  p->setStartSize(c.size);
  p->setStartSizeVar(c.sizeVar);
  p->setLife(4.f);
  p->setStartColor({1.f, 0.9f, 0.8f, 1.f});
  p->setStartColorVar({0.f, 0.1f, 0.2f, 0.f});
  p->setEndColor({0.6f, 0.8f, 1.f, 0.3f});
  p->setBlendAdditive(c.additive);
  scene->addChild(p);
  for (int i = 0; i < 180; ++i) director_->mainLoop(1.f / 60.f);
  ASSERT_GT(p->getParticleCount(), c.count / 2);

  // The same particles three ways: as points, as quads, and not at all.
  Frame points, quads, background;
  renderer_->setPointSprites(true);
  director_->drawScene();
  const int drawnAsPoints = renderer_->lastFramePointSprites();
  ASSERT_TRUE(renderer_->readFrame(points.image));
  renderer_->setPointSprites(false);
  director_->drawScene();
  EXPECT_EQ(renderer_->lastFramePointSprites(), 0);
  ASSERT_TRUE(renderer_->readFrame(quads.image));
  p->setVisible(false);
  director_->drawScene();
  ASSERT_TRUE(renderer_->readFrame(background.image));
  renderer_->setPointSprites(true);
  renderer_->setFramePixelSize(0, 0);
  EXPECT_EQ(drawnAsPoints, p->getParticleCount());

  long sum = 0;
  int touched = 0, off = 0, worstOfAll = 0;
  const auto& a = points.image.rgba;
  const auto& b = quads.image.rgba;
  const auto& g = background.image.rgba;
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); i += 4) {
    bool hit = false;
    int worst = 0;
    for (int k = 0; k < 3; ++k) {
      hit = hit || a[i + k] != g[i + k] || b[i + k] != g[i + k];
      const int d = std::abs(a[i + k] - b[i + k]);
      worst = std::max(worst, d);
      sum += d;
    }
    touched += hit ? 1 : 0;
    off += worst > kStep ? 1 : 0;
    worstOfAll = std::max(worstOfAll, worst);
  }
  ASSERT_GT(touched, 0);
  const double mean = static_cast<double>(sum) / (3.0 * touched);
  const double share = static_cast<double>(off) / touched;
  std::printf(
      "%s: %d touched pixels, mean difference %.4f, %.4f%% off by more than %d (worst %d)\n",
      c.name, touched, mean, 100.0 * share, kStep, worstOfAll);
  EXPECT_LE(mean, kMaxMeanDifference);
  EXPECT_LE(share, kMaxShareOffByMore);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointSprites,
    ::testing::Values(SpriteCase{"EvenDrops", 3000, 8.f, 0.f, false, 1.f},
                      SpriteCase{"RainOfMixedSizes", 4000, 4.f, 2.f, false, 1.f},
                      SpriteCase{"LargeFlakes", 300, 30.f, 10.f, false, 1.f},
                      SpriteCase{"AdditiveFlowers", 150, 28.f, 10.f, true, 1.f},
                      SpriteCase{"OnAFrameOneAndAHalfTimesAsLarge", 3000, 5.f, 2.f, false, 1.5f}),
    [](const ::testing::TestParamInfo<SpriteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rendertest
