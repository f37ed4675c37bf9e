#include "engine/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/render.h"

namespace engine {

namespace {
const char* const kTickKey = "ScrollView::tick";
constexpr float kAnimatedDuration = 0.15f;       // setContentOffset(animated) and the bounce back
constexpr float kDeceleration = 3.f;             // per second, exponential, inside the range
constexpr float kOverscrollDeceleration = 40.f;  // beyond the ends: stop quickly, then bounce
constexpr float kStopSpeed = 20.f;               // pixels per second
constexpr float kMaxSpeed = 8000.f;
constexpr double kStillTime = 0.1;  // a finger held this long before release throws nothing

double now() {
  Director* d = Director::getInstance();
  return d ? d->getTotalTime() : 0.0;
}
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
  auto* v = new ScrollView();
  v->initWithViewSize(viewSize, container);
  v->autorelease();
  return v;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
  Layer::init();
  setAnchorPoint({0.f, 0.f});
  viewSize_ = viewSize;
  container_ = container ? container : Node::create();
  container_->setAnchorPoint({0.f, 0.f});
  container_->setPosition(0.f, 0.f);
  Layer::addChild(container_);
  setContentSize(container ? container->getContentSize() : viewSize);
  setTouchEnabled(true);
  return true;
}

void ScrollView::setViewSize(const Size& s) {
  viewSize_ = s;
}

void ScrollView::setContentSize(const Size& s) {
  Layer::setContentSize(s);
  if (container_) container_->setContentSize(s);
}

Size ScrollView::getContentSizeOfContainer() const {
  return container_ ? container_->getContentSize() : Size();
}

Vec2 ScrollView::minContainerOffset() const {
  const Size c = getContentSizeOfContainer();
  const float sx = container_ ? container_->getScaleX() : 1.f;
  const float sy = container_ ? container_->getScaleY() : 1.f;
  return {viewSize_.width - c.width * sx, viewSize_.height - c.height * sy};
}

Vec2 ScrollView::maxContainerOffset() const {
  return {0.f, 0.f};
}

float ScrollView::clampedY(float y) const {
  // Content shorter than the view: the min offset wins and shows it at the top.
  y = std::min(y, maxContainerOffset().y);
  return std::max(y, minContainerOffset().y);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
  if (!container_) return;
  Vec2 target = offset;
  if (!bounceable_) target.y = clampedY(target.y);
  velocity_ = {};
  if (animated) {
    animFrom_ = container_->getPosition();
    animTo_ = target;
    animTime_ = 0.f;
    animDuration_ = kAnimatedDuration;
    animating_ = true;
    startTicking();
  } else {
    animating_ = false;
    container_->setPosition(target);
  }
}

Vec2 ScrollView::getContentOffset() const {
  return container_ ? container_->getPosition() : Vec2();
}

void ScrollView::relocateContainer(bool animated) {
  if (!container_) return;
  const Vec2 pos = container_->getPosition();
  const float y = clampedY(pos.y);
  if (y != pos.y) setContentOffset({pos.x, y}, animated);
}

void ScrollView::addChild(Node* child) {
  if (!child) return;
  child->setAnchorPoint({0.f, 0.f});
  if (container_)
    container_->addChild(child);
  else
    Layer::addChild(child);
}

void ScrollView::addChild(Node* child, int zOrder) {
  if (!child) return;
  child->setAnchorPoint({0.f, 0.f});
  if (container_)
    container_->addChild(child, zOrder);
  else
    Layer::addChild(child, zOrder);
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
  if (!child) return;
  child->setAnchorPoint({0.f, 0.f});
  if (container_)
    container_->addChild(child, zOrder, tag);
  else
    Layer::addChild(child, zOrder, tag);
}

Rect ScrollView::clipRectInWindow() const {
  return nodeToWorldTransform().apply(Rect(0.f, 0.f, viewSize_.width, viewSize_.height));
}

void ScrollView::visit(RenderContext& ctx, const AffineTransform& parentToWorld) {
  if (!isVisible()) return;
  if (!clipping_) {
    Layer::visit(ctx, parentToWorld);
    return;
  }
  const AffineTransform world = parentToWorld.concat(nodeToParentTransform());
  ctx.pushScissor(world.apply(Rect(0.f, 0.f, viewSize_.width, viewSize_.height)));
  Layer::visit(ctx, parentToWorld);
  ctx.popScissor();
}

void ScrollView::onEnter() {
  Layer::onEnter();
}

void ScrollView::onExit() {
  touch_ = nullptr;
  dragging_ = false;
  Layer::onExit();
}

void ScrollView::registerWithTouchDispatcher() {
  if (Director* d = Director::getInstance()) {
    d->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), false);
  }
}

bool ScrollView::ccTouchBegan(Touch* touch, Event*) {
  if (touch_ || !container_ || !isVisibleInTree()) return false;
  const Vec2 p = touch->getLocation();
  if (!clipRectInWindow().containsPoint(p) || !isWindowPointInsideClipping(p)) return false;
  touch_ = touch;
  dragging_ = true;
  touchMoved_ = false;
  animating_ = false;
  velocity_ = {};
  velocitySampled_ = false;
  sampleTime_ = now();
  sampleY_ = container_->getPositionY();
  return true;
}

void ScrollView::ccTouchMoved(Touch* touch, Event*) {
  if (touch != touch_ || !container_) return;
  touchMoved_ = true;
  float y = container_->getPositionY() + touch->getDelta().y;
  if (!bounceable_) y = clampedY(y);
  container_->setPositionY(y);

  // Moves of one frame share a time stamp: they count at the next sample.
  const double t = now();
  if (t > sampleTime_) {
    const float instant = static_cast<float>((y - sampleY_) / (t - sampleTime_));
    velocity_.y = velocitySampled_ ? 0.5f * (velocity_.y + instant) : instant;
    velocity_.y = std::clamp(velocity_.y, -kMaxSpeed, kMaxSpeed);
    velocitySampled_ = true;
    sampleTime_ = t;
    sampleY_ = y;
  }
}

void ScrollView::ccTouchEnded(Touch* touch, Event*) {
  if (touch != touch_) return;
  touch_ = nullptr;
  dragging_ = false;
  if (!touchMoved_ || now() - sampleTime_ > kStillTime) velocity_ = {};
  if (std::fabs(velocity_.y) > kStopSpeed) {
    startTicking();
  } else {
    velocity_ = {};
    relocateContainer(true);
  }
}

void ScrollView::ccTouchCancelled(Touch* touch, Event*) {
  if (touch != touch_) return;
  touch_ = nullptr;
  dragging_ = false;
  velocity_ = {};
  relocateContainer(true);
}

void ScrollView::startTicking() {
  if (!isScheduled(kTickKey)) schedule(kTickKey, [this](float dt) { tick(dt); });
}

void ScrollView::tick(float dt) {
  if (!container_) return;
  if (animating_) {
    animTime_ += dt;
    const float t = animDuration_ > 0.f ? std::min(1.f, animTime_ / animDuration_) : 1.f;
    const float e = 1.f - (1.f - t) * (1.f - t);  // ease out
    container_->setPosition(animFrom_ + (animTo_ - animFrom_) * e);
    if (t >= 1.f) animating_ = false;
  } else if (!dragging_ && velocity_.y != 0.f) {
    float y = container_->getPositionY() + velocity_.y * dt;
    if (!bounceable_) {
      const float c = clampedY(y);
      if (c != y) velocity_.y = 0.f;
      y = c;
    }
    container_->setPositionY(y);
    const bool beyond = y != clampedY(y);
    velocity_.y *= std::exp(-(beyond ? kOverscrollDeceleration : kDeceleration) * dt);
    if (std::fabs(velocity_.y) < kStopSpeed) {
      velocity_.y = 0.f;
      relocateContainer(true);  // the short bounce back into range
    }
  }
  if (!animating_ && (dragging_ || velocity_.y == 0.f)) unschedule(kTickKey);
}

}  // namespace engine
