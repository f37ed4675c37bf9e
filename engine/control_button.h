// Control buttons: a nine-slice background per state, an optional title label
// with a colour per state, a preferred size, zoom on touch-down that can be
// switched off, and events bound to a target's member function. Registers at
// priority 0, swallowing, while it is in the running scene.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/node.h"
#include "engine/touch.h"

namespace engine {

class Label;
class NineSliceSprite;

enum class ControlState { Normal, Highlighted, Disabled, Selected };

enum ControlEvent : unsigned {
  kControlEventTouchDown = 1u << 0,
  kControlEventTouchDragInside = 1u << 1,
  kControlEventTouchDragOutside = 1u << 2,
  kControlEventTouchUpInside = 1u << 5,
  kControlEventTouchUpOutside = 1u << 6,
  kControlEventTouchCancel = 1u << 7,
};

class ControlButton : public Node, public TouchDelegate {
 public:
  // Background only (no title).
  static ControlButton* create(NineSliceSprite* background);
  // Title label over a background.
  static ControlButton* create(Label* title, NineSliceSprite* background);
  ~ControlButton() override;
  bool initWithLabelAndBackground(Label* title, NineSliceSprite* background);

  void setBackgroundSpriteForState(NineSliceSprite* sprite, ControlState state);
  NineSliceSprite* getBackgroundSpriteForState(ControlState state) const;
  void setTitleColorForState(const Color3B& colour, ControlState state);
  Label* getTitleLabel() const { return title_; }
  void setPreferredSize(const Size& s);
  Size getPreferredSize() const { return preferred_; }
  void setZoomOnTouchDown(bool zoom) { zoomOnTouchDown_ = zoom; }
  bool getZoomOnTouchDown() const { return zoomOnTouchDown_; }
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isHighlighted() const { return highlighted_; }
  ControlState getState() const;
  void setTouchPriority(int priority);
  int getTouchPriority() const { return priority_; }

  using Handler = std::function<void(Ref* sender, unsigned event)>;
  void addHandler(Handler fn, unsigned events);
  template <class T>
  void addTargetWithActionForControlEvents(T* target, void (T::*fn)(Ref*, unsigned),
                                           unsigned events) {
    addHandler([target, fn](Ref* sender, unsigned ev) { (target->*fn)(sender, ev); }, events);
  }
  // Fires the handlers of `events` as if a touch had caused them.
  void sendActionsForControlEvents(unsigned events);
  // The window point lies inside the button (and inside any clipping ancestor).
  bool isTouchInside(Touch* touch) const;

  void setOpacity(uint8_t o) override;
  void setColor(const Color3B& c) override;
  void onEnter() override;
  void onExit() override;
  bool ccTouchBegan(Touch* touch, Event* event) override;
  void ccTouchMoved(Touch* touch, Event* event) override;
  void ccTouchEnded(Touch* touch, Event* event) override;
  void ccTouchCancelled(Touch* touch, Event* event) override;
  Node* touchNode() override { return this; }

 private:
  void needsLayout();
  void setHighlighted(bool h);
  NineSliceSprite* backgroundFor(ControlState state) const;
  Label* title_ = nullptr;                                // child
  NineSliceSprite* current_ = nullptr;                    // child
  std::map<ControlState, NineSliceSprite*> backgrounds_;  // retained
  std::map<ControlState, Color3B> titleColours_;
  std::vector<std::pair<unsigned, Handler>> handlers_;
  Size preferred_;
  bool zoomOnTouchDown_ = true;
  bool enabled_ = true;
  bool highlighted_ = false;
  bool registered_ = false;
  int priority_ = 0;
  float baseScaleX_ = 1.f, baseScaleY_ = 1.f;
  bool zoomed_ = false;  // the scale above is to be restored
};

}  // namespace engine
