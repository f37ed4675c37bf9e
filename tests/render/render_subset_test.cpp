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
#include "platform/desktop/gl_window.h"

using namespace engine;

namespace {

constexpr int kW = 768;
constexpr int kH = 1024;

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
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setLogQuiet(true);
    desktop::GLWindowOptions options;
    options.width = kW;
    options.height = kH;
    options.offscreen = true;
    std::string error;
    window_ = desktop::GLWindow::create(options, &error);
    ASSERT_TRUE(window_) << error;
    renderer_ = std::make_unique<GLRenderer>();
    renderer_->setOffscreen(true);
    renderer_->setClearColor({0, 0, 0, 0});
    ASSERT_TRUE(renderer_->init());
    director_ = std::make_unique<Director>(Size(kW, kH));
    scene_ = Scene::create();
    background_ = Texture::createWithImage(translucentBackground(), "bg");
    background_->retain();
    director_->runWithScene(scene_);
  }
  void TearDown() override {
    background_->release();
    director_.reset();
    TextureCache::purge();
    AutoreleasePool::instance().drain();
    renderer_.reset();
    window_.reset();
    setLogQuiet(false);
  }

  // One frame: the background, then the burst, perhaps inside a clip, with
  // the subset drawn in this many groups.
  Image draw(ParticleSystem* p, int groups, const Rect* clip, int* composites) {
    renderer_->setSubsetGroups(groups);
    renderer_->setCallTiming(true);
    renderer_->beginFrame(Size(kW, kH));
    Vertex q[4];
    makeQuad(q, AffineTransform::identity(), Rect(0, 0, kW, kH), 0.f, 0.f, 1.f, 1.f,
             Color4B(255, 255, 255, 255));
    renderer_->drawQuad(background_, q, BlendMode::Normal);
    if (clip) renderer_->pushScissor(*clip);
    p->draw(*renderer_, p->nodeToWorldTransform());
    if (clip) renderer_->popScissor();
    renderer_->endFrame();
    renderer_->setCallTiming(false);
    *composites = 0;
    for (const GLRenderer::CallCost& c : renderer_->lastFrameCalls()) {
      if (c.kind == GLRenderer::CallCost::Kind::Composite && c.divisor == 1) {
        *composites += c.quads;
      }
    }
    Image img;
    EXPECT_TRUE(renderer_->readFrame(img));
    return img;
  }

  std::unique_ptr<desktop::GLWindow> window_;
  std::unique_ptr<GLRenderer> renderer_;
  std::unique_ptr<Director> director_;
  Scene* scene_ = nullptr;
  Texture* background_ = nullptr;
};

TEST_F(SpreadSubset, GivesTheFrameDrawnDirectlyByteForByte) {
  struct Case {
    const char* name;
    float scaleX, scaleY;
    uint8_t opacity;
    bool coreCut;
    int framePixelW, framePixelH;  // 0: the window's
    bool clipped;
    float x, y;  // where the burst starts
  };
  // Faint piles add up without reaching white; larger frames put the
  // sprites on fractional pixels, and across pixel 512 and 1024 a float's
  // step doubles; a clip cuts the pile.
  const float x = kW * 0.31f, y = kH * 0.69f;
  const Case cases[] = {
      {"rings round the cut core", 1.f, 1.f, 255, true, 0, 0, false, x, y},
      {"whole squares", 1.f, 1.f, 255, false, 0, 0, false, x, y},
      {"faint", 1.f, 1.f, 24, false, 0, 0, false, x, y},
      {"scaled unevenly", 1.3f, 0.8f, 255, true, 0, 0, false, x, y},
      {"in a larger frame", 1.f, 1.f, 60, false, 1152, 1536, false, x, y},
      {"across pixels 512 and 1024", 1.f, 1.f, 60, true, 1000, 1400, false, 393.f, 749.f},
      {"clipped", 1.f, 1.f, 255, true, 0, 0, true, x, y}};
  const int groupCounts[] = {2, 5, GLRenderer::kDefaultSubsetGroups};
  for (const Case& k : cases) {
    renderer_->setFramePixelSize(k.framePixelW, k.framePixelH);
    Node* parent = Node::create();
    parent->setPosition(k.x, k.y);
    parent->setScaleX(k.scaleX);
    parent->setScaleY(k.scaleY);
    scene_->addChild(parent);
    ParticleSystem* p = ParticleSystem::createMeteor(10000);
    p->setLife(0.3f);
    p->setLifeVar(0.2f);
    p->setDuration(0.f);
    p->setGravity({kW * 0.37f * 8, 0.f});
    p->setOpacity(k.opacity);
    p->setCoreCut(k.coreCut);
    parent->addChild(p);
    // Through the pile's middle, off the tiles' edges.
    const Rect clip(k.x - 23.f, k.y - 71.f, 61.f, 300.f);
    int spreadFrames = 0;
    for (int frame = 0; frame < 10; ++frame) {
      p->update(1.f / 60.f);
      int composites = 0;
      const Image direct = draw(p, 1, k.clipped ? &clip : nullptr, &composites);
      EXPECT_EQ(composites, 0) << k.name << " frame " << frame;
      for (int groups : groupCounts) {
        const Image spread = draw(p, groups, k.clipped ? &clip : nullptr, &composites);
        if (composites == 0) continue;  // not a subset at full size
        ++spreadFrames;
        EXPECT_LE(composites, groups) << k.name;
        long differ = 0, worst = 0, first = -1;
        for (std::size_t i = 0; i < direct.rgba.size(); ++i) {
          const int d = std::abs(direct.rgba[i] - spread.rgba[i]);
          if (d > 0 && first < 0) first = static_cast<long>(i);
          differ += d > 0 ? 1 : 0;
          worst = std::max<long>(worst, d);
        }
        EXPECT_EQ(differ, 0) << k.name << " frame " << frame << " in " << groups
                             << " groups: by at most " << worst << ", first at byte " << first;
      }
    }
    std::printf("%s: %d spread frames compared\n", k.name, spreadFrames);
    EXPECT_GE(spreadFrames, 4 * 3) << k.name << ": the tight pile should be spread";
    parent->removeFromParentAndCleanup(true);
  }
  renderer_->setFramePixelSize(0, 0);
}

}  // namespace
