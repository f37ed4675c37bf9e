// Drawing opaque pictures without blending and choosing plainer shaders must
// not change a pixel. The real game runs headless through its screens (the
// title, a game with its bursts, the win screen, a lost game under its rain,
// the encyclopedia dragged, settings) while every fifth frame is drawn by two
// renderers, one with those shortcuts and one blending everything through the
// general shader, and the two frames are compared byte for byte.
#include <gtest/gtest.h>

#ifdef ZENDARA_TITLE_FRAMES

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/gl_renderer.h"
#include "game/PlayLayer.h"
#include "platform/desktop/gl_window.h"
#include "platform/headless/harness.h"
#include "progress/Progress.h"
#include "screens/FSAlertLayer.h"
#include "shell/app/Entry.h"
#include "title/TopMenu.h"

using namespace engine;

namespace {

constexpr int kW = 540;
constexpr int kH = 960;

class LeanDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    desktop::GLWindowOptions options;
    options.width = kW;
    options.height = kH;
    options.offscreen = true;
    std::string error;
    window_ = desktop::GLWindow::create(options, &error);
    ASSERT_TRUE(window_) << error;
    for (auto* r : {&lean_, &plain_}) {
      *r = std::make_unique<GLRenderer>();
      (*r)->setOffscreen(true);
      // Point sprites are only near the quads' pixels; their own test says how near.
      (*r)->setPointSprites(false);
      ASSERT_TRUE((*r)->init());
    }
    plain_->setFillShortcuts(false);
    harness::Options o;
    o.windowSize = Size(kW, kH);
    h_ = std::make_unique<harness::Harness>(o);
    // The expert game is open, so a game can be lost.
    h_->store().setIntegerForKey(progress::kHumanOpenKey, 1);
    PlayLayer::setRandomForTesting(5, [n = 3u]() mutable { return n = n * 1103515245u + 12345u; });
    h_->director().setRenderContext(lean_.get());
    zendara::rendererInit(kW, kH);
  }
  void TearDown() override {
    if (h_) h_->director().setRenderContext(nullptr);
    PlayLayer::clearRandomForTesting();
    zendara::shutdownForTests();
    h_.reset();
    lean_.reset();
    plain_.reset();
    window_.reset();
  }

  void frame() {
    Director& d = h_->director();
    d.mainLoop(1.f / 60.f);
    unblended_ += lean_->lastFrameUnblendedQuads();
    if (++frames_ % 5 != 0) return;
    d.setRenderContext(plain_.get());
    d.drawScene();
    d.setRenderContext(lean_.get());
    EXPECT_EQ(plain_->lastFrameUnblendedQuads(), 0);
    Image a, b;
    ASSERT_TRUE(lean_->readFrame(a));
    ASSERT_TRUE(plain_->readFrame(b));
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    if (a.rgba != b.rgba && mismatches_++ < 3) {
      int n = 0;
      for (std::size_t i = 0; i < a.rgba.size(); ++i) n += a.rgba[i] != b.rgba[i] ? 1 : 0;
      ADD_FAILURE() << "frame " << frames_ << " (" << where_ << "): " << n
                    << " bytes differ from the frame blended throughout";
    }
    ++compared_;
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) frame();
  }
  bool tap(Node* n) {
    if (!n) return false;
    h_->tapNode(n);
    return true;
  }
  PlayLayer* game() {
    auto games = h_->findAll<PlayLayer>();
    return games.empty() ? nullptr : games.front();
  }
  // Touches the face whose name is shown, to the end of the game.
  void playToTheEnd(PlayLayer* g) {
    for (int guard = 0; guard < 32 && g->getRemainingCount() > 0; ++guard) {
      const auto& order = g->getAnswerOrder();
      const int k = g->getAnsweredCount();
      ASSERT_LT(k, static_cast<int>(order.size()));
      ASSERT_TRUE(tap(h_->findByTag(g->getBoardPerson(order[k]))));
      run(0.15f);
    }
    ASSERT_EQ(g->getRemainingCount(), 0);
  }

  std::unique_ptr<desktop::GLWindow> window_;
  std::unique_ptr<GLRenderer> lean_, plain_;
  std::unique_ptr<harness::Harness> h_;
  int frames_ = 0, compared_ = 0, mismatches_ = 0;
  long unblended_ = 0;
  const char* where_ = "";
};

TEST_F(LeanDrawing, GivesTheFramesOfBlendingEverythingThroughEveryScreen) {
  where_ = "title and its intro";
  run(7.f);

  where_ = "a game won";
  ASSERT_TRUE(tap(h_->findByTag(TopMenu::kTagNormalButton)));
  run(3.5f);
  PlayLayer* g = game();
  ASSERT_NE(g, nullptr);
  playToTheEnd(g);
  where_ = "the win screen";
  run(3.f);
  ASSERT_TRUE(tap(h_->findByTag(PlayLayer::kTagStop)));
  run(2.f);

  where_ = "a game lost";
  ASSERT_TRUE(tap(h_->findByTag(TopMenu::kTagExpertButton)));
  run(5.2f);
  g = game();
  ASSERT_NE(g, nullptr);
  // Wrong faces until the penalties have used up the time.
  for (int i = 0; i < 60 && g->getGameTime() < g->getTimeLimit() + 1; ++i) {
    const auto& order = g->getAnswerOrder();
    Node* wrong = nullptr;
    for (int k = g->getAnsweredCount() + 1; k < static_cast<int>(order.size()) && !wrong; ++k) {
      wrong = h_->findByTag(g->getBoardPerson(order[k]));
    }
    if (!tap(wrong)) break;
    frame();
  }
  playToTheEnd(g);
  where_ = "the lose screen and its rain";
  run(6.f);
  int drops = 0;
  for (auto* p : h_->findAll<ParticleSystem>()) drops += p->getParticleCount();
  EXPECT_GT(drops, 5000) << "no rain on the lose screen";
  ASSERT_TRUE(tap(h_->findByTag(PlayLayer::kTagStop)));
  run(2.f);

  where_ = "the encyclopedia";
  ASSERT_TRUE(tap(h_->findByTag(TopMenu::kTagZukanButton)));
  run(1.f);
  auto dialogs = h_->findAll<FSAlertLayer>();
  if (!dialogs.empty()) tap(dialogs.back()->findDescendantByTag(102));
  run(0.2f);
  h_->touchDown(kW / 2.f, kH * 0.4f);
  for (int i = 0; i < 30; ++i) {
    h_->touchMove(kW / 2.f, kH * 0.4f + 12.f * static_cast<float>(i));
    frame();
  }
  h_->touchUp(kW / 2.f, kH * 0.4f + 360.f);
  run(1.f);
  ASSERT_TRUE(tap(h_->findByTag(20000)));
  run(1.5f);

  where_ = "settings";
  ASSERT_TRUE(tap(h_->findByTag(TopMenu::kTagSetting)));
  run(1.5f);

  EXPECT_EQ(mismatches_, 0);
  EXPECT_GT(compared_, 200);
  // The backgrounds, boards and portraits are opaque pictures.
  EXPECT_GT(unblended_, 10 * frames_) << "hardly anything was drawn without blending";
}

}  // namespace

#endif  // ZENDARA_TITLE_FRAMES
