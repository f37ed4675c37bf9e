// A brighter particle subset drawn at full size: a pile of sprites, each
// standing in for `gain` of them, added up where a burst has just started.
// Such a pile covers only a few of a tiling rasteriser's tiles, so only a few
// of its threads can work on it. Spread, the subset's quads are cut into
// groups, each drawn into its own tile-aligned part of an off-screen target,
// and the parts are then added over the frame one after another. Additive
// blending into bytes is a saturating add of non-negative whole bytes, whose
// result does not depend on how the adds group: min(255, d + sum) either way.
// Each sprite's own byte comes from its pixel's position relative to the
// sprite (not from interpolated texture coordinates, which round differently
// where a quad lies elsewhere), so a sprite moved by whole pixels gives the
// same bytes, and the spread frame is the frame drawn directly.
#include "engine/gl_fill_software.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/gl_renderer.h"
#include "engine/log.h"

namespace engine {

namespace {

static_assert(sizeof(SoftwareFill::SubsetVertex) == 28, "subset vertices are packed 28-byte ones");

constexpr GLuint kPositionAttrib = GLAttribs::kPosition;
constexpr GLuint kSpriteAttrib = GLAttribs::kSprite;
constexpr GLuint kColourAttrib = GLAttribs::kColour;
// The software rasteriser's tile: parts start on tile edges.
constexpr int kTile = 64;
// Steps per pixel at which the rasteriser places corners.
constexpr double kSubpixels = 256.0;
// Tiles of work the groups together aim for.
constexpr int kTargetTiles = 160;
// The off-screen target holds at most this many frames' pixels.
constexpr int kMaxTargetFrames = 1;

}  // namespace

// The batch's quads as subset vertices: every quad must map its texture
// upright and unskewed (texture coordinates affine in the position, each
// along one axis), so that one middle and one step per axis describe it.
bool SoftwareFill::buildSubsetVertices(const GLRenderer& r, double sx, double sy) {
  const int n = static_cast<int>(r.batch_.vertices().size() / 4);
  subsetVertices_.resize(r.batch_.vertices().size());
  for (int q = 0; q < n; ++q) {
    const Vertex* v = r.batch_.vertices().data() + 4 * static_cast<std::size_t>(q);
    double px[4], py[4];
    for (int k = 0; k < 4; ++k) {
      px[k] = v[k].x * sx;
      py[k] = v[k].y * sy;
    }
    // Texture coordinates per pixel from the better-shaped of the quad's two
    // triangles (0 1 2 and 0 2 3).
    const int third =
        std::fabs((px[1] - px[0]) * (py[2] - py[0]) - (py[1] - py[0]) * (px[2] - px[0])) >=
                std::fabs((px[2] - px[0]) * (py[3] - py[0]) - (py[2] - py[0]) * (px[3] - px[0]))
            ? 1
            : 3;
    const int a = third == 1 ? 1 : 2, b = third == 1 ? 2 : 3;
    const double ex0 = px[a] - px[0], ey0 = py[a] - py[0];
    const double ex1 = px[b] - px[0], ey1 = py[b] - py[0];
    const double det = ex0 * ey1 - ex1 * ey0;
    if (!(std::fabs(det) > 1e-6)) return false;
    const double du0 = v[a].u - v[0].u, dv0 = v[a].v - v[0].v;
    const double du1 = v[b].u - v[0].u, dv1 = v[b].v - v[0].v;
    // [du dv] = M [dx dy]
    const double mux = (du0 * ey1 - du1 * ey0) / det, muy = (du1 * ex0 - du0 * ex1) / det;
    const double mvx = (dv0 * ey1 - dv1 * ey0) / det, mvy = (dv1 * ex0 - dv0 * ex1) / det;
    const double scale = std::fabs(mux) + std::fabs(mvy);
    if (!(scale > 0) || std::fabs(muy) > 1e-4 * scale || std::fabs(mvx) > 1e-4 * scale ||
        mux == 0 || mvy == 0) {
      return false;
    }
    // The fourth corner on the same map (an affine quad).
    for (int k = 1; k < 4; ++k) {
      const double u = v[0].u + mux * (px[k] - px[0]), w = v[0].v + mvy * (py[k] - py[0]);
      if (std::fabs(u - v[k].u) > 1e-3 || std::fabs(w - v[k].v) > 1e-3) return false;
    }
    const float cx = static_cast<float>(px[0] + (0.5 - v[0].u) / mux);
    const float cy = static_cast<float>(py[0] + (0.5 - v[0].v) / mvy);
    for (int k = 0; k < 4; ++k) {
      SubsetVertex& s = subsetVertices_[4 * static_cast<std::size_t>(q) + k];
      // On the rasteriser's own grid already, so that no rounding of the
      // viewport's offset can move a corner to the next step.
      s.x = static_cast<float>(std::round(px[k] * kSubpixels) / kSubpixels / sx);
      s.y = static_cast<float>(std::round(py[k] * kSubpixels) / kSubpixels / sy);
      s.cx = cx;
      s.cy = cy;
      s.su = static_cast<float>(mux);
      s.sv = static_cast<float>(mvy);
      s.r = v[k].r;
      s.g = v[k].g;
      s.b = v[k].b;
      s.a = v[k].a;
    }
  }
  return true;
}

void SoftwareFill::bindSubsetLayout() {
  const auto stride = static_cast<GLsizei>(sizeof(SubsetVertex));
  glVertexAttribPointer(kPositionAttrib, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SubsetVertex, x)));
  glVertexAttribPointer(kSpriteAttrib, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SubsetVertex, cx)));
  glVertexAttribPointer(kColourAttrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(SubsetVertex, r)));
}

bool SoftwareFill::ensureSpreadTarget(GLRenderer& r, int width, int height) {
  if (spreadFramebuffer_ && spreadW_ >= width && spreadH_ >= height) return true;
  const int w = std::max(width, spreadW_), h = std::max(height, spreadH_);
  spreadW_ = spreadH_ = 0;
  if (!r.makeTextureTarget(w, h, GL_NEAREST, spreadFramebuffer_, spreadTexture_)) return false;
  spreadW_ = w;
  spreadH_ = h;
  return true;
}

// The target the pass draws into (the frame, or the reduced one, whose
// viewport holds the frame shrunk by the divisor), the batch's box in its
// pixels inside its clip, and the groups it is spread over.
struct SoftwareFill::SpreadPlan {
  bool reduced = false;
  int vw = 0, vh = 0;
  double sx = 1, sy = 1;  // target pixels per window unit
  int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
  int groups = 1, cols = 1, rows = 1;
  int rw = 0, rh = 0;  // a group's part, whole tiles
  int divisor() const { return reduced ? divisorOf : 1; }
  int divisorOf = 1;
};

// False when nothing of the batch shows.
bool SoftwareFill::planSpreadBox(const GLRenderer& r, SpreadPlan& p) {
  float minX = r.batch_.vertices()[0].x, maxX = minX, minY = r.batch_.vertices()[0].y, maxY = minY;
  for (const Vertex& v : r.batch_.vertices()) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  GLRenderer::PixelRect clip{0, 0, r.frameW_, r.frameH_};
  if (p.reduced) {
    clip = r.reducedScissor_;
  } else if (!r.scissors_.empty()) {
    clip = r.scissors_.back();
  }
  auto pixel = [](double v, bool up) {
    const double q = up ? std::ceil(v) : std::floor(v);
    return static_cast<int>(std::clamp(q, -1.0, 65536.0));
  };
  p.bx0 = std::max(clip.x, pixel(minX * p.sx, false));
  p.by0 = std::max(clip.y, pixel(minY * p.sy, false));
  p.bx1 = std::min(clip.x + clip.w, pixel(maxX * p.sx, true));
  p.by1 = std::min(clip.y + clip.h, pixel(maxY * p.sy, true));
  return p.bx1 > p.bx0 && p.by1 > p.by0;
}

// As many groups as make enough tiles of work, in parts of whole tiles.
void SoftwareFill::planSpreadGroups(GLRenderer& r, SpreadPlan& p, int quads) {
  const int bw = p.bx1 - p.bx0, bh = p.by1 - p.by0;
  p.rw = (bw + kTile - 1) / kTile * kTile;
  p.rh = (bh + kTile - 1) / kTile * kTile;
  int groups = std::min(
      {r.subsetGroups_, quads, std::max(1, kTargetTiles / (p.rw / kTile * (p.rh / kTile)))});
  const long frameArea = static_cast<long>(p.vw) * p.vh * kMaxTargetFrames;
  const int maxSize = r.textures_.maxSize();
  for (; groups > 1; --groups) {
    p.cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(groups))));
    p.rows = (groups + p.cols - 1) / p.cols;
    if (p.cols * p.rw <= maxSize && p.rows * p.rh <= maxSize &&
        static_cast<long>(p.cols) * p.rw * p.rows * p.rh <= frameArea) {
      break;
    }
  }
  if (groups > 1 && !ensureSpreadTarget(r, p.cols * p.rw, p.rows * p.rh)) groups = 1;
  p.groups = groups;
}

// The subset's draw calls: straight into the target with one group, else
// each group from zero in its own part of the spread target.
void SoftwareFill::drawSpreadGroups(GLRenderer& r, const SpreadPlan& p, int quads) {
  glBindTexture(GL_TEXTURE_2D, r.textures_.nameOf(r.batch_.texture()));
  r.useFilter(false);
  r.applyBlend(BlendMode::Additive);
  r.useProgram(r.programs_.subset.id);
  glUniform1f(r.programs_.subset.gain, r.reducedGain_);
  glUniform1i(r.programs_.subset.sampler, 0);
  glUniform4f(r.programs_.subset.projection, 2.f * r.scaleX_ / static_cast<float>(r.frameW_),
              2.f * r.scaleY_ / static_cast<float>(r.frameH_), -1.f, -1.f);
  r.uploadVertices(subsetVertices_.data(), subsetVertices_.size() * sizeof(SubsetVertex));
  bindSubsetLayout();
  if (p.groups <= 1) {
    glUniform2f(r.programs_.subset.shift, 0.f, 0.f);
    glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, nullptr);
    r.countDraw(r.textures_.nameOf(r.batch_.texture()), 4LL * quads,
                r.pixelsOf(r.batch_.vertices().data(), quads), true);
    ++r.drawCalls_;
    r.bindQuadLayout();
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, spreadFramebuffer_);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, p.cols * p.rw, p.rows * p.rh);
  glClearColor(0.f, 0.f, 0.f, 0.f);
  glClear(GL_COLOR_BUFFER_BIT);
  const int bw = p.bx1 - p.bx0, bh = p.by1 - p.by0;
  for (int g = 0; g < p.groups; ++g) {
    // The frame's pixels moved by whole pixels: the projection stays, the
    // viewport moves.
    const int rx = (g % p.cols) * p.rw, ry = (g / p.cols) * p.rh;
    const int q0 = static_cast<int>(static_cast<long>(quads) * g / p.groups);
    const int q1 = static_cast<int>(static_cast<long>(quads) * (g + 1) / p.groups);
    glViewport(rx - p.bx0, ry - p.by0, p.vw, p.vh);
    glScissor(rx, ry, bw, bh);
    glUniform2f(r.programs_.subset.shift, static_cast<float>(rx - p.bx0),
                static_cast<float>(ry - p.by0));
    glDrawElements(
        GL_TRIANGLES, (q1 - q0) * 6, GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>(static_cast<std::size_t>(q0) * 6 * sizeof(uint16_t)));
    r.countDraw(r.textures_.nameOf(r.batch_.texture()), 4LL * (q1 - q0),
                r.pixelsOf(r.batch_.vertices().data() + 4 * static_cast<std::size_t>(q0), q1 - q0),
                true);
    ++r.drawCalls_;
  }
  r.bindQuadLayout();
}

// The parts added over the pass's target, one after another, texel for pixel.
void SoftwareFill::compositeSpreadGroups(GLRenderer& r, const SpreadPlan& p) {
  if (p.reduced) {
    glBindFramebuffer(GL_FRAMEBUFFER, r.reducedFramebuffer_);
    glViewport(0, 0, p.vw, p.vh);
    glScissor(r.reducedScissor_.x, r.reducedScissor_.y, r.reducedScissor_.w, r.reducedScissor_.h);
  } else {
    r.bindFrameTarget();
    glViewport(0, 0, r.frameW_, r.frameH_);
    r.applyScissor();
  }
  spreadQuads_.clear();
  const auto fx = static_cast<float>(p.sx), fy = static_cast<float>(p.sy);
  const float x0 = static_cast<float>(p.bx0) / fx, x1 = static_cast<float>(p.bx1) / fx;
  const float y0 = static_cast<float>(p.by0) / fy, y1 = static_cast<float>(p.by1) / fy;
  const float tw = static_cast<float>(spreadW_), th = static_cast<float>(spreadH_);
  const auto fw = static_cast<float>(p.bx1 - p.bx0), fh = static_cast<float>(p.by1 - p.by0);
  for (int g = 0; g < p.groups; ++g) {
    const auto rx = static_cast<float>((g % p.cols) * p.rw);
    const auto ry = static_cast<float>((g / p.cols) * p.rh);
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    // The target's first row is its bottom one.
    const float us[4] = {rx, rx + fw, rx + fw, rx}, vs[4] = {ry, ry, ry + fh, ry + fh};
    for (int i = 0; i < 4; ++i) {
      Vertex v;
      v.x = xs[i];
      v.y = ys[i];
      v.u = us[i] / tw;
      v.v = vs[i] / th;
      spreadQuads_.push_back(v);
    }
  }
  glBindTexture(GL_TEXTURE_2D, spreadTexture_);
  r.useFilter(true);
  r.useProgram(r.shortcuts_ && r.programs_.textureOnly.id ? r.programs_.textureOnly.id
                                                          : r.programs_.general.id);
  if (r.currentProgram_ == r.programs_.general.id) glUniform1f(r.programs_.general.gain, 1.f);
  const double tc = r.timingStart();
  r.uploadVertices(spreadQuads_.data(), spreadQuads_.size() * sizeof(Vertex));
  glDrawElements(GL_TRIANGLES, p.groups * 6, GL_UNSIGNED_SHORT, nullptr);
  r.countDraw(
      spreadTexture_, 4LL * p.groups,
      r.countPixels_ ? static_cast<double>(p.bx1 - p.bx0) * (p.by1 - p.by0) * p.groups : 0.0, true);
  ++r.drawCalls_;
  r.quads_ += p.groups;
  if (r.currentProgram_ == r.programs_.general.id)
    glUniform1f(r.programs_.general.gain, r.reducedGain_);
  if (r.timing_) {
    GLRenderer::CallCost cost{GLRenderer::CallCost::Kind::Composite,
                              nullptr,
                              BlendMode::Additive,
                              p.groups,
                              p.divisor(),
                              1.f,
                              static_cast<double>(p.bx1 - p.bx0) * (p.by1 - p.by0) * p.groups,
                              0};
    cost.spread = true;
    r.timingEnd(tc, cost);
  }
}

// The batch (a gain pass, additive: a brighter subset, at full size or in
// the reduced target) through the subset program: directly with one group,
// else spread. False when it cannot be: the general way draws it then.
bool SoftwareFill::drawSubsetBatch(GLRenderer& r) {
  if (!r.programs_.subset.id || r.subsetGroups_ < 1 || r.batch_.holdsPoints() ||
      r.batch_.traits().opaque || r.batch_.blend() != BlendMode::Additive || !r.batch_.texture() ||
      r.batch_.texture()->atlasPage() || !r.textures_.nameOf(r.batch_.texture()) ||
      !r.inReducedPass_ || r.reducedIdle_) {
    return false;
  }
  const int n = static_cast<int>(r.batch_.vertices().size() / 4);
  SpreadPlan p;
  p.reduced = r.reducedDivisor_ > 1;
  p.divisorOf = r.reducedDivisor_;
  p.vw = p.reduced ? (r.frameW_ + r.reducedDivisor_ - 1) / r.reducedDivisor_ : r.frameW_;
  p.vh = p.reduced ? (r.frameH_ + r.reducedDivisor_ - 1) / r.reducedDivisor_ : r.frameH_;
  p.sx = static_cast<double>(r.scaleX_) * p.vw / r.frameW_;
  p.sy = static_cast<double>(r.scaleY_) * p.vh / r.frameH_;
  if (n == 0 || !buildSubsetVertices(r, p.sx, p.sy)) return false;
  if (!planSpreadBox(r, p)) return true;  // nothing of it shows
  planSpreadGroups(r, p, n);
  const double t = r.timingStart();
  drawSpreadGroups(r, p, n);
  r.quads_ += n;
  if (r.timing_) {
    r.timingEnd(
        t, {GLRenderer::CallCost::Kind::Draw, r.batch_.texture(), r.batch_.blend(), n, p.divisor(),
            r.reducedGain_, r.coveredPixels(r.batch_.vertices().data(), n), 0});
  }
  if (p.groups > 1) compositeSpreadGroups(r, p);
  return true;
}

void SoftwareFill::adjust(const GLRenderer& r, PileFillOptions& o) {
  // Spread between a software rasteriser's threads, whole squares are
  // cheaper than rings round the core with its proof and triangles.
  o.wholeUprightSubsets = r.programs_.subset.id != 0 && r.subsetGroups_ >= 1;
}

void SoftwareFill::forget() {
  subsetWarm_ = false;
  spreadFramebuffer_ = spreadTexture_ = 0;
  spreadW_ = spreadH_ = 0;
}

void SoftwareFill::destroy() {
  if (spreadFramebuffer_) glDeleteFramebuffers(1, &spreadFramebuffer_);
  if (spreadTexture_) glDeleteTextures(1, &spreadTexture_);
  forget();
}

// A software rasteriser compiles a shader for each new combination of
// program, target and blending at its first draw, some milliseconds each:
// made at the first frame instead of a burst's first, which has enough to do.
// Nothing visible changes: one sprite on one pixel of the spread target, then
// a cleared texel of it added over one pixel of the frame.
void SoftwareFill::warm(GLRenderer& r) {
  if (subsetWarm_ || !r.programs_.subset.id || r.subsetGroups_ < 1) return;
  subsetWarm_ = true;
  if (!r.textures_.makeResident(r.white_) || !ensureSpreadTarget(r, kTile, kTile)) {
    r.bindFrameTarget();
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, spreadFramebuffer_);
  glViewport(0, 0, spreadW_, spreadH_);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 2, 2);
  glClearColor(0.f, 0.f, 0.f, 0.f);
  glClear(GL_COLOR_BUFFER_BIT);
  glScissor(0, 0, 1, 1);
  r.applyBlend(BlendMode::Additive);
  r.useProgram(r.programs_.subset.id);
  const auto w = static_cast<float>(spreadW_), h = static_cast<float>(spreadH_);
  glUniform4f(r.programs_.subset.projection, 2.f / w, 2.f / h, -1.f, -1.f);
  glUniform1i(r.programs_.subset.sampler, 0);
  glUniform1f(r.programs_.subset.gain, 16.f);
  glUniform2f(r.programs_.subset.shift, 0.f, 0.f);
  glBindTexture(GL_TEXTURE_2D, r.textures_.nameOf(r.white_));
  r.useFilter(false);
  SubsetVertex sprite[4];
  const float xs[4] = {0.f, 1.f, 1.f, 0.f}, ys[4] = {0.f, 0.f, 1.f, 1.f};
  for (int i = 0; i < 4; ++i) {
    sprite[i].x = xs[i];
    sprite[i].y = ys[i];
    sprite[i].cx = sprite[i].cy = 0.5f;
    sprite[i].su = 1.f;
    sprite[i].sv = -1.f;
  }
  r.uploadVertices(sprite, sizeof sprite);
  bindSubsetLayout();
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
  r.bindQuadLayout();
  // The parts' composite: texel (1, 1), still clear, over the frame's first pixel.
  r.bindFrameTarget();
  glViewport(0, 0, r.frameW_, r.frameH_);
  glScissor(0, 0, 1, 1);
  glBindTexture(GL_TEXTURE_2D, spreadTexture_);
  r.useFilter(true);
  r.useProgram(r.shortcuts_ && r.programs_.textureOnly.id ? r.programs_.textureOnly.id
                                                          : r.programs_.general.id);
  Vertex quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i].x = xs[i] / r.scaleX_;
    quad[i].y = ys[i] / r.scaleY_;
    quad[i].u = 1.5f / w;
    quad[i].v = 1.5f / h;
  }
  r.uploadVertices(quad, sizeof quad);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
  glDisable(GL_SCISSOR_TEST);
  r.useProgram(r.programs_.general.id);
}

}  // namespace engine
