#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progress/Progress.h"
#include "screens/HelpLayer.h"
#include "tests/screens/screens_fixture.h"

namespace {

using screenstest::countPosted;
using screenstest::windowRect;

HelpLayer* openHelp(harness::Harness& h, int soundMode) {
  engine::Scene* scene = HelpLayer::scene();
  auto* layer = screenstest::layerOf<HelpLayer>(scene);
  if (!layer) return nullptr;
  layer->setSoundMode(soundMode);
  screenstest::pushOverBase(h, scene);
  h.audio().clear();
  h.clearLogs();
  return layer;
}

struct TouchCase {
  float w, h;
  float y;  // touched at (W/2, y)
  bool leaves;
};

class HelpTouchTest : public ::testing::TestWithParam<TouchCase> {};

// The button is 1136 x W / 640 tall from the bottom; above it the page is dead.
TEST_P(HelpTouchTest, OnlyTheFullScreenButtonLeaves) {
  const TouchCase c = GetParam();
  screenstest::ScreenHarness h({c.w, c.h});
  HelpLayer* layer = openHelp(h, 1);
  ASSERT_NE(layer, nullptr);
  EXPECT_NEAR(windowRect(layer->fullScreenButton()).maxY(), 1136 * c.w / 640, 0.01);
  // The page itself still reaches every edge.
  const engine::Rect page = windowRect(layer->backdrop());
  EXPECT_EQ(layer->backdrop()->getFileName(), "or5.png");
  EXPECT_LE(page.minY(), 0.f);
  EXPECT_GE(page.maxY(), c.h);
  EXPECT_LE(page.minX(), 0.f);
  EXPECT_GE(page.maxX(), c.w);

  h.tap(c.w / 2, c.y);
  h.step();
  EXPECT_EQ(countPosted(h, "Help_End"), c.leaves ? 1 : 0);
  EXPECT_EQ(h.director().getSceneCount(), c.leaves ? 1u : 2u);
  EXPECT_EQ(h.audio().count("playEffect"), c.leaves ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, HelpTouchTest,
                         ::testing::Values(TouchCase{540, 960, 955, true},  // reaches the top
                                           TouchCase{640, 1136, 1130, true},
                                           TouchCase{540, 1200, 1100, false},  // above the button
                                           TouchCase{540, 1200, 950, true},
                                           TouchCase{1080, 2400, 2000, false},
                                           TouchCase{1080, 2400, 10, true}),
                         [](const ::testing::TestParamInfo<TouchCase>& info) {
                           return std::to_string(static_cast<int>(info.param.w)) + "x" +
                                  std::to_string(static_cast<int>(info.param.h)) + "_at_" +
                                  std::to_string(static_cast<int>(info.param.y));
                         });

// The page leaves when the finger lifts on it: not while it is held, and
// not when it is dragged off above the page first.
TEST(HelpTest, LeavesOnReleaseOverThePageOnly) {
  const struct {
    const char* name;
    float releaseY;  // the touch goes down at y 500 on a 540 x 1200 window
    bool leaves;
  } cases[] = {{"released where it went down", 500, true}, {"dragged above the page", 1100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screenstest::ScreenHarness h({540, 1200});
    ASSERT_NE(openHelp(h, 1), nullptr);
    h.touchDown(270, 500);
    h.advance(0.5f);
    h.touchMove(270, c.releaseY);
    h.step();
    EXPECT_EQ(countPosted(h, "Help_End"), 0) << "held";
    EXPECT_EQ(h.audio().count("playEffect"), 0) << "held";
    h.touchUp(270, c.releaseY);
    h.step();
    EXPECT_EQ(countPosted(h, "Help_End"), c.leaves ? 1 : 0);
    EXPECT_EQ(h.director().getSceneCount(), c.leaves ? 1u : 2u);
  }
}

// Once the pictures have arrived, at every shape from a tablet to the longest
// phones: the panel (illustration and caption) is on the screen, the page is
// under it and on the screen too.
TEST(HelpTest, PanelAndPageStayOnTheScreenAtEveryShape) {
  for (const engine::Size size :
       {engine::Size(540, 960), engine::Size(768, 1024), engine::Size(1536, 2048),
        engine::Size(600, 800), engine::Size(1080, 2400), engine::Size(1440, 3200)}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    screenstest::ScreenHarness h(size);
    HelpLayer* layer = openHelp(h, 1);
    ASSERT_NE(layer, nullptr);
    h.advance(1.2f);
    const engine::Rect panel = windowRect(layer->illustration());
    const engine::Rect caption = windowRect(layer->caption());
    const engine::Rect page = windowRect(layer->helpPage());
    EXPECT_LE(panel.maxY(), size.height + 0.01f);
    EXPECT_LE(caption.maxY(), size.height + 0.01f);
    EXPECT_GE(page.minY(), 0.f);
    // As on the phones, the panel ends where the page begins (within 1%).
    EXPECT_NEAR(panel.minY(), page.maxY(), 0.01f * size.height);
  }
}

TEST(HelpTest, PicturesAnimateInOverTheFirstSecond) {
  for (int lang : {0, 1}) {
    SCOPED_TRACE(lang);
    screenstest::ScreenHarness h({540, 960});
    h.store().setIntegerForKey(progress::kLangKey, lang);
    HelpLayer* layer = openHelp(h, 1);
    ASSERT_NE(layer, nullptr);
    const float W = 540, H = 960, s = W / 500;
    const float yC = H * 0.5f + W * 0.5f + s * 150 * 0.46f;

    engine::Sprite* illustration = layer->illustration();
    engine::Sprite* caption = layer->caption();
    engine::Sprite* page = layer->helpPage();
    EXPECT_EQ(illustration->getFileName(), "help_illust.png");
    EXPECT_EQ(caption->getFileName(), lang ? "help_caption_en.png" : "help_caption_ja.png");
    EXPECT_EQ(page->getFileName(), lang ? "help_text_en.png" : "help_text_ja.png");
    const auto order = layer->getChildren();
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], layer->backdrop());
    EXPECT_EQ(order[1], layer->fullScreenButton());
    EXPECT_EQ(order[2], illustration);
    EXPECT_EQ(order[3], caption);
    EXPECT_EQ(order[4], page);
    EXPECT_EQ(illustration->getZOrder(), 3);
    EXPECT_EQ(caption->getZOrder(), 4);
    EXPECT_EQ(page->getZOrder(), 5);

    // One frame in: everything at its start.
    EXPECT_EQ(illustration->getPosition(), engine::Vec2(W / 2, 0.6f * H));
    EXPECT_FLOAT_EQ(illustration->getScale(), s);
    EXPECT_EQ(caption->getPosition(), engine::Vec2(W / 2, yC));
    EXPECT_FLOAT_EQ(caption->getScale(), s);
    EXPECT_EQ(caption->getOpacity(), 0);
    EXPECT_NEAR(page->getScale(), s * 0.1f, s * 0.1f);
    EXPECT_EQ(page->getPosition(), engine::Vec2(W / 2, H / 2));

    h.advance(0.35f);  // page grown; the illustration still waits
    EXPECT_FLOAT_EQ(page->getScale(), s);
    EXPECT_EQ(illustration->getPosition(), engine::Vec2(W / 2, 0.6f * H));

    h.advance(0.2f);  // 0.55 s: on its way
    EXPECT_GT(illustration->getPositionY(), 0.6f * H);
    EXPECT_LT(illustration->getPositionY(), yC);

    h.advance(0.2f);  // 0.75 s: under its caption, which has not begun to show
    EXPECT_NEAR(illustration->getPositionY(), yC, 1e-3);
    EXPECT_EQ(caption->getOpacity(), 0);

    h.advance(0.45f);  // 1.2 s
    EXPECT_EQ(caption->getOpacity(), 255);
  }
}

}  // namespace
