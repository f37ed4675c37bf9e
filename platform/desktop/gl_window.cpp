#include "platform/desktop/gl_window.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <dlfcn.h>

#include <cstring>

#include "platform/desktop/keep_libraries.h"

namespace desktop {

namespace {

void setError(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + SDL_GetError();
}

// Whether a space-separated extension list names `name` as a whole word.
bool listsExtension(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[n] == '\0' || p[n] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

template <typename Fn>
Fn libraryFunction(void* library, const char* name) {
  return reinterpret_cast<Fn>(dlsym(library, name));
}

}  // namespace

std::unique_ptr<GLWindow> GLWindow::create(const GLWindowOptions& options, std::string* error) {
  if (options.width <= 0 || options.height <= 0) {
    if (error) *error = "the window size must be positive";
    return nullptr;
  }
  if (options.offscreen) {
    // Must be chosen before the video subsystem starts.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    setError(error, "SDL video does not start");
    return nullptr;
  }
  std::unique_ptr<GLWindow> w(new GLWindow());
  w->offscreen_ = options.offscreen;
  w->vsync_ = options.vsync && !options.offscreen;
  w->width_ = options.width;
  w->height_ = options.height;

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  // High-DPI displays give a framebuffer larger than the window's points,
  // which the game's frame uses in full (SDL_GL_GetDrawableSize).
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!options.offscreen && options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (!options.offscreen && options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const bool placed = options.placed && !options.offscreen;
  w->window_ = SDL_CreateWindow(options.title.c_str(),
                                placed ? options.x : static_cast<int>(SDL_WINDOWPOS_CENTERED),
                                placed ? options.y : static_cast<int>(SDL_WINDOWPOS_CENTERED),
                                options.width, options.height, flags);
  if (!w->window_) {
    setError(error, "no window");
    return nullptr;
  }
  if (!w->createContext(error)) return nullptr;
  return w;
}

bool GLWindow::createContext(std::string* error) {
  SDL_GLContext ctx = SDL_GL_CreateContext(window_);
  if (!ctx) {
    setError(error, "no OpenGL ES 2.0 context");
    return false;
  }
  context_ = ctx;
  keepLoadedLibrariesForLeakReports();
  if (SDL_GL_MakeCurrent(window_, ctx) != 0) {
    setError(error, "the OpenGL ES context cannot be made current");
    return false;
  }
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  if (!version || std::strncmp(version, "OpenGL ES", 9) != 0) {
    if (error) *error = std::string("the context is not OpenGL ES: ") + (version ? version : "?");
    return false;
  }
  findPartPresent();
  if (vsync_) {
    // Adaptive first, plain vsync next; no sync at all is fine too, since the
    // frame loop paces itself.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  return true;
}

GLWindow::~GLWindow() {
  if (context_) {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GLWindow::recreateContext(std::string* error) {
  if (context_) {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
  }
  return createContext(error);
}

void GLWindow::makeCurrent() {
  if (context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void GLWindow::swap() {
  SDL_GL_SwapWindow(window_);
}

void GLWindow::swapAndClear() {
  SDL_GL_SwapWindow(window_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// On X with GLX (what SDL picks for a GL ES context where the driver offers
// one), GLX_MESA_copy_sub_buffer copies part of the back buffer to the
// window; a software driver then sends just those pixels to the server
// instead of the whole window. GLX is only asked when SDL has its library
// loaded already, and only about the context current now, so an EGL context
// (Wayland, or X without GLX) simply goes without.
void GLWindow::findPartPresent() {
  copySubBuffer_ = nullptr;
  display_ = nullptr;
  drawable_ = 0;
  if (offscreen_) return;
  void* glx = dlopen("libGL.so.1", RTLD_NOW | RTLD_NOLOAD);
  if (!glx) return;
  using GetPointer = void* (*)();
  using GetDrawable = unsigned long (*)();
  using QueryContext = int (*)(void*, void*, int, int*);
  using QueryExtensions = const char* (*)(void*, int);
  using GetProcAddress = void* (*)(const unsigned char*);
  using CopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);
  const auto currentContext = libraryFunction<GetPointer>(glx, "glXGetCurrentContext");
  const auto currentDisplay = libraryFunction<GetPointer>(glx, "glXGetCurrentDisplay");
  const auto currentDrawable = libraryFunction<GetDrawable>(glx, "glXGetCurrentDrawable");
  const auto queryContext = libraryFunction<QueryContext>(glx, "glXQueryContext");
  const auto queryExtensions = libraryFunction<QueryExtensions>(glx, "glXQueryExtensionsString");
  const auto getProcAddress = libraryFunction<GetProcAddress>(glx, "glXGetProcAddressARB");
  void* context = currentContext ? currentContext() : nullptr;
  if (context && currentDisplay && currentDrawable && queryContext && queryExtensions &&
      getProcAddress) {
    void* display = currentDisplay();
    const unsigned long drawable = currentDrawable();
    constexpr int kGlxScreen = 0x800C;
    int screen = 0;
    if (display && drawable && queryContext(display, context, kGlxScreen, &screen) == 0 &&
        listsExtension(queryExtensions(display, screen), "GLX_MESA_copy_sub_buffer")) {
      copySubBuffer_ = reinterpret_cast<CopySubBuffer>(
          getProcAddress(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
      display_ = display;
      drawable_ = drawable;
    }
  }
  dlclose(glx);  // SDL keeps it loaded while the window has its context
}

void GLWindow::presentPart(int x, int y, int w, int h) {
  if (!copySubBuffer_ || w <= 0 || h <= 0) return;
  copySubBuffer_(display_, drawable_, x, y, w, h);
}

void GLWindow::finish() {
  glFinish();
}

void GLWindow::flush() {
  glFlush();
}

void GLWindow::drawableSize(int* w, int* h) const {
  SDL_GL_GetDrawableSize(window_, w, h);
  if (*w <= 0 || *h <= 0) {
    *w = width_;
    *h = height_;
  }
}

void GLWindow::windowSize(int* w, int* h) const {
  SDL_GetWindowSize(window_, w, h);
  if (*w <= 0 || *h <= 0) {
    *w = width_;
    *h = height_;
  }
}

bool GLWindow::setFullscreen(bool on) {
  return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool GLWindow::isFullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void GLWindow::resize(int w, int h) {
  SDL_SetWindowSize(window_, w, h);
}

void GLWindow::position(int* x, int* y) const {
  SDL_GetWindowPosition(window_, x, y);
}

void GLWindow::moveTo(int x, int y) {
  SDL_SetWindowPosition(window_, x, y);
}

bool GLWindow::bordersSize(int* top, int* left, int* bottom, int* right) const {
  if (offscreen_) return false;
  return SDL_GetWindowBordersSize(window_, top, left, bottom, right) == 0;
}

std::vector<PixelRect> GLWindow::usableAreas() {
  std::vector<PixelRect> areas;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return areas;
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) {
      areas.push_back(PixelRect{r.x, r.y, r.w, r.h});
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return areas;
}

std::string GLWindow::glRendererName() const {
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "";
}

}  // namespace desktop
