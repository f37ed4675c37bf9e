// The game in a browser page: a WebGL canvas with our GLES2 renderer, one
// finger from touch or mouse events, Web Audio, the settings store in
// IndexedDB, page visibility as background and foreground, and a lost WebGL
// context handled like the phone's lost surface. It starts the game through
// the same entry points the Android host calls.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Entry.h"
#include "engine/engine.h"
#include "engine/frame_recorder.h"
#include "engine/gl_renderer.h"
#include "game/PlayLayer.h"
#include "game/PracticeLayer.h"
#include "platform/web/test_hooks.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_input.h"

extern "C" {
int zd_js_config(const char* name, int fallback);
void zd_js_config_string(const char* name, char* out, int size);
void zd_js_save_data();
void zd_js_started();
}

namespace {

const char* const kCanvas = "#canvas";
const char* const kTitleFont = "/fonts/ui-title.otf";
const char* const kFullFont = "/fonts/ui.otf";

struct Page {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  std::unique_ptr<engine::GLRenderer> renderer;
  // Frames redraw only what changed, over the canvas's kept pixels.
  std::unique_ptr<engine::FrameRecorder> recorder;
  std::unique_ptr<engine::Director> director;
  std::unique_ptr<engine::SettingsStore> store;
  int width = 0, height = 0;  // game pixels (the canvas's drawing buffer)
  bool fixedClock = false;    // tests step the clock themselves
  bool background = false;
  bool contextLost = false;
  std::unique_ptr<web::OneFinger> finger;
  // The title's hold: until this time (seconds) the game takes no frame and
  // what the player does waits in `queued`, as on a phone whose main
  // thread sleeps; the page itself stays live.
  double holdUntil = 0;
  bool holdPending = false;  // a hold to report the end of (for tests)
  std::vector<std::function<void()>> queued;
  double lastFrame = 0;
  int flushesSeen = 0;
  bool started = false;
  bool redraw = true;  // fixed clock: something changed since the last picture
};

Page& page() {
  static Page* p = new Page();
  return *p;
}

// Canvas CSS pixels (origin top left) to game pixels (origin lower left).
engine::Vec2 toGame(double cssX, double cssY) {
  Page& p = page();
  double cw = 0, ch = 0;
  emscripten_get_element_css_size(kCanvas, &cw, &ch);
  const double sx = cw > 0 ? p.width / cw : 1.0;
  const double sy = ch > 0 ? p.height / ch : 1.0;
  return {static_cast<float>(cssX * sx), static_cast<float>(p.height - cssY * sy)};
}

bool holding() {
  const Page& p = page();
  return p.holdUntil > 0 && emscripten_get_now() / 1000.0 < p.holdUntil;
}

// Input now, or after the hold.
void deliver(std::function<void()> f) {
  if (holding()) {
    page().queued.push_back(std::move(f));
  } else {
    f();
  }
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const engine::Vec2 at = toGame(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
    const long id = t.identifier;
    deliver([type, id, at] {
      web::OneFinger& f = *page().finger;
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) f.fingerDown(id, at);
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) f.fingerMove(id, at);
      if (type == EMSCRIPTEN_EVENT_TOUCHEND) f.fingerUp(id, at);
      if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) f.fingerCancel(id, at);
    });
  }
  return EM_TRUE;  // no scrolling, zooming or emulated mouse events
}

// The canvas's position on the page, for mouse events seen on the window.
EM_JS(double, zd_canvas_left, (), { return Module.canvas.getBoundingClientRect().left; });
EM_JS(double, zd_canvas_top, (), { return Module.canvas.getBoundingClientRect().top; });

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
  const engine::Vec2 at = toGame(static_cast<double>(e->clientX) - zd_canvas_left(),
                                 static_cast<double>(e->clientY) - zd_canvas_top());
  const bool left = e->button == 0, leftHeld = (e->buttons & 1) != 0;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && left) {
    deliver([at] { page().finger->mouseDown(at); });
    return EM_TRUE;
  }
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE && leftHeld) {
    deliver([at] { page().finger->mouseMove(at); });
  }
  if (type == EMSCRIPTEN_EVENT_MOUSEUP && left) deliver([at] { page().finger->mouseUp(at); });
  return EM_FALSE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
  if (e->repeat) return EM_FALSE;
  if (std::string(e->key) == "Escape") {
    deliver([] { page().director->keyBack(); });
    return EM_TRUE;
  }
  return EM_FALSE;
}

void enterBackground() {
  Page& p = page();
  if (p.background) return;
  p.background = true;
  p.finger->setBackground(true);
  zendara::enterBackground();
  web::audioBackground(true);
}

void enterForeground() {
  Page& p = page();
  if (!p.background) return;
  p.background = false;
  p.finger->setBackground(false);
  web::audioBackground(false);
  zendara::enterForeground();
  p.lastFrame = emscripten_get_now() / 1000.0;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (e->hidden) {
    enterBackground();
  } else {
    enterForeground();
  }
  return EM_FALSE;
}

bool makeContext() {
  Page& p = page();
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_FALSE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;
  attrs.premultipliedAlpha = EM_TRUE;
  // The canvas keeps its pixels between frames: a frame redraws only what
  // changed, and one that changed nothing draws nothing, so the browser
  // has nothing new to composite.
  attrs.preserveDrawingBuffer = EM_TRUE;
  attrs.majorVersion = 1;
  attrs.minorVersion = 0;
  p.context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (p.context <= 0) return false;
  return emscripten_webgl_make_context_current(p.context) == EMSCRIPTEN_RESULT_SUCCESS;
}

EM_BOOL onContextLost(int, const void*, void*) {
  page().contextLost = true;
  engine::logWarn("web: the WebGL context was lost; waiting for it to come back");
  return EM_TRUE;  // lets the browser restore it
}

// What the phone does with a new surface: the renderer starts again in the
// new context and every scene stays as it was.
EM_BOOL onContextRestored(int, const void*, void*) {
  Page& p = page();
  emscripten_webgl_destroy_context(p.context);
  p.context = 0;
  if (!makeContext()) {
    engine::logError("web: the WebGL context came back but cannot be used");
    return EM_TRUE;
  }
  p.contextLost = false;
  p.redraw = true;
  // The new context's canvas holds nothing of ours.
  p.renderer->forgetKeptFrame();
  p.recorder->invalidate();
  zendara::rendererInit(p.width, p.height);
  engine::log("web: the WebGL context is back; %d textures to upload again",
              static_cast<int>(engine::TextureCache::getInstance()->all().size()));
  return EM_TRUE;
}

// A flushed store reaches IndexedDB: the file is written in memory first
// (temporary file and rename), then the whole data folder is synced in one
// transaction.
void saveIfFlushed() {
  Page& p = page();
  const int flushes = p.store->flushCount();
  if (flushes == p.flushesSeen) return;
  p.flushesSeen = flushes;
  zd_js_save_data();
}

// What the last drawing changed, counted in pixels, and taken off the
// renderer's list of pixels still to show (the browser shows them all).
void countPixels() {
  Page& p = page();
  int part[4];
  p.renderer->takeUnshownScreenPart(part);
  double pixels = 0;
  if (p.recorder->consumeChange()) {
    for (const engine::Rect& r : p.recorder->lastChangedRegions()) {
      pixels += static_cast<double>(r.size.width) * r.size.height;
    }
  }
  web::recordFramePixels(pixels, static_cast<double>(p.width) * p.height);
}

void frame(float dt) {
  Page& p = page();
  if (p.contextLost) return;
  p.director->mainLoop(dt);
  saveIfFlushed();
}

void tick() {
  Page& p = page();
  const double now = emscripten_get_now() / 1000.0;
  const double dt = std::clamp(now - p.lastFrame, 0.0, 0.25);
  p.lastFrame = now;
  // A hidden page draws nothing (browsers mostly stop its frames anyway).
  if (p.background) return;
  if (holding()) {
    // The title's first picture stands while it holds still: one frame
    // that starts the scene and moves nothing.
    if (!p.started && !p.contextLost) {
      frame(0.f);
      countPixels();
      p.started = true;
      zd_js_started();
    }
    return;
  }
  if (p.holdPending) {
    p.holdPending = false;
    EM_ASM({ Module.zdHoldOver = performance.now(); });
  }
  if (!p.queued.empty()) {
    std::vector<std::function<void()>> queued;
    queued.swap(p.queued);
    for (auto& f : queued) f();
  }
  if (p.fixedClock) {
    // Game time moves only when a test steps it; the picture follows.
    if (p.redraw && !p.contextLost) p.director->drawScene();
    p.redraw = false;
  } else {
    const double start = emscripten_get_now();
    frame(static_cast<float>(dt));
    const double ms = emscripten_get_now() - start;
    web::recordFrameTime(ms);
    web::recordFrameWork(ms, p.recorder->lastFrameWork());
  }
  if (!p.contextLost) countPixels();
  if (!p.started) {
    p.started = true;
    zd_js_started();
  }
}

}  // namespace

namespace web {

void stepFixed(double seconds) {
  Page& p = page();
  // Whole frames of the animation interval, as the desktop's scripted mode.
  // Only the last frame is drawn: drawing changes no state, and software
  // WebGL would spend seconds on frames nobody sees.
  double left = seconds;
  const auto interval = [&] { return std::max(p.director->getAnimationInterval(), 1.0 / 1000.0); };
  p.director->setRenderContext(nullptr);
  for (double step = interval(); left >= step * 0.5; step = interval()) {
    frame(static_cast<float>(step));
    left -= step;
  }
  p.director->setRenderContext(p.recorder.get());
  if (!p.contextLost) p.director->drawScene();
  p.redraw = true;
}

void assetsArrived() {
  Page& p = page();
  // The whole font in place of the title's cut: the same face, so the same
  // metrics; labels lay themselves out again with it.
  if (engine::font::uiFontPath() == kTitleFont && access(kFullFont, R_OK) == 0) {
    if (engine::font::loadUIFont(kFullFont)) {
      p.recorder->invalidate();
      p.redraw = true;
    }
  }
}

engine::Size gameSize() {
  return {static_cast<float>(page().width), static_cast<float>(page().height)};
}

}  // namespace web

// The game's log in the browser's console: warnings and errors always, the
// rest only with ?verbose=1, so that a player's console stays quiet.
namespace {

EM_JS(void, zd_console, (int level, const char* text), {
  var t = UTF8ToString(text);
  if (level >= 6)
    console.error(t);
  else if (level == 5)
    console.warn(t);
  else
    console.log(t);
});

void routeLog(bool verbose) {
  engine::setLogQuiet(true);
  engine::setLogSink([verbose](const engine::LogLine& line) {
    if (line.priority < engine::kLogWarn && !verbose) return;
    const std::string text = line.tag.empty() ? line.text : line.tag + ": " + line.text;
    zd_console(line.priority, text.c_str());
  });
}

}  // namespace

int main() {
  Page& p = page();
  routeLog(zd_js_config("verbose", 0) != 0);
  p.width = zd_js_config("width", 540);
  p.height = zd_js_config("height", 960);
  p.fixedClock = zd_js_config("fixedClock", 0) != 0;
  char lang[16] = {0};
  zd_js_config_string("lang", lang, sizeof lang);
  engine::platform::setDeviceLanguage(lang[0] ? lang : "en");
  const int seed = zd_js_config("seed", 0);
  if (seed != 0) {
    // A repeatable board, for comparing the page with the desktop program.
    PlayLayer::setRandomForTesting(seed,
                                   [n = 7u]() mutable { return n = n * 1103515245u + 12345u; });
    PracticeLayer::setRandomForTesting([n = static_cast<uint32_t>(seed)]() mutable {
      return static_cast<long>((n = n * 1103515245u + 12345u) >> 1);
    });
  }

  // The title's cut of the font first; the whole one comes with the rest.
  const char* font = access(kTitleFont, R_OK) == 0 ? kTitleFont : kFullFont;
  if (!engine::font::loadUIFont(font)) {
    engine::logError("web: the font did not load");
    EM_ASM({
      if (Module.zdFail) Module.zdFail('font');
    });
    return 1;
  }
  engine::Assets::setSearchPath("/assets");
  p.store = std::make_unique<engine::SettingsStore>("/data/settings.txt");
  engine::SettingsStore::setInstance(p.store.get());
  p.flushesSeen = p.store->flushCount();

  emscripten_set_canvas_element_size(kCanvas, p.width, p.height);
  if (!makeContext()) {
    EM_ASM({
      if (Module.zdFail) Module.zdFail('webgl');
    });
    return 1;
  }
  engine::GLRendererOptions ro;
  ro.keptScreen = true;
  // The benchmark's counts of pixels drawn (a pass over every quad).
  ro.pixelCounting = zd_js_config("countPixels", 0) != 0;
  p.renderer = std::make_unique<engine::GLRenderer>(ro);
  if (!p.renderer->init()) {
    EM_ASM({
      if (Module.zdFail) Module.zdFail('webgl');
    });
    return 1;
  }
  engine::AudioEngine::setBackend(web::createWebAudio());
  p.director = std::make_unique<engine::Director>(
      engine::Size(static_cast<float>(p.width), static_cast<float>(p.height)));
  p.recorder = std::make_unique<engine::FrameRecorder>(*p.renderer);
  engine::TouchDispatcher* touches = p.director->getTouchDispatcher();
  web::OneFinger::Sink sink;
  sink.began = [touches](int id, const engine::Vec2& at) {
    page().redraw = true;
    touches->touchBegan(id, at);
  };
  sink.moved = [touches](int id, const engine::Vec2& at) { touches->touchMoved(id, at); };
  sink.ended = [touches](int id, const engine::Vec2& at) {
    page().redraw = true;
    touches->touchEnded(id, at);
  };
  sink.cancelled = [touches](int id, const engine::Vec2& at) {
    page().redraw = true;
    touches->touchCancelled(id, at);
  };
  p.finger = std::make_unique<web::OneFinger>(std::move(sink));
  // The title's one-second hold, without blocking the page: in real time
  // the game waits for it (see tick); a test's stepped clock has no real
  // time to wait, as the desktop's scripts sleep outside game time.
  engine::platform::setSleepHandler([](unsigned seconds) {
    Page& q = page();
    if (q.fixedClock) return;
    q.holdUntil = std::max(q.holdUntil, emscripten_get_now() / 1000.0 + seconds);
    q.holdPending = true;
  });
  p.director->setRenderContext(p.recorder.get());
  web::installHost();
  engine::log("web: %dx%d, language %s", p.width, p.height, lang);
  EM_ASM({ Module.zdMainAt = performance.now(); });
  zendara::rendererInit(p.width, p.height);

  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, onTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, onMouse);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, onKey);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, onVisibility);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_TRUE, onContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, EM_TRUE, onContextRestored);

  p.lastFrame = emscripten_get_now() / 1000.0;
  emscripten_set_main_loop(tick, 0, 0);
  return 0;
}
