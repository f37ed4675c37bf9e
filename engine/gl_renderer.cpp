#include "engine/gl_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/gl_fill_software.h"
#include "engine/log.h"

namespace engine {

namespace {

static_assert(sizeof(Vertex) == 20, "the vertex layout below assumes packed 20-byte vertices");
static_assert(GLRenderer::kMaxQuadsPerCall * 4 <= 65536, "indices are 16-bit");
static_assert(sizeof(GLRenderer::PointVertex) == 16, "points are packed 16-byte vertices");

constexpr GLuint kPositionAttrib = GLAttribs::kPosition;
constexpr GLuint kTexCoordAttrib = GLAttribs::kTexCoord;
constexpr GLuint kColourAttrib = GLAttribs::kColour;
constexpr GLuint kSizeAttrib = GLAttribs::kSize;  // of points, in place of the texture coordinate
constexpr int kBlendOff = 2;                      // currentBlend_ after an opaque run
// Larger point sprites cost their fill, not their vertices.
constexpr float kMaxPointSprite = 64.f;

void setTextureParameters(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // Clamping is also what lets GLES2 sample pictures of any size (no mipmaps).
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

GLRenderer::GLRenderer(const GLRendererOptions& options)
    : options_(options), batch_(options.batching) {
  offscreen_ = options.offscreen;
  keptScreen_ = options.keptScreen;
  shortcuts_ = options.fillShortcuts;
  textures_.setOneTexelPictures(shortcuts_);
  pointSprites_ = options.pointSprites;
  if (options.subsetGroups >= 0) subsetGroups_ = std::min(options.subsetGroups, kMaxSubsetGroups);
  timing_ = options.callTiming;
  countPixels_ = options.pixelCounting;
  piles_ = options.piles;
  Image img;
  img.width = 1;
  img.height = 1;
  img.rgba = {255, 255, 255, 255};
  white_ = Texture::createWithImage(std::move(img), "<white>");
  white_->retain();  // ours; the autorelease reference goes with the next drain
}

GLRenderer::~GLRenderer() {
  deleteGLObjects();
  white_->release();
}

bool GLRenderer::init() {
  if (ready_) return true;
  ready_ = createGLObjects();
  return ready_;
}

bool GLRenderer::createGLObjects() {
  if (!programs_.build()) return false;
  queryLimits();
  if (!fillChosen_) {
    fill_ = FillStrategy::forCurrentContext();
    fillChosen_ = true;
    if (subsetGroups_ < 0) subsetGroups_ = fill_.subsetGroups();
    // Subsets drawn by the subset program (1 group) or spread.
    if (subsetGroups_ >= 1) software_ = std::make_unique<SoftwareFill>();
  }

  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (maxSize > 0) textures_.setMaxSize(maxSize);

  // Every quad is two triangles of its four vertices; the indices never change.
  std::vector<uint16_t> indices(static_cast<std::size_t>(kMaxQuadsPerCall) * 6);
  for (int q = 0; q < kMaxQuadsPerCall; ++q) {
    const auto base = static_cast<uint16_t>(q * 4);
    uint16_t* idx = indices.data() + static_cast<std::size_t>(q) * 6;
    idx[0] = base;
    idx[1] = static_cast<uint16_t>(base + 1);
    idx[2] = static_cast<uint16_t>(base + 2);
    idx[3] = base;
    idx[4] = static_cast<uint16_t>(base + 2);
    idx[5] = static_cast<uint16_t>(base + 3);
  }
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
               indices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &vertexBuffer_);
  if (!indexBuffer_ || !vertexBuffer_ || glGetError() != GL_NO_ERROR) {
    logError("GLRenderer: cannot make vertex buffers");
    return false;
  }
  // Plain colours draw from it: up now, not in the first frame that has one.
  textures_.makeResident(white_);
  return true;
}

// The context these names belonged to is gone: drop them without deleting,
// since the same numbers may already mean something else in the new context.
void GLRenderer::forgetGLObjects() {
  programs_.forget();
  currentProgram_ = 0;
  vertexBuffer_ = indexBuffer_ = 0;
  vertexCapacity_ = 0;
  framebuffer_ = frameTexture_ = 0;
  underlayTexture_ = 0;
  underlayTextureW_ = underlayTextureH_ = 0;
  forgetUnderlay();
  framebufferW_ = framebufferH_ = 0;
  forgetKeptFrame();
  reducedFramebuffer_ = reducedTexture_ = 0;
  reducedW_ = reducedH_ = 0;
  if (software_) software_->forget();
  inReducedPass_ = reducedIdle_ = false;
  textures_.forget();
  ready_ = false;
}

void GLRenderer::deleteGLObjects() {
  programs_.destroy();
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (frameTexture_) glDeleteTextures(1, &frameTexture_);
  if (underlayTexture_) glDeleteTextures(1, &underlayTexture_);
  if (reducedFramebuffer_) glDeleteFramebuffers(1, &reducedFramebuffer_);
  if (reducedTexture_) glDeleteTextures(1, &reducedTexture_);
  if (software_) software_->destroy();
  textures_.destroy();
  forgetGLObjects();
}

void GLRenderer::prepare(Texture* texture) {
  if (!ready_ || inFrame_ || !texture) return;
  textures_.makeResident(texture->atlasPage() ? texture->atlasPage() : texture);
}

void GLRenderer::reloadResources() {
  batch_.reset();
  scissors_.clear();
  inFrame_ = false;
  inReducedPass_ = reducedIdle_ = false;
  forgetGLObjects();
  ready_ = createGLObjects();
  if (!ready_) logError("GLRenderer: reload after a lost context failed");
}

// A framebuffer with an RGBA8 texture as its colour: RGBA8 textures are core
// GLES2, RGBA8 renderbuffers are not. False (names zero) when GL refuses.
bool GLRenderer::makeTextureTarget(int width, int height, GLint filter, unsigned& framebuffer,
                                   unsigned& texture) {
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
  if (texture) glDeleteTextures(1, &texture);
  framebuffer = texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  setTextureParameters(filter);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    logError("GLRenderer: an off-screen target (%dx%d) is not complete", width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    framebuffer = texture = 0;
    return false;
  }
  return true;
}

bool GLRenderer::ensureFramebuffer(int width, int height) {
  if (framebuffer_ && framebufferW_ == width && framebufferH_ == height) return true;
  framebufferW_ = framebufferH_ = 0;
  if (!makeTextureTarget(width, height, GL_NEAREST, framebuffer_, frameTexture_)) return false;
  framebufferW_ = width;
  framebufferH_ = height;
  return true;
}

void GLRenderer::bindFrameTarget() {
  if (offscreen_ && ensureFramebuffer(frameW_, frameH_)) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

void GLRenderer::setFramePixelSize(int width, int height) {
  pixelW_ = std::max(0, width);
  pixelH_ = std::max(0, height);
}

void GLRenderer::setOffscreen(bool enabled) {
  if (enabled != offscreen_) forgetKeptFrame();
  offscreen_ = enabled;
}

void GLRenderer::setKeptScreen(bool on) {
  if (on != keptScreen_) forgetKeptFrame();
  keptScreen_ = on;
}

PileFillOptions GLRenderer::pileFillOptions() const {
  PileFillOptions o = piles_;
  if (software_) SoftwareFill::adjust(*this, o);
  return o;
}

bool GLRenderer::holdsKeptFrame(int width, int height) const {
  if (keptW_ != width || keptH_ != height) return false;
  if (offscreen_) return framebuffer_ && framebufferW_ == width && framebufferH_ == height;
  return keptScreen_;
}

void GLRenderer::beginFrame(const Size& windowSize) {
  if (!startFrame(windowSize)) return;
  // Whatever the target held is drawn over in full.
  keptW_ = frameW_;
  keptH_ = frameH_;
  markUnshown({0, 0, frameW_, frameH_});
  clearArea_ = {0, 0, frameW_, frameH_};
  clearPending_ = true;
}

bool GLRenderer::beginPartialFrame(const Size& windowSize, const Rect& region) {
  const int w =
      pixelW_ > 0 ? pixelW_ : std::max(1, static_cast<int>(std::lround(windowSize.width)));
  const int h =
      pixelH_ > 0 ? pixelH_ : std::max(1, static_cast<int>(std::lround(windowSize.height)));
  if (!holdsKeptFrame(w, h)) {
    beginFrame(windowSize);
    return false;
  }
  if (!startFrame(windowSize)) return false;
  startRegion(region);
  return true;
}

bool GLRenderer::nextPartialRegion(const Rect& region) {
  if (!inFrame_ || baseScissors_ == 0 || inReducedPass_) return false;
  clearNow();  // the last region is cleared even when nothing drew in it
  flush();
  if (scissors_.size() > baseScissors_) {
    logError("GLRenderer: %zu scissor(s) still pushed at the end of a region",
             scissors_.size() - baseScissors_);
  }
  scissors_.clear();
  baseScissors_ = 0;
  startRegion(region);
  return true;
}

void GLRenderer::startRegion(const Rect& region) {
  pushScissor(region);
  baseScissors_ = scissors_.size();
  markUnshown(scissors_.back());
  clearArea_ = scissors_.back();  // the region only
  clearPending_ = true;
}

// A rectangle of window units in the pixels of a frame of this size, as a
// clip takes them (see pushScissor).
GLRenderer::PixelRect GLRenderer::framePixels(const Size& windowSize, const Rect& r) const {
  const int w =
      pixelW_ > 0 ? pixelW_ : std::max(1, static_cast<int>(std::lround(windowSize.width)));
  const int h =
      pixelH_ > 0 ? pixelH_ : std::max(1, static_cast<int>(std::lround(windowSize.height)));
  const float sx = pixelW_ > 0 ? static_cast<float>(w) / std::max(1.f, windowSize.width) : 1.f;
  const float sy = pixelH_ > 0 ? static_cast<float>(h) / std::max(1.f, windowSize.height) : 1.f;
  auto edge = [](float v, int limit) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.f, static_cast<float>(limit))));
  };
  const int x0 = edge(r.minX() * sx, w), x1 = edge(r.maxX() * sx, w);
  const int y0 = edge(r.minY() * sy, h), y1 = edge(r.maxY() * sy, h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

namespace {
bool holds(int outerX, int outerY, int outerW, int outerH, int x, int y, int w, int h) {
  return x >= outerX && y >= outerY && x + w <= outerX + outerW && y + h <= outerY + outerH;
}
}  // namespace

bool GLRenderer::keepUnderlay() {
  if (!inFrame_ || baseScissors_ != 1 || scissors_.size() != 1 || inReducedPass_) return false;
  const PixelRect r = scissors_.back();
  if (r.w <= 0 || r.h <= 0) return false;
  clearNow();  // the region holds its clear when nothing covered it
  flush();
  if (!underlayTexture_ || underlayTextureW_ != r.w || underlayTextureH_ != r.h) {
    if (!underlayTexture_) glGenTextures(1, &underlayTexture_);
    glBindTexture(GL_TEXTURE_2D, underlayTexture_);
    // Shown texel for pixel: nearest sampling gives back the very bytes.
    // No alpha: the frame is opaque, and a copy from a framebuffer without
    // alpha (a WebGL canvas) into a texture with it is refused.
    setTextureParameters(GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, r.w, r.h, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    underlayTextureW_ = r.w;
    underlayTextureH_ = r.h;
  }
  glBindTexture(GL_TEXTURE_2D, underlayTexture_);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, r.x, r.y, r.w, r.h);
  if (glGetError() != GL_NO_ERROR) {
    forgetUnderlay();
    return false;
  }
  underlayW_ = frameW_;
  underlayH_ = frameH_;
  underlayRect_ = r;
  return true;
}

bool GLRenderer::underlayCovers(const Size& windowSize, const Rect& region) const {
  if (underlayW_ <= 0) return false;
  const PixelRect p = framePixels(windowSize, region);
  const PixelRect& u = underlayRect_;
  const int w =
      pixelW_ > 0 ? pixelW_ : std::max(1, static_cast<int>(std::lround(windowSize.width)));
  const int h =
      pixelH_ > 0 ? pixelH_ : std::max(1, static_cast<int>(std::lround(windowSize.height)));
  return w == underlayW_ && h == underlayH_ && holds(u.x, u.y, u.w, u.h, p.x, p.y, p.w, p.h);
}

bool GLRenderer::drawUnderlay() {
  if (!inFrame_ || baseScissors_ != 1 || scissors_.size() != 1 || inReducedPass_) return false;
  if (underlayW_ != frameW_ || underlayH_ != frameH_) return false;
  const PixelRect& r = scissors_.back();
  const PixelRect& u = underlayRect_;
  if (!holds(u.x, u.y, u.w, u.h, r.x, r.y, r.w, r.h)) return false;
  flush();
  clearPending_ = false;  // every pixel of the region is written
  // The kept rectangle's quad, texel on pixel, clipped to the region.
  const float x0 = static_cast<float>(u.x) / scaleX_, x1 = static_cast<float>(u.x + u.w) / scaleX_;
  const float y0 = static_cast<float>(u.y) / scaleY_, y1 = static_cast<float>(u.y + u.h) / scaleY_;
  Vertex quad[4];
  const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  const float us[4] = {0.f, 1.f, 1.f, 0.f}, vs[4] = {0.f, 0.f, 1.f, 1.f};
  for (int i = 0; i < 4; ++i) {
    quad[i].x = xs[i];
    quad[i].y = ys[i];
    quad[i].u = us[i];
    quad[i].v = vs[i];
  }
  glBindTexture(GL_TEXTURE_2D, underlayTexture_);
  if (currentBlend_ != kBlendOff) glDisable(GL_BLEND);
  currentBlend_ = kBlendOff;
  useProgram(shortcuts_ && programs_.textureOnly.id ? programs_.textureOnly.id
                                                    : programs_.general.id);
  const double t = timingStart();
  uploadVertices(quad, sizeof quad);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
  countDraw(underlayTexture_, 4, static_cast<double>(r.w) * r.h, false);
  ++drawCalls_;
  ++quads_;
  ++unblended_;
  if (timing_) {
    timingEnd(t, {CallCost::Kind::Composite, nullptr, BlendMode::Normal, 1, 1, 1.f,
                  static_cast<double>(r.w) * r.h, 0});
  }
  return true;
}

Rect GLRenderer::clipBounds() const {
  PixelRect r{0, 0, frameW_, frameH_};
  float sx = scaleX_, sy = scaleY_;
  if (inReducedPass_ && reducedDivisor_ > 1) {
    r = reducedScissor_;
    sx *= reducedScaleX_;
    sy *= reducedScaleY_;
  } else if (!scissors_.empty()) {
    r = scissors_.back();
  }
  return Rect(static_cast<float>(r.x) / sx, static_cast<float>(r.y) / sy,
              static_cast<float>(r.w) / sx, static_cast<float>(r.h) / sy);
}

// The frame's clear waits for its first draw: when that is an opaque picture
// covering all that would be cleared, every pixel the clear would write is
// written again with a value that does not depend on it, and the clear (a
// whole frame of fill) is left out.
void GLRenderer::clearNow() {
  if (!clearPending_) return;
  clearPending_ = false;
  const PixelRect& r = clearArea_;
  glEnable(GL_SCISSOR_TEST);
  glScissor(r.x, r.y, r.w, r.h);
  glClearColor(clear_.r / 255.f, clear_.g / 255.f, clear_.b / 255.f, clear_.a / 255.f);
  const double t = timingStart();
  glClear(GL_COLOR_BUFFER_BIT);
  work_.pixelsCleared += static_cast<double>(r.w) * r.h;
  timingEnd(t, {CallCost::Kind::Clear, nullptr, BlendMode::Normal, 0, 1, 1.f,
                static_cast<double>(r.w) * r.h, 0});
  applyScissor();
}

// Whether the first of these quads, drawn opaquely and unclipped beyond the
// frame's own region, covers the whole area the clear would write.
bool GLRenderer::coversClearArea(const Vertex* quads, bool opaque) const {
  if (!opaque || scissors_.size() != baseScissors_) return false;
  float minX = quads[0].x, maxX = quads[0].x, minY = quads[0].y, maxY = quads[0].y;
  for (int k = 1; k < 4; ++k) {
    minX = std::min(minX, quads[k].x), maxX = std::max(maxX, quads[k].x);
    minY = std::min(minY, quads[k].y), maxY = std::max(maxY, quads[k].y);
  }
  // Upright: every corner on the box's edges, the four corners distinct.
  int corners = 0;
  for (int k = 0; k < 4; ++k) {
    const bool onX = quads[k].x == minX || quads[k].x == maxX;
    const bool onY = quads[k].y == minY || quads[k].y == maxY;
    if (!onX || !onY) return false;
    corners |= 1 << ((quads[k].x == maxX ? 1 : 0) + (quads[k].y == maxY ? 2 : 0));
  }
  if (corners != 0xf) return false;
  const PixelRect& r = clearArea_;
  return minX * scaleX_ <= static_cast<float>(r.x) && minY * scaleY_ <= static_cast<float>(r.y) &&
         maxX * scaleX_ >= static_cast<float>(r.x + r.w) &&
         maxY * scaleY_ >= static_cast<float>(r.y + r.h);
}

// Everything of a frame but the clear.
bool GLRenderer::startFrame(const Size& windowSize) {
  if (inFrame_) endFrame();
  const float units = std::max(1.f, windowSize.width), unitsUp = std::max(1.f, windowSize.height);
  frameW_ = pixelW_ > 0 ? pixelW_ : std::max(1, static_cast<int>(std::lround(windowSize.width)));
  frameH_ = pixelH_ > 0 ? pixelH_ : std::max(1, static_cast<int>(std::lround(windowSize.height)));
  scaleX_ = pixelW_ > 0 ? static_cast<float>(frameW_) / units : 1.f;
  scaleY_ = pixelH_ > 0 ? static_cast<float>(frameH_) / unitsUp : 1.f;
  drawCalls_ = 0;
  quads_ = 0;
  work_ = FrameWork();
  work_.framePixels = static_cast<double>(frameW_) * frameH_;
  lastDrawTexture_ = lastDrawProgram_ = 0;
  calls_.clear();
  batch_.reset();
  unblended_ = pointSpritesDrawn_ = leftOut_ = nearestQuads_ = 0;
  scissors_.clear();
  baseScissors_ = 0;
  clearPending_ = false;
  if (!ready_) return false;
  inFrame_ = true;

  bindFrameTarget();
  glViewport(0, 0, frameW_, frameH_);
  // Every state the frame relies on is set here, so nothing needs restoring
  // after a lost context or someone else's GL calls.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DITHER);
  glEnable(GL_BLEND);
  currentBlend_ = -1;

  glUseProgram(programs_.general.id);
  glUniform4f(programs_.general.projection, 2.f * scaleX_ / static_cast<float>(frameW_),
              2.f * scaleY_ / static_cast<float>(frameH_), -1.f, -1.f);
  glUniform1i(programs_.general.sampler, 0);
  glUniform1f(programs_.general.gain, 1.f);
  setLeanUniforms();
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glEnableVertexAttribArray(kPositionAttrib);
  glEnableVertexAttribArray(kTexCoordAttrib);
  glEnableVertexAttribArray(kColourAttrib);
  bindQuadLayout();
  if (software_) software_->warm(*this);
  return true;
}

void GLRenderer::bindQuadLayout() {
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glVertexAttribPointer(kPositionAttrib, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glVertexAttribPointer(kTexCoordAttrib, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glVertexAttribPointer(kColourAttrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));
}

void GLRenderer::applyBlend(BlendMode blend) {
  const int mode = static_cast<int>(blend);
  if (mode == currentBlend_) return;
  if (currentBlend_ == kBlendOff) glEnable(GL_BLEND);
  if (blend == BlendMode::Additive) {
    glBlendFunc(GL_ONE, GL_ONE);
  } else {
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  currentBlend_ = mode;
}

void GLRenderer::appendQuads(Texture* texture, const Vertex* quads, int quadCount, BlendMode blend,
                             bool opaque) {
  if (batch_.holdsPoints()) flush();
  GLBatch::Traits traits;
  traits.white = isAllWhite(quads, quadCount);
  traits.opaque = opaque;
  // One texel gives the same colour either way, wherever it is sampled.
  traits.nearest = shortcuts_ && !inReducedPass_ &&
                   (textures_.isOneTexel(texture) || isTexelAligned(texture, quads, quadCount));
  int done = 0;
  while (done < quadCount) {
    if (!batch_.takesQuads(texture, blend)) flush();
    done += batch_.addQuads(texture, blend, quads + 4 * static_cast<std::size_t>(done),
                            quadCount - done, traits);
    if (batch_.isFull()) flush();
  }
}

void GLRenderer::drawQuad(Texture* texture, const Vertex quad[4], BlendMode blend) {
  drawQuads(texture, quad, 1, blend);
}

void GLRenderer::drawQuads(Texture* texture, const Vertex* quads, int quadCount, BlendMode blend) {
  if (!inFrame_ || !quads || quadCount <= 0) return;
  Texture* t = texture ? texture : white_;
  Texture* page = t->atlasPage();
  if (reducedIdle_) return;
  const Vertex* whole = quads;
  const int wholeCount = quadCount;
  // Culled to the clip, and in a partial frame's reduced pass to the texels
  // its region samples.
  if (!scissors_.empty() && (!inReducedPass_ || baseScissors_ > 0)) {
    quadCount = keepInside(clipBounds(), quads, quadCount);
    if (quadCount == 0) return;
    quads = culled_.data();
  }
  if (!textures_.makeResident(page ? page : t)) return;
  const bool opaque = drawsOpaquely(t, quads, quadCount, blend);
  if (clearPending_) {
    if (coversClearArea(quads, opaque)) {
      clearPending_ = false;
    } else {
      clearNow();
    }
  }
  if (!page) {
    // Points or quads as the whole call would go: the two differ by a
    // rounding step, and a clip must not choose for the pixels it keeps.
    // The points leave out those outside the clip themselves.
    if (quads != whole) {
      if (!appendPointSprites(t, whole, wholeCount, blend,
                              drawsOpaquely(t, whole, wholeCount, blend))) {
        appendQuads(t, quads, quadCount, blend, opaque);
      }
      return;
    }
    if (appendPointSprites(t, quads, quadCount, blend, opaque)) return;
    appendQuads(t, quads, quadCount, blend, opaque);
    return;
  }
  // The region's own coordinates (0..1) become the page's.
  mapped_.assign(quads, quads + 4 * static_cast<std::size_t>(quadCount));
  float u0, v0, u1, v1;
  t->regionUV(u0, v0, u1, v1);
  for (Vertex& v : mapped_) {
    v.u = u0 + v.u * (u1 - u0);
    v.v = v0 + v.v * (v1 - v0);
  }
  appendQuads(page, mapped_.data(), quadCount, blend, opaque);
}

// Quads wholly outside the current clip would draw nothing: leave them out,
// so a long clipped list costs only what it shows.
int GLRenderer::keepInside(const Rect& bounds, const Vertex* quads, int quadCount) {
  const float x0 = bounds.minX(), y0 = bounds.minY();
  const float x1 = bounds.maxX(), y1 = bounds.maxY();
  culled_.clear();
  for (int q = 0; q < quadCount; ++q) {
    const Vertex* v = quads + 4 * static_cast<std::size_t>(q);
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int k = 1; k < 4; ++k) {
      minX = std::min(minX, v[k].x), maxX = std::max(maxX, v[k].x);
      minY = std::min(minY, v[k].y), maxY = std::max(maxY, v[k].y);
    }
    if (maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1) continue;
    culled_.insert(culled_.end(), v, v + 4);
  }
  return static_cast<int>(culled_.size() / 4);
}

void GLRenderer::flush() {
  if (batch_.holdsPoints()) {
    flushPoints();
    return;
  }
  Texture* texture = batch_.texture();
  if (batch_.empty() || !texture) {
    batch_.clear();
    return;
  }
  // The picture may have changed (a glyph added to the atlas) since the
  // batch started.
  const bool resident = textures_.makeResident(texture);
  // A brighter subset, perhaps spread (gl_fill_software.cpp).
  if (resident && software_ && inReducedPass_ && (reducedDivisor_ == 1 || reducedGain_ > 1.f) &&
      software_->drawSubsetBatch(*this)) {
    batch_.clear();
    return;
  }
  if (resident) drawBatch(texture);
  batch_.clear();
}

void GLRenderer::drawBatch(Texture* texture) {
  const int total = batch_.quadCount();
  const bool nearest = batch_.traits().nearest;
  glBindTexture(GL_TEXTURE_2D, textures_.nameOf(texture));
  useFilter(nearest);
  if (nearest) nearestQuads_ += total;
  if (batch_.traits().opaque) {
    drawRun(0, total, true);
    return;
  }
  // A mixed run (pictures of one atlas): a large opaque stretch of it is
  // drawn without blending, in a call of its own.
  const std::vector<bool>& opaque = batch_.quadOpaque();
  int from = 0;
  for (int q = 0; q < total;) {
    int end = q;
    while (end < total && opaque[static_cast<std::size_t>(end)]) ++end;
    if (end > q && worthACallOfItsOwn(q, end)) {
      if (q > from) drawRun(from, q, false);
      drawRun(q, end, true);
      from = end;
    }
    q = std::max(end, q + 1);
  }
  if (from < total) drawRun(from, total, false);
}

bool GLRenderer::worthACallOfItsOwn(int q0, int q1) const {
  double area = 0;
  for (int q = q0; q < q1; ++q) {
    const Vertex* v = batch_.vertices().data() + 4 * static_cast<std::size_t>(q);
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (int k = 1; k < 4; ++k) {
      minX = std::min(minX, v[k].x), maxX = std::max(maxX, v[k].x);
      minY = std::min(minY, v[k].y), maxY = std::max(maxY, v[k].y);
    }
    area += static_cast<double>(maxX - minX) * scaleX_ * (maxY - minY) * scaleY_;
  }
  return area * kOpaqueRunShare >= static_cast<double>(frameW_) * frameH_;
}

void GLRenderer::drawRun(int q0, int q1, bool opaque) {
  const int n = q1 - q0;
  const Vertex* v = batch_.vertices().data() + 4 * static_cast<std::size_t>(q0);
  applyFill(n, opaque);
  const double t = timingStart();
  uploadVertices(v, 4 * static_cast<std::size_t>(n) * sizeof(Vertex));
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
  countDraw(textures_.nameOf(batch_.texture()), 4LL * n, pixelsOf(v, n), !opaque);
  ++drawCalls_;
  quads_ += n;
  if (timing_) {
    const bool reduced = inReducedPass_ && reducedDivisor_ > 1;
    timingEnd(t, {CallCost::Kind::Draw, batch_.texture(), batch_.blend(), n,
                  reduced ? reducedDivisor_ : 1, inReducedPass_ ? reducedGain_ : 1.f,
                  coveredPixels(v, n), 0});
  }
}

void GLRenderer::applyScissor() {
  // The reduced target has its own clip; the composite takes this one.
  if (inReducedPass_ && reducedDivisor_ > 1) return;
  if (scissors_.empty()) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  const PixelRect& r = scissors_.back();
  glEnable(GL_SCISSOR_TEST);
  glScissor(r.x, r.y, r.w, r.h);
}

void GLRenderer::pushScissor(const Rect& windowRect) {
  if (!inFrame_) return;
  flush();
  // Pixel edges, kept inside the frame and inside the enclosing clip.
  auto edge = [](float v, int limit) {
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.f, static_cast<float>(limit))));
  };
  int x0 = edge(windowRect.minX() * scaleX_, frameW_);
  int x1 = edge(windowRect.maxX() * scaleX_, frameW_);
  int y0 = edge(windowRect.minY() * scaleY_, frameH_);
  int y1 = edge(windowRect.maxY() * scaleY_, frameH_);
  if (!scissors_.empty()) {
    const PixelRect& o = scissors_.back();
    x0 = std::max(x0, o.x);
    y0 = std::max(y0, o.y);
    x1 = std::min(x1, o.x + o.w);
    y1 = std::min(y1, o.y + o.h);
  }
  scissors_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
  applyScissor();
}

void GLRenderer::popScissor() {
  if (!inFrame_ || scissors_.size() <= baseScissors_) return;
  flush();
  scissors_.pop_back();
  applyScissor();
}

void GLRenderer::endFrame() {
  if (inReducedPass_) endReducedPass(BlendMode::Normal);
  if (inFrame_) {
    clearNow();
    flush();
    if (scissors_.size() > baseScissors_) {
      logError("GLRenderer: %zu scissor(s) still pushed at the end of the frame",
               scissors_.size() - baseScissors_);
    }
    scissors_.clear();
    baseScissors_ = 0;
    glDisable(GL_SCISSOR_TEST);
    inFrame_ = false;
  }
  lastUnblended_ = unblended_;
  lastPointSprites_ = pointSpritesDrawn_;
  lastLeftOut_ = leftOut_;
  lastNearest_ = nearestQuads_;
  lastDrawCalls_ = drawCalls_;
  // Counted from the last frame's end: what was made ready between frames
  // belongs to the frame it was for.
  work_.uploads = textures_.uploads() - uploadsAtStart_;
  work_.uploadBytes = static_cast<long long>(textures_.uploadedBytes()) - uploadBytesAtStart_;
  uploadsAtStart_ = textures_.uploads();
  uploadBytesAtStart_ = static_cast<long long>(textures_.uploadedBytes());
  lastWork_ = work_;
  lastQuads_ = quads_;
  lastCalls_.swap(calls_);
  batch_.reset();
  if (ready_) textures_.releaseUnused(white_);
}

void GLRenderer::presentOffscreen(int framebufferWidth, int framebufferHeight) {
  presentOffscreenFramed(framebufferWidth, framebufferHeight, 0, 0, framebufferWidth,
                         framebufferHeight, nullptr);
}

// Quads in framebuffer pixels, with whatever texture is bound, blending off.
// The layout is set here: a present comes after whatever drew last, which may
// be another renderer with its own buffer, or other code of the program.
void GLRenderer::drawScreenQuads(const std::vector<Vertex>& quads) {
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
  glEnableVertexAttribArray(kPositionAttrib);
  glEnableVertexAttribArray(kTexCoordAttrib);
  glEnableVertexAttribArray(kColourAttrib);
  bindQuadLayout();
  for (std::size_t done = 0; done < quads.size();) {
    const std::size_t n = std::min(quads.size() - done, std::size_t{4} * kMaxQuadsPerCall);
    uploadVertices(&quads[done], n * sizeof(Vertex));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    done += n;
  }
}

void GLRenderer::presentOffscreenFramed(int framebufferWidth, int framebufferHeight, int frameX,
                                        int frameY, int frameWidth, int frameHeight,
                                        Texture* sides) {
  if (!ready_ || !framebuffer_ || inFrame_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, framebufferWidth, framebufferHeight);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glUseProgram(programs_.general.id);
  const float w = static_cast<float>(framebufferWidth), h = static_cast<float>(framebufferHeight);
  glUniform4f(programs_.general.projection, 2.f / w, 2.f / h, -1.f, -1.f);
  glUniform1i(programs_.general.sampler, 0);
  glUniform1f(programs_.general.gain, 1.f);
  glActiveTexture(GL_TEXTURE0);
  auto quad = [](std::vector<Vertex>& out, float x0, float y0, float x1, float y1, float u1,
                 float v1) {
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {0.f, u1, u1, 0.f}, vs[4] = {0.f, 0.f, v1, v1};
    for (int i = 0; i < 4; ++i) {
      Vertex v;
      v.x = xs[i];
      v.y = ys[i];
      v.u = us[i];
      v.v = vs[i];
      out.push_back(v);
    }
  };
  const bool framed =
      frameX > 0 || frameY > 0 || frameWidth < framebufferWidth || frameHeight < framebufferHeight;
  if (framed) {
    glClearColor(clear_.r / 255.f, clear_.g / 255.f, clear_.b / 255.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Whole tiles from the lower-left corner; the frame covers the middle ones.
    if (sides && textures_.makeResident(sides) && sides->width() > 0 && sides->height() > 0) {
      const float tw = static_cast<float>(sides->width()), th = static_cast<float>(sides->height());
      std::vector<Vertex> tiles;
      for (float y = 0; y < h; y += th) {
        for (float x = 0; x < w; x += tw) quad(tiles, x, y, x + tw, y + th, 1.f, 1.f);
      }
      glBindTexture(GL_TEXTURE_2D, textures_.nameOf(sides));
      useFilter(false);
      drawScreenQuads(tiles);
    }
  }
  // The frame texture's first row is the bottom one.
  std::vector<Vertex> frame;
  quad(frame, static_cast<float>(frameX), static_cast<float>(frameY),
       static_cast<float>(frameX + frameWidth), static_cast<float>(frameY + frameHeight), 1.f, 1.f);
  glBindTexture(GL_TEXTURE_2D, frameTexture_);
  drawScreenQuads(frame);
  glEnable(GL_BLEND);
  currentBlend_ = -1;
  unshown_ = false;
}

void GLRenderer::markUnshown(const PixelRect& r) {
  if (!unshown_) {
    unshownRect_ = r;
    unshown_ = true;
    return;
  }
  const int x0 = std::min(unshownRect_.x, r.x), y0 = std::min(unshownRect_.y, r.y);
  const int x1 = std::max(unshownRect_.x + unshownRect_.w, r.x + r.w);
  const int y1 = std::max(unshownRect_.y + unshownRect_.h, r.y + r.h);
  unshownRect_ = {x0, y0, x1 - x0, y1 - y0};
}

bool GLRenderer::takeUnshownScreenPart(int part[4]) {
  if (!keptScreen_ || offscreen_ || inFrame_ || !unshown_) return false;
  unshown_ = false;
  const PixelRect& r = unshownRect_;
  const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
  const int x1 = std::min(frameW_, r.x + r.w), y1 = std::min(frameH_, r.y + r.h);
  if (x1 <= x0 || y1 <= y0) return false;
  part[0] = x0;
  part[1] = y0;
  part[2] = x1 - x0;
  part[3] = y1 - y0;
  return true;
}

bool GLRenderer::presentOffscreenChanges(int framebufferWidth, int framebufferHeight, int frameX,
                                         int frameY, int frameWidth, int frameHeight,
                                         int shown[4]) {
  if (!ready_ || !framebuffer_ || inFrame_ || !unshown_) return false;
  if (framebufferW_ <= 0 || framebufferH_ <= 0 || frameWidth <= 0 || frameHeight <= 0) {
    return false;
  }
  // The screen pixels whose centres fall on the drawn texels (the frame is
  // shown with nearest sampling), never beyond the frame or the framebuffer.
  const double sx = static_cast<double>(frameWidth) / framebufferW_;
  const double sy = static_cast<double>(frameHeight) / framebufferH_;
  const PixelRect& r = unshownRect_;
  const int x0 = std::max({0, frameX, frameX + static_cast<int>(std::floor(r.x * sx))});
  const int y0 = std::max({0, frameY, frameY + static_cast<int>(std::floor(r.y * sy))});
  const int x1 = std::min({framebufferWidth, frameX + frameWidth,
                           frameX + static_cast<int>(std::ceil((r.x + r.w) * sx))});
  const int y1 = std::min({framebufferHeight, frameY + frameHeight,
                           frameY + static_cast<int>(std::ceil((r.y + r.h) * sy))});
  unshown_ = false;
  if (x1 <= x0 || y1 <= y0) return false;
  // The whole frame's quad, clipped: the very pixels a full present draws.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, framebufferWidth, framebufferHeight);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, y0, x1 - x0, y1 - y0);
  glDisable(GL_BLEND);
  glUseProgram(programs_.general.id);
  glUniform4f(programs_.general.projection, 2.f / static_cast<float>(framebufferWidth),
              2.f / static_cast<float>(framebufferHeight), -1.f, -1.f);
  glUniform1i(programs_.general.sampler, 0);
  glUniform1f(programs_.general.gain, 1.f);
  glActiveTexture(GL_TEXTURE0);
  std::vector<Vertex> frame(4);
  const float fx0 = static_cast<float>(frameX), fy0 = static_cast<float>(frameY);
  const float fx1 = static_cast<float>(frameX + frameWidth);
  const float fy1 = static_cast<float>(frameY + frameHeight);
  const float xs[4] = {fx0, fx1, fx1, fx0}, ys[4] = {fy0, fy0, fy1, fy1};
  const float us[4] = {0.f, 1.f, 1.f, 0.f}, vs[4] = {0.f, 0.f, 1.f, 1.f};
  for (int i = 0; i < 4; ++i) {
    frame[i].x = xs[i];
    frame[i].y = ys[i];
    frame[i].u = us[i];
    frame[i].v = vs[i];
  }
  glBindTexture(GL_TEXTURE_2D, frameTexture_);
  drawScreenQuads(frame);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  currentBlend_ = -1;
  shown[0] = x0;
  shown[1] = y0;
  shown[2] = x1 - x0;
  shown[3] = y1 - y0;
  return true;
}

// --- reduced passes ---

bool GLRenderer::ensureReducedTarget() {
  // Half the frame each way: divisors of 2 and more use its lower-left part.
  const int w = (frameW_ + 1) / 2, h = (frameH_ + 1) / 2;
  if (reducedFramebuffer_ && reducedW_ == w && reducedH_ == h) return true;
  reducedW_ = reducedH_ = 0;
  if (!makeTextureTarget(w, h, GL_LINEAR, reducedFramebuffer_, reducedTexture_)) return false;
  reducedW_ = w;
  reducedH_ = h;
  return true;
}

// A reduced pass's texels: the area it draws (x0..y1), the part it clears
// and the part it draws into (both inside a partial frame's region).
struct GLRenderer::ReducedTexels {
  int vw = 0, vh = 0;    // the viewport: the frame divided, rounded up
  float rx = 1, ry = 1;  // texels per frame pixel
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
  int dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0;
};

// False when the area holds no texel.
bool GLRenderer::reducedTexels(const Rect& area, int divisor, ReducedTexels& t) const {
  // Texels of the area, one more on each side for the bilinear edge.
  t.vw = (frameW_ + divisor - 1) / divisor, t.vh = (frameH_ + divisor - 1) / divisor;
  // The projection maps the whole frame onto that viewport, so a frame pixel
  // is vw / frameW texels wide (a little more than 1/divisor where the
  // divisor does not divide the frame).
  t.rx = static_cast<float>(t.vw) / static_cast<float>(frameW_);
  t.ry = static_cast<float>(t.vh) / static_cast<float>(frameH_);
  auto texel = [](float v, float scale, int limit, bool up) {
    if (std::isnan(v)) return 0;
    const float x = v * scale;
    const float c =
        std::clamp(up ? std::ceil(x) + 1.f : std::floor(x) - 1.f, 0.f, static_cast<float>(limit));
    return static_cast<int>(c);
  };
  // The area in frame pixels, then in texels.
  t.x0 = texel(area.minX() * scaleX_, t.rx, t.vw, false);
  t.x1 = texel(area.maxX() * scaleX_, t.rx, t.vw, true);
  t.y0 = texel(area.minY() * scaleY_, t.ry, t.vh, false);
  t.y1 = texel(area.maxY() * scaleY_, t.ry, t.vh, true);
  if (t.x1 <= t.x0 || t.y1 <= t.y0) return false;
  // Cleared one texel wider than drawn: filtering at the composite's edge
  // reads that far, and nothing left from an earlier pass may show.
  t.cx0 = std::max(0, t.x0 - 1), t.cy0 = std::max(0, t.y0 - 1);
  t.cx1 = std::min(reducedW_ > 0 ? reducedW_ : (frameW_ + 1) / 2, t.x1 + 1);
  t.cy1 = std::min(reducedH_ > 0 ? reducedH_ : (frameH_ + 1) / 2, t.y1 + 1);
  t.dx0 = t.x0, t.dy0 = t.y0, t.dx1 = t.x1, t.dy1 = t.y1;
  return true;
}

// A partial frame's region shows only what its pixels sample: the texels
// under them and one more each way for the filter (one more for rounding).
// False when the composite would not reach the region.
bool GLRenderer::limitToRegion(ReducedTexels& t) const {
  const PixelRect& s = scissors_.back();
  auto down = [](int v, float scale) {
    return static_cast<int>(std::floor(static_cast<float>(v) * scale)) - 2;
  };
  auto up = [](int v, float scale) {
    return static_cast<int>(std::ceil(static_cast<float>(v) * scale)) + 2;
  };
  const int sx0 = down(s.x, t.rx), sy0 = down(s.y, t.ry);
  const int sx1 = up(s.x + s.w, t.rx), sy1 = up(s.y + s.h, t.ry);
  t.cx0 = std::max(t.cx0, sx0), t.cy0 = std::max(t.cy0, sy0);
  t.cx1 = std::min(t.cx1, sx1), t.cy1 = std::min(t.cy1, sy1);
  t.dx0 = std::max(t.dx0, sx0), t.dy0 = std::max(t.dy0, sy0);
  t.dx1 = std::min(t.dx1, sx1), t.dy1 = std::min(t.dy1, sy1);
  return s.w > 0 && s.h > 0 && t.dx1 > t.dx0 && t.dy1 > t.dy0;
}

void GLRenderer::enterReducedPass(int divisor, float gain, const ReducedTexels& t) {
  inReducedPass_ = true;
  reducedDivisor_ = divisor;
  reducedScaleX_ = t.rx, reducedScaleY_ = t.ry;
  reducedGain_ = gain;
}

bool GLRenderer::beginReducedPass(const Rect& area, int divisor, float gain) {
  if (!inFrame_ || inReducedPass_ || divisor < 1 || !(gain > 0.f)) return false;
  clearNow();  // in the frame's own target, before another is bound
  if (divisor == 1) {
    // Only the gain: straight into the frame.
    flush();
    setGain(gain);
    inReducedPass_ = true;
    reducedDivisor_ = 1;
    reducedGain_ = gain;
    return true;
  }
  ReducedTexels t;
  if (!reducedTexels(area, divisor, t)) return false;
  if (baseScissors_ > 0 && !limitToRegion(t)) {
    // Nothing to draw.
    enterReducedPass(divisor, gain, t);
    reducedIdle_ = true;
    reducedScissor_ = {0, 0, 0, 0};
    return true;
  }
  flush();
  if (!ensureReducedTarget()) {
    bindFrameTarget();
    return false;
  }
  t.cx1 = std::min(t.cx1, reducedW_), t.cy1 = std::min(t.cy1, reducedH_);
  glBindFramebuffer(GL_FRAMEBUFFER, reducedFramebuffer_);
  glViewport(0, 0, t.vw, t.vh);
  glEnable(GL_SCISSOR_TEST);
  glScissor(t.cx0, t.cy0, t.cx1 - t.cx0, t.cy1 - t.cy0);
  glClearColor(0.f, 0.f, 0.f, 0.f);
  const double start = timingStart();
  glClear(GL_COLOR_BUFFER_BIT);
  work_.pixelsCleared += static_cast<double>(t.cx1 - t.cx0) * (t.cy1 - t.cy0);
  timingEnd(start, {CallCost::Kind::Clear, nullptr, BlendMode::Normal, 0, divisor, 1.f,
                    static_cast<double>(t.cx1 - t.cx0) * (t.cy1 - t.cy0), 0});
  reducedScissor_ = {t.dx0, t.dy0, t.dx1 - t.dx0, t.dy1 - t.dy0};
  glScissor(t.dx0, t.dy0, t.dx1 - t.dx0, t.dy1 - t.dy0);
  setGain(gain);
  enterReducedPass(divisor, gain, t);
  reducedArea_ = {t.x0, t.y0, t.x1 - t.x0, t.y1 - t.y0};
  return true;
}

void GLRenderer::endReducedPass(BlendMode blend) {
  if (!inReducedPass_) return;
  if (reducedIdle_) {
    inReducedPass_ = reducedIdle_ = false;
    return;
  }
  flush();
  inReducedPass_ = false;
  setGain(1.f);
  if (reducedDivisor_ == 1) return;
  bindFrameTarget();
  glViewport(0, 0, frameW_, frameH_);
  applyScissor();
  // The area's texels, stretched back over their window pixels.
  const float x0 = static_cast<float>(reducedArea_.x);
  const float y0 = static_cast<float>(reducedArea_.y);
  const float x1 = static_cast<float>(reducedArea_.x + reducedArea_.w);
  const float y1 = static_cast<float>(reducedArea_.y + reducedArea_.h);
  // Texels to frame pixels to window units (the projection scales back).
  const float dx = 1.f / (reducedScaleX_ * scaleX_);
  const float dy = 1.f / (reducedScaleY_ * scaleY_);
  const float xs[4] = {x0 * dx, x1 * dx, x1 * dx, x0 * dx};
  const float ys[4] = {y0 * dy, y0 * dy, y1 * dy, y1 * dy};
  const float tw = static_cast<float>(reducedW_), th = static_cast<float>(reducedH_);
  const float us[4] = {x0 / tw, x1 / tw, x1 / tw, x0 / tw};
  // The target's first row is its bottom one.
  const float vs[4] = {y0 / th, y0 / th, y1 / th, y1 / th};
  Vertex quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i].x = xs[i];
    quad[i].y = ys[i];
    quad[i].u = us[i];
    quad[i].v = vs[i];
  }
  glBindTexture(GL_TEXTURE_2D, reducedTexture_);
  applyBlend(blend);
  const double t = timingStart();
  uploadVertices(quad, sizeof quad);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
  countDraw(reducedTexture_, 4, pixelsOf(quad, 1), true);
  ++drawCalls_;
  ++quads_;
  if (timing_) {
    timingEnd(t, {CallCost::Kind::Composite, nullptr, blend, 1, 1, 1.f, coveredPixels(quad, 1), 0});
  }
}

// --- lean drawing ---

// Into the bound vertex buffer, whose store only grows: a new store for every
// call would cost the driver an allocation, and fresh pages, per draw.
void GLRenderer::uploadVertices(const void* data, std::size_t bytes) {
  if (bytes > vertexCapacity_) {
    const std::size_t capacity = std::max({bytes, vertexCapacity_ * 2, std::size_t{64} << 10});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    vertexCapacity_ = capacity;
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void GLRenderer::queryLimits() {
  GLfloat range[2] = {1.f, 1.f};
  glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, range);
  maxPointSize_ = range[1];
  GLint dims[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
  maxViewportW_ = dims[0];
  maxViewportH_ = dims[1];
}

void GLRenderer::setLeanUniforms() {
  // Points are drawn through a viewport wider than the frame by half the
  // largest sprite on each side (see flushPoints).
  const int margin =
      static_cast<int>(std::ceil(0.5f * std::min(maxPointSize_, kMaxPointSprite))) + 1;
  const bool fits = frameW_ + 2 * margin <= maxViewportW_ && frameH_ + 2 * margin <= maxViewportH_;
  pointMargin_ = fits ? margin : 0;
  for (const GLProgram* p : {&programs_.modulate, &programs_.textureOnly, &programs_.point}) {
    if (!p->id) continue;
    const int m = p == &programs_.point ? pointMargin_ : 0;
    const auto w = static_cast<float>(frameW_ + 2 * m), h = static_cast<float>(frameH_ + 2 * m);
    glUseProgram(p->id);
    glUniform4f(p->projection, 2.f * scaleX_ / w, 2.f * scaleY_ / h,
                2.f * static_cast<float>(m) / w - 1.f, 2.f * static_cast<float>(m) / h - 1.f);
    glUniform1i(p->sampler, 0);
  }
  glUseProgram(programs_.general.id);
  currentProgram_ = programs_.general.id;
}

void GLRenderer::countDraw(unsigned texture, long long vertices, double pixels, bool blended) {
  ++work_.drawCalls;
  if (work_.drawCalls > 1 && texture != lastDrawTexture_) ++work_.textureSwitches;
  if (work_.drawCalls > 1 && currentProgram_ != lastDrawProgram_) ++work_.programSwitches;
  lastDrawTexture_ = texture;
  lastDrawProgram_ = currentProgram_;
  work_.vertices += vertices;
  work_.pixelsDrawn += pixels;
  if (blended) work_.pixelsBlended += pixels;
}

void GLRenderer::useProgram(unsigned id) {
  if (!id) id = programs_.general.id;
  if (id == currentProgram_) return;
  glUseProgram(id);
  currentProgram_ = id;
}

void GLRenderer::setGain(float gain) {
  useProgram(programs_.general.id);
  glUniform1f(programs_.general.gain, gain);
}

// The program and blending of the batch about to be drawn: the general shader
// in reduced passes (it has the gain) or with the shortcuts off, else the
// plainest one that gives the same pixels.
void GLRenderer::applyFill(int quadCount, bool opaque) {
  if (opaque) {
    if (currentBlend_ != kBlendOff) glDisable(GL_BLEND);
    currentBlend_ = kBlendOff;
    unblended_ += quadCount;
  } else {
    applyBlend(batch_.blend());
  }
  if (batch_.holdsPoints()) {
    useProgram(programs_.point.id);
  } else if (!shortcuts_ || inReducedPass_) {
    useProgram(programs_.general.id);
  } else {
    useProgram(batch_.traits().white ? programs_.textureOnly.id : programs_.modulate.id);
  }
}

bool GLRenderer::isAllWhite(const Vertex* quads, int quadCount) {
  const Vertex* end = quads + 4 * static_cast<std::size_t>(quadCount);
  for (const Vertex* v = quads; v != end; ++v) {
    if ((v->r & v->g & v->b & v->a) != 255) return false;
  }
  return true;
}

// Normal-blended quads of a picture that is opaque everywhere, at full
// opacity, replace what is under them: blending would give the same pixels,
// only at more cost.
bool GLRenderer::drawsOpaquely(const Texture* texture, const Vertex* quads, int quadCount,
                               BlendMode blend) const {
  if (!shortcuts_ || blend != BlendMode::Normal || inReducedPass_ || !texture->isOpaque()) {
    return false;
  }
  const Vertex* end = quads + 4 * static_cast<std::size_t>(quadCount);
  for (const Vertex* v = quads; v != end; ++v) {
    if (v->a != 255) return false;
  }
  return true;
}

// Quads that show their texture's texels one to one, each texel on a frame
// pixel, sample at texel centres, where linear filtering gives the texel
// itself: nearest sampling gives the same pixels for less (on llvmpipe an
// opaque such picture is copied rather than shaded). Upright, unmirrored,
// corners on whole pixels and texel edges, as wide and high in pixels as in
// texels.
bool GLRenderer::isTexelAligned(const Texture* texture, const Vertex* quads, int quadCount) const {
  const auto tw = static_cast<float>(texture->imageWidth());
  const auto th = static_cast<float>(texture->imageHeight());
  // Well inside the rasteriser's and the texture filter's own steps.
  auto whole = [](float v, float& out) {
    out = std::round(v);
    return std::fabs(v - out) <= 1.f / 1024.f;
  };
  for (int q = 0; q < quadCount; ++q) {
    const Vertex* v = quads + 4 * static_cast<std::size_t>(q);
    const bool upright = v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[3].x &&
                         v[1].x == v[2].x && v[0].u == v[3].u && v[1].u == v[2].u &&
                         v[0].v == v[1].v && v[2].v == v[3].v;
    if (!upright) return false;
    float x0, x1, y0, y1, u0, u1, t0, t1;
    if (!whole(v[0].x * scaleX_, x0) || !whole(v[2].x * scaleX_, x1) ||
        !whole(v[0].y * scaleY_, y0) || !whole(v[2].y * scaleY_, y1) || !whole(v[0].u * tw, u0) ||
        !whole(v[2].u * tw, u1) || !whole(v[2].v * th, t0) || !whole(v[0].v * th, t1)) {
      return false;
    }
    // The image's rows run down, the frame's up: the top edge (y1) shows v[2].v.
    if (!(x1 > x0) || x1 - x0 != u1 - u0 || !(y1 > y0) || y1 - y0 != t1 - t0) return false;
  }
  return true;
}

// The bound texture's filter, set at every draw: renderers that share a
// context share texture objects, so none can know what another left. GL
// ignores a parameter set to the value it has.
void GLRenderer::useFilter(bool nearest) {
  const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

namespace {
// Fewer squares than this in one call are not worth a program change.
constexpr int kMinPointRun = 32;
// Squares whose sides differ by less than this (frame pixels) are drawn as
// squares of the mean side: transforms leave such rounding in the corners.
constexpr float kSquareSlack = 1.f / 1024.f;
}  // namespace

// What one quad of a call of points is: not a square of one colour showing
// the whole texture upright (the call goes as quads), a square that draws
// nothing, or a point.
enum class GLRenderer::PointFit { NotPoint, Nothing, Point };

GLRenderer::PointFit GLRenderer::fitPoint(const Vertex* v, float largest, const Rect* clip,
                                          PointVertex& p) const {
  const float x0 = v[0].x, y0 = v[0].y, x1 = v[2].x, y1 = v[2].y;
  const bool square =
      v[1].x == x1 && v[1].y == y0 && v[3].x == x0 && v[3].y == y1 && x1 > x0 && y1 > y0;
  const bool upright = v[0].u == 0.f && v[0].v == 1.f && v[1].u == 1.f && v[1].v == 1.f &&
                       v[2].u == 1.f && v[2].v == 0.f && v[3].u == 0.f && v[3].v == 0.f;
  if (!square || !upright) return PointFit::NotPoint;
  for (int k = 1; k < 4; ++k) {
    if (v[k].r != v[0].r || v[k].g != v[0].g || v[k].b != v[0].b || v[k].a != v[0].a) {
      return PointFit::NotPoint;
    }
  }
  const float w = (x1 - x0) * scaleX_, h = (y1 - y0) * scaleY_;
  const float side = 0.5f * (w + h);
  // GL draws no point smaller than a pixel, where a quad may cover nothing.
  if (!(std::fabs(w - h) <= kSquareSlack) || !(side >= 1.f) || !(side <= largest)) {
    return PointFit::NotPoint;
  }
  // A square wholly outside the frame, or of colour (0, 0, 0, 0) (which
  // leaves the pixels under it as they are in either blend mode), draws
  // nothing. Leaving it out also keeps every point the driver sees inside
  // its viewport (see flushPoints).
  const bool clear = (v[0].r | v[0].g | v[0].b | v[0].a) == 0;
  if (clear || x1 * scaleX_ <= 0.f || x0 * scaleX_ >= static_cast<float>(frameW_) ||
      y1 * scaleY_ <= 0.f || y0 * scaleY_ >= static_cast<float>(frameH_)) {
    return PointFit::Nothing;
  }
  // Nor does one wholly outside the clip (the call comes whole: see drawQuads).
  if (clip &&
      (x1 <= clip->minX() || x0 >= clip->maxX() || y1 <= clip->minY() || y0 >= clip->maxY())) {
    return PointFit::Nothing;
  }
  p.x = 0.5f * (x0 + x1);
  p.y = 0.5f * (y0 + y1);
  p.size = side;
  p.r = v[0].r;
  p.g = v[0].g;
  p.b = v[0].b;
  p.a = v[0].a;
  return PointFit::Point;
}

// A call of many axis-aligned squares, each of one colour and showing the
// whole texture upright (a particle system), becomes one point each. All or
// none of the call's quads go this way, so the drawing order stays.
bool GLRenderer::appendPointSprites(Texture* texture, const Vertex* quads, int quadCount,
                                    BlendMode blend, bool opaque) {
  if (!pointSprites_ || !batch_.isBatching() || inReducedPass_ || !programs_.point.id ||
      quadCount < kMinPointRun) {
    return false;
  }
  const float largest = std::min(maxPointSize_, kMaxPointSprite);
  const Rect clipRect = clipBounds();
  const Rect* clip = scissors_.empty() ? nullptr : &clipRect;
  pointScratch_.resize(static_cast<std::size_t>(quadCount));
  std::size_t kept = 0;
  for (int q = 0; q < quadCount; ++q) {
    const PointFit fit =
        fitPoint(quads + 4 * static_cast<std::size_t>(q), largest, clip, pointScratch_[kept]);
    if (fit == PointFit::NotPoint) return false;
    if (fit == PointFit::Point) ++kept;
  }
  pointScratch_.resize(kept);
  leftOut_ += quadCount - static_cast<int>(kept);
  appendPoints(texture, blend, opaque);
  return true;
}

// The points in pointScratch_, into batches of the same texture and blend.
void GLRenderer::appendPoints(Texture* texture, BlendMode blend, bool opaque) {
  const int count = static_cast<int>(pointScratch_.size());
  if (!batch_.holdsPoints() && !batch_.empty()) flush();
  for (int done = 0; done < count;) {
    if (!batch_.takesPoints(texture, blend)) flush();
    done += batch_.addPoints(texture, blend, pointScratch_.data() + done, count - done, opaque);
  }
}

void GLRenderer::flushPoints() {
  const std::vector<PointVertex>& points = batch_.points();
  Texture* texture = batch_.texture();
  if (!points.empty() && texture && textures_.makeResident(texture)) {
    glBindTexture(GL_TEXTURE_2D, textures_.nameOf(texture));
    useFilter(false);
    applyFill(static_cast<int>(points.size()), batch_.traits().opaque);
    pointSpritesDrawn_ += static_cast<int>(points.size());
    const double t = timingStart();
    uploadVertices(points.data(), points.size() * sizeof(PointVertex));
    const auto stride = static_cast<GLsizei>(sizeof(PointVertex));
    glVertexAttribPointer(kPositionAttrib, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(PointVertex, x)));
    glVertexAttribPointer(kSizeAttrib, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(PointVertex, size)));
    glVertexAttribPointer(kColourAttrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(PointVertex, r)));
    // Every centre lies inside this wider viewport, so no point needs
    // clipping. A driver clips per batch of vertices: one point outside
    // sends its whole batch down a slow general path (on Mesa's llvmpipe
    // that costs more than the points themselves), and some drivers drop a
    // point whose centre is outside even though part of it shows.
    const int m = pointMargin_;
    if (m > 0) glViewport(-m, -m, frameW_ + 2 * m, frameH_ + 2 * m);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.size()));
    if (m > 0) glViewport(0, 0, frameW_, frameH_);
    bindQuadLayout();
    const int n = static_cast<int>(points.size());
    double squares = 0;  // the squares, unclipped
    if (countPixels_ || timing_) {
      for (const PointVertex& p : points) squares += static_cast<double>(p.size) * p.size;
    }
    countDraw(textures_.nameOf(texture), n, countPixels_ ? squares : 0.0, !batch_.traits().opaque);
    ++drawCalls_;
    quads_ += n;
    if (timing_) {
      timingEnd(t, {CallCost::Kind::Draw, texture, batch_.blend(), n, 1, 1.f, squares, 0});
    }
  }
  batch_.clear();
}

bool GLRenderer::readFrame(Image& out) {
  if (!ready_ || frameW_ <= 0 || frameH_ <= 0) return false;
  if (inFrame_) flush();
  if (offscreen_ && !framebuffer_) return false;
  return readPixels(offscreen_ ? framebuffer_ : 0, frameW_, frameH_, out);
}

bool GLRenderer::readScreen(int framebufferWidth, int framebufferHeight, Image& out) {
  if (!ready_ || inFrame_ || framebufferWidth <= 0 || framebufferHeight <= 0) return false;
  return readPixels(0, framebufferWidth, framebufferHeight, out);
}

bool GLRenderer::readPixels(unsigned framebuffer, int w, int h, Image& out) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // Read straight into the image and turn its rows round in place: a frame of
  // a big screen is tens of megabytes, so no second copy of it.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (glGetError() != GL_NO_ERROR) return false;
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h / 2; ++y) {
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
  }
  out.width = w;
  out.height = h;
  out.rgba = std::move(pixels);
  // The frame holds premultiplied colour; a PNG wants it straight.
  for (std::size_t i = 0; i < out.rgba.size(); i += 4) {
    const unsigned a = out.rgba[i + 3];
    if (a == 255) continue;
    for (int k = 0; k < 3; ++k) {
      out.rgba[i + k] =
          a == 0 ? 0
                 : static_cast<unsigned char>(std::min(255u, (out.rgba[i + k] * 255u + a / 2) / a));
    }
  }
  return true;
}

bool GLRenderer::saveFramePNG(const std::string& path) {
  Image frame;
  if (!readFrame(frame)) return false;
  return encodePNG(path, frame.width, frame.height, frame.rgba.data());
}

}  // namespace engine
