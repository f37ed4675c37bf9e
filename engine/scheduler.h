// Timers bound to nodes: per-frame callbacks, callbacks at an interval, and
// one-shot callbacks after a delay. A timer of a node that is not running
// waits, paused, until the node enters the running scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
 public:
  using Fn = std::function<void(float dt)>;
  ~Scheduler();
  // repeat: how many times after the first call (kRepeatForever for endless).
  void schedule(Node* target, const std::string& key, Fn fn, float interval, unsigned repeat,
                float delay, bool paused);
  void unschedule(Node* target, const std::string& key);
  void unscheduleAllForTarget(Node* target);
  bool isScheduled(const Node* target, const std::string& key) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  void unscheduleAll();
  // One frame of dt seconds: timers, then the director's actions.
  void update(float dt);
  void setTimeScale(float s) { timeScale_ = s; }

 private:
  struct Timer;
  std::vector<std::shared_ptr<Timer>> timers_;
  float timeScale_ = 1.f;
};

}  // namespace engine
