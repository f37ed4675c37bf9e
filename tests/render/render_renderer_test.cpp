// The GL renderer itself: batching, the scissor stack, texture uploads and
// their release, and a lost GL context.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tests/render/render_fixture.h"

namespace rendertest {
namespace {

using engine::Color4B;

engine::Texture* memoryTexture(Color4B c, const std::string& key, int w = 8, int h = 8) {
  return engine::Texture::createWithImage(solidImage(w, h, c), key);
}

// A quad of the rectangle in window pixels.
void quadFor(engine::Vertex out[4], const engine::Rect& r, Color4B c) {
  engine::makeQuad(out, engine::AffineTransform::identity(), r, 0, 0, 1, 1, c);
}

struct BatchCase {
  const char* name;
  int sprites;
  int textures;   // sprites cycle through this many textures
  int runLength;  // sprites in a row that share one
  bool alternateBlend;
  bool batching;
  int expectCalls;
};

void PrintTo(const BatchCase& c, std::ostream* os) {
  *os << c.name;
}

class Batching : public OffscreenTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(Batching, DrawCallsFollowRunsOfTextureAndBlendMode) {
  const BatchCase& c = GetParam();
  remakeRenderer([&c](engine::GLRendererOptions& o) { o.batching = c.batching; });
  std::vector<engine::Texture*> textures;
  for (int i = 0; i < c.textures; ++i) {
    textures.push_back(memoryTexture({255, 255, 255, 255}, "t" + std::to_string(i)));
  }
  engine::Scene* scene = newScene();
  for (int i = 0; i < c.sprites; ++i) {
    engine::Sprite* s = engine::Sprite::createWithTexture(textures[(i / c.runLength) % c.textures]);
    s->setPosition(static_cast<float>(4 + (i * 7) % 300), static_cast<float>(4 + (i * 13) % 460));
    if (c.alternateBlend && i % 2) s->setBlendMode(engine::BlendMode::Additive);
    scene->addChild(s);
  }
  drawFrame();
  EXPECT_EQ(renderer_->lastFrameDrawCalls(), c.expectCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Batching,
    ::testing::Values(BatchCase{"OneTexture", 500, 1, 1, false, true, 1},
                      BatchCase{"AlternatingTextures", 500, 2, 1, false, true, 500},
                      BatchCase{"RunsOfFiftyOfTwoTextures", 500, 2, 50, false, true, 10},
                      BatchCase{"AlternatingBlendModes", 300, 1, 1, true, true, 300},
                      BatchCase{"BatchingOff", 300, 1, 1, false, false, 300}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

TEST_F(OffscreenTest, ThousandsOfParticlesAreOneDrawCall) {
  engine::Scene* scene = newScene();
  engine::ParticleSystem* rain = engine::ParticleSystem::createRain(3000);
  rain->setTexture(memoryTexture({255, 255, 255, 255}, "drop"));
  rain->setPosition(160, 470);
  scene->addChild(rain);
  // Background and foreground colour layers share the white stand-in texture.
  scene->addChild(engine::LayerColor::create({0, 0, 40, 255}, kWidth, kHeight), -1);
  for (int i = 0; i < 240; ++i) director_->mainLoop(1.f / 60.f);  // let the rain fill up
  ASSERT_GT(rain->getParticleCount(), 2000);
  drawFrame();
  EXPECT_EQ(renderer_->lastFrameDrawCalls(), 2);  // the layer, then every particle
}

TEST_F(OffscreenTest, MoreQuadsThanOneCallTakesAreAllDrawn) {
  const int n = engine::GLRenderer::kMaxQuadsPerCall + 100;
  std::vector<engine::Vertex> quads(static_cast<std::size_t>(n) * 4);
  // Every quad lands on the same spot except the last one, alone at the top right.
  for (int i = 0; i < n; ++i) {
    const engine::Rect r = i == n - 1 ? engine::Rect(300, 460, 10, 10) : engine::Rect(0, 0, 10, 10);
    quadFor(&quads[static_cast<std::size_t>(i) * 4], r, {0, 0, 255, 255});
  }
  renderer_->beginFrame({kWidth, kHeight});
  renderer_->drawQuads(nullptr, quads.data(), n, engine::BlendMode::Normal);
  renderer_->endFrame();
  EXPECT_EQ(renderer_->lastFrameDrawCalls(), 2);
  Frame f;
  ASSERT_TRUE(renderer_->readFrame(f.image));
  EXPECT_TRUE(near(f.at(305, 465), {0, 0, 255, 255})) << describe(f.at(305, 465));
  EXPECT_TRUE(near(f.at(5, 5), {0, 0, 255, 255}));
}

TEST_F(OffscreenTest, NestedScissorsIntersectAndPopBack) {
  engine::Vertex full[4], q[4];
  quadFor(full, engine::Rect(0, 0, kWidth, kHeight), {255, 255, 255, 255});
  renderer_->beginFrame({kWidth, kHeight});
  renderer_->pushScissor(engine::Rect(10, 10, 100, 100));
  renderer_->pushScissor(engine::Rect(50, 50, 100, 100));
  renderer_->drawQuad(nullptr, full, engine::BlendMode::Normal);  // white in 50..110
  renderer_->popScissor();
  quadFor(q, engine::Rect(10, 10, 20, 200), {255, 0, 0, 255});
  renderer_->drawQuad(nullptr, q, engine::BlendMode::Normal);  // red, cut at y 110
  renderer_->popScissor();
  quadFor(q, engine::Rect(200, 300, 20, 20), {0, 0, 255, 255});
  renderer_->drawQuad(nullptr, q, engine::BlendMode::Normal);  // blue, unclipped
  renderer_->endFrame();

  Frame f;
  ASSERT_TRUE(renderer_->readFrame(f.image));
  int wrong = 0;
  for (int y = 0; y < f.height(); ++y) {
    for (int x = 0; x < f.width(); ++x) {
      Color4B want(0, 0, 0, 255);
      if (x >= 50 && x < 110 && y >= 50 && y < 110) want = {255, 255, 255, 255};
      if (x >= 10 && x < 30 && y >= 10 && y < 110) want = {255, 0, 0, 255};
      if (x >= 200 && x < 220 && y >= 300 && y < 320) want = {0, 0, 255, 255};
      wrong += near(f.at(x, y), want) ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(OffscreenTest, AdditiveBlendAddsColours) {
  engine::Vertex q[4];
  renderer_->beginFrame({kWidth, kHeight});
  quadFor(q, engine::Rect(0, 0, 50, 50), {100, 0, 0, 255});
  renderer_->drawQuad(nullptr, q, engine::BlendMode::Normal);
  quadFor(q, engine::Rect(0, 0, 50, 50), {100, 50, 0, 128});
  renderer_->drawQuad(nullptr, q, engine::BlendMode::Additive);
  renderer_->endFrame();
  Frame f;
  ASSERT_TRUE(renderer_->readFrame(f.image));
  EXPECT_TRUE(near(f.at(25, 25), {200, 50, 0, 255})) << describe(f.at(25, 25));
}

TEST_F(OffscreenTest, ChangedPicturesAreUploadedAgain) {
  engine::Texture* tex = memoryTexture({255, 0, 0, 255}, "changing", 16, 16);
  engine::Scene* scene = newScene();
  engine::Sprite* s = engine::Sprite::createWithTexture(tex);
  s->setPosition(100, 100);
  scene->addChild(s);
  EXPECT_TRUE(near(drawFrame().at(100, 100), {255, 0, 0, 255}));

  tex->mutableImage() = solidImage(16, 16, {0, 255, 0, 255});
  tex->markDirty();
  EXPECT_TRUE(near(drawFrame().at(100, 100), {0, 255, 0, 255}));
}

TEST_F(OffscreenTest, TexturesOfRemovedNodesGiveTheirGLNamesBack) {
  engine::Scene* scene = newScene();
  drawFrame();
  const std::size_t before = renderer_->residentTextureCount();
  std::vector<engine::Sprite*> sprites;
  for (int i = 0; i < 5; ++i) {
    engine::Sprite* s = engine::Sprite::createWithTexture(
        memoryTexture({255, 255, 255, 255}, "gone" + std::to_string(i)));
    s->setPosition(20.f + 30.f * static_cast<float>(i), 20.f);
    scene->addChild(s);
    sprites.push_back(s);
  }
  drawFrame();
  EXPECT_EQ(renderer_->residentTextureCount(), before + 5);
  for (engine::Sprite* s : sprites) s->removeFromParent();
  drawFrame();
  drawFrame();
  EXPECT_EQ(renderer_->residentTextureCount(), before);
}

// After a lost context every texture is uploaded again: the renderer, not the
// texture, knows what went up, so nothing of the old context is taken for
// current.
TEST_F(OffscreenTest, EveryTextureIsUploadedAgainAfterALostContext) {
  engine::Texture* tex = memoryTexture({255, 0, 0, 255}, "again", 16, 16);
  engine::Scene* scene = newScene();
  engine::Sprite* s = engine::Sprite::createWithTexture(tex);
  s->setPosition(100, 100);
  scene->addChild(s);
  drawFrame();
  const engine::GLTextures& textures = renderer_->textures();
  EXPECT_NE(textures.nameOf(tex), 0u);
  EXPECT_EQ(textures.uploadedVersion(tex), tex->version());
  const int uploads = textures.uploads();

  std::string error;
  ASSERT_TRUE(window_->recreateContext(&error)) << error;
  director_->reloadGLResources();
  EXPECT_EQ(textures.nameOf(tex), 0u);
  EXPECT_NE(textures.uploadedVersion(tex), tex->version());
  EXPECT_TRUE(near(drawFrame().at(100, 100), {255, 0, 0, 255}));
  EXPECT_NE(textures.nameOf(tex), 0u);
  EXPECT_GT(textures.uploads(), uploads) << "drawn from a name of the lost context";
}

TEST_F(OffscreenTest, FrameAfterALostContextAndAReloadEqualsTheFrameBefore) {
  loadFont();
  ASSERT_TRUE(solidPicture("cached.png", 40, 30, {200, 40, 10, 255}));
  ASSERT_TRUE(writePicture(path("frame.png"), 30, 30, [](int x, int y) {
    return (x / 10 == 1 && y / 10 == 1) ? Color4B(255, 255, 255, 255) : Color4B(0, 90, 200, 255);
  }));
  engine::Scene* scene = newScene();
  scene->addChild(engine::LayerColor::create({30, 30, 30, 255}, kWidth, kHeight));
  engine::Sprite* cached = engine::Sprite::create("cached.png");
  cached->setPosition(80, 400);
  scene->addChild(cached);
  // Not in the texture cache: only the renderer knows it must go up again.
  engine::Sprite* loose =
      engine::Sprite::createWithTexture(memoryTexture({10, 220, 90, 255}, "loose", 30, 30));
  loose->setPosition(240, 400);
  scene->addChild(loose);
  engine::NineSliceSprite* nine = engine::NineSliceSprite::create("frame.png");
  nine->setPreferredSize({180, 60});
  nine->setPosition(160, 280);
  scene->addChild(nine);
  engine::Label* label = engine::Label::create("江戸から明治へ", "Helvetica", 28);
  label->setPosition(160, 150);
  scene->addChild(label);

  const Frame before = drawFrame();
  ASSERT_GT(before.count([&](int x, int y) {
    return !near(before.at(x, y), {30, 30, 30, 255});
  }),
            3000);

  std::string error;
  ASSERT_TRUE(window_->recreateContext(&error)) << error;
  director_->reloadGLResources();
  const Frame after = drawFrame();
  ASSERT_EQ(after.image.rgba.size(), before.image.rgba.size());
  const int differing =
      before.count([&](int x, int y) { return !near(before.at(x, y), after.at(x, y), 0); });
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(director_->getRunningScene(), scene);
}

// A picture read from a file keeps no copy of its pixels once GL has them, and
// reads them from the file again after a lost context; an edited one keeps its
// edits; one whose file has gone since is left undrawn, with a log line.
TEST_F(OffscreenTest, PicturesFromFilesLetTheirPixelsGoAndReadThemAgainAfterALostContext) {
  ASSERT_TRUE(solidPicture("kept-on-disk.png", 30, 30, {200, 40, 10, 255}));
  ASSERT_TRUE(solidPicture("edited.png", 30, 30, {200, 40, 10, 255}));
  ASSERT_TRUE(solidPicture("removed.png", 30, 30, {200, 40, 10, 255}));
  engine::Scene* scene = newScene();
  scene->addChild(engine::LayerColor::create({30, 30, 30, 255}, kWidth, kHeight));
  const struct {
    const char* name;
    float x;
  } pictures[] = {{"kept-on-disk.png", 60}, {"edited.png", 160}, {"removed.png", 260}};
  std::vector<engine::Texture*> textures;
  for (const auto& p : pictures) {
    engine::Sprite* s = engine::Sprite::create(p.name);
    ASSERT_NE(s, nullptr) << p.name;
    s->setPosition(p.x, 300);
    scene->addChild(s);
    textures.push_back(s->getTexture());
  }
  engine::Texture* edited = textures[1];
  edited->mutableImage() = solidImage(30, 30, {0, 0, 255, 255});
  edited->markDirty();

  const Frame before = drawFrame();
  EXPECT_TRUE(near(before.at(60, 300), {200, 40, 10, 255})) << describe(before.at(60, 300));
  EXPECT_TRUE(near(before.at(160, 300), {0, 0, 255, 255})) << describe(before.at(160, 300));
  EXPECT_FALSE(textures[0]->holdsPixels());
  EXPECT_TRUE(edited->holdsPixels());
  // Asked for, the pixels come back from the file, the same size and colour.
  const engine::Image& again = textures[0]->image();
  ASSERT_EQ(again.rgba.size(), 30u * 30u * 4u);
  EXPECT_EQ(again.rgba[0], 200);
  EXPECT_EQ(again.rgba[3], 255);
  EXPECT_TRUE(textures[0]->letPixelsGo());

  std::filesystem::remove(path("removed.png"));
  std::vector<std::string> errors;
  engine::setLogSink([&](const engine::LogLine& line) {
    if (line.priority >= engine::kLogError) errors.push_back(line.text);
  });
  std::string error;
  ASSERT_TRUE(window_->recreateContext(&error)) << error;
  director_->reloadGLResources();
  const Frame after = drawFrame();
  engine::setLogSink(nullptr);
  EXPECT_TRUE(near(after.at(60, 300), {200, 40, 10, 255})) << describe(after.at(60, 300));
  EXPECT_TRUE(near(after.at(160, 300), {0, 0, 255, 255})) << describe(after.at(160, 300));
  EXPECT_TRUE(near(after.at(260, 300), {30, 30, 30, 255})) << describe(after.at(260, 300));
  const bool toldOfTheLostFile =
      std::any_of(errors.begin(), errors.end(),
                  [](const std::string& e) { return e.find("removed.png") != std::string::npos; });
  EXPECT_TRUE(toldOfTheLostFile);
}

// A screen that makes several large pictures from files at once (the lose
// screen's scroll and captions) holds none of them decoded: each is read when
// it is first drawn, goes up to GL and is let go again, and one still hidden
// is not read at all. Drawing again, opaque ones included, reads nothing back.
TEST_F(OffscreenTest, PicturesFromFilesAreReadOnlyWhenFirstDrawnAndNeverWaitDecoded) {
  const struct {
    const char* name;
    Color4B straight;
    float x;
    bool hidden;
  } pictures[] = {
      {"opaque-a.png", {200, 40, 10, 255}, 50, false},
      {"opaque-b.png", {20, 160, 60, 255}, 130, false},
      {"half-clear.png", {250, 250, 250, 128}, 210, false},
      {"hidden-first.png", {40, 60, 230, 255}, 290, true},
  };
  for (const auto& p : pictures) ASSERT_TRUE(solidPicture(p.name, 60, 60, p.straight)) << p.name;
  engine::Scene* scene = newScene();
  scene->addChild(engine::LayerColor::create({0, 0, 0, 255}, kWidth, kHeight));
  drawFrame();
  std::vector<engine::Sprite*> sprites;
  for (const auto& p : pictures) {
    engine::Sprite* s = engine::Sprite::create(p.name);
    ASSERT_NE(s, nullptr) << p.name;
    EXPECT_EQ(s->getContentSize().width, 60.f) << p.name;  // the size is known at once
    s->setPosition(p.x, 300);
    if (p.hidden) s->setOpacity(0);
    scene->addChild(s);
    sprites.push_back(s);
  }
  auto heldNow = [&] {
    std::string held;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
      if (sprites[i]->getTexture()->holdsPixels()) held += std::string(" ") + pictures[i].name;
    }
    return held;
  };
  EXPECT_EQ(heldNow(), "") << "decoded before any was drawn";

  auto expectShown = [&](const Frame& f, std::size_t i) {
    const Color4B c = pictures[i].straight;
    const Color4B want(static_cast<unsigned char>(c.r * c.a / 255),
                       static_cast<unsigned char>(c.g * c.a / 255),
                       static_cast<unsigned char>(c.b * c.a / 255), 255);
    const Color4B got = f.at(static_cast<int>(pictures[i].x), 300);
    EXPECT_TRUE(near(got, want, 2)) << pictures[i].name << ": " << describe(got);
  };
  for (int frame = 1; frame <= 2; ++frame) {
    const Frame f = drawFrame();
    for (std::size_t i = 0; i < 3; ++i) expectShown(f, i);
    EXPECT_TRUE(near(f.at(290, 300), {0, 0, 0, 255})) << describe(f.at(290, 300));
    EXPECT_EQ(heldNow(), "") << "after frame " << frame;
    EXPECT_EQ(renderer_->textures().nameOf(sprites[3]->getTexture()), 0u)
        << "the hidden one went up";
    // Worked out while they were read: the opaque ones go without blending.
    EXPECT_GE(renderer_->lastFrameUnblendedQuads(), 2) << "frame " << frame;
  }
  EXPECT_TRUE(sprites[0]->getTexture()->isOpaque());
  EXPECT_FALSE(sprites[2]->getTexture()->isOpaque());
  EXPECT_EQ(heldNow(), "") << "asking whether they are opaque read them again";

  sprites[3]->setOpacity(255);
  const Frame f = drawFrame();
  expectShown(f, 3);
  EXPECT_EQ(heldNow(), "") << "after the hidden one was shown";
}

TEST_F(OffscreenTest, SavedFrameIsAPngOfTheWindow) {
  engine::Scene* scene = newScene();
  scene->addChild(engine::LayerColor::create({255, 0, 0, 255}, 100, 50));
  drawFrame();
  const std::string file = path("shot.png");
  ASSERT_TRUE(renderer_->saveFramePNG(file));
  engine::Image img;
  ASSERT_TRUE(engine::decodePNG(file, img));
  ASSERT_EQ(img.width, kWidth);
  ASSERT_EQ(img.height, kHeight);
  // The file's rows run top to bottom: the layer sits in the last rows.
  auto px = [&](int x, int rowFromTop) {
    const std::size_t i = (static_cast<std::size_t>(rowFromTop) * img.width + x) * 4;
    return Color4B(img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]);
  };
  EXPECT_TRUE(near(px(10, kHeight - 1), {255, 0, 0, 255}));
  EXPECT_TRUE(near(px(10, 0), {0, 0, 0, 255}));
}

TEST_F(OffscreenTest, PresentCopiesTheOffscreenFrameToTheWindow) {
  engine::Scene* scene = newScene();
  scene->addChild(engine::LayerColor::create({255, 0, 0, 255}, 100, 50));
  drawFrame();
  int w = 0, h = 0;
  window_->drawableSize(&w, &h);
  ASSERT_EQ(w, kWidth);
  renderer_->presentOffscreen(w, h);
  renderer_->setOffscreen(false);  // read the window's own framebuffer
  Frame f;
  ASSERT_TRUE(renderer_->readFrame(f.image));
  EXPECT_TRUE(near(f.at(10, 10), {255, 0, 0, 255})) << describe(f.at(10, 10));
  EXPECT_TRUE(near(f.at(99, 49), {255, 0, 0, 255}));
  EXPECT_TRUE(near(f.at(100, 10), {0, 0, 0, 255}));
  EXPECT_TRUE(near(f.at(200, 300), {0, 0, 0, 255}));
}

// A reduced pass draws into a target a divisor smaller each way and stretches
// it back. Its texels are rounded up to cover a frame whose size is no
// multiple of the divisor, and the composite must still put each thing where
// a direct draw puts it. A soft dot keeps its middle through the resampling
// wherever it lies on the texel grid; near the frame's far corner a composite
// stretched by the wrong size moves it by up to a pixel less than the divisor.
struct ReducedPlaceCase {
  int divisor, w, h;
};

TEST_F(OffscreenTest, ReducedPassesPutThingsWhereDirectDrawsPutThem) {
  constexpr int kDot = 32;
  engine::Image img;
  img.width = img.height = kDot;
  img.rgba.resize(kDot * kDot * 4);
  for (int y = 0; y < kDot; ++y) {
    for (int x = 0; x < kDot; ++x) {
      const double r = std::hypot(x - 15.5, y - 15.5) / 16.0;
      const double k = std::clamp(1.0 - r, 0.0, 1.0);
      const auto v = static_cast<unsigned char>(std::lround(k * k * (3 - 2 * k) * 255));
      unsigned char* px = img.rgba.data() + (y * kDot + x) * 4;
      px[0] = px[1] = px[2] = px[3] = v;
    }
  }
  engine::Texture* dot = engine::Texture::createWithImage(std::move(img), "dot");
  // The centre of the red in a frame, in frame pixels.
  auto centroid = [](const engine::Image& im, double& cx, double& cy) {
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < im.height; ++y) {
      for (int x = 0; x < im.width; ++x) {
        const double v = im.rgba[(static_cast<std::size_t>(y) * im.width + x) * 4];
        sum += v, sx += v * x, sy += v * y;
      }
    }
    if (sum <= 0) return false;
    cx = sx / sum, cy = sy / sum;
    return true;
  };
  const engine::Rect area(251.3f, 404.6f, 48, 48);
  engine::Vertex q[4];
  quadFor(q, area, {255, 255, 255, 255});
  for (const ReducedPlaceCase& c : {ReducedPlaceCase{2, 320, 480}, ReducedPlaceCase{4, 320, 480},
                                    ReducedPlaceCase{3, 320, 480}, ReducedPlaceCase{2, 319, 479},
                                    ReducedPlaceCase{4, 318, 477}, ReducedPlaceCase{3, 316, 478}}) {
    SCOPED_TRACE(testing::Message() << "divisor " << c.divisor << ", " << c.w << "x" << c.h);
    renderer_->setFramePixelSize(c.w, c.h);
    const engine::Size window(static_cast<float>(c.w), static_cast<float>(c.h));
    double at[2][2] = {};
    for (int reduced = 0; reduced < 2; ++reduced) {
      renderer_->beginFrame(window);
      if (reduced) {
        ASSERT_TRUE(renderer_->beginReducedPass(area, c.divisor, 1.f));
      }
      renderer_->drawQuads(dot, q, 1, engine::BlendMode::Additive);
      if (reduced) renderer_->endReducedPass(engine::BlendMode::Additive);
      renderer_->endFrame();
      Frame f;
      ASSERT_TRUE(renderer_->readFrame(f.image));
      ASSERT_EQ(f.width(), c.w);
      ASSERT_TRUE(centroid(f.image, at[reduced][0], at[reduced][1])) << "nothing drawn";
    }
    EXPECT_NEAR(at[1][0], at[0][0], 0.2) << "x";
    EXPECT_NEAR(at[1][1], at[0][1], 0.2) << "y";
  }
  renderer_->setFramePixelSize(0, 0);
}

// A long clipped list hands GL only what its view shows: quads wholly outside
// the clip are left out, quads crossing its edge are drawn cut.
TEST_F(OffscreenTest, QuadsOutsideTheClipAreLeftOutAndCrossingOnesCut) {
  engine::Vertex quads[12];
  quadFor(quads, engine::Rect(20, 20, 30, 30), {255, 0, 0, 255});        // inside
  quadFor(quads + 4, engine::Rect(90, 40, 40, 20), {0, 255, 0, 255});    // crossing x = 100
  quadFor(quads + 8, engine::Rect(200, 300, 20, 20), {0, 0, 255, 255});  // outside
  renderer_->beginFrame({kWidth, kHeight});
  renderer_->pushScissor(engine::Rect(0, 0, 100, 100));
  renderer_->drawQuads(nullptr, quads, 3, engine::BlendMode::Normal);
  renderer_->popScissor();
  renderer_->endFrame();
  EXPECT_EQ(renderer_->lastFrameQuads(), 2);
  Frame f;
  ASSERT_TRUE(renderer_->readFrame(f.image));
  EXPECT_TRUE(near(f.at(30, 30), {255, 0, 0, 255})) << describe(f.at(30, 30));
  EXPECT_TRUE(near(f.at(95, 50), {0, 255, 0, 255})) << describe(f.at(95, 50));
  EXPECT_TRUE(near(f.at(105, 50), {0, 0, 0, 255})) << describe(f.at(105, 50));
  EXPECT_TRUE(near(f.at(210, 310), {0, 0, 0, 255})) << describe(f.at(210, 310));
}

// Pictures of one atlas page draw exactly as they do from textures of their
// own (their edges too, scaled up), and together in one call.
TEST_F(OffscreenTest, AtlasPicturesDrawLikeTheirOwnTexturesAndBatchTogether) {
  ASSERT_TRUE(writePicture(path("grad.png"), 20, 10, [](int x, int y) {
    return engine::Color4B(static_cast<uint8_t>(x * 12), static_cast<uint8_t>(y * 25), 90, 255);
  }));
  ASSERT_TRUE(solidPicture("red.png", 16, 16, {255, 0, 0, 255}));
  ASSERT_TRUE(writePicture(path("edge.png"), 10, 30, [](int x, int) {
    return engine::Color4B(0, x < 5 ? 255 : 128, 0, x == 9 ? 128 : 255);
  }));
  auto build = [this](bool atlas) {
    engine::Scene* scene = newScene();
    const char* files[] = {"grad.png", "red.png", "edge.png"};
    const float scales[] = {2.5f, 1.f, 3.f};
    for (int i = 0; i < 3; ++i) {
      engine::Sprite* s = atlas ? engine::Sprite::createFromAtlas(files[i], "test")
                                : engine::Sprite::create(files[i]);
      s->setScale(scales[i]);
      s->setPosition(60.f + 90.f * i, 100.f);
      scene->addChild(s);
    }
    engine::NineSliceSprite* n = atlas
                                     ? engine::NineSliceSprite::createFromAtlas("edge.png", "test")
                                     : engine::NineSliceSprite::create("edge.png");
    n->setPreferredSize({120, 70});
    n->setPosition(160, 300);
    scene->addChild(n);
  };
  build(false);
  const Frame own = drawFrame();
  const int ownCalls = renderer_->lastFrameDrawCalls();
  build(true);
  const Frame atlas = drawFrame();
  EXPECT_EQ(renderer_->lastFrameDrawCalls(), 1);
  EXPECT_EQ(ownCalls, 3);  // the two edge pictures share a texture
  int wrong = 0;
  for (int y = 0; y < own.height(); ++y) {
    for (int x = 0; x < own.width(); ++x) wrong += near(own.at(x, y), atlas.at(x, y), 2) ? 0 : 1;
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace rendertest
