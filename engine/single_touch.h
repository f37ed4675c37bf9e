// One finger at a time, as on the phone. The platform hands its presses,
// moves and releases here; the dispatcher sees one touch at a time, each with
// an id of its own. A finger taken away (the window minimised or the page
// hidden mid-press, the system cancelling the touch) reaches the handlers as
// a cancel, never as a release, so the button under the finger does not fire.
#pragma once

#include <functional>

#include "engine/types.h"

namespace engine {

class TouchDispatcher;

class SingleTouch {
 public:
  // Where the touches go: the dispatcher's began, moved, ended, cancelled.
  struct Sink {
    std::function<void(int id, const Vec2&at)> began, moved, ended, cancelled;
  };
  explicit SingleTouch(TouchDispatcher* dispatcher);
  explicit SingleTouch(Sink sink) : sink_(std::move(sink)) {}
  // A press. False, and nothing sent, while a finger is already down.
  bool down(const Vec2& at);
  // Nothing while no finger is down.
  void move(const Vec2& at);
  void up(const Vec2& at);
  // The finger is taken away: a cancel at its last point, or where the
  // system last saw it.
  void cancel();
  void cancel(const Vec2& at);

  bool isDown() const { return down_; }
  // Where the finger is, or was last.
  Vec2 location() const { return at_; }

 private:
  Sink sink_;
  bool down_ = false;
  int id_ = 0;
  int nextId_ = 1;
  Vec2 at_;
};

}  // namespace engine
