// The encyclopedia builds its 111 rows from scratch when it opens, on every
// sort press and on every return from a person's detail view. Each of those
// happens inside one frame, so each must stay well under 16 ms. Measured in
// the headless harness at 768 x 1024 with every person unlocked (portraits,
// not placeholders), including the frame that follows and drains the nodes
// the rebuild threw away; the *Drawn runs also draw that frame on software GL
// (Mesa, off-screen), next to a frame without a rebuild for comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "encyclopedia/Zukan.h"
#include "engine/engine.h"
#include "engine/gl_renderer.h"
#include "platform/desktop/gl_window.h"
#include "platform/headless/harness.h"
#include "progress/Knowledge.h"
#include "progress/Progress.h"

namespace {

constexpr float kWidth = 768;
constexpr float kHeight = 1024;

struct Setup {
  std::unique_ptr<harness::Harness> h;
  Zukan* z = nullptr;

  explicit Setup(bool english, int unlocked = progress::kPersonCount) {
    h = std::make_unique<harness::Harness>(engine::Size(kWidth, kHeight));
    for (int i = 0; i < unlocked; ++i) h->store().setIntegerForKey(progress::unlockKey(i), 1);
    h->store().setIntegerForKey(progress::kHumanOpenKey, 1);
    h->store().setIntegerForKey(progress::kLangKey, english ? 1 : 0);
    h->runScene(engine::Scene::create());
  }

  void open() {
    engine::Scene* scene = Zukan::scene();
    z = static_cast<Zukan*>(scene->getChildren().front());
    z->setSoundMode(1);
    h->director().pushScene(scene);
    h->step();
  }

  void close() {
    h->director().popScene();
    h->step();
    z = nullptr;
  }
};

// Scene creation: roster, tables, furniture and the first list.
void BM_ZukanOpen(benchmark::State& state) {
  Setup s(state.range(0) == 1);
  s.open();  // textures and glyphs cached, as on every later visit
  s.close();
  for (auto _ : state) {
    s.open();
    state.PauseTiming();
    s.close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ZukanOpen)->Arg(0)->Arg(1)->ArgName("english")->Unit(benchmark::kMillisecond);

// The first visit of a process: every picture is decoded on the way, one
// portrait per unlocked person.
void BM_ZukanOpenCold(benchmark::State& state) {
  Setup s(false, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    engine::TextureCache::purge();
    state.ResumeTiming();
    s.open();
    state.PauseTiming();
    s.close();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ZukanOpenCold)
    ->Arg(0)
    ->Arg(30)
    ->Arg(111)
    ->ArgName("unlocked")
    ->Unit(benchmark::kMillisecond);

// One press of the kana button: the old list goes, a new one is built.
void BM_ZukanSortPress(benchmark::State& state) {
  Setup s(state.range(0) == 1);
  s.open();
  for (auto _ : state) {
    s.z->SortGoju();
    s.h->step();
  }
  s.close();
}
BENCHMARK(BM_ZukanSortPress)->Arg(0)->Arg(1)->ArgName("english")->Unit(benchmark::kMillisecond);

// The same with every person asked before: each row also gets its mastery mark.
void BM_ZukanSortPressAllMarked(benchmark::State& state) {
  Setup s(false);
  progress::Knowledge k;
  k.games = 40;
  for (int i = 0; i < progress::kPersonCount; ++i)
    k.person[i] = {3, 3, 40, 1 + i % progress::kTopBox};
  progress::writeKnowledge(s.h->store(), k);
  s.open();
  for (auto _ : state) {
    s.z->SortGoju();
    s.h->step();
  }
  s.close();
}
BENCHMARK(BM_ZukanSortPressAllMarked)->Unit(benchmark::kMillisecond);

void BM_ZukanEraPress(benchmark::State& state) {
  Setup s(false);
  s.open();
  for (auto _ : state) {
    s.z->SortJidai();
    s.h->step();
  }
  s.close();
}
BENCHMARK(BM_ZukanEraPress)->Unit(benchmark::kMillisecond);

// The back button of the detail view: the view goes, the furniture and the
// list come back at the saved scroll position.
void BM_ZukanReturnFromDetail(benchmark::State& state) {
  Setup s(state.range(0) == 1);
  s.open();
  for (auto _ : state) {
    state.PauseTiming();
    engine::ControlButton* portrait = s.z->getPortraitButton(100);
    s.z->PushHuman(portrait, engine::kControlEventTouchDown);
    s.h->advance(0.4f);
    s.h->advance(0.4f);  // past the double-tap window of the previous return
    engine::ControlButton* back = s.z->getBackButton();
    state.ResumeTiming();
    s.z->ListBack(back, engine::kControlEventTouchDown);
    s.h->step();
  }
  s.close();
}
BENCHMARK(BM_ZukanReturnFromDetail)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("english")
    ->Unit(benchmark::kMillisecond);

// The same with every frame drawn.
struct DrawnSetup {
  std::unique_ptr<desktop::GLWindow> window;
  std::unique_ptr<engine::GLRenderer> renderer;
  std::unique_ptr<Setup> setup;
  std::string error;

  bool make() {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    desktop::GLWindowOptions options;
    options.width = static_cast<int>(kWidth);
    options.height = static_cast<int>(kHeight);
    options.offscreen = true;
    window = desktop::GLWindow::create(options, &error);
    if (!window) return false;
    engine::GLRendererOptions ro;
    ro.offscreen = true;
    renderer = std::make_unique<engine::GLRenderer>(ro);
    if (!renderer->init()) {
      error = "the renderer does not start";
      return false;
    }
    setup = std::make_unique<Setup>(false);
    setup->h->director().setRenderContext(renderer.get());
    setup->open();
    setup->h->step(2);  // textures resident
    return true;
  }
  ~DrawnSetup() {
    if (setup && setup->z) setup->close();
    setup.reset();
    renderer.reset();
    window.reset();
  }
};

void BM_ZukanFrameDrawn(benchmark::State& state) {
  DrawnSetup d;
  if (!d.make()) {
    state.SkipWithError(d.error.c_str());
    return;
  }
  for (auto _ : state) d.setup->h->step();
}
BENCHMARK(BM_ZukanFrameDrawn)->Unit(benchmark::kMillisecond);

void BM_ZukanSortPressDrawn(benchmark::State& state) {
  DrawnSetup d;
  if (!d.make()) {
    state.SkipWithError(d.error.c_str());
    return;
  }
  for (auto _ : state) {
    d.setup->z->SortGoju();
    d.setup->h->step();
  }
}
BENCHMARK(BM_ZukanSortPressDrawn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
