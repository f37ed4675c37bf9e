#include "engine/action.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace engine {
namespace {
// Frame times are floats; a few ulps short of the end still counts as the end.
constexpr float kTimeEpsilon = 1e-5f;

template <class T>
T* autoreleased(T* a) {
  a->autorelease();
  return a;
}
}  // namespace

// --- Action ---
void Action::startWithTarget(Node* target) {
  target_ = originalTarget_ = target;
}
void Action::stop() {
  target_ = nullptr;
}
bool Action::isDone() const {
  return true;
}
void Action::step(float) {}
void Action::update(float) {}

// --- ActionInterval ---
bool ActionInterval::initWithDuration(float d) {
  duration_ = d > 0.f ? d : 0.f;
  elapsed_ = 0.f;
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0.f;
}

bool ActionInterval::isDone() const {
  return elapsed_ + kTimeEpsilon >= duration_;
}

void ActionInterval::step(float dt) {
  elapsed_ += dt;
  float t = duration_ > 0.f ? elapsed_ / duration_ : 1.f;
  if (isDone()) t = 1.f;
  update(std::max(0.f, std::min(1.f, t)));
}

void ActionInstant::step(float) {
  update(1.f);
}

// --- MoveTo / MoveBy ---
MoveTo* MoveTo::create(float duration, const Vec2& position) {
  auto* a = new MoveTo();
  a->initWithDuration(duration);
  a->end_ = position;
  return autoreleased(a);
}

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
  delta_ = end_ - start_;
}

void MoveTo::update(float t) {
  if (target_) target_->setPosition(t >= 1.f ? start_ + delta_ : start_ + delta_ * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  auto* a = new MoveBy();
  a->initWithDuration(duration);
  a->delta_ = delta;
  return autoreleased(a);
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = target->getPosition();
  end_ = start_ + delta_;
}

// --- ScaleTo / ScaleBy ---
ScaleTo* ScaleTo::create(float duration, float scale) {
  return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
  auto* a = new ScaleTo();
  a->initWithDuration(duration);
  a->endX_ = sx;
  a->endY_ = sy;
  return autoreleased(a);
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  if (t >= 1.f) {
    target_->setScaleX(endX_);
    target_->setScaleY(endY_);
    return;
  }
  target_->setScaleX(startX_ + (endX_ - startX_) * t);
  target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
  return create(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
  auto* a = new ScaleBy();
  a->initWithDuration(duration);
  a->byX_ = sx;
  a->byY_ = sy;
  return autoreleased(a);
}

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * byX_;
  endY_ = startY_ * byY_;
}

// --- RotateTo / RotateBy ---
RotateTo* RotateTo::create(float duration, float degrees) {
  auto* a = new RotateTo();
  a->initWithDuration(duration);
  a->end_ = degrees;
  return autoreleased(a);
}

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Start from the current angle folded into (-360, 360), keeping its sign, and
  // turn the shorter way round to the target: a node that keeps being rotated
  // "to" angles spins on in one direction instead of winding back.
  start_ = std::fmod(target->getRotation(), 360.f);
  diff_ = end_ - start_;
  if (diff_ > 180.f) diff_ -= 360.f;
  if (diff_ < -180.f) diff_ += 360.f;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(t >= 1.f ? start_ + diff_ : start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
  auto* a = new RotateBy();
  a->initWithDuration(duration);
  a->by_ = degrees;
  return autoreleased(a);
}

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // "By" turns exactly as far as asked, from the unfolded current angle.
  start_ = target->getRotation();
  diff_ = by_;
}

// --- Fades ---
FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* a = new FadeTo();
  a->initWithDuration(duration);
  a->to_ = opacity;
  return autoreleased(a);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  float v = t >= 1.f ? to_ : from_ + (static_cast<float>(to_) - from_) * t;
  target_->setOpacity(static_cast<uint8_t>(std::lround(std::max(0.f, std::min(255.f, v)))));
}

FadeIn* FadeIn::create(float duration) {
  auto* a = new FadeIn();
  a->initWithDuration(duration);
  a->to_ = 255;
  return autoreleased(a);
}

FadeOut* FadeOut::create(float duration) {
  auto* a = new FadeOut();
  a->initWithDuration(duration);
  a->to_ = 0;
  return autoreleased(a);
}

DelayTime* DelayTime::create(float duration) {
  auto* a = new DelayTime();
  a->initWithDuration(duration);
  return autoreleased(a);
}

// --- Instants ---
Show* Show::create() {
  return autoreleased(new Show());
}
void Show::update(float) {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
  return autoreleased(new Hide());
}
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
  auto* a = new CallFunc();
  a->fn_ = std::move(fn);
  return autoreleased(a);
}

void CallFunc::update(float) {
  if (called_) return;
  called_ = true;
  if (fn_) {
    // The callback may stop this very action; keep it alive until it returns.
    retain();
    auto fn = fn_;
    fn();
    release();
  }
}

// --- Sequence ---
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Sequence();
  float total = 0.f;
  for (FiniteTimeAction* a : actions) {
    if (!a) continue;
    a->retain();
    s->actions_.push_back(a);
    total += a->getDuration();
    s->ends_.push_back(total);
  }
  s->initWithDuration(total);
  s->states_.assign(s->actions_.size(), 0);
  return autoreleased(s);
}

Sequence::~Sequence() {
  for (FiniteTimeAction* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  states_.assign(actions_.size(), 0);
}

void Sequence::stop() {
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (states_[i] == 1) actions_[i]->stop();
    states_[i] = 0;
  }
  ActionInterval::stop();
}

void Sequence::update(float t) {
  Node* target = target_;
  float time = t >= 1.f ? duration_ : t * duration_;
  retain();  // a callback inside may stop the sequence
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (states_[i] == 2) continue;
    FiniteTimeAction* a = actions_[i];
    float d = a->getDuration();
    float begin = ends_[i] - d;
    if (t < 1.f) {
      // A timed action starts once time is past its beginning; an instant at
      // its beginning runs on the spot.
      if (d > 0.f && time < begin + kTimeEpsilon) break;
      if (d <= 0.f && time + kTimeEpsilon < begin) break;
    }
    if (states_[i] == 0) {
      a->startWithTarget(target);
      states_[i] = 1;
    }
    bool finished = t >= 1.f || time + kTimeEpsilon >= ends_[i];
    if (finished) {
      a->update(1.f);
      a->stop();
      states_[i] = 2;
    } else {
      a->update(d > 0.f ? (time - begin) / d : 1.f);
      break;
    }
    if (!target_) break;  // stopped from a callback
  }
  release();
}

// --- Spawn ---
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* s = new Spawn();
  float longest = 0.f;
  for (FiniteTimeAction* a : actions) {
    if (!a) continue;
    a->retain();
    s->actions_.push_back(a);
    longest = std::max(longest, a->getDuration());
  }
  s->initWithDuration(longest);
  s->states_.assign(s->actions_.size(), 0);
  return autoreleased(s);
}

Spawn::~Spawn() {
  for (FiniteTimeAction* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  states_.assign(actions_.size(), 0);
  for (size_t i = 0; i < actions_.size(); ++i) {
    actions_[i]->startWithTarget(target);
    states_[i] = 1;
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (states_[i] == 1) actions_[i]->stop();
    states_[i] = 0;
  }
  ActionInterval::stop();
}

void Spawn::update(float t) {
  float time = t >= 1.f ? duration_ : t * duration_;
  retain();
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (states_[i] != 1) continue;
    FiniteTimeAction* a = actions_[i];
    float d = a->getDuration();
    float local = (d > 0.f) ? std::min(1.f, time / d) : 1.f;
    if (t >= 1.f || time + kTimeEpsilon >= d) local = 1.f;
    a->update(local);
    if (local >= 1.f && states_[i] == 1) {
      a->stop();
      states_[i] = 2;
    }
    if (!target_) break;
  }
  release();
}

// --- Repeat ---
Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  auto* r = new Repeat();
  action->retain();
  r->inner_ = action;
  r->times_ = times > 0 ? times : 1;
  r->initWithDuration(action->getDuration() * static_cast<float>(r->times_));
  return autoreleased(r);
}

Repeat::~Repeat() {
  if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  done_ = 0;
  inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (done_ < times_) inner_->stop();
  ActionInterval::stop();
}

void Repeat::update(float t) {
  float d = inner_->getDuration();
  float time = t >= 1.f ? duration_ : t * duration_;
  while (done_ < times_ &&
         (t >= 1.f || d <= 0.f || time + kTimeEpsilon >= static_cast<float>(done_ + 1) * d)) {
    inner_->update(1.f);
    inner_->stop();
    ++done_;
    if (done_ < times_) inner_->startWithTarget(target_);
    if (d <= 0.f && t < 1.f) break;
  }
  if (done_ < times_ && d > 0.f) inner_->update((time - static_cast<float>(done_) * d) / d);
}

// --- RepeatForever ---
RepeatForever* RepeatForever::create(ActionInterval* action) {
  auto* r = new RepeatForever();
  action->retain();
  r->inner_ = action;
  return autoreleased(r);
}

RepeatForever::~RepeatForever() {
  if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

void RepeatForever::step(float dt) {
  Node* target = target_;
  inner_->step(dt);
  // Carry the overshoot into the next round so the cycle keeps its period.
  int guard = 0;
  while (target_ && inner_->isDone() && guard++ < 8) {
    float over = inner_->getElapsed() - inner_->getDuration();
    inner_->stop();
    inner_->startWithTarget(target);
    if (inner_->getDuration() <= 0.f) break;
    if (over > kTimeEpsilon) {
      inner_->step(over);
    } else {
      break;
    }
  }
}

// --- Easing ---
ActionEase::~ActionEase() {
  if (inner_) inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* inner) {
  inner->retain();
  inner_ = inner;
  return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}

EaseBounceOut* EaseBounceOut::create(ActionInterval* action) {
  auto* e = new EaseBounceOut();
  e->initWithAction(action);
  return autoreleased(e);
}

void EaseBounceOut::update(float t) {
  float r;
  if (t >= 1.f) {
    r = 1.f;
  } else if (t < 1.f / 2.75f) {
    r = 7.5625f * t * t;
  } else if (t < 2.f / 2.75f) {
    t -= 1.5f / 2.75f;
    r = 7.5625f * t * t + 0.75f;
  } else if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    r = 7.5625f * t * t + 0.9375f;
  } else {
    t -= 2.625f / 2.75f;
    r = 7.5625f * t * t + 0.984375f;
  }
  inner_->update(r);
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
  auto* e = new EaseSineInOut();
  e->initWithAction(action);
  return autoreleased(e);
}

void EaseSineInOut::update(float t) {
  inner_->update(t >= 1.f ? 1.f : -0.5f * (std::cos(3.14159265358979f * t) - 1.f));
}

// --- OrbitCamera ---
OrbitCamera* OrbitCamera::create(float duration, float, float, float angleZ, float deltaAngleZ,
                                 float, float) {
  auto* o = new OrbitCamera();
  o->initWithDuration(duration);
  o->angleZ_ = angleZ;
  o->deltaAngleZ_ = deltaAngleZ;
  return autoreleased(o);
}

void OrbitCamera::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  target->setFlipAngle(angleZ_);
}

void OrbitCamera::update(float t) {
  if (target_) target_->setFlipAngle(angleZ_ + deltaAngleZ_ * (t >= 1.f ? 1.f : t));
}

// --- ActionManager ---
ActionManager::~ActionManager() {
  removeAll();
}

ActionManager::Entry* ActionManager::find(Node* target) {
  auto it = index_.find(target);
  return it == index_.end() ? nullptr : it->second;
}

const ActionManager::Entry* ActionManager::find(Node* target) const {
  auto it = index_.find(target);
  return it == index_.end() ? nullptr : it->second;
}

void ActionManager::eraseEntryIfEmpty(Node* target) {
  Entry* e = find(target);
  if (!e || !e->actions.empty()) return;
  index_.erase(target);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->get() == e) {
      entries_.erase(it);
      return;
    }
  }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  Entry* e = find(target);
  if (!e) {
    entries_.push_back(std::make_unique<Entry>());
    e = entries_.back().get();
    e->target = target;
    index_[target] = e;
    e->paused = paused;
  }
  if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) return;
  action->retain();
  e->actions.push_back(action);
  action->startWithTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Entry* e = find(target);
  if (!e) return;
  std::vector<Action*> acts;
  acts.swap(e->actions);
  eraseEntryIfEmpty(target);
  for (Action* a : acts) {
    if (a->getTarget()) a->stop();
    a->release();
  }
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  auto holds = [action](const Entry* e) {
    return e && std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end();
  };
  Entry* e = action->getOriginalTarget() ? find(action->getOriginalTarget()) : nullptr;
  if (!holds(e)) {
    e = nullptr;
    for (auto& slot : entries_) {
      if (holds(slot.get())) {
        e = slot.get();
        break;
      }
    }
  }
  if (!e) return;
  Node* target = e->target;
  e->actions.erase(std::find(e->actions.begin(), e->actions.end(), action));
  eraseEntryIfEmpty(target);
  if (action->getTarget()) action->stop();
  action->release();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  Entry* e = find(target);
  if (!e) return;
  for (Action* a : e->actions) {
    if (a->getTag() == tag) {
      removeAction(a);
      return;
    }
  }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
  const Entry* e = find(target);
  if (!e) return nullptr;
  for (Action* a : e->actions) {
    if (a->getTag() == tag) return a;
  }
  return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
  const Entry* e = find(target);
  return e ? e->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
  if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::removeAll() {
  std::vector<Node*> targets;
  for (auto& e : entries_) targets.push_back(e->target);
  for (Node* t : targets) removeAllActionsFromTarget(t);
}

// Whether the target still runs `a` (an action's step may stop others, or
// remove its target's entry).
bool ActionManager::stillRuns(Node* target, const Action* a) {
  Entry* e = find(target);
  return e && std::find(e->actions.begin(), e->actions.end(), a) != e->actions.end();
}

// One target's actions as they were when its turn came; each one that is
// still there when reached steps. False when the target paused or went.
void ActionManager::stepTarget(Node* target, float dt) {
  Entry* e = find(target);
  if (!e || e->paused) return;
  std::vector<Action*> acts = e->actions;
  for (Action* a : acts) a->retain();
  for (Action* a : acts) {
    e = find(target);
    if (!e || e->paused) break;
    if (!stillRuns(target, a)) continue;
    a->step(dt);
    if (a->isDone() && stillRuns(target, a)) removeAction(a);
  }
  for (Action* a : acts) a->release();
}

void ActionManager::update(float dt) {
  std::vector<Node*> targets;
  targets.reserve(entries_.size());
  for (auto& e : entries_) {
    if (!e->paused) targets.push_back(e->target);
  }
  for (Node* t : targets) t->retain();
  for (Node* target : targets) stepTarget(target, dt);
  for (Node* t : targets) t->release();
}

}  // namespace engine
