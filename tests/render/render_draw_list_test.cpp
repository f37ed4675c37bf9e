// Draw lists compared on their own, with no GL: where two frames' pixels may
// differ, and how changed rectangles merge into regions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/draw_list.h"
#include "engine/frame_recorder.h"
#include "engine/region_set.h"

namespace {

using engine::DrawChange;
using engine::DrawList;
using engine::Rect;

constexpr float kW = 400.f, kH = 600.f;

std::string show(const Rect& r) {
  auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
  return n(r.minX()) + "," + n(r.minY()) + " " + n(r.size.width) + "x" + n(r.size.height);
}

std::string show(const std::vector<Rect>& rects) {
  std::string s;
  for (const Rect& r : rects) s += (s.empty() ? "" : "; ") + show(r);
  return s;
}

// A list written as a string of steps: "q x y w h" a quad of vertex colour
// (c = alpha), "p x y w h" a clip, "P" its end, "r x y w h d" a reduced pass
// of divisor d, "R" its end, "n k x y" k quads of 4 units in a row.
void build(DrawList& list, const std::string& steps, float w = kW, float h = kH) {
  list.begin(engine::Size(w, h));
  std::size_t at = 0;
  auto number = [&]() {
    std::size_t used = 0;
    const float v = std::stof(steps.substr(at), &used);
    at += used;
    return v;
  };
  auto quad = [](float x, float y, float qw, float qh, unsigned char alpha, engine::Vertex* q) {
    const float xs[4] = {x, x + qw, x + qw, x}, ys[4] = {y, y, y + qh, y + qh};
    for (int k = 0; k < 4; ++k) {
      q[k].x = xs[k];
      q[k].y = ys[k];
      q[k].a = alpha;
    }
  };
  for (int guard = 0; at < steps.size(); ++guard) {
    ASSERT_LT(guard, 1000) << "steps do not parse: " << steps;
    const char op = steps[at++];
    if (op == ' ') continue;
    if (op == 'q') {
      engine::Vertex q[4];
      const float x = number(), y = number(), qw = number(), qh = number();
      quad(x, y, qw, qh, 200, q);
      list.addQuads(nullptr, q, 1, engine::BlendMode::Normal);
    } else if (op == 'n') {
      const int k = static_cast<int>(number());
      const float x = number(), y = number();
      std::vector<engine::Vertex> qs(4 * static_cast<std::size_t>(k));
      for (int i = 0; i < k; ++i) quad(x + 6.f * i, y, 4.f, 4.f, 200, &qs[4 * i]);
      list.addQuads(nullptr, qs.data(), k, engine::BlendMode::Additive);
    } else if (op == 'p') {
      const float x = number(), y = number(), pw = number(), ph = number();
      list.addScissor(Rect(x, y, pw, ph));
    } else if (op == 'P') {
      list.addPopScissor();
    } else if (op == 'r') {
      const float x = number(), y = number(), rw = number(), rh = number();
      list.addBeginReduced(Rect(x, y, rw, rh), static_cast<int>(number()), 1.f);
    } else if (op == 'R') {
      list.addEndReduced(engine::BlendMode::Additive);
    } else {
      FAIL() << "unknown step '" << op << "' in " << steps;
    }
  }
  list.finish();
}

struct CompareCase {
  const char* name;
  const char* before;
  const char* now;
  DrawChange change;
  const char* regions;  // for Part
};

// Each changed rectangle grows to whole units and 2 more each way; in a
// reduced pass of divisor d by 2d + 1 more.
const CompareCase kCompareCases[] = {
    {"the same list", "q 10 10 50 50 q 100 100 20 20", "q 10 10 50 50 q 100 100 20 20",
     DrawChange::None, ""},
    {"a quad moved", "q 10 10 50 50 q 100 100 20 20", "q 10 10 50 50 q 130 100 20 20",
     DrawChange::Part, "98,98 54x24"},
    {"a quad moved at fractions", "q 100.5 100.25 20 20", "q 100.5 100.75 20 20", DrawChange::Part,
     "98,98 25x25"},
    {"two far apart moved", "q 10 10 10 10 q 300 500 10 10", "q 12 10 10 10 q 300 502 10 10",
     DrawChange::Part, "8,8 16x14; 298,498 14x16"},
    {"a draw added in the middle", "q 10 10 50 50 q 300 300 20 20",
     "q 10 10 50 50 n 2 200 200 q 300 300 20 20", DrawChange::Part, "198,198 14x8"},
    // Draws match step by step (kind, texture, blend): one of the same kind
    // added stands for the next, and both count as changed.
    {"a draw of the same kind added", "q 10 10 50 50 q 300 300 20 20",
     "q 10 10 50 50 q 200 200 10 10 q 300 300 20 20", DrawChange::Part,
     "198,198 14x14; 298,298 24x24"},
    {"a closed clip added", "q 10 10 50 50", "q 10 10 50 50 p 0 0 100 100 q 200 200 10 10 P",
     DrawChange::Part, "198,198 14x14"},
    {"a clip opened and left open", "q 10 10 50 50", "q 10 10 50 50 p 0 0 100 100 q 200 200 10 10",
     DrawChange::Whole, ""},
    {"a draw added inside a reduced pass", "r 0 0 100 100 2 n 5 10 10 R",
     "r 0 0 100 100 2 n 5 10 10 q 50 50 4 4 R", DrawChange::Whole, ""},
    {"a burst lost quads", "r 0 0 100 100 2 n 5 10 10 R", "r 0 0 100 100 2 n 3 10 10 R",
     DrawChange::Part, "3,3 42x18"},
    {"a reduced pass moved", "r 0 0 100 100 2 R", "r 10 0 100 100 2 R", DrawChange::Part,
     "0,0 117x107"},
    {"another size", "q 10 10 50 50", "q 10 10 50 50 s", DrawChange::Whole, ""},
    {"most of the frame reshaped", "q 10 10 20 20", "q 10 10 20 20 q 0 0 400 500",
     DrawChange::Whole, ""},
    {"most of the frame moved", "q 0 0 200 580 q 210 0 180 580", "q 0 2 200 580 q 210 2 180 580",
     DrawChange::Part, "0,0 392x584"},
};

TEST(DrawLists, CompareIntoTheRegionsWherePixelsMayDiffer) {
  for (const CompareCase& c : kCompareCases) {
    DrawList before, now;
    build(before, c.before);
    std::string steps = c.now;
    const bool resized = !steps.empty() && steps.back() == 's';
    if (resized) steps.pop_back();
    build(now, steps, kW, resized ? kH + 1.f : kH);
    std::vector<Rect> regions;
    const DrawChange change =
        engine::compareDrawLists(now, before, engine::FrameRecorder::kMaxRegions, &regions);
    EXPECT_EQ(static_cast<int>(change), static_cast<int>(c.change)) << c.name;
    if (c.change == DrawChange::Part) {
      EXPECT_EQ(show(regions), c.regions) << c.name;
    }
  }
}

TEST(DrawLists, TheStillStartEndsAtTheFirstDifferenceWithNoClipOpen) {
  struct Case {
    const char* before;
    const char* now;
    std::size_t still;
  };
  const Case cases[] = {
      {"q 0 0 10 10 q 20 20 5 5", "q 0 0 10 10 q 20 20 5 5", 2},
      {"q 0 0 10 10 q 20 20 5 5", "q 0 0 10 10 q 21 20 5 5", 1},
      {"q 0 0 10 10 p 0 0 50 50 q 1 1 5 5 q 2 2 5 5 P",
       "q 0 0 10 10 p 0 0 50 50 q 1 1 5 5 q 3 2 5 5 P", 1},
      {"q 0 0 10 10 p 0 0 50 50 q 1 1 5 5 P q 9 9 1 1",
       "q 0 0 10 10 p 0 0 50 50 q 1 1 5 5 P q 8 9 1 1", 4},
      {"q 1 0 10 10", "q 0 0 10 10", 0},
  };
  for (const Case& c : cases) {
    DrawList before, now;
    build(before, c.before);
    build(now, c.now);
    EXPECT_EQ(DrawList::stillPrefix(now, before), c.still) << c.before << " -> " << c.now;
  }
}

// A picture that covers the whole frame opaquely hides what was drawn before it.
TEST(DrawLists, TheFirstShownDrawIsTheLastThatCoversTheFrameOpaquely) {
  DrawList list;
  list.begin(engine::Size(kW, kH));
  engine::Vertex cover[4], part[4];
  const float xs[4] = {0.f, kW, kW, 0.f}, ys[4] = {0.f, 0.f, kH, kH};
  for (int k = 0; k < 4; ++k) {
    cover[k].x = xs[k];
    cover[k].y = ys[k];
    part[k].x = xs[k] / 2;
    part[k].y = ys[k] / 2;
  }
  list.addQuads(nullptr, part, 1, engine::BlendMode::Normal);
  list.addQuads(nullptr, cover, 1, engine::BlendMode::Normal);
  list.addQuads(nullptr, part, 1, engine::BlendMode::Normal);
  cover[2].a = 254;  // not opaque: hides nothing
  list.addQuads(nullptr, cover, 1, engine::BlendMode::Normal);
  list.finish();
  EXPECT_EQ(list.shown(), 1u);
  EXPECT_TRUE(list.drawsInto(0, 1, Rect(10, 10, 5, 5)));
  EXPECT_FALSE(list.drawsInto(0, 1, Rect(250, 400, 5, 5)));
}

TEST(RegionSets, MergeOverlapsAndNeighboursKeepFarOnesApartAndStayInTheFrame) {
  struct Case {
    const char* name;
    std::vector<Rect> add;
    std::size_t most;
    const char* regions;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"overlapping", {Rect(10, 10, 20, 20), Rect(20, 20, 20, 20)}, 6, "8,8 34x34"},
      // Apart, their common pixels would be drawn twice, however large the union.
      {"crossing bars", {Rect(50, 300, 300, 4), Rect(200, 50, 4, 500)}, 6, "48,48 304x504"},
      {"far apart", {Rect(10, 10, 4, 4), Rect(300, 500, 4, 4)}, 6, "8,8 8x8; 298,498 8x8"},
      {"close neighbours", {Rect(10, 10, 4, 4), Rect(20, 10, 4, 4)}, 6, "8,8 18x8"},
      {"down to the most",
       {Rect(10, 10, 4, 4), Rect(300, 500, 4, 4), Rect(10, 500, 4, 4)},
       2,
       "8,8 8x8; 8,498 298x8"},
      {"past the edges", {Rect(-5, 590, 10, 20)}, 6, "0,588 7x12"},
      {"fractional edges", {Rect(10.5f, 10.25f, 4.f, 4.5f)}, 6, "8,8 9x9"},
      {"not finite", {Rect(10, 10, inf, 4)}, 6, "0,0 400x600"},
      {"empty", {Rect(500, 700, 4, 4)}, 6, ""},
  };
  for (const Case& c : cases) {
    engine::RegionSet set(engine::Size(kW, kH));
    for (const Rect& r : c.add) set.add(r);
    set.finish(c.most);
    EXPECT_EQ(show(set.rects()), c.regions) << c.name;
  }
}

TEST(RegionSets, ManyScatteredRectanglesStayFewAndCoverEveryOne) {
  engine::RegionSet set(engine::Size(kW, kH));
  std::vector<Rect> added;
  for (int i = 0; i < 40; ++i) {
    const Rect r(static_cast<float>((i * 97) % 380), static_cast<float>((i * 53) % 580), 6, 6);
    added.push_back(r);
    set.add(r);
  }
  set.finish(6);
  EXPECT_LE(set.rects().size(), 6u);
  for (const Rect& r : added) {
    bool inside = false;
    for (const Rect& g : set.rects()) {
      inside = inside || (g.minX() <= r.minX() && g.minY() <= r.minY() && g.maxX() >= r.maxX() &&
                          g.maxY() >= r.maxY());
    }
    EXPECT_TRUE(inside) << show(r);
  }
  for (std::size_t i = 0; i < set.rects().size(); ++i) {
    for (std::size_t j = i + 1; j < set.rects().size(); ++j) {
      const Rect o = set.rects()[i].intersection(set.rects()[j]);
      EXPECT_FALSE(o.size.width > 0 && o.size.height > 0) << "regions overlap";
    }
  }
}

}  // namespace
