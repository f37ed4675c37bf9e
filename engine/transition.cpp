#include "engine/transition.h"

#include <cmath>

#include "engine/director.h"
#include "engine/render.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* incoming) {
  if (!incoming) return nullptr;
  auto* t = new TransitionFade();
  t->init();
  t->duration_ = duration > 0.f ? duration : 0.f;
  incoming->retain();
  t->in_ = incoming;
  t->autorelease();
  return t;
}

TransitionFade::~TransitionFade() {
  if (out_) out_->release();
  if (in_) in_->release();
}

void TransitionFade::onEnter() {
  Scene::onEnter();
  Director* d = Director::getInstance();
  size_t n = d->getSceneCount();
  if (!out_ && n >= 2 && d->getSceneAt(n - 1) == this) {
    out_ = d->getSceneAt(n - 2);
    out_->retain();
  }
  if (!in_->isRunning()) in_->onEnter();
  elapsed_ = 0.f;
  schedule("transition", [this](float dt) {
    elapsed_ += dt;
    if (elapsed_ + 1e-5f >= duration_) finish();
  });
}

void TransitionFade::onExit() {
  // Leaving before the end (popped mid-fade) takes the incoming scene along.
  if (!done_ && in_->isRunning()) in_->onExit();
  Scene::onExit();
}

void TransitionFade::finish() {
  if (done_) return;
  done_ = true;
  unschedule("transition");
  if (out_) {
    out_->release();
    out_ = nullptr;
  }
  Director::getInstance()->finishTransition(this, in_);
}

void TransitionFade::visit(RenderContext& ctx, const AffineTransform& parentToWorld) {
  float p = duration_ > 0.f ? std::min(1.f, elapsed_ / duration_) : 1.f;
  Scene* shown = (p < 0.5f && out_) ? out_ : in_;
  shown->visit(ctx, parentToWorld);
  float dark = p < 0.5f ? p * 2.f : (1.f - p) * 2.f;
  Size win = Director::getInstance()->getWinSize();
  Vertex q[4];
  makeQuad(q, parentToWorld, Rect(0, 0, win.width, win.height), 0, 0, 1, 1,
           premultiply(Color3B::black(), static_cast<uint8_t>(std::lround(dark * 255.f))));
  ctx.drawQuad(nullptr, q, BlendMode::Normal);
}

}  // namespace engine
