#include "engine/single_touch.h"

#include "engine/touch.h"

namespace engine {

SingleTouch::SingleTouch(TouchDispatcher* dispatcher) {
  if (!dispatcher) return;
  sink_.began = [dispatcher](int id, const Vec2& at) { dispatcher->touchBegan(id, at); };
  sink_.moved = [dispatcher](int id, const Vec2& at) { dispatcher->touchMoved(id, at); };
  sink_.ended = [dispatcher](int id, const Vec2& at) { dispatcher->touchEnded(id, at); };
  sink_.cancelled = [dispatcher](int id, const Vec2& at) { dispatcher->touchCancelled(id, at); };
}

bool SingleTouch::down(const Vec2& at) {
  if (down_) return false;
  down_ = true;
  id_ = nextId_++;
  at_ = at;
  if (sink_.began) sink_.began(id_, at);
  return true;
}

void SingleTouch::move(const Vec2& at) {
  if (!down_) return;
  at_ = at;
  if (sink_.moved) sink_.moved(id_, at);
}

void SingleTouch::up(const Vec2& at) {
  if (!down_) return;
  down_ = false;
  at_ = at;
  if (sink_.ended) sink_.ended(id_, at);
}

void SingleTouch::cancel() {
  cancel(at_);
}

void SingleTouch::cancel(const Vec2& at) {
  if (!down_) return;
  down_ = false;
  at_ = at;
  if (sink_.cancelled) sink_.cancelled(id_, at);
}

}  // namespace engine
