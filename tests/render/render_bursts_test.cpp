// Large additive bursts are drawn at a fraction of their fill (a reduced
// target composited once, a brighter subset where sprites pile up beyond
// white). These tests draw the game's own bursts at 768 x 1024 both ways,
// from the same particle state, and compare the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/gl_renderer.h"
#include "tests/support/meteor_stage.h"

using namespace engine;

namespace {

using meteorstage::kH;
using meteorstage::kW;

// How far the cheap frame may stray from the full one, over the pixels the
// burst touches in either frame: the mean absolute difference per channel
// (of 255); the share of those pixels where some channel is off by more than
// an eighth of the range (in practice a pixel or so of the rim of a saturated
// meteor), and by more than a quarter.
constexpr int kVisible = 32;
constexpr int kClear = 64;
struct Limits {
  double mean, visibleShare, clearShare;
};
constexpr Limits kTolerance = {6.0, 0.15, 0.04};

// The meteor's subsets are chosen from its own random numbers, and each
// meteor strays a little differently: the tolerance holds for the average,
// frame by frame, of a table of meteors, and no single one may stray beyond
// a wider bound. Measured once over 220 meteors (every 3rd frame, as here),
// the worst frame of one meteor is off by >32 in 9.3% of its pixels on
// average (sd 1.8, at most 16.3%, the first frames of the spread pile), by
// >64 in 1.3% (sd 0.6, at most 3.3%), with a mean difference of 3.5 (sd 0.4,
// at most 4.7). Those worsts follow an extreme-value law whose tail falls
// by e every 1.4, 0.44 and 0.3 (the 220 fit it), so the wider bounds lie at
// least 16 such steps beyond the typical worst: under 1 in 10^7 a meteor.
// Six meteors' average is at most their worsts' average, whose tail at the
// tolerance (6 x 6.5 / 1.4 steps and more) is under 1 in 10^6; measured, six
// meteors' worst average frame was 8.9% (sd 0.7), 1.1% (sd 0.2) and 3.4.
constexpr Limits kOneMeteor = {9.0, 0.32, 0.10};

struct Comparison {
  double mean = 0;          // per channel, over the burst's pixels
  double visibleShare = 0;  // of the burst's pixels
  double clearShare = 0;
  int burstPixels = 0;
};

// `background` is the frame without the burst.
Comparison compare(const Image& full, const Image& cheap, const Image& background) {
  Comparison c;
  long sum = 0;
  int visible = 0, clear = 0;
  for (std::size_t i = 0; i < full.rgba.size(); i += 4) {
    bool touched = false;
    int worst = 0, diff = 0;
    for (int k = 0; k < 3; ++k) {
      const int f = full.rgba[i + k], q = cheap.rgba[i + k], b = background.rgba[i + k];
      touched = touched || std::abs(f - b) > 2 || std::abs(q - b) > 2;
      worst = std::max(worst, std::abs(f - q));
      diff += std::abs(f - q);
    }
    if (!touched) continue;
    ++c.burstPixels;
    sum += diff;
    visible += worst > kVisible ? 1 : 0;
    clear += worst > kClear ? 1 : 0;
  }
  if (c.burstPixels > 0) {
    c.mean = static_cast<double>(sum) / (3.0 * c.burstPixels);
    c.visibleShare = static_cast<double>(visible) / c.burstPixels;
    c.clearShare = static_cast<double>(clear) / c.burstPixels;
  }
  return c;
}

// With ZENDARA_BURST_PNGS=DIR set, each compared frame is also written there:
// 4x crops around the burst, the full drawing left, the cheap one right.
void saveCrops(const char* dir, const char* name, int frame, const Image& full,
               const Image& cheap) {
  int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const unsigned char* p = full.rgba.data() + (static_cast<std::size_t>(y) * kW + x) * 4;
      if (p[0] < 200 || p[1] < 200) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return;
  constexpr int kHalf = 56, kZoom = 4, kSide = 2 * kHalf * kZoom, kGap = 8;
  Image out;
  out.width = 2 * kSide + kGap;
  out.height = kSide;
  out.rgba.assign(static_cast<std::size_t>(out.width) * out.height * 4, 255);
  const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  for (int k = 0; k < 2; ++k) {
    const Image& from = k == 0 ? full : cheap;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const int sx = std::clamp(cx - kHalf + x / kZoom, 0, kW - 1);
        const int sy = std::clamp(cy - kHalf + y / kZoom, 0, kH - 1);
        const unsigned char* p = from.rgba.data() + (static_cast<std::size_t>(sy) * kW + sx) * 4;
        std::copy(p, p + 4,
                  out.rgba.data() +
                      (static_cast<std::size_t>(y) * out.width + x + k * (kSide + kGap)) * 4);
      }
    }
  }
  char path[1024];
  std::snprintf(path, sizeof path, "%s/%s_%03d.png", dir, name, frame);
  encodePNG(path, out.width, out.height, out.rgba.data());
}

class BurstFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    setLogQuiet(true);
    std::string error;
    ASSERT_TRUE(stage_.open(&error, timed([](GLRendererOptions&) {}))) << error;
    stage_.addBackground();
    director_ = &stage_.director();
    scene_ = stage_.scene();
    backgroundTexture_ = stage_.background();
    renderer_ = stage_.renderer("");
    director_->mainLoop(1.f / 60.f);
    ASSERT_TRUE(renderer_->readFrame(background_));
  }
  void TearDown() override {
    stage_.close();
    setLogQuiet(false);
  }

  // Off-screen and timed (to see which passes drew), changed by `change`.
  template <typename Change>
  static GLRendererOptions timed(Change change) {
    GLRendererOptions o = meteorstage::offscreen();
    o.callTiming = true;
    change(o);
    return o;
  }

  // Draws the current state with fill saving on or off.
  Image draw(ParticleSystem* /*p*/, bool saving, int* quads = nullptr) {
    if (saving) return drawWith(*renderer_, quads);
    static const GLRendererOptions every =
        timed([](GLRendererOptions& o) { o.piles.fillSaving = false; });
    return drawWith(*stage_.renderer("every particle", every), quads);
  }
  Image drawWith(GLRenderer& r, int* quads = nullptr) {
    stage_.drawWith(r);
    last_ = &r;
    Image img;
    EXPECT_TRUE(r.readFrame(img));
    if (quads) *quads = r.lastFrameQuads();
    return img;
  }

  // Pixels the last frame's burst covered (every draw but the background).
  double burstPixels() const {
    double sum = 0;
    for (const GLRenderer::CallCost& c : last_->lastFrameCalls()) {
      if (c.kind == GLRenderer::CallCost::Kind::Draw && c.texture != backgroundTexture_) {
        sum += c.pixels;
      }
    }
    return sum;
  }

  // Pixels the last frame's brighter subset at full size and white core
  // covered.
  double subsetPixels() const {
    double sum = 0;
    for (const GLRenderer::CallCost& c : last_->lastFrameCalls()) {
      const bool subset = c.gain > 1.f && c.divisor == 1;
      const bool core = c.texture != backgroundTexture_ && c.blend == BlendMode::Normal;
      if (c.kind == GLRenderer::CallCost::Kind::Draw && (subset || core)) sum += c.pixels;
    }
    return sum;
  }

  // Frames so far whose cheap drawing drew a brighter subset at full size,
  // and in a reduced target.
  struct Subsets {
    int fullSize = 0, reduced = 0;
  };
  void countSubsets(Subsets& into) const {
    bool full = false, reduced = false;
    for (const GLRenderer::CallCost& c : last_->lastFrameCalls()) {
      if (c.kind != GLRenderer::CallCost::Kind::Draw || !(c.gain > 1.f)) continue;
      full = full || c.divisor == 1;
      reduced = reduced || c.divisor > 1;
    }
    into.fullSize += full ? 1 : 0;
    into.reduced += reduced ? 1 : 0;
  }

  // Steps the burst through its life and compares the two drawings at every
  // `step`th frame; returns how many frames were compared.
  // Each frame compared goes into `frames` (by frame number) when given.
  int checkThroughItsLife(ParticleSystem* p, const char* name, bool expectSaving,
                          Subsets* subsets = nullptr, int step = 6,
                          const Limits& limits = kTolerance,
                          std::map<int, std::vector<Comparison>>* frames = nullptr) {
    int compared = 0, savedSomewhere = 0;
    for (int frame = 0; frame < 240 && p->getParticleCount() + (p->isActive() ? 1 : 0) > 0;
         ++frame) {
      director_->mainLoop(1.f / 60.f);
      if (frame % step != 0 || p->getParticleCount() == 0) continue;
      int fullQuads = 0, cheapQuads = 0;
      const Image full = draw(p, false, &fullQuads);
      const Image cheap = draw(p, true, &cheapQuads);
      if (subsets) countSubsets(*subsets);
      const Comparison c = compare(full, cheap, background_);
      if (const char* dir = std::getenv("ZENDARA_BURST_PNGS"))
        saveCrops(dir, name, frame, full, cheap);
      std::printf(
          "%s frame %d: %d particles, quads %d -> %d, %d burst pixels, mean difference "
          "%.2f, off by >%d %.2f%%, by >%d %.2f%%\n",
          name, frame, p->getParticleCount(), fullQuads, cheapQuads, c.burstPixels, c.mean,
          kVisible, 100.0 * c.visibleShare, kClear, 100.0 * c.clearShare);
      EXPECT_LE(c.mean, limits.mean) << name << " frame " << frame;
      EXPECT_LE(c.visibleShare, limits.visibleShare) << name << " frame " << frame;
      EXPECT_LE(c.clearShare, limits.clearShare) << name << " frame " << frame;
      if (frames) (*frames)[frame].push_back(c);
      savedSomewhere += cheapQuads < fullQuads || cheap.rgba != full.rgba ? 1 : 0;
      ++compared;
    }
    if (expectSaving) {
      EXPECT_GT(savedSomewhere, 0) << name << ": drawn in full every frame";
    }
    return compared;
  }

  // One meteor of a correct touch through its life, as the board makes it,
  // its random numbers from `seed`; its compared frames go into `frames`.
  void checkMeteor(uint32_t seed, std::map<int, std::vector<Comparison>>& frames);

  meteorstage::Stage stage_;
  GLRenderer* renderer_ = nullptr;  // fill saving on, as the game draws
  GLRenderer* last_ = nullptr;      // the one that drew the last frame
  Director* director_ = nullptr;
  Scene* scene_ = nullptr;
  Texture* backgroundTexture_ = nullptr;
  Image background_;
};

// Every meteor draws its own random numbers, and a subset that suits one may
// leave another blotchy: a table of them, each named by its seed.
TEST_F(BurstFrames, MeteorsOfCorrectTouchesLookTheSameAtAFractionOfTheirFill) {
  const uint32_t seeds[] = {1, 2, 3, 4, 5, 6};
  std::map<int, std::vector<Comparison>> frames;
  for (const uint32_t seed : seeds) {
    checkMeteor(seed, frames);
  }
  for (const auto& [frame, all] : frames) {
    Comparison average;
    for (const Comparison& c : all) {
      average.mean += c.mean / static_cast<double>(all.size());
      average.visibleShare += c.visibleShare / static_cast<double>(all.size());
      average.clearShare += c.clearShare / static_cast<double>(all.size());
    }
    std::printf(
        "meteors' average at frame %d (%zu meteors): mean difference %.2f, off by >%d "
        "%.2f%%, by >%d %.2f%%\n",
        frame, all.size(), average.mean, kVisible, 100.0 * average.visibleShare, kClear,
        100.0 * average.clearShare);
    EXPECT_LE(average.mean, kTolerance.mean) << "frame " << frame;
    EXPECT_LE(average.visibleShare, kTolerance.visibleShare) << "frame " << frame;
    EXPECT_LE(average.clearShare, kTolerance.clearShare) << "frame " << frame;
  }
}

void BurstFrames::checkMeteor(uint32_t seed, std::map<int, std::vector<Comparison>>& frames) {
  const std::string name = "meteor-" + std::to_string(seed);
  SCOPED_TRACE(name);
  ParticleSystem* p = meteorstage::boardMeteor();
  p->setRandomSeed(seed);
  scene_->addChild(p, 40008);
  p->retain();
  director_->mainLoop(1.f / 60.f);
  draw(p, false);
  const double pixelsFull = burstPixels();
  draw(p, true);
  const double pixelsCheap = burstPixels();
  EXPECT_EQ(p->getParticleCount(), 10000);  // the simulation keeps every particle
  EXPECT_LE(pixelsCheap * 4, pixelsFull) << "the dense burst should draw a small subset";
  // Every third frame: the pile goes from tight to spread within a few.
  Subsets subsets;
  EXPECT_GE(checkThroughItsLife(p, name.c_str(), true, &subsets, 3, kOneMeteor, &frames), 3);
  EXPECT_GT(subsets.fullSize, 0) << "the tight pile of the first frames keeps its full size";
  EXPECT_GT(subsets.reduced, 0) << "the spread pile should go into a half-size target";
  p->release();
  director_->mainLoop(1.f / 60.f);  // the next meteor alone
}

// The pile's proven-white core is left out of its sprites and filled once:
// the same frame as the subset drawn as whole squares, at a fraction of the
// fill, also under a scaled and turned parent. The sprites' texture
// coordinates come from other triangles then, so a filtered texel may round
// the other way now and then: one sprite's step at the subset's gain, in a
// handful of pixels.
TEST_F(BurstFrames, TheMeteorsWhiteCoreIsCutOutExactly) {
  struct Case {
    const char* name;
    float scaleX, scaleY, rotation;
    uint8_t opacity;
    float speed, scatter;
    // Every frame's cut covers under half the subset's pixels; otherwise
    // at least half the frames cover fewer.
    bool halves;
  };
  // Faint piles saturate only near their middle; quick and scattered ones
  // spread out.
  const Case cases[] = {{"upright", 1.f, 1.f, 0.f, 255, 15.f, 0.f, true},
                        {"scaled and turned", 1.3f, 0.8f, 30.f, 255, 15.f, 0.f, true},
                        {"faint", 1.f, 1.f, 0.f, 20, 15.f, 0.f, false},
                        {"fainter", 1.f, 1.f, 0.f, 8, 15.f, 0.f, false},
                        {"quick", 1.f, 1.f, 0.f, 255, 40.f, 0.f, false},
                        {"faint and scattered", 1.f, 1.f, 0.f, 16, 15.f, 2.5f, false}};
  constexpr int kGain = 16;
  // Drawn the general way, where the cut is made (spread over a software
  // rasteriser's threads, an upright pile is drawn as whole squares).
  GLRenderer& cut =
      *stage_.renderer("cut", timed([](GLRendererOptions& o) { o.subsetGroups = 0; }));
  GLRenderer& whole = *stage_.renderer("whole", timed([](GLRendererOptions& o) {
                                         o.subsetGroups = 0;
                                         o.piles.coreCut = false;
                                       }));
  for (const Case& k : cases) {
    Node* parent = Node::create();
    parent->setPosition(kW * 0.3f, kH * 0.7f);
    parent->setScaleX(k.scaleX);
    parent->setScaleY(k.scaleY);
    parent->setRotation(k.rotation);
    scene_->addChild(parent, 40008);
    ParticleSystem* p = pieces::createNameMeteor({0.f, 0.f}, kW * 0.37f);
    p->setAutoRemoveOnFinish(false);
    p->setOpacity(k.opacity);
    p->setSpeed(k.speed);
    p->setSpeedVar(k.speed / 3.f);
    p->setPosVar({k.scatter, k.scatter});
    parent->addChild(p);
    int tightFrames = 0, cutFrames = 0;
    for (int frame = 0; frame < 12; ++frame) {
      director_->mainLoop(1.f / 60.f);
      const Image wholeFrame = drawWith(whole);
      const double wholePixels = subsetPixels();
      const Image cutFrame = drawWith(cut);
      const double cutPixels = subsetPixels();
      int differ = 0, worst = 0;
      for (std::size_t i = 0; i < wholeFrame.rgba.size(); ++i) {
        const int d = std::abs(wholeFrame.rgba[i] - cutFrame.rgba[i]);
        differ += d > 0 ? 1 : 0;
        worst = std::max(worst, d);
      }
      std::printf(
          "meteor %s frame %d: subset pixels %.0f -> %.0f, %d bytes differ, by at most %d\n",
          k.name, frame, wholePixels, cutPixels, differ, worst);
      EXPECT_LE(worst, kGain) << k.name << " frame " << frame;
      EXPECT_LT(differ, static_cast<int>(wholeFrame.rgba.size() / 20000))
          << k.name << " frame " << frame;
      if (wholePixels == 0) break;  // spread out: drawn in a reduced target
      ++tightFrames;
      cutFrames += cutPixels * (k.halves ? 2 : 1) < wholePixels ? 1 : 0;
    }
    EXPECT_GE(tightFrames, 4) << k.name;
    EXPECT_GE(cutFrames, k.halves ? tightFrames : (tightFrames + 1) / 2)
        << k.name << ": the tight pile's core should save fill";
    parent->removeFromParentAndCleanup(true);
    director_->mainLoop(1.f / 60.f);
  }
}

TEST_F(BurstFrames, GalaxyAndFlowerBurstsLookTheSame) {
  struct Case {
    const char* name;
    ParticleSystem* (*make)(int);
    float life, lifeVar, speed, duration, endRadius;
  };
  const Case cases[] = {
      {"galaxy", &ParticleSystem::createGalaxy, 0.4f, 0.4f, 500.f, 0.4f, kW / 5.f},
      {"flower", &ParticleSystem::createFlower, 0.4f, 0.4f, 400.f, 0.4f, kW * 0.15f},
      {"win flower", &ParticleSystem::createFlower, 2.f, 2.f, 200.f, 2.f, kW / 5.f},
  };
  for (const Case& k : cases) {
    ParticleSystem* p = k.make(1000);
    p->setLife(k.life);
    p->setLifeVar(k.lifeVar);
    p->setSpeed(k.speed);
    p->setDuration(k.duration);
    p->setEmitterMode(ParticleSystem::Mode::Radius);
    p->setStartRadius(kW / 64.f);
    p->setEndRadius(k.endRadius);
    p->setRotatePerSecond(90.f);
    p->setPosition(kW * 0.4f, kH * 0.6f);
    scene_->addChild(p, 40011);
    EXPECT_GE(checkThroughItsLife(p, k.name, true), 3) << k.name;
    p->removeFromParentAndCleanup(true);
    director_->mainLoop(1.f / 60.f);
  }
}

// Rain and small sprites blur away in a reduced target: they are drawn as
// they are, whatever the switch says.
TEST_F(BurstFrames, NormalBlendedAndSmallSystemsAreDrawnInFull) {
  ParticleSystem* rain = ParticleSystem::createRain(3000);
  rain->setPosition(kW / 2.f, kH);
  scene_->addChild(rain);
  for (int i = 0; i < 90; ++i) director_->mainLoop(1.f / 60.f);
  int full = 0, cheap = 0;
  const Image a = draw(rain, false, &full);
  const Image b = draw(rain, true, &cheap);
  EXPECT_EQ(full, cheap);
  EXPECT_EQ(a.rgba, b.rgba);
}

}  // namespace
