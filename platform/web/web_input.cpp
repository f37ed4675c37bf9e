#include "platform/web/web_input.h"

namespace web {

void OneFinger::fingerDown(long finger, const engine::Vec2& at) {
  if (touch_.isDown() || background_) return;
  finger_ = finger;
  touch_.down(at);
}

void OneFinger::fingerMove(long finger, const engine::Vec2& at) {
  if (touch_.isDown() && finger == finger_) touch_.move(at);
}

void OneFinger::fingerUp(long finger, const engine::Vec2& at) {
  if (!touch_.isDown() || finger != finger_) return;
  finger_ = kNone;
  touch_.up(at);
}

void OneFinger::fingerCancel(long finger, const engine::Vec2& at) {
  if (!touch_.isDown() || finger != finger_) return;
  finger_ = kNone;
  touch_.cancel(at);
}

void OneFinger::mouseDown(const engine::Vec2& at) {
  if (touch_.isDown() || background_) return;
  finger_ = kNone;
  touch_.down(at);
}

void OneFinger::mouseMove(const engine::Vec2& at) {
  if (touch_.isDown() && finger_ == kNone) touch_.move(at);
}

void OneFinger::mouseUp(const engine::Vec2& at) {
  if (touch_.isDown() && finger_ == kNone) touch_.up(at);
}

void OneFinger::setBackground(bool background) {
  background_ = background;
  if (!background) return;
  finger_ = kNone;
  touch_.cancel();
}

}  // namespace web
