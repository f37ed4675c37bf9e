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
    useShortcuts(shortcuts);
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

// --- pictures that show their texels one to one ---

// A picture of one colour goes up as one texel and draws the frame of the
// whole picture: magnified and minified, turned, tinted, translucent, as many
// small squares. Pictures that differ from one colour in a single byte (the
// last texel, an alpha alone) go up whole. Each case draws a fresh picture with
// the shortcuts and a fresh copy without, as uploads keep the way they were made.
struct OneColourCase {
  const char* name;
  Color4B colour;  // premultiplied
  // Changes the picture after it is filled (null: none).
  std::function<void(Image&)> edit;
  engine::AffineTransform where;
  Color4B tint;  // premultiplied vertex colour
  int squares;   // 1: one quad of the picture's size; more: rows of 6 x 6 squares
  bool oneTexel;
};

void PrintTo(const OneColourCase& c, std::ostream* os) {
  *os << c.name;
}

class OneColourPictures : public OffscreenTest,
                          public ::testing::WithParamInterface<OneColourCase> {
 protected:
  Image draw(bool shortcuts, int* oneTexel) {
    const OneColourCase& c = GetParam();
    Image img;
    img.width = 40;
    img.height = 30;
    img.rgba.resize(40 * 30 * 4);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
      img.rgba[i] = c.colour.r;
      img.rgba[i + 1] = c.colour.g;
      img.rgba[i + 2] = c.colour.b;
      img.rgba[i + 3] = c.colour.a;
    }
    if (c.edit) c.edit(img);
    engine::RefPtr<engine::Texture> picture(engine::Texture::createWithImage(img, "one colour"));
    useShortcuts(shortcuts);
    const int before = renderer_->oneTexelUploads();
    renderer_->beginFrame(engine::Size(kWidth, kHeight));
    std::vector<engine::Vertex> q(4 * static_cast<std::size_t>(c.squares));
    engine::makeQuad(q.data(), engine::AffineTransform::identity(),
                     engine::Rect(0, 0, kWidth, kHeight), 0, 0, 1, 1, kBackground);
    renderer_->drawQuads(nullptr, q.data(), 1, engine::BlendMode::Normal);
    for (int k = 0; k < c.squares; ++k) {
      const engine::Rect r = c.squares == 1
                                 ? engine::Rect(0, 0, 40, 30)
                                 : engine::Rect(3.3f + 7.1f * static_cast<float>(k % 8),
                                                2.6f + 7.3f * static_cast<float>(k / 8), 6, 6);
      engine::makeQuad(q.data() + 4 * k, c.where, r, 0, 0, 1, 1, c.tint);
    }
    renderer_->drawQuads(picture.get(), q.data(), c.squares, engine::BlendMode::Normal);
    renderer_->endFrame();
    *oneTexel = renderer_->oneTexelUploads() - before;
    Image out;
    EXPECT_TRUE(renderer_->readFrame(out));
    return out;
  }
};

TEST_P(OneColourPictures, GoUpAsOneTexelAndDrawTheWholePicturesFrame) {
  const OneColourCase& c = GetParam();
  int on = -1, off = -1;
  const Image fast = draw(true, &on);
  const Image whole = draw(false, &off);
  ASSERT_EQ(fast.rgba.size(), whole.rgba.size());
  int differ = 0;
  for (std::size_t i = 0; i < fast.rgba.size(); ++i) differ += fast.rgba[i] != whole.rgba[i];
  EXPECT_EQ(differ, 0) << "bytes differ from the picture uploaded whole";
  EXPECT_EQ(on, c.oneTexel ? 1 : 0);
  EXPECT_EQ(off, 0);
}

const engine::AffineTransform kMagnified =
    engine::AffineTransform::translation(31.4f, 47.7f)
        .concat(engine::AffineTransform::scaling(6.9f, 9.1f));
const engine::AffineTransform kTurned = engine::AffineTransform::translation(160.2f, 140.6f)
                                            .concat(engine::AffineTransform::rotation(33.f))
                                            .concat(engine::AffineTransform::scaling(0.37f, 0.41f));
const engine::AffineTransform kSquares = engine::AffineTransform::translation(20.5f, 300.25f)
                                             .concat(engine::AffineTransform::scaling(3.f, 3.f));

INSTANTIATE_TEST_SUITE_P(
    Cases, OneColourPictures,
    ::testing::Values(OneColourCase{"OpaqueMagnified",
                                    {20, 20, 20, 255},
                                    nullptr,
                                    kMagnified,
                                    {255, 255, 255, 255},
                                    1,
                                    true},
                      OneColourCase{"TranslucentTintedAndTurned",
                                    {90, 40, 10, 128},
                                    nullptr,
                                    kTurned,
                                    {150, 200, 90, 200},
                                    1,
                                    true},
                      OneColourCase{"AsManySmallSquares",
                                    {200, 180, 30, 255},
                                    nullptr,
                                    kSquares,
                                    {255, 255, 255, 255},
                                    40,
                                    true},
                      OneColourCase{"LastTexelDiffers",
                                    {20, 20, 20, 255},
                                    [](Image& i) { i.rgba[i.rgba.size() - 4] = 250; },
                                    kMagnified,
                                    {255, 255, 255, 255},
                                    1,
                                    false},
                      OneColourCase{"OnlyAnAlphaDiffers",
                                    {0, 0, 0, 255},
                                    [](Image& i) { i.rgba[4 * 41 + 3] = 0; },
                                    kMagnified,
                                    {255, 255, 255, 255},
                                    1,
                                    false}),
    [](const ::testing::TestParamInfo<OneColourCase>& info) { return info.param.name; });

// Random opaque texels, so a texel taken from the wrong place shows.
Image noise(int w, int h, unsigned seed) {
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  unsigned n = seed;
  for (std::size_t i = 0; i < img.rgba.size(); ++i) {
    n = n * 1103515245u + 12345u;
    img.rgba[i] = i % 4 == 3 ? 255 : static_cast<unsigned char>(n >> 24);
  }
  return img;
}

// An upright quad over (x, y, w, h) window units showing texels u0..u1 (0..1,
// left to right) of the picture; straight white at `alpha`.
std::vector<engine::Vertex> pictureQuad(float x, float y, float w, float h, float u0 = 0.f,
                                        float u1 = 1.f, uint8_t alpha = 255) {
  std::vector<engine::Vertex> v(4);
  const float xy[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  const float uv[4][2] = {{u0, 1}, {u1, 1}, {u1, 0}, {u0, 0}};
  for (int k = 0; k < 4; ++k) {
    v[k].x = xy[k][0];
    v[k].y = xy[k][1];
    v[k].u = uv[k][0];
    v[k].v = uv[k][1];
    v[k].r = v[k].g = v[k].b = v[k].a = alpha;
  }
  return v;
}

struct TexelCase {
  const char* name;
  float pixelScale;  // frame pixels per window unit
  // Draws the case's quads; `picture` is 120 x 90 texels, `other` 16 x 16.
  std::function<void(engine::GLRenderer&, engine::Texture* picture, engine::Texture* other)> draw;
  int nearest;  // quads expected to be sampled nearest
};

void PrintTo(const TexelCase& c, std::ostream* os) {
  *os << c.name;
}

class TexelsOneToOne : public OffscreenTest, public ::testing::WithParamInterface<TexelCase> {
 protected:
  Image draw(bool shortcuts, int* nearest) {
    const TexelCase& c = GetParam();
    useShortcuts(shortcuts);
    renderer_->beginFrame(engine::Size(kWidth, kHeight));
    renderer_->drawQuads(other_, pictureQuad(0, 0, kWidth, kHeight).data(), 1,
                         engine::BlendMode::Normal);
    c.draw(*renderer_, picture_, other_);
    renderer_->endFrame();
    *nearest = renderer_->lastFrameNearestQuads();
    Image out;
    EXPECT_TRUE(renderer_->readFrame(out));
    return out;
  }
  engine::Texture* picture_ = nullptr;
  engine::Texture* other_ = nullptr;
};

TEST_P(TexelsOneToOne, AreSampledNearestOnlyWhereThatGivesTheFilteredFrame) {
  const TexelCase& c = GetParam();
  renderer_->setFramePixelSize(static_cast<int>(std::lround(kWidth * c.pixelScale)),
                               static_cast<int>(std::lround(kHeight * c.pixelScale)));
  picture_ = own(noise(120, 90, 7));
  other_ = own(noise(16, 16, 3));
  int on = -1, off = -1;
  // Twice, so a filter left from the frame before would show in the second.
  for (int round = 0; round < 2; ++round) {
    const Image fast = draw(true, &on);
    const Image plain = draw(false, &off);
    ASSERT_EQ(fast.rgba.size(), plain.rgba.size());
    int differ = 0;
    for (std::size_t i = 0; i < fast.rgba.size(); ++i) {
      differ += fast.rgba[i] != plain.rgba[i] ? 1 : 0;
    }
    EXPECT_EQ(differ, 0) << "round " << round << ": bytes differ from the filtered frame";
    EXPECT_EQ(on, c.nearest) << "round " << round;
    EXPECT_EQ(off, 0);
  }
  renderer_->setFramePixelSize(0, 0);
}

using DrawFn = std::function<void(engine::GLRenderer&, engine::Texture*, engine::Texture*)>;
void quadOf(engine::GLRenderer& r, engine::Texture* t, const std::vector<engine::Vertex>& q) {
  r.drawQuads(t, q.data(), 1, engine::BlendMode::Normal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TexelsOneToOne,
    ::testing::Values(TexelCase{"OneToOne", 1.f,
                                [](engine::GLRenderer& r, engine::Texture* p, engine::Texture*) {
                                  quadOf(r, p, pictureQuad(13, 29, 120, 90));
                                },
                                1},
                      TexelCase{"OneToOneOnALargerFrame", 1.5f,
                                [](engine::GLRenderer& r, engine::Texture* p, engine::Texture*) {
                                  quadOf(r, p, pictureQuad(10, 20, 80, 60));
                                },
                                1},
                      TexelCase{"HalfAPixelOff", 1.f,
                                [](engine::GLRenderer& r, engine::Texture* p, engine::Texture*) {
                                  quadOf(r, p, pictureQuad(13.5f, 29, 120, 90));
                                },
                                0},
                      TexelCase{"HalfATexelOff", 1.f,
                                [](engine::GLRenderer& r, engine::Texture* p, engine::Texture*) {
                                  quadOf(r, p,
                                         pictureQuad(13, 29, 60, 90, 0.5f / 120, 60.5f / 120));
                                },
                                0},
                      TexelCase{"PartOfThePictureOneToOne", 1.f,
                                [](engine::GLRenderer& r, engine::Texture* p, engine::Texture*) {
                                  quadOf(r, p, pictureQuad(13, 29, 60, 90, 30.f / 120, 90.f / 120));
                                },
                                1},
                      TexelCase{"Magnified", 1.f,
                                [](engine::GLRenderer& r, engine::Texture* p, engine::Texture*) {
                                  quadOf(r, p, pictureQuad(13, 29, 240, 180));
                                },
                                0},
                      TexelCase{"Mirrored", 1.f,
                                [](engine::GLRenderer& r, engine::Texture* p, engine::Texture*) {
                                  quadOf(r, p, pictureQuad(13, 29, 120, 90, 1.f, 0.f));
                                },
                                0},
                      TexelCase{"HalfClearOneToOne", 1.f,
                                [](engine::GLRenderer& r, engine::Texture* p, engine::Texture*) {
                                  quadOf(r, p, pictureQuad(13, 29, 120, 90, 0, 1, 128));
                                },
                                1},
                      // The same picture one to one, then magnified after another picture.
                      TexelCase{"OneToOneThenMagnified", 1.f,
                                [](engine::GLRenderer& r, engine::Texture* p, engine::Texture* o) {
                                  quadOf(r, p, pictureQuad(13, 29, 120, 90));
                                  quadOf(r, o, pictureQuad(200, 10, 16, 16));
                                  quadOf(r, p, pictureQuad(20, 200, 200, 150));
                                },
                                2},
                      // One to one, then as many magnified squares (point sprites).
                      TexelCase{"OneToOneThenAsParticles", 1.f,
                                [](engine::GLRenderer& r, engine::Texture* p, engine::Texture* o) {
                                  quadOf(r, p, pictureQuad(13, 29, 120, 90));
                                  quadOf(r, o, pictureQuad(200, 10, 16, 16));
                                  std::vector<engine::Vertex> dots;
                                  for (int i = 0; i < 40; ++i) {
                                    const auto q =
                                        pictureQuad(static_cast<float>(10 + (i % 8) * 38),
                                                    static_cast<float>(200 + (i / 8) * 38), 30, 30);
                                    dots.insert(dots.end(), q.begin(), q.end());
                                  }
                                  r.drawQuads(o, dots.data(), 40, engine::BlendMode::Normal);
                                  quadOf(r, p, pictureQuad(150, 29, 120, 90));
                                },
                                3}),
    [](const ::testing::TestParamInfo<TexelCase>& info) { return std::string(info.param.name); });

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

// Points against quads over the pixels the sprites touch in either frame
// (those that differ from `background`), printed and checked against the
// bounds above.
void expectPointsNearQuads(const char* name, const Image& points, const Image& quads,
                           const Image& background) {
  long sum = 0;
  int touched = 0, off = 0, worstOfAll = 0;
  const auto& a = points.rgba;
  const auto& b = quads.rgba;
  const auto& g = background.rgba;
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.size(), g.size());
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
      "%s: %d touched pixels, mean difference %.4f, %.4f%% off by more than %d (worst %d)\n", name,
      touched, mean, 100.0 * share, kStep, worstOfAll);
  EXPECT_LE(mean, kMaxMeanDifference);
  EXPECT_LE(share, kMaxShareOffByMore);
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
  director_->drawScene();
  const int drawnAsPoints = renderer_->lastFramePointSprites();
  const int leftOut = renderer_->lastFrameLeftOutSprites();
  ASSERT_TRUE(renderer_->readFrame(points.image));
  useRenderer("quads", [](engine::GLRendererOptions& o) { o.pointSprites = false; });
  director_->drawScene();
  EXPECT_EQ(renderer_->lastFramePointSprites(), 0);
  ASSERT_TRUE(renderer_->readFrame(quads.image));
  p->setVisible(false);
  director_->drawScene();
  ASSERT_TRUE(renderer_->readFrame(background.image));
  useRenderer("");
  renderer_->setFramePixelSize(0, 0);
  // Drops that fell out of the frame are left out, every other one is a point.
  EXPECT_GT(drawnAsPoints, 0);
  EXPECT_EQ(drawnAsPoints + leftOut, p->getParticleCount());
  expectPointsNearQuads(c.name, points.image, quads.image, background.image);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointSprites,
    ::testing::Values(SpriteCase{"EvenDrops", 3000, 8.f, 0.f, false, 1.f},
                      SpriteCase{"RainOfMixedSizes", 4000, 4.f, 2.f, false, 1.f},
                      SpriteCase{"LargeFlakes", 300, 30.f, 10.f, false, 1.f},
                      SpriteCase{"AdditiveFlowers", 150, 28.f, 10.f, true, 1.f},
                      SpriteCase{"OnAFrameOneAndAHalfTimesAsLarge", 3000, 5.f, 2.f, false, 1.5f}),
    [](const ::testing::TestParamInfo<SpriteCase>& info) { return std::string(info.param.name); });

// Sprites at and beyond the frame's edges, and sprites that draw nothing: a
// square partly inside shows as it does as a quad, one wholly outside or of
// colour (0, 0, 0, 0) is left out, and one of light without alpha (which still
// adds to the pixels) is drawn. A picture drawn after the points lands where it
// does without them.
struct EdgeCase {
  const char* name;
  engine::BlendMode blend;
  float pixelScale;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << c.name;
}

class PointSpritesAtTheEdges : public OffscreenTest,
                               public ::testing::WithParamInterface<EdgeCase> {
 protected:
  static constexpr float kSide = 12.f;  // window units

  // An upright square showing the whole texture, centred on (x, y).
  static void addSquare(std::vector<engine::Vertex>& out, float x, float y, Color4B c) {
    const float h = kSide / 2;
    const float corners[4][2] = {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
      engine::Vertex v;
      v.x = corners[k][0];
      v.y = corners[k][1];
      v.u = uv[k][0];
      v.v = uv[k][1];
      v.r = c.r, v.g = c.g, v.b = c.b, v.a = c.a;
      out.push_back(v);
    }
  }

  Image draw(bool points, bool sprites, int* drawn, int* leftOut) {
    const EdgeCase& c = GetParam();
    useRenderer(points ? "" : "quads",
                [](engine::GLRendererOptions& o) { o.pointSprites = false; });
    renderer_->beginFrame(engine::Size(kWidth, kHeight));
    const float whole[4][2] = {{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}};
    std::vector<engine::Vertex> bg;
    for (int k = 0; k < 4; ++k) {
      engine::Vertex v;
      v.x = whole[k][0], v.y = whole[k][1];
      v.u = k == 1 || k == 2 ? 1.f : 0.f;
      v.v = k < 2 ? 1.f : 0.f;
      bg.push_back(v);
    }
    renderer_->drawQuads(background_, bg.data(), 1, engine::BlendMode::Normal);
    if (sprites) {
      renderer_->drawQuads(drop_, squares_.data(), static_cast<int>(squares_.size() / 4), c.blend);
    }
    std::vector<engine::Vertex> after;
    addSquare(after, 150.f, 200.f, {255, 255, 255, 255});
    for (engine::Vertex& v : after) {  // three sides long: not a point
      v.x = v.x + (v.x - 150.f) * 2.f;
    }
    renderer_->drawQuads(background_, after.data(), 1, engine::BlendMode::Normal);
    renderer_->endFrame();
    *drawn = renderer_->lastFramePointSprites();
    *leftOut = renderer_->lastFrameLeftOutSprites();
    Image out;
    EXPECT_TRUE(renderer_->readFrame(out));
    return out;
  }

  engine::Texture* background_ = nullptr;
  engine::Texture* drop_ = nullptr;
  std::vector<engine::Vertex> squares_;
};

TEST_P(PointSpritesAtTheEdges, ShowWhatQuadsShowAndLeaveOutWhatDrawsNothing) {
  const EdgeCase& c = GetParam();
  renderer_->setFramePixelSize(static_cast<int>(std::lround(kWidth * c.pixelScale)),
                               static_cast<int>(std::lround(kHeight * c.pixelScale)));
  background_ = own(stripes());
  drop_ = gradientDrop();
  const Color4B lit{200, 170, 150, 230}, light{90, 60, 30, 0}, none{0, 0, 0, 0};
  const float w = kWidth, h = kHeight, in = 3.f, out = kSide / 2;
  int shown = 0, nothing = 0;
  auto add = [&](float x, float y, Color4B colour, bool drawsNothing) {
    addSquare(squares_, x, y, colour);
    (drawsNothing ? nothing : shown) += 1;
  };
  for (float t : {0.15f, 0.4f, 0.65f, 0.9f}) {
    // Centred just outside each edge, a quarter of the square inside.
    add(-in, h * t, lit, false);
    add(w + in, h * t, lit, false);
    add(w * t, -in, lit, false);
    add(w * t, h + in, lit, false);
    // Inside: light without alpha, and nothing at all.
    add(w * t, h * (1 - t), light, false);
    add(w * (1 - t), h * t, none, true);
    // Ordinary drops.
    add(w * t, h * 0.5f, lit, false);
  }
  add(-2.f, -2.f, lit, false);
  add(w + 2.f, h + 2.f, lit, false);
  // Wholly outside: touching an edge from outside, a little beyond, far away.
  add(-out, h / 2, lit, true);
  add(w + out, h / 3, lit, true);
  add(w / 2, -out, lit, true);
  add(w / 3, h + out, lit, true);
  add(w + out + 0.5f, h / 2, lit, true);
  add(-500.f, h / 2, lit, true);
  add(w / 2, 1e5f, lit, true);
  ASSERT_GE(shown + nothing, 32);  // enough for a call of points

  int drawn = 0, leftOut = 0, unused = 0;
  const Image points = draw(true, true, &drawn, &leftOut);
  const Image quads = draw(false, true, &unused, &unused);
  const Image background = draw(true, false, &unused, &unused);
  renderer_->setFramePixelSize(0, 0);
  EXPECT_EQ(drawn, shown);
  EXPECT_EQ(leftOut, nothing);
  expectPointsNearQuads(c.name, points, quads, background);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointSpritesAtTheEdges,
    ::testing::Values(EdgeCase{"Normal", engine::BlendMode::Normal, 1.f},
                      EdgeCase{"Additive", engine::BlendMode::Additive, 1.f},
                      EdgeCase{"NormalOnALargerFrame", engine::BlendMode::Normal, 1.5f}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// The frame's clear is left out only when the first picture drawn covers all
// it would clear with opaque pixels. Each case draws over a frame left full of
// magenta, so a clear wrongly left out shows as magenta, and is compared byte
// for byte with the same frame drawn with every shortcut off.
struct ClearCase {
  const char* name;
  // The first quad's corners (window pixels), in drawing order.
  float corners[4][2];
  uint8_t alpha;
  bool partialFrame;  // drawn as a partial frame of the region below
  bool clipped;       // the quad is drawn inside a clip of that region
  bool clearLeftOut;
};

void PrintTo(const ClearCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr float kW = 320, kH = 480;  // OffscreenTest's size
const engine::Rect kRegion{40, 60, 200, 300};

class ClearUnderACover : public OffscreenTest, public ::testing::WithParamInterface<ClearCase> {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    if (HasFatalFailure()) return;
    picture_ = own(stripes());
    magenta_ = own(solidImage(4, 4, {255, 0, 255, 255}));
    remakeRenderer([](engine::GLRendererOptions& o) { o.callTiming = true; });
    renderer_->setClearColor({10, 20, 30, 255});
  }

  static std::vector<engine::Vertex> quad(const float corners[4][2], uint8_t alpha) {
    std::vector<engine::Vertex> v(4);
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
      v[k].x = corners[k][0];
      v[k].y = corners[k][1];
      v[k].u = uv[k][0];
      v[k].v = uv[k][1];
      v[k].r = v[k].g = v[k].b = v[k].a = alpha;  // premultiplied
    }
    return v;
  }

  // The case's frame over a magenta one; whether it cleared.
  Image draw(bool shortcuts, bool* cleared) {
    const engine::Size size(kW, kH);
    useShortcuts(shortcuts);
    const float whole[4][2] = {{0, 0}, {kW, 0}, {kW, kH}, {0, kH}};
    renderer_->beginFrame(size);
    renderer_->drawQuads(magenta_, quad(whole, 255).data(), 1, engine::BlendMode::Normal);
    renderer_->endFrame();
    const ClearCase& c = GetParam();
    if (c.partialFrame) {
      EXPECT_TRUE(renderer_->beginPartialFrame(size, kRegion));
    } else {
      renderer_->beginFrame(size);
    }
    if (c.clipped) renderer_->pushScissor(kRegion);
    renderer_->drawQuads(picture_, quad(c.corners, c.alpha).data(), 1, engine::BlendMode::Normal);
    if (c.clipped) renderer_->popScissor();
    // Something small over it, so the first draw is not the only one.
    const float dot[4][2] = {{100, 100}, {110, 100}, {110, 110}, {100, 110}};
    renderer_->drawQuads(picture_, quad(dot, 200).data(), 1, engine::BlendMode::Normal);
    renderer_->endFrame();
    *cleared = false;
    for (const auto& call : renderer_->lastFrameCalls()) {
      *cleared = *cleared || call.kind == engine::GLRenderer::CallCost::Kind::Clear;
    }
    Image out;
    EXPECT_TRUE(renderer_->readFrame(out));
    return out;
  }

  engine::Texture* picture_ = nullptr;
  engine::Texture* magenta_ = nullptr;
};

TEST_P(ClearUnderACover, IsLeftOutOnlyWhereTheFrameIsTheSame) {
  const ClearCase& c = GetParam();
  bool fastCleared = true, plainCleared = false;
  const Image fast = draw(true, &fastCleared);
  const Image plain = draw(false, &plainCleared);
  ASSERT_EQ(fast.rgba.size(), plain.rgba.size());
  std::size_t differ = 0, magenta = 0;
  for (std::size_t i = 0; i < fast.rgba.size(); i += 4) {
    differ += std::equal(fast.rgba.begin() + i, fast.rgba.begin() + i + 4, plain.rgba.begin() + i)
                  ? 0
                  : 1;
    // A partial frame keeps the magenta outside its region.
    const int x = static_cast<int>(i / 4 % fast.width);
    const int y = fast.height - 1 - static_cast<int>(i / 4 / fast.width);
    const bool redrawn = !c.partialFrame || (x >= kRegion.minX() && x < kRegion.maxX() &&
                                             y >= kRegion.minY() && y < kRegion.maxY());
    const bool isMagenta = fast.rgba[i] == 255 && fast.rgba[i + 1] == 0 && fast.rgba[i + 2] == 255;
    magenta += redrawn && isMagenta ? 1 : 0;
  }
  EXPECT_EQ(differ, 0u) << "pixels differ from the frame with its clear";
  EXPECT_EQ(magenta, 0u) << "pixels of the frame before show through";
  EXPECT_TRUE(plainCleared);
  EXPECT_EQ(fastCleared, !c.clearLeftOut);
}

// A square turned by 45 degrees whose box holds the frame but which leaves
// its corners out.
constexpr float kCx = kW / 2, kCy = kH / 2;
constexpr float kReachX = kW * 0.75f, kReachY = kH * 0.75f;

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearUnderACover,
    ::testing::Values(
        ClearCase{"CoversTheFrame", {{0, 0}, {kW, 0}, {kW, kH}, {0, kH}}, 255, false, false, true},
        ClearCase{"CoversMoreThanTheFrame",
                  {{-9.5f, -3}, {kW + 7, -3}, {kW + 7, kH + 1}, {-9.5f, kH + 1}},
                  255,
                  false,
                  false,
                  true},
        ClearCase{"OnePixelShort",
                  {{0, 0}, {kW - 1, 0}, {kW - 1, kH}, {0, kH}},
                  255,
                  false,
                  false,
                  false},
        ClearCase{"NotQuiteOpaque", {{0, 0}, {kW, 0}, {kW, kH}, {0, kH}}, 254, false, false, false},
        ClearCase{"TurnedWithItsBoxOverTheFrame",
                  {{kCx, kCy - kReachY},
                   {kCx + kReachX, kCy},
                   {kCx, kCy + kReachY},
                   {kCx - kReachX, kCy}},
                  255,
                  false,
                  false,
                  false},
        ClearCase{"InsideAClip", {{0, 0}, {kW, 0}, {kW, kH}, {0, kH}}, 255, false, true, false},
        ClearCase{
            "PartialFrameCovered", {{0, 0}, {kW, 0}, {kW, kH}, {0, kH}}, 255, true, false, true},
        ClearCase{"PartialFrameNotCovered",
                  {{50, 0}, {kW, 0}, {kW, kH}, {50, kH}},
                  255,
                  true,
                  false,
                  false}),
    [](const ::testing::TestParamInfo<ClearCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rendertest
