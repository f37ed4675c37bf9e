// Drawing opaque pictures without blending and choosing plainer shaders must
// not change a pixel. The real game runs headless through its screens (the
// title, a game with its bursts, the win screen, a lost game under its rain,
// the encyclopedia dragged, settings) while every fifth frame is drawn by two
// renderers, one with those shortcuts and one blending everything through the
// general shader, and the two frames are compared byte for byte.
#include <gtest/gtest.h>

#ifdef ZENDARA_TITLE_FRAMES

#include "engine/engine.h"
#include "tests/support/two_renderer_walk.h"

using namespace engine;
using testsupport::TwoRendererWalk;

namespace {

class LeanDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    TwoRendererWalk::Options o;
    // Point sprites are only near the quads' pixels; their own test says how near.
    o.first.pointSprites = o.second.pointSprites = false;
    o.second.fillShortcuts = false;
    // Each frame is drawn afresh, so only the compared ones need drawing.
    o.firstDrawsEveryFrame = false;
    ASSERT_TRUE(walk_.start(o));
  }

  TwoRendererWalk walk_;
};

TEST_F(LeanDrawing, GivesTheFramesOfBlendingEverythingThroughEveryScreen) {
  long unblended = 0;
  int mismatches = 0, drops = -1;
  TwoRendererWalk::Hooks hooks;
  hooks.afterFrame = [&] { unblended += walk_.first().lastFrameUnblendedQuads(); };
  hooks.compare = [&](const TwoRendererWalk::FramePair& p) {
    EXPECT_EQ(walk_.second().lastFrameUnblendedQuads(), 0);
    if (p.first.rgba != p.second.rgba && mismatches++ < 3) {
      int n = 0;
      for (std::size_t i = 0; i < p.first.rgba.size(); ++i) {
        n += p.first.rgba[i] != p.second.rgba[i] ? 1 : 0;
      }
      ADD_FAILURE() << "frame " << p.frame << " (" << TwoRendererWalk::name(p.phase) << "): " << n
                    << " bytes differ from the frame blended throughout";
    }
  };
  hooks.phaseEnds = [&](TwoRendererWalk::Phase phase) {
    if (phase != TwoRendererWalk::Phase::LoseScreen) return;
    drops = 0;
    for (auto* p : walk_.harness().findAll<ParticleSystem>()) drops += p->getParticleCount();
  };
  walk_.run(hooks);

  EXPECT_GT(drops, 5000) << "no rain on the lose screen";
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(walk_.compared(), 200);
  // The backgrounds, boards and portraits are opaque pictures.
  EXPECT_GT(unblended, 10L * walk_.compared()) << "hardly anything was drawn without blending";
}

}  // namespace

#else  // ZENDARA_TITLE_FRAMES

// Built without the desktop: these tests cannot draw, and say so.
TEST(LeanDrawing, GivesTheFramesOfBlendingEverythingThroughEveryScreen) {
  GTEST_SKIP() << "needs the desktop build's off-screen GL window (ZENDARA_DESKTOP)";
}

#endif  // ZENDARA_TITLE_FRAMES
