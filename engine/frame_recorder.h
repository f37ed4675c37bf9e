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

#include "engine/render.h"

namespace engine {

class GLRenderer;

class FrameRecorder : public RenderContext {
 public:
  explicit FrameRecorder(GLRenderer& target) : target_(target) {}
  ~FrameRecorder() override;
  FrameRecorder(const FrameRecorder&) = delete;
  FrameRecorder& operator=(const FrameRecorder&) = delete;

  // Off: every frame is drawn in full (for comparing).
  void setPartialRedraw(bool on) { partial_ = on; }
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
  void reloadResources() override;
  int lastFrameDrawCalls() const override;
  bool spreadsSubsets() const override;

 private:
  enum class Kind { Quads, PushScissor, PopScissor, BeginReduced, EndReduced };
  struct Command {
    Kind kind = Kind::Quads;
    Texture* texture = nullptr;
    unsigned version = 0;  // of the texture (or its atlas page) when drawn
    BlendMode blend = BlendMode::Normal;
    int first = 0, count = 0;  // quads
    Rect rect;                 // scissor or reduced area
    int divisor = 1;
    float gain = 1.f;
  };
  struct List {
    Size size;
    std::vector<Command> commands;
    std::vector<Vertex> vertices;
    std::vector<Texture*> held;  // retained
    std::size_t shown = 0;       // the first command drawn (see firstShown)
    std::vector<Rect> bounds;    // of each command's quads
  };
  enum class Change { None, Part, Whole };
  static bool sameStep(const Command& x, const Command& y);
  Change compare(const List& now, const List& before, std::vector<Rect>* regions) const;
  // `culled`: in a partial frame, draws outside the renderer's clip are left out.
  void replay(const List& list, bool culled);
  void replayRange(const List& list, bool culled, std::size_t from, std::size_t to);
  // The underlay: how many commands from the first shown one are the same in
  // both lists, ending where no clip or reduced pass is open.
  static std::size_t stillPrefix(const List& now, const List& before);
  static bool drawsInto(const List& list, std::size_t from, std::size_t to, const Rect& r);
  // Redraws one region; false when the underlay was of no use for it.
  bool replayOverUnderlay(std::size_t still, bool capture);
  // Hidden drawing: what lies under a later opaque picture that covers the
  // whole frame is not replayed. The first command that shows.
  std::size_t firstShown(const List& list);
  static bool isOpaque(Texture* texture);

  GLRenderer& target_;
  bool partial_ = true;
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
  List current_, previous_;
};

}  // namespace engine
