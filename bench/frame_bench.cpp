// Drawing one frame on software GL (Mesa, off-screen): a 10,000-particle
// rain over a full-screen background at 768 x 1024, batched as the game draws
// it and with one draw call per sprite and particle, in the same run. The
// ratio of the two frame times is printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/gl_renderer.h"
#include "platform/desktop/gl_window.h"

namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;
constexpr int kParticles = 10000;

engine::Image gradient(int w, int h) {
  engine::Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned char* p = img.rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      p[0] = static_cast<unsigned char>(20 + x * 60 / w);
      p[1] = static_cast<unsigned char>(30 + y * 80 / h);
      p[2] = 90;
      p[3] = 255;
    }
  }
  return img;
}

// The window, the renderer and the scene, made once and shared by both runs
// so they draw exactly the same frame.
struct RainScene {
  std::unique_ptr<desktop::GLWindow> window;
  std::unique_ptr<engine::GLRenderer> renderer;
  std::unique_ptr<engine::GLRenderer> unbatched;  // every quad its own call
  std::unique_ptr<engine::Director> director;
  engine::ParticleSystem* rain = nullptr;

  bool make(std::string* error) {
    desktop::GLWindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.offscreen = true;
    window = desktop::GLWindow::create(options, error);
    if (!window) return false;
    engine::GLRendererOptions o;
    o.offscreen = true;
    renderer = std::make_unique<engine::GLRenderer>(o);
    o.batching = false;
    unbatched = std::make_unique<engine::GLRenderer>(o);
    if (!renderer->init() || !unbatched->init()) {
      *error = "the renderer does not start";
      return false;
    }
    director = std::make_unique<engine::Director>(engine::Size(kWidth, kHeight));
    director->setRenderContext(renderer.get());

    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* background = engine::Sprite::createWithTexture(
        engine::Texture::createWithImage(gradient(kWidth, kHeight), "background"));
    background->setAnchorPoint({0, 0});
    scene->addChild(background);
    engine::Image drop;
    drop.width = 2;
    drop.height = 8;
    drop.rgba.assign(static_cast<std::size_t>(drop.width) * drop.height * 4, 200);
    rain = engine::ParticleSystem::createRain(kParticles);
    rain->setTexture(engine::Texture::createWithImage(std::move(drop), "drop"));
    rain->setPosition(kWidth / 2.f, static_cast<float>(kHeight));
    rain->setPosVar({kWidth / 2.f, 0.f});
    // Long-lived drops, so the system stays full while the frames are timed.
    rain->setLife(30.f);
    rain->setEmissionRate(kParticles / 2.f);
    scene->addChild(rain);
    director->runWithScene(scene);
    // Two and a half seconds of rain: every particle out and alive.
    for (int i = 0; i < 150; ++i) director->mainLoop(1.f / 60.f);
    director->stopAnimation();  // the frames below only draw
    return rain->getParticleCount() == kParticles;
  }

  void tearDown() {
    director.reset();
    engine::TextureCache::purge();
    engine::AutoreleasePool::instance().drain();
    unbatched.reset();
    renderer.reset();
    window.reset();
  }
};

RainScene* g_scene = nullptr;

void drawFrames(benchmark::State& state, bool batching) {
  if (!g_scene) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  engine::GLRenderer& renderer = batching ? *g_scene->renderer : *g_scene->unbatched;
  g_scene->director->setRenderContext(&renderer);
  for (auto _ : state) {
    g_scene->director->drawScene();
    g_scene->window->finish();  // count the rasterising, not only the queueing
  }
  state.counters["draw_calls"] = renderer.lastFrameDrawCalls();
  state.counters["quads"] = g_scene->rain->getParticleCount() + 1;
  g_scene->director->setRenderContext(g_scene->renderer.get());
}

void BM_RainFrameBatched(benchmark::State& state) {
  drawFrames(state, true);
}
void BM_RainFrameOneCallPerQuad(benchmark::State& state) {
  drawFrames(state, false);
}

BENCHMARK(BM_RainFrameBatched)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RainFrameOneCallPerQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's time per frame (milliseconds) for the closing ratio:
// the mean over repetitions when there are several.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const std::string& name = r.run_name.function_name;
      if (r.run_type == Run::RT_Iteration) {
        sums_[name] += r.GetAdjustedRealTime();
        counts_[name] += 1;
      } else if (r.aggregate_name == "mean") {
        means_[name] = r.GetAdjustedRealTime();
      }
    }
  }
  double millisecondsPerFrame(const std::string& name) const {
    auto m = means_.find(name);
    if (m != means_.end()) return m->second;
    auto s = sums_.find(name);
    return s == sums_.end() ? 0.0 : s->second / counts_.at(name);
  }

 private:
  std::map<std::string, double> sums_, means_;
  std::map<std::string, int> counts_;
};

}  // namespace

int main(int argc, char** argv) {
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  engine::setLogQuiet(true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  RainScene scene;
  std::string error;
  if (scene.make(&error)) {
    g_scene = &scene;
    std::printf("GL: %s, %dx%d, %d particles + 1 background\n",
                scene.window->glRendererName().c_str(), kWidth, kHeight, kParticles);
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "frame_bench: %s\n",
                 error.empty() ? "the rain did not fill up" : error.c_str());
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double batched = reporter.millisecondsPerFrame("BM_RainFrameBatched");
  const double single = reporter.millisecondsPerFrame("BM_RainFrameOneCallPerQuad");
  if (batched > 0 && single > 0) {
    std::printf("frame time, one call per quad / batched: %.1f ms / %.2f ms = %.1fx\n", single,
                batched, single / batched);
  }
  g_scene = nullptr;
  scene.tearDown();
  benchmark::Shutdown();
  return 0;
}
