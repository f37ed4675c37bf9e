// The OpenGL ES 2.0 renderer: every quad goes through one batch, drawn with
// one call per run of the same texture and blend mode. Colours and textures
// are premultiplied. The projection is window pixels, origin at the lower
// left. Textures upload from their CPU image on first use and whenever their
// version changes, so a lost context only needs reloadResources().
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/gl_batch.h"
#include "engine/gl_fill_strategy.h"
#include "engine/gl_programs.h"
#include "engine/gl_textures.h"
#include "engine/particle_fill.h"
#include "engine/render.h"
#include "engine/texture.h"

namespace engine {

// How a renderer draws, chosen once when it is made. The defaults are the
// game's; the others are for comparing in tests and benchmarks.
struct GLRendererOptions {
  // Where frames go at first (the present may move them later): into a
  // framebuffer object of the frame's size, which keeps the last frame for
  // reading back (presentOffscreen() shows it); or, with the kept screen,
  // into a default framebuffer that keeps what frames draw into it, because
  // it is shown by copying parts of it and never swapped.
  bool offscreen = false;
  bool keptScreen = false;
  // Off: every quad is its own draw call.
  bool batching = true;
  // On: pictures that hide what is under them are drawn without blending,
  // each run of quads goes through the plainest shader that gives its
  // pixels, and a picture of one colour goes up to GL as a single texel (a
  // plain backdrop of a screen's size is megabytes otherwise; every
  // filtered sample of it is that colour). Off: everything is blended
  // through the one general shader and uploaded whole. The frames are the
  // same either way.
  bool fillShortcuts = true;
  // On: a call of many small squares each showing the whole texture
  // (particles) draws one point sprite per square instead of two triangles.
  // The frames agree with quads to a rounding step of the texture filter,
  // except where a square's edge lies within 1/256 pixel of a pixel centre,
  // which one way covers and the other does not.
  bool pointSprites = true;
  // How a brighter particle subset at full size (a gain pass of divisor 1),
  // additive and upright, is drawn: from each pixel's place in its sprite
  // (1: into the frame), the general way with interpolated texture
  // coordinates (0), or spread over up to that many groups of an off-screen
  // target (see gl_fill_software.cpp). -1: as the fill strategy chosen when
  // GL first starts has it. The frame is the same every way.
  int subsetGroups = -1;
  // Every clear, draw call and composite waits for GL and is timed: frames
  // get slower, but each call's share of the time shows.
  bool callTiming = false;
  // Frames also count the pixels they draw (a pass over every quad).
  bool pixelCounting = false;
  // How piles are filled (whether subsets are whole squares follows the
  // subset groups).
  PileFillOptions piles;
};

class SoftwareFill;

class GLRenderer : public RenderContext {
 public:
  explicit GLRenderer(const GLRendererOptions& options = GLRendererOptions());
  // Deletes the GL objects it made: call it with the context still current.
  ~GLRenderer() override;
  GLRenderer(const GLRenderer&) = delete;
  GLRenderer& operator=(const GLRenderer&) = delete;

  // Makes the shaders and buffers in the current GL context. False (with a
  // log line) when GL refuses; the renderer then draws nothing.
  bool init();
  bool isReady() const { return ready_; }

  // What it was made with.
  const GLRendererOptions& options() const { return options_; }
  bool isBatching() const { return batch_.isBatching(); }
  bool hasFillShortcuts() const { return shortcuts_; }
  bool hasPointSprites() const { return pointSprites_; }
  int subsetGroups() const { return subsetGroups_; }
  // How piles drawn into this renderer (or a recorder in front of it) are filled.
  PileFillOptions pileFillOptions() const override;
  // What was chosen for this GL when it first started.
  const FillStrategy& fillStrategy() const { return fill_; }
  static constexpr int kDefaultSubsetGroups = FillStrategy::kSoftwareSubsetGroups;
  static constexpr int kMaxSubsetGroups = 64;
  // Straight colour the frame starts from (opaque black by default).
  void setClearColor(const Color4B& colour) { clear_ = colour; }
  const Color4B& clearColor() const { return clear_; }

  // The present's choice of target, as the window allows (see
  // GLRendererOptions::offscreen and keptScreen). Switching the target on or
  // off, either way, forgets the kept frame: the next frame is drawn in full.
  void setOffscreen(bool enabled);
  bool isOffscreen() const { return offscreen_; }
  // Copies the off-screen frame to the default framebuffer (its size in pixels).
  void presentOffscreen(int framebufferWidth, int framebufferHeight);
  // The off-screen frame's size in pixels; the window size is drawn scaled
  // onto it, so a frame shown larger than the game's layout stays sharp.
  // Zero (the default) means the window size.
  void setFramePixelSize(int width, int height);
  void framePixelSize(int* width, int* height) const {
    *width = pixelW_;
    *height = pixelH_;
  }
  // Shows the off-screen frame at `frame` (pixels, lower-left origin) of a
  // default framebuffer of the given size, with `sides` (a picture, or null
  // for the clear colour) repeated at its pixel size around it.
  void presentOffscreenFramed(int framebufferWidth, int framebufferHeight, int frameX, int frameY,
                              int frameWidth, int frameHeight, Texture* sides);
  // What the default framebuffer shows now, as straight RGBA, rows top to bottom.
  bool readScreen(int framebufferWidth, int framebufferHeight, Image& out);
  // Whether frames drew any pixel of the off-screen frame since it was last
  // shown (by either present).
  bool hasUnshownPixels() const { return unshown_; }
  // Shows only the pixels of the off-screen frame drawn since it was last
  // shown, over a default framebuffer that still holds the earlier frame at
  // the same place (as presentOffscreenFramed put it there). `shown` gets the
  // framebuffer pixels drawn (x, y, width, height; lower-left origin), which
  // are all that need to reach the screen. False when nothing was drawn.
  bool presentOffscreenChanges(int framebufferWidth, int framebufferHeight, int frameX, int frameY,
                               int frameWidth, int frameHeight, int shown[4]);

  void setKeptScreen(bool on);
  bool hasKeptScreen() const { return keptScreen_; }
  // The kept frame no longer holds what was drawn (the system replaced the
  // window's buffers): the next frame is drawn in full.
  void forgetKeptFrame() { keptW_ = keptH_ = 0; }
  // With the kept screen: the default framebuffer's pixels that frames drew
  // since they were last taken (x, y, width, height; lower-left origin),
  // which are all that need to reach the window. False when none.
  bool takeUnshownScreenPart(int part[4]);

  // Starts a frame over the kept one (off-screen, or the kept screen) that
  // redraws only `region` (window pixels): it is cleared, and every draw is
  // clipped to it. Without a kept frame of this size it starts a full frame
  // and returns false.
  bool beginPartialFrame(const Size& windowSize, const Rect& region);
  // Goes on with another region of the same partial frame: what is drawn
  // from now on is cleared and clipped to it, and what was drawn before stays.
  // The draws are then given again, for this region. False outside a partial
  // frame or inside a reduced pass.
  bool nextPartialRegion(const Rect& region);
  // The underlay: the pixels a partial frame's first draws gave its region,
  // kept in a texture of the region's size, so that later partial frames whose
  // first draws are the same take them from there (one plain copy) instead of
  // drawing those draws again. The caller knows which draws are the same.
  // Keeps what the frame drew so far in its region (one region, no clip or
  // reduced pass open); false when it cannot.
  bool keepUnderlay();
  // Whether the kept underlay holds every pixel of `region` (window units)
  // of a frame of this size.
  bool underlayCovers(const Size& windowSize, const Rect& region) const;
  // At the start of a partial frame: its region's pixels from the underlay,
  // in place of the clear and the draws it keeps. False (nothing drawn) when
  // it does not cover the region.
  bool drawUnderlay();
  void forgetUnderlay() { underlayW_ = underlayH_ = 0; }
  // The window rectangle outside which a draw now changes no pixel: the clip
  // (of the reduced target, inside one); the whole frame without one.
  Rect clipBounds() const;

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
  int lastFrameDrawCalls() const override { return lastDrawCalls_; }
  FrameWork lastFrameWork() const override { return lastWork_; }
  // Quads handed to GL in the last finished frame.
  int lastFrameQuads() const { return lastQuads_; }
  // Of those, the ones drawn without blending, and the ones drawn as points.
  int lastFrameUnblendedQuads() const { return lastUnblended_; }
  int lastFramePointSprites() const { return lastPointSprites_; }
  // Squares of calls drawn as points that were left out because they draw
  // nothing: wholly outside the frame, or of colour (0, 0, 0, 0).
  int lastFrameLeftOutSprites() const { return lastLeftOut_; }
  // Quads drawn with nearest sampling, as they show their texels one to one.
  int lastFrameNearestQuads() const { return lastNearest_; }
  // Pictures of one colour uploaded as a single texel, since the renderer began.
  int oneTexelUploads() const { return textures_.oneTexelUploads(); }

  // The last drawn frame (the off-screen one, else the current framebuffer)
  // as straight RGBA, rows top to bottom. False when nothing can be read.
  bool readFrame(Image& out);
  bool saveFramePNG(const std::string& path);
  int frameWidth() const { return frameW_; }
  int frameHeight() const { return frameH_; }

  // Textures that currently hold a GL name made by this renderer.
  std::size_t residentTextureCount() const { return textures_.residentCount(); }
  // Where textures stand in GL (their names, uploads, bytes).
  const GLTextures& textures() const { return textures_; }

  // Quads one draw call can take (16-bit indices).
  static constexpr int kMaxQuadsPerCall = GLBatch::kMaxQuads;
  using PointVertex = GLPointVertex;

  // With call timing (GLRendererOptions::callTiming), what each call cost.
  struct CallCost {
    enum class Kind { Clear, Draw, Composite };
    Kind kind = Kind::Draw;
    const Texture* texture = nullptr;  // of a draw
    BlendMode blend = BlendMode::Normal;
    int quads = 0;
    int divisor = 1;  // of the target it went into (1: the frame)
    float gain = 1.f;
    double pixels = 0;  // covered, in that target's pixels, clipped
    double ms = 0;
    bool spread = false;  // a composite of a spread subset's groups
  };
  const std::vector<CallCost>& lastFrameCalls() const { return lastCalls_; }

 private:
  struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
  };
  bool createGLObjects();
  void forgetGLObjects();
  void deleteGLObjects();
  bool makeTextureTarget(int width, int height, int filter, unsigned& framebuffer,
                         unsigned& texture);
  bool ensureFramebuffer(int width, int height);
  bool ensureReducedTarget();
  struct ReducedTexels;
  bool reducedTexels(const Rect& area, int divisor, ReducedTexels& t) const;
  bool limitToRegion(ReducedTexels& t) const;
  void enterReducedPass(int divisor, float gain, const ReducedTexels& t);
  void bindFrameTarget();
  bool startFrame(const Size& windowSize);
  void applyBlend(BlendMode blend);
  void applyScissor();
  void bindQuadLayout();
  void appendQuads(Texture* texture, const Vertex* quads, int quadCount, BlendMode blend,
                   bool opaque);
  int keepInside(const Rect& bounds, const Vertex* quads, int quadCount);
  void startRegion(const Rect& region);
  void flush();
  // Draws quads [q0, q1) of the batch in one call, blended unless opaque.
  void drawRun(int q0, int q1, bool opaque);
  // Whether opaque quads [q0, q1) of a blended batch cover enough of the
  // frame (1 / kOpaqueRunShare) to be drawn apart without blending. An
  // eighth of a phone's frame is tens of thousands of pixels not blended,
  // well worth one more call; the board's faces and a game's large opaque
  // pictures pass it, a button's icon or a list row's portrait does not.
  bool worthACallOfItsOwn(int q0, int q1) const;
  static constexpr int kOpaqueRunShare = 8;
  void drawScreenQuads(const std::vector<Vertex>& quads);
  bool readPixels(unsigned framebuffer, int width, int height, Image& out);
  // Lean drawing: opaque runs without blending, plain shaders, point sprites.
  void uploadVertices(const void* data, std::size_t bytes);
  void queryLimits();
  void setLeanUniforms();
  void useProgram(unsigned id);  // 0: the general one
  void setGain(float gain);
  void applyFill(int quadCount, bool opaque);
  static bool isAllWhite(const Vertex* quads, int quadCount);
  bool drawsOpaquely(const Texture* texture, const Vertex* quads, int quadCount,
                     BlendMode blend) const;
  bool isTexelAligned(const Texture* texture, const Vertex* quads, int quadCount) const;
  void useFilter(bool nearest);
  bool appendPointSprites(Texture* texture, const Vertex* quads, int quadCount, BlendMode blend,
                          bool opaque);
  void flushPoints();
  enum class PointFit;
  PointFit fitPoint(const Vertex* v, float largest, const Rect* clip, PointVertex& p) const;
  void appendPoints(Texture* texture, BlendMode blend, bool opaque);
  void clearNow();
  bool coversClearArea(const Vertex* quads, bool opaque) const;
  // Call timing (gl_renderer_costs.cpp).
  double timingStart() const;
  void timingEnd(double start, CallCost cost);
  double coveredPixels(const Vertex* quads, int quadCount) const;

  GLRendererOptions options_;
  bool ready_ = false;
  bool offscreen_ = false;
  bool keptScreen_ = false;
  // The pixel size of the full frame the current target holds (0: none).
  int keptW_ = 0, keptH_ = 0;
  bool holdsKeptFrame(int width, int height) const;
  // The underlay's texture (of the kept region's size, not the frame's: on a
  // big screen a frame-sized one is tens of megabytes the driver fills), the
  // frame size it was kept for (0: none) and the frame pixels it holds.
  unsigned underlayTexture_ = 0;
  int underlayTextureW_ = 0, underlayTextureH_ = 0;
  int underlayW_ = 0, underlayH_ = 0;
  bool inFrame_ = false;
  Color4B clear_{0, 0, 0, 255};
  GLTextures textures_;

  GLPrograms programs_;
  unsigned vertexBuffer_ = 0;
  unsigned indexBuffer_ = 0;
  unsigned framebuffer_ = 0;
  unsigned frameTexture_ = 0;
  int framebufferW_ = 0, framebufferH_ = 0;
  // The reduced target of fill-bound particles, half the frame each way.
  unsigned reducedFramebuffer_ = 0;
  unsigned reducedTexture_ = 0;
  int reducedW_ = 0, reducedH_ = 0;
  bool inReducedPass_ = false;
  int reducedDivisor_ = 2;
  // Texels of the reduced pass per frame pixel, each way: the pass's viewport
  // is the frame divided and rounded up, so this is 1/divisor only when the
  // divisor divides the frame's size.
  float reducedScaleX_ = 0.5f, reducedScaleY_ = 0.5f;
  float reducedGain_ = 1.f;
  PixelRect reducedArea_;
  // What a reduced pass draws and shows: its area, or in a partial frame only
  // the texels its region samples (none: the pass draws nothing).
  PixelRect reducedScissor_;
  bool reducedIdle_ = false;

  int subsetGroups_ = -1;  // chosen when GL first starts
  // What only a software rasteriser needs, chosen once when GL first starts;
  // it draws subsets with the subset program (gl_fill_software.cpp).
  FillStrategy fill_;
  bool fillChosen_ = false;
  friend class SoftwareFill;
  std::unique_ptr<SoftwareFill> software_;
  PileFillOptions piles_;

  int frameW_ = 0, frameH_ = 0;        // pixel size of the current / last frame
  int pixelW_ = 0, pixelH_ = 0;        // setFramePixelSize
  float scaleX_ = 1.f, scaleY_ = 1.f;  // frame pixels per window unit
  GLBatch batch_;
  void drawBatch(Texture* texture);
  std::vector<Vertex> culled_;  // the quads of one call inside the clip
  std::vector<Vertex> mapped_;  // the quads of one call moved onto their atlas page
  int currentBlend_ = -1;       // unknown
  std::vector<PixelRect> scissors_;
  std::size_t baseScissors_ = 0;  // 1 in a partial frame: its region
  // The frame's clear, until its first draw shows whether it is needed.
  bool clearPending_ = false;
  PixelRect clearArea_;
  // Off-screen frame pixels drawn since the frame was last shown.
  bool unshown_ = false;
  PixelRect unshownRect_;
  void markUnshown(const PixelRect& r);
  PixelRect underlayRect_;
  PixelRect framePixels(const Size& windowSize, const Rect& r) const;
  // Counts a draw call just made, with the texture and program it drew with.
  void countDraw(unsigned texture, long long vertices, double pixels, bool blended);
  double pixelsOf(const Vertex* quads, int quadCount) const {
    return countPixels_ ? coveredPixels(quads, quadCount) : 0.0;
  }
  FrameWork work_, lastWork_;
  bool countPixels_ = false;
  unsigned lastDrawTexture_ = 0, lastDrawProgram_ = 0;
  int uploadsAtStart_ = 0;
  long long uploadBytesAtStart_ = 0;
  int drawCalls_ = 0;
  int lastDrawCalls_ = 0;
  int quads_ = 0;
  int lastQuads_ = 0;
  bool timing_ = false;
  std::vector<CallCost> calls_, lastCalls_;

  // Lean drawing.
  bool shortcuts_ = true;
  bool pointSprites_ = true;
  unsigned currentProgram_ = 0;
  std::size_t vertexCapacity_ = 0;  // bytes of vertexBuffer_'s store
  float maxPointSize_ = 1.f;
  int maxViewportW_ = 0, maxViewportH_ = 0;
  int pointMargin_ = 0;  // frame pixels the points' viewport reaches past each edge
  std::vector<PointVertex> pointScratch_;
  int unblended_ = 0, lastUnblended_ = 0;
  int pointSpritesDrawn_ = 0, lastPointSprites_ = 0;
  int leftOut_ = 0, lastLeftOut_ = 0;
  int nearestQuads_ = 0, lastNearest_ = 0;

  Texture* white_ = nullptr;  // retained; stands in for a null texture
};

}  // namespace engine
