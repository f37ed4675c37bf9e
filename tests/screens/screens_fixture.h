// Shared pieces of the screen tests: pictures of the sizes the screens assume
// (so touch areas and positions do not depend on the generator's drawing), a
// plain base scene under the screen so popScene has somewhere to go, and
// small helpers to read what the screens built.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "layout/asset_names.h"
#include "platform/headless/harness.h"
#include "screens/FSAlertLayer.h"
#include "tests/support/dialog_queries.h"
#include "tests/support/picture_folder.h"

namespace screenstest {

using testsupport::dialogButton;
using testsupport::dialogsOf;
using testsupport::dialogText;
using testsupport::windowRect;

// One folder of the plain pictures per test process, removed at exit.
inline const std::string& pictureDir() {
  static const testsupport::PictureFolder folder("zd-screens", assets::fixedPictures());
  return folder.dir();
}

// A harness whose assets are the plain pictures.
class ScreenHarness : public harness::Harness {
 public:
  explicit ScreenHarness(const engine::Size& size = {540, 960}) : harness::Harness(size) {
    engine::Assets::setSearchPath(pictureDir());
    engine::TextureCache::purge();
  }
};

// Runs a plain scene, then pushes `scene` over it and lets the push take effect.
inline void pushOverBase(harness::Harness& h, engine::Scene* scene) {
  engine::RefPtr<engine::Scene> keep(scene);  // over the frame that drains the pool
  h.runScene(engine::Scene::create());
  h.director().pushScene(scene);
  h.step();
}

// The layer of a screen's scene: its first child.
template <class T>
T* layerOf(engine::Scene* scene) {
  if (!scene || scene->getChildren().empty()) return nullptr;
  return dynamic_cast<T*>(scene->getChildren().front());
}

inline int countPosted(harness::Harness& h, const std::string& name) {
  int n = 0;
  for (const std::string& posted : h.notifications().postedNames()) n += posted == name ? 1 : 0;
  return n;
}

}  // namespace screenstest
