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
#include "pieces/Bursts.h"
#include "platform/desktop/gl_window.h"

using namespace engine;

namespace {

constexpr int kW = 768;
constexpr int kH = 1024;

Image background() {
  Image img;
  img.width = kW;
  img.height = kH;
  img.rgba.resize(static_cast<std::size_t>(kW) * kH * 4);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      unsigned char* p = img.rgba.data() + (static_cast<std::size_t>(y) * kW + x) * 4;
      p[0] = static_cast<unsigned char>(40 + (x * 50) / kW);
      p[1] = static_cast<unsigned char>(30 + (y * 40) / kH);
      p[2] = static_cast<unsigned char>(((x / 48 + y / 48) % 2) ? 70 : 20);
      p[3] = 255;
    }
  }
  return img;
}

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
  desktop::GLWindowOptions options;
  options.width = kW;
  options.height = kH;
  options.offscreen = true;
  std::string error;
  auto window = desktop::GLWindow::create(options, &error);
  if (!window) {
    std::fprintf(stderr, "meteor_bench: %s\n", error.c_str());
    return 1;
  }
  auto renderer = std::make_unique<GLRenderer>();
  renderer->setOffscreen(true);
  if (!renderer->init()) {
    std::fprintf(stderr, "meteor_bench: the renderer does not start\n");
    return 1;
  }
  {
    Director director(Size(kW, kH));
    director.setRenderContext(renderer.get());
    Scene* scene = Scene::create();
    Sprite* bg = Sprite::createWithTexture(Texture::createWithImage(background(), "bg"));
    bg->setAnchorPoint({0, 0});
    scene->addChild(bg);
    // As the board makes it, kept on the scene for all the frames measured.
    ParticleSystem* meteor = pieces::createNameMeteor({kW * 0.185f, kH * 0.78f}, kW * 0.37f);
    meteor->setAutoRemoveOnFinish(false);
    scene->addChild(meteor, 10);
    director.runWithScene(scene);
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
      auto setWay = [&](const Way& w) {
        meteor->setFillSaving(w.saving);
        meteor->setCoreCut(w.cut);
        meteor->setVisible(w.visible);
        renderer->setSubsetGroups(w.groups);
      };
      // Pixels covered, from one fenced frame each.
      for (int w = 0; w < kWayCount; ++w) {
        setWay(kWays[w]);
        renderer->setCallTiming(true);
        director.drawScene();
        renderer->setCallTiming(false);
        quads[w] = renderer->lastFrameQuads();
        for (const GLRenderer::CallCost& c : renderer->lastFrameCalls()) {
          if (c.kind == GLRenderer::CallCost::Kind::Draw) pixels[w] += c.pixels;
        }
      }
      for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < kWayCount; ++k) {
          const int w = (k + r) % kWayCount;  // each way goes first in turn
          if (only >= 0 && w != only && w != 0) continue;
          setWay(kWays[w]);
          window->finish();
          const auto t0 = std::chrono::steady_clock::now();
          director.drawScene();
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
  TextureCache::purge();
  AutoreleasePool::instance().drain();
  renderer.reset();
  window.reset();
  return 0;
}
