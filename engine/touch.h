// Targeted single-touch dispatch. Lower priority values are asked first; among
// equal priorities the handler registered last is asked first. A handler that
// claims a touch (began returns true) receives its moves and its end; a
// swallowing one stops the search. Invisible nodes take no touches.
#pragma once

#include <vector>

#include "engine/ref.h"
#include "engine/types.h"

namespace engine {

class Node;

class Touch : public Ref {
 public:
  int getId() const { return id_; }
  // Window pixels, origin at the lower left.
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }
  void setTouchInfo(int id, const Vec2& location);
  void moveTo(const Vec2& location) {
    previous_ = location_;
    location_ = location;
  }

 private:
  int id_ = 0;
  Vec2 location_, previous_, start_;
};

class Event {};

class TouchDelegate {
 public:
  virtual ~TouchDelegate() = default;
  virtual bool ccTouchBegan(Touch* touch, Event* event);
  virtual void ccTouchMoved(Touch* touch, Event* event);
  virtual void ccTouchEnded(Touch* touch, Event* event);
  virtual void ccTouchCancelled(Touch* touch, Event* event);
  // The node behind the handler: retained while registered, and checked for
  // visibility before each touch.
  virtual Node* touchNode() = 0;
};

class TouchDispatcher {
 public:
  TouchDispatcher() = default;
  ~TouchDispatcher();
  void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
  void removeDelegate(TouchDelegate* delegate);
  void removeAllDelegates();
  void setPriority(int priority, TouchDelegate* delegate);
  bool isRegistered(TouchDelegate* delegate) const;
  int delegateCount() const;
  void setDispatchEvents(bool enabled) { enabled_ = enabled; }
  bool isDispatchEvents() const { return enabled_; }

  // Input from the platform (window pixels, y up).
  void touchBegan(int id, const Vec2& location);
  void touchMoved(int id, const Vec2& location);
  void touchEnded(int id, const Vec2& location);
  void touchCancelled(int id, const Vec2& location);

 private:
  struct Handler {
    TouchDelegate* delegate = nullptr;
    int priority = 0;
    bool swallows = false;
    unsigned order = 0;           // registration order
    std::vector<Touch*> claimed;  // touches this handler claimed
    bool removed = false;
  };
  void finishTouch(int id, const Vec2& location, bool cancelled);
  void applyPending();
  Handler* find(TouchDelegate* delegate);
  const Handler* find(TouchDelegate* delegate) const;

  std::vector<Handler> handlers_;  // kept sorted: priority, then newest first
  std::vector<Handler> toAdd_;
  std::vector<Touch*> active_;
  unsigned nextOrder_ = 0;
  int locked_ = 0;
  bool enabled_ = true;
};

}  // namespace engine
