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

void grow(Rect& into, bool& any, const Rect& r) {
  into = any ? into.unionWith(r) : r;
  any = true;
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

// A reduced pass's composite reaches a texel and its filtering beyond the area.
Rect compositeReach(const Rect& a, int divisor) {
  const float m = 2.f * static_cast<float>(divisor) + 1.f;
  return Rect(a.minX() - m, a.minY() - m, a.size.width + 2 * m, a.size.height + 2 * m);
}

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
                                             Rect* region) const {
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

  bool any = false;
  Rect r;
  auto quadBounds = [&](const List& list, const Command& c) {
    for (int q = 0; q < c.count; ++q) {
      grow(r, any, boundsOf(list.vertices.data() + 4 * static_cast<std::size_t>(c.first + q)));
    }
  };
  auto middle = [&](const List& list, std::size_t to) {
    for (std::size_t k = head; k < to; ++k) {
      const Command& c = list.commands[k];
      if (c.kind == Kind::Quads) quadBounds(list, c);
      if (c.kind == Kind::BeginReduced) grow(r, any, compositeReach(c.rect, c.divisor));
    }
  };
  auto matched = [&](const Command& c, const Command& old) {
    if (c.kind == Kind::BeginReduced) {
      if (sameRect(c.rect, old.rect) && c.divisor == old.divisor && c.gain == old.gain) return;
      const int d = std::max(c.divisor, old.divisor);
      grow(r, any, compositeReach(c.rect, d));
      grow(r, any, compositeReach(old.rect, d));
      return;
    }
    if (c.kind != Kind::Quads) return;
    if (c.count != old.count) {
      quadBounds(now, c);
      quadBounds(before, old);
      return;
    }
    const bool repainted = c.version != old.version;  // same quads, new pixels
    for (int q = 0; q < c.count; ++q) {
      const Vertex* x = now.vertices.data() + 4 * static_cast<std::size_t>(c.first + q);
      const Vertex* y = before.vertices.data() + 4 * static_cast<std::size_t>(old.first + q);
      if (!repainted && std::memcmp(x, y, 4 * sizeof(Vertex)) == 0) continue;
      grow(r, any, boundsOf(x));
      grow(r, any, boundsOf(y));
    }
  };
  for (std::size_t k = 0; k < head; ++k) matched(a[k], b[k]);
  for (std::size_t k = 0; k < tail; ++k) matched(a[aEnd + k], b[bEnd + k]);
  middle(now, aEnd);
  middle(before, bEnd);
  if (!any) return Change::None;
  if (reshaped) {
    // Another screen, or nearly: drawn in full.
    const Rect seen = r.intersection(Rect(0.f, 0.f, now.size.width, now.size.height));
    if (seen.size.width * seen.size.height >= 0.75f * now.size.width * now.size.height) {
      return Change::Whole;
    }
  }
  *region = r;
  return Change::Part;
}

void FrameRecorder::replay(const List& list) {
  bool reduced = false;  // the target refused a reduced pass: draw straight
  for (std::size_t i = list.shown; i < list.commands.size(); ++i) {
    const Command& c = list.commands[i];
    switch (c.kind) {
      case Kind::Quads:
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

void FrameRecorder::endFrame() {
  current_.shown = firstShown(current_);
  Rect region(0.f, 0.f, current_.size.width, current_.size.height);
  const Change change = valid_ && partial_ ? compare(current_, previous_, &region) : Change::Whole;
  bool full = change == Change::Whole;
  changed_ = change != Change::None;
  if (change == Change::Part) {
    // Whole units, two more each way for filtering at the edges (also when
    // the frame has fewer pixels than the window units).
    const float x0 = std::floor(region.minX()) - 2.f, y0 = std::floor(region.minY()) - 2.f;
    const float x1 = std::ceil(region.maxX()) + 2.f, y1 = std::ceil(region.maxY()) + 2.f;
    region = Rect(x0, y0, x1 - x0, y1 - y0);
    full = !target_.beginPartialFrame(current_.size, region);
  } else if (full) {
    target_.beginFrame(current_.size);
  }
  if (changed_) {
    replay(current_);
    target_.endFrame();
    changedRect_ = full ? Rect(0.f, 0.f, current_.size.width, current_.size.height) : region;
  }
  valid_ = true;
  std::swap(current_, previous_);
}

void FrameRecorder::reloadResources() {
  target_.reloadResources();
  valid_ = false;
}

int FrameRecorder::lastFrameDrawCalls() const {
  return changed_ ? target_.lastFrameDrawCalls() : 0;
}

}  // namespace engine
