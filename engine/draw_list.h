// A frame's draws as the scene gave them: quads (with the texture version they
// were drawn at), clips and reduced passes, in order. Lists of two frames
// compare into the regions where their pixels may differ; the recorder then
// has the backend redraw just those. No GL here: lists can be built and
// compared on their own.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render.h"

namespace engine {

enum class DrawKind { Quads, PushScissor, PopScissor, BeginReduced, EndReduced };

struct DrawCommand {
  DrawKind kind = DrawKind::Quads;
  Texture* texture = nullptr;
  unsigned version = 0;  // of the texture (or its atlas page) when drawn
  BlendMode blend = BlendMode::Normal;
  int first = 0, count = 0;  // quads
  Rect rect;                 // scissor or reduced area
  int divisor = 1;
  float gain = 1.f;
};

class DrawList {
 public:
  DrawList() = default;
  ~DrawList();
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;
  void swap(DrawList& other) noexcept;

  // Empties the list for a frame of this size.
  void begin(const Size& windowSize);
  // The textures stay alive while the list may be compared, so a new picture
  // can never pass for an old one at the same address.
  void addQuads(Texture* texture, const Vertex* quads, int quadCount, BlendMode blend);
  void addScissor(const Rect& windowRect);
  void addPopScissor();
  void addBeginReduced(const Rect& area, int divisor, float gain);
  void addEndReduced(BlendMode blend);
  // Once every draw is in: each draw's bounds and the first one that shows.
  void finish();

  const Size& size() const { return size_; }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  const Vertex* quadsOf(const DrawCommand& c) const {
    return vertices_.data() + 4 * static_cast<std::size_t>(c.first);
  }
  // The bounds of command i's quads (after finish; empty for other kinds).
  const Rect& bounds(std::size_t i) const { return bounds_[i]; }
  // Hidden drawing: what lies under a later opaque picture covering the whole
  // frame need not be drawn. The first command that shows (after finish).
  std::size_t shown() const { return shown_; }

  // Whether a draw of commands [from, to) reaches `r`.
  bool drawsInto(std::size_t from, std::size_t to, const Rect& r) const;
  // How many commands from the first shown one are the very same in both
  // lists (quads, versions, clips), ending where no clip or reduced pass is
  // open.
  static std::size_t stillPrefix(const DrawList& now, const DrawList& before);

 private:
  std::size_t firstShown() const;
  void releaseHeld();

  Size size_;
  std::vector<DrawCommand> commands_;
  std::vector<Vertex> vertices_;
  std::vector<Texture*> held_;  // retained
  std::size_t shown_ = 0;
  std::vector<Rect> bounds_;
};

enum class DrawChange { None, Part, Whole };

// Compares two frames' lists: None when every pixel stays, Whole when the
// frames cannot be matched (another size, another shape of list, most of the
// frame changed and reshaped), else Part with the regions (at most
// `maxRegions`) outside which no pixel changes.
DrawChange compareDrawLists(const DrawList& now, const DrawList& before, std::size_t maxRegions,
                            std::vector<Rect>* regions);

// Whether a draw within `b` may change a pixel of `clip` (the renderer's own
// test for leaving quads out).
bool drawReaches(const Rect& b, const Rect& clip);

}  // namespace engine
