// The stage the meteor of a correct touch is measured and checked on, shared
// by its benchmark and the render tests: an off-screen GL window of 768 x 1024
// on the software GL, a director, and a scene whose backdrop is a board-like
// picture, with the meteor placed as the board places it. The renderers are
// made by name from options, each once, so a frame can be drawn the same
// way by several of them and compared.
#pragma once

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/gl_renderer.h"
#include "pieces/Bursts.h"
#include "platform/desktop/gl_window.h"

namespace meteorstage {

constexpr int kW = 768;
constexpr int kH = 1024;

// Opaque, with gradients and a checker of 48 pixels, as dark as the board.
inline engine::Image boardLikeBackground() {
  engine::Image img;
  img.width = kW;
  img.height = kH;
  img.rgba.resize(static_cast<std::size_t>(kW) * kH * 4);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      unsigned char* p = img.rgba.data() + (static_cast<std::size_t>(y) * kW + x) * 4;
      p[0] = static_cast<unsigned char>(40 + (x * 50) / kW);
      p[1] = static_cast<unsigned char>(30 + (y * 40) / kH);
      p[2] = static_cast<unsigned char>(((x / 48 + y / 48) % 2) ? 70 : 20);
      p[3] = 255;
    }
  }
  return img;
}

// The meteor as the board makes it, for a name plate across the stage.
inline engine::ParticleSystem* boardMeteor() {
  return pieces::createNameMeteor({kW * 0.185f, kH * 0.78f}, kW * 0.37f);
}

inline engine::GLRendererOptions offscreen() {
  engine::GLRendererOptions o;
  o.offscreen = true;
  return o;
}

class Stage {
 public:
  // False, with the reason in `error`, when there is no GL.
  bool open(std::string* error, const engine::GLRendererOptions& first = offscreen()) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    desktop::GLWindowOptions wo;
    wo.width = kW;
    wo.height = kH;
    wo.offscreen = true;
    window_ = desktop::GLWindow::create(wo, error);
    if (!window_) return false;
    if (!renderer("", first)) {
      *error = "the renderer does not start";
      return false;
    }
    director_ = std::make_unique<engine::Director>(engine::Size(kW, kH));
    director_->setRenderContext(renderers_[""].get());
    scene_ = engine::Scene::create();
    director_->runWithScene(scene_);
    return true;
  }
  // Puts the board-like backdrop under everything.
  void addBackground() {
    background_ = engine::Texture::createWithImage(boardLikeBackground(), "bg");
    engine::Sprite* bg = engine::Sprite::createWithTexture(background_);
    bg->setAnchorPoint({0, 0});
    scene_->addChild(bg);
  }
  void close() {
    director_.reset();
    engine::TextureCache::purge();
    engine::AutoreleasePool::instance().drain();
    renderers_.clear();
    window_.reset();
  }
  ~Stage() { close(); }

  // The renderer called `name`, made the first time with `options`; null
  // when it does not start. "" is the first, made by open().
  engine::GLRenderer* renderer(const std::string& name,
                               const engine::GLRendererOptions& options = offscreen()) {
    std::unique_ptr<engine::GLRenderer>& r = renderers_[name];
    if (!r) {
      r = std::make_unique<engine::GLRenderer>(options);
      if (!r->init()) {
        r.reset();
        return nullptr;
      }
    }
    return r.get();
  }
  // The scene drawn once by `r` (not advanced).
  void drawWith(engine::GLRenderer& r) {
    director_->setRenderContext(&r);
    director_->drawScene();
    director_->setRenderContext(renderers_[""].get());
  }

  desktop::GLWindow& window() { return *window_; }
  engine::Director& director() { return *director_; }
  engine::Scene* scene() const { return scene_; }
  engine::Texture* background() const { return background_; }

 private:
  std::unique_ptr<desktop::GLWindow> window_;
  std::map<std::string, std::unique_ptr<engine::GLRenderer>> renderers_;
  std::unique_ptr<engine::Director> director_;
  engine::Scene* scene_ = nullptr;
  engine::Texture* background_ = nullptr;  // the scene's
};

}  // namespace meteorstage
