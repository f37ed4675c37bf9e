// TEMPORARY: stands in for the application's start-up (shell/app) until it
// lands; the desktop build compiles this file only while shell/app has no
// sources. It shows an empty scene and follows the same lifecycle rules.
#include "engine/engine.h"
#include "shell/app/Entry.h"

namespace zendara {

void rendererInit(int width, int height) {
  engine::Director* director = engine::Director::getInstance();
  if (!director) return;
  if (!director->getOpenGLView()) {
    engine::GLView* view = engine::GLView::shared();
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    director->setOpenGLView(view);
    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(engine::Scene::create());
    return;
  }
  // A re-created context: reload what GL lost, keep the scenes.
  director->reloadGLResources();
}

void enterBackground() {
  if (engine::Director* director = engine::Director::getInstance()) director->stopAnimation();
  engine::AudioEngine::getInstance()->end();
}

void enterForeground() {
  if (engine::Director* director = engine::Director::getInstance()) director->startAnimation();
  engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}

}  // namespace zendara
