// Draws only what changed. The director draws into this recorder, which keeps
// the frame's draw list; at the end of the frame it compares the list with
// the last one and has the renderer redraw just the old and new rectangles of
// what differs, merged into a few regions, each clipped, over the frame it
// kept. A frame that shows nothing new costs no GL work at all. Draws added or
// removed between an unchanged start and end of the list count as changed
// where they lie; a frame of another size, or whose list cannot be matched
// that way (another scene), is drawn in full. A small region that changes
// frame after frame over the same first draws (a pulsing button over the
// background) takes their pixels from an underlay the renderer keeps.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/draw_list.h"
#include "engine/render.h"

namespace engine {

class GLRenderer;

class FrameRecorder : public RenderContext {
 public:
  enum class Redraw {
    Changes,  // only what changed (the default)
    Whole,    // every frame in full, for comparing
  };
  explicit FrameRecorder(GLRenderer& target, Redraw redraw = Redraw::Changes)
      : target_(target), partial_(redraw == Redraw::Changes) {}
  ~FrameRecorder() override;
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  // The next frame is drawn in full whatever it holds (a lost context, a
  // window that lost its pixels).
  void invalidate() { valid_ = false; }
  // Whether the last frame changed any pixel, and which (window pixels).
  bool lastFrameChanged() const { return changed_; }
  // The same, once: true only for the first call after a frame that changed.
  bool consumeChange() {
    const bool c = changed_;
    changed_ = false;
    return c;
  }
  // The regions the last frame redrew (window units; the whole frame when
  // drawn in full), and the rectangle around them.
  const std::vector<Rect>& lastChangedRegions() const { return changedRegions_; }
  Rect lastChangedRect() const { return changedRect_; }
  // Whether the last frame took its unchanged first draws from the
  // renderer's underlay (see GLRenderer::keepUnderlay).
  bool lastFrameOverUnderlay() const { return overUnderlay_; }
  // Regions a frame redraws at most; more are merged.
  static constexpr int kMaxRegions = 6;

  // --- RenderContext ---
  void beginFrame(const Size& windowSize) override;
  void drawQuad(Texture* texture, const Vertex quad[4], BlendMode blend) override;
  void drawQuads(Texture* texture, const Vertex* quads, int quadCount, BlendMode blend) override;
  bool beginReducedPass(const Rect& area, int divisor, float gain) override;
  void endReducedPass(BlendMode blend) override;
  void pushScissor(const Rect& windowRect) override;
  void popScissor() override;
  void endFrame() override;
  void prepare(Texture* texture) override;
  void reloadResources() override;
  int lastFrameDrawCalls() const override;
  FrameWork lastFrameWork() const override;
  // Piles are filled as the renderer fills them, and recorded here.
  PileFillOptions pileFillOptions() const override;

 private:
  // The change found, the regions to redraw and whether the underlay serves.
  struct Plan {
    DrawChange change = DrawChange::None;
    std::size_t still = 0;  // commands the underlay may stand for
    bool overUnderlay = false, capture = false;
  };
  Plan plan();
  void planUnderlay(Plan& p);
  // Starts the target's frame; false when it is drawn in full.
  bool beginTarget(const Plan& p);
  void redraw(const Plan& p, bool full);
  // `culled`: in a partial frame, draws outside the renderer's clip are left out.
  void replay(const DrawList& list, bool culled);
  void replayRange(const DrawList& list, bool culled, std::size_t from, std::size_t to);
  // Redraws one region; false when the underlay was of no use for it.
  bool replayOverUnderlay(std::size_t still, bool capture);

  GLRenderer& target_;
  bool partial_;
  bool valid_ = false;
  bool changed_ = false;
  Rect changedRect_;
  std::vector<Rect> changedRegions_;
  // The renderer keeps what the commands before underlayEnd_ drew (0: none),
  // for lists whose first shown command is underlayShown_.
  std::size_t underlayEnd_ = 0, underlayShown_ = 0;
  std::size_t lastStill_ = 0;  // of the last partial frame
  int steadyFrames_ = 0;       // partial frames in a row with that same prefix
  int sinceUnderlay_ = 0;      // frames since the underlay was last kept
  bool overUnderlay_ = false;
  DrawList current_, previous_;
};

}  // namespace engine
