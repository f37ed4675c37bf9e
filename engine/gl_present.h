// How drawn frames reach the window. Two ways: off-screen (frames go into the
// renderer's frame texture, which is copied to the window whole or by the
// part that changed) and direct (where the frame is the whole window, pixel
// for pixel, and the window can show part of its back buffer: frames are
// drawn straight into that buffer, which is then never swapped, so the GL
// goes over the changed pixels once). After damage (the system took the
// window's pixels, or it changed size) the whole window is presented twice:
// a driver may give the back buffer its new size only at a swap.
#pragma once

namespace engine {

class FrameRecorder;
class GLRenderer;
class Texture;

// What the window can do with its back buffer.
class PresentWindow {
 public:
  virtual ~PresentWindow() = default;
  // Whether presentPart() works (a copy of part of the back buffer that
  // leaves it as it is).
  virtual bool canPresentPart() const = 0;
  virtual void swap() = 0;
  // A swap, then the new back buffer cleared.
  virtual void swapAndClear() = 0;
  // Shows pixels of the back buffer (lower-left origin).
  virtual void presentPart(int x, int y, int w, int h) = 0;
};

// Where the game's frame sits in the window, in pixels (lower-left origin).
struct PresentLayout {
  int windowWidth = 0, windowHeight = 0;
  int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
  // A picture repeated around the frame (null: the clear colour).
  Texture* sides = nullptr;
};

class ScreenPresenter {
 public:
  ScreenPresenter(GLRenderer& renderer, FrameRecorder& recorder)
      : renderer_(renderer), recorder_(recorder) {}

  // Picks the way (see above) for a window and a frame that sits in it;
  // `headless` always presents off-screen. True when the way changed.
  bool chooseTarget(bool headless, bool canPresentPart, bool fillsWindow);
  bool isDirect() const { return direct_; }
  // The window lost its pixels or changed size: everything is drawn and
  // presented again.
  void windowDamaged();
  // Before a frame is drawn: a frame after damage is drawn in full.
  void frameDrawing();
  // Drawn into the back buffer, a frame needs the window's size first: one
  // frame and present before a picture is read back.
  bool needsSizingFrame() const { return direct_ && fullPresents_ == 2; }
  // Shows what frames drew since the last present.
  void present(PresentWindow& window, const PresentLayout& layout);
  // Whole-window presents still due.
  int fullPresentsDue() const { return fullPresents_; }

 private:
  void presentDirect(PresentWindow& window);
  void presentOffscreen(PresentWindow& window, const PresentLayout& layout);

  GLRenderer& renderer_;
  FrameRecorder& recorder_;
  bool direct_ = false;
  int fullPresents_ = 2;
};

}  // namespace engine
