// Real frames drawn off-screen: an SDL off-screen window with an OpenGL ES 2.0
// context on Mesa's software GL, the GL renderer drawing into its
// framebuffer object, a director of the same size, and a temporary folder of
// PNG pictures made for the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/gl_renderer.h"
#include "platform/desktop/gl_window.h"

namespace rendertest {

// A read-back frame; (x, y) are window pixels with y up, as the game's.
struct Frame {
  engine::Image image;
  int width() const { return image.width; }
  int height() const { return image.height; }
  engine::Color4B at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
  }
  bool lit(int x, int y, int threshold = 8) const {
    const engine::Color4B c = at(x, y);
    return c.r > threshold || c.g > threshold || c.b > threshold;
  }
  // Pixels for which `pred(x, y)` holds.
  int count(const std::function<bool(int, int)>& pred) const {
    int n = 0;
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) n += pred(x, y) ? 1 : 0;
    }
    return n;
  }
  int countLit() const {
    return count([this](int x, int y) { return lit(x, y); });
  }
};

inline bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 2) {
  auto d = [](int p, int q) { return p > q ? p - q : q - p; };
  return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

inline std::string describe(const engine::Color4B& c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

// A straight-RGBA picture drawn by a function of (x, y), y down as in the file.
inline bool writePicture(const std::string& path, int w, int h,
                         const std::function<engine::Color4B(int, int)>& pixel) {
  std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const engine::Color4B c = pixel(x, y);
      unsigned char* p = px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  return engine::encodePNG(path, w, h, px.data());
}

// An image of one premultiplied colour, for textures made in memory.
inline engine::Image solidImage(int w, int h, engine::Color4B c) {
  engine::Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
    img.rgba[i] = c.r;
    img.rgba[i + 1] = c.g;
    img.rgba[i + 2] = c.b;
    img.rgba[i + 3] = c.a;
  }
  return img;
}

// An SDL off-screen window of w x h with its GL context, and a renderer that
// draws into an off-screen frame: on Mesa's software rasteriser, which the
// pixel checks assume.
inline engine::GLRendererOptions offscreenOptions() {
  engine::GLRendererOptions o;
  o.offscreen = true;
  return o;
}

inline ::testing::AssertionResult openOffscreen(
    int w, int h, std::unique_ptr<desktop::GLWindow>& window,
    std::unique_ptr<engine::GLRenderer>& renderer,
    const engine::GLRendererOptions& rendererOptions = offscreenOptions()) {
  ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  desktop::GLWindowOptions options;
  options.width = w;
  options.height = h;
  options.offscreen = true;
  std::string error;
  window = desktop::GLWindow::create(options, &error);
  if (!window) return ::testing::AssertionFailure() << error;
  renderer = std::make_unique<engine::GLRenderer>(rendererOptions);
  if (!renderer->init()) return ::testing::AssertionFailure() << "the renderer does not start";
  return ::testing::AssertionSuccess();
}

class OffscreenTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 480;

  void SetUp() override {
    engine::setLogQuiet(true);
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/zd-render-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    ASSERT_NE(::mkdtemp(buf.data()), nullptr);
    dir_ = buf.data();
    engine::Assets::setSearchPath(dir_);

    ASSERT_TRUE(openOffscreen(kWidth, kHeight, window_, renderer_));
    director_ = std::make_unique<engine::Director>(
        engine::Size(static_cast<float>(kWidth), static_cast<float>(kHeight)));
    director_->setRenderContext(renderer_.get());
  }

  void TearDown() override {
    director_.reset();
    engine::TextureCache::purge();
    engine::AutoreleasePool::instance().drain();
    spares_.clear();
    renderer_.reset();
    window_.reset();
    engine::Assets::clearMissingReported();
    engine::setLogQuiet(false);
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // The test's renderer made again in the same window, drawing the way
  // `options` say (off-screen unless they say otherwise). The director's
  // scenes stay; their pictures go up again with the next frame.
  void remakeRenderer(const engine::GLRendererOptions& options) {
    renderer_.reset();
    renderer_ = std::make_unique<engine::GLRenderer>(options);
    ASSERT_TRUE(renderer_->init()) << "the renderer does not start";
    director_->setRenderContext(renderer_.get());
  }
  // The options of an off-screen renderer changed by `change`.
  template <typename Change>
  void remakeRenderer(Change change) {
    engine::GLRendererOptions o = offscreenOptions();
    change(o);
    remakeRenderer(o);
  }

  // Draws with the renderer called `name` from now on (the director too),
  // made the first time from the options of the one in use changed by
  // `change`, with its frame size and clear colour. Each keeps its
  // pictures and GL state, so going back and forth between two compares
  // them frame after frame. "" is the test's first renderer.
  template <typename Change>
  void useRenderer(const std::string& name, Change change) {
    if (name == current_) return;
    auto& slot = spares_[current_];
    slot = std::move(renderer_);
    auto it = spares_.find(name);
    if (it != spares_.end() && it->second) {
      renderer_ = std::move(it->second);
    } else {
      engine::GLRendererOptions o = slot->options();
      change(o);
      renderer_ = std::make_unique<engine::GLRenderer>(o);
      ASSERT_TRUE(renderer_->init()) << "the renderer does not start";
      int w = 0, h = 0;
      slot->framePixelSize(&w, &h);
      renderer_->setFramePixelSize(w, h);
      renderer_->setClearColor(slot->clearColor());
    }
    current_ = name;
    director_->setRenderContext(renderer_.get());
  }
  void useRenderer(const std::string& name) {
    useRenderer(name, [](engine::GLRendererOptions&) {});
  }
  // The test's first renderer, or one like it without the fill shortcuts.
  void useShortcuts(bool on) {
    useRenderer(on ? "" : "plain", [](engine::GLRendererOptions& o) { o.fillShortcuts = false; });
  }

  bool solidPicture(const std::string& name, int w, int h, engine::Color4B straight) const {
    return writePicture(path(name), w, h, [straight](int, int) { return straight; });
  }

  // A new scene on the stack: it runs from the next frame.
  engine::Scene* newScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!director_->getRunningScene()) {
      director_->runWithScene(scene);
    } else {
      director_->replaceScene(scene);
    }
    return scene;
  }

  // One frame through the director, read back.
  Frame drawFrame() {
    director_->mainLoop(1.f / 60.f);
    Frame f;
    EXPECT_TRUE(renderer_->readFrame(f.image));
    return f;
  }

  static void loadFont() {
    const std::string font = engine::font::findUIFont();
    ASSERT_FALSE(font.empty()) << "no UI font; install fonts-noto-cjk";
    ASSERT_TRUE(engine::font::loadUIFont(font));
  }

  std::string dir_;
  std::unique_ptr<desktop::GLWindow> window_;
  std::unique_ptr<engine::GLRenderer> renderer_;
  std::unique_ptr<engine::Director> director_;
  std::string current_;  // the name of renderer_ (see useRenderer)
  std::map<std::string, std::unique_ptr<engine::GLRenderer>> spares_;
};

}  // namespace rendertest
