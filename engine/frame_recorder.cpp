#include "engine/frame_recorder.h"

#include <algorithm>

#include "engine/gl_renderer.h"
#include "engine/particle_fill.h"
#include "engine/texture.h"

namespace engine {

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

FrameRecorder::~FrameRecorder() = default;

void FrameRecorder::beginFrame(const Size& windowSize) {
  current_.begin(windowSize);
}

void FrameRecorder::drawQuad(Texture* texture, const Vertex quad[4], BlendMode blend) {
  current_.addQuads(texture, quad, 1, blend);
}

void FrameRecorder::drawQuads(Texture* texture, const Vertex* quads, int quadCount,
                              BlendMode blend) {
  current_.addQuads(texture, quads, quadCount, blend);
}

bool FrameRecorder::beginReducedPass(const Rect& area, int divisor, float gain) {
  current_.addBeginReduced(area, divisor, gain);
  return true;
}

void FrameRecorder::endReducedPass(BlendMode blend) {
  current_.addEndReduced(blend);
}

void FrameRecorder::pushScissor(const Rect& windowRect) {
  current_.addScissor(windowRect);
}

void FrameRecorder::popScissor() {
  current_.addPopScissor();
}

void FrameRecorder::replay(const DrawList& list, bool culled) {
  replayRange(list, culled, list.shown(), list.commands().size());
}

void FrameRecorder::replayRange(const DrawList& list, bool culled, std::size_t from,
                                std::size_t to) {
  bool reduced = false;  // the target refused a reduced pass: draw straight
  for (std::size_t i = from; i < to; ++i) {
    const DrawCommand& c = list.commands()[i];
    switch (c.kind) {
      case DrawKind::Quads:
        if (culled && !drawReaches(list.bounds(i), target_.clipBounds())) break;
        target_.drawQuads(c.texture, list.quadsOf(c), c.count, c.blend);
        break;
      case DrawKind::PushScissor:
        target_.pushScissor(c.rect);
        break;
      case DrawKind::PopScissor:
        target_.popScissor();
        break;
      case DrawKind::BeginReduced:
        reduced = target_.beginReducedPass(c.rect, c.divisor, c.gain);
        break;
      case DrawKind::EndReduced:
        if (reduced) target_.endReducedPass(c.blend);
        reduced = false;
        break;
    }
  }
}

// The frame's one region, begun as a partial frame: with `capture` the
// unchanged start is drawn and kept as the underlay before the rest; else
// the kept underlay stands for that start.
bool FrameRecorder::replayOverUnderlay(std::size_t still, bool capture) {
  const std::size_t end = current_.commands().size();
  if (capture) {
    replayRange(current_, true, current_.shown(), still);
    if (target_.keepUnderlay()) {
      underlayEnd_ = still;
      underlayShown_ = current_.shown();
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

FrameRecorder::Plan FrameRecorder::plan() {
  Plan p;
  std::vector<Rect>& regions = changedRegions_;
  regions.clear();
  p.change = valid_ && partial_ ? compareDrawLists(current_, previous_, kMaxRegions, &regions)
                                : DrawChange::Whole;
  const bool part = p.change == DrawChange::Part;
  // What the underlay holds must still be what the list draws first.
  p.still = part ? DrawList::stillPrefix(current_, previous_) : 0;
  if (underlayEnd_ > 0 && (p.change == DrawChange::Whole || current_.shown() != underlayShown_ ||
                           (part && p.still < underlayEnd_))) {
    target_.forgetUnderlay();
    underlayEnd_ = 0;
  }
  if (part) {
    steadyFrames_ = p.still > current_.shown() && p.still == lastStill_ ? steadyFrames_ + 1 : 0;
    lastStill_ = p.still;
  }
  ++sinceUnderlay_;
  overUnderlay_ = false;
  if (part && regions.size() == 1) planUnderlay(p);
  return p;
}

// One small region: drawn over the underlay when it covers it, or kept as
// the underlay when the same start has stayed for a few frames.
void FrameRecorder::planUnderlay(Plan& p) {
  Rect& r = changedRegions_.front();
  const Rect whole(0.f, 0.f, current_.size().width, current_.size().height);
  p.overUnderlay = underlayEnd_ > 0 && target_.underlayCovers(current_.size(), r);
  const float share = r.size.width * r.size.height / (whole.size.width * whole.size.height);
  p.capture = !p.overUnderlay && steadyFrames_ >= kSteadyFrames && share <= kMaxUnderlayShare &&
              (underlayEnd_ == 0 || sinceUnderlay_ >= kFramesBetweenKeeps) &&
              current_.drawsInto(current_.shown(), p.still, r);
  if (!p.capture) return;
  // Kept wider than the region, so the next regions fall inside it.
  const float m = 0.25f * std::max(r.size.width, r.size.height);
  r = Rect(r.minX() - m, r.minY() - m, r.size.width + 2 * m, r.size.height + 2 * m)
          .intersection(whole);
}

bool FrameRecorder::beginTarget(const Plan& p) {
  bool full = p.change == DrawChange::Whole;
  if (p.change == DrawChange::Part) {
    full = !target_.beginPartialFrame(current_.size(), changedRegions_.front());
  }
  if (full) {
    if (p.change != DrawChange::Part) target_.beginFrame(current_.size());
    changedRegions_.assign(1, Rect(0.f, 0.f, current_.size().width, current_.size().height));
  }
  return full;
}

void FrameRecorder::redraw(const Plan& p, bool full) {
  std::vector<Rect>& regions = changedRegions_;
  if (!changed_) {
    regions.clear();
    return;
  }
  if (!full && (p.overUnderlay || p.capture) && replayOverUnderlay(p.still, p.capture)) {
    target_.endFrame();
    changedRect_ = regions.front();
    return;
  }
  // Each region replays the draws that reach it, over the kept frame.
  for (std::size_t r = 0; r < regions.size(); ++r) {
    if (r > 0 && !target_.nextPartialRegion(regions[r])) {
      target_.beginFrame(current_.size());  // cannot happen; drawn in full then
      regions.assign(1, Rect(0.f, 0.f, current_.size().width, current_.size().height));
      full = true;
    }
    replay(current_, !full);
    if (full) break;
  }
  target_.endFrame();
  changedRect_ = regions.front();
  for (const Rect& r : regions) changedRect_ = changedRect_.unionWith(r);
}

void FrameRecorder::endFrame() {
  current_.finish();
  const Plan p = plan();
  changed_ = p.change != DrawChange::None;
  const bool full = beginTarget(p);
  redraw(p, full);
  valid_ = true;
  current_.swap(previous_);
}

void FrameRecorder::prepare(Texture* texture) {
  target_.prepare(texture);
}

void FrameRecorder::reloadResources() {
  target_.reloadResources();
  valid_ = false;
  underlayEnd_ = 0;
}

PileFillOptions FrameRecorder::pileFillOptions() const {
  return target_.pileFillOptions();
}

FrameWork FrameRecorder::lastFrameWork() const {
  return changed_ ? target_.lastFrameWork() : FrameWork();
}

int FrameRecorder::lastFrameDrawCalls() const {
  return changed_ ? target_.lastFrameDrawCalls() : 0;
}

}  // namespace engine
