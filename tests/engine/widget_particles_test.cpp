#include <gtest/gtest.h>

#include "platform/headless/harness.h"
#include "tests/engine/widget_fixtures.h"

using namespace engine;
using widgettest::RecordingContext;

namespace {

class WidgetParticles : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    h.runScene(scene);
    h.director().setRenderContext(&ctx);
  }
  void TearDown() override { h.director().setRenderContext(nullptr); }
  // Centres of the particle quads drawn in the last frame, relative to `origin`.
  std::vector<Vec2> drawnCentres(Vec2 origin) const {
    std::vector<Vec2> out;
    for (const auto& q : ctx.quads) {
      out.push_back({(q.minX() + q.maxX()) / 2 - origin.x, (q.minY() + q.maxY()) / 2 - origin.y});
    }
    return out;
  }
  harness::Harness h;
  Scene* scene = nullptr;
  RecordingContext ctx;
};

TEST_F(WidgetParticles, ABurstEmitsEverythingAtOnceThenEndsAndRemovesItself) {
  RefPtr<ParticleSystem> p = ParticleSystem::createMeteor(500);
  p->setLife(0.3f);
  p->setLifeVar(0.2f);
  p->setDuration(0);
  p->setGravity({800, 0});
  p->setAutoRemoveOnFinish(true);
  p->setPosition(100, 400);
  scene->addChild(p.get(), 40008);
  h.step();
  EXPECT_EQ(p->getParticleCount(), 500);
  EXPECT_FALSE(p->isActive());
  EXPECT_EQ(ctx.batches, 1);  // every particle in one call
  EXPECT_EQ(ctx.quads.size(), 500u);
  EXPECT_EQ(ctx.quads[0].blend, BlendMode::Additive);
  EXPECT_NE(ctx.quads[0].texture, nullptr);
  h.step();
  EXPECT_EQ(p->getParticleCount(), 500);  // no second burst while they live
  h.advance(0.6f);
  EXPECT_TRUE(p->isFinished());
  EXPECT_EQ(p->getParent(), nullptr);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(WidgetParticles, WithoutAutoRemoveAFinishedSystemStays) {
  ParticleSystem* p = ParticleSystem::createWithTotalParticles(50);
  p->setDuration(0.5f);
  p->setLife(0.25f);
  scene->addChild(p);
  h.advance(0.25f);
  EXPECT_TRUE(p->isActive());
  EXPECT_GT(p->getParticleCount(), 0);
  h.advance(0.5f);
  EXPECT_FALSE(p->isActive());
  h.advance(0.5f);
  EXPECT_TRUE(p->isFinished());
  EXPECT_EQ(p->getParent(), scene);
  h.step();
  EXPECT_TRUE(ctx.quads.empty());
}

TEST_F(WidgetParticles, AnEndlessSystemKeepsEmittingAtTotalOverLife) {
  ParticleSystem* rain = ParticleSystem::createRain(600);
  rain->setLife(2.f);
  rain->setLifeVar(0.f);
  rain->setSpeed(1000);
  rain->setAutoRemoveOnFinish(true);
  EXPECT_EQ(rain->getDuration(), ParticleSystem::kDurationInfinity);
  EXPECT_EQ(rain->getAngle(), -90.f);
  EXPECT_FLOAT_EQ(rain->getPosVar().x, h.width() / 2);
  scene->addChild(rain);
  h.advance(1.f);  // 600 / 2 s = 300 a second
  EXPECT_NEAR(rain->getParticleCount(), 300, 10);
  h.advance(9.f);
  EXPECT_TRUE(rain->isActive());
  EXPECT_EQ(rain->getParent(), scene);
  EXPECT_LE(rain->getParticleCount(), 600);
  EXPECT_GT(rain->getParticleCount(), 550);
  // Rain falls.
  for (const Vec2& c : drawnCentres(rain->getPosition())) EXPECT_LT(c.y, 1.f);
  EXPECT_EQ(ctx.quads[0].blend, BlendMode::Normal);
}

TEST_F(WidgetParticles, GravityModeAcceleratesEveryParticle) {
  ParticleSystem* p = ParticleSystem::createWithTotalParticles(20);
  p->setEmitterMode(ParticleSystem::Mode::Gravity);
  p->setDuration(0);
  p->setLife(5);
  p->setSpeed(0);
  p->setGravity({0, -100});
  p->setPosition(200, 600);
  scene->addChild(p);
  h.advance(1.f);
  const auto centres = drawnCentres({200, 600});
  ASSERT_EQ(centres.size(), 20u);
  for (const Vec2& c : centres) {
    EXPECT_NEAR(c.x, 0.f, 0.01);
    EXPECT_NEAR(c.y, -50.f, 2.f);  // g t² / 2
  }
}

TEST_F(WidgetParticles, RadiusModeParticlesFollowTheirRadius) {
  ParticleSystem* p = ParticleSystem::createGalaxy(200);
  EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::Radius);
  p->setDuration(0);
  p->setLife(1.f);
  p->setLifeVar(0);
  p->setStartRadius(10);
  p->setEndRadius(100);
  p->setEndRadiusVar(0);
  p->setRotatePerSecond(90);
  p->setRotatePerSecondVar(0);
  p->setPosition(270, 480);
  scene->addChild(p);
  h.step();
  std::vector<Vec2> first = drawnCentres({270, 480});
  h.advance(0.5f);
  const std::vector<Vec2> later = drawnCentres({270, 480});
  ASSERT_EQ(later.size(), 200u);
  const float t = 31 / 60.f;  // frames simulated since the burst
  int turned = 0;
  for (std::size_t i = 0; i < later.size(); ++i) {
    EXPECT_NEAR(later[i].length(), 10 + 90 * t, 0.5);
    // They swirl: the direction changes by about 90° × 0.5 s.
    const float a0 = std::atan2(first[i].y, first[i].x);
    const float a1 = std::atan2(later[i].y, later[i].x);
    float d = std::fabs(a1 - a0) * 180 / 3.14159265f;
    if (d > 180) d = 360 - d;
    turned += std::fabs(d - 45.f) < 2.f;
  }
  EXPECT_EQ(turned, 200);
}

// A particle's colour runs from its start to its end colour over its life, and
// what reaches the renderer is that colour premultiplied by its alpha and the
// node's opacity: a burst whose colour lost the alpha would stop fading.
TEST_F(WidgetParticles, ColoursRunFromStartToEndPremultipliedByAlphaAndOpacity) {
  struct Case {
    bool additive;
    uint8_t opacity;
  };
  const Case cases[] = {{true, 255}, {false, 255}, {true, 128}, {false, 64}};
  const Color4F start{1.f, 0.5f, 0.25f, 1.f}, end{0.2f, 0.4f, 0.6f, 0.f};
  constexpr float kDt = 0.05f, kLife = 1.f;
  for (const Case& c : cases) {
    ParticleSystem* p = ParticleSystem::createWithTotalParticles(8);
    p->setDuration(0);
    p->setLife(kLife);
    p->setSpeed(0);
    p->setStartSize(10);
    p->setStartColor(start);
    p->setEndColor(end);
    p->setBlendAdditive(c.additive);
    p->setOpacity(c.opacity);
    p->setPosition(200, 300);
    scene->addChild(p);
    for (int frame = 1; frame <= 19; ++frame) {
      h.stepDt(kDt);
      ASSERT_EQ(ctx.quads.size(), 8u) << "frame " << frame;
      const float t = kDt * static_cast<float>(frame) / kLife;
      auto at = [&](float a, float b) { return a + (b - a) * t; };
      const float alpha = at(start.a, end.a) * static_cast<float>(c.opacity) / 255.f;
      const float want[4] = {at(start.r, end.r) * alpha * 255.f, at(start.g, end.g) * alpha * 255.f,
                             at(start.b, end.b) * alpha * 255.f, alpha * 255.f};
      for (const auto& q : ctx.quads) {
        for (const Vertex& v : q.v) {
          const float got[4] = {static_cast<float>(v.r), static_cast<float>(v.g),
                                static_cast<float>(v.b), static_cast<float>(v.a)};
          for (int k = 0; k < 4; ++k) {
            ASSERT_NEAR(got[k], want[k], 1.f)
                << "channel " << k << " at frame " << frame << (c.additive ? " additive" : "")
                << " opacity " << static_cast<int>(c.opacity);
          }
        }
        EXPECT_EQ(q.blend, c.additive ? BlendMode::Additive : BlendMode::Normal);
      }
    }
    h.stepDt(kDt, 2);
    EXPECT_EQ(p->getParticleCount(), 0) << "past their life";
    p->removeFromParent();
  }
}

}  // namespace
