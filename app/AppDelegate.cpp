#include "app/AppDelegate.h"

#include "engine/engine.h"
#include "progress/Progress.h"
#include "shell/bridge/NativeCodeAst.h"
#include "title/TopMenu.h"

bool AppDelegate::applicationDidFinishLaunching() {
  engine::Director* director = engine::Director::getInstance();
  director->setOpenGLView(engine::GLView::shared());
  director->setAnimationInterval(1.0 / 60);
  AstExt::NativeCodeAst::initAst();
  // Values no game ever wrote (a hand-edited or damaged file) read as absent.
  progress::dropValuesNeverWritten(*engine::SettingsStore::getInstance());
  director->runWithScene(TopMenu::scene());
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  engine::Director::getInstance()->stopAnimation();
  engine::AudioEngine::getInstance()->end();
}

void AppDelegate::applicationWillEnterForeground() {
  engine::Director::getInstance()->startAnimation();
  engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}
