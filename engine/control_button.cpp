#include "engine/control_button.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/label.h"
#include "engine/sprite.h"

namespace engine {

namespace {
constexpr float kZoom = 1.1f;
}

ControlButton* ControlButton::create(NineSliceSprite* background) {
  return create(nullptr, background);
}

ControlButton* ControlButton::create(Label* title, NineSliceSprite* background) {
  auto* b = new ControlButton();
  b->initWithLabelAndBackground(title, background);
  b->autorelease();
  return b;
}

ControlButton::~ControlButton() {
  for (auto& entry : backgrounds_) entry.second->release();
}

bool ControlButton::initWithLabelAndBackground(Label* title, NineSliceSprite* background) {
  setAnchorPoint({0.5f, 0.5f});
  if (title) {
    title_ = title;
    titleColours_[ControlState::Normal] = title->getColor();
    title->setAnchorPoint({0.5f, 0.5f});
    addChild(title, 1);
  }
  if (background) {
    background->retain();
    backgrounds_[ControlState::Normal] = background;
  }
  needsLayout();
  return true;
}

NineSliceSprite* ControlButton::backgroundFor(ControlState state) const {
  auto it = backgrounds_.find(state);
  if (it != backgrounds_.end()) return it->second;
  it = backgrounds_.find(ControlState::Normal);
  return it != backgrounds_.end() ? it->second : nullptr;
}

void ControlButton::setBackgroundSpriteForState(NineSliceSprite* sprite, ControlState state) {
  auto it = backgrounds_.find(state);
  NineSliceSprite* old = it != backgrounds_.end() ? it->second : nullptr;
  if (old == sprite) return;
  if (sprite) {
    sprite->retain();
    sprite->setOpacity(getOpacity());
    backgrounds_[state] = sprite;
  } else {
    backgrounds_.erase(state);
  }
  if (old) {
    if (old == current_) {
      old->removeFromParentAndCleanup(false);
      current_ = nullptr;
    }
    old->release();
  }
  needsLayout();
}

NineSliceSprite* ControlButton::getBackgroundSpriteForState(ControlState state) const {
  auto it = backgrounds_.find(state);
  return it != backgrounds_.end() ? it->second : nullptr;
}

void ControlButton::setTitleColorForState(const Color3B& colour, ControlState state) {
  titleColours_[state] = colour;
  needsLayout();
}

void ControlButton::setPreferredSize(const Size& s) {
  preferred_ = s;
  needsLayout();
}

void ControlButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) setHighlighted(false);
  needsLayout();
}

ControlState ControlButton::getState() const {
  if (!enabled_) return ControlState::Disabled;
  if (highlighted_) return ControlState::Highlighted;
  return ControlState::Normal;
}

void ControlButton::setTouchPriority(int priority) {
  priority_ = priority;
  if (registered_) {
    if (Director* d = Director::getInstance()) d->getTouchDispatcher()->setPriority(priority, this);
  }
}

void ControlButton::addHandler(Handler fn, unsigned events) {
  if (fn && events) handlers_.emplace_back(events, std::move(fn));
}

void ControlButton::sendActionsForControlEvents(unsigned events) {
  // A handler may remove the button or add handlers: keep both alive.
  RefPtr<ControlButton> keep(this);
  const auto handlers = handlers_;
  for (const auto& h : handlers) {
    if (h.first & events) h.second(this, events & h.first);
  }
}

bool ControlButton::isTouchInside(Touch* touch) const {
  if (!touch) return false;
  const Vec2 p = touch->getLocation();
  const Size& size = getContentSize();
  const Rect world = nodeToWorldTransform().apply(Rect(0.f, 0.f, size.width, size.height));
  return world.containsPoint(p) && isWindowPointInsideClipping(p);
}

void ControlButton::setOpacity(uint8_t o) {
  Node::setOpacity(o);
  for (auto& entry : backgrounds_) entry.second->setOpacity(o);
  if (title_) title_->setOpacity(o);
}

void ControlButton::setColor(const Color3B& c) {
  Node::setColor(c);
  for (auto& entry : backgrounds_) entry.second->setColor(c);
}

void ControlButton::needsLayout() {
  NineSliceSprite* bg = backgroundFor(getState());
  Size size = preferred_;
  if (size.width <= 0.f || size.height <= 0.f) {
    Size natural;
    if (bg) natural = bg->getOriginalSize();
    if (title_) {
      natural.width = std::max(natural.width, title_->getContentSize().width);
      natural.height = std::max(natural.height, title_->getContentSize().height);
    }
    size = natural;
  }
  // The button covers its background as drawn: a background scaled on its
  // own (a 204-unit picture shown b pixels wide) widens the touch area too.
  Size box = size;
  if (bg) {
    box.width = size.width * std::fabs(bg->getScaleX());
    box.height = size.height * std::fabs(bg->getScaleY());
  }
  if (title_) {
    box.width = std::max(box.width, title_->getContentSize().width);
    box.height = std::max(box.height, title_->getContentSize().height);
  }
  Node::setContentSize(box);
  const Vec2 centre(box.width * 0.5f, box.height * 0.5f);

  if (current_ != bg) {
    if (current_) current_->removeFromParentAndCleanup(false);
    current_ = bg;
    if (bg) addChild(bg, 0);
  }
  if (bg) {
    bg->setAnchorPoint({0.5f, 0.5f});
    bg->setPreferredSize(size);
    bg->setPosition(centre);
  }
  if (title_) {
    auto it = titleColours_.find(getState());
    if (it == titleColours_.end()) it = titleColours_.find(ControlState::Normal);
    if (it != titleColours_.end()) title_->setColor(it->second);
    title_->setPosition(centre);
  }
}

void ControlButton::setHighlighted(bool h) {
  if (h == highlighted_) return;
  highlighted_ = h;
  if (h && zoomOnTouchDown_ && !zoomed_) {
    baseScaleX_ = getScaleX();
    baseScaleY_ = getScaleY();
    setScaleX(baseScaleX_ * kZoom);
    setScaleY(baseScaleY_ * kZoom);
    zoomed_ = true;
  } else if (!h && zoomed_) {
    setScaleX(baseScaleX_);
    setScaleY(baseScaleY_);
    zoomed_ = false;
  }
  needsLayout();
}

void ControlButton::onEnter() {
  Node::onEnter();
  if (!registered_) {
    if (Director* d = Director::getInstance()) {
      d->getTouchDispatcher()->addTargetedDelegate(this, priority_, true);
      registered_ = true;
    }
  }
}

void ControlButton::onExit() {
  if (registered_) {
    if (Director* d = Director::getInstance()) d->getTouchDispatcher()->removeDelegate(this);
    registered_ = false;
  }
  setHighlighted(false);
  Node::onExit();
}

bool ControlButton::ccTouchBegan(Touch* touch, Event*) {
  if (!isVisibleInTree() || !enabled_ || !isTouchInside(touch)) return false;
  setHighlighted(true);
  sendActionsForControlEvents(kControlEventTouchDown);
  return true;
}

void ControlButton::ccTouchMoved(Touch* touch, Event*) {
  if (!enabled_ || !isVisibleInTree()) return;
  const bool inside = isTouchInside(touch);
  if (inside != highlighted_) setHighlighted(inside);
  sendActionsForControlEvents(inside ? kControlEventTouchDragInside
                                     : kControlEventTouchDragOutside);
}

void ControlButton::ccTouchEnded(Touch* touch, Event*) {
  setHighlighted(false);
  if (!enabled_) return;
  sendActionsForControlEvents(isTouchInside(touch) ? kControlEventTouchUpInside
                                                   : kControlEventTouchUpOutside);
}

void ControlButton::ccTouchCancelled(Touch*, Event*) {
  setHighlighted(false);
  sendActionsForControlEvents(kControlEventTouchCancel);
}

}  // namespace engine
