// Actions change a node over time. "To" actions interpolate from the value the
// node has when the action starts. Actions of a node that is not in the
// running scene wait, paused, until it enters.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/ref.h"
#include "engine/types.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  virtual void startWithTarget(Node* target);
  virtual void stop();
  virtual bool isDone() const;
  // dt: seconds since the previous step.
  virtual void step(float dt);
  // t: 0..1 progress.
  virtual void update(float t);
  Node* getTarget() const { return target_; }
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = -1;
};

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }

 protected:
  float duration_ = 0.f;
};

class ActionInterval : public FiniteTimeAction {
 public:
  bool initWithDuration(float d);
  void startWithTarget(Node* target) override;
  bool isDone() const override;
  void step(float dt) override;
  float getElapsed() const { return elapsed_; }

 protected:
  float elapsed_ = 0.f;
};

class ActionInstant : public FiniteTimeAction {
 public:
  bool isDone() const override { return true; }
  void step(float dt) override;
};

class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 start_, end_, delta_;
};

class MoveBy : public MoveTo {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
};

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float scale);
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;

 private:
  float byX_ = 1, byY_ = 1;
};

class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float start_ = 0, end_ = 0, diff_ = 0;
};

class RotateBy : public RotateTo {
 public:
  static RotateBy* create(float duration, float degrees);
  void startWithTarget(Node* target) override;

 private:
  float by_ = 0;
};

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  uint8_t from_ = 255, to_ = 255;
};

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);  // to 255
};

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);  // to 0
};

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  void update(float) override {}
};

class Show : public ActionInstant {
 public:
  static Show* create();
  void update(float t) override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  void update(float t) override;
};

class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(std::function<void()> fn);
  void update(float t) override;

 private:
  std::function<void()> fn_;
  bool called_ = false;
};

// Runs its actions one after another. Time that overshoots one action carries
// into the next, so end values are reached at the right times.
class Sequence : public ActionInterval {
 public:
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
  }
  ~Sequence() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<FiniteTimeAction*> actions_;
  std::vector<float> ends_;  // cumulative end times
  std::vector<int> states_;  // 0 waiting, 1 running, 2 finished
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
 public:
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
  }
  ~Spawn() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<FiniteTimeAction*> actions_;
  std::vector<int> states_;  // 0 waiting, 1 running, 2 finished
};

class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  FiniteTimeAction* inner_ = nullptr;
  unsigned times_ = 1;
  unsigned done_ = 0;
};

class RepeatForever : public Action {
 public:
  static RepeatForever* create(ActionInterval* action);
  ~RepeatForever() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  ActionInterval* getInnerAction() const { return inner_; }

 private:
  ActionInterval* inner_ = nullptr;
};

class ActionEase : public ActionInterval {
 public:
  ~ActionEase() override;
  void startWithTarget(Node* target) override;
  void stop() override;

 protected:
  bool initWithAction(ActionInterval* inner);
  ActionInterval* inner_ = nullptr;
};

class EaseBounceOut : public ActionEase {
 public:
  static EaseBounceOut* create(ActionInterval* action);
  void update(float t) override;
};

class EaseSineInOut : public ActionEase {
 public:
  static EaseSineInOut* create(ActionInterval* action);
  void update(float t) override;
};

// Turns the node about its vertical axis, seen through an orbiting camera.
// The node's flip angle goes from angleZ to angleZ + deltaAngleZ; radius and
// the X angle are kept for the signature's sake (the turn is orthographic).
class OrbitCamera : public ActionInterval {
 public:
  static OrbitCamera* create(float duration, float radius, float deltaRadius, float angleZ,
                             float deltaAngleZ, float angleX, float deltaAngleX);
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float angleZ_ = 0, deltaAngleZ_ = 0;
};

// Per-director registry of running actions.
class ActionManager {
 public:
  ~ActionManager();
  void addAction(Action* action, Node* target, bool paused);
  void removeAllActionsFromTarget(Node* target);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  Action* getActionByTag(int tag, Node* target) const;
  std::size_t numberOfRunningActionsInTarget(Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  void removeAll();
  void update(float dt);

 private:
  bool stillRuns(Node* target, const Action* a);
  void stepTarget(Node* target, float dt);
  struct Entry {
    Node* target = nullptr;
    std::vector<Action*> actions;  // retained
    bool paused = false;
  };
  Entry* find(Node* target);
  const Entry* find(Node* target) const;
  void eraseEntryIfEmpty(Node* target);
  // Kept in the order targets first got an action; the map finds them fast.
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<Node*, Entry*> index_;
};

}  // namespace engine
