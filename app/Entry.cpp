#include "app/Entry.h"

#include <memory>

#include "app/AppDelegate.h"
#include "engine/engine.h"

namespace {
// Exactly one application object for the life of the process.
std::unique_ptr<AppDelegate> g_app;
// Only when the platform did not make a director of its own.
std::unique_ptr<engine::Director> g_ownDirector;
}  // namespace

namespace zendara {

void rendererInit(int width, int height) {
  engine::Director* director = engine::Director::getInstance();
  if (!director) {
    g_ownDirector = std::make_unique<engine::Director>(
        engine::Size(static_cast<float>(width), static_cast<float>(height)));
    director = g_ownDirector.get();
  }
  if (!director->getOpenGLView()) {
    // First start of the process.
    engine::GLView::shared()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    g_app = std::make_unique<AppDelegate>();
    g_app->run();
    return;
  }
  // The GL context was lost and made again: rebuild what lived in it and
  // keep every scene as it is.
  director->reloadGLResources();
  engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
  director->setGLDefaultValues();
}

void enterBackground() {
  if (g_app) g_app->applicationDidEnterBackground();
}

void enterForeground() {
  if (g_app) g_app->applicationWillEnterForeground();
}

void shutdownForTests() {
  g_app.reset();
  g_ownDirector.reset();
}

}  // namespace zendara
