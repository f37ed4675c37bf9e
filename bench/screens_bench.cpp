// What each screen costs a frame, on software GL (Mesa, off-screen) at
// 768 x 1024: the real scenes driven headless the way a player drives them
// (title after its intro, a game with its bursts, the lose screen with its
// rain, the encyclopedia list while it is dragged, a person's page). Then the
// peers: the same rain of 10,000 and of 100,000 sprites drawn by our
// renderer, by SDL2's own (software and OpenGL ES 2 back ends, each with
// SDL_RenderGeometry in two corner orders and with SDL_RenderCopy), by SFML's
// vertex array (when the bench is built with SFML and an X display is there:
// run it under xvfb-run) and by one plain CPU loop, in one run, with wall
// time, CPU time across threads and every ratio. The machine is shared:
// compare medians and same-run ratios.
//
//   screens_bench [--touches N] [--frames N] [--rounds N]
//                 [--only screens|board|peer] [--passes] [--recorder]
//                 [--subset-groups N] [--whole-game [WxH ...]]
//
// Beside the milliseconds, each screen prints its work counted exactly, as
// any GPU pays it: blended pixels in screens (overdraw), draw calls, program
// and texture switches, vertices, texture uploads after the screen's first
// frame, and our CPU time until the frame is handed to GL (this thread's).
// --whole-game: one whole game, every frame counted, through the recorder as
// the program draws, at 540x960, 1080x2400 and 1440x3200 (or the sizes
// given), each ending with one summary line. It draws the general way, as
// on any GPU (--subset-groups N: spread as on a software rasteriser).
// --idle: the screens without bursts (title, settings, help, ranking, list)
// left alone for 10 s after their intro (the title's 8 s, 25 s for the
// others: the settings screen plays for 20 s, its last petals fade by 24):
// the frames drawn and the share of the frame's pixels written, counted
// exactly.
//
// --recorder: the screens draw through the frame recorder, as the program
// does (only what changed is redrawn; unchanged frames cost nothing).
// --subset-groups N: a full-size particle subset drawn in N groups (0: the
// general way; see GLRendererOptions::subsetGroups).
// --passes: only the board with its bursts, every GL call fenced and timed,
// then where a frame's time goes: per kind of pass, milliseconds and pixels
// covered (the median frame and the worst one).
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/Entry.h"
#include "engine/engine.h"
#include "engine/frame_recorder.h"
#include "engine/gl_renderer.h"
#include "game/PlayLayer.h"
#include "platform/desktop/gl_window.h"
#include "platform/headless/harness.h"
#include "progress/Progress.h"
#include "title/TopMenu.h"

#ifdef ZENDARA_BENCH_SFML
#include <GLES2/gl2.h>
#include <unistd.h>

#include <SFML/Graphics.hpp>
#endif

using namespace engine;

namespace {

constexpr int kWidth = 768;
constexpr int kHeight = 1024;
constexpr float kDt = 1.f / 60.f;

struct Config {
  int touches = 8;   // correct touches timed in the game (30 frames each)
  int frames = 120;  // timed frames of the other screens
  int rounds = 5;    // rounds of the peer comparison
  int peerFrames = 40;
  bool screens = true;
  bool peer = true;
  bool passes = false;
  bool boardOnly = false;
  bool recorder = false;
  int subsetGroups = -1;  // the renderer's own choice
  bool wholeGame = false;
  bool idle = false;
  // --why: what the worst frames uploaded and cost; --why-calls: also the
  // calls of the frame with the most (every call timed).
  bool why = false, whyCalls = false;
  std::vector<std::pair<int, int>> sizes;  // of the whole game
};

double nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double cpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// This thread's CPU time: the game's own work and the driver's on this
// thread, not the rasteriser's threads.
double threadCpuMs() {
  return cpuMs(CLOCK_THREAD_CPUTIME_ID);
}

// A premultiplied channel as straight colour, for the peers that blend so.
unsigned char straightChannel(unsigned c, unsigned a) {
  return static_cast<unsigned char>(a ? std::min(255u, (c * 255u + a / 2) / a) : 0u);
}

// The process's peak resident memory since the last reset, in MiB.
double peakMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}
void resetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
}

template <class T>
T median(std::vector<T> v) {
  if (v.empty()) return T();
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Stats {
  std::vector<double> ms;
  std::vector<int> calls, quads;
  double peak = 0;
  // Through the recorder: the share of the frame each frame redrew, and in
  // how many regions.
  std::vector<double> redrawn;
  std::vector<int> regions;
  std::vector<double> touchMs;  // the board: each frame of a correct touch
  // The time until a frame was handed to GL (the game's own work, and
  // waits for GL within the frame).
  std::vector<double> handed, touchHanded;
  std::vector<int> sinceTouch;  // the board: each frame's place after its touch
  // Each frame's work, our CPU time until handed to GL, and whether it was
  // the first frame of its scene.
  std::vector<FrameWork> work;
  std::vector<double> cpu;
  std::vector<bool> firstOfScene;
  // The whole game: this thread's CPU time of the tap that builds the game
  // (its pictures decoded and uploaded, its texts laid out), between frames.
  double setupCpu = 0;
};

double overdraw(const FrameWork& w) {
  return w.framePixels > 0 ? w.pixelsBlended / w.framePixels : 0.0;
}

// Texture uploads in frames that were not their scene's first.
int uploadsAfterFirst(const Stats& s) {
  int n = 0;
  for (std::size_t i = 0; i < s.work.size(); ++i) {
    if (!s.firstOfScene[i]) n += s.work[i].uploads;
  }
  return n;
}

void printWork(const Stats& s) {
  if (s.work.empty()) return;
  std::vector<double> over, cpu = s.cpu;
  std::vector<int> calls, programs, textures;
  std::vector<long long> vertices;
  long long bytes = 0;
  for (std::size_t i = 0; i < s.work.size(); ++i) {
    const FrameWork& w = s.work[i];
    over.push_back(overdraw(w));
    calls.push_back(w.drawCalls);
    programs.push_back(w.programSwitches);
    textures.push_back(w.textureSwitches);
    vertices.push_back(w.vertices);
    if (!s.firstOfScene[i]) bytes += w.uploadBytes;
  }
  auto most = [](const auto& v) { return *std::max_element(v.begin(), v.end()); };
  std::printf(
      "%-26s work (median/worst): overdraw %.2f/%.2f screens, draw calls %d/%d, program switches"
      " %d/%d, texture switches %d/%d, vertices %lld/%lld, uploads after the first frame %d"
      " (%lld bytes), cpu %.2f/%.2f ms\n",
      "", median(over), most(over), median(calls), most(calls), median(programs), most(programs),
      median(textures), most(textures), median(vertices), most(vertices), uploadsAfterFirst(s),
      bytes, median(cpu), most(cpu));
}

// --- where a frame's time goes (--passes) ---

enum Pass { kClears, kPictures, kLabels, kSubset, kReduced, kComposites, kOtherParticles, kPasses };
const char* const kPassNames[kPasses] = {
    "clears",         "board pictures",   "labels",         "meteor subset (full size)",
    "reduced passes", "their composites", "other particles"};

struct PassFrame {
  double ms[kPasses] = {};
  double pixels[kPasses] = {};
  int calls[kPasses] = {};
  double total = 0;                        // the frame, fenced
  int sinceTouch = -1;                     // its place among the frames after a correct touch
  std::vector<GLRenderer::CallCost> each;  // call by call
};

Pass passOf(const GLRenderer::CallCost& c) {
  using Kind = GLRenderer::CallCost::Kind;
  if (c.kind == Kind::Clear) return kClears;
  if (c.kind == Kind::Composite) return kComposites;
  if (c.divisor > 1) return kReduced;
  if (c.gain > 1.f) return kSubset;
  const std::string& key = c.texture ? c.texture->key() : std::string();
  if (key == "<font-atlas>") return kLabels;
  if (c.blend == BlendMode::Additive || key == "<particle-dot>") return kOtherParticles;
  return kPictures;
}

PassFrame passFrame(const GLRenderer& renderer, double total) {
  PassFrame f;
  f.total = total;
  f.each = renderer.lastFrameCalls();
  for (const GLRenderer::CallCost& c : renderer.lastFrameCalls()) {
    const Pass p = passOf(c);
    f.ms[p] += c.ms;
    // Pixels of a reduced target stand for divisor^2 frame pixels; counted as drawn.
    f.pixels[p] += c.pixels;
    ++f.calls[p];
  }
  return f;
}

void printPasses(const std::vector<PassFrame>& frames) {
  if (frames.empty()) return;
  std::vector<double> totals;
  for (const PassFrame& f : frames) totals.push_back(f.total);
  const auto worst =
      std::max_element(frames.begin(), frames.end(),
                       [](const PassFrame& a, const PassFrame& b) { return a.total < b.total; });
  std::printf(
      "\nwhere a board frame's time goes (%zu frames, every call fenced): frame median"
      " %.2f ms, worst %.2f ms\n",
      frames.size(), median(totals), worst->total);
  std::printf("%-26s %10s %12s %6s | %10s %12s %6s\n", "pass", "median ms", "pixels", "calls",
              "worst: ms", "pixels", "calls");
  double sumMedian = 0;
  for (int p = 0; p < kPasses; ++p) {
    std::vector<double> ms, px;
    std::vector<int> calls;
    for (const PassFrame& f : frames) {
      ms.push_back(f.ms[p]);
      px.push_back(f.pixels[p]);
      calls.push_back(f.calls[p]);
    }
    sumMedian += median(ms);
    std::printf("%-26s %10.2f %12.0f %6d | %10.2f %12.0f %6d\n", kPassNames[p], median(ms),
                median(px), median(calls), worst->ms[p], worst->pixels[p], worst->calls[p]);
  }
  double worstSum = 0;
  for (double v : worst->ms) worstSum += v;
  std::printf("%-26s %10.2f %12s %6s | %10.2f\n", "sum of the passes", sumMedian, "", "", worstSum);
  // The slowest frame of a touch itself (frame 0), and the worst of all.
  const PassFrame* touch = nullptr;
  for (const PassFrame& f : frames) {
    if (f.sinceTouch == 0 && (!touch || f.total > touch->total)) touch = &f;
  }
  for (const PassFrame* f : {touch, &*worst}) {
    if (!f) continue;
    std::printf("%s (frame %d after its touch, %.2f ms), call by call:\n",
                f == touch ? "the slowest frame of a touch" : "the worst frame", f->sinceTouch,
                f->total);
    for (const GLRenderer::CallCost& c : f->each) {
      std::printf("  %-26s %8.2f ms %10.0f px %5d quads  /%d x%.0f %s\n", kPassNames[passOf(c)],
                  c.ms, c.pixels, c.quads, c.divisor, c.gain,
                  c.texture ? c.texture->key().c_str() : "");
    }
  }
  std::fflush(stdout);
}

void printHeader() {
  std::printf("%-26s %9s %19s %11s %13s %9s\n", "screen", "ms median", "(min-max)", "draw calls",
              "quads", "peak MiB");
}

void printRow(const char* name, const Stats& s) {
  if (s.ms.empty()) {
    std::printf("%-26s (not reached)\n", name);
    return;
  }
  const auto mm = std::minmax_element(s.ms.begin(), s.ms.end());
  char range[32], calls[32], quads[32];
  std::snprintf(range, sizeof range, "(%.2f-%.2f)", *mm.first, *mm.second);
  std::snprintf(calls, sizeof calls, "%d (%d)", median(s.calls),
                *std::max_element(s.calls.begin(), s.calls.end()));
  std::snprintf(quads, sizeof quads, "%d (%d)", median(s.quads),
                *std::max_element(s.quads.begin(), s.quads.end()));
  std::printf("%-26s %9.2f %19s %11s %13s %9.1f\n", name, median(s.ms), range, calls, quads,
              s.peak);
  printWork(s);
  if (!s.touchMs.empty()) {
    std::printf(
        "%-26s the frames of a correct touch: median %.2f ms (%.2f-%.2f), handed to GL after"
        " %.2f\n",
        "", median(s.touchMs), *std::min_element(s.touchMs.begin(), s.touchMs.end()),
        *std::max_element(s.touchMs.begin(), s.touchMs.end()), median(s.touchHanded));
    // Frame by frame after a touch, where the meteor is a tight pile and later.
    std::printf("%-26s after a touch, frame by frame (median ms):", "");
    for (int k = 0; k < 15; ++k) {
      std::vector<double> at;
      for (std::size_t i = 0; i < s.ms.size() && i < s.sinceTouch.size(); ++i) {
        if (s.sinceTouch[i] == k) at.push_back(s.ms[i]);
      }
      if (!at.empty()) std::printf(" %.1f", median(at));
    }
    std::printf("\n%-26s of which until handed to GL:", "");
    for (int k = 0; k < 15; ++k) {
      std::vector<double> at;
      for (std::size_t i = 0; i < s.handed.size() && i < s.sinceTouch.size(); ++i) {
        if (s.sinceTouch[i] == k) at.push_back(s.handed[i]);
      }
      if (!at.empty()) std::printf(" %.1f", median(at));
    }
    std::printf("\n");
  }
  if (!s.redrawn.empty()) {
    const std::size_t worst = static_cast<std::size_t>(mm.second - s.ms.begin());
    std::printf(
        "%-26s redrawn: median %.0f%% of the frame in %d region(s) (at most %d);"
        " the slowest frame %.0f%% in %d\n",
        "", 100.0 * median(s.redrawn), median(s.regions),
        *std::max_element(s.regions.begin(), s.regions.end()), 100.0 * s.redrawn[worst],
        s.regions[worst]);
  }
  std::fflush(stdout);
}

// --- the real screens ---

struct Screens {
  harness::Harness& h;
  GLRenderer& renderer;
  RenderContext& context;  // the renderer, or the program's recorder over it
  desktop::GLWindow& window;
  FrameRecorder* recorder = nullptr;         // when it is the context
  std::vector<PassFrame>* passes = nullptr;  // --passes: each frame's calls
  // --why: the pictures each frame uploaded after its scene's first, and the
  // calls of the frame with the most.
  bool why = false;
  std::unordered_map<const Texture*, unsigned> upVersions{};
  std::vector<GLRenderer::CallCost> mostCalls{};

  const Scene* lastScene = nullptr;

  void explain(const Stats& s) {
    const std::size_t i = s.work.size() - 1;
    std::string keys;
    for (Texture* t : TextureCache::getInstance()->all()) {
      const unsigned v = renderer.textures().uploadedVersion(t);
      unsigned& was = upVersions[t];
      if (v != was && v != 0) keys += " " + t->key();
      was = v;
    }
    const unsigned fv = renderer.textures().uploadedVersion(font::atlas());
    unsigned& fw = upVersions[font::atlas()];
    if (fv != fw && fv != 0) keys += " <font-atlas>";
    fw = fv;
    if ((!s.firstOfScene[i] && s.work[i].uploads > 0) || s.cpu[i] > 3.0) {
      std::printf("frame %zu%s cpu %.2f ms, uploads %d:%s\n", i,
                  s.firstOfScene[i] ? " (first of its scene)" : "", s.cpu[i], s.work[i].uploads,
                  keys.c_str());
    }
    if (context.lastFrameDrawCalls() > static_cast<int>(mostCalls.size()) &&
        context.lastFrameDrawCalls() > 0) {
      mostCalls = renderer.lastFrameCalls();
    }
  }

  void frame(Stats& s) {
    const double t0 = nowMs();
    const double c0 = threadCpuMs();
    h.director().mainLoop(kDt);
    s.cpu.push_back(threadCpuMs() - c0);
    s.handed.push_back(nowMs() - t0);
    s.work.push_back(context.lastFrameWork());
    s.firstOfScene.push_back(h.director().getRunningScene() != lastScene);
    lastScene = h.director().getRunningScene();
    if (why) explain(s);
    window.finish();  // count the rasterising, not only the queueing
    s.ms.push_back(nowMs() - t0);
    // A frame the recorder found unchanged drew nothing.
    const bool drawn = context.lastFrameDrawCalls() > 0;
    s.calls.push_back(context.lastFrameDrawCalls());
    s.quads.push_back(drawn ? renderer.lastFrameQuads() : 0);
    if (recorder) {
      double area = 0;
      for (const Rect& r : recorder->lastChangedRegions()) {
        area += static_cast<double>(r.size.width) * r.size.height;
      }
      const Size win = h.director().getWinSize();
      s.redrawn.push_back(area / (static_cast<double>(win.width) * win.height));
      s.regions.push_back(static_cast<int>(recorder->lastChangedRegions().size()));
    }
    if (passes) {
      passes->push_back(drawn ? passFrame(renderer, s.ms.back()) : PassFrame{});
      passes->back().sinceTouch = s.sinceTouch.empty() ? -1 : s.sinceTouch.back();
    }
  }
  void frames(Stats& s, int n) {
    for (int i = 0; i < n; ++i) frame(s);
  }
  // Game time that is not measured passes without drawing, but for its last
  // frame: the recorder compares the first measured frame with it, as the
  // program's would with the frame before.
  void skip(float seconds) {
    h.director().setRenderContext(nullptr);
    h.advance(seconds - kDt);
    h.director().setRenderContext(&context);
    h.director().mainLoop(kDt);
    lastScene = h.director().getRunningScene();
    window.finish();
  }
  bool tapTag(int tag) {
    Node* n = h.findByTag(tag);
    if (!n) return false;
    h.tapNode(n);
    return true;
  }
  PlayLayer* game() {
    auto all = h.findAll<PlayLayer>();
    return all.empty() ? nullptr : all.front();
  }
  Node* target(PlayLayer* g) {
    const auto& order = g->getAnswerOrder();
    const int k = g->getAnsweredCount();
    if (k < 0 || k >= static_cast<int>(order.size())) return nullptr;
    return h.findByTag(g->getBoardPerson(order[k]));
  }
  Node* wrongFace(PlayLayer* g) {
    const auto& order = g->getAnswerOrder();
    for (int k = g->getAnsweredCount() + 1; k < static_cast<int>(order.size()); ++k) {
      if (Node* n = h.findByTag(g->getBoardPerson(order[k]))) return n;
    }
    return nullptr;
  }
  // Touches the right faces to the end; the first `timed` touches are each
  // followed by half a second of measured frames.
  bool play(PlayLayer* g, int timed, Stats* s) {
    for (int guard = 0; guard < 32 && g->getRemainingCount() > 0; ++guard) {
      Node* face = target(g);
      if (!face) return false;
      h.tapNode(face);
      if (s && guard < timed) {
        for (int k = 0; k < 30; ++k) {
          s->sinceTouch.push_back(k);
          frame(*s);
        }
        s->touchMs.push_back(s->ms[s->ms.size() - 30]);
        s->touchHanded.push_back(s->handed[s->handed.size() - 30]);
      } else {
        skip(2.f / 60.f);
      }
    }
    return g->getRemainingCount() == 0;
  }
  void leaveGame() {
    tapTag(PlayLayer::kTagStop);
    skip(6.f);
  }
};

void runScreens(const Config& cfg, desktop::GLWindow& window, GLRenderer& renderer) {
  harness::Options o;
  o.windowSize = Size(kWidth, kHeight);
  o.language = "ja";
  harness::Harness h(o);
  PlayLayer::setRandomForTesting(20261223,
                                 [n = 7u]() mutable { return n = n * 1103515245u + 12345u; });
  // Every other person unlocked: the list shows portraits and placeholders.
  for (int i = 0; i < progress::kPersonCount; i += 2) {
    h.store().setIntegerForKey(progress::unlockKey(i), 1);
  }
  h.store().setIntegerForKey(progress::kHumanOpenKey, 1);
  h.store().flush();
  FrameRecorder recorder(renderer);
  RenderContext& context = cfg.recorder ? static_cast<RenderContext&>(recorder) : renderer;
  h.director().setRenderContext(&context);
  zendara::rendererInit(kWidth, kHeight);
  Screens sc{h, renderer, context, window, cfg.recorder ? &recorder : nullptr};
  sc.skip(0.1f);

  printHeader();
  Stats title, board, lose, list, detail;

  resetPeak();
  sc.skip(6.f);
  if (!cfg.boardOnly) {
    sc.frames(title, cfg.frames);
    title.peak = peakMiB();
    printRow("title after its intro", title);
  }

  resetPeak();
  std::vector<PassFrame> passes;
  if (sc.tapTag(TopMenu::kTagNormalButton)) {
    sc.skip(3.5f);
    if (cfg.passes) sc.passes = &passes;
    if (PlayLayer* g = sc.game()) sc.play(g, cfg.touches, &board);
    sc.passes = nullptr;
    board.peak = peakMiB();
    sc.leaveGame();
  }
  printRow("board, touches and bursts", board);
  if (cfg.boardOnly) {
    printPasses(passes);
    h.director().setRenderContext(nullptr);
    PlayLayer::clearRandomForTesting();
    zendara::shutdownForTests();
    return;
  }

  resetPeak();
  if (sc.tapTag(TopMenu::kTagExpertButton)) {
    sc.skip(5.2f);
    if (PlayLayer* g = sc.game()) {
      for (int i = 0; i < 60 && g->getGameTime() < g->getTimeLimit() + 1; ++i) {
        Node* wrong = sc.wrongFace(g);
        if (!wrong) break;
        h.tapNode(wrong);
        sc.skip(kDt);
      }
      if (sc.play(g, 0, nullptr)) {
        sc.skip(8.f);  // the scroll is up and the rain has filled the sky
        sc.frames(lose, cfg.frames);
      }
    }
    lose.peak = peakMiB();
    sc.leaveGame();
  }
  printRow("lose screen with rain", lose);

  resetPeak();
  if (sc.tapTag(TopMenu::kTagZukanButton)) {
    sc.skip(1.f);
    // A finger drags the list up, then back down, a little every frame.
    const float x = kWidth / 2.f;
    float y = kHeight * 0.4f;
    h.touchDown(x, y);
    for (int i = 0; i < cfg.frames; ++i) {
      y += i < cfg.frames / 2 ? 9.f : -9.f;
      h.touchMove(x, y);
      sc.frame(list);
    }
    h.touchUp(x, y);
    sc.skip(2.f);
    list.peak = peakMiB();
    printRow("list while scrolling", list);

    resetPeak();
    Node* open = nullptr;
    for (auto* b : h.findAll<ControlButton>()) {
      const int tag = b->getTag();
      if (tag < 1 || tag > progress::kPersonCount || (tag - 1) % 2 != 0) continue;
      const Vec2 c = harness::Harness::centreOf(b);
      if (c.y > 150 && c.y < kHeight * 0.8f) {
        open = b;
        break;
      }
    }
    if (open) {
      h.tapNode(open);
      sc.skip(1.5f);
      sc.frames(detail, cfg.frames);
    }
    detail.peak = peakMiB();
  } else {
    printRow("list while scrolling", list);
  }
  printRow("detail view", detail);

  std::vector<double> all;
  for (const Stats* s : {&title, &board, &lose, &list, &detail}) {
    all.insert(all.end(), s->ms.begin(), s->ms.end());
  }
  if (!all.empty()) {
    std::printf("worst frame of all screens: %.2f ms\n", *std::max_element(all.begin(), all.end()));
  }
  h.director().setRenderContext(nullptr);
  PlayLayer::clearRandomForTesting();
  zendara::shutdownForTests();
}

// --- screens left alone ---

// How much of a frame a screen left alone redraws: through the recorder, as
// the program draws, `seconds` of frames after `settle` seconds for its intro.
void idleRow(Screens& sc, const char* name, float settle, int frames) {
  sc.skip(settle);
  Stats s;
  sc.frames(s, frames);
  double pixels = 0, blended = 0, framePixels = 0;
  int drawn = 0;
  for (const FrameWork& w : s.work) {
    pixels += w.pixelsDrawn + w.pixelsCleared;
    blended += w.pixelsBlended;
    framePixels = std::max(framePixels, w.framePixels);
    drawn += w.drawCalls > 0 ? 1 : 0;
  }
  const double frame = framePixels > 0 ? framePixels : 1.0;
  std::printf(
      "%-26s left alone: %d of %zu frames drawn, %.1f%% of the frame's pixels written a frame"
      " (%.1f%% blended), this thread's cpu %.2f ms a frame\n",
      name, drawn, s.work.size(), 100.0 * pixels / frame / static_cast<double>(s.work.size()),
      100.0 * blended / frame / static_cast<double>(s.work.size()), [&] {
        double c = 0;
        for (double v : s.cpu) c += v;
        return c / static_cast<double>(s.cpu.size());
      }());
  std::fflush(stdout);
}

// Each screen from a fresh start: the title, then the screen its button opens.
void idleVisit(const Config& cfg, desktop::GLWindow& window, GLRenderer& renderer, const char* name,
               int tag) {
  harness::Options o;
  o.windowSize = Size(kWidth, kHeight);
  o.language = "ja";
  harness::Harness h(o);
  for (int i = 0; i < progress::kPersonCount; i += 2) {
    h.store().setIntegerForKey(progress::unlockKey(i), 1);
  }
  h.store().setIntegerForKey(progress::kHumanOpenKey, 1);
  h.store().flush();
  FrameRecorder recorder(renderer);
  h.director().setRenderContext(&recorder);
  zendara::rendererInit(kWidth, kHeight);
  Screens sc{h, renderer, recorder, window, &recorder};
  sc.skip(8.f);                       // the title's intro
  const int frames = cfg.frames * 5;  // 10 s at the default
  if (tag == 0) {
    idleRow(sc, name, 0.1f, frames);
  } else if (sc.tapTag(tag)) {
    idleRow(sc, name, 25.f, frames);
  } else {
    std::printf("%-26s (not reached)\n", name);
  }
  h.director().setRenderContext(nullptr);
  zendara::shutdownForTests();
}

void runIdle(const Config& cfg, desktop::GLWindow& window, GLRenderer& renderer) {
  std::printf("\nscreens left alone, %d frames each after their intro:\n", cfg.frames * 5);
  struct Visit {
    const char* name;
    int tag;  // of the title's button that opens it (0: the title)
  };
  const Visit visits[] = {{"title", 0},
                          {"settings", TopMenu::kTagSetting},
                          {"help", TopMenu::kTagHelp},
                          {"ranking", TopMenu::kTagRanking},
                          {"encyclopedia list", TopMenu::kTagZukanButton}};
  for (const Visit& v : visits) idleVisit(cfg, window, renderer, v.name, v.tag);
}

// --- one whole game, every frame counted ---

// The title, a Normal game from its countdown through every correct touch to
// the win, as the program draws it (through the recorder).
bool playWholeGame(Screens& sc, Stats& game) {
  sc.frames(game, 60);
  const double c0 = threadCpuMs();
  if (!sc.tapTag(TopMenu::kTagNormalButton)) return false;
  game.setupCpu = threadCpuMs() - c0;
  sc.frames(game, 210);  // the countdown
  PlayLayer* g = sc.game();
  if (!g) return false;
  for (int guard = 0; guard < 32 && g->getRemainingCount() > 0; ++guard) {
    Node* face = sc.target(g);
    if (!face) return false;
    sc.h.tapNode(face);
    sc.frames(game, 30);
  }
  sc.frames(game, 300);  // the win, its medal and flowers
  return g->getRemainingCount() == 0;
}

int runWholeGame(const Config& cfg, int w, int hgt) {
  std::string error;
  desktop::GLWindowOptions wo;
  wo.width = w;
  wo.height = hgt;
  wo.offscreen = true;
  auto window = desktop::GLWindow::create(wo, &error);
  if (!window) {
    std::fprintf(stderr, "screens_bench: no off-screen GL context: %s\n", error.c_str());
    return 1;
  }
  bool played = false;
  Stats game;
  {
    GLRendererOptions options;
    options.offscreen = true;
    // The work counted is what any GPU does: the general path unless asked.
    options.subsetGroups = cfg.subsetGroups < 0 ? 0 : cfg.subsetGroups;
    options.pixelCounting = true;
    // The calls are kept only while timed, which slows every frame.
    options.callTiming = cfg.whyCalls;
    GLRenderer renderer(options);
    if (!renderer.init()) {
      std::fprintf(stderr, "screens_bench: the renderer does not start\n");
      return 1;
    }
    if (renderer.subsetGroups() > 0) {
      std::printf("whole game %dx%d: subsets spread in %d groups, as on a software rasteriser\n", w,
                  hgt, renderer.subsetGroups());
    }
    harness::Options o;
    o.windowSize = Size(static_cast<float>(w), static_cast<float>(hgt));
    o.language = "ja";
    harness::Harness h(o);
    PlayLayer::setRandomForTesting(20261223,
                                   [n = 7u]() mutable { return n = n * 1103515245u + 12345u; });
    FrameRecorder recorder(renderer);
    h.director().setRenderContext(&recorder);
    zendara::rendererInit(w, hgt);
    Screens sc{h, renderer, recorder, *window, &recorder};
    sc.why = cfg.why;
    sc.skip(0.1f);
    played = playWholeGame(sc, game);
    if (cfg.whyCalls) {
      std::printf("the frame with the most draw calls, call by call:\n");
      for (const GLRenderer::CallCost& c : sc.mostCalls) {
        std::printf("  %5d quads %s%s\n", c.quads, c.texture ? c.texture->key().c_str() : "(none)",
                    c.kind == GLRenderer::CallCost::Kind::Draw ? "" : " (clear/composite)");
      }
    }
    h.director().setRenderContext(nullptr);
    PlayLayer::clearRandomForTesting();
    zendara::shutdownForTests();
  }
  char name[48];
  std::snprintf(name, sizeof name, "whole game %dx%d", w, hgt);
  printHeader();
  printRow(name, game);
  if (!played || game.work.empty()) {
    std::printf("%s: the game did not reach its end\n", name);
    return 1;
  }
  double worstOver = 0;
  int worstCalls = 0;
  for (const FrameWork& f : game.work) {
    worstOver = std::max(worstOver, overdraw(f));
    worstCalls = std::max(worstCalls, f.drawCalls);
  }
  std::printf(
      "%s: frames %zu, worst overdraw %.2f screens, worst draw calls %d, uploads after first"
      " frames %d, cpu median %.2f ms worst %.2f ms, worst frame %.1f ms\n",
      name, game.ms.size(), worstOver, worstCalls, uploadsAfterFirst(game), median(game.cpu),
      *std::max_element(game.cpu.begin(), game.cpu.end()),
      *std::max_element(game.ms.begin(), game.ms.end()));
  std::printf("%s: the tap that sets the game up, between frames: cpu %.2f ms\n", name,
              game.setupCpu);
  std::fflush(stdout);
  return 0;
}

// --- the peer: one rain scene, three renderers ---

// Keeps what a frame would draw instead of drawing it.
class Capture : public RenderContext {
 public:
  struct Run {
    Texture* texture;
    std::vector<Vertex> vertices;
  };
  std::vector<Run> runs;
  void beginFrame(const Size&) override { runs.clear(); }
  void drawQuad(Texture* t, const Vertex q[4], BlendMode b) override { drawQuads(t, q, 1, b); }
  void drawQuads(Texture* t, const Vertex* q, int n, BlendMode) override {
    runs.push_back({t, std::vector<Vertex>(q, q + 4 * n)});
  }
  void pushScissor(const Rect&) override {}
  void popScissor() override {}
  void endFrame() override {}
};

Image backgroundImage() {
  Image img;
  img.width = kWidth;
  img.height = kHeight;
  img.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      unsigned char* p = img.rgba.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
      p[0] = static_cast<unsigned char>(20 + x * 60 / kWidth);
      p[1] = static_cast<unsigned char>(30 + y * 80 / kHeight);
      p[2] = 90;
      p[3] = 255;
    }
  }
  return img;
}

// An 8 x 8 soft drop, straight alpha (SDL) or premultiplied (ours).
Image dropImage(bool premultiplied) {
  Image img;
  img.width = img.height = 8;
  img.rgba.resize(8 * 8 * 4);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const float dx = (x - 3.5f) / 4.f, dy = (y - 3.5f) / 4.f;
      const float k = std::clamp(1.f - (dx * dx + dy * dy), 0.f, 1.f);
      const auto a = static_cast<unsigned char>(k * 255.f + 0.5f);
      unsigned char* p = img.rgba.data() + (y * 8 + x) * 4;
      const unsigned char c = premultiplied ? a : 255;
      p[0] = p[1] = p[2] = c;
      p[3] = a;
    }
  }
  return img;
}

struct RainScene {
  std::unique_ptr<Director> director;
  ParticleSystem* rain = nullptr;
  int count = 10000;

  void make() {
    director = std::make_unique<Director>(Size(kWidth, kHeight));
    Scene* scene = Scene::create();
    Sprite* bg = Sprite::createWithTexture(Texture::createWithImage(backgroundImage(), "peer-bg"));
    bg->setAnchorPoint({0, 0});
    scene->addChild(bg);
    rain = ParticleSystem::createRain(count);
    rain->setTexture(Texture::createWithImage(dropImage(true), "peer-drop"));
    rain->setPosition(kWidth / 2.f, static_cast<float>(kHeight));
    rain->setPosVar({kWidth / 2.f, 0.f});
    rain->setStartSize(8.f);
    rain->setStartSizeVar(0.f);
    // As many born as die each frame: the sky stays full of falling, fading drops.
    rain->setLife(6.f);
    rain->setLifeVar(0.f);
    rain->setSpeed(120.f);
    scene->addChild(rain);
    director->runWithScene(scene);
    director->setRenderContext(nullptr);
    for (int i = 0; i < 400; ++i) director->mainLoop(kDt);
  }
};

struct SdlPeer {
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* background = nullptr;
  SDL_Texture* drop = nullptr;
  SDL_Surface* surface = nullptr;
  SDL_Window* window = nullptr;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  // Which of our corners (lower-left, lower-right, upper-right, upper-left)
  // SDL gets first: its software renderer draws a quad handed it top-left
  // first (our upper-left) at about twice the speed.
  bool topLeftFirst = false;
  // Each drop its own SDL_RenderCopy (its colour as the texture's colour and
  // alpha modulation) instead of one SDL_RenderGeometry.
  bool copies = false;

  ~SdlPeer() {
    if (background) SDL_DestroyTexture(background);
    if (drop) SDL_DestroyTexture(drop);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
  }

  bool makeTextures() {
    Image bg = backgroundImage();
    Image d = dropImage(false);
    background = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                   bg.width, bg.height);
    drop = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, d.width,
                             d.height);
    if (!background || !drop) return false;
    SDL_UpdateTexture(background, nullptr, bg.rgba.data(), bg.width * 4);
    SDL_UpdateTexture(drop, nullptr, d.rgba.data(), d.width * 4);
    SDL_SetTextureBlendMode(background, SDL_BLENDMODE_NONE);  // opaque
    SDL_SetTextureBlendMode(drop, SDL_BLENDMODE_BLEND);
    return true;
  }
  bool makeSoftware() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    return renderer && makeTextures();
  }
  bool makeGLES2() {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    window = SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 ||
        std::strcmp(info.name, "opengles2") != 0) {
      return false;
    }
    return makeTextures();
  }

  // The drops of the captured frame (our premultiplied quads, y up) as SDL
  // vertices (straight colour, y down), then the frame, waited for.
  void draw(const Capture& frame) {
    if (copies) {
      drawCopies(frame);
      return;
    }
    vertices.clear();
    indices.clear();
    for (const Capture::Run& run : frame.runs) {
      if (run.vertices.size() <= 4) continue;  // the background: a plain copy below
      for (std::size_t q = 0; q + 3 < run.vertices.size(); q += 4) {
        const int base = static_cast<int>(vertices.size());
        static const int kOurs[4] = {0, 1, 2, 3}, kTopLeft[4] = {3, 2, 1, 0};
        const int* order = topLeftFirst ? kTopLeft : kOurs;
        for (int k = 0; k < 4; ++k) {
          const Vertex& v = run.vertices[q + order[k]];
          const unsigned a = v.a;
          SDL_Vertex s;
          s.position = {v.x, kHeight - v.y};
          s.color = {straightChannel(v.r, a), straightChannel(v.g, a), straightChannel(v.b, a),
                     static_cast<Uint8>(a)};
          s.tex_coord = {v.u, v.v};
          vertices.push_back(s);
        }
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
      }
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, background, nullptr, nullptr);
    SDL_RenderGeometry(renderer, drop, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
    waitForFrame();
  }
  void drawCopies(const Capture& frame) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, background, nullptr, nullptr);
    for (const Capture::Run& run : frame.runs) {
      if (run.vertices.size() <= 4) continue;
      for (std::size_t q = 0; q + 3 < run.vertices.size(); q += 4) {
        const Vertex& lo = run.vertices[q];
        const Vertex& hi = run.vertices[q + 2];
        const unsigned a = lo.a;
        SDL_SetTextureColorMod(drop, straightChannel(lo.r, a), straightChannel(lo.g, a),
                               straightChannel(lo.b, a));
        SDL_SetTextureAlphaMod(drop, static_cast<Uint8>(a));
        const SDL_FRect to{lo.x, kHeight - hi.y, hi.x - lo.x, hi.y - lo.y};
        SDL_RenderCopyF(renderer, drop, nullptr, &to);
      }
    }
    waitForFrame();
  }
  // Reading a pixel waits until the frame is really drawn.
  void waitForFrame() {
    Uint32 pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
  }
};

#ifdef ZENDARA_BENCH_SFML
// SFML's vertex array (its way to draw many sprites of one texture in one
// call) into an off-screen render texture, straight colours as SFML blends.
// Its contexts are GLX ones and need an X display.
struct SfmlPeer {
  sf::RenderTexture target;
  sf::Texture background, drop;
  sf::VertexArray drops{sf::Quads};
  float dropSide = 8.f;

  bool make() {
    Image bg = backgroundImage();
    Image d = dropImage(false);
    if (!target.create(kWidth, kHeight) || !background.create(bg.width, bg.height) ||
        !drop.create(d.width, d.height)) {
      return false;
    }
    background.update(bg.rgba.data());
    drop.update(d.rgba.data());
    dropSide = static_cast<float>(d.width);
    return true;
  }
  void draw(const Capture& frame) {
    drops.clear();
    for (const Capture::Run& run : frame.runs) {
      if (run.vertices.size() <= 4) continue;
      for (const Vertex& v : run.vertices) {
        const unsigned a = v.a;
        drops.append(sf::Vertex(sf::Vector2f(v.x, kHeight - v.y),
                                sf::Color(straightChannel(v.r, a), straightChannel(v.g, a),
                                          straightChannel(v.b, a), static_cast<sf::Uint8>(a)),
                                sf::Vector2f(v.u * dropSide, v.v * dropSide)));
      }
    }
    target.setActive(true);
    target.clear(sf::Color::Black);
    target.draw(sf::Sprite(background), sf::RenderStates(sf::BlendNone));
    target.draw(drops, &drop);
    target.display();
    glFinish();  // the frame really drawn
  }
};

#endif

// The floor: the same frame blended by one plain loop on one thread (the
// background copied, then each drop's texels, nearest, over its pixels).
struct CpuBlend {
  std::vector<unsigned char> frame, background, drop;
  int dropSide = 8;
  CpuBlend() {
    Image bg = backgroundImage();
    background = bg.rgba;
    drop = dropImage(true).rgba;
    frame.resize(background.size());
  }
  void draw(const Capture& capture) {
    std::copy(background.begin(), background.end(), frame.begin());
    for (const Capture::Run& run : capture.runs) {
      if (run.vertices.size() <= 4) continue;
      for (std::size_t q = 0; q + 3 < run.vertices.size(); q += 4) blendQuad(&run.vertices[q]);
    }
  }
  void blendQuad(const Vertex* v) {
    const float x0 = v[0].x, x1 = v[2].x, y0 = v[0].y, y1 = v[2].y;
    const int px0 = std::max(0, static_cast<int>(std::lround(x0)));
    const int px1 = std::min(kWidth, static_cast<int>(std::lround(x1)));
    const int py0 = std::max(0, static_cast<int>(std::lround(y0)));
    const int py1 = std::min(kHeight, static_cast<int>(std::lround(y1)));
    if (px1 <= px0 || py1 <= py0) return;
    const float su = static_cast<float>(dropSide) / (x1 - x0);
    const float sv = static_cast<float>(dropSide) / (y1 - y0);
    const unsigned cr = v[0].r, cg = v[0].g, cb = v[0].b, ca = v[0].a;
    for (int y = py0; y < py1; ++y) {
      const int ty = std::min(dropSide - 1, static_cast<int>((y1 - (y + 0.5f)) * sv));
      unsigned char* out =
          frame.data() + (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + px0) * 4;
      for (int x = px0; x < px1; ++x, out += 4) {
        const int tx = std::min(dropSide - 1, static_cast<int>((x + 0.5f - x0) * su));
        const unsigned char* t = drop.data() + (ty * dropSide + tx) * 4;
        const unsigned a = t[3] * ca / 255, keep = 255 - a;
        out[0] = static_cast<unsigned char>(t[0] * cr / 255 + out[0] * keep / 255);
        out[1] = static_cast<unsigned char>(t[1] * cg / 255 + out[1] * keep / 255);
        out[2] = static_cast<unsigned char>(t[2] * cb / 255 + out[2] * keep / 255);
        out[3] = static_cast<unsigned char>(a + out[3] * keep / 255);
      }
    }
  }
};

double processCpuMs() {
  return cpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

// Wall and CPU (across every thread) milliseconds of each frame.
struct Timed {
  std::vector<double> wall, cpu;
  template <class F>
  void frame(F&& f) {
    const double t0 = nowMs(), c0 = processCpuMs();
    f();
    wall.push_back(nowMs() - t0);
    cpu.push_back(processCpuMs() - c0);
  }
};

#ifdef ZENDARA_BENCH_SFML
// SFML's frames are drawn by this program started again (--sfml-rain): a
// thread has one current context across EGL (ours and SDL's) and GLX
// (SFML's), and SFML makes its own current behind our back. The other
// process makes the same rain and prints each frame's wall and CPU time.
bool timeSfml(int count, int frames, Timed& out) {
  if (!std::getenv("DISPLAY")) return false;
  char command[256];
  std::snprintf(command, sizeof command, "/proc/%d/exe --sfml-rain %d %d",
                static_cast<int>(::getpid()), count, frames);
  std::fflush(stdout);
  FILE* in = ::popen(command, "r");
  if (!in) return false;
  double wall = 0, cpu = 0;
  while (std::fscanf(in, "%lf %lf", &wall, &cpu) == 2) {
    out.wall.push_back(wall);
    out.cpu.push_back(cpu);
  }
  ::pclose(in);
  return !out.wall.empty();
}

// The other side: the rain of `count` drops, `frames` frames through SFML.
int runSfmlRain(int count, int frames) {
  RainScene scene;
  scene.count = count;
  scene.make();
  Capture capture;
  scene.director->setRenderContext(&capture);
  SfmlPeer peer;
  if (!peer.make()) return 1;
  Timed t;
  for (int i = 0; i < frames; ++i) {
    t.frame([&] {
      scene.director->mainLoop(kDt);
      peer.draw(capture);
    });
    std::printf("%.4f %.4f\n", t.wall.back(), t.cpu.back());
  }
  scene.director.reset();
  TextureCache::purge();
  AutoreleasePool::instance().drain();
  return 0;
}
#endif

// The rain of `count` drops, every peer in turn within each round.
void runPeerOnce(const Config& cfg, desktop::GLWindow& window, GLRenderer& ours, int count) {
  RainScene scene;
  scene.count = count;
  scene.make();
  Capture capture;
  // Each SDL back end with our corner order, top-left first, and one copy a drop.
  constexpr int kSdl = 6;
  SdlPeer peers[kSdl];
  const char* const names[kSdl] = {
      "SDL2 software, geometry",  "SDL2 software, geometry top-left",  "SDL2 software, copies",
      "SDL2 opengles2, geometry", "SDL2 opengles2, geometry top-left", "SDL2 opengles2, copies"};
  bool have[kSdl];
  for (int p = 0; p < kSdl; ++p) {
    peers[p].topLeftFirst = p % 3 == 1;
    peers[p].copies = p % 3 == 2;
    have[p] = p < 3 ? peers[p].makeSoftware() : peers[p].makeGLES2();
    if (!have[p]) std::printf("%s: not available (%s)\n", names[p], SDL_GetError());
  }
#ifndef ZENDARA_BENCH_SFML
  std::printf("SFML vertex array: not built (no SFML found when the bench was configured)\n");
#endif
  // Fewer frames of the large rain: the slowest peers take a tenth of a second.
  const int frames = count > 20000 ? std::max(5, cfg.peerFrames / 4) : cfg.peerFrames;
  CpuBlend floor;
  Timed tOurs, tPeers[kSdl], tSfml, tFloor;
  int drops = 0, calls = 0;
  for (int round = 0; round < cfg.rounds; ++round) {
    window.makeCurrent();
    scene.director->setRenderContext(&ours);
    for (int i = 0; i < frames; ++i) {
      tOurs.frame([&] {
        scene.director->mainLoop(kDt);
        window.finish();
      });
    }
    calls = ours.lastFrameDrawCalls();
    drops = scene.rain->getParticleCount();
    scene.director->setRenderContext(&capture);
    for (int p = 0; p < kSdl; ++p) {
      if (!have[p]) continue;
      for (int i = 0; i < frames; ++i) {
        tPeers[p].frame([&] {
          scene.director->mainLoop(kDt);
          peers[p].draw(capture);
        });
      }
    }
    for (int i = 0; i < frames; ++i) {
      tFloor.frame([&] {
        scene.director->mainLoop(kDt);
        floor.draw(capture);
      });
    }
  }
#ifdef ZENDARA_BENCH_SFML
  if (!timeSfml(count, cfg.rounds * frames, tSfml)) {
    std::printf("SFML vertex array: not available (no X display: run under xvfb-run)\n");
  }
#endif
  window.makeCurrent();
  scene.director->setRenderContext(nullptr);

  std::printf(
      "\nrain scene: %d drops of 8x8 from one texture over a %dx%d background, %d rounds"
      " x %d frames, same run (wall and CPU across threads, medians; each frame includes the"
      " rain's own update)\n",
      drops, kWidth, kHeight, cfg.rounds, frames);
  const double ms = median(tOurs.wall), cpu = median(tOurs.cpu);
  const double fw = median(tFloor.wall), fc = median(tFloor.cpu);
  std::printf(
      "  %-34s %7.2f ms/frame, cpu %6.2f ms (%d draw calls); %.2fx the floor's wall,"
      " %.2fx its cpu\n",
      "ours (GLES2 batch)", ms, cpu, calls, ms / fw, cpu / fc);
  auto row = [&](const char* name, const Timed& t) {
    const double w = median(t.wall), c = median(t.cpu);
    std::printf(
        "  %-34s %7.2f ms/frame, cpu %6.2f ms; ours is %.2fx faster and takes %.2fx its"
        " cpu; it takes %.2fx the floor's wall\n",
        name, w, c, w / ms, cpu / c, w / fw);
  };
  double bestSoftware = 0, bestSoftwareCpu = 0;
  for (int p = 0; p < kSdl; ++p) {
    if (!have[p]) continue;
    row(names[p], tPeers[p]);
    if (p < 3 && (bestSoftware == 0 || median(tPeers[p].wall) < bestSoftware)) {
      bestSoftware = median(tPeers[p].wall);
      bestSoftwareCpu = median(tPeers[p].cpu);
    }
  }
  if (!tSfml.wall.empty()) row("SFML vertex array", tSfml);
  std::printf("  %-34s %7.2f ms/frame, cpu %6.2f ms\n", "one-thread CPU blend (the floor)", fw, fc);
  if (bestSoftware > 0) {
    std::printf(
        "  ours against the floor: %.2fx its wall (aim 1.2x); against SDL2 software at"
        " its fastest: %.2fx its cpu (aim 1x)\n",
        ms / fw, cpu / bestSoftwareCpu);
  }
  std::fflush(stdout);
  scene.director.reset();
  TextureCache::purge();
  AutoreleasePool::instance().drain();
}

void runPeer(const Config& cfg, desktop::GLWindow& window, GLRenderer& ours) {
  for (int count : {10000, 100000}) runPeerOnce(cfg, window, ours, count);
}

bool parse(int argc, char** argv, Config& cfg) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto number = [&](int& out) {
      if (i + 1 >= argc) return false;
      out = std::max(1, std::atoi(argv[++i]));
      return true;
    };
    if (a == "--touches") {
      if (!number(cfg.touches)) return false;
    } else if (a == "--frames") {
      if (!number(cfg.frames)) return false;
    } else if (a == "--rounds") {
      if (!number(cfg.rounds)) return false;
    } else if (a == "--subset-groups" && i + 1 < argc) {
      cfg.subsetGroups = std::max(0, std::atoi(argv[++i]));
    } else if (a == "--whole-game") {
      cfg.wholeGame = true;
      int w = 0, h = 0;
      while (i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
        cfg.sizes.emplace_back(w, h);
        ++i;
      }
    } else if (a == "--why" || a == "--why-calls") {
      cfg.why = true;
      cfg.whyCalls = cfg.whyCalls || a == "--why-calls";
    } else if (a == "--idle") {
      cfg.idle = true;
      cfg.screens = cfg.peer = false;
    } else if (a == "--recorder") {
      cfg.recorder = true;
    } else if (a == "--passes") {
      cfg.passes = cfg.boardOnly = true;
      cfg.peer = false;
    } else if (a == "--only" && i + 1 < argc) {
      const std::string what = argv[++i];
      cfg.boardOnly = what == "board";
      cfg.screens = what == "screens" || cfg.boardOnly;
      cfg.peer = what == "peer";
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef ZENDARA_BENCH_SFML
  if (argc == 4 && std::strcmp(argv[1], "--sfml-rain") == 0) {
    setLogQuiet(true);
    return runSfmlRain(std::atoi(argv[2]), std::atoi(argv[3]));
  }
#endif
  Config cfg;
  if (!parse(argc, argv, cfg)) {
    std::fprintf(stderr,
                 "usage: screens_bench [--touches N] [--frames N] [--rounds N] "
                 "[--only screens|board|peer] [--passes] [--recorder] [--subset-groups N] "
                 "[--whole-game [WxH ...]] [--idle]\n");
    return 2;
  }
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  setLogQuiet(true);
  if (cfg.wholeGame) {
    if (cfg.sizes.empty()) cfg.sizes = {{540, 960}, {1080, 2400}, {1440, 3200}, {768, 1024}};
    int status = 0;
    for (const auto& size : cfg.sizes) status |= runWholeGame(cfg, size.first, size.second);
    SDL_Quit();
    return status;
  }
  std::string error;
  desktop::GLWindowOptions wo;
  wo.width = kWidth;
  wo.height = kHeight;
  wo.offscreen = true;
  auto window = desktop::GLWindow::create(wo, &error);
  if (!window) {
    std::fprintf(stderr, "screens_bench: no off-screen GL context: %s\n", error.c_str());
    return 1;
  }
  int status = 0;
  {
    GLRendererOptions options;
    options.offscreen = true;
    options.subsetGroups = cfg.subsetGroups;
    // As the screens and idle runs count them (the peer after the screens too).
    options.pixelCounting = cfg.screens || cfg.idle;
    options.callTiming = cfg.passes;  // only the board is measured then
    GLRenderer renderer(options);
    if (!renderer.init()) {
      std::fprintf(stderr, "screens_bench: the renderer does not start\n");
      status = 1;
    } else {
      std::printf("GL: %s, %dx%d, a full-size subset in %d group(s)\n",
                  window->glRendererName().c_str(), kWidth, kHeight, renderer.subsetGroups());
      if (cfg.screens) runScreens(cfg, *window, renderer);
      if (cfg.peer) runPeer(cfg, *window, renderer);
      if (cfg.idle) runIdle(cfg, *window, renderer);
    }
  }
  window.reset();
  SDL_Quit();
  return status;
}
