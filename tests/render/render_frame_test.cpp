// The desktop window's frame: where the game's portrait frame sits in a
// window of any shape, how window points map into it, and the renderer
// drawing the game at the frame's own pixel size and showing it framed.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/desktop/frame_layout.h"
#include "tests/render/render_fixture.h"

namespace rendertest {
namespace {

using desktop::PixelRect;
using engine::Color4B;

TEST(FrameLayout, TheGamesShapeComesFromTheSizeAskedFor) {
  const struct {
    int w, h;
    double aspect;
  } cases[] = {
      {540, 960, 9.0 / 16},  {768, 1024, 3.0 / 4},   {1080, 2400, 0.45},  // portrait: its own
      {1280, 720, 9.0 / 16}, {1000, 1000, 9.0 / 16},                      // landscape, square
      {900, 1000, 3.0 / 4},  {300, 1000, 9.0 / 21},                       // held to 3:4..9:21
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_DOUBLE_EQ(desktop::frameAspect(c.w, c.h), c.aspect);
  }
}

TEST(FrameLayout, TheLargestFrameThatFitsIsCentred) {
  const struct {
    int w, h;
    double aspect;
    PixelRect want;
  } cases[] = {
      {1280, 720, 9.0 / 16, {437, 0, 405, 720}},  // pillarbox
      {540, 960, 9.0 / 16, {0, 0, 540, 960}},     // its own shape: all of it
      {768, 1024, 3.0 / 4, {0, 0, 768, 1024}},
      {540, 1200, 9.0 / 16, {0, 120, 540, 960}},  // letterbox
      {1920, 1080, 405.0 / 720, {656, 0, 608, 1080}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const PixelRect r = desktop::fitFrame(c.w, c.h, c.aspect);
    EXPECT_EQ(r.x, c.want.x);
    EXPECT_EQ(r.y, c.want.y);
    EXPECT_EQ(r.w, c.want.w);
    EXPECT_EQ(r.h, c.want.h);
  }
}

// A game of 405 x 720 (a 1280 x 720 window at start), then the window made
// larger, full-screen on a high-DPI screen, and narrow.
TEST(FrameLayout, WindowPointsMapIntoTheFrameExactly) {
  desktop::FrameLayout layout(405, 720);
  float x = 0, y = 0;
  layout.resize(1280, 720, 1280, 720);
  // The game's point (202.5, 177.75) is shown 437 px in, 177.75 px up.
  EXPECT_TRUE(layout.toGame(437 + 202.5, 720 - 177.75, &x, &y));
  EXPECT_NEAR(x, 202.5f, 1e-3);
  EXPECT_NEAR(y, 177.75f, 1e-3);
  EXPECT_FALSE(layout.toGame(100, 360, &x, &y));   // left side area
  EXPECT_FALSE(layout.toGame(1200, 360, &x, &y));  // right side area
  EXPECT_TRUE(layout.toGame(437, 0, &x, &y));      // the frame's corner is in it
  EXPECT_FALSE(layout.toGame(436.9, 0, &x, &y));

  // 2560 x 1440 pixels behind 1280 x 720 points: the frame is 810 px wide.
  layout.resize(1280, 720, 2560, 1440);
  EXPECT_EQ(layout.frame().x, 875);
  EXPECT_EQ(layout.frame().w, 810);
  EXPECT_TRUE(layout.toGame(640, 360, &x, &y));
  EXPECT_NEAR(x, 202.5f, 1e-3);
  EXPECT_NEAR(y, 360.f, 1e-3);

  // Narrower than the game: bands above and below.
  layout.resize(405, 1000, 405, 1000);
  EXPECT_EQ(layout.frame().y, 140);
  EXPECT_FALSE(layout.toGame(200, 100, &x, &y));
  EXPECT_TRUE(layout.toGame(200, 140 + 720 - 10, &x, &y));
  EXPECT_NEAR(y, 10.f, 1e-3);

  // Both ways agree everywhere in the frame.
  layout.resize(1111, 777, 1111, 777);
  for (float gx : {0.f, 1.f, 100.5f, 404.f}) {
    for (float gy : {0.5f, 3.f, 359.5f, 719.f}) {
      double wx = 0, wy = 0;
      layout.toWindow(gx, gy, &wx, &wy);
      ASSERT_TRUE(layout.toGame(wx, wy, &x, &y)) << gx << "," << gy;
      EXPECT_NEAR(x, gx, 1e-3);
      EXPECT_NEAR(y, gy, 1e-3);
    }
  }
}

// The game's 320 x 480 drawn at twice its size: a unit is two pixels, and a
// scissor (a scroll view's clip) scales with it.
TEST_F(OffscreenTest, AFrameLargerThanTheGameIsDrawnAtItsOwnPixels) {
  renderer_->setFramePixelSize(2 * kWidth, 2 * kHeight);
  engine::Vertex q[4], full[4];
  renderer_->beginFrame({kWidth, kHeight});
  engine::makeQuad(q, engine::AffineTransform::identity(), engine::Rect(10, 20, 30, 40), 0, 0, 1, 1,
                   {255, 0, 0, 255});
  renderer_->drawQuad(nullptr, q, engine::BlendMode::Normal);
  renderer_->pushScissor(engine::Rect(100, 100, 50, 50));
  engine::makeQuad(full, engine::AffineTransform::identity(), engine::Rect(0, 0, kWidth, kHeight),
                   0, 0, 1, 1, {0, 0, 255, 255});
  renderer_->drawQuad(nullptr, full, engine::BlendMode::Normal);
  renderer_->popScissor();
  renderer_->endFrame();

  Frame f;
  ASSERT_TRUE(renderer_->readFrame(f.image));
  ASSERT_EQ(f.width(), 2 * kWidth);
  ASSERT_EQ(f.height(), 2 * kHeight);
  int wrong = 0;
  for (int y = 0; y < f.height(); ++y) {
    for (int x = 0; x < f.width(); ++x) {
      Color4B want(0, 0, 0, 255);
      if (x >= 20 && x < 80 && y >= 40 && y < 120) want = {255, 0, 0, 255};
      if (x >= 200 && x < 300 && y >= 200 && y < 300) want = {0, 0, 255, 255};
      wrong += near(f.at(x, y), want) ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0);
  renderer_->setFramePixelSize(0, 0);
}

// Shown in a wider framebuffer: the frame in its place, the side picture
// repeated beside it, nothing of the frame outside.
TEST_F(OffscreenTest, TheFrameIsShownInItsPlaceWithTheSidesFilled) {
  engine::Vertex full[4];
  renderer_->setFramePixelSize(100, 150);
  renderer_->beginFrame({kWidth, kHeight});
  engine::makeQuad(full, engine::AffineTransform::identity(), engine::Rect(0, 0, kWidth, kHeight),
                   0, 0, 1, 1, {255, 255, 255, 255});
  renderer_->drawQuad(nullptr, full, engine::BlendMode::Normal);
  renderer_->endFrame();
  renderer_->setFramePixelSize(0, 0);
  engine::RefPtr<engine::Texture> sides(
      engine::Texture::createWithImage(solidImage(16, 16, {0, 128, 0, 255}), "sides"));
  renderer_->presentOffscreenFramed(kWidth, kHeight, 110, 165, 100, 150, sides.get());

  engine::Image screen;
  ASSERT_TRUE(renderer_->readScreen(kWidth, kHeight, screen));
  ASSERT_EQ(screen.width, kWidth);
  int wrong = 0;
  for (int row = 0; row < kHeight; ++row) {
    const int y = kHeight - 1 - row;  // rows come top first
    for (int x = 0; x < kWidth; ++x) {
      const bool inFrame = x >= 110 && x < 210 && y >= 165 && y < 315;
      const unsigned char* p = &screen.rgba[(static_cast<std::size_t>(row) * kWidth + x) * 4];
      const Color4B got(p[0], p[1], p[2], p[3]);
      wrong += near(got, inFrame ? Color4B(255, 255, 255, 255) : Color4B(0, 128, 0, 255)) ? 0 : 1;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A present draws with a vertex layout of its own, whatever drew last:
// another renderer in the same context (whose layout points into its own
// buffer), or GL code that left every attribute array off. The screen must be
// what a present straight after the frame shows.
TEST_F(OffscreenTest, APresentSetsUpItsOwnDrawingWhateverDrewLast) {
  const struct {
    const char* name;
    int pixelW, pixelH;                  // the frame's pixel size (0: the window's)
    int frameX, frameY, shownW, shownH;  // where it is shown
  } shows[] = {
      {"the frame fills the window", 0, 0, 0, 0, kWidth, kHeight},
      {"framed, with sides", 100, 150, 110, 165, 100, 150},
  };
  const struct {
    const char* name;
    bool anotherRenderer;
  } lasts[] = {{"another renderer drew last", true}, {"the attribute arrays are off", false}};
  const engine::Size size(kWidth, kHeight);
  engine::RefPtr<engine::Texture> sides(
      engine::Texture::createWithImage(solidImage(16, 16, {0, 128, 0, 255}), "sides"));
  // Two frames that differ everywhere, so a present that draws nothing or
  // draws elsewhere shows.
  auto drawFrame = [&](Color4B ground, Color4B square) {
    const auto id = engine::AffineTransform::identity();
    engine::Vertex q[4];
    renderer_->beginFrame(size);
    engine::makeQuad(q, id, engine::Rect(0, 0, kWidth, kHeight), 0, 0, 1, 1, ground);
    renderer_->drawQuad(nullptr, q, engine::BlendMode::Normal);
    engine::makeQuad(q, id, engine::Rect(40, 60, 120, 90), 0, 0, 1, 1, square);
    renderer_->drawQuad(nullptr, q, engine::BlendMode::Normal);
    renderer_->endFrame();
  };
  auto readScreen = [this](engine::Image& out) {
    ASSERT_TRUE(renderer_->readScreen(kWidth, kHeight, out));
    ASSERT_EQ(out.rgba.size(), static_cast<std::size_t>(kWidth) * kHeight * 4);
  };
  for (const auto& show : shows) {
    for (const auto& last : lasts) {
      SCOPED_TRACE(std::string(show.name) + ", " + last.name);
      renderer_->setFramePixelSize(show.pixelW, show.pixelH);
      auto present = [&] {
        renderer_->presentOffscreenFramed(kWidth, kHeight, show.frameX, show.frameY, show.shownW,
                                          show.shownH, sides.get());
      };
      drawFrame({200, 40, 10, 255}, {10, 10, 240, 255});
      present();
      engine::Image want;
      readScreen(want);

      drawFrame({30, 30, 30, 255}, {250, 250, 250, 255});
      present();
      drawFrame({200, 40, 10, 255}, {10, 10, 240, 255});
      std::unique_ptr<engine::GLRenderer> other;
      if (last.anotherRenderer) {
        other = std::make_unique<engine::GLRenderer>(offscreenOptions());
        ASSERT_TRUE(other->init());
        engine::Vertex q[4];
        engine::makeQuad(q, engine::AffineTransform::identity(), engine::Rect(5, 5, 20, 20), 0, 0,
                         1, 1, {255, 255, 0, 255});
        other->beginFrame(size);
        other->drawQuad(nullptr, q, engine::BlendMode::Normal);
        other->endFrame();
      } else {
        GLint attribs = 0;
        glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attribs);
        for (GLint i = 0; i < attribs; ++i) glDisableVertexAttribArray(static_cast<GLuint>(i));
      }
      present();
      engine::Image got;
      readScreen(got);
      std::size_t differ = 0;
      for (std::size_t i = 0; i < want.rgba.size(); ++i) differ += want.rgba[i] != got.rgba[i];
      EXPECT_EQ(differ, 0u) << "bytes of the screen differ from a present straight after the frame";
    }
  }
  renderer_->setFramePixelSize(0, 0);
}

// A present of only what changed, as a window that can show part of its back
// buffer does it: the screen keeps what it showed, except the part reported
// as shown, which comes from a back buffer that held nothing of ours before
// (as after a swap). The screen must then equal a full present of the new
// frame, also when several frames were drawn since the last present, and the
// part must be a small one.
TEST_F(OffscreenTest, PresentingTheChangedPartShowsTheWholeNewFrame) {
  const struct {
    const char* name;
    int pixelW, pixelH;                  // the frame's pixel size (0: the window's)
    int frameX, frameY, shownW, shownH;  // where it is shown
  } cases[] = {
      {"the frame fills the window", 0, 0, 0, 0, kWidth, kHeight},
      {"framed, at its own size", 100, 150, 110, 165, 100, 150},
      {"framed, shown larger", 100, 150, 85, 127, 150, 225},
  };
  const engine::Size size(kWidth, kHeight);
  engine::RefPtr<engine::Texture> sides(
      engine::Texture::createWithImage(solidImage(16, 16, {0, 128, 0, 255}), "sides"));
  auto readScreen = [this](engine::Image& out) {
    ASSERT_TRUE(renderer_->readScreen(kWidth, kHeight, out));
    ASSERT_EQ(out.width, kWidth);
    ASSERT_EQ(out.height, kHeight);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    renderer_->setFramePixelSize(c.pixelW, c.pixelH);
    // A still background and picture, and a square that moves and changes
    // colour in every frame; after the first frame only the square's old and
    // new places are redrawn, exactly.
    auto square = [](int step) {
      return engine::Rect(30.f + 50.f * step, 60.f + 30.f * step, 40, 40);
    };
    auto drawFrame = [&](int step) {
      engine::Vertex q[4];
      const auto id = engine::AffineTransform::identity();
      if (step == 0) {
        renderer_->beginFrame(size);
      } else {
        ASSERT_TRUE(renderer_->beginPartialFrame(size, square(step - 1).unionWith(square(step))));
      }
      engine::makeQuad(q, id, engine::Rect(0, 0, kWidth, kHeight), 0, 0, 1, 1, {60, 60, 60, 255});
      renderer_->drawQuad(nullptr, q, engine::BlendMode::Normal);
      engine::makeQuad(q, id, engine::Rect(200, 300, 80, 60), 0, 0, 1, 1, {0, 0, 255, 255});
      renderer_->drawQuad(nullptr, q, engine::BlendMode::Normal);
      const auto shade = static_cast<unsigned char>(255 - 40 * step);
      engine::makeQuad(q, id, square(step), 0, 0, 1, 1, {shade, 0, 0, 255});
      renderer_->drawQuad(nullptr, q, engine::BlendMode::Normal);
      renderer_->endFrame();
    };
    auto presentFull = [&]() {
      renderer_->presentOffscreenFramed(kWidth, kHeight, c.frameX, c.frameY, c.shownW, c.shownH,
                                        sides.get());
    };
    drawFrame(0);
    presentFull();
    engine::Image before;
    readScreen(before);
    drawFrame(1);
    drawFrame(2);
    {
      // Another renderer's frame fills the back buffer with what is not ours.
      engine::GLRenderer other(offscreenOptions());
      ASSERT_TRUE(other.init());
      other.setClearColor({255, 0, 255, 255});
      other.beginFrame(size);
      other.endFrame();
      other.presentOffscreen(kWidth, kHeight);
    }
    int shown[4] = {0, 0, 0, 0};
    ASSERT_TRUE(renderer_->presentOffscreenChanges(kWidth, kHeight, c.frameX, c.frameY, c.shownW,
                                                   c.shownH, shown));
    engine::Image back;
    readScreen(back);
    EXPECT_LT(shown[2] * shown[3], c.shownW * c.shownH / 4)
        << "not a part: " << shown[2] << "x" << shown[3];
    engine::Image screen = before;
    for (int y = shown[1]; y < shown[1] + shown[3]; ++y) {
      for (int x = shown[0]; x < shown[0] + shown[2]; ++x) {
        ASSERT_TRUE(x >= 0 && y >= 0 && x < kWidth && y < kHeight) << x << "," << y;
        const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
        std::copy_n(&back.rgba[i], 4, &screen.rgba[i]);
      }
    }
    presentFull();
    engine::Image want;
    readScreen(want);
    int wrong = 0, firstX = -1, firstY = -1;
    for (int row = 0; row < kHeight; ++row) {
      for (int x = 0; x < kWidth; ++x) {
        const std::size_t i = (static_cast<std::size_t>(row) * kWidth + x) * 4;
        if (std::equal(&screen.rgba[i], &screen.rgba[i] + 4, &want.rgba[i])) continue;
        if (wrong++ == 0) firstX = x, firstY = kHeight - 1 - row;
      }
    }
    EXPECT_EQ(wrong, 0) << "first wrong pixel at " << firstX << "," << firstY;
    // Nothing drawn since: nothing to show.
    EXPECT_FALSE(renderer_->presentOffscreenChanges(kWidth, kHeight, c.frameX, c.frameY, c.shownW,
                                                    c.shownH, shown));
  }
  renderer_->setFramePixelSize(0, 0);
}

// Frames drawn straight into a default framebuffer that is never swapped, as
// a window whose frame fills it does: every frame after the first redraws
// only a part, and the window is shown the parts the renderer reports. The
// screen (the earlier screen with only those parts taken from the back
// buffer, starting from a back buffer and screen of someone else's pixels)
// must equal a full present of the same frames drawn off-screen, pixel for
// pixel, and reading the frame (a shot) must give that frame too. Also when
// the game is drawn at twice its size to fill the window.
TEST_F(OffscreenTest, FramesDrawnIntoTheKeptScreenShowWhatAFullPresentShows) {
  const struct {
    const char* name;
    float units;  // window units per frame pixel
  } cases[] = {
      {"the game's own size", 1.f},
      {"drawn at twice the game's size", 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::Size size(kWidth * c.units, kHeight * c.units);
    const int pixelW = c.units == 1.f ? 0 : kWidth, pixelH = c.units == 1.f ? 0 : kHeight;
    {
      // What the window and its back buffer held before: not ours.
      engine::GLRenderer other(offscreenOptions());
      ASSERT_TRUE(other.init());
      other.setClearColor({255, 0, 255, 255});
      other.beginFrame({kWidth, kHeight});
      other.endFrame();
      other.presentOffscreen(kWidth, kHeight);
    }
    engine::GLRendererOptions kept;
    kept.keptScreen = true;
    engine::GLRenderer direct(kept);
    ASSERT_TRUE(direct.init());
    direct.setFramePixelSize(pixelW, pixelH);
    renderer_->setFramePixelSize(pixelW, pixelH);
    // A still background, a half-transparent band over it, and a square that
    // moves and changes colour (half transparent too) in every frame.
    auto square = [&c](int step) {
      return engine::Rect((30.f + 50.f * step) * c.units, (60.f + 30.f * step) * c.units,
                          40 * c.units, 40 * c.units);
    };
    auto drawFrame = [&](engine::GLRenderer& r, int step, bool partial) {
      engine::Vertex q[4];
      const auto id = engine::AffineTransform::identity();
      if (partial) {
        ASSERT_TRUE(r.beginPartialFrame(size, square(step - 1).unionWith(square(step))));
      } else {
        r.beginFrame(size);
      }
      engine::makeQuad(q, id, engine::Rect(0, 0, size.width, size.height), 0, 0, 1, 1,
                       {60, 60, 60, 255});
      r.drawQuad(nullptr, q, engine::BlendMode::Normal);
      engine::makeQuad(q, id, engine::Rect(0, 100 * c.units, size.width, 90 * c.units), 0, 0, 1, 1,
                       {0, 0, 128, 128});
      r.drawQuad(nullptr, q, engine::BlendMode::Normal);
      const auto shade = static_cast<unsigned char>(200 - 40 * step);
      engine::makeQuad(q, id, square(step), 0, 0, 1, 1, {shade, 0, 0, 200});
      r.drawQuad(nullptr, q, engine::BlendMode::Normal);
      r.endFrame();
    };
    engine::Image screen;
    ASSERT_TRUE(renderer_->readScreen(kWidth, kHeight, screen));
    // The window shows `part` of the back buffer.
    auto show = [&](const int part[4]) {
      engine::Image back;
      ASSERT_TRUE(direct.readScreen(kWidth, kHeight, back));
      for (int y = part[1]; y < part[1] + part[3]; ++y) {
        for (int x = part[0]; x < part[0] + part[2]; ++x) {
          ASSERT_TRUE(x >= 0 && y >= 0 && x < kWidth && y < kHeight) << x << "," << y;
          const std::size_t i = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
          std::copy_n(&back.rgba[i], 4, &screen.rgba[i]);
        }
      }
    };
    int part[4] = {0, 0, 0, 0};
    drawFrame(direct, 0, false);
    ASSERT_TRUE(direct.takeUnshownScreenPart(part));
    EXPECT_EQ(part[2] * part[3], kWidth * kHeight) << "the first frame is shown whole";
    show(part);
    drawFrame(direct, 1, true);
    drawFrame(direct, 2, true);
    ASSERT_TRUE(direct.takeUnshownScreenPart(part));
    EXPECT_LT(part[2] * part[3], kWidth * kHeight / 4)
        << "not a part: " << part[2] << "x" << part[3];
    show(part);
    int nothing[4];
    EXPECT_FALSE(direct.takeUnshownScreenPart(nothing)) << "nothing was drawn since";
    engine::Image shot;
    ASSERT_TRUE(direct.readFrame(shot));

    // The same frames off-screen, shown whole.
    drawFrame(*renderer_, 0, false);
    drawFrame(*renderer_, 1, true);
    drawFrame(*renderer_, 2, true);
    engine::Image wantShot;
    ASSERT_TRUE(renderer_->readFrame(wantShot));
    renderer_->presentOffscreen(kWidth, kHeight);
    engine::Image want;
    ASSERT_TRUE(renderer_->readScreen(kWidth, kHeight, want));
    auto firstWrong = [](const engine::Image& got, const engine::Image& ref) {
      if (got.width != ref.width || got.height != ref.height) return std::string("another size");
      for (int row = 0; row < ref.height; ++row) {
        for (int x = 0; x < ref.width; ++x) {
          const std::size_t i = (static_cast<std::size_t>(row) * ref.width + x) * 4;
          if (!std::equal(&got.rgba[i], &got.rgba[i] + 4, &ref.rgba[i])) {
            return std::to_string(x) + "," + std::to_string(ref.height - 1 - row);
          }
        }
      }
      return std::string();
    };
    EXPECT_EQ(firstWrong(screen, want), "") << "the screen differs first there";
    EXPECT_EQ(firstWrong(shot, wantShot), "") << "the shot differs first there";
  }
  renderer_->setFramePixelSize(0, 0);
}

// What the target held is only drawn over by parts while it still holds the
// renderer's last full frame: another target, or a target the system
// replaced, gets a full frame first.
TEST_F(OffscreenTest, APartialFrameNeedsTheFrameItsTargetKept) {
  const engine::Size size(kWidth, kHeight);
  const engine::Rect region(10, 10, 20, 20);
  const struct {
    const char* name;
    bool keptScreen;  // else off-screen
    std::function<void(engine::GLRenderer&)> change;
    bool partial;
  } cases[] = {
      {"off-screen, kept", false, [](engine::GLRenderer&) {}, true},
      {"kept screen, kept", true, [](engine::GLRenderer&) {}, true},
      {"off-screen, forgotten", false, [](engine::GLRenderer& r) { r.forgetKeptFrame(); }, false},
      {"kept screen, forgotten", true, [](engine::GLRenderer& r) { r.forgetKeptFrame(); }, false},
      // Its off-screen frame is still there at the same size, but stale.
      {"off-screen, then the kept screen, then off-screen again", false,
       [size](engine::GLRenderer& r) {
         r.setOffscreen(false);
         r.setKeptScreen(true);
         r.beginFrame(size);
         r.endFrame();
         r.setOffscreen(true);
       },
       false},
      // Someone else may have drawn on the screen meanwhile.
      {"kept screen, off and on again", true,
       [](engine::GLRenderer& r) {
         r.setKeptScreen(false);
         r.setKeptScreen(true);
       },
       false},
      {"the screen, not kept", true, [](engine::GLRenderer& r) { r.setKeptScreen(false); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GLRendererOptions o;
    o.offscreen = !c.keptScreen;
    o.keptScreen = c.keptScreen;
    engine::GLRenderer r(o);
    ASSERT_TRUE(r.init());
    r.beginFrame(size);
    r.endFrame();
    c.change(r);
    EXPECT_EQ(r.beginPartialFrame(size, region), c.partial);
    r.endFrame();
  }
}

}  // namespace
}  // namespace rendertest
