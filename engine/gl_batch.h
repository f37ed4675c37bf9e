// One run of draws that a single draw call can take: quads, or point
// sprites, of one texture and blend mode, at most kMaxQuads of them, with
// what holds for every one (each vertex opaque white, drawn without
// blending, texels one to one), and which of its quads are opaque. The
// batch only gathers; the renderer draws the run and the batch starts the
// next.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render.h"

namespace engine {

// A point sprite's vertex: the square's centre (window units), its side in
// frame pixels, its premultiplied colour.
struct GLPointVertex {
  float x = 0.f, y = 0.f;
  float size = 0.f;
  uint8_t r = 255, g = 255, b = 255, a = 255;
};

class GLBatch {
 public:
  // Quads one draw call can take (16-bit indices).
  static constexpr int kMaxQuads = 16384;
  // What holds for every quad of the quads added.
  struct Traits {
    bool white = false;    // every vertex colour opaque white
    bool opaque = false;   // drawn without blending
    bool nearest = false;  // every quad shows its texels one to one
  };

  // Unbatched, every quad is a run of its own.
  explicit GLBatch(bool batching = true);
  bool isBatching() const { return batching_; }

  // Whether quads (or points) of this texture and blend mode join the run;
  // otherwise it must be drawn first.
  bool takesQuads(const Texture* texture, BlendMode blend) const;
  bool takesPoints(const Texture* texture, BlendMode blend) const;
  // Adds as many of them as the run has room for (it must take them), and
  // says how many. Unbatched, the run is then full.
  int addQuads(Texture* texture, BlendMode blend, const Vertex* quads, int quadCount,
               const Traits& traits);
  int addPoints(Texture* texture, BlendMode blend, const GLPointVertex* points, int count,
                bool opaque);
  // Whether no more quads go into it.
  bool isFull() const { return !batching_ && !vertices_.empty(); }

  bool empty() const { return vertices_.empty() && points_.empty(); }
  bool holdsPoints() const { return holdsPoints_; }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  int quadCount() const { return static_cast<int>(vertices_.size() / 4); }
  // Of each quad, whether it was added as opaque.
  const std::vector<bool>& quadOpaque() const { return quadOpaque_; }
  const std::vector<GLPointVertex>& points() const { return points_; }
  Texture* texture() const { return texture_; }
  BlendMode blend() const { return blend_; }
  const Traits& traits() const { return traits_; }

  // The run was drawn (or dropped): the next starts empty.
  void clear();
  // Also forgets the texture (it may go away).
  void reset();

 private:
  bool batching_ = true;
  std::vector<Vertex> vertices_;
  std::vector<bool> quadOpaque_;
  std::vector<GLPointVertex> points_;
  bool holdsPoints_ = false;
  Texture* texture_ = nullptr;
  BlendMode blend_ = BlendMode::Normal;
  Traits traits_;
};

}  // namespace engine
