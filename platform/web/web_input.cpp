#include "platform/web/web_input.h"

namespace web {

void OneFinger::down(const engine::Vec2& at) {
  touching_ = true;
  id_ = nextId_++;
  at_ = at;
  if (sink_.began) sink_.began(id_, at);
}

void OneFinger::end(const engine::Vec2& at, bool cancelled) {
  if (!touching_) return;
  touching_ = false;
  finger_ = kNone;
  const auto& to = cancelled ? sink_.cancelled : sink_.ended;
  if (to) to(id_, at);
}

void OneFinger::fingerDown(long finger, const engine::Vec2& at) {
  if (touching_ || background_) return;
  finger_ = finger;
  down(at);
}

void OneFinger::fingerMove(long finger, const engine::Vec2& at) {
  if (!touching_ || finger != finger_) return;
  at_ = at;
  if (sink_.moved) sink_.moved(id_, at);
}

void OneFinger::fingerUp(long finger, const engine::Vec2& at) {
  if (touching_ && finger == finger_) end(at, false);
}

void OneFinger::fingerCancel(long finger, const engine::Vec2& at) {
  if (touching_ && finger == finger_) end(at, true);
}

void OneFinger::mouseDown(const engine::Vec2& at) {
  if (touching_ || background_) return;
  finger_ = kNone;
  down(at);
}

void OneFinger::mouseMove(const engine::Vec2& at) {
  if (!touching_ || finger_ != kNone) return;
  at_ = at;
  if (sink_.moved) sink_.moved(id_, at);
}

void OneFinger::mouseUp(const engine::Vec2& at) {
  if (touching_ && finger_ == kNone) end(at, false);
}

void OneFinger::setBackground(bool background) {
  background_ = background;
  if (background) end(at_, true);
}

}  // namespace web
