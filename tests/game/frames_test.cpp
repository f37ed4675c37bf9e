// Real frames of a game, drawn off-screen: the board while playing, the win
// screen and the lose screen. A few regions are checked for what must show
// there; with ZENDARA_SHOTS_DIR set the frames are also saved as PNG for
// people to look at.
#include <gtest/gtest.h>

#if ZENDARA_GAME_FRAMES

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/gl_renderer.h"
#include "game_test_support.h"
#include "platform/desktop/gl_window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Mesa's software GL keeps what it allocates for a context and a compiled
// shader until the process ends; only GL work runs with the leak check off.
using GLLeakScope = __lsan::ScopedDisabler;
#else
// Non-trivial, so a scope of it counts as used in every build.
struct GLLeakScope {
  GLLeakScope() {}
};
#endif

namespace {

using gametest::kFrame;
using gametest::Play;

struct Frames {
  std::unique_ptr<desktop::GLWindow> window;
  std::unique_ptr<engine::GLRenderer> renderer;
  engine::Image last;

  bool open(int w, int h, std::string* error) {
    GLLeakScope gl;
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    desktop::GLWindowOptions o;
    o.width = w;
    o.height = h;
    o.offscreen = true;
    window = desktop::GLWindow::create(o, error);
    if (!window) return false;
    engine::GLRendererOptions ro;
    ro.offscreen = true;
    renderer = std::make_unique<engine::GLRenderer>(ro);
    return renderer->init();
  }
  // Draws the running scene and reads it back; saves it when asked to.
  bool shoot(engine::Director& director, const std::string& name) {
    GLLeakScope gl;
    // Only the shot draws: the frames in between stay free of GL.
    director.setRenderContext(renderer.get());
    director.drawScene();
    director.setRenderContext(nullptr);
    if (!renderer->readFrame(last)) return false;
    if (const char* dir = std::getenv("ZENDARA_SHOTS_DIR"); dir && *dir) {
      std::filesystem::create_directories(dir);
      renderer->saveFramePNG(std::string(dir) + "/" + name + ".png");
    }
    return true;
  }
  // Straight RGBA at window pixel (x, y), y up.
  engine::Color4B at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(last.height - 1 - y) * last.width + x) * 4;
    return {last.rgba[i], last.rgba[i + 1], last.rgba[i + 2], last.rgba[i + 3]};
  }
  template <class Pred>
  int countIn(int x0, int y0, int x1, int y1, Pred pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += pred(at(x, y)) ? 1 : 0;
    }
    return n;
  }
};

bool cyan(const engine::Color4B& c) {
  return c.r < 90 && c.g > 180 && c.b > 180;
}
bool red(const engine::Color4B& c) {
  return c.r > 180 && c.g < 90 && c.b < 90;
}
bool white(const engine::Color4B& c) {
  return c.r > 200 && c.g > 200 && c.b > 200;
}

class GameFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    frames_ = std::make_unique<Frames>();
    if (!frames_->open(540, 960, &error)) GTEST_SKIP() << "no off-screen GL: " << error;
    g_ = std::make_unique<Play>();
  }
  void TearDown() override {
    g_.reset();
    GLLeakScope gl;
    frames_.reset();
  }
  // The clock's region: top right.
  int clockPixels(bool (*pred)(const engine::Color4B&)) const {
    return frames_->countIn(540 * 0.45, 960 * 0.9, 539, 959, pred);
  }

  std::unique_ptr<Frames> frames_;
  std::unique_ptr<Play> g_;
};

TEST_F(GameFramesTest, BoardWinScreenAndLoseScreen) {
  Play& g = *g_;
  g.start(1);
  g.findPersons(5, 2);
  g.tap(g.laterFace());
  g.h.stepDt(1.0f / 60, 6);  // the cross and the penalty label are still up
  ASSERT_TRUE(frames_->shoot(g.h.director(), "game_board"));
  // The clock and the name are white text on the screen.
  EXPECT_GT(clockPixels(white), 20);
  EXPECT_GT(frames_->countIn(20, 790, 380, 850, white), 20);  // the name on the plate
  EXPECT_GT(frames_->countIn(300, 850, 539, 880, red), 20);   // the penalty label

  g.findPersons(11, 1);
  ASSERT_EQ(g.layer->getResult(), 1);
  g.h.stepDt(kFrame, 18);
  g.h.stepDt(1.0f / 60, 120);  // 6.5 s: the text is in, the seal stamped, the medal up
  ASSERT_TRUE(frames_->shoot(g.h.director(), "game_win"));
  EXPECT_GT(clockPixels(cyan), 20);
  // The description fills the view from its top line.
  EXPECT_GT(frames_->countIn(10, 600, 530, 690, white), 200);

  // A lost game in a new scene: penalties up to the limit.
  g_.reset();
  g_ = std::make_unique<Play>();
  Play& l = *g_;
  l.start(1);
  l.findPersons(14, 0);
  EnemySprite* last = l.laterFace();
  for (int taps = 0; taps < 100 && l.layer->getGameTime() < 250.0f; ++taps) l.tap(last);
  ASSERT_GE(l.layer->getGameTime(), 250.0f) << "the penalties stopped adding up";
  l.h.stepDt(kFrame);  // the clock shows the penalties before the last touches
  l.findPersons(2, 0);
  ASSERT_EQ(l.layer->getResult(), -1);
  l.h.stepDt(kFrame, 32);
  l.h.stepDt(1.0f / 60, 120);  // 10 s: the scroll and two captions are in, rain falling
  ASSERT_TRUE(frames_->shoot(l.h.director(), "game_lose"));
  EXPECT_GT(clockPixels(red), 20);
}

TEST_F(GameFramesTest, ExpertBoardInEnglish) {
  Play& g = *g_;
  g.setEnglish();
  g.start(2);
  g.findPersons(3, 2);
  g.h.stepDt(1.0f / 60, 40);  // the name has grown to its full size
  ASSERT_TRUE(frames_->shoot(g.h.director(), "game_board_expert_en"));
  EXPECT_GT(clockPixels(white), 20);
  EXPECT_GT(frames_->countIn(20, 790, 380, 850, white), 20);
  // No face in the hint square while an Expert game runs: only the card.
  EXPECT_EQ(g.layer->getChildByTag(PlayLayer::kTagFaceHint), nullptr);
}

}  // namespace

#else  // ZENDARA_GAME_FRAMES

// Built without the desktop: these tests cannot draw, and say so.
TEST(GameFramesTest, BoardWinScreenAndLoseScreen) {
  GTEST_SKIP() << "needs the desktop build's off-screen GL window (ZENDARA_DESKTOP)";
}
TEST(GameFramesTest, ExpertBoardInEnglish) {
  GTEST_SKIP() << "needs the desktop build's off-screen GL window (ZENDARA_DESKTOP)";
}

#endif  // ZENDARA_GAME_FRAMES
