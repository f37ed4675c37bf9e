// The present: which way frames reach the window, and what each present
// asks of it, after damage and frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame_recorder.h"
#include "engine/gl_present.h"
#include "tests/render/render_fixture.h"

namespace rendertest {
namespace {

// Writes down what the presenter asked of it.
class FakeWindow : public engine::PresentWindow {
 public:
  explicit FakeWindow(bool part) : part_(part) {}
  bool canPresentPart() const override { return part_; }
  void swap() override { calls.emplace_back("swap"); }
  void swapAndClear() override { calls.emplace_back("swap+clear"); }
  void presentPart(int x, int y, int w, int h) override {
    calls.push_back("part " + std::to_string(x) + "," + std::to_string(y) + " " +
                    std::to_string(w) + "x" + std::to_string(h));
  }
  std::string take() {
    std::string all;
    for (const std::string& c : calls) all += (all.empty() ? "" : "; ") + c;
    calls.clear();
    return all;
  }
  std::vector<std::string> calls;

 private:
  bool part_;
};

class PresentTest : public OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    recorder_ = std::make_unique<engine::FrameRecorder>(*renderer_);
    director_->setRenderContext(recorder_.get());
    presenter_ = std::make_unique<engine::ScreenPresenter>(*renderer_, *recorder_);
    scene_ = newScene();
    scene_->addChild(engine::LayerColor::create({20, 40, 60, 255}, kWidth, kHeight));
    dot_ = engine::LayerColor::create({255, 255, 255, 255}, 10, 10);
    dot_->setPosition(100, 200);
    scene_->addChild(dot_);
  }
  void TearDown() override {
    presenter_.reset();
    if (director_) director_->setRenderContext(renderer_.get());
    recorder_.reset();
    OffscreenTest::TearDown();
  }
  // One frame as the host draws it, then its present.
  std::string frameAndPresent(FakeWindow& window, const engine::PresentLayout& layout) {
    presenter_->frameDrawing();
    director_->mainLoop(1.f / 60.f);
    presenter_->present(window, layout);
    return window.take();
  }
  static engine::PresentLayout layout(int windowW, int windowH, int x, int y) {
    engine::PresentLayout l;
    l.windowWidth = windowW;
    l.windowHeight = windowH;
    l.frameX = x;
    l.frameY = y;
    l.frameWidth = kWidth;
    l.frameHeight = kHeight;
    return l;
  }
  std::unique_ptr<engine::FrameRecorder> recorder_;
  std::unique_ptr<engine::ScreenPresenter> presenter_;
  engine::Scene* scene_ = nullptr;
  engine::LayerColor* dot_ = nullptr;
};

TEST_F(PresentTest, TheWayFollowsTheWindowAndTheFrame) {
  struct Case {
    bool headless, part, fills, direct;
  };
  const Case cases[] = {{false, true, true, true},
                        {true, true, true, false},
                        {false, false, true, false},
                        {false, true, false, false}};
  for (const Case& c : cases) {
    presenter_->chooseTarget(c.headless, c.part, c.fills);
    EXPECT_EQ(presenter_->isDirect(), c.direct)
        << "headless " << c.headless << " part " << c.part << " fills " << c.fills;
    EXPECT_EQ(renderer_->isOffscreen(), !c.direct);
    EXPECT_EQ(renderer_->hasKeptScreen(), c.direct);
  }
  presenter_->chooseTarget(false, true, true);
  EXPECT_FALSE(presenter_->chooseTarget(false, true, true)) << "the same way is no change";
}

// A window that can only swap gets the whole window after damage and after
// every frame that drew something, and nothing for a frame that drew nothing.
TEST_F(PresentTest, AWindowThatCanOnlySwapIsPresentedWholeWhenSomethingChanged) {
  FakeWindow window(false);
  presenter_->chooseTarget(false, window.canPresentPart(), false);
  const engine::PresentLayout l = layout(400, 600, 40, 60);
  EXPECT_EQ(frameAndPresent(window, l), "swap");
  EXPECT_EQ(frameAndPresent(window, l), "swap") << "the second full present after damage";
  EXPECT_EQ(frameAndPresent(window, l), "") << "a frame that drew nothing";
  dot_->setPosition(150, 250);
  EXPECT_EQ(frameAndPresent(window, l), "swap");
}

// Off-screen into a window that shows parts: two whole presents after damage,
// then only the window pixels of what changed, moved by the frame's place.
TEST_F(PresentTest, OffscreenFramesShowOnlyTheirChangedPixelsAfterTwoWholePresents) {
  FakeWindow window(true);
  presenter_->chooseTarget(false, window.canPresentPart(), false);
  const engine::PresentLayout l = layout(400, 600, 40, 60);
  EXPECT_EQ(frameAndPresent(window, l), "swap");
  EXPECT_EQ(frameAndPresent(window, l), "swap");
  EXPECT_EQ(frameAndPresent(window, l), "");
  // From (100..110, 200..210) to (150..160, 250..260), with the redraw's
  // margin of 2 pixels, moved by the frame's place in the window.
  dot_->setPosition(150, 250);
  EXPECT_EQ(frameAndPresent(window, l), "part 138,258 64x64");
  presenter_->windowDamaged();
  EXPECT_EQ(frameAndPresent(window, l), "swap");
  EXPECT_EQ(frameAndPresent(window, l), "swap");
  dot_->setPosition(100, 200);
  EXPECT_EQ(frameAndPresent(window, l), "part 138,258 64x64");
}

// Drawn into the back buffer: after damage one swap that sizes the buffer,
// then a frame drawn in full and copied whole, then only the changed part.
TEST_F(PresentTest, DirectFramesSwapOnceAfterDamageThenCopyWholeThenParts) {
  FakeWindow window(true);
  ASSERT_TRUE(presenter_->chooseTarget(false, true, true));
  const engine::PresentLayout l = layout(kWidth, kHeight, 0, 0);
  EXPECT_TRUE(presenter_->needsSizingFrame());
  EXPECT_EQ(frameAndPresent(window, l), "swap+clear");
  EXPECT_FALSE(presenter_->needsSizingFrame());
  EXPECT_EQ(frameAndPresent(window, l), "part 0,0 320x480");
  EXPECT_EQ(recorder_->lastChangedRect().size.width, kWidth) << "drawn in full after damage";
  EXPECT_EQ(frameAndPresent(window, l), "");
  dot_->setPosition(150, 250);
  EXPECT_EQ(frameAndPresent(window, l), "part 98,198 64x64");
  presenter_->windowDamaged();
  EXPECT_TRUE(presenter_->needsSizingFrame());
  EXPECT_EQ(frameAndPresent(window, l), "swap+clear");
}

}  // namespace
}  // namespace rendertest
