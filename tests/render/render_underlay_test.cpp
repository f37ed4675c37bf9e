// A partial frame whose first draws are the same as in the frames before may
// take their pixels from the underlay the renderer kept, instead of drawing
// them again. Each case draws a run of frames through the frame recorder,
// once with every frame drawn in full and once with partial frames, and
// every frame must be the same bytes both ways: into the off-screen frame
// and into a kept screen, at one and at 1.5 frame pixels per window unit.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/frame_recorder.h"
#include "tests/render/render_fixture.h"

namespace rendertest {
namespace {

using engine::BlendMode;
using engine::Color4B;
using engine::Rect;

constexpr int kFrames = 48;

// What frame `f` shows: the layers, bottom first.
struct Layer {
  int picture;
  Rect rect;
};
using Scene = std::function<std::vector<Layer>(int f)>;

// A square about (100, 150) that grows and shrinks by a few units a frame,
// and holds still now and then, as the title's pulsing button does.
Rect pulse(int f, float grow = 0.f) {
  static const float kSides[] = {40, 40, 44, 48, 52, 56, 60, 56, 52, 48, 44, 40};
  const float side = kSides[f % 12] + grow;
  return Rect(100.f - side / 2, 150.f - side / 2, side, side);
}

struct UnderlayCase {
  const char* name;
  Scene scene;
  bool usesUnderlay;  // many frames must draw over it
};

void PrintTo(const UnderlayCase& c, std::ostream* os) {
  *os << c.name;
}

const UnderlayCase kCases[] = {
    {"a pulse over still layers",
     [](int f) {
       return std::vector<Layer>{
           {0, Rect(0, 0, 320, 480)}, {1, Rect(60, 90, 150, 130)}, {2, pulse(f)}};
     },
     true},
    // The layer under the square moves once: what was kept is stale.
    {"a lower layer moves midway",
     [](int f) {
       const float dx = f < 24 ? 0.f : 40.f;
       return std::vector<Layer>{
           {0, Rect(0, 0, 320, 480)}, {1, Rect(60 + dx, 90, 150, 130)}, {2, pulse(f)}};
     },
     true},
    // The square grows past what was kept, then moves away.
    {"the change leaves the kept pixels",
     [](int f) {
       const float grow = f < 20 ? 0.f : f < 32 ? 90.f : 0.f;
       Rect r = pulse(f, grow);
       if (f >= 32) r.origin.x += 150.f;
       return std::vector<Layer>{{0, Rect(0, 0, 320, 480)}, {1, Rect(60, 90, 150, 130)}, {2, r}};
     },
     true},
    // Only the right half of the square's place is covered: the clear shows
    // in the other.
    {"the clear under a pulse",
     [](int f) {
       return std::vector<Layer>{{1, Rect(100, 60, 100, 200)}, {2, pulse(f)}};
     },
     true},
};

struct Target {
  const char* name;
  bool keptScreen;
  int pixelW, pixelH;  // 0: the window's
};

void PrintTo(const Target& t, std::ostream* os) {
  *os << t.name;
}

const Target kTargets[] = {{"off-screen", false, 0, 0},
                           {"off-screen, 1.5 pixels a unit", false, 480, 720},
                           {"kept screen", true, 0, 0}};

class Underlay : public OffscreenTest,
                 public ::testing::WithParamInterface<std::tuple<UnderlayCase, Target>> {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    // An opaque picture shaded texel by texel and shown magnified (filtered
    // like the title's background), a see-through one, and the square's.
    engine::Image shaded = solidImage(24, 36, {0, 0, 0, 255});
    for (int y = 0; y < 36; ++y) {
      for (int x = 0; x < 24; ++x) {
        unsigned char* p = shaded.rgba.data() + (static_cast<std::size_t>(y) * 24 + x) * 4;
        p[0] = static_cast<unsigned char>(10 * x);
        p[1] = static_cast<unsigned char>(7 * y);
        p[2] = static_cast<unsigned char>((x * y) % 256);
      }
    }
    pictures_.push_back(engine::Texture::createWithImage(std::move(shaded), "shaded"));
    pictures_.push_back(
        engine::Texture::createWithImage(solidImage(8, 8, {40, 100, 160, 150}), "veil"));
    pictures_.push_back(
        engine::Texture::createWithImage(solidImage(8, 8, {200, 60, 20, 210}), "square"));
  }

  // Every frame of the case through a recorder over a renderer of the target.
  std::vector<engine::Image> run(const UnderlayCase& c, const Target& t, bool partial,
                                 int* overUnderlay) {
    engine::GLRendererOptions o;
    o.offscreen = !t.keptScreen;
    o.keptScreen = t.keptScreen;
    engine::GLRenderer r(o);
    r.setFramePixelSize(t.pixelW, t.pixelH);
    r.setClearColor({90, 0, 90, 255});
    EXPECT_TRUE(r.init());
    engine::FrameRecorder recorder(
        r, partial ? engine::FrameRecorder::Redraw::Changes : engine::FrameRecorder::Redraw::Whole);
    std::vector<engine::Image> frames;
    *overUnderlay = 0;
    for (int f = 0; f < kFrames; ++f) {
      recorder.beginFrame(engine::Size(kWidth, kHeight));
      const std::vector<Layer> layers = c.scene(f);
      for (const Layer& l : layers) {
        engine::Vertex q[4];
        engine::makeQuad(q, engine::AffineTransform(), l.rect, 0.f, 0.f, 1.f, 1.f,
                         {255, 255, 255, 255});
        recorder.drawQuad(pictures_[static_cast<std::size_t>(l.picture)].get(), q,
                          BlendMode::Normal);
      }
      recorder.endFrame();
      if (recorder.lastFrameOverUnderlay()) ++*overUnderlay;
      engine::Image img;
      EXPECT_TRUE(r.readFrame(img)) << "frame " << f;
      frames.push_back(std::move(img));
    }
    return frames;
  }

  std::vector<engine::RefPtr<engine::Texture>> pictures_;
};

TEST_P(Underlay, EveryFrameIsTheFullRedraw) {
  const UnderlayCase& c = std::get<0>(GetParam());
  const Target& t = std::get<1>(GetParam());
  int unused = 0, over = 0;
  const std::vector<engine::Image> want = run(c, t, false, &unused);
  const std::vector<engine::Image> got = run(c, t, true, &over);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t f = 0; f < want.size(); ++f) {
    const engine::Image& a = got[f];
    const engine::Image& b = want[f];
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    int wrong = 0, firstX = -1, firstY = -1;
    for (int row = 0; row < b.height; ++row) {
      for (int x = 0; x < b.width; ++x) {
        const std::size_t i = (static_cast<std::size_t>(row) * b.width + x) * 4;
        if (std::equal(&a.rgba[i], &a.rgba[i] + 4, &b.rgba[i])) continue;
        if (wrong++ == 0) firstX = x, firstY = b.height - 1 - row;
      }
    }
    ASSERT_EQ(wrong, 0) << "frame " << f << ": first wrong pixel at " << firstX << "," << firstY;
  }
  if (c.usesUnderlay) {
    EXPECT_GE(over, kFrames / 4) << "the frames hardly drew over the underlay";
  }
}

INSTANTIATE_TEST_SUITE_P(Frames, Underlay,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::ValuesIn(kTargets)));

}  // namespace
}  // namespace rendertest
