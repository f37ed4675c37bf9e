// The meteor of a correct touch through its first 24 frames (a tight pile
// for about a dozen, then spread out into a half-size target), drawn at
// 768 x 1024 over a full-screen background in the same run,
// in interleaved rounds: every particle; the brighter subset drawn the
// general way as whole squares, and with its proven-white core cut out; and
// the subset spread between the rasteriser's threads (whole squares). Prints
// per frame the median milliseconds of each (the frame less the background
// alone), how long until it was handed to GL, the pixels each covers, and
// the ratios.
//
//   meteor_bench [--rounds N] [--way N]   (--way: time only that way)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/gl_renderer.h"
#include "tests/support/meteor_stage.h"

using namespace engine;

namespace {

using meteorstage::kH;
using meteorstage::kW;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

struct Way {
  const char* name;
  bool saving, cut, visible;
  int groups;
  // Its renderer, timed (every call waits for GL) or not.
  GLRenderer* renderer(meteorstage::Stage& stage, bool timed) const {
    GLRendererOptions o = meteorstage::offscreen();
    o.piles.fillSaving = saving;
    o.piles.coreCut = cut;
    o.subsetGroups = groups;
    o.callTiming = timed;
    return stage.renderer(std::string(name) + (timed ? ", timed" : ""), o);
  }
};
const Way kWays[] = {
    {"background alone", true, true, false, 0},
    {"every particle", false, false, true, 0},
    {"subset, whole squares", true, false, true, 0},
    {"subset, core cut out", true, true, true, 0},
    {"subset, spread", true, true, true, GLRenderer::kDefaultSubsetGroups},
};
constexpr int kWayCount = sizeof kWays / sizeof kWays[0];

}  // namespace

int main(int argc, char** argv) {
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setLogQuiet(true);
  int rounds = 15;
  int only = -1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--way") == 0 && i + 1 < argc) {
      only = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: meteor_bench [--rounds N] [--way N]\n");
      return 2;
    }
  }
  meteorstage::Stage stage;
  std::string error;
  if (!stage.open(&error)) {
    std::fprintf(stderr, "meteor_bench: %s\n", error.c_str());
    return 1;
  }
  for (const Way& w : kWays) {
    if (!w.renderer(stage, false) || !w.renderer(stage, true)) {
      std::fprintf(stderr, "meteor_bench: the renderer does not start\n");
      return 1;
    }
  }
  {
    Director& director = stage.director();
    stage.addBackground();
    // As the board makes it, kept on the scene for all the frames measured.
    ParticleSystem* meteor = meteorstage::boardMeteor();
    meteor->setAutoRemoveOnFinish(false);
    stage.scene()->addChild(meteor, 10);
    desktop::GLWindow* window = &stage.window();
    std::printf("GL: %s, %dx%d, %d rounds\n", window->glRendererName().c_str(), kW, kH, rounds);
    std::printf("%5s %9s | %-22s %9s %9s %10s %6s\n", "frame", "particles", "drawn", "ms median",
                "handed", "pixels", "quads");
    double sums[kWayCount] = {};
    for (int frame = 0; frame < 24; ++frame) {
      director.mainLoop(1.f / 60.f);
      if (frame % 2 != 0) continue;
      std::vector<double> ms[kWayCount];
      std::vector<double> handed[kWayCount];  // until the frame is handed to GL
      double pixels[kWayCount] = {};
      int quads[kWayCount] = {};
      // Pixels covered, from one fenced frame each.
      for (int w = 0; w < kWayCount; ++w) {
        meteor->setVisible(kWays[w].visible);
        GLRenderer* renderer = kWays[w].renderer(stage, true);
        stage.drawWith(*renderer);
        quads[w] = renderer->lastFrameQuads();
        for (const GLRenderer::CallCost& c : renderer->lastFrameCalls()) {
          if (c.kind == GLRenderer::CallCost::Kind::Draw) pixels[w] += c.pixels;
        }
      }
      for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < kWayCount; ++k) {
          const int w = (k + r) % kWayCount;  // each way goes first in turn
          if (only >= 0 && w != only && w != 0) continue;
          meteor->setVisible(kWays[w].visible);
          GLRenderer* renderer = kWays[w].renderer(stage, false);
          window->finish();
          const auto t0 = std::chrono::steady_clock::now();
          stage.drawWith(*renderer);
          const auto tSubmit = std::chrono::steady_clock::now();
          window->finish();
          handed[w].push_back(std::chrono::duration<double, std::milli>(tSubmit - t0).count());
          ms[w].push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                  .count());
        }
      }
      const double base = median(ms[0]);
      for (int w = 0; w < kWayCount; ++w) {
        const double m = median(ms[w]) - (w == 0 ? 0 : base);
        sums[w] += m;
        if (ms[w].empty()) continue;
        std::printf("%5d %9d | %-22s %9.2f %9.2f %10.0f %6d%s\n", frame, meteor->getParticleCount(),
                    kWays[w].name, m, median(handed[w]) - (w == 0 ? 0 : median(handed[0])),
                    pixels[w] - (w == 0 ? 0 : pixels[0]), quads[w] - (w == 0 ? 0 : quads[0]),
                    w == 0 ? "  (the whole frame)" : "");
      }
    }
    std::printf(
        "sum over the frames, ms: every particle %.1f, whole squares %.1f, cut %.1f, spread %.1f\n",
        sums[1], sums[2], sums[3], sums[4]);
    if (sums[4] > 0) {
      std::printf(
          "every particle / spread: %.2fx; whole squares / spread: %.2fx; cut / spread: %.2fx\n",
          sums[1] / sums[4], sums[2] / sums[4], sums[3] / sums[4]);
    }
  }
  stage.close();
  return 0;
}
