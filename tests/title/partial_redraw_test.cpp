// Redrawing only what changed must give the very frames a full redraw gives.
// The real game runs headless through its screens (title and its intro, a
// game with its bursts, the win screen, a lost game under its rain, the
// encyclopedia dragged, settings with its sparkle) while every frame is drawn
// through the frame recorder, which redraws only the changed region over the
// kept frame, and every fifth frame also in full by a second renderer. The two
// are compared pixel for pixel.
#include <gtest/gtest.h>

#ifdef ZENDARA_TITLE_FRAMES

#include <cstdio>
#include <memory>

#include "engine/engine.h"
#include "engine/frame_recorder.h"
#include "tests/support/two_renderer_walk.h"

using namespace engine;
using testsupport::TwoRendererWalk;

namespace {

class PartialRedraw : public ::testing::Test {
 protected:
  void SetUp() override {
    TwoRendererWalk::Options o;
    o.seed = 7;
    o.firstDraw = 11;
    ASSERT_TRUE(walk_.start(o));
    recorder_ = std::make_unique<FrameRecorder>(walk_.first());
    walk_.drawThrough(recorder_.get());
  }
  void TearDown() override {
    walk_.end();
    recorder_.reset();
  }

  TwoRendererWalk walk_;
  std::unique_ptr<FrameRecorder> recorder_;
};

TEST_F(PartialRedraw, EqualsAFullRedrawThroughEveryScreen) {
  const float whole = static_cast<float>(walk_.options().width * walk_.options().height);
  int unchanged = 0, partial = 0, firstMismatch = -1;
  int notWhole = 0;  // frames that redrew less than the whole frame
  // Counts at the start of the phase being walked.
  int framesBefore = 0, partialBefore = 0, notWholeBefore = 0;
  TwoRendererWalk::Hooks hooks;
  hooks.afterFrame = [&] {
    const Rect r = recorder_->lastChangedRect();
    const float area = r.size.width * r.size.height;
    if (!recorder_->lastFrameChanged()) {
      ++unchanged;
    } else if (area < 0.5f * whole) {
      ++partial;
    }
    if (recorder_->lastFrameChanged() && area < 0.99f * whole) ++notWhole;
  };
  hooks.compare = [&](const TwoRendererWalk::FramePair& p) {
    if (p.first.rgba != p.second.rgba && firstMismatch < 0) {
      firstMismatch = p.frame;
      int n = 0;
      for (std::size_t i = 0; i < p.first.rgba.size(); ++i) {
        n += p.first.rgba[i] != p.second.rgba[i] ? 1 : 0;
      }
      ADD_FAILURE() << "frame " << p.frame << " (" << TwoRendererWalk::name(p.phase) << "): " << n
                    << " bytes differ between the partial and the full redraw";
    }
  };
  hooks.phaseStarts = [&](TwoRendererWalk::Phase) {
    framesBefore = walk_.frames();
    partialBefore = partial + unchanged;
    notWholeBefore = notWhole;
  };
  int phasesChecked = 0;
  hooks.phaseEnds = [&](TwoRendererWalk::Phase phase) {
    if (phase == TwoRendererWalk::Phase::TitleIdle) {
      ++phasesChecked;
      EXPECT_GT(partial + unchanged - partialBefore, 100) << "the idle title redraws in full";
    }
    if (phase == TwoRendererWalk::Phase::GameWon) {
      ++phasesChecked;
      // Bursts that lose particles or move redraw only where they are, not the board.
      EXPECT_GT(3 * (notWhole - notWholeBefore), walk_.frames() - framesBefore)
          << "most frames of a game with bursts are drawn in full";
    }
  };
  walk_.run(hooks);

  EXPECT_EQ(phasesChecked, 2) << "the walk did not reach the idle title and the game";
  EXPECT_EQ(firstMismatch, -1);
  EXPECT_GT(walk_.compared(), 250);
  std::printf("%d frames, %d compared, %d unchanged, %d redrawn in part\n", walk_.frames(),
              walk_.compared(), unchanged, partial);
}

}  // namespace

#else  // ZENDARA_TITLE_FRAMES

// Built without the desktop: these tests cannot draw, and say so.
TEST(PartialRedraw, EqualsAFullRedrawThroughEveryScreen) {
  GTEST_SKIP() << "needs the desktop build's off-screen GL window (ZENDARA_DESKTOP)";
}

#endif  // ZENDARA_TITLE_FRAMES
