// A frame whose draw list gained or lost draws (a node added or removed) is
// redrawn by the frame recorder only where the added or removed draws lie,
// when that is exact. Each case draws one list, then another, through the
// recorder, and the second list directly: the frames must be the same pixel
// for pixel, and the recorder's frame partial or whole as the case says.
#include <cctype>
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

struct ReshapeCase {
  const char* name;
  std::vector<Op> before, after;
  bool partial;
};

void PrintTo(const ReshapeCase& c, std::ostream* os) {
  *os << c.name;
}

class Reshapes : public OffscreenTest, public ::testing::WithParamInterface<ReshapeCase> {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    pictures_ = opPictures();
  }

  void play(engine::RenderContext& ctx, const std::vector<Op>& ops) {
    playOps(ctx, engine::Size(kWidth, kHeight), pictures_, ops);
  }

  std::vector<engine::Texture*> pictures_;  // autoreleased, alive until the fixture ends
};

TEST_P(Reshapes, RedrawOnlyWhereDrawsCameOrWentWhenThatIsExact) {
  const ReshapeCase& c = GetParam();
  ASSERT_EQ(kWidth, static_cast<int>(kW));
  ASSERT_EQ(kHeight, static_cast<int>(kH));
  Frame recorded, direct;
  engine::Rect changed;
  bool anyChange = false;
  {
    engine::FrameRecorder recorder(*renderer_);
    play(recorder, c.before);
    play(recorder, c.after);
    anyChange = recorder.lastFrameChanged();
    changed = recorder.lastChangedRect();
    ASSERT_TRUE(renderer_->readFrame(recorded.image));
  }
  play(*renderer_, c.after);
  ASSERT_TRUE(renderer_->readFrame(direct.image));

  ASSERT_EQ(recorded.image.rgba.size(), direct.image.rgba.size());
  int differing = 0;
  for (int y = 0; y < direct.height(); ++y) {
    for (int x = 0; x < direct.width(); ++x) {
      if (!near(recorded.at(x, y), direct.at(x, y), 0)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "pixels differ from a full redraw";
  EXPECT_TRUE(anyChange);
  const float area = changed.size.width * changed.size.height;
  if (c.partial) {
    EXPECT_LT(area, 0.5f * kWidth * kHeight) << "drawn in full";
  } else {
    EXPECT_GE(area, 1.f * kWidth * kHeight) << "drawn in part";
  }
}

const Op kBack = draw(0, 0, 0, kW, kH);
const Op kCover = draw(6, 0, 0, kW, kH);
const Op kA = draw(1, 20, 20, 90, 80);
const Op kB = draw(2, 190, 40, 90, 70);
const Op kC = draw(3, 70, 300, 120, 100);
const Op kNew = draw(4, 150, 60, 80, 60);                         // under part of B
const Op kNewClipped = draw(4, 150, 380, 100, 80);                // half outside the clip below
const Op kSoft = draw(5, 113, 193, 90, 90, BlendMode::Additive);  // off the texel grid
const Op kSofter = draw(4, 117, 197, 50, 50, BlendMode::Additive);

INSTANTIATE_TEST_SUITE_P(
    Frames, Reshapes,
    ::testing::Values(
        ReshapeCase{"a draw inserted", {kBack, kA, kB, kC}, {kBack, kA, kNew, kB, kC}, true},
        ReshapeCase{"a draw removed", {kBack, kA, kNew, kB, kC}, {kBack, kA, kB, kC}, true},
        ReshapeCase{"a draw inserted in a clip, reaching out of it",
                    {kBack, kA, clip(40, 280, 160, 140), kC, unclip(), kB},
                    {kBack, kA, clip(40, 280, 160, 140), kC, kNewClipped, unclip(), kB},
                    true},
        ReshapeCase{"a reduced pass appearing",
                    {kBack, kA, kB, kC},
                    {kBack, kA, reduce(100, 180, 120, 120), kSoft, unreduce(), kB, kC},
                    true},
        ReshapeCase{"a reduced pass going away",
                    {kBack, kA, reduce(100, 180, 120, 120), kSoft, unreduce(), kB, kC},
                    {kBack, kA, kB, kC},
                    true},
        ReshapeCase{"a draw inserted under a cover",
                    {kBack, kA, kCover, kB},
                    {kBack, kA, kNew, kCover, kB},
                    true},
        ReshapeCase{"a clip closed early and another opened",
                    {kBack, kA, clip(40, 280, 200, 160), kB, kC, unclip()},
                    {kBack, kA, clip(40, 280, 200, 160), kB, unclip(), clip(40, 280, 90, 160), kC,
                     unclip()},
                    false},
        ReshapeCase{"a draw added inside a reduced pass",
                    {kBack, kA, reduce(100, 180, 120, 120), kSoft, unreduce(), kB},
                    {kBack, kA, reduce(100, 180, 120, 120), kSoft, kSofter, unreduce(), kB},
                    false},
        ReshapeCase{"another screen",
                    {kBack, kA, kB, kC},
                    {kCover, kNew, draw(1, 200, 300, 60, 60)},
                    false}),
    [](const ::testing::TestParamInfo<ReshapeCase>& info) {
      std::string n = info.param.name;
      for (char& ch : n) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

}  // namespace
}  // namespace rendertest
