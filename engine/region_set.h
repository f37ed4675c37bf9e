// The changed rectangles of a frame, merged as they come into a few regions
// that do not overlap. Each region costs a pass over the draw list and its own
// clear, so two are merged when they overlap, when their union costs less than
// that more than the two do (close neighbours), or when there are too many.
// The result depends only on the rectangles and their order.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/types.h"

namespace engine {

class RegionSet {
 public:
  explicit RegionSet(const Size& frame)
      : w_(frame.width), h_(frame.height), slack_(frame.width * frame.height / 64.f) {}

  // Whole units, two more each way for filtering at the edges, inside the
  // frame (the whole frame for a rectangle that is not finite).
  void add(const Rect& r);
  // Merges while a merge pays, and down to `most` regions.
  void finish(std::size_t most);
  // Into one region around them all.
  void collapse();

  const std::vector<Rect>& rects() const { return rects_; }
  bool empty() const { return rects_.empty(); }
  float area() const;
  Rect bounds() const;

  // Rectangles kept while adding; more are merged at once.
  static constexpr std::size_t kWorking = 16;
  // The margin each way (frame units) around what is added.
  static constexpr float kMargin = 2.f;

 private:
  Rect clipped(const Rect& r) const;
  static float mergeCost(const Rect& a, const Rect& b);
  bool mergeCheapest(float limit);

  float w_, h_, slack_;
  std::vector<Rect> rects_;
};

}  // namespace engine
