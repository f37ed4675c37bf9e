// A meteor's tight pile is drawn as a brighter subset at full size. Spread
// (its quads in groups, each drawn into its own part of an off-screen target,
// the parts added over the frame) it must give the very frame drawn
// directly, byte for byte: the saturating adds group any way, and each
// sprite's bytes do not depend on where its quad was drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/gl_renderer.h"
#include "tests/support/meteor_stage.h"

using namespace engine;

namespace {

using meteorstage::kH;
using meteorstage::kW;

// Premultiplied, with an alpha below 255 in most places, so the frame's
// alpha sums show too.
Image translucentBackground() {
  Image img;
  img.width = kW;
  img.height = kH;
  img.rgba.resize(static_cast<std::size_t>(kW) * kH * 4);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      unsigned char* p = img.rgba.data() + (static_cast<std::size_t>(y) * kW + x) * 4;
      const int a = ((x / 40 + y / 40) % 2) ? 200 : 90 + (x * 60) / kW;
      p[0] = static_cast<unsigned char>(std::min(a, 30 + (x * 50) / kW));
      p[1] = static_cast<unsigned char>(std::min(a, 20 + (y * 40) / kH));
      p[2] = static_cast<unsigned char>(std::min(a, 60));
      p[3] = static_cast<unsigned char>(a);
    }
  }
  return img;
}

class SpreadSubset : public ::testing::Test {
 protected:
  void SetUp() override {
    setLogQuiet(true);
    std::string error;
    ASSERT_TRUE(stage_.open(&error)) << error;
    scene_ = stage_.scene();
    background_ = Texture::createWithImage(translucentBackground(), "bg");
    background_->retain();
  }
  void TearDown() override {
    if (background_) background_->release();
    stage_.close();
    setLogQuiet(false);
  }

  // Timed, drawing subsets in this many groups, into frames of this size.
  GLRenderer& grouped(int groups, int framePixelW, int framePixelH) {
    GLRendererOptions o = meteorstage::offscreen();
    o.callTiming = true;
    o.subsetGroups = groups;
    GLRenderer& r = *stage_.renderer(std::to_string(groups) + " groups", o);
    r.setFramePixelSize(framePixelW, framePixelH);
    r.setClearColor({0, 0, 0, 0});
    return r;
  }

  // One frame: the background, then the burst, perhaps inside a clip, with
  // the subset drawn in this many groups.
  Image draw(ParticleSystem* p, int groups, const Rect* clip, int* composites) {
    GLRenderer* renderer = &grouped(groups, pixelW_, pixelH_);
    renderer->beginFrame(Size(kW, kH));
    Vertex q[4];
    makeQuad(q, AffineTransform::identity(), Rect(0, 0, kW, kH), 0.f, 0.f, 1.f, 1.f,
             Color4B(255, 255, 255, 255));
    renderer->drawQuad(background_, q, BlendMode::Normal);
    if (clip) renderer->pushScissor(*clip);
    p->draw(*renderer, p->nodeToWorldTransform());
    if (clip) renderer->popScissor();
    renderer->endFrame();
    *composites = 0;
    halfSize_ = false;
    for (const GLRenderer::CallCost& c : renderer->lastFrameCalls()) {
      if (c.kind == GLRenderer::CallCost::Kind::Composite && c.spread) {
        *composites += c.quads;
        halfSize_ = halfSize_ || c.divisor == 2;
      }
    }
    Image img;
    EXPECT_TRUE(renderer->readFrame(img));
    return img;
  }

  meteorstage::Stage stage_;
  Scene* scene_ = nullptr;
  int pixelW_ = 0, pixelH_ = 0;  // the frame's size in pixels (0: the window's)
  Texture* background_ = nullptr;
  bool halfSize_ = false;  // the last frame's spread subset went into a half-size target
};

TEST_F(SpreadSubset, GivesTheFrameDrawnDirectlyByteForByte) {
  struct Case {
    const char* name;
    float scaleX, scaleY;
    uint8_t opacity;
    int framePixelW, framePixelH;  // 0: the window's
    bool clipped;
    float x, y;           // where the burst starts
    int meteors, frames;  // one after another, each its own numbers
    int from;             // the first frame compared
  };
  // Each place, and each meteor, puts the sprites' corners elsewhere between
  // pixels: a corner left off the rasteriser's grid moves with the part's
  // offset in about one meteor of twenty. Faint piles add up without
  // reaching white; larger frames put the sprites on fractional pixels, and
  // across pixel 512 and 1024 a float's step doubles; a clip cuts the pile; from
  // its 12th frame the pile has spread out and goes into a half-size target.
  const float x = kW * 0.31f, y = kH * 0.69f;
  const Case cases[] = {
      {"upright", 1.f, 1.f, 255, 0, 0, false, x, y, 1, 10, 0},
      {"upright, many meteors", 1.f, 1.f, 255, 0, 0, false, x, y, 24, 4, 0},
      {"upright, elsewhere", 1.f, 1.f, 255, 0, 0, false, 200.3f, 800.7f, 1, 10, 0},
      {"faint", 1.f, 1.f, 24, 0, 0, false, x, y, 1, 10, 0},
      {"scaled unevenly", 1.3f, 0.8f, 255, 0, 0, false, x, y, 1, 10, 0},
      {"in a larger frame", 1.f, 1.f, 60, 1152, 1536, false, x, y, 1, 10, 0},
      {"across pixels 512 and 1024", 1.f, 1.f, 60, 1000, 1400, false, 393.f, 749.f, 1, 10, 0},
      {"spread out, at half size", 1.f, 1.f, 255, 0, 0, false, x, y, 1, 10, 12},
      {"spread out and clipped", 1.f, 1.f, 255, 0, 0, true, x, y, 1, 10, 12},
      {"clipped", 1.f, 1.f, 255, 0, 0, true, x, y, 1, 10, 0}};
  const int groupCounts[] = {2, 5, GLRenderer::kDefaultSubsetGroups};
  for (const Case& k : cases) {
    pixelW_ = k.framePixelW;
    pixelH_ = k.framePixelH;
    // Through the pile's middle, off the tiles' edges.
    const Rect clip(k.x - 23.f, k.y - 71.f, 61.f, 300.f);
    const Rect* clipOrNone = k.clipped ? &clip : nullptr;
    int spreadFrames = 0, halfSizeFrames = 0;
    for (int m = 0; m < k.meteors; ++m) {
      Node* parent = Node::create();
      parent->setPosition(k.x, k.y);
      parent->setScaleX(k.scaleX);
      parent->setScaleY(k.scaleY);
      scene_->addChild(parent);
      ParticleSystem* p = pieces::createNameMeteor({0.f, 0.f}, kW * 0.37f);
      p->setAutoRemoveOnFinish(false);
      p->setOpacity(k.opacity);
      parent->addChild(p);
      for (int frame = 0; frame < k.from + k.frames; ++frame) {
        p->update(1.f / 60.f);
        if (frame < k.from) continue;
        int composites = 0;
        const Image direct = draw(p, 1, clipOrNone, &composites);
        EXPECT_EQ(composites, 0) << k.name << " frame " << frame;
        // Many meteors: one way of grouping is enough.
        for (int groups : groupCounts) {
          const Image spread = draw(p, groups, clipOrNone, &composites);
          if (composites > 0) {
            ++spreadFrames;
            halfSizeFrames += halfSize_ ? 1 : 0;
            EXPECT_LE(composites, groups) << k.name;
          }
          long differ = 0, worst = 0, first = -1;
          for (std::size_t i = 0; i < direct.rgba.size(); ++i) {
            const int d = std::abs(direct.rgba[i] - spread.rgba[i]);
            if (d > 0 && first < 0) first = static_cast<long>(i);
            differ += d > 0 ? 1 : 0;
            worst = std::max<long>(worst, d);
          }
          EXPECT_EQ(differ, 0) << k.name << ", meteor " << m << " frame " << frame << " in "
                               << groups << " groups: by at most " << worst << ", first at byte "
                               << first;
          if (k.meteors > 1) break;
        }
      }
      parent->removeFromParentAndCleanup(true);
    }
    std::printf("%s: %d spread frames compared\n", k.name, spreadFrames);
    EXPECT_GE(spreadFrames, k.meteors * 4) << k.name << ": the pile should be spread";
    // The pile has spread out by its 12th frame: a half-size target.
    EXPECT_EQ(halfSizeFrames > 0, k.from > 0) << k.name;
  }
}

}  // namespace
