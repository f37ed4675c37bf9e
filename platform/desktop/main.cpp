// The desktop program: an SDL window (or SDL's off-screen driver) with an
// OpenGL ES 2.0 context, the mouse as the single touch, Escape as the back
// key, minimising as the background. It starts the game through the same
// entry points the Android host calls.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Entry.h"
#include "engine/engine.h"
#include "engine/frame_recorder.h"
#include "engine/gl_present.h"
#include "engine/gl_renderer.h"
#include "engine/scene_dump.h"
#include "game/PlayLayer.h"
#include "game/PracticeLayer.h"
#include "platform/desktop/assets_folder.h"
#include "platform/desktop/data_lock.h"
#include "platform/desktop/desktop_log.h"
#include "platform/desktop/frame_layout.h"
#include "platform/desktop/gl_window.h"
#include "platform/desktop/line_reader.h"
#include "platform/desktop/options.h"
#include "platform/desktop/script.h"
#include "platform/desktop/sdl_audio.h"
#include "platform/desktop/sdl_system.h"
#include "platform/desktop/window_place.h"
#include "platform/local_host/desktop_host.h"
#include "shell/bridge/NativeHost.h"

#ifndef ZENDARA_ASSETS_DIR
#define ZENDARA_ASSETS_DIR "assets"
#endif
#ifndef ZENDARA_VERSION
#define ZENDARA_VERSION "1.6"
#endif

namespace {

bool isDirectory(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool hasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// One program per data folder; false, with the reason, when the lock is held
// by another one or cannot be taken.
bool lockDataFolder(const std::string& dataDir, desktop::DataFolderLock* lock) {
  std::string message;
  if (lock->acquire(dataDir, &message) == desktop::DataFolderLock::Result::Held) return true;
  std::fprintf(stderr, "zendara: %s\n", message.c_str());
  return false;
}

// The folder named by --assets, else the installed game's, else the build's,
// else ./assets; empty with a message when the one chosen holds no pictures
// of the game.
std::string chooseAssetsFolder(const std::string& asked, std::string* error) {
  std::string dir = asked;
  if (dir.empty()) dir = desktop::installedAssetsFolder();
  if (dir.empty()) dir = isDirectory(ZENDARA_ASSETS_DIR) ? ZENDARA_ASSETS_DIR : "assets";
  if (!desktop::checkAssetsFolder(dir, error)) {
    *error += asked.empty() ? "; build the game first, or name the folder with --assets DIR"
                            : "; name the folder of the game's pictures and sounds";
    return std::string();
  }
  engine::log("desktop: pictures and sounds from %s", dir.c_str());
  return dir;
}

double nowSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// The window's side of presenting.
class WindowPresent : public engine::PresentWindow {
 public:
  explicit WindowPresent(desktop::GLWindow& window) : window_(window) {}
  bool canPresentPart() const override { return window_.canPresentPart(); }
  void swap() override { window_.swap(); }
  void swapAndClear() override { window_.swapAndClear(); }
  void presentPart(int x, int y, int w, int h) override { window_.presentPart(x, y, w, h); }

 private:
  desktop::GLWindow& window_;
};

// Runs the game: input, frames, lifecycle and the script commands.
class Host {
 public:
  Host(desktop::GLWindow& window, engine::GLRenderer& renderer, engine::FrameRecorder& recorder,
       engine::Director& director, bool headless, float scriptScale)
      : window_(window),
        renderer_(renderer),
        director_(director),
        headless_(headless),
        scriptScale_(scriptScale),
        layout_(static_cast<int>(director.getWinSize().width),
                static_cast<int>(director.getWinSize().height)),
        presenter_(renderer, recorder) {
    sides_ = engine::TextureCache::getInstance()->addImage("side_pattern.png");
    fitFrame();
    notePlace();
  }

  // Where the window was when it was last a window (not full-screen), and
  // whether it is full-screen now: what the next start opens as.
  desktop::WindowPlace windowPlace() const {
    desktop::WindowPlace p = place_;
    p.fullscreen = window_.isFullscreen();
    return p;
  }
  void setWindowPlace(const desktop::WindowPlace& place) { place_ = place; }

  // Until the window closes (or the process is interrupted).
  void runInteractive() {
    lastFrame_ = nowSeconds();
    while (pumpEvents() && pacedFrame()) {
    }
  }

  // 0 when the script ran to its end (or the window closed), else 1.
  int runScript(const std::vector<desktop::ScriptCommand>& commands) {
    lastFrame_ = nowSeconds();
    for (const desktop::ScriptCommand& cmd : commands) {
      if (!pumpEvents()) return 0;
      const int status = runCommand(cmd);
      if (status >= 0) return status;
    }
    return 0;
  }

  // --script -: each command read from standard input as it comes, so an
  // outside program can look (dump) before it touches. The window is kept
  // alive while no command comes; game time passes only with wait.
  // 0 at the end of the input or on quit, 1 when a command fails, 2 on a
  // line that cannot be read.
  int runStdin(float width, float height) {
    lastFrame_ = nowSeconds();
    desktop::LineReader in(0);
    int lineNo = 0;
    for (;;) {
      std::string line;
      const desktop::LineReader::Result got = in.next(&line, 50);
      if (got == desktop::LineReader::Result::End) return 0;
      if (!pumpEvents()) return 0;
      if (got == desktop::LineReader::Result::Idle) continue;
      ++lineNo;
      if (lineNo == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
      desktop::ScriptCommand cmd;
      bool isCommand = false;
      desktop::ScriptError err;
      if (!desktop::parseScriptLine(line, lineNo, width, height, &cmd, &isCommand, &err)) {
        std::fprintf(stderr, "zendara: -:%d: %s\n", err.line, err.message.c_str());
        return 2;
      }
      if (!isCommand) continue;
      const int status = runCommand(cmd);
      if (status >= 0) return status;
    }
  }

 private:
  // One command: -1 to go on, else the program's exit status.
  int runCommand(const desktop::ScriptCommand& cmd) {
    const engine::Vec2 at{cmd.x * scriptScale_, cmd.y * scriptScale_};
    switch (cmd.op) {
      case desktop::ScriptOp::Wait:
        if (!(headless_ ? advanceFixed(cmd.seconds) : advanceRealTime(cmd.seconds))) return 0;
        break;
      case desktop::ScriptOp::Tap:
        touchDown(at);
        touchUp(at);
        break;
      case desktop::ScriptOp::Down:
        touchDown(at);
        break;
      case desktop::ScriptOp::Move:
        touchMove(at);
        break;
      case desktop::ScriptOp::Up:
        touchUp(at);
        break;
      case desktop::ScriptOp::KeyBack:
        director_.keyBack();
        break;
      case desktop::ScriptOp::Background:
        enterBackground();
        break;
      case desktop::ScriptOp::Foreground:
        enterForeground();
        break;
      case desktop::ScriptOp::GLReset:
        if (!resetGL(cmd.line)) return 1;
        break;
      case desktop::ScriptOp::Shot:
        // The current state, drawn now: no game time passes. Drawn into
        // the back buffer, it must have the window's size first.
        if (presenter_.needsSizingFrame()) {
          presenter_.frameDrawing();
          director_.drawScene();
          present();
        }
        presenter_.frameDrawing();
        director_.drawScene();
        if (!renderer_.saveFramePNG(cmd.file)) {
          std::fprintf(stderr, "zendara: script line %d: cannot write %s\n", cmd.line,
                       cmd.file.c_str());
          return 1;
        }
        break;
      case desktop::ScriptOp::Click:
        click(cmd.x, cmd.y);
        break;
      case desktop::ScriptOp::Resize:
        window_.resize(static_cast<int>(cmd.x), static_cast<int>(cmd.y));
        fitFrame();
        break;
      case desktop::ScriptOp::Dump:
        if (!dumpScene(cmd)) return 1;
        break;
      case desktop::ScriptOp::Expect:
        if (!engine::sceneShowsText(director_.getRunningScene(), cmd.text)) {
          std::fprintf(stderr, "zendara: script line %d: no visible label shows \"%s\"\n", cmd.line,
                       cmd.text.c_str());
          return 1;
        }
        break;
      case desktop::ScriptOp::Quit:
        return 0;
    }
    return -1;
  }

  // The visible nodes as JSON on one line, boxes in the script's units (the
  // game's pixels, origin at the lower left), so a box's x and y can be
  // tapped as they are.
  bool dumpScene(const desktop::ScriptCommand& cmd) {
    engine::SceneJsonFrame frame;
    frame.scaleX = frame.scaleY = 1.0 / static_cast<double>(scriptScale_);
    frame.visibleOnly = true;
    const std::string json = engine::sceneJson(director_.getRunningScene(), frame) + "\n";
    if (cmd.file == "-") {
      std::fwrite(json.data(), 1, json.size(), stdout);
      if (std::fflush(stdout) == 0) return true;
    } else {
      std::FILE* f = std::fopen(cmd.file.c_str(), "wb");
      if (f) {
        const bool written = std::fwrite(json.data(), 1, json.size(), f) == json.size();
        if (std::fclose(f) == 0 && written) return true;
      }
    }
    std::fprintf(stderr, "zendara: script line %d: cannot write %s\n", cmd.line,
                 cmd.file == "-" ? "to standard output" : cmd.file.c_str());
    return false;
  }

  // False when the program should end.
  bool pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          return false;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) mouseDown(e.button.x, e.button.y);
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.state & SDL_BUTTON_LMASK) touchMove(toGame(e.motion.x, e.motion.y));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) touchUp(toGame(e.button.x, e.button.y));
          break;
        case SDL_KEYDOWN:
          if (!e.key.repeat &&
              (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
            director_.keyBack();
          } else if (!e.key.repeat && e.key.keysym.sym == SDLK_F11) {
            toggleFullscreen();
          }
          break;
        case SDL_WINDOWEVENT:
          windowEvent(e.window.event);
          if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            enterBackground();
          } else if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                     e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
            enterForeground();
          }
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fitFrame();
          break;
        default:
          break;
      }
    }
    return true;
  }

  // SDL's window point (top-left origin) to game pixels (lower-left origin),
  // through the game's frame.
  engine::Vec2 toGame(int x, int y) const {
    engine::Vec2 p;
    layout_.toGame(x, y, &p.x, &p.y);
    return p;
  }

  // A press beside the game's frame touches nothing; one inside it may drag
  // out of it, as a finger leaves a phone's edge.
  void mouseDown(int x, int y) {
    engine::Vec2 p;
    if (layout_.toGame(x, y, &p.x, &p.y)) touchDown(p);
  }

  // A click of the script: window points with the origin at the lower left.
  void click(float x, float y) {
    int ww = 0, wh = 0;
    window_.windowSize(&ww, &wh);
    const int top = wh - static_cast<int>(y);
    mouseDown(static_cast<int>(x), top);
    touchUp(toGame(static_cast<int>(x), top));
  }

  // The window's size or resolution changed: the same game, scaled to fit.
  // Frames are drawn at the frame's own pixel size, so they stay sharp.
  void fitFrame() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    window_.windowSize(&ww, &wh);
    window_.drawableSize(&pw, &ph);
    layout_.resize(ww, wh, pw, ph);
    windowDamaged();  // the frame moved: every pixel of the window is new
    const desktop::PixelRect& f = layout_.frame();
    const engine::Size game = director_.getWinSize();
    if (f.w == static_cast<int>(game.width) && f.h == static_cast<int>(game.height)) {
      renderer_.setFramePixelSize(0, 0);
    } else {
      renderer_.setFramePixelSize(f.w, f.h);
    }
    chooseTarget();
  }

  void chooseTarget() {
    if (!presenter_.chooseTarget(headless_, window_.canPresentPart(), layout_.fillsWindow())) {
      return;
    }
    engine::log("desktop: frames are drawn %s", presenter_.isDirect()
                                                    ? "into the window's back buffer"
                                                    : "off-screen and copied to the window");
  }

  void toggleFullscreen() {
    if (headless_) return;
    window_.setFullscreen(!window_.isFullscreen());
    fitFrame();
  }

  // Shows what frames drew since the last present.
  void present() {
    const desktop::PixelRect& f = layout_.frame();
    engine::PresentLayout l;
    l.windowWidth = layout_.pixelWidth();
    l.windowHeight = layout_.pixelHeight();
    l.frameX = f.x;
    l.frameY = l.windowHeight - f.y - f.h;  // lower-left origin
    l.frameWidth = f.w;
    l.frameHeight = f.h;
    l.sides = sides_.get();
    WindowPresent to(window_);
    presenter_.present(to, l);
  }

  void touchDown(const engine::Vec2& p) {
    // One button: a press while one is down means its release went unseen.
    if (touch_.isDown()) touch_.up(touch_.location());
    touch_.down(p);
  }
  void touchMove(const engine::Vec2& p) { touch_.move(p); }
  void touchUp(const engine::Vec2& p) { touch_.up(p); }

  void enterBackground() {
    if (background_) return;
    background_ = true;
    touch_.cancel();
    zendara::enterBackground();
  }
  void enterForeground() {
    if (!background_) return;
    background_ = false;
    zendara::enterForeground();
  }

  // What the host does when the system gave it a new GL context.
  bool resetGL(int line) {
    std::string error;
    if (!window_.recreateContext(&error)) {
      std::fprintf(stderr, "zendara: script line %d: glreset: %s\n", line, error.c_str());
      return false;
    }
    const engine::Size game = director_.getWinSize();
    zendara::rendererInit(static_cast<int>(game.width), static_cast<int>(game.height));
    windowDamaged();  // the new context's window buffers hold nothing of ours
    return true;
  }

  void frame(float dt) {
    presenter_.frameDrawing();
    director_.mainLoop(dt);
    if (headless_) {
      window_.flush();  // no swap does it: queued frames would pile up in memory
      return;
    }
    // A frame that drew nothing new is not presented: the window keeps what
    // it shows, unless the system took its pixels away.
    if (!background_) present();
  }

  void windowEvent(Uint8 event) {
    if (event == SDL_WINDOWEVENT_MOVED || event == SDL_WINDOWEVENT_SIZE_CHANGED) notePlace();
    if (event == SDL_WINDOWEVENT_EXPOSED || event == SDL_WINDOWEVENT_SIZE_CHANGED ||
        event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_SHOWN) {
      windowDamaged();
    }
  }
  void windowDamaged() { presenter_.windowDamaged(); }

  void notePlace() {
    if (headless_ || window_.isFullscreen()) return;
    window_.windowSize(&place_.width, &place_.height);
    window_.position(&place_.x, &place_.y);
  }

  double interval() const { return std::max(director_.getAnimationInterval(), 1.0 / 1000.0); }

  // Script time: S seconds as whole frames of the animation interval.
  bool advanceFixed(double seconds) {
    double left = seconds;
    for (double step = interval(); left >= step * 0.5; step = interval()) {
      if (!pumpEvents()) return false;
      frame(static_cast<float>(step));
      left -= step;
    }
    return true;
  }

  bool advanceRealTime(double seconds) {
    const double end = nowSeconds() + seconds;
    while (nowSeconds() < end) {
      if (!pumpEvents() || !pacedFrame()) return false;
    }
    return true;
  }

  // One frame of real elapsed time, then asleep until the next one is due;
  // input that comes meanwhile wakes the program and is handled at once.
  // False when the window closed meanwhile.
  bool pacedFrame() {
    const double start = nowSeconds();
    const double dt = std::clamp(start - lastFrame_, 0.0, 0.25);
    lastFrame_ = start;
    frame(static_cast<float>(dt));
    const double due = start + interval();
    for (;;) {
      const double left = due - nowSeconds();
      if (left < 0.001) return true;
      if (!SDL_WaitEventTimeout(nullptr, static_cast<int>(left * 1000.0))) return true;
      if (!pumpEvents()) return false;
    }
  }

  desktop::GLWindow& window_;
  engine::GLRenderer& renderer_;
  engine::Director& director_;
  bool headless_ = false;
  float scriptScale_ = 1.f;  // game pixels per script unit (high-DPI windows)
  desktop::FrameLayout layout_;
  engine::RefPtr<engine::Texture> sides_;
  engine::ScreenPresenter presenter_;
  bool background_ = false;
  engine::SingleTouch touch_{director_.getTouchDispatcher()};
  desktop::WindowPlace place_;
  double lastFrame_ = 0;
};

// --seed: every board drawn the same way, so a scripted run can be compared
// with another program's (the web page takes the same seed).
void useSeed(long seed) {
  if (seed == 0) return;
  PlayLayer::setRandomForTesting(seed, [n = 7u]() mutable { return n = n * 1103515245u + 12345u; });
  // Practice boards too, from the same seed.
  PracticeLayer::setRandomForTesting([n = static_cast<uint32_t>(seed)]() mutable {
    return static_cast<long>((n = n * 1103515245u + 12345u) >> 1);
  });
}

// The game's portrait frame in a window of w x h (points or pixels): the
// largest of the --size shape that fits, 9:16 for a landscape --size.
desktop::PixelRect startFrame(const desktop::Options& options, int w, int h) {
  return desktop::fitFrame(w, h, desktop::frameAspect(options.width, options.height));
}

// Reads the whole script of --script (none: an empty list); false, with the
// file and line on standard error, when a line cannot be read.
bool readScript(const std::string& path, float width, float height,
                std::vector<desktop::ScriptCommand>* script) {
  if (path.empty() || path == "-") return true;  // standard input: read as it comes
  desktop::ScriptError err;
  if (desktop::loadScript(path, width, height, script, &err)) return true;
  if (err.line > 0) {
    std::fprintf(stderr, "zendara: %s:%d: %s\n", path.c_str(), err.line, err.message.c_str());
  } else {
    std::fprintf(stderr, "zendara: %s\n", err.message.c_str());
  }
  return false;
}

// The UI font for Japanese and Latin text; false, with what to install, without one.
bool loadFont() {
  const std::string fontPath = engine::font::findUIFont();
  if (fontPath.empty()) {
    std::fprintf(stderr,
                 "zendara: no font for Japanese and Latin text was found.\n"
                 "Install the package fonts-noto-cjk (sudo apt-get install fonts-noto-cjk).\n");
    return false;
  }
  if (!engine::font::loadUIFont(fontPath)) {
    std::fprintf(stderr,
                 "zendara: the font %s cannot be read.\n"
                 "Reinstall the package fonts-noto-cjk.\n",
                 fontPath.c_str());
    return false;
  }
  return true;
}

// Makes the data folder (--data-dir, else the user's default) and takes its
// lock. A folder that cannot be written is still used: the game plays without
// saving and says so on screen.
// The folder --data-dir names, else the user's.
std::string dataFolderOf(const std::string& asked) {
  return asked.empty() ? desktop::defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                       : asked;
}

bool prepareDataFolder(const std::string& asked, std::string* dataDir,
                       desktop::DataFolderLock* lock) {
  *dataDir = dataFolderOf(asked);
  std::string error;
  if (!desktop::makeDirectories(*dataDir, &error)) {
    std::fprintf(stderr, "zendara: %s\n", error.c_str());
    return false;
  }
  if (!lockDataFolder(*dataDir, lock)) return false;
  if (!desktop::checkWritableFolder(*dataDir, &error)) {
    std::fprintf(stderr, "zendara: %s; progress will not be saved\n", error.c_str());
  }
  return true;
}

// SDL2_mixer, or silence when muted or when there is no audio device.
void startAudio(bool mute) {
  desktop::routeAlsaMessagesToLog();
  std::string error;
  if (mute) {
    engine::log("audio: muted (--mute); sounds are off");
    engine::AudioEngine::setBackend(nullptr);
  } else if (auto mixer = desktop::createMixerAudio(&error)) {
    engine::AudioEngine::setBackend(std::move(mixer));
  } else {
    engine::logWarn("audio: no audio device (%s); sounds are off", error.c_str());
    engine::AudioEngine::setBackend(nullptr);
  }
}

int run(const desktop::Options& options) {
  // Scripts speak in the game's pixels, as laid out in the window asked for.
  const desktop::PixelRect scriptFrame = startFrame(options, options.width, options.height);
  const auto width = static_cast<float>(scriptFrame.w);
  const auto height = static_cast<float>(scriptFrame.h);

  // A script is read in full first, so a typo fails before anything starts.
  std::vector<desktop::ScriptCommand> script;
  if (!readScript(options.script, width, height, &script)) return 2;

  if (!options.headless && !hasDisplay()) {
    std::fprintf(stderr,
                 "zendara: no display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Use --headless to run without one, for example:\n"
                 "  zendara --headless --script FILE\n");
    return 1;
  }

  if (!loadFont()) return 1;

  std::string dataDir;
  desktop::DataFolderLock lock;
  if (!prepareDataFolder(options.dataDir, &dataDir, &lock)) return 1;

  std::string error;
  const std::string assetsDir = chooseAssetsFolder(options.assetsDir, &error);
  if (assetsDir.empty()) {
    std::fprintf(stderr, "zendara: %s\n", error.c_str());
    return 1;
  }
  engine::Assets::setSearchPath(assetsDir);

  const std::string language =
      !options.language.empty()
          ? options.language
          : desktop::languageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                        std::getenv("LANG"));
  engine::platform::setDeviceLanguage(language);

  useSeed(options.seed);
  engine::SettingsStore store(dataDir + "/settings.txt");
  engine::SettingsStore::setInstance(&store);

  // A window fits the display and opens as it was left (window.txt); off
  // screen there is neither.
  const std::string placeFile = dataDir + "/window.txt";
  desktop::WindowPlace remembered;
  desktop::WindowRequest request;
  request.width = options.width;
  request.height = options.height;
  request.sizeGiven = options.sizeGiven;
  request.fullscreen = options.fullscreen;
  if (!options.headless) {
    std::string problem;
    if (desktop::readWindowPlace(placeFile, &remembered, &problem)) {
      request.remembered = &remembered;
    } else if (!problem.empty()) {
      engine::logWarn("desktop: %s; the window opens at its usual size", problem.c_str());
    }
    request.usable = desktop::GLWindow::usableAreas();
  }
  desktop::WindowStart start = desktop::chooseWindowStart(request);

  desktop::GLWindowOptions wo;
  wo.width = start.width;
  wo.height = start.height;
  wo.placed = !start.centred;
  wo.x = start.x;
  wo.y = start.y;
  wo.offscreen = options.headless;
  wo.resizable = true;
  wo.fullscreen = start.fullscreen;
  wo.title = "Zendara";
  std::unique_ptr<desktop::GLWindow> window = desktop::GLWindow::create(wo, &error);
  if (!window) {
    std::fprintf(stderr, "zendara: %s\n%s", error.c_str(),
                 options.headless ? "" : "Without a usable display, try --headless.\n");
    engine::SettingsStore::setInstance(nullptr);
    return 1;
  }
  // The title bar must be reachable too: once the system says how large the
  // window's frame is, the window is fitted again with it.
  if (!options.headless && !start.fullscreen &&
      window->bordersSize(&request.borderTop, &request.borderLeft, &request.borderBottom,
                          &request.borderRight)) {
    const desktop::WindowStart framed = desktop::chooseWindowStart(request);
    if (framed.width != start.width || framed.height != start.height) {
      window->resize(framed.width, framed.height);
    }
    if (framed.x != start.x || framed.y != start.y) window->moveTo(framed.x, framed.y);
    start = framed;
  }
  if (!options.headless) {
    engine::log("desktop: window %dx%d at %d,%d%s (asked %dx%d)", start.width, start.height,
                start.x, start.y, start.fullscreen ? ", full-screen" : "", start.layoutWidth,
                start.layoutHeight);
  }

  int status = 0;
  {
    // Frames go off-screen and are copied to the window, or straight into a
    // back buffer that is never swapped (Host::chooseTarget): either keeps the
    // last frame, so a screenshot can read it at any time.
    engine::GLRendererOptions ro;
    ro.offscreen = true;
    engine::GLRenderer renderer(ro);
    if (!renderer.init()) {
      std::fprintf(stderr, "zendara: OpenGL ES 2.0 does not work here (%s)\n",
                   window->glRendererName().c_str());
      status = 1;
    } else {
      startAudio(options.mute);
      engine::log("desktop: %dx%d, %s, language %s, data in %s", options.width, options.height,
                  window->glRendererName().c_str(), language.c_str(), dataDir.c_str());
      if (!options.headless) {
        engine::log("desktop: frames are shown %s",
                    window->canPresentPart() ? "by the parts that changed" : "whole");
      }

      // The game lays itself out once, in the frame's pixels (a high-DPI
      // framebuffer gives more of them than the window has points), for the
      // size asked for even where the window had to be smaller to fit.
      int pixelW = 0, pixelH = 0, pointW = 0, pointH = 0;
      window->drawableSize(&pixelW, &pixelH);
      window->windowSize(&pointW, &pointH);
      if (!start.fullscreen && pointW > 0 && pointH > 0 &&
          (start.layoutWidth != pointW || start.layoutHeight != pointH)) {
        pixelW = static_cast<int>(std::lround(static_cast<double>(start.layoutWidth) * pixelW /
                                              static_cast<double>(pointW)));
        pixelH = static_cast<int>(std::lround(static_cast<double>(start.layoutHeight) * pixelH /
                                              static_cast<double>(pointH)));
      }
      const desktop::PixelRect game = startFrame(options, pixelW, pixelH);
      engine::log("desktop: the game is laid out at %dx%d", game.w, game.h);
      auto director = std::make_unique<engine::Director>(
          engine::Size(static_cast<float>(game.w), static_cast<float>(game.h)));
      // Frames redraw only what changed, over the kept off-screen frame.
      engine::FrameRecorder recorder(renderer);
      director->setRenderContext(&recorder);
      // No Java VM here: the bridge hands its requests to the desktop's host.
      desktop::SdlSystem system;
      desktop::DesktopHost nativeHost(system, dataDir + "/ranking.txt");
      bridge::setNativeHost(&nativeHost);
      zendara::rendererInit(game.w, game.h);

      Host host(*window, renderer, recorder, *director, options.headless,
                static_cast<float>(game.h) / height);
      if (start.fullscreen) {
        // Back from full-screen it is the window it would have been.
        host.setWindowPlace({start.width, start.height, start.x, start.y, false});
      }
      if (options.script == "-") {
        status = host.runStdin(width, height);
      } else if (!options.script.empty()) {
        status = host.runScript(script);
      } else {
        host.runInteractive();
      }

      if (!options.headless) {
        std::string writeError;
        if (!desktop::writeWindowPlace(placeFile, host.windowPlace(), &writeError)) {
          engine::logWarn("desktop: the window's place is not kept: %s", writeError.c_str());
        }
      }
      engine::AudioEngine::getInstance()->end();
      bridge::setNativeHost(nullptr);
      director.reset();  // the scenes go first, while GL is still there
      engine::TextureCache::purge();
      engine::AudioEngine::setBackend(nullptr);  // closes the audio device
    }
  }  // the renderer frees its GL objects with the context still current
  engine::font::unload();
  window.reset();
  engine::SettingsStore::setInstance(nullptr);
  SDL_Quit();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  SDL_SetMainReady();
  desktop::Options options;
  std::string error;
  if (!desktop::parseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "zendara: %s\nTry 'zendara --help'.\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(desktop::usageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("zendara %s\n", ZENDARA_VERSION);
    return 0;
  }
  if (!desktop::startLog(options.verbose, options.logFile, dataFolderOf(options.dataDir), &error)) {
    std::fprintf(stderr, "zendara: %s\n", error.c_str());
    return 1;
  }
  const int status = run(options);
  desktop::stopLog();
  return status;
}
