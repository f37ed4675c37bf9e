// The white core of a tight additive pile. Additive blending clamps: once a
// channel reaches 255 nothing drawn over it changes it, so a pixel whose sum
// is at least 255 in every channel is white whatever order the sprites come
// in. Where a lower bound of that sum proves it, the sprites leave the pixel
// out (each is drawn as a ring round the core, its texture coordinates as
// they were) and one white polygon fills the core instead: the same pixels
// at a fraction of the fill.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/particle_fill.h"
#include "engine/texture.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// A hole smaller than this (in sprite sizes) does not pay for the ring's
// extra triangles: the sprite stays one quad.
constexpr float kMinHole = 0.15f;
// A core whose radius is less than this share of the mean sprite saves too
// little to be worth a second draw.
constexpr float kMinCore = 0.2f;
// Rings take 8 quads a sprite, in the buffer sized for one per particle.
constexpr int kRingQuads = 8;
constexpr int kSteps = 16;  // grid points per texel of the bound

// Lower bound of round(x) for x = texel * colour / 255 (bytes), with room
// for the shader's float arithmetic at an exact half.
int roundedAtLeast(int texel, int colour) {
  const float x = static_cast<float>(texel * colour) / 255.f;
  return std::max(0, static_cast<int>(std::ceil(x - 0.5f - 1e-3f)));
}

// The texture as GL filters it at grid point (gx, gy), channel k: grid point
// g is at texel coordinate g / kSteps - 0.5, i.e. in texture coordinates
// (g / kSteps) / size, so the first and last lie on the edges.
float filtered(const Image& img, int gx, int gy, int k) {
  const int w = img.width, h = img.height;
  const float sx = static_cast<float>(gx) / kSteps - 0.5f;
  const float sy = static_cast<float>(gy) / kSteps - 0.5f;
  const float fx = std::floor(sx), fy = std::floor(sy);
  const float ax = sx - fx, ay = sy - fy;
  const int x0 = std::clamp(static_cast<int>(fx), 0, w - 1);
  const int x1 = std::clamp(static_cast<int>(fx) + 1, 0, w - 1);
  const int y0 = std::clamp(static_cast<int>(fy), 0, h - 1);
  const int y1 = std::clamp(static_cast<int>(fy) + 1, 0, h - 1);
  auto t = [&](int x, int y) {
    return static_cast<float>(img.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + k]);
  };
  return (1 - ay) * ((1 - ax) * t(x0, y0) + ax * t(x1, y0)) +
         ay * ((1 - ax) * t(x0, y1) + ax * t(x1, y1));
}

void filteredRow(const Image& img, int gy, std::vector<float>& row) {
  const int gw = img.width * kSteps + 1;
  for (int gx = 0; gx < gw; ++gx) {
    for (int k = 0; k < 4; ++k)
      row[static_cast<std::size_t>(gx) * 4 + k] = filtered(img, gx, gy, k);
  }
}

// The distance (texture coordinates) of the interval [a, b] from 0: nearest and farthest.
float nearestOf(float a, float b) {
  return a > 0.f ? a : (b < 0.f ? -b : 0.f);
}

// The least samples by distance bin and the support, from the squares
// between two rows of grid points.
struct BoundRows {
  float least[384][4];
  float support = 0.f;
  float du = 0.f, dv = 0.f, slack = 0.f;
  int gw = 0;
};

void boundSquares(BoundRows& r, int gy, const std::vector<float>& below,
                  const std::vector<float>& above, float bin, int bins) {
  const float v0 = static_cast<float>(gy - 1) * r.dv - 0.5f, v1 = v0 + r.dv;
  const float nearV = nearestOf(v0, v1);
  const float farV = std::max(std::fabs(v0), std::fabs(v1));
  for (int gx = 1; gx < r.gw; ++gx) {
    const float u0 = static_cast<float>(gx - 1) * r.du - 0.5f, u1 = u0 + r.du;
    const float nearU = nearestOf(u0, u1);
    const float farU = std::max(std::fabs(u0), std::fabs(u1));
    const float nearest = std::sqrt(nearU * nearU + nearV * nearV) - r.slack;
    const float farthest = std::sqrt(farU * farU + farV * farV) + r.slack;
    const int first = std::max(0, static_cast<int>(std::ceil(nearest / bin)) - 1);
    bool lit = false;
    for (int k = 0; k < 4; ++k) {
      const std::size_t a = static_cast<std::size_t>(gx - 1) * 4 + k;
      const std::size_t b = static_cast<std::size_t>(gx) * 4 + k;
      const float lo = std::min({below[a], below[b], above[a], above[b]});
      const float hi = std::max({below[a], below[b], above[a], above[b]});
      lit = lit || hi > 0.f;
      if (first < bins) r.least[first][k] = std::min(r.least[first][k], lo);
    }
    if (lit) r.support = std::max(r.support, farthest);
  }
}

}  // namespace

// The texture as GL filters it: bilinear between texel centres, clamped to
// the edge. Within a rectangle inside one texel cell a bilinear function is
// least (and greatest) at a corner, so sampling it on a fine grid aligned
// with the texel centres bounds it exactly over each small square between
// grid points. The filter's own rounding is allowed for by one byte less,
// and where it places the sample by a step of its fixed point.
const PileFill::DotBound* PileFill::dotBound(Texture* texture) {
  static_assert(DotBound::kBins == 384, "BoundRows holds the bins");
  if (!texture || texture->atlasPage()) return nullptr;
  if (hasBound_ && boundTexture_ == texture && boundVersion_ == texture->version()) {
    return &bound_;
  }
  const Image& img = texture->image();
  const int w = img.width, h = img.height;
  if (w <= 0 || h <= 0 || w > 256 || h > 256 ||
      img.rgba.size() < static_cast<std::size_t>(w) * h * 4) {
    return nullptr;
  }
  BoundRows r;
  r.gw = w * kSteps + 1;
  const int gh = h * kSteps + 1;
  r.du = 1.f / static_cast<float>(w * kSteps);
  r.dv = 1.f / static_cast<float>(h * kSteps);
  r.slack = std::sqrt(r.du * r.du + r.dv * r.dv) / 8.f;
  std::fill(&r.least[0][0], &r.least[0][0] + DotBound::kBins * 4, 255.f);
  std::vector<float> below(static_cast<std::size_t>(r.gw) * 4), above(below.size());
  filteredRow(img, 0, below);
  for (int gy = 1; gy < gh; ++gy) {
    filteredRow(img, gy, above);
    boundSquares(r, gy, below, above, DotBound::kBin, DotBound::kBins);
    below.swap(above);
  }
  for (int b = 0; b < DotBound::kBins; ++b) {
    for (int k = 0; k < 4; ++k) {
      if (b > 0) r.least[b][k] = std::min(r.least[b][k], r.least[b - 1][k]);
      const float m = std::floor(r.least[b][k] + 1e-3f) - 1.f;
      bound_.atLeast[b][k] = static_cast<uint8_t>(std::clamp(m, 0.f, 255.f));
    }
  }
  bound_.support = r.support;
  boundTexture_ = texture;
  boundVersion_ = texture->version();
  hasBound_ = true;
  return &bound_;
}

// The subset, round the middle of all the centres. False when it is empty
// or its rings would not fit the buffer.
bool PileFill::gatherCore(const PileView& pile, float opacity, int keepEvery, Vec2* centre) {
  const unsigned every = static_cast<unsigned>(std::max(1, keepEvery));
  Vec2 c0 = pile[0].pos, c1 = c0;
  for (std::size_t i = 0; i < pile.size(); ++i) {
    const PileSprite& p = pile[i];
    c0 = {std::min(c0.x, p.pos.x), std::min(c0.y, p.pos.y)};
    c1 = {std::max(c1.x, p.pos.x), std::max(c1.y, p.pos.y)};
  }
  *centre = (c0 + c1) * 0.5f;
  coreSprites_.clear();
  float sizes = 0.f;
  for (std::size_t i = 0; i < pile.size(); ++i) {
    const PileSprite& p = pile[i];
    if (p.slot % every != 0) continue;
    CoreSprite s;
    s.pos = p.pos;
    s.size = p.size;
    s.off = (p.pos - *centre).length();
    const Color4B c = pileSpriteColour(p, opacity);
    s.c[0] = c.r, s.c[1] = c.g, s.c[2] = c.b, s.c[3] = c.a;
    coreSprites_.push_back(s);
    sizes += p.size;
  }
  const int n = static_cast<int>(coreSprites_.size());
  if (n == 0 || n * kRingQuads > capacity_) return false;
  coreMean_ = sizes / static_cast<float>(n);
  return true;
}

// Each sector of directions round the centre gets its own proven radius: a
// sprite off the centre lies nearer the sectors on its side. A pixel of a
// sector lies at most `far` from a sprite's middle, the distance to the
// farthest point of the sector's arc (or to the centre).
void PileFill::sectorCosines(const Vec2& centre) {
  const float step = 2.f * kPi / kSectors;
  const std::size_t n = coreSprites_.size();
  coreCos_.resize(n * kSectors);  // within the reserved capacity
  for (std::size_t i = 0; i < n; ++i) {
    const CoreSprite& s = coreSprites_[i];
    const float toward = std::atan2(s.pos.y - centre.y, s.pos.x - centre.x);
    for (int k = 0; k < kSectors; ++k) {
      const float a0 = step * static_cast<float>(k), a1 = a0 + step;
      // The direction away from the sprite, if the sector holds it.
      float away = toward + kPi - a0;
      away -= 2.f * kPi * std::floor(away / (2.f * kPi));
      coreCos_[i * kSectors + k] =
          away <= step ? -1.f : std::min(std::cos(a0 - toward), std::cos(a1 - toward));
    }
  }
}

bool PileFill::saturated(const DotBound& bound, int sector, float radius, int gainUnits) const {
  int sum[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < coreSprites_.size(); ++i) {
    const CoreSprite& s = coreSprites_[i];
    if (!(s.size > 0.f)) continue;
    const float c = coreCos_[i * kSectors + sector];
    const float far2 = radius * radius + s.off * s.off - 2.f * radius * s.off * c;
    const float far = std::sqrt(std::max(far2, s.off * s.off));
    const int b = static_cast<int>((far / s.size + 1e-4f) / DotBound::kBin);
    if (b >= DotBound::kBins) continue;
    for (int k = 0; k < 4; ++k) sum[k] += gainUnits * roundedAtLeast(bound.atLeast[b][k], s.c[k]);
    if (sum[0] >= 255 && sum[1] >= 255 && sum[2] >= 255 && sum[3] >= 255) return true;
  }
  return false;
}

// Kept a hair inside what was proven, so that no pixel centre on an edge can
// fall either way. False when a sector has no core worth cutting.
bool PileFill::proveSectors(const DotBound& bound, int gainUnits, float proven[kSectors]) const {
  for (int k = 0; k < kSectors; ++k) {
    float lo = kMinCore * coreMean_, hi = coreMean_;
    if (!saturated(bound, k, lo, gainUnits)) return false;
    for (int i = 0; i < 12; ++i) {
      const float mid = 0.5f * (lo + hi);
      (saturated(bound, k, mid, gainUnits) ? lo : hi) = mid;
    }
    proven[k] = lo * (1.f - 1e-4f);
  }
  return true;
}

// The core: corners on the sectors' edges (at the lesser of the two radii)
// and in their middles, so each triangle from the centre stays inside its
// own sector's proven part.
void PileFill::buildCore(const Vec2& centre, const float proven[kSectors],
                         const AffineTransform& nodeToWorld, Vec2 rim[2 * kSectors + 1],
                         float* least) {
  constexpr int kCorners = 2 * kSectors;
  const float step = 2.f * kPi / kSectors;
  *least = proven[0];
  for (int k = 0; k < kSectors; ++k) {
    const float edge = std::min(proven[k], proven[(k + kSectors - 1) % kSectors]);
    const float t0 = step * static_cast<float>(k), t1 = t0 + 0.5f * step;
    rim[2 * k] = centre + Vec2(std::cos(t0), std::sin(t0)) * edge;
    rim[2 * k + 1] = centre + Vec2(std::cos(t1), std::sin(t1)) * proven[k];
    *least = std::min(*least, edge);
  }
  rim[kCorners] = rim[0];
  const Vec2 mid = nodeToWorld.apply(centre);
  for (int k = 0; k < kCorners; k += 2) {
    Vertex* q = core_ + 4 * coreQuads_++;
    const Vec2 ps[4] = {mid, nodeToWorld.apply(rim[k]), nodeToWorld.apply(rim[k + 1]),
                        nodeToWorld.apply(rim[k + 2])};
    for (int v = 0; v < 4; ++v) {
      q[v] = Vertex();
      q[v].x = ps[v].x;
      q[v].y = ps[v].y;
    }
  }
}

namespace {

// How far a sprite's middle inside the core is from the core's outline,
// at most `inside`.
float roomIn(const Vec2& p, const Vec2* rim, int corners, float inside, float mean) {
  float d = inside;
  for (int k = 0; k < corners; ++k) {
    const Vec2 e = rim[k + 1] - rim[k], w = p - rim[k];
    const float len2 = e.x * e.x + e.y * e.y;
    const float t = len2 > 0.f ? std::clamp((w.x * e.x + w.y * e.y) / len2, 0.f, 1.f) : 0.f;
    d = std::min(d, (w - e * t).length());
  }
  return d - 1e-3f * mean;
}

// The ring's outer outline (the square less the corners where the texture
// is 0) and its inner one (a regular octagon), in sprite sizes.
struct RingShape {
  float ox[8], oy[8], ix[8], iy[8];
  explicit RingShape(float support) {
    const float cut = std::clamp(support * std::sqrt(2.f) - 0.5f, 0.f, 0.5f);
    const float xs[8] = {0.5f, 0.5f, cut, -cut, -0.5f, -0.5f, -cut, cut};
    const float ys[8] = {-cut, cut, 0.5f, 0.5f, cut, -cut, -0.5f, -0.5f};
    for (int k = 0; k < 8; ++k) {
      ox[k] = xs[k], oy[k] = ys[k];
      const float t = kPi / 8.f * static_cast<float>(2 * k - 1);
      ix[k] = std::cos(t), iy[k] = std::sin(t);
    }
  }
};

// One sprite as eight trapezoids between the two outlines (which have
// parallel sides), the inner one scaled by `rho`.
Vertex* ring(Vertex* q, const RingShape& shape, const Vec2& pos, float size, float rho,
             const Color4B& colour, const AffineTransform& nodeToWorld) {
  Vertex outer[8], in[8];
  for (int k = 0; k < 8; ++k) {
    const float xs[2] = {shape.ox[k], shape.ix[k] * rho}, ys[2] = {shape.oy[k], shape.iy[k] * rho};
    Vertex* both[2] = {&outer[k], &in[k]};
    for (int w = 0; w < 2; ++w) {
      const Vec2 p = nodeToWorld.apply(pos + Vec2(xs[w], ys[w]) * size);
      Vertex& v = *both[w];
      v.x = p.x;
      v.y = p.y;
      // The square's own mapping: v = 0 at its top.
      v.u = xs[w] + 0.5f;
      v.v = 0.5f - ys[w];
      v.r = colour.r, v.g = colour.g, v.b = colour.b, v.a = colour.a;
    }
  }
  for (int k = 0; k < 8; ++k) {
    const int k1 = (k + 1) % 8;
    q[0] = outer[k];
    q[1] = outer[k1];
    q[2] = in[k1];
    q[3] = in[k];
    q += 4;
  }
  return q;
}

}  // namespace

// Each sprite: its square less the corners where the texture is 0, less a
// regular octagon inside the core; a sprite wholly inside the core is left
// out, one with too small a hole stays a square.
int PileFill::buildRings(const DotBound& bound, const Vec2 rim[2 * kSectors + 1], float inside,
                         const AffineTransform& nodeToWorld) {
  const RingShape shape(bound.support);
  const float widestHole = 0.995f * std::min(0.5f, bound.support);
  quads_.resize(coreSprites_.size() * kRingQuads * 4);  // within the reserved capacity
  Vertex* q = quads_.data();
  for (const CoreSprite& s : coreSprites_) {
    if (!(s.size > 0.f)) continue;
    const float hole =
        s.off < inside ? roomIn(s.pos, rim, 2 * kSectors, inside, coreMean_) / s.size : 0.f;
    if (hole >= bound.support) continue;  // wholly inside the core
    const Color4B colour(s.c[0], s.c[1], s.c[2], s.c[3]);
    if (hole < kMinHole) {
      const float h = s.size * 0.5f;
      makeQuad(q, nodeToWorld, Rect(s.pos.x - h, s.pos.y - h, s.size, s.size), 0.f, 0.f, 1.f, 1.f,
               colour);
      q += 4;
      continue;
    }
    q = ring(q, shape, s.pos, s.size, std::min(hole, widestHole), colour, nodeToWorld);
  }
  const auto count = static_cast<int>((q - quads_.data()) / 4);
  quads_.resize(static_cast<std::size_t>(count) * 4);
  return count;
}

int PileFill::buildCoreCut(Texture* texture, const PileView& pile, float opacity,
                           const AffineTransform& nodeToWorld, int keepEvery, float gain) {
  coreQuads_ = 0;
  const DotBound* bound = dotBound(texture);
  if (!bound || !(gain >= 1.f) || pile.empty()) return -1;
  Vec2 centre;
  if (!gatherCore(pile, opacity, keepEvery, &centre)) return -1;
  sectorCosines(centre);
  float proven[kSectors];
  if (!proveSectors(*bound, static_cast<int>(gain), proven)) return -1;
  Vec2 rim[2 * kSectors + 1];
  float least = 0.f;
  buildCore(centre, proven, nodeToWorld, rim, &least);
  // Every corner is at least `least` out and they are half a sector apart,
  // so the core holds the disc of this radius; a sprite's middle inside it
  // is inside the core, and its hole is the largest disc round it there.
  const float inside = least * std::cos(0.5f * (2.f * kPi / kSectors) * 0.5f);
  return buildRings(*bound, rim, inside, nodeToWorld);
}

}  // namespace engine
