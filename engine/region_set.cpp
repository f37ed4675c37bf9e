#include "engine/region_set.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kAny = 3.4e38f;
constexpr float kOverlap = 1e9f;  // below any other cost

float areaOf(const Rect& r) {
  return r.size.width * r.size.height;
}

}  // namespace

void RegionSet::add(const Rect& r) {
  const Rect c = clipped(r);
  if (c.size.width <= 0.f || c.size.height <= 0.f) return;
  // Into the region it costs least to grow, when that pays.
  std::size_t best = rects_.size();
  float bestCost = slack_;
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    const float cost = mergeCost(rects_[i], c);
    if (cost <= bestCost) best = i, bestCost = cost;
  }
  if (best < rects_.size()) {
    rects_[best] = rects_[best].unionWith(c);
    return;
  }
  rects_.push_back(c);
  if (rects_.size() > kWorking) mergeCheapest(kAny);
}

void RegionSet::finish(std::size_t most) {
  while (rects_.size() > 1 && mergeCheapest(rects_.size() > most ? kAny : slack_)) {
  }
}

float RegionSet::area() const {
  float a = 0.f;
  for (const Rect& r : rects_) a += areaOf(r);
  return a;
}

Rect RegionSet::bounds() const {
  if (rects_.empty()) return Rect();
  Rect b = rects_.front();
  for (const Rect& r : rects_) b = b.unionWith(r);
  return b;
}

void RegionSet::collapse() {
  if (rects_.size() > 1) rects_.assign(1, bounds());
}

// Also when the frame has fewer pixels than the window units.
Rect RegionSet::clipped(const Rect& r) const {
  const float x0 = std::floor(r.minX()) - kMargin, y0 = std::floor(r.minY()) - kMargin;
  const float x1 = std::ceil(r.maxX()) + kMargin, y1 = std::ceil(r.maxY()) + kMargin;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
    return Rect(0.f, 0.f, w_, h_);
  }
  const float cx0 = std::max(x0, 0.f), cy0 = std::max(y0, 0.f);
  const float cx1 = std::min(x1, w_), cy1 = std::min(y1, h_);
  return Rect(cx0, cy0, cx1 - cx0, cy1 - cy0);
}

// Overlapping regions always merge (the most overlap first): apart, their
// common pixels would be drawn twice, and bursts pile many draws there.
float RegionSet::mergeCost(const Rect& a, const Rect& b) {
  const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
  const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
  if (w > 0.f && h > 0.f) return -kOverlap - w * h;
  return areaOf(a.unionWith(b)) - areaOf(a) - areaOf(b);
}

// Merges the pair that costs least, if that costs at most `limit`.
bool RegionSet::mergeCheapest(float limit) {
  std::size_t bi = 0, bj = 0;
  float best = kAny;
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    for (std::size_t j = i + 1; j < rects_.size(); ++j) {
      const float cost = mergeCost(rects_[i], rects_[j]);
      if (cost < best) bi = i, bj = j, best = cost;
    }
  }
  if (bj == 0 || best > limit) return false;
  rects_[bi] = rects_[bi].unionWith(rects_[bj]);
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
  return true;
}

}  // namespace engine
