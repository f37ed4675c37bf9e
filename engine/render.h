// What nodes draw into. Nodes emit textured quads in window coordinates; the
// GL renderer batches them (one draw call per run of the same texture and
// blend mode). Tests can use a recording context without any GL.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace engine {

class Texture;
class PileFill;
class PileView;
struct PileFillOptions;

struct Vertex {
  float x = 0.f, y = 0.f;  // window pixels
  float u = 0.f, v = 0.f;  // texture coordinates, v = 0 at the top row of the image
  uint8_t r = 255, g = 255, b = 255, a = 255;  // premultiplied colour
};

enum class BlendMode {
  Normal,    // premultiplied alpha: ONE, ONE_MINUS_SRC_ALPHA
  Additive,  // ONE, ONE
};

// The work of one frame, counted exactly: what any GPU pays for, on any
// machine, with no noise. Pixels are those of the target each draw went into
// (a reduced target's are fewer); counting them is off unless asked for.
struct FrameWork {
  int drawCalls = 0;
  // Between one draw call and the next.
  int programSwitches = 0, textureSwitches = 0;
  long long vertices = 0;
  double pixelsDrawn = 0;    // covered by draws
  double pixelsBlended = 0;  // of those, with blending on
  double pixelsCleared = 0;
  int uploads = 0;  // textures uploaded, whole
  long long uploadBytes = 0;
  double framePixels = 0;  // of the frame: overdraw is pixelsBlended over this
};

class RenderContext {
 public:
  virtual ~RenderContext() = default;
  virtual void beginFrame(const Size& windowSize) = 0;
  // Vertices in the order lower-left, lower-right, upper-right, upper-left.
  // A null texture draws the vertex colours alone.
  virtual void drawQuad(Texture* texture, const Vertex quad[4], BlendMode blend) = 0;
  // Many quads of one texture and blend mode at once (particles).
  virtual void drawQuads(Texture* texture, const Vertex* quads, int quadCount, BlendMode blend) {
    for (int i = 0; i < quadCount; ++i) drawQuad(texture, quads + 4 * i, blend);
  }
  // Fill-bound particles: quads between these two calls have their colours
  // multiplied by `gain`. With a divisor above 1 they go into a target that
  // many times smaller each way, cleared within `area` (window pixels), and
  // the end composites that part once over the frame with `blend`. False when
  // the context cannot: draw directly then.
  virtual bool beginReducedPass(const Rect& /*area*/, int /*divisor*/, float /*gain*/) {
    return false;
  }
  virtual void endReducedPass(BlendMode /*blend*/) {}
  // A pile of sprites (particles), filled by `fill` with this context's
  // pile options, into this context.
  void drawPile(PileFill& fill, Texture* texture, const PileView& pile, float opacity,
                bool additive, const AffineTransform& nodeToWorld);
  // How this context fills piles best (by default, the general way).
  virtual PileFillOptions pileFillOptions() const;
  // Clip to a window rectangle, intersected with the enclosing one.
  virtual void pushScissor(const Rect& windowRect) = 0;
  virtual void popScissor() = 0;
  virtual void endFrame() = 0;
  // Makes the texture ready to draw now (uploaded, where there is GL), so
  // that a scene's first frame does not wait for it. Outside a frame.
  virtual void prepare(Texture* /*texture*/) {}
  // After a lost GL context: recreate shaders and upload every texture again.
  virtual void reloadResources() {}
  // Per-frame statistics of the last finished frame.
  virtual int lastFrameDrawCalls() const { return 0; }
  // The last finished frame's work (nothing for a frame that drew nothing).
  virtual FrameWork lastFrameWork() const { return {}; }
};

// Builds one quad for an axis-aligned rectangle in local space under `world`.
// (u0, v0) is the texture coordinate of the rectangle's upper-left corner,
// (u1, v1) of its lower-right one.
void makeQuad(Vertex out[4], const AffineTransform& world, const Rect& local, float u0, float v0,
              float u1, float v1, const Color4B& premultipliedColour);

// Premultiplies a colour with an opacity (0..255).
Color4B premultiply(const Color3B& colour, uint8_t opacity);

}  // namespace engine
