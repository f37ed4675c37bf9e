// An SDL window with an OpenGL ES 2.0 context, current on the calling thread.
// With `offscreen` it uses SDL's off-screen video driver (EGL on Mesa), so it
// works without a display: the desktop program's --headless mode, the render
// tests and the frame benchmark draw through it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/frame_layout.h"

struct SDL_Window;

namespace desktop {

struct GLWindowOptions {
  int width = 540;
  int height = 960;
  std::string title = "Zendara";
  bool offscreen = false;
  // Sync swaps to the display (ignored off-screen).
  bool vsync = true;
  // The user may resize the window (ignored off-screen).
  bool resizable = false;
  // Start full-screen at the desktop's resolution (ignored off-screen).
  bool fullscreen = false;
  // Where the window's content opens, in points (ignored off-screen); when
  // not placed, it opens centred.
  bool placed = false;
  int x = 0;
  int y = 0;
};

class GLWindow {
 public:
  // Null, with the reason in `error`, when SDL or GL refuses.
  static std::unique_ptr<GLWindow> create(const GLWindowOptions& options, std::string* error);
  ~GLWindow();
  GLWindow(const GLWindow&) = delete;
  GLWindow& operator=(const GLWindow&) = delete;

  // Throws the GL context away and makes a new one, as a phone does when it
  // takes the surface away: every GL object made so far is gone.
  bool recreateContext(std::string* error);
  void makeCurrent();
  void swap();
  // Swaps, then clears the new back buffer. A driver may give the back buffer
  // the window's new size only at a swap, at its next use; llvmpipe then
  // places the first draw after it by the old height. The clear is that use.
  void swapAndClear();
  // Whether presentPart() works here: it needs a way to show part of the back
  // buffer that leaves the back buffer as it is (a copy, not a swap).
  bool canPresentPart() const { return copySubBuffer_ != nullptr; }
  // Shows the pixels x, y, w, h (lower-left origin) of the back buffer and
  // nothing else; the rest of the screen keeps what it showed.
  void presentPart(int x, int y, int w, int h);
  // Waits until GL has finished every command (for timing frames).
  void finish();
  // Hands the queued commands to GL without waiting. Off-screen nothing else
  // does (no swap), and a driver then keeps queueing without bound.
  void flush();

  // The size asked for at creation, in points.
  int width() const { return width_; }
  int height() const { return height_; }
  // The window's size now, in points (it changes when the user resizes it).
  void windowSize(int* w, int* h) const;
  // Full-screen at the desktop's resolution, or back to the window; false
  // when the system refuses.
  bool setFullscreen(bool on);
  bool isFullscreen() const;
  // Asks for a new window size in points (as a user's drag would).
  void resize(int w, int h);
  // The top-left corner of the window's content, in points.
  void position(int* x, int* y) const;
  void moveTo(int x, int y);
  // What the window's frame adds around its content (title bar, borders);
  // false when the system does not say.
  bool bordersSize(int* top, int* left, int* bottom, int* right) const;
  // The usable area of every display in points (the desktop less its
  // panels), the primary first; empty when there is no display.
  static std::vector<PixelRect> usableAreas();
  // The framebuffer size in pixels (differs from the window size on HiDPI).
  void drawableSize(int* w, int* h) const;
  bool isOffscreen() const { return offscreen_; }
  SDL_Window* sdlWindow() const { return window_; }
  // GL_RENDERER of the context, e.g. "llvmpipe (...)".
  std::string glRendererName() const;

 private:
  GLWindow() = default;
  bool createContext(std::string* error);
  void findPartPresent();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  int width_ = 0;
  int height_ = 0;
  bool offscreen_ = false;
  bool vsync_ = true;
  // A copy of part of the back buffer to the window, when the context's
  // system offers one (null otherwise), with what it needs to name them.
  void (*copySubBuffer_)(void* display, unsigned long drawable, int x, int y, int w,
                         int h) = nullptr;
  void* display_ = nullptr;
  unsigned long drawable_ = 0;
};

}  // namespace desktop
