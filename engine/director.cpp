#include "engine/director.h"

#include <algorithm>
#include <unordered_set>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/ref.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/texture.h"
#include "engine/touch.h"

namespace engine {
namespace {
Director* g_current = nullptr;
}

GLView* GLView::shared() {
  static GLView view;
  return &view;
}

Director* Director::getInstance() {
  return g_current;
}

Director::Director(const Size& windowSize)
    : winSize_(windowSize),
      scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()) {
  previous_ = g_current;
  g_current = this;
}

Director::~Director() {
  for (Change& c : pending_) {
    if (c.scene) c.scene->release();
  }
  pending_.clear();
  if (running_) running_->onExit();
  running_ = nullptr;
  std::vector<Scene*> stack;
  stack.swap(stack_);
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    (*it)->cleanup();
    (*it)->release();
  }
  AutoreleasePool::instance().drain();
  touchDispatcher_->removeAllDelegates();
  keypadLayers_.clear();
  AutoreleasePool::instance().drain();
  actionManager_->removeAll();
  scheduler_->unscheduleAll();
  // Nodes destroyed from here on must not reach a dead director.
  if (g_current == this) g_current = previous_;
  AutoreleasePool::instance().drain();
}

void Director::setOpenGLView(GLView* view) {
  glView_ = view;
  if (view) winSize_ = view->getFrameSize();
}

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (!stack_.empty() || !pending_.empty()) {
    logWarn("Director::runWithScene: a scene is already running");
    return;
  }
  pushScene(scene);
}

void Director::prepareScene(Scene* scene) {
  if (!render_ || !scene) return;
  std::vector<Texture*> textures;
  scene->walk([&textures](Node* n) { n->collectTextures(textures); });
  std::unordered_set<Texture*> seen;
  for (Texture* t : textures) {
    if (seen.insert(t).second) render_->prepare(t);
  }
}

void Director::pushScene(Scene* scene) {
  if (!scene) return;
  prepareScene(scene);
  scene->retain();
  pending_.push_back({Op::Push, scene});
}

void Director::popScene() {
  pending_.push_back({Op::Pop, nullptr});
}

void Director::replaceScene(Scene* scene) {
  if (!scene) return;
  prepareScene(scene);
  scene->retain();
  pending_.push_back({Op::Replace, scene});
}

Scene* Director::getSceneAt(std::size_t index) const {
  return index < stack_.size() ? stack_[index] : nullptr;
}

void Director::applyPendingChanges() {
  while (!pending_.empty()) {
    Change c = pending_.front();
    pending_.erase(pending_.begin());
    switch (c.op) {
      case Op::Push:
        if (running_) running_->onExit();
        stack_.push_back(c.scene);  // the pending reference moves to the stack
        running_ = c.scene;
        running_->onEnter();
        break;
      case Op::Pop: {
        if (stack_.size() <= 1) {
          logWarn("Director::popScene: nothing below the running scene");
          break;
        }
        Scene* top = stack_.back();
        stack_.pop_back();
        top->onExit();
        top->cleanup();
        top->autorelease();
        running_ = stack_.back();
        running_->onEnter();
        break;
      }
      case Op::Replace: {
        if (!stack_.empty()) {
          Scene* top = stack_.back();
          stack_.pop_back();
          top->onExit();
          top->cleanup();
          top->autorelease();
        }
        stack_.push_back(c.scene);
        running_ = c.scene;
        running_->onEnter();
        break;
      }
    }
  }
}

void Director::finishTransition(Scene* transition, Scene* incoming) {
  auto it = std::find(stack_.begin(), stack_.end(), transition);
  if (it == stack_.end() || !incoming) return;
  incoming->retain();
  *it = incoming;
  if (running_ == transition) running_ = incoming;
  transition->onExit();
  transition->cleanup();
  // We are inside the transition's own timer: destroy it at the frame's end.
  transition->autorelease();
}

void Director::mainLoop(float dt) {
  if (!animating_) return;
  applyPendingChanges();
  totalTime_ += dt;
  scheduler_->update(dt);
  if (render_) drawScene();
  AutoreleasePool::instance().drain();
  ++frames_;
}

void Director::drawScene() {
  if (!render_) return;
  render_->beginFrame(winSize_);
  if (running_) running_->visit(*render_, AffineTransform::identity());
  render_->endFrame();
}

void Director::addKeypadLayer(Layer* layer) {
  if (std::find(keypadLayers_.begin(), keypadLayers_.end(), layer) == keypadLayers_.end()) {
    keypadLayers_.push_back(layer);
  }
}

void Director::removeKeypadLayer(Layer* layer) {
  keypadLayers_.erase(std::remove(keypadLayers_.begin(), keypadLayers_.end(), layer),
                      keypadLayers_.end());
}

void Director::keyBack() {
  if (keypadLayers_.empty()) return;
  Layer* l = keypadLayers_.back();
  l->retain();
  l->keyBackClicked();
  l->release();
}

void Director::reloadGLResources() {
  // The renderer forgets what it uploaded and uploads every texture again.
  if (render_) render_->reloadResources();
  setGLDefaultValues();
  ++glReloads_;
}

void Director::setGLDefaultValues() {
  // Blend mode, depth test and the projection are set by the renderer at the
  // start of every frame, so nothing persists that would need restoring.
}

}  // namespace engine
