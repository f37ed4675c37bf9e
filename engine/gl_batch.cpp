#include "engine/gl_batch.h"

#include <algorithm>

namespace engine {

GLBatch::GLBatch(bool batching) : batching_(batching) {
  vertices_.reserve(4 * 1024);
}

bool GLBatch::takesQuads(const Texture* texture, BlendMode blend) const {
  if (holdsPoints_) return false;
  const int inBatch = quadCount();
  return inBatch == 0 || (texture == texture_ && blend == blend_ && inBatch < kMaxQuads);
}

bool GLBatch::takesPoints(const Texture* texture, BlendMode blend) const {
  if (!holdsPoints_ && !vertices_.empty()) return false;
  const auto inBatch = static_cast<int>(points_.size());
  return inBatch == 0 || (texture == texture_ && blend == blend_ && inBatch < kMaxQuads);
}

int GLBatch::addQuads(Texture* texture, BlendMode blend, const Vertex* quads, int quadCount,
                      const Traits& traits) {
  // Opaque quads blended give the same pixels: a run that mixes them is
  // blended as a whole rather than split, but for a large opaque stretch
  // (the renderer draws that apart).
  if (vertices_.empty()) {
    traits_ = Traits{true, true, true};
    quadOpaque_.clear();
  }
  traits_.white = traits_.white && traits.white;
  traits_.opaque = traits_.opaque && traits.opaque;
  traits_.nearest = traits_.nearest && traits.nearest;
  texture_ = texture;
  blend_ = blend;
  const int room = batching_ ? kMaxQuads - this->quadCount() : 1;
  const int n = std::min(room, quadCount);
  vertices_.insert(vertices_.end(), quads, quads + 4 * static_cast<std::size_t>(n));
  quadOpaque_.insert(quadOpaque_.end(), static_cast<std::size_t>(n), traits.opaque);
  return n;
}

int GLBatch::addPoints(Texture* texture, BlendMode blend, const GLPointVertex* points, int count,
                       bool opaque) {
  if (points_.empty()) traits_.opaque = true;
  traits_.opaque = traits_.opaque && opaque;
  holdsPoints_ = true;
  texture_ = texture;
  blend_ = blend;
  const int n = std::min(kMaxQuads - static_cast<int>(points_.size()), count);
  points_.insert(points_.end(), points, points + n);
  return n;
}

void GLBatch::clear() {
  vertices_.clear();
  quadOpaque_.clear();
  points_.clear();
  holdsPoints_ = false;
}

void GLBatch::reset() {
  clear();
  texture_ = nullptr;
}

}  // namespace engine
