#include "engine/single_touch.h"

#include "engine/touch.h"

namespace engine {

bool SingleTouch::down(const Vec2& at) {
  if (down_) return false;
  down_ = true;
  id_ = nextId_++;
  at_ = at;
  if (dispatcher_) dispatcher_->touchBegan(id_, at);
  return true;
}

void SingleTouch::move(const Vec2& at) {
  if (!down_) return;
  at_ = at;
  if (dispatcher_) dispatcher_->touchMoved(id_, at);
}

void SingleTouch::up(const Vec2& at) {
  if (!down_) return;
  down_ = false;
  at_ = at;
  if (dispatcher_) dispatcher_->touchEnded(id_, at);
}

void SingleTouch::cancel() {
  if (!down_) return;
  down_ = false;
  if (dispatcher_) dispatcher_->touchCancelled(id_, at_);
}

}  // namespace engine
