// The application object: the engine calls it when the launch has finished
// and when the activity goes to the background or comes back.
#pragma once

#include "engine/application.h"

class AppDelegate : public engine::Application {
 public:
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
