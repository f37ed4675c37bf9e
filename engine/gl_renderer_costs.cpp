// What each GL call of a frame costs, for benchmarks: with timing on, a call
// is fenced by glFinish on both sides, so the wall time between is its own.
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/gl_renderer.h"

namespace engine {

namespace {

double nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

double GLRenderer::timingStart() const {
  if (!timing_) return 0;
  glFinish();
  return nowMs();
}

void GLRenderer::timingEnd(double start, CallCost cost) {
  if (!timing_) return;
  glFinish();
  cost.ms = nowMs() - start;
  calls_.push_back(cost);
}

// The quads' bounding boxes in the pixels of the target they go into, clipped
// to what that target lets through; overlaps count as often as they are drawn.
double GLRenderer::coveredPixels(const Vertex* quads, int quadCount) const {
  const bool reduced = inReducedPass_ && reducedDivisor_ > 1;
  const float sx = reduced ? scaleX_ * reducedScaleX_ : scaleX_;
  const float sy = reduced ? scaleY_ * reducedScaleY_ : scaleY_;
  PixelRect clip{0, 0, frameW_, frameH_};
  if (reduced) {
    clip = reducedArea_;
  } else if (!scissors_.empty()) {
    clip = scissors_.back();
  }
  const float cx0 = static_cast<float>(clip.x), cy0 = static_cast<float>(clip.y);
  const float cx1 = static_cast<float>(clip.x + clip.w), cy1 = static_cast<float>(clip.y + clip.h);
  double sum = 0;
  for (int q = 0; q < quadCount; ++q) {
    const Vertex* v = quads + 4 * q;
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (int k = 1; k < 4; ++k) {
      x0 = std::min(x0, v[k].x), x1 = std::max(x1, v[k].x);
      y0 = std::min(y0, v[k].y), y1 = std::max(y1, v[k].y);
    }
    const float w = std::min(x1 * sx, cx1) - std::max(x0 * sx, cx0);
    const float h = std::min(y1 * sy, cy1) - std::max(y0 * sy, cy0);
    if (!(w > 0 && h > 0)) continue;
    // A quad need not fill its box (the rings of a cut-out core): its own
    // area, in the share of its box that the clip leaves.
    double area = 0;
    for (int k = 0; k < 4; ++k) {
      const Vertex& a = v[k];
      const Vertex& b = v[(k + 1) % 4];
      area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    const double box = static_cast<double>(x1 - x0) * (y1 - y0);
    const double share = box > 0 ? std::min(1.0, std::fabs(area) * 0.5 / box) : 0.0;
    sum += static_cast<double>(w) * h * share;
  }
  return sum;
}

}  // namespace engine
