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

#include "engine/particles.h"
#include "engine/texture.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Sectors of directions round the core's centre, each proven on its own.
constexpr int kSectors = 16;
// A hole smaller than this (in sprite sizes) does not pay for the ring's
// extra triangles: the sprite stays one quad.
constexpr float kMinHole = 0.15f;
// A core whose radius is less than this share of the mean sprite saves too
// little to be worth a second draw.
constexpr float kMinCore = 0.2f;
// Rings take 8 quads a sprite, in the buffer sized for one per particle.
constexpr int kRingQuads = 8;

// Lower bound of round(x) for x = texel * colour / 255 (bytes), with room
// for the shader's float arithmetic at an exact half.
int roundedAtLeast(int texel, int colour) {
  const float x = static_cast<float>(texel * colour) / 255.f;
  return std::max(0, static_cast<int>(std::ceil(x - 0.5f - 1e-3f)));
}

}  // namespace

// The texture as GL filters it: bilinear between texel centres, clamped to
// the edge. Within a rectangle inside one texel cell a bilinear function is
// least (and greatest) at a corner, so sampling it on a fine grid aligned
// with the texel centres bounds it exactly over each small square between
// grid points. The filter's own rounding is allowed for by one byte less,
// and where it places the sample by a step of its fixed point.
const ParticleSystem::DotBound* ParticleSystem::dotBound() {
  if (!texture_ || texture_->atlasPage()) return nullptr;
  if (hasBound_ && boundTexture_ == texture_ && boundVersion_ == texture_->version()) {
    return &bound_;
  }
  const Image& img = texture_->image();
  const int w = img.width, h = img.height;
  if (w <= 0 || h <= 0 || w > 256 || h > 256 ||
      img.rgba.size() < static_cast<std::size_t>(w) * h * 4) {
    return nullptr;
  }
  constexpr int kSteps = 16;  // grid points per texel
  const int gw = w * kSteps + 1, gh = h * kSteps + 1;
  // Grid point g is at texel coordinate g / kSteps - 0.5, i.e. in texture
  // coordinates (g / kSteps) / size: the first and last lie on the edges.
  auto sample = [&](int gx, int gy, int k) {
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
  };
  const float du = 1.f / static_cast<float>(w * kSteps);
  const float dv = 1.f / static_cast<float>(h * kSteps);
  const float slack = std::sqrt(du * du + dv * dv) / 8.f;
  float least[DotBound::kBins][4];
  std::fill(&least[0][0], &least[0][0] + DotBound::kBins * 4, 255.f);
  float support = 0.f;
  std::vector<float> below(static_cast<std::size_t>(gw) * 4), above(below.size());
  for (int gx = 0; gx < gw; ++gx) {
    for (int k = 0; k < 4; ++k) below[static_cast<std::size_t>(gx) * 4 + k] = sample(gx, 0, k);
  }
  for (int gy = 1; gy < gh; ++gy) {
    for (int gx = 0; gx < gw; ++gx) {
      for (int k = 0; k < 4; ++k) above[static_cast<std::size_t>(gx) * 4 + k] = sample(gx, gy, k);
    }
    // The squares between rows gy - 1 and gy, in texture coordinates.
    const float v0 = static_cast<float>(gy - 1) * dv - 0.5f, v1 = v0 + dv;
    const float nearV = v0 > 0.f ? v0 : (v1 < 0.f ? -v1 : 0.f);
    const float farV = std::max(std::fabs(v0), std::fabs(v1));
    for (int gx = 1; gx < gw; ++gx) {
      const float u0 = static_cast<float>(gx - 1) * du - 0.5f, u1 = u0 + du;
      const float nearU = u0 > 0.f ? u0 : (u1 < 0.f ? -u1 : 0.f);
      const float farU = std::max(std::fabs(u0), std::fabs(u1));
      const float nearest = std::sqrt(nearU * nearU + nearV * nearV) - slack;
      const float farthest = std::sqrt(farU * farU + farV * farV) + slack;
      const int first = std::max(0, static_cast<int>(std::ceil(nearest / DotBound::kBin)) - 1);
      bool lit = false;
      for (int k = 0; k < 4; ++k) {
        const std::size_t a = static_cast<std::size_t>(gx - 1) * 4 + k;
        const std::size_t b = static_cast<std::size_t>(gx) * 4 + k;
        const float lo = std::min({below[a], below[b], above[a], above[b]});
        const float hi = std::max({below[a], below[b], above[a], above[b]});
        lit = lit || hi > 0.f;
        if (first < DotBound::kBins) least[first][k] = std::min(least[first][k], lo);
      }
      if (lit) support = std::max(support, farthest);
    }
    below.swap(above);
  }
  for (int b = 0; b < DotBound::kBins; ++b) {
    for (int k = 0; k < 4; ++k) {
      if (b > 0) least[b][k] = std::min(least[b][k], least[b - 1][k]);
      const float m = std::floor(least[b][k] + 1e-3f) - 1.f;
      bound_.atLeast[b][k] = static_cast<uint8_t>(std::clamp(m, 0.f, 255.f));
    }
  }
  bound_.support = support;
  boundTexture_ = texture_;
  boundVersion_ = texture_->version();
  hasBound_ = true;
  return &bound_;
}

int ParticleSystem::buildCoreCut(const AffineTransform& nodeToWorld, int keepEvery, float gain) {
  coreQuads_ = 0;
  const DotBound* bound = dotBound();
  const unsigned every = static_cast<unsigned>(std::max(1, keepEvery));
  if (!bound || !(gain >= 1.f) || particles_.empty()) return -1;
  const float opacity = getOpacity() / 255.f;

  // The subset, round the middle of its centres.
  Vec2 c0 = particles_.front().pos, c1 = c0;
  for (const Particle& p : particles_) {
    c0 = {std::min(c0.x, p.pos.x), std::min(c0.y, p.pos.y)};
    c1 = {std::max(c1.x, p.pos.x), std::max(c1.y, p.pos.y)};
  }
  const Vec2 centre = (c0 + c1) * 0.5f;
  coreSprites_.clear();
  float sizes = 0.f;
  for (const Particle& p : particles_) {
    if (p.slot % every != 0) continue;
    CoreSprite s;
    s.pos = p.pos;
    s.size = p.size;
    s.off = (p.pos - centre).length();
    const Color4B c = spriteColour(p, opacity);
    s.c[0] = c.r, s.c[1] = c.g, s.c[2] = c.b, s.c[3] = c.a;
    coreSprites_.push_back(s);
    sizes += p.size;
  }
  const int n = static_cast<int>(coreSprites_.size());
  if (n == 0 || n * kRingQuads > total_) return -1;

  // Each sector of directions round the centre gets its own proven radius:
  // a sprite off the centre lies nearer the sectors on its side. A pixel of
  // a sector lies at most `far` from a sprite's middle, the distance to the
  // farthest point of the sector's arc (or to the centre).
  const float step = 2.f * kPi / kSectors;
  coreCos_.resize(static_cast<std::size_t>(n) * kSectors);  // within the reserved capacity
  for (int i = 0; i < n; ++i) {
    const CoreSprite& s = coreSprites_[static_cast<std::size_t>(i)];
    const float toward = std::atan2(s.pos.y - centre.y, s.pos.x - centre.x);
    for (int k = 0; k < kSectors; ++k) {
      const float a0 = step * static_cast<float>(k), a1 = a0 + step;
      // The direction away from the sprite, if the sector holds it.
      float away = toward + kPi - a0;
      away -= 2.f * kPi * std::floor(away / (2.f * kPi));
      coreCos_[static_cast<std::size_t>(i) * kSectors + k] =
          away <= step ? -1.f : std::min(std::cos(a0 - toward), std::cos(a1 - toward));
    }
  }
  const auto gainUnits = static_cast<int>(gain);
  auto saturated = [&](int sector, float radius) {
    int sum[4] = {0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
      const CoreSprite& s = coreSprites_[static_cast<std::size_t>(i)];
      if (!(s.size > 0.f)) continue;
      const float c = coreCos_[static_cast<std::size_t>(i) * kSectors + sector];
      const float far2 = radius * radius + s.off * s.off - 2.f * radius * s.off * c;
      const float far = std::sqrt(std::max(far2, s.off * s.off));
      const int b = static_cast<int>((far / s.size + 1e-4f) / DotBound::kBin);
      if (b >= DotBound::kBins) continue;
      for (int k = 0; k < 4; ++k)
        sum[k] += gainUnits * roundedAtLeast(bound->atLeast[b][k], s.c[k]);
      if (sum[0] >= 255 && sum[1] >= 255 && sum[2] >= 255 && sum[3] >= 255) return true;
    }
    return false;
  };
  const float mean = sizes / static_cast<float>(n);
  // Kept a hair inside what was proven, so that no pixel centre on an edge
  // can fall either way.
  float proven[kSectors];
  for (int k = 0; k < kSectors; ++k) {
    float lo = kMinCore * mean, hi = mean;
    if (!saturated(k, lo)) return -1;
    for (int i = 0; i < 12; ++i) {
      const float mid = 0.5f * (lo + hi);
      (saturated(k, mid) ? lo : hi) = mid;
    }
    proven[k] = lo * (1.f - 1e-4f);
  }

  // The core: corners on the sectors' edges (at the lesser of the two radii)
  // and in their middles, so each triangle from the centre stays inside its
  // own sector's proven part.
  constexpr int kCorners = 2 * kSectors;
  Vec2 rim[kCorners + 1];
  float least = proven[0];
  for (int k = 0; k < kSectors; ++k) {
    const float edge = std::min(proven[k], proven[(k + kSectors - 1) % kSectors]);
    const float t0 = step * static_cast<float>(k), t1 = t0 + 0.5f * step;
    rim[2 * k] = centre + Vec2(std::cos(t0), std::sin(t0)) * edge;
    rim[2 * k + 1] = centre + Vec2(std::cos(t1), std::sin(t1)) * proven[k];
    least = std::min(least, edge);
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
  // Every corner is at least `least` out and they are half a sector apart,
  // so the core holds the disc of this radius; a sprite's middle inside it
  // is inside the core, and its hole is the largest disc round it there.
  const float inside = least * std::cos(0.5f * step * 0.5f);
  auto room = [&](const Vec2& p) {
    float d = inside;
    for (int k = 0; k < kCorners; ++k) {
      const Vec2 e = rim[k + 1] - rim[k], w = p - rim[k];
      const float len2 = e.x * e.x + e.y * e.y;
      const float t = len2 > 0.f ? std::clamp((w.x * e.x + w.y * e.y) / len2, 0.f, 1.f) : 0.f;
      d = std::min(d, (w - e * t).length());
    }
    return d - 1e-3f * mean;
  };

  // Each sprite: its square less the corners where the texture is 0, less a
  // regular octagon inside the core. The two outlines have parallel sides,
  // so the ring between them is eight trapezoids.
  const float outerCut = std::clamp(bound->support * std::sqrt(2.f) - 0.5f, 0.f, 0.5f);
  const float ox[8] = {0.5f, 0.5f, outerCut, -outerCut, -0.5f, -0.5f, -outerCut, outerCut};
  const float oy[8] = {-outerCut, outerCut, 0.5f, 0.5f, outerCut, -outerCut, -0.5f, -0.5f};
  float ix[8], iy[8];
  for (int k = 0; k < 8; ++k) {
    const float t = kPi / 8.f * static_cast<float>(2 * k - 1);
    ix[k] = std::cos(t), iy[k] = std::sin(t);
  }
  const float widestHole = 0.995f * std::min(0.5f, bound->support);
  quads_.resize(static_cast<std::size_t>(n) * kRingQuads * 4);  // within the reserved capacity
  Vertex* q = quads_.data();
  for (const CoreSprite& s : coreSprites_) {
    if (!(s.size > 0.f)) continue;
    const float hole = s.off < inside ? room(s.pos) / s.size : 0.f;
    if (hole >= bound->support) continue;  // wholly inside the core
    const Color4B colour(s.c[0], s.c[1], s.c[2], s.c[3]);
    if (hole < kMinHole) {
      const float h = s.size * 0.5f;
      makeQuad(q, nodeToWorld, Rect(s.pos.x - h, s.pos.y - h, s.size, s.size), 0.f, 0.f, 1.f, 1.f,
               colour);
      q += 4;
      continue;
    }
    const float rho = std::min(hole, widestHole);
    Vertex outer[8], in[8];
    for (int k = 0; k < 8; ++k) {
      const float xs[2] = {ox[k], ix[k] * rho}, ys[2] = {oy[k], iy[k] * rho};
      Vertex* both[2] = {&outer[k], &in[k]};
      for (int w = 0; w < 2; ++w) {
        const Vec2 p = nodeToWorld.apply(s.pos + Vec2(xs[w], ys[w]) * s.size);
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
  }
  const auto count = static_cast<int>((q - quads_.data()) / 4);
  quads_.resize(static_cast<std::size_t>(count) * 4);
  return count;
}

}  // namespace engine
