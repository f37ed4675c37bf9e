// A game makes its pictures and glyphs ready when it is set up: from its
// countdown through the board, every touch and its bursts to the win screen,
// no frame after the scene's first hands GL a texture upload, and with the
// board's pictures in one atlas no frame takes more than 40 draw calls. The
// real game runs headless at two sizes.
#include <gtest/gtest.h>

#ifdef ZENDARA_TITLE_FRAMES

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "tests/support/two_renderer_walk.h"

using namespace engine;
using testsupport::TwoRendererWalk;

namespace {

TEST(GameUploads, NoFrameOfAWonGameUploadsAfterItsScenesFirst) {
  struct Size2 {
    int w, h;
  };
  for (const Size2 size : {Size2{540, 960}, Size2{1080, 2400}}) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    TwoRendererWalk walk;
    TwoRendererWalk::Options o;
    o.width = size.w;
    o.height = size.h;
    o.compareEvery = 1000000;  // the second renderer is not needed
    o.first.subsetGroups = 0;  // drawn the way a GPU is given it
    // Nothing after the win screen is watched.
    o.lastPhase = TwoRendererWalk::Phase::WinScreen;
    ASSERT_TRUE(walk.start(o));
    bool watching = false, stop = false;
    const Scene* last = nullptr;
    int checked = 0, late = 0, mostCalls = 0;
    std::string lateFrames;
    TwoRendererWalk::Hooks hooks;
    hooks.phaseStarts = [&](TwoRendererWalk::Phase p) {
      watching =
          !stop && (p == TwoRendererWalk::Phase::BoardShown ||
                    p == TwoRendererWalk::Phase::GameWon || p == TwoRendererWalk::Phase::WinScreen);
    };
    hooks.phaseEnds = [&](TwoRendererWalk::Phase p) {
      if (p == TwoRendererWalk::Phase::WinScreen) stop = true;
    };
    hooks.afterFrame = [&] {
      const Scene* now = walk.harness().director().getRunningScene();
      const bool first = now != last;
      last = now;
      if (!watching || first) return;
      ++checked;
      const FrameWork w = walk.first().lastFrameWork();
      mostCalls = std::max(mostCalls, w.drawCalls);
      if (w.uploads > 0) {
        ++late;
        if (lateFrames.size() < 200) lateFrames += " " + std::to_string(walk.frames());
      }
    };
    walk.run(hooks);
    EXPECT_GT(checked, 400) << "the game was not watched";
    EXPECT_EQ(late, 0) << "frames that uploaded after their scene's first:" << lateFrames;
    EXPECT_LE(mostCalls, 40);
    EXPECT_GT(mostCalls, 10) << "the board was not drawn";
  }
}

}  // namespace

#else  // ZENDARA_TITLE_FRAMES

TEST(GameUploads, NoFrameOfAWonGameUploadsAfterItsScenesFirst) {
  GTEST_SKIP() << "needs the desktop build's off-screen GL window (ZENDARA_DESKTOP)";
}

#endif  // ZENDARA_TITLE_FRAMES
