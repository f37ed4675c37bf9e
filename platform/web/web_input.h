// The page's one finger, as on the phone: of the browser's fingers and its
// mouse, the first that lands is followed until it lifts, and every other is
// ignored. A cancelled touch (the browser took it for a gesture, the page
// went to the background mid-press) reaches the game as a cancel, never as
// a lift that would fire the button under the finger. The one touch itself
// is the engine's, as on the desktop; this picks the browser's finger or
// mouse that feeds it. Plain C++, so the desktop's tests run it too.
#pragma once

#include "engine/single_touch.h"
#include "engine/types.h"

namespace web {

class OneFinger {
 public:
  // What reaches the game: the dispatcher's began, moved, ended, cancelled.
  using Sink = engine::SingleTouch::Sink;
  explicit OneFinger(Sink sink) : touch_(std::move(sink)) {}

  // A finger of the browser's, by its identifier.
  void fingerDown(long finger, const engine::Vec2& at);
  void fingerMove(long finger, const engine::Vec2& at);
  void fingerUp(long finger, const engine::Vec2& at);
  void fingerCancel(long finger, const engine::Vec2& at);
  // The left mouse button; it counts only while no finger is down.
  void mouseDown(const engine::Vec2& at);
  void mouseMove(const engine::Vec2& at);
  void mouseUp(const engine::Vec2& at);
  // The page went to the background: a touch in progress is cancelled and
  // no new one starts until setBackground(false).
  void setBackground(bool background);

  bool touching() const { return touch_.isDown(); }
  bool followsFinger() const { return finger_ != kNone; }

 private:
  static constexpr long kNone = -1;

  engine::SingleTouch touch_;
  bool background_ = false;
  long finger_ = kNone;  // the browser's finger we follow; kNone for the mouse
};

}  // namespace web
