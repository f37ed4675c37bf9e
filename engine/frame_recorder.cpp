#include "engine/frame_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/gl_renderer.h"
#include "engine/texture.h"

namespace engine {

namespace {

unsigned versionOf(const Texture* t) {
  if (!t) return 0;
  const Texture* page = t->atlasPage();
  return (page ? page : t)->version();
}

Rect boundsOf(const Vertex* q) {
  float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
  for (int k = 1; k < 4; ++k) {
    x0 = std::min(x0, q[k].x), x1 = std::max(x1, q[k].x);
    y0 = std::min(y0, q[k].y), y1 = std::max(y1, q[k].y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool sameRect(const Rect& a, const Rect& b) {
  return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
         a.size.height == b.size.height;
}

// The textures a list refers to stay alive while it may be compared, so a new
// picture can never pass for an old one at the same address.
void releaseTextures(std::vector<Texture*>& held) {
  for (Texture* t : held) t->release();
  held.clear();
}

}  // namespace

FrameRecorder::~FrameRecorder() {
  releaseTextures(current_.held);
  releaseTextures(previous_.held);
}

void FrameRecorder::beginFrame(const Size& windowSize) {
  current_.size = windowSize;
  current_.commands.clear();
  current_.vertices.clear();
  releaseTextures(current_.held);
}

void FrameRecorder::drawQuad(Texture* texture, const Vertex quad[4], BlendMode blend) {
  drawQuads(texture, quad, 1, blend);
}

void FrameRecorder::drawQuads(Texture* texture, const Vertex* quads, int quadCount,
                              BlendMode blend) {
  if (!quads || quadCount <= 0) return;
  Command c;
  c.kind = Kind::Quads;
  c.texture = texture;
  c.version = versionOf(texture);
  c.blend = blend;
  c.first = static_cast<int>(current_.vertices.size() / 4);
  c.count = quadCount;
  current_.commands.push_back(c);
  current_.vertices.insert(current_.vertices.end(), quads,
                           quads + 4 * static_cast<std::size_t>(quadCount));
  if (texture) {
    texture->retain();
    current_.held.push_back(texture);
  }
}

bool FrameRecorder::beginReducedPass(const Rect& area, int divisor, float gain) {
  Command c;
  c.kind = Kind::BeginReduced;
  c.rect = area;
  c.divisor = divisor;
  c.gain = gain;
  current_.commands.push_back(c);
  return true;
}

void FrameRecorder::endReducedPass(BlendMode blend) {
  Command c;
  c.kind = Kind::EndReduced;
  c.blend = blend;
  current_.commands.push_back(c);
}

void FrameRecorder::pushScissor(const Rect& windowRect) {
  Command c;
  c.kind = Kind::PushScissor;
  c.rect = windowRect;
  current_.commands.push_back(c);
}

void FrameRecorder::popScissor() {
  Command c;
  c.kind = Kind::PopScissor;
  current_.commands.push_back(c);
}

namespace {

// How far beyond its draws a reduced pass's composite shows them: a texel
// and its filtering.
float reducedReach(int divisor) {
  return 2.f * static_cast<float>(divisor) + 1.f;
}

Rect grown(const Rect& a, float m) {
  return Rect(a.minX() - m, a.minY() - m, a.size.width + 2 * m, a.size.height + 2 * m);
}

Rect compositeReach(const Rect& a, int divisor) {
  return grown(a, reducedReach(divisor));
}

float areaOf(const Rect& r) {
  return r.size.width * r.size.height;
}

// The changed rectangles of a frame, merged as they come into a few regions
// that do not overlap. Each region costs a pass over the draw list and its
// own clear, so two are merged when they overlap, when their union costs less
// than that more than the two do (close neighbours), or when there are too
// many. The result depends only on the rectangles and their order.
class RegionSet {
 public:
  explicit RegionSet(const Size& frame)
      : w_(frame.width), h_(frame.height), slack_(frame.width * frame.height / 64.f) {}

  void add(const Rect& r) {
    Rect c = clipped(r);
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
    } else {
      rects_.push_back(c);
      if (rects_.size() > kWorking) mergeCheapest();
    }
  }

  // Merges while a merge pays, and down to `most` regions.
  void finish(std::size_t most) {
    while (rects_.size() > 1 && mergeCheapest(rects_.size() > most ? kAny : slack_)) {
    }
  }

  const std::vector<Rect>& rects() const { return rects_; }
  bool empty() const { return rects_.empty(); }
  float area() const {
    float a = 0.f;
    for (const Rect& r : rects_) a += areaOf(r);
    return a;
  }
  Rect bounds() const {
    Rect b = rects_.front();
    for (const Rect& r : rects_) b = b.unionWith(r);
    return b;
  }
  void collapse() {
    if (rects_.size() > 1) rects_.assign(1, bounds());
  }

 private:
  static constexpr std::size_t kWorking = 16;  // kept while adding
  static constexpr float kAny = 3.4e38f;
  static constexpr float kOverlap = 1e9f;  // below any other cost

  // Whole units, two more each way for filtering at the edges (also when the
  // frame has fewer pixels than the window units), inside the frame.
  Rect clipped(const Rect& r) const {
    const float x0 = std::floor(r.minX()) - 2.f, y0 = std::floor(r.minY()) - 2.f;
    const float x1 = std::ceil(r.maxX()) + 2.f, y1 = std::ceil(r.maxY()) + 2.f;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
      return Rect(0.f, 0.f, w_, h_);
    }
    const float cx0 = std::max(x0, 0.f), cy0 = std::max(y0, 0.f);
    const float cx1 = std::min(x1, w_), cy1 = std::min(y1, h_);
    return Rect(cx0, cy0, cx1 - cx0, cy1 - cy0);
  }
  // Overlapping regions always merge (the most overlap first): apart, their
  // common pixels would be drawn twice, and bursts pile many draws there.
  static float mergeCost(const Rect& a, const Rect& b) {
    const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    if (w > 0.f && h > 0.f) return -kOverlap - w * h;
    return areaOf(a.unionWith(b)) - areaOf(a) - areaOf(b);
  }
  // Merges the pair that costs least, if that costs at most `limit`.
  bool mergeCheapest(float limit = kAny) {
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

  float w_, h_, slack_;
  std::vector<Rect> rects_;
};

}  // namespace

// Two commands that can stand for each other in the lists of two frames: the
// same step with the same texture and blend, a clip to the same rectangle.
bool FrameRecorder::sameStep(const Command& x, const Command& y) {
  if (x.kind != y.kind || x.texture != y.texture || x.blend != y.blend) return false;
  return x.kind != Kind::PushScissor || sameRect(x.rect, y.rect);
}

// Matches the two lists' common start and end command by command; what lies
// between (draws added or removed) counts as changed wherever it draws. That
// is exact when the middle of each list is closed in itself (every clip and
// reduced pass it opens it also closes, and it closes none it did not open):
// then every matched command draws under the same clip into the same target
// in both frames, and a pixel outside all changed rectangles sees the same
// draws in the same order in both. Matched draws compare as in a list of the
// same shape: a draw may hold another number of quads (a burst losing
// particles) and a reduced pass may move; those count as changed where either
// version lies.
FrameRecorder::Change FrameRecorder::compare(const List& now, const List& before,
                                             std::vector<Rect>* regions) const {
  if (now.size.width != before.size.width || now.size.height != before.size.height) {
    return Change::Whole;
  }
  const std::vector<Command>& a = now.commands;
  const std::vector<Command>& b = before.commands;
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t head = 0, tail = 0;
  while (head < n && sameStep(a[head], b[head])) ++head;
  while (tail < n - head && sameStep(a[a.size() - 1 - tail], b[b.size() - 1 - tail])) ++tail;
  const std::size_t aEnd = a.size() - tail, bEnd = b.size() - tail;
  const bool reshaped = head < aEnd || head < bEnd;

  if (reshaped) {
    // Inside a reduced pass the middle's draws would reach the composite
    // through the reduced target's filtering: not worth following.
    int passes = 0;
    for (std::size_t i = 0; i < head; ++i) {
      passes += a[i].kind == Kind::BeginReduced ? 1 : a[i].kind == Kind::EndReduced ? -1 : 0;
    }
    if (passes != 0) return Change::Whole;
    auto closed = [](const std::vector<Command>& list, std::size_t from, std::size_t to) {
      std::vector<Kind> open;
      for (std::size_t i = from; i < to; ++i) {
        const Kind k = list[i].kind;
        if (k == Kind::PushScissor || k == Kind::BeginReduced) open.push_back(k);
        if (k == Kind::PopScissor || k == Kind::EndReduced) {
          const Kind opener = k == Kind::PopScissor ? Kind::PushScissor : Kind::BeginReduced;
          if (open.empty() || open.back() != opener) return false;
          open.pop_back();
        }
      }
      return open.empty();
    };
    if (!closed(a, head, aEnd) || !closed(b, head, bEnd)) return Change::Whole;
  }
  // What each frame skipped under its cover must be the same matched command
  // (or nothing in both).
  const std::size_t i = now.shown, j = before.shown;
  const bool sameStart = (i == 0 && j == 0) || (i < head && i == j) ||
                         (i >= aEnd && j >= bEnd && a.size() - i == b.size() - j);
  if (!sameStart) return Change::Whole;

  RegionSet set(now.size);
  // Each changed draw adds where it was and where it is now; inside a reduced
  // pass the composite's filtering spreads a change a little further.
  auto middle = [&](const List& list, std::size_t to) {
    for (std::size_t k = head; k < to; ++k) {
      const Command& c = list.commands[k];
      if (c.kind == Kind::Quads) set.add(list.bounds[k]);
      if (c.kind == Kind::BeginReduced) set.add(compositeReach(c.rect, c.divisor));
    }
  };
  float reach = 0.f;  // of the reduced pass the matched commands are in
  auto matched = [&](std::size_t k, std::size_t l) {
    const Command& c = a[k];
    const Command& old = b[l];
    if (c.kind == Kind::EndReduced) reach = 0.f;
    if (c.kind == Kind::BeginReduced) {
      const int d = std::max(c.divisor, old.divisor);
      reach = reducedReach(d);
      if (sameRect(c.rect, old.rect) && c.divisor == old.divisor && c.gain == old.gain) return;
      set.add(compositeReach(c.rect, d));
      set.add(compositeReach(old.rect, d));
      return;
    }
    if (c.kind != Kind::Quads) return;
    if (c.count != old.count) {
      set.add(grown(now.bounds[k], reach));
      set.add(grown(before.bounds[l], reach));
      return;
    }
    const bool repainted = c.version != old.version;  // same quads, new pixels
    bool any = false;
    Rect x, y;  // the changed quads, now and before
    for (int q = 0; q < c.count; ++q) {
      const Vertex* vx = now.vertices.data() + 4 * static_cast<std::size_t>(c.first + q);
      const Vertex* vy = before.vertices.data() + 4 * static_cast<std::size_t>(old.first + q);
      if (!repainted && std::memcmp(vx, vy, 4 * sizeof(Vertex)) == 0) continue;
      x = any ? x.unionWith(boundsOf(vx)) : boundsOf(vx);
      y = any ? y.unionWith(boundsOf(vy)) : boundsOf(vy);
      any = true;
    }
    if (!any) return;
    set.add(grown(x, reach));
    set.add(grown(y, reach));
  };
  for (std::size_t k = 0; k < head; ++k) matched(k, k);
  reach = 0.f;
  for (std::size_t k = 0; k < tail; ++k) matched(aEnd + k, bEnd + k);
  middle(now, aEnd);
  middle(before, bEnd);
  if (set.empty()) return Change::None;
  set.finish(kMaxRegions);
  const float frame = now.size.width * now.size.height;
  if (set.area() >= 0.75f * frame) {
    // Another screen, or nearly: drawn in full.
    if (reshaped) return Change::Whole;
    // Regions covering most of the frame cost more apart than as one.
    set.collapse();
  }
  *regions = set.rects();
  return Change::Part;
}

namespace {

// Whether a draw within `b` may change a pixel of the clip `clip` (the
// renderer's own test for leaving quads out).
bool reaches(const Rect& b, const Rect& clip) {
  if (clip.size.width <= 0.f || clip.size.height <= 0.f) return false;
  return !(b.maxX() <= clip.minX() || b.minX() >= clip.maxX() || b.maxY() <= clip.minY() ||
           b.minY() >= clip.maxY());
}

}  // namespace

void FrameRecorder::replay(const List& list, bool culled) {
  replayRange(list, culled, list.shown, list.commands.size());
}

void FrameRecorder::replayRange(const List& list, bool culled, std::size_t from, std::size_t to) {
  bool reduced = false;  // the target refused a reduced pass: draw straight
  for (std::size_t i = from; i < to; ++i) {
    const Command& c = list.commands[i];
    switch (c.kind) {
      case Kind::Quads:
        if (culled && !reaches(list.bounds[i], target_.clipBounds())) break;
        target_.drawQuads(c.texture, list.vertices.data() + 4 * static_cast<std::size_t>(c.first),
                          c.count, c.blend);
        break;
      case Kind::PushScissor:
        target_.pushScissor(c.rect);
        break;
      case Kind::PopScissor:
        target_.popScissor();
        break;
      case Kind::BeginReduced:
        reduced = target_.beginReducedPass(c.rect, c.divisor, c.gain);
        break;
      case Kind::EndReduced:
        if (reduced) target_.endReducedPass(c.blend);
        reduced = false;
        break;
    }
  }
}

namespace {

// Whether the convex quad covers every point of the rectangle [0,w] x [0,h].
bool coversWindow(const Vertex* q, float w, float h) {
  const float xs[4] = {0.f, w, w, 0.f}, ys[4] = {0.f, 0.f, h, h};
  float turn = 0.f;  // the quad's winding
  for (int k = 0; k < 4; ++k) {
    const Vertex& a = q[k];
    const Vertex& b = q[(k + 1) % 4];
    for (int c = 0; c < 4; ++c) {
      const float side = (b.x - a.x) * (ys[c] - a.y) - (b.y - a.y) * (xs[c] - a.x);
      if (turn == 0.f) turn = side;
      if (side * turn < 0.f) return false;
    }
  }
  return turn != 0.f;
}

}  // namespace

// Atlas regions share their page with other pictures: never counted.
bool FrameRecorder::isOpaque(Texture* texture) {
  return !texture->atlasPage() && texture->isOpaque();
}

std::size_t FrameRecorder::firstShown(const List& list) {
  std::size_t start = 0;
  int depth = 0;  // clips and reduced passes open
  for (std::size_t i = 0; i < list.commands.size(); ++i) {
    const Command& c = list.commands[i];
    if (c.kind == Kind::PushScissor || c.kind == Kind::BeginReduced) ++depth;
    if (c.kind == Kind::PopScissor || c.kind == Kind::EndReduced) --depth;
    if (c.kind != Kind::Quads || depth != 0 || c.blend != BlendMode::Normal) continue;
    bool opaque = !c.texture;  // null draws plain white
    for (int q = c.count - 1; q >= 0; --q) {
      const Vertex* v = list.vertices.data() + 4 * static_cast<std::size_t>(c.first + q);
      if (v[0].a != 255 || v[1].a != 255 || v[2].a != 255 || v[3].a != 255) continue;
      if (!coversWindow(v, list.size.width, list.size.height)) continue;
      if (!opaque && !isOpaque(c.texture)) break;
      opaque = true;
      start = i;
      break;
    }
  }
  return start;
}

namespace {

// Partial frames in a row with the same unchanged start before the underlay
// is kept, frames between two keeps at least, and the largest share of the
// frame a region may have: the keep costs the renderer a pass of its own, so
// it is for small regions that change again and again over the same layers
// (a pulsing button), not for a burst that grows every frame.
constexpr int kSteadyFrames = 3;
constexpr int kFramesBetweenKeeps = 30;
constexpr float kMaxUnderlayShare = 1.f / 16.f;

}  // namespace

// Whether a draw of commands [from, to) reaches `r`: else the underlay would
// keep only the clear.
bool FrameRecorder::drawsInto(const List& list, std::size_t from, std::size_t to, const Rect& r) {
  for (std::size_t i = from; i < to; ++i) {
    if (list.commands[i].kind == Kind::Quads && reaches(list.bounds[i], r)) return true;
  }
  return false;
}

std::size_t FrameRecorder::stillPrefix(const List& now, const List& before) {
  if (now.shown != before.shown) return 0;
  const std::vector<Command>& a = now.commands;
  const std::vector<Command>& b = before.commands;
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t still = now.shown;
  int depth = 0;
  for (std::size_t i = now.shown; i < n; ++i) {
    const Command& x = a[i];
    const Command& y = b[i];
    if (!sameStep(x, y) || x.version != y.version || x.count != y.count) break;
    if (x.kind == Kind::BeginReduced &&
        (!sameRect(x.rect, y.rect) || x.divisor != y.divisor || x.gain != y.gain)) {
      break;
    }
    if (x.kind == Kind::Quads &&
        std::memcmp(now.vertices.data() + 4 * static_cast<std::size_t>(x.first),
                    before.vertices.data() + 4 * static_cast<std::size_t>(y.first),
                    4 * sizeof(Vertex) * static_cast<std::size_t>(x.count)) != 0) {
      break;
    }
    if (x.kind == Kind::PushScissor || x.kind == Kind::BeginReduced) ++depth;
    if (x.kind == Kind::PopScissor || x.kind == Kind::EndReduced) --depth;
    if (depth == 0) still = i + 1;
  }
  return still;
}

// The frame's one region, begun as a partial frame: with `capture` the
// unchanged start is drawn and kept as the underlay before the rest; else
// the kept underlay stands for that start.
bool FrameRecorder::replayOverUnderlay(std::size_t still, bool capture) {
  const std::size_t end = current_.commands.size();
  if (capture) {
    replayRange(current_, true, current_.shown, still);
    if (target_.keepUnderlay()) {
      underlayEnd_ = still;
      underlayShown_ = current_.shown;
      sinceUnderlay_ = 0;
    }
    replayRange(current_, true, still, end);
    return true;
  }
  if (!target_.drawUnderlay()) return false;
  replayRange(current_, true, underlayEnd_, end);
  overUnderlay_ = true;
  return true;
}

void FrameRecorder::endFrame() {
  current_.shown = firstShown(current_);
  current_.bounds.resize(current_.commands.size());
  for (std::size_t i = 0; i < current_.commands.size(); ++i) {
    const Command& c = current_.commands[i];
    if (c.kind != Kind::Quads) continue;
    const Vertex* v = current_.vertices.data() + 4 * static_cast<std::size_t>(c.first);
    Rect b = boundsOf(v);
    for (int q = 1; q < c.count; ++q) b = b.unionWith(boundsOf(v + 4 * q));
    current_.bounds[i] = b;
  }
  const Rect whole(0.f, 0.f, current_.size.width, current_.size.height);
  std::vector<Rect>& regions = changedRegions_;
  regions.clear();
  const Change change = valid_ && partial_ ? compare(current_, previous_, &regions) : Change::Whole;
  changed_ = change != Change::None;
  bool full = change == Change::Whole;

  // What the underlay holds must still be what the list draws first.
  const std::size_t still = change == Change::Part ? stillPrefix(current_, previous_) : 0;
  if (underlayEnd_ > 0 && (change == Change::Whole || current_.shown != underlayShown_ ||
                           (change == Change::Part && still < underlayEnd_))) {
    target_.forgetUnderlay();
    underlayEnd_ = 0;
  }
  if (change == Change::Part) {
    steadyFrames_ = still > current_.shown && still == lastStill_ ? steadyFrames_ + 1 : 0;
    lastStill_ = still;
  }
  ++sinceUnderlay_;
  overUnderlay_ = false;
  bool overUnderlay = false, capture = false;
  if (change == Change::Part && regions.size() == 1) {
    const Rect& r = regions.front();
    overUnderlay = underlayEnd_ > 0 && target_.underlayCovers(current_.size, r);
    const float share = r.size.width * r.size.height / (whole.size.width * whole.size.height);
    capture = !overUnderlay && steadyFrames_ >= kSteadyFrames && share <= kMaxUnderlayShare &&
              (underlayEnd_ == 0 || sinceUnderlay_ >= kFramesBetweenKeeps) &&
              drawsInto(current_, current_.shown, still, r);
    if (capture) {
      // Kept wider than the region, so the next regions fall inside it.
      const float m = 0.25f * std::max(r.size.width, r.size.height);
      regions.front() =
          Rect(r.minX() - m, r.minY() - m, r.size.width + 2 * m, r.size.height + 2 * m)
              .intersection(whole);
    }
  }
  if (change == Change::Part) full = !target_.beginPartialFrame(current_.size, regions.front());
  if (full) {
    if (change != Change::Part) target_.beginFrame(current_.size);
    regions.assign(1, whole);
  }
  if (changed_ && !full && (overUnderlay || capture) && replayOverUnderlay(still, capture)) {
    target_.endFrame();
    changedRect_ = regions.front();
  } else if (changed_) {
    // Each region replays the draws that reach it, over the kept frame.
    for (std::size_t r = 0; r < regions.size(); ++r) {
      if (r > 0 && !target_.nextPartialRegion(regions[r])) {
        target_.beginFrame(current_.size);  // cannot happen; drawn in full then
        regions.assign(1, whole);
        full = true;
      }
      replay(current_, !full);
      if (full) break;
    }
    target_.endFrame();
    changedRect_ = regions.front();
    for (const Rect& r : regions) changedRect_ = changedRect_.unionWith(r);
  } else {
    regions.clear();
  }
  valid_ = true;
  std::swap(current_, previous_);
}

void FrameRecorder::reloadResources() {
  target_.reloadResources();
  valid_ = false;
  underlayEnd_ = 0;
}

bool FrameRecorder::spreadsSubsets() const {
  return target_.spreadsSubsets();
}

int FrameRecorder::lastFrameDrawCalls() const {
  return changed_ ? target_.lastFrameDrawCalls() : 0;
}

}  // namespace engine
