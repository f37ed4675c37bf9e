#include "engine/gl_present.h"

#include "engine/frame_recorder.h"
#include "engine/gl_renderer.h"

namespace engine {

bool ScreenPresenter::chooseTarget(bool headless, bool canPresentPart, bool fillsWindow) {
  const bool direct = !headless && canPresentPart && fillsWindow;
  if (direct == direct_) return false;
  direct_ = direct;
  renderer_.setOffscreen(!direct);
  renderer_.setKeptScreen(direct);
  return true;
}

// The frame is drawn in full then, since the target it is drawn into may have
// changed or lost what it held.
void ScreenPresenter::windowDamaged() {
  fullPresents_ = 2;
  recorder_.invalidate();
}

void ScreenPresenter::frameDrawing() {
  if (direct_ && fullPresents_ > 0) recorder_.invalidate();
}

void ScreenPresenter::present(PresentWindow& window, const PresentLayout& layout) {
  if (direct_) {
    presentDirect(window);
  } else {
    presentOffscreen(window, layout);
  }
}

// Where the window can show part of its back buffer, only the pixels that
// changed are drawn there and shown: the rest of the window keeps them from
// earlier. The whole window (the frame in the middle, the side pattern
// around it) is drawn and swapped after damage, or when it cannot show a part.
void ScreenPresenter::presentOffscreen(PresentWindow& window, const PresentLayout& l) {
  if (fullPresents_ > 0 || !window.canPresentPart()) {
    if (fullPresents_ == 0 && !renderer_.hasUnshownPixels()) return;
    if (fullPresents_ > 0) --fullPresents_;
    renderer_.presentOffscreenFramed(l.windowWidth, l.windowHeight, l.frameX, l.frameY,
                                     l.frameWidth, l.frameHeight, l.sides);
    window.swap();
    return;
  }
  int shown[4];
  if (renderer_.presentOffscreenChanges(l.windowWidth, l.windowHeight, l.frameX, l.frameY,
                                        l.frameWidth, l.frameHeight, shown)) {
    window.presentPart(shown[0], shown[1], shown[2], shown[3]);
  }
}

// Frames drawn into the back buffer: the pixels they drew are copied to the
// window. After damage the whole frame is drawn and swapped once, which also
// gives the back buffer the window's size, then drawn again into that buffer
// and copied in full.
void ScreenPresenter::presentDirect(PresentWindow& window) {
  if (fullPresents_ == 2) {
    window.swapAndClear();
    renderer_.forgetKeptFrame();  // a swap may leave the back buffer undefined
    --fullPresents_;
    return;
  }
  if (fullPresents_ > 0) --fullPresents_;
  int part[4];
  if (renderer_.takeUnshownScreenPart(part)) window.presentPart(part[0], part[1], part[2], part[3]);
}

}  // namespace engine
