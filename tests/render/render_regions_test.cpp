// Changes far apart are redrawn as separate regions of one frame. Each case
// draws one list through the frame recorder, tints the kept frame behind the
// recorder's back, then draws a second list through it: inside the regions it
// redrew the frame must be what a full redraw of the second list gives, pixel
// for pixel, and outside them it must still hold the tint, untouched. Without
// the tint the whole frame must equal the full redraw. Every case runs with
// one frame pixel per window unit and with 1.5.
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/frame_recorder.h"
#include "tests/render/render_fixture.h"
#include "tests/render/render_ops.h"

namespace rendertest {
namespace {

using engine::BlendMode;
using engine::Color4B;
using engine::Rect;

constexpr float kW = 320.f, kH = 480.f;  // the fixture's window
constexpr int kDot = 7;                  // the shaded picture

struct RegionCase {
  const char* name;
  std::vector<Op> before, after;
  int fewest, most;  // regions the second frame may redraw in
};

void PrintTo(const RegionCase& c, std::ostream* os) {
  *os << c.name;
}

struct Scale {
  int width, height;  // frame pixels
};

void PrintTo(const Scale& s, std::ostream* os) {
  *os << s.width << "x" << s.height;
}

class Regions : public OffscreenTest,
                public ::testing::WithParamInterface<std::tuple<RegionCase, Scale>> {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    pictures_ = opPictures();
    // A dot shaded across its texels, so that the texture filter's rounding
    // shows wherever points and quads would differ.
    engine::Image dot = solidImage(16, 16, {0, 0, 0, 0});
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const auto v = static_cast<unsigned char>(std::min(255, 9 * x + 7 * y + 13));
        unsigned char* p = dot.rgba.data() + (static_cast<std::size_t>(y) * 16 + x) * 4;
        p[0] = v;
        p[1] = static_cast<unsigned char>(255 - v);
        p[2] = static_cast<unsigned char>(v / 2);
        p[3] = 255;
      }
    }
    pictures_.push_back(engine::Texture::createWithImage(std::move(dot), "dot"));
    const Scale s = std::get<1>(GetParam());
    renderer_->setFramePixelSize(s.width, s.height);
  }

  void play(engine::RenderContext& ctx, const std::vector<Op>& ops) {
    playOps(ctx, engine::Size(kWidth, kHeight), pictures_, ops, pictures_[kDot]);
  }

  // Draws over the whole kept frame, as nothing the recorder knows of would,
  // and leaves the reduced target full of a colour no pass of the cases
  // draws, so that a texel a region needs and did not draw again shows.
  void tint() {
    ASSERT_TRUE(renderer_->beginPartialFrame(engine::Size(kWidth, kHeight), Rect(0, 0, kW, kH)));
    engine::Vertex q[4];
    engine::makeQuad(q, engine::AffineTransform(), Rect(0, 0, kW, kH), 0.f, 0.f, 1.f, 1.f,
                     {40, 0, 60, 120});
    ASSERT_TRUE(renderer_->beginReducedPass(Rect(0, 0, kW, kH), 4, 1.f));
    renderer_->drawQuad(nullptr, q, BlendMode::Normal);
    renderer_->endReducedPass(BlendMode::Normal);
    renderer_->endFrame();
  }

  // How many regions frame pixel (x, y) (lower-left origin) lies in, edges
  // rounded as the renderer's clip rounds them.
  int regionsAt(const std::vector<Rect>& regions, int x, int y) const {
    const Scale s = std::get<1>(GetParam());
    const float sx = static_cast<float>(s.width) / kW, sy = static_cast<float>(s.height) / kH;
    int n = 0;
    for (const Rect& r : regions) {
      const long x0 = std::lround(r.minX() * sx), x1 = std::lround(r.maxX() * sx);
      const long y0 = std::lround(r.minY() * sy), y1 = std::lround(r.maxY() * sy);
      if (x >= x0 && x < x1 && y >= y0 && y < y1) ++n;
    }
    return n;
  }

  std::vector<engine::Texture*> pictures_;  // autoreleased, alive until the fixture ends
};

std::string describe(const std::vector<Rect>& regions) {
  std::ostringstream os;
  for (const Rect& r : regions) {
    os << " [" << r.minX() << "," << r.minY() << " " << r.size.width << "x" << r.size.height << "]";
  }
  return os.str();
}

TEST_P(Regions, RedrawEachRegionAsAFullRedrawAndNothingElse) {
  const RegionCase& c = std::get<0>(GetParam());
  Frame direct, recorded, kept, tinted;
  std::vector<Rect> regions;
  {
    engine::FrameRecorder recorder(*renderer_);
    play(recorder, c.before);
    play(recorder, c.after);
    ASSERT_TRUE(renderer_->readFrame(recorded.image));
  }
  {
    engine::FrameRecorder recorder(*renderer_);
    play(recorder, c.before);
    tint();
    ASSERT_TRUE(renderer_->readFrame(kept.image));
    play(recorder, c.after);
    regions = recorder.lastChangedRegions();
    ASSERT_TRUE(renderer_->readFrame(tinted.image));
  }
  play(*renderer_, c.after);
  ASSERT_TRUE(renderer_->readFrame(direct.image));
  ASSERT_EQ(recorded.image.rgba.size(), direct.image.rgba.size());
  ASSERT_EQ(tinted.image.rgba.size(), direct.image.rgba.size());

  const int count = static_cast<int>(regions.size());
  EXPECT_GE(count, c.fewest) << "regions:" << describe(regions);
  EXPECT_LE(count, c.most) << "regions:" << describe(regions);
  for (const Rect& r : regions) {
    EXPECT_LT(r.size.width * r.size.height, 0.5f * kW * kH)
        << "drawn in full:" << describe(regions);
  }
  int wrong = 0, wrongInside = 0, redrawnOutside = 0, twice = 0;
  std::string first;
  for (int y = 0; y < direct.height(); ++y) {
    for (int x = 0; x < direct.width(); ++x) {
      const int in = regionsAt(regions, x, y);
      const bool inside = in > 0;
      twice += in > 1 ? 1 : 0;
      const bool differs = !near(recorded.at(x, y), direct.at(x, y), 0);
      const bool badInside = inside && !near(tinted.at(x, y), direct.at(x, y), 0);
      const bool badOutside = !inside && !near(tinted.at(x, y), kept.at(x, y), 0);
      if (first.empty() && (differs || badInside || badOutside)) {
        first = " first at (" + std::to_string(x) + "," + std::to_string(y) + "): recorded " +
                rendertest::describe(recorded.at(x, y)) + " tinted " +
                rendertest::describe(tinted.at(x, y)) + " full " +
                rendertest::describe(direct.at(x, y)) + " kept " +
                rendertest::describe(kept.at(x, y));
      }
      wrong += differs ? 1 : 0;
      wrongInside += badInside ? 1 : 0;
      redrawnOutside += badOutside ? 1 : 0;
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels differ from a full redraw;" << first << describe(regions);
  EXPECT_EQ(wrongInside, 0) << "pixels in a region differ from a full redraw;" << first
                            << describe(regions);
  EXPECT_EQ(redrawnOutside, 0) << "pixels outside every region were drawn;" << first
                               << describe(regions);
  EXPECT_EQ(twice, 0) << "pixels drawn in more than one region:" << describe(regions);
}

const Op kBack = draw(0, 0, 0, kW, kH);
const Op kA = draw(1, 20, 20, 90, 80);
const Op kA2 = draw(1, 24, 17, 90, 80);  // kA moved
const Op kC = draw(3, 190, 370, 110, 90);
const Op kC2 = draw(3, 186, 374, 110, 90);                         // kC moved
const Op kBand = draw(2, 0, 180, kW, 120);                         // between kA and kC, unchanged
const Op kNear = draw(4, 60, 50, 80, 60);                          // over part of kA
const Op kNear2 = draw(4, 66, 58, 80, 60);                         // kNear moved
const Op kSoft = draw(5, 113, 213, 90, 90, BlendMode::Additive);   // off the texel grid
const Op kSoft2 = draw(5, 113, 216, 90, 90, BlendMode::Additive);  // kSoft moved a little
const Op kBar = draw(4, 70, 251, 230, 21, BlendMode::Additive);    // across kSoft, unchanged

std::vector<Op> scattered(float shift) {
  std::vector<Op> ops{kBack};
  for (int i = 0; i < 10; ++i) {
    const float x = 10.f + 100.f * static_cast<float>(i % 3),
                y = 10.f + 47.f * static_cast<float>(i);
    ops.push_back(draw(1 + i % 4, x + shift, y, 12, 12));
  }
  return ops;
}

const RegionCase kCases[] = {
    {"two far apart changes, a draw between them kept",
     {kBack, kA, kBand, kC},
     {kBack, kA2, kBand, kC2},
     2,
     2},
    {"overlapping changes merge",
     {kBack, kA, kNear, kBand, kC},
     {kBack, kA2, kNear2, kBand, kC},
     1,
     1},
    {"crossing changes, far from another",
     {kBack, draw(1, 100, 150, 20, 200), draw(2, 30, 240, 200, 20), kC},
     {kBack, draw(1, 102, 150, 20, 200), draw(2, 30, 243, 200, 20), kC2},
     2,
     2},
    {"a clip straddling one region",
     {kBack, clip(0, 0, 80, kH), kA, kBand, unclip(), kC},
     {kBack, clip(0, 0, 80, kH), kA2, kBand, unclip(), kC2},
     2,
     2},
    {"a reduced pass straddling one region",
     {kBack, kA, reduce(60, 200, 250, 120), kSoft, kBar, unreduce(), kC},
     {kBack, kA2, reduce(60, 200, 250, 120), kSoft2, kBar, unreduce(), kC},
     2,
     2},
    {"an unchanged reduced pass between two regions",
     {kBack, kA, reduce(100, 200, 120, 120), kSoft, unreduce(), kC},
     {kBack, kA2, reduce(100, 200, 120, 120), kSoft, unreduce(), kC2},
     2,
     2},
    {"a draw reaching into a region by a fraction of a unit",
     {kBack, kA, draw(2, 0, 101.2f, kW, 40), kC},
     {kBack, kA2, draw(2, 0, 101.2f, kW, 40), kC2},
     2,
     2},
    {"a draw inserted far from a moved one", {kBack, kA, kBand}, {kBack, kA2, kBand, kC}, 2, 2},
    {"particles reaching into a region",
     {kBack, kA, dots(-100.f, 95.45f), kBand, kC},
     {kBack, kA2, dots(-100.f, 95.45f), kBand, kC2},
     2,
     2},
    {"many changes merged down", scattered(0.f), scattered(3.f), 2,
     engine::FrameRecorder::kMaxRegions},
};

std::string regionCaseName(const ::testing::TestParamInfo<std::tuple<RegionCase, Scale>>& info) {
  std::string n = std::get<0>(info.param).name;
  for (char& ch : n) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return n + "_" + std::to_string(std::get<1>(info.param).width);
}

INSTANTIATE_TEST_SUITE_P(Frames, Regions,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Scale{320, 480}, Scale{480, 720})),
                         regionCaseName);

// kA's move is redrawn in one region, (18..116, 15..102) in window units.
// Unchanged draws whose edge lies 0.7 units inside each of its four
// edges, or just outside it: at fractional scales the region's pixels and the
// draws' pixels round differently, and a region redrawn a pixel short on any
// side leaves a seam.
const RegionCase kSideCases[] = {
    {"a draw reaching in from the left",
     {kBack, draw(2, 0, 40, 18.7f, 30), kA},
     {kBack, draw(2, 0, 40, 18.7f, 30), kA2},
     1,
     1},
    {"a draw reaching in from the right",
     {kBack, draw(2, 115.3f, 40, 100, 30), kA},
     {kBack, draw(2, 115.3f, 40, 100, 30), kA2},
     1,
     1},
    {"a draw reaching in from below",
     {kBack, draw(2, 40, 0, 30, 15.7f), kA},
     {kBack, draw(2, 40, 0, 30, 15.7f), kA2},
     1,
     1},
    {"a draw reaching in from above",
     {kBack, draw(2, 40, 101.3f, 30, 40), kA},
     {kBack, draw(2, 40, 101.3f, 30, 40), kA2},
     1,
     1},
    {"draws ending just outside every side",
     {kBack, draw(2, 0, 40, 17.7f, 30), draw(3, 116.3f, 40, 100, 30), draw(4, 40, 0, 30, 14.7f),
      draw(5, 40, 102.3f, 30, 40), kA},
     {kBack, draw(2, 0, 40, 17.7f, 30), draw(3, 116.3f, 40, 100, 30), draw(4, 40, 0, 30, 14.7f),
      draw(5, 40, 102.3f, 30, 40), kA2},
     1,
     1},
};

INSTANTIATE_TEST_SUITE_P(Sides, Regions,
                         ::testing::Combine(::testing::ValuesIn(kSideCases),
                                            ::testing::Values(Scale{400, 600}, Scale{437, 655},
                                                              Scale{480, 720})),
                         regionCaseName);

}  // namespace
}  // namespace rendertest
