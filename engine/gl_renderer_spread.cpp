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

static_assert(sizeof(GLRenderer::SubsetVertex) == 28, "subset vertices are packed 28-byte ones");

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

void GLRenderer::setSubsetGroups(int groups) {
  subsetGroups_ = std::clamp(groups, 0, kMaxSubsetGroups);
}

// The batch's quads as subset vertices: every quad must map its texture
// upright and unskewed (texture coordinates affine in the position, each
// along one axis), so that one middle and one step per axis describe it.
bool GLRenderer::buildSubsetVertices(double sx, double sy) {
  const int n = static_cast<int>(vertices_.size() / 4);
  subsetVertices_.resize(vertices_.size());
  for (int q = 0; q < n; ++q) {
    const Vertex* v = vertices_.data() + 4 * static_cast<std::size_t>(q);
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

void GLRenderer::bindSubsetLayout() {
  const auto stride = static_cast<GLsizei>(sizeof(SubsetVertex));
  glVertexAttribPointer(kPositionAttrib, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SubsetVertex, x)));
  glVertexAttribPointer(kSpriteAttrib, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SubsetVertex, cx)));
  glVertexAttribPointer(kColourAttrib, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(SubsetVertex, r)));
}

bool GLRenderer::ensureSpreadTarget(int width, int height) {
  if (spreadFramebuffer_ && spreadW_ >= width && spreadH_ >= height) return true;
  const int w = std::max(width, spreadW_), h = std::max(height, spreadH_);
  spreadW_ = spreadH_ = 0;
  if (!makeTextureTarget(w, h, GL_NEAREST, spreadFramebuffer_, spreadTexture_)) return false;
  spreadW_ = w;
  spreadH_ = h;
  return true;
}

// The batch (a gain pass, additive: a brighter subset, at full size or in
// the reduced target) through the subset program: directly with one group,
// else spread. False when it cannot be: the general way draws it then.
bool GLRenderer::drawSubsetBatch() {
  if (!programs_.subset.id || subsetGroups_ < 1 || batchPoints_ || batchOpaque_ ||
      batchBlend_ != BlendMode::Additive || !batchTexture_ || batchTexture_->atlasPage() ||
      !textures_.nameOf(batchTexture_) || !inReducedPass_ || reducedIdle_) {
    return false;
  }
  const int n = static_cast<int>(vertices_.size() / 4);
  // The target the pass draws into: the frame, or the reduced one, whose
  // viewport holds the frame shrunk by the divisor.
  const bool reduced = reducedDivisor_ > 1;
  const int vw = reduced ? (frameW_ + reducedDivisor_ - 1) / reducedDivisor_ : frameW_;
  const int vh = reduced ? (frameH_ + reducedDivisor_ - 1) / reducedDivisor_ : frameH_;
  const double sx = static_cast<double>(scaleX_) * vw / frameW_;
  const double sy = static_cast<double>(scaleY_) * vh / frameH_;
  if (n == 0 || !buildSubsetVertices(sx, sy)) return false;

  // The batch's box in the target's pixels, inside its clip.
  float minX = vertices_[0].x, maxX = minX, minY = vertices_[0].y, maxY = minY;
  for (const Vertex& v : vertices_) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  PixelRect clip{0, 0, frameW_, frameH_};
  if (reduced) {
    clip = reducedScissor_;
  } else if (!scissors_.empty()) {
    clip = scissors_.back();
  }
  auto pixel = [](double v, bool up) {
    const double p = up ? std::ceil(v) : std::floor(v);
    return static_cast<int>(std::clamp(p, -1.0, 65536.0));
  };
  const int bx0 = std::max(clip.x, pixel(minX * sx, false));
  const int by0 = std::max(clip.y, pixel(minY * sy, false));
  const int bx1 = std::min(clip.x + clip.w, pixel(maxX * sx, true));
  const int by1 = std::min(clip.y + clip.h, pixel(maxY * sy, true));
  if (bx1 <= bx0 || by1 <= by0) return true;  // nothing of it shows
  const int bw = bx1 - bx0, bh = by1 - by0;

  // As many groups as make enough tiles of work, in parts of whole tiles.
  const int rw = (bw + kTile - 1) / kTile * kTile, rh = (bh + kTile - 1) / kTile * kTile;
  int groups =
      std::min({subsetGroups_, n, std::max(1, kTargetTiles / (rw / kTile * (rh / kTile)))});
  const long frameArea = static_cast<long>(vw) * vh * kMaxTargetFrames;
  int cols = 1, rows = 1;
  for (; groups > 1; --groups) {
    cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(groups))));
    rows = (groups + cols - 1) / cols;
    if (cols * rw <= textures_.maxSize() && rows * rh <= textures_.maxSize() &&
        static_cast<long>(cols) * rw * rows * rh <= frameArea) {
      break;
    }
  }
  if (groups > 1 && !ensureSpreadTarget(cols * rw, rows * rh)) groups = 1;

  const double t = timingStart();
  glBindTexture(GL_TEXTURE_2D, textures_.nameOf(batchTexture_));
  useFilter(false);
  applyBlend(BlendMode::Additive);
  useProgram(programs_.subset.id);
  glUniform1f(programs_.subset.gain, reducedGain_);
  glUniform1i(programs_.subset.sampler, 0);
  glUniform4f(programs_.subset.projection, 2.f * scaleX_ / static_cast<float>(frameW_),
              2.f * scaleY_ / static_cast<float>(frameH_), -1.f, -1.f);
  uploadVertices(subsetVertices_.data(), subsetVertices_.size() * sizeof(SubsetVertex));
  bindSubsetLayout();
  if (groups <= 1) {
    glUniform2f(programs_.subset.shift, 0.f, 0.f);
    glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, spreadFramebuffer_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, cols * rw, rows * rh);
    glClearColor(0.f, 0.f, 0.f, 0.f);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int g = 0; g < groups; ++g) {
      // Every group from zero in its own part, the frame's pixels moved by
      // whole pixels: the projection stays, the viewport moves.
      const int rx = (g % cols) * rw, ry = (g / cols) * rh;
      const int q0 = static_cast<int>(static_cast<long>(n) * g / groups);
      const int q1 = static_cast<int>(static_cast<long>(n) * (g + 1) / groups);
      glViewport(rx - bx0, ry - by0, vw, vh);
      glScissor(rx, ry, bw, bh);
      glUniform2f(programs_.subset.shift, static_cast<float>(rx - bx0),
                  static_cast<float>(ry - by0));
      glDrawElements(
          GL_TRIANGLES, (q1 - q0) * 6, GL_UNSIGNED_SHORT,
          reinterpret_cast<const void*>(static_cast<std::size_t>(q0) * 6 * sizeof(uint16_t)));
      ++drawCalls_;
    }
  }
  bindQuadLayout();
  quads_ += n;
  const int divisor = reduced ? reducedDivisor_ : 1;
  if (timing_) {
    timingEnd(t, {CallCost::Kind::Draw, batchTexture_, batchBlend_, n, divisor, reducedGain_,
                  coveredPixels(vertices_.data(), n), 0});
  }
  if (groups <= 1) return true;

  // The parts added over the pass's target, one after another, texel for
  // pixel.
  if (reduced) {
    glBindFramebuffer(GL_FRAMEBUFFER, reducedFramebuffer_);
    glViewport(0, 0, vw, vh);
    glScissor(reducedScissor_.x, reducedScissor_.y, reducedScissor_.w, reducedScissor_.h);
  } else {
    bindFrameTarget();
    glViewport(0, 0, frameW_, frameH_);
    applyScissor();
  }
  spreadQuads_.clear();
  const auto fx = static_cast<float>(sx), fy = static_cast<float>(sy);
  const float x0 = static_cast<float>(bx0) / fx, x1 = static_cast<float>(bx1) / fx;
  const float y0 = static_cast<float>(by0) / fy, y1 = static_cast<float>(by1) / fy;
  const float tw = static_cast<float>(spreadW_), th = static_cast<float>(spreadH_);
  for (int g = 0; g < groups; ++g) {
    const auto rx = static_cast<float>((g % cols) * rw), ry = static_cast<float>((g / cols) * rh);
    const auto fw = static_cast<float>(bw), fh = static_cast<float>(bh);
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
  useFilter(true);
  useProgram(shortcuts_ && programs_.textureOnly.id ? programs_.textureOnly.id
                                                    : programs_.general.id);
  if (currentProgram_ == programs_.general.id) glUniform1f(programs_.general.gain, 1.f);
  const double tc = timingStart();
  uploadVertices(spreadQuads_.data(), spreadQuads_.size() * sizeof(Vertex));
  glDrawElements(GL_TRIANGLES, groups * 6, GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls_;
  quads_ += groups;
  if (currentProgram_ == programs_.general.id) glUniform1f(programs_.general.gain, reducedGain_);
  if (timing_) {
    CallCost cost{CallCost::Kind::Composite,
                  nullptr,
                  BlendMode::Additive,
                  groups,
                  divisor,
                  1.f,
                  static_cast<double>(bw) * bh * groups,
                  0};
    cost.spread = true;
    timingEnd(tc, cost);
  }
  return true;
}

// A software rasteriser compiles a shader for each new combination of
// program, target and blending at its first draw, some milliseconds each:
// made at the first frame instead of a burst's first, which has enough to do.
// Nothing visible changes: one sprite on one pixel of the spread target, then
// a cleared texel of it added over one pixel of the frame.
void GLRenderer::warmSubsetDrawing() {
  subsetWarm_ = true;
  if (!textures_.makeResident(white_) || !ensureSpreadTarget(kTile, kTile)) {
    bindFrameTarget();
    return;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, spreadFramebuffer_);
  glViewport(0, 0, spreadW_, spreadH_);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 2, 2);
  glClearColor(0.f, 0.f, 0.f, 0.f);
  glClear(GL_COLOR_BUFFER_BIT);
  glScissor(0, 0, 1, 1);
  applyBlend(BlendMode::Additive);
  useProgram(programs_.subset.id);
  const auto w = static_cast<float>(spreadW_), h = static_cast<float>(spreadH_);
  glUniform4f(programs_.subset.projection, 2.f / w, 2.f / h, -1.f, -1.f);
  glUniform1i(programs_.subset.sampler, 0);
  glUniform1f(programs_.subset.gain, 16.f);
  glUniform2f(programs_.subset.shift, 0.f, 0.f);
  glBindTexture(GL_TEXTURE_2D, textures_.nameOf(white_));
  useFilter(false);
  SubsetVertex sprite[4];
  const float xs[4] = {0.f, 1.f, 1.f, 0.f}, ys[4] = {0.f, 0.f, 1.f, 1.f};
  for (int i = 0; i < 4; ++i) {
    sprite[i].x = xs[i];
    sprite[i].y = ys[i];
    sprite[i].cx = sprite[i].cy = 0.5f;
    sprite[i].su = 1.f;
    sprite[i].sv = -1.f;
  }
  uploadVertices(sprite, sizeof sprite);
  bindSubsetLayout();
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
  bindQuadLayout();
  // The parts' composite: texel (1, 1), still clear, over the frame's first pixel.
  bindFrameTarget();
  glViewport(0, 0, frameW_, frameH_);
  glScissor(0, 0, 1, 1);
  glBindTexture(GL_TEXTURE_2D, spreadTexture_);
  useFilter(true);
  useProgram(shortcuts_ && programs_.textureOnly.id ? programs_.textureOnly.id
                                                    : programs_.general.id);
  Vertex quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i].x = xs[i] / scaleX_;
    quad[i].y = ys[i] / scaleY_;
    quad[i].u = 1.5f / w;
    quad[i].v = 1.5f / h;
  }
  uploadVertices(quad, sizeof quad);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
  glDisable(GL_SCISSOR_TEST);
  useProgram(programs_.general.id);
}

}  // namespace engine
