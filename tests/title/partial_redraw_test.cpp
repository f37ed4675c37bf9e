// Redrawing only what changed must give the very frames a full redraw gives.
// The real game runs headless through its screens (title and its intro, a
// game with its bursts, the win screen, the encyclopedia dragged, settings
// with its sparkle) while every frame is drawn twice: through the frame
// recorder, which redraws only the changed region over the kept frame, and in
// full by a second renderer. The two are compared pixel for pixel.
#include <gtest/gtest.h>

#ifdef ZENDARA_TITLE_FRAMES

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/frame_recorder.h"
#include "engine/gl_renderer.h"
#include "game/PlayLayer.h"
#include "platform/desktop/gl_window.h"
#include "platform/headless/harness.h"
#include "screens/FSAlertLayer.h"
#include "screens/SettingLayer.h"
#include "shell/app/Entry.h"
#include "title/TopMenu.h"

using namespace engine;

namespace {

constexpr int kW = 540;
constexpr int kH = 960;

class PartialRedraw : public ::testing::Test {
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
    for (auto* r : {&kept_, &full_}) {
      *r = std::make_unique<GLRenderer>();
      (*r)->setOffscreen(true);
      ASSERT_TRUE((*r)->init());
    }
    recorder_ = std::make_unique<FrameRecorder>(*kept_);
    harness::Options o;
    o.windowSize = Size(kW, kH);
    h_ = std::make_unique<harness::Harness>(o);
    PlayLayer::setRandomForTesting(7, [n = 11u]() mutable { return n = n * 1103515245u + 12345u; });
    h_->director().setRenderContext(recorder_.get());
    zendara::rendererInit(kW, kH);
  }
  void TearDown() override {
    if (h_) h_->director().setRenderContext(nullptr);
    PlayLayer::clearRandomForTesting();
    zendara::shutdownForTests();
    h_.reset();
    recorder_.reset();
    kept_.reset();
    full_.reset();
    window_.reset();
  }

  // One frame: the recorder redraws what changed; the second renderer draws
  // the same state in full. Every fifth frame is compared.
  void frame() {
    Director& d = h_->director();
    d.mainLoop(1.f / 60.f);
    ++frames_;
    const Rect r = recorder_->lastChangedRect();
    if (!recorder_->lastFrameChanged()) {
      ++unchanged_;
    } else if (r.size.width * r.size.height < 0.5f * kW * kH) {
      ++partial_;
    }
    if (recorder_->lastFrameChanged() && r.size.width * r.size.height < 0.99f * kW * kH) {
      ++notWhole_;
    }
    if (frames_ % 5 != 0) return;
    d.setRenderContext(full_.get());
    d.drawScene();
    d.setRenderContext(recorder_.get());
    Image a, b;
    ASSERT_TRUE(kept_->readFrame(a));
    ASSERT_TRUE(full_->readFrame(b));
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    if (a.rgba != b.rgba && firstMismatch_ < 0) {
      firstMismatch_ = frames_;
      int n = 0;
      for (std::size_t i = 0; i < a.rgba.size(); ++i) n += a.rgba[i] != b.rgba[i] ? 1 : 0;
      ADD_FAILURE() << "frame " << frames_ << " (" << where_ << "): " << n
                    << " bytes differ between the partial and the full redraw";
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
  bool tapDialogOK() {
    auto dialogs = h_->findAll<FSAlertLayer>();
    return !dialogs.empty() && tap(dialogs.back()->findDescendantByTag(102));
  }

  std::unique_ptr<desktop::GLWindow> window_;
  std::unique_ptr<GLRenderer> kept_, full_;
  std::unique_ptr<FrameRecorder> recorder_;
  std::unique_ptr<harness::Harness> h_;
  int frames_ = 0, compared_ = 0, unchanged_ = 0, partial_ = 0, firstMismatch_ = -1;
  int notWhole_ = 0;  // frames that redrew less than the whole frame
  const char* where_ = "";
};

TEST_F(PartialRedraw, EqualsAFullRedrawThroughEveryScreen) {
  where_ = "title and its intro";
  run(7.f);
  where_ = "title, idle";
  const int partialBefore = partial_ + unchanged_;
  run(2.f);
  EXPECT_GT(partial_ + unchanged_ - partialBefore, 100) << "the idle title redraws in full";

  where_ = "a game";
  ASSERT_TRUE(tap(h_->findByTag(TopMenu::kTagNormalButton)));
  run(3.5f);
  auto games = h_->findAll<PlayLayer>();
  ASSERT_FALSE(games.empty());
  PlayLayer* g = games.front();
  const int gameFrames = frames_, gameNotWhole = notWhole_;
  for (int guard = 0; guard < 20 && g->getRemainingCount() > 0; ++guard) {
    const auto& order = g->getAnswerOrder();
    const int k = g->getAnsweredCount();
    ASSERT_LT(k, static_cast<int>(order.size()));
    ASSERT_TRUE(tap(h_->findByTag(g->getBoardPerson(order[k]))));
    run(0.15f);
  }
  ASSERT_EQ(g->getRemainingCount(), 0);
  // Bursts that lose particles or move redraw only where they are, not the board.
  EXPECT_GT(3 * (notWhole_ - gameNotWhole), frames_ - gameFrames)
      << "most frames of a game with bursts are drawn in full";
  where_ = "the win screen";
  run(3.f);
  ASSERT_TRUE(tap(h_->findByTag(PlayLayer::kTagStop)));
  run(2.f);

  where_ = "the encyclopedia";
  ASSERT_TRUE(tap(h_->findByTag(TopMenu::kTagZukanButton)));
  run(1.f);
  tapDialogOK();
  run(0.2f);
  h_->touchDown(kW / 2.f, kH * 0.4f);
  for (int i = 0; i < 40; ++i) {
    h_->touchMove(kW / 2.f, kH * 0.4f + 10.f * static_cast<float>(i));
    frame();
  }
  h_->touchUp(kW / 2.f, kH * 0.4f + 400.f);
  run(1.5f);
  ASSERT_TRUE(tap(h_->findByTag(20000)));
  run(2.f);

  where_ = "settings";
  ASSERT_TRUE(tap(h_->findByTag(TopMenu::kTagSetting)));
  run(1.5f);

  EXPECT_EQ(firstMismatch_, -1);
  EXPECT_GT(compared_, 250);
  std::printf("%d frames, %d compared, %d unchanged, %d redrawn in part\n", frames_, compared_,
              unchanged_, partial_);
}

}  // namespace

#endif  // ZENDARA_TITLE_FRAMES
