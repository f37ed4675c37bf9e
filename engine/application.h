// The application object: the engine drives it through its lifecycle
// callbacks. Exactly one exists at a time.
#pragma once

namespace engine {

class Application {
 public:
  Application();
  virtual ~Application();
  static Application* getInstance();

  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;

  // Starts the application: calls applicationDidFinishLaunching.
  int run();
};

}  // namespace engine
