// Shared pieces of the widget tests: a temporary picture folder and a render
// context that records what the nodes draw.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace widgettest {

// A temporary folder of PNG pictures made for one test; it becomes the assets folder.
class PictureFolder {
 public:
  PictureFolder() {
    std::string tmpl = std::filesystem::temp_directory_path().string() + "/zd-widgets-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char* made = ::mkdtemp(buf.data());
    dir_ = made ? made : "";
    engine::Assets::setSearchPath(dir_);
  }
  ~PictureFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // A w × h picture of one straight (not premultiplied) colour.
  bool solid(const std::string& name, int w, int h, engine::Color4B c) const {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
      px[i] = c.r;
      px[i + 1] = c.g;
      px[i + 2] = c.b;
      px[i + 3] = c.a;
    }
    return engine::encodePNG(path(name), w, h, px.data());
  }

 private:
  std::string dir_;
};

struct RecordedQuad {
  engine::Texture* texture = nullptr;
  std::array<engine::Vertex, 4> v;
  engine::BlendMode blend = engine::BlendMode::Normal;
  float minX() const { return std::min(v[0].x, v[2].x); }
  float maxX() const { return std::max(v[0].x, v[2].x); }
  float minY() const { return std::min(v[0].y, v[2].y); }
  float maxY() const { return std::max(v[0].y, v[2].y); }
  float width() const { return maxX() - minX(); }
  float height() const { return maxY() - minY(); }
};

class RecordingContext : public engine::RenderContext {
 public:
  void beginFrame(const engine::Size&) override {
    quads.clear();
    batches = 0;
    scissorPushes.clear();
  }
  void drawQuad(engine::Texture* texture, const engine::Vertex quad[4],
                engine::BlendMode blend) override {
    RecordedQuad q;
    q.texture = texture;
    for (int i = 0; i < 4; ++i) q.v[i] = quad[i];
    q.blend = blend;
    quads.push_back(q);
    if (depth > 0) ++quadsInsideScissor;
  }
  void drawQuads(engine::Texture* texture, const engine::Vertex* quads, int count,
                 engine::BlendMode blend) override {
    ++batches;
    RenderContext::drawQuads(texture, quads, count, blend);
  }
  void pushScissor(const engine::Rect& r) override {
    scissorPushes.push_back(r);
    ++depth;
  }
  void popScissor() override { --depth; }
  void endFrame() override {}

  std::vector<RecordedQuad> quads;
  std::vector<engine::Rect> scissorPushes;
  int batches = 0;  // drawQuads calls
  int depth = 0;
  int quadsInsideScissor = 0;
};

// Draws one node tree on its own, without a director.
inline void drawTree(engine::Node* root, RecordingContext& ctx) {
  ctx.beginFrame({540, 960});
  root->visit(ctx, engine::AffineTransform::identity());
  ctx.endFrame();
}

}  // namespace widgettest
