// The batch gathers the runs that one draw call each can take; no GL here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gl_batch.h"

namespace {

using engine::BlendMode;
using engine::GLBatch;
using engine::Texture;
using engine::Vertex;

// Stand-ins: the batch compares textures by address only.
Texture* const kA = reinterpret_cast<Texture*>(0x1000);
Texture* const kB = reinterpret_cast<Texture*>(0x2000);

struct Add {
  Texture* texture;
  BlendMode blend;
  int quads;  // 0 with points > 0: points
  int points;
  GLBatch::Traits traits;
};

// A draw call: its texture, blend, how many quads or points, and its traits.
struct Call {
  Texture* texture;
  BlendMode blend;
  int quads, points;
  bool white, opaque, nearest;
  bool operator==(const Call& o) const {
    return texture == o.texture && blend == o.blend && quads == o.quads && points == o.points &&
           white == o.white && opaque == o.opaque && nearest == o.nearest;
  }
};

std::string describe(const std::vector<Call>& runs) {
  std::string s;
  for (const Call& r : runs) {
    s += "[" + std::string(r.texture == kA ? "A" : "B") +
         (r.blend == BlendMode::Additive ? "+" : "") + " q" + std::to_string(r.quads) + " p" +
         std::to_string(r.points) + (r.white ? " white" : "") + (r.opaque ? " opaque" : "") +
         (r.nearest ? " nearest" : "") + "] ";
  }
  return s;
}

// The renderer's use of the batch: a run that does not take what comes is
// drawn first, as is a full one. Every add must take something.
std::vector<Call> runsOf(GLBatch& batch, const std::vector<Add>& adds) {
  std::vector<Call> runs;
  auto draw = [&]() {
    if (batch.empty()) return;
    const GLBatch::Traits& t = batch.traits();
    runs.push_back({batch.texture(), batch.blend(), batch.quadCount(),
                    static_cast<int>(batch.points().size()), !batch.holdsPoints() && t.white,
                    t.opaque, !batch.holdsPoints() && t.nearest});
    batch.clear();
  };
  for (const Add& a : adds) {
    if (a.quads > 0) {
      const std::vector<Vertex> quads(4 * static_cast<std::size_t>(a.quads));
      for (int done = 0; done < a.quads;) {
        if (!batch.takesQuads(a.texture, a.blend)) draw();
        const int n =
            batch.addQuads(a.texture, a.blend, quads.data() + 4 * done, a.quads - done, a.traits);
        if (n <= 0) {
          ADD_FAILURE() << "a run took no quads";
          return runs;
        }
        done += n;
        if (batch.isFull()) draw();
      }
    } else {
      const std::vector<engine::GLPointVertex> points(static_cast<std::size_t>(a.points));
      for (int done = 0; done < a.points;) {
        if (!batch.takesPoints(a.texture, a.blend)) draw();
        const int n = batch.addPoints(a.texture, a.blend, points.data() + done, a.points - done,
                                      a.traits.opaque);
        if (n <= 0) {
          ADD_FAILURE() << "a run took no points";
          return runs;
        }
        done += n;
      }
    }
  }
  draw();
  return runs;
}

TEST(GLBatches, RunsEndAtAnotherTextureBlendOrKindOrWhenFull) {
  const BlendMode N = BlendMode::Normal, P = BlendMode::Additive;
  const GLBatch::Traits all{true, true, true}, none{false, false, false};
  const GLBatch::Traits whiteOnly{true, false, false}, opaqueNearest{false, true, true};
  constexpr int kMax = GLBatch::kMaxQuads;
  struct Case {
    const char* name;
    bool batching;
    std::vector<Add> adds;
    std::vector<Call> runs;
  };
  const Case cases[] = {
      {"same texture and blend: one run",
       true,
       {{kA, N, 3, 0, all}, {kA, N, 5, 0, all}},
       {{kA, N, 8, 0, true, true, true}}},
      {"another texture",
       true,
       {{kA, N, 3, 0, all}, {kB, N, 2, 0, all}, {kA, N, 1, 0, all}},
       {{kA, N, 3, 0, true, true, true},
        {kB, N, 2, 0, true, true, true},
        {kA, N, 1, 0, true, true, true}}},
      {"another blend",
       true,
       {{kA, N, 3, 0, all}, {kA, P, 2, 0, all}},
       {{kA, N, 3, 0, true, true, true}, {kA, P, 2, 0, true, true, true}}},
      {"traits hold only where every quad has them",
       true,
       {{kA, N, 3, 0, whiteOnly}, {kA, N, 2, 0, opaqueNearest}},
       {{kA, N, 5, 0, false, false, false}}},
      {"a new run starts its traits afresh",
       true,
       {{kA, N, 1, 0, none}, {kB, N, 2, 0, all}},
       {{kA, N, 1, 0, false, false, false}, {kB, N, 2, 0, true, true, true}}},
      {"more quads than a call takes",
       true,
       {{kA, N, kMax + 10, 0, all}},
       {{kA, N, kMax, 0, true, true, true}, {kA, N, 10, 0, true, true, true}}},
      {"a full run, then more of the same",
       true,
       {{kA, N, kMax - 1, 0, all}, {kA, N, 2, 0, all}},
       {{kA, N, kMax, 0, true, true, true}, {kA, N, 1, 0, true, true, true}}},
      {"unbatched: every quad its own call",
       false,
       {{kA, N, 3, 0, all}},
       {{kA, N, 1, 0, true, true, true},
        {kA, N, 1, 0, true, true, true},
        {kA, N, 1, 0, true, true, true}}},
      {"points after quads of the same texture",
       true,
       {{kA, N, 2, 0, all}, {kA, N, 0, 40, all}, {kA, N, 0, 8, none}, {kA, N, 1, 0, all}},
       {{kA, N, 2, 0, true, true, true},
        {kA, N, 0, 48, false, false, false},
        {kA, N, 1, 0, true, true, true}}},
      {"more points than a call takes",
       true,
       {{kA, P, 0, kMax + 1, none}},
       {{kA, P, 0, kMax, false, false, false}, {kA, P, 0, 1, false, false, false}}},
      {"points of another texture",
       true,
       {{kA, P, 0, 40, all}, {kB, P, 0, 40, all}},
       {{kA, P, 0, 40, false, true, false}, {kB, P, 0, 40, false, true, false}}},
  };
  for (const Case& c : cases) {
    GLBatch batch(c.batching);
    const std::vector<Call> runs = runsOf(batch, c.adds);
    EXPECT_TRUE(runs == c.runs) << c.name << ": got " << describe(runs) << "; want "
                                << describe(c.runs);
    EXPECT_TRUE(batch.empty()) << c.name;
  }
}

}  // namespace
