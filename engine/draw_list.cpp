#include "engine/draw_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/region_set.h"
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

// The very bits: a draw whose vertices are the same gives the same pixels.
bool sameBits(float a, float b) {
  std::uint32_t x = 0, y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

bool sameVertex(const Vertex& a, const Vertex& b) {
  return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.u, b.u) && sameBits(a.v, b.v) &&
         a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool sameQuads(const Vertex* a, const Vertex* b, int quadCount) {
  const std::size_t n = 4 * static_cast<std::size_t>(quadCount);
  for (std::size_t i = 0; i < n; ++i) {
    if (!sameVertex(a[i], b[i])) return false;
  }
  return true;
}

bool opens(DrawKind k) {
  return k == DrawKind::PushScissor || k == DrawKind::BeginReduced;
}
bool closes(DrawKind k) {
  return k == DrawKind::PopScissor || k == DrawKind::EndReduced;
}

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

bool fullyOpaque(const Vertex* v) {
  return v[0].a == 255 && v[1].a == 255 && v[2].a == 255 && v[3].a == 255;
}

// Atlas regions share their page with other pictures: never counted.
bool isOpaque(const Texture* texture) {
  return !texture->atlasPage() && texture->isOpaque();
}

}  // namespace

bool drawReaches(const Rect& b, const Rect& clip) {
  if (clip.size.width <= 0.f || clip.size.height <= 0.f) return false;
  return !(b.maxX() <= clip.minX() || b.minX() >= clip.maxX() || b.maxY() <= clip.minY() ||
           b.minY() >= clip.maxY());
}

DrawList::~DrawList() {
  releaseHeld();
}

void DrawList::swap(DrawList& other) noexcept {
  std::swap(size_, other.size_);
  commands_.swap(other.commands_);
  vertices_.swap(other.vertices_);
  held_.swap(other.held_);
  std::swap(shown_, other.shown_);
  bounds_.swap(other.bounds_);
}

void DrawList::releaseHeld() {
  for (Texture* t : held_) t->release();
  held_.clear();
}

void DrawList::begin(const Size& windowSize) {
  size_ = windowSize;
  commands_.clear();
  vertices_.clear();
  releaseHeld();
}

void DrawList::addQuads(Texture* texture, const Vertex* quads, int quadCount, BlendMode blend) {
  if (!quads || quadCount <= 0) return;
  DrawCommand c;
  c.kind = DrawKind::Quads;
  c.texture = texture;
  c.version = versionOf(texture);
  c.blend = blend;
  c.first = static_cast<int>(vertices_.size() / 4);
  c.count = quadCount;
  commands_.push_back(c);
  vertices_.insert(vertices_.end(), quads, quads + 4 * static_cast<std::size_t>(quadCount));
  if (texture) {
    texture->retain();
    held_.push_back(texture);
  }
}

void DrawList::addScissor(const Rect& windowRect) {
  DrawCommand c;
  c.kind = DrawKind::PushScissor;
  c.rect = windowRect;
  commands_.push_back(c);
}

void DrawList::addPopScissor() {
  DrawCommand c;
  c.kind = DrawKind::PopScissor;
  commands_.push_back(c);
}

void DrawList::addBeginReduced(const Rect& area, int divisor, float gain) {
  DrawCommand c;
  c.kind = DrawKind::BeginReduced;
  c.rect = area;
  c.divisor = divisor;
  c.gain = gain;
  commands_.push_back(c);
}

void DrawList::addEndReduced(BlendMode blend) {
  DrawCommand c;
  c.kind = DrawKind::EndReduced;
  c.blend = blend;
  commands_.push_back(c);
}

void DrawList::finish() {
  shown_ = firstShown();
  bounds_.assign(commands_.size(), Rect());
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    const DrawCommand& c = commands_[i];
    if (c.kind != DrawKind::Quads) continue;
    const Vertex* v = quadsOf(c);
    Rect b = boundsOf(v);
    for (int q = 1; q < c.count; ++q) b = b.unionWith(boundsOf(v + 4 * q));
    bounds_[i] = b;
  }
}

std::size_t DrawList::firstShown() const {
  std::size_t start = 0;
  int depth = 0;  // clips and reduced passes open
  for (std::size_t i = 0; i < commands_.size(); ++i) {
    const DrawCommand& c = commands_[i];
    if (opens(c.kind)) ++depth;
    if (closes(c.kind)) --depth;
    if (c.kind != DrawKind::Quads || depth != 0 || c.blend != BlendMode::Normal) continue;
    bool opaque = !c.texture;  // null draws plain white
    for (int q = c.count - 1; q >= 0; --q) {
      const Vertex* v = quadsOf(c) + 4 * static_cast<std::size_t>(q);
      if (!fullyOpaque(v) || !coversWindow(v, size_.width, size_.height)) continue;
      if (!opaque && !isOpaque(c.texture)) break;
      start = i;
      break;
    }
  }
  return start;
}

bool DrawList::drawsInto(std::size_t from, std::size_t to, const Rect& r) const {
  for (std::size_t i = from; i < to; ++i) {
    if (commands_[i].kind == DrawKind::Quads && drawReaches(bounds_[i], r)) return true;
  }
  return false;
}

namespace {

// The same commands, with the same quads, textures at the same versions.
bool sameDraw(const DrawList& now, const DrawList& before, const DrawCommand& x,
              const DrawCommand& y) {
  if (x.kind != y.kind || x.texture != y.texture || x.blend != y.blend) return false;
  if (x.version != y.version || x.count != y.count) return false;
  if (x.kind == DrawKind::PushScissor && !sameRect(x.rect, y.rect)) return false;
  if (x.kind == DrawKind::BeginReduced &&
      (!sameRect(x.rect, y.rect) || x.divisor != y.divisor || x.gain != y.gain)) {
    return false;
  }
  return x.kind != DrawKind::Quads || sameQuads(now.quadsOf(x), before.quadsOf(y), x.count);
}

}  // namespace

std::size_t DrawList::stillPrefix(const DrawList& now, const DrawList& before) {
  if (now.shown_ != before.shown_) return 0;
  const std::size_t n = std::min(now.commands_.size(), before.commands_.size());
  std::size_t still = now.shown_;
  int depth = 0;
  for (std::size_t i = now.shown_; i < n; ++i) {
    const DrawCommand& x = now.commands_[i];
    if (!sameDraw(now, before, x, before.commands_[i])) break;
    if (opens(x.kind)) ++depth;
    if (closes(x.kind)) --depth;
    if (depth == 0) still = i + 1;
  }
  return still;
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

// Two commands that can stand for each other in the lists of two frames: the
// same step with the same texture and blend, a clip to the same rectangle.
bool sameStep(const DrawCommand& x, const DrawCommand& y) {
  if (x.kind != y.kind || x.texture != y.texture || x.blend != y.blend) return false;
  return x.kind != DrawKind::PushScissor || sameRect(x.rect, y.rect);
}

// Every clip and reduced pass that [from, to) opens it also closes, and it
// closes none it did not open.
bool isClosed(const std::vector<DrawCommand>& list, std::size_t from, std::size_t to) {
  std::vector<DrawKind> open;
  for (std::size_t i = from; i < to; ++i) {
    const DrawKind k = list[i].kind;
    if (opens(k)) open.push_back(k);
    if (!closes(k)) continue;
    const DrawKind opener =
        k == DrawKind::PopScissor ? DrawKind::PushScissor : DrawKind::BeginReduced;
    if (open.empty() || open.back() != opener) return false;
    open.pop_back();
  }
  return open.empty();
}

// Reduced passes open after the first `to` commands.
int passesOpen(const std::vector<DrawCommand>& list, std::size_t to) {
  int passes = 0;
  for (std::size_t i = 0; i < to; ++i) {
    passes += list[i].kind == DrawKind::BeginReduced ? 1
              : list[i].kind == DrawKind::EndReduced ? -1
                                                     : 0;
  }
  return passes;
}

// The two lists matched at their start (`head` commands) and end (`tail`).
struct Match {
  std::size_t head = 0, tail = 0, aEnd = 0, bEnd = 0;
  bool reshaped = false;
};

Match matchEnds(const std::vector<DrawCommand>& a, const std::vector<DrawCommand>& b) {
  Match m;
  const std::size_t n = std::min(a.size(), b.size());
  while (m.head < n && sameStep(a[m.head], b[m.head])) ++m.head;
  while (m.tail < n - m.head && sameStep(a[a.size() - 1 - m.tail], b[b.size() - 1 - m.tail])) {
    ++m.tail;
  }
  m.aEnd = a.size() - m.tail;
  m.bEnd = b.size() - m.tail;
  m.reshaped = m.head < m.aEnd || m.head < m.bEnd;
  return m;
}

// Where the pixels of two matched lists may differ.
class ChangeFinder {
 public:
  ChangeFinder(const DrawList& now, const DrawList& before)
      : now_(now), before_(before), set_(now.size()) {}

  void matchedRun(std::size_t fromNow, std::size_t fromBefore, std::size_t count) {
    reach_ = 0.f;
    for (std::size_t k = 0; k < count; ++k) matched(fromNow + k, fromBefore + k);
  }
  // Each draw of the unmatched middle changes where it lies; inside a
  // reduced pass the composite's filtering spreads a change a little further.
  void middle(const DrawList& list, std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      const DrawCommand& c = list.commands()[k];
      if (c.kind == DrawKind::Quads) set_.add(list.bounds(k));
      if (c.kind == DrawKind::BeginReduced) set_.add(compositeReach(c.rect, c.divisor));
    }
  }
  RegionSet& set() { return set_; }

 private:
  // A changed draw adds where it was and where it is now.
  void matched(std::size_t k, std::size_t l) {
    const DrawCommand& c = now_.commands()[k];
    const DrawCommand& old = before_.commands()[l];
    if (c.kind == DrawKind::EndReduced) reach_ = 0.f;
    if (c.kind == DrawKind::BeginReduced) {
      matchedPass(c, old);
    } else if (c.kind == DrawKind::Quads && c.count != old.count) {
      set_.add(grown(now_.bounds(k), reach_));
      set_.add(grown(before_.bounds(l), reach_));
    } else if (c.kind == DrawKind::Quads) {
      matchedQuads(c, old);
    }
  }
  void matchedPass(const DrawCommand& c, const DrawCommand& old) {
    const int d = std::max(c.divisor, old.divisor);
    reach_ = reducedReach(d);
    if (sameRect(c.rect, old.rect) && c.divisor == old.divisor && c.gain == old.gain) return;
    set_.add(compositeReach(c.rect, d));
    set_.add(compositeReach(old.rect, d));
  }
  // The same number of quads: the ones that moved or show new pixels.
  void matchedQuads(const DrawCommand& c, const DrawCommand& old) {
    const bool repainted = c.version != old.version;
    bool any = false;
    Rect x, y;  // the changed quads, now and before
    for (int q = 0; q < c.count; ++q) {
      const Vertex* vx = now_.quadsOf(c) + 4 * static_cast<std::size_t>(q);
      const Vertex* vy = before_.quadsOf(old) + 4 * static_cast<std::size_t>(q);
      if (!repainted && sameQuads(vx, vy, 1)) continue;
      x = any ? x.unionWith(boundsOf(vx)) : boundsOf(vx);
      y = any ? y.unionWith(boundsOf(vy)) : boundsOf(vy);
      any = true;
    }
    if (!any) return;
    set_.add(grown(x, reach_));
    set_.add(grown(y, reach_));
  }

  const DrawList& now_;
  const DrawList& before_;
  RegionSet set_;
  float reach_ = 0.f;  // of the reduced pass the matched commands are in
};

// Whether the two lists can be matched at all: inside a reduced pass the
// middle's draws would reach the composite through the reduced target's
// filtering (not worth following), and a middle that is not closed in itself
// draws its matched neighbours under other clips.
bool matchable(const DrawList& now, const DrawList& before, const Match& m) {
  const std::vector<DrawCommand>& a = now.commands();
  const std::vector<DrawCommand>& b = before.commands();
  if (m.reshaped && (passesOpen(a, m.head) != 0 || !isClosed(a, m.head, m.aEnd) ||
                     !isClosed(b, m.head, m.bEnd))) {
    return false;
  }
  // What each frame skipped under its cover must be the same matched command
  // (or nothing in both).
  const std::size_t i = now.shown(), j = before.shown();
  return (i == 0 && j == 0) || (i < m.head && i == j) ||
         (i >= m.aEnd && j >= m.bEnd && a.size() - i == b.size() - j);
}

}  // namespace

// Matches the two lists' common start and end command by command; what lies
// between (draws added or removed) counts as changed wherever it draws. That
// is exact when the middle of each list is closed in itself: then every
// matched command draws under the same clip into the same target in both
// frames, and a pixel outside all changed rectangles sees the same draws in
// the same order in both. Matched draws compare as in a list of the same
// shape: a draw may hold another number of quads (a burst losing particles)
// and a reduced pass may move; those count as changed where either version
// lies.
DrawChange compareDrawLists(const DrawList& now, const DrawList& before, std::size_t maxRegions,
                            std::vector<Rect>* regions) {
  if (now.size().width != before.size().width || now.size().height != before.size().height) {
    return DrawChange::Whole;
  }
  const Match m = matchEnds(now.commands(), before.commands());
  if (!matchable(now, before, m)) return DrawChange::Whole;
  ChangeFinder finder(now, before);
  finder.matchedRun(0, 0, m.head);
  finder.matchedRun(m.aEnd, m.bEnd, m.tail);
  finder.middle(now, m.head, m.aEnd);
  finder.middle(before, m.head, m.bEnd);
  RegionSet& set = finder.set();
  if (set.empty()) return DrawChange::None;
  set.finish(maxRegions);
  if (set.area() >= 0.75f * now.size().width * now.size().height) {
    // Another screen, or nearly: drawn in full.
    if (m.reshaped) return DrawChange::Whole;
    // Regions covering most of the frame cost more apart than as one.
    set.collapse();
  }
  *regions = set.rects();
  return DrawChange::Part;
}

}  // namespace engine
