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
#include "platform/headless/harness.h"
#include "screens/FSAlertLayer.h"
#include "tests/support/dialog_queries.h"
#include "tools/assetgen/asset_names.h"

namespace screenstest {

using testsupport::dialogButton;
using testsupport::dialogsOf;
using testsupport::dialogText;
using testsupport::windowRect;

// One folder of plain pictures per test process, removed at exit.
class PictureFolder {
 public:
  static const std::string& dir() {
    static PictureFolder folder;
    return folder.dir_;
  }

 private:
  PictureFolder() {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/zd-screens-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char* made = ::mkdtemp(buf.data());
    dir_ = made ? made : "";
    for (const assets::PictureAsset& p : assets::fixedPictures()) {
      std::vector<unsigned char> px(static_cast<std::size_t>(p.width) * p.height * 4, 200);
      engine::encodePNG(dir_ + "/" + p.name, p.width, p.height, px.data());
    }
  }
  ~PictureFolder() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_;
};

// A harness whose assets are the plain pictures.
class ScreenHarness : public harness::Harness {
 public:
  explicit ScreenHarness(const engine::Size& size = {540, 960}) : harness::Harness(size) {
    engine::Assets::setSearchPath(PictureFolder::dir());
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

// The first child of a scene, as the title reads the layer of a pushed screen.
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
