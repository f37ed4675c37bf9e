#include "engine/particle_fill.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Below this many covered pixels a system is cheap enough to draw directly.
constexpr float kMinReducedFill = 200000.f;
// Sprites this small (on screen) would blur away in a reduced target.
constexpr float kMinReducedSize = 20.f;
constexpr int kMaxDivisor = 4;
// Piled up this deep, sprites saturate to a hard-edged white that a reduced
// target would blur: such systems keep the full resolution and draw a subset.
constexpr float kSaturatedDepth = 256.f;
// A subset keeps at least this many layers on average, so whatever the full
// system saturates the subset saturates too.
constexpr float kSubsetDepth = 32.f;
constexpr int kMaxKeepEvery = 16;
// Once the centres of such a pile lie this far apart (in sprite sizes), its
// rim is soft enough for a half-size target as well. Tighter, the pile ends
// in the hard edge of its largest sprites, which half the pixels would blur.
constexpr float kSoftPileSpread = 0.15f;
// A spread pile is what is left of the burst, fading: at least so many
// sprites stand in for it, at a lower gain if need be. (A hundred at gain 16
// leave the last of it blotchy.)
constexpr int kMinSpreadSubset = 200;

// A colour channel of 0..1 as a byte, rounded to nearest.
uint8_t toByte(float v01) {
  return static_cast<uint8_t>(std::lround(std::clamp(v01, 0.f, 1.f) * 255.f));
}

// The sprites' bounds, their centres' bounds and the area they cover.
struct PileExtent {
  float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f, fill = 0.f;
  Vec2 c0, c1;
};

PileExtent extentOf(const PileView& pile) {
  PileExtent e;
  e.c0 = e.c1 = pile[0].pos;
  bool first = true;
  for (std::size_t i = 0; i < pile.size(); ++i) {
    const PileSprite& p = pile[i];
    const float h = p.size * 0.5f;
    if (first) {
      e.x0 = p.pos.x - h, e.x1 = p.pos.x + h, e.y0 = p.pos.y - h, e.y1 = p.pos.y + h;
      first = false;
    } else {
      e.x0 = std::min(e.x0, p.pos.x - h), e.x1 = std::max(e.x1, p.pos.x + h);
      e.y0 = std::min(e.y0, p.pos.y - h), e.y1 = std::max(e.y1, p.pos.y + h);
    }
    e.c0 = {std::min(e.c0.x, p.pos.x), std::min(e.c0.y, p.pos.y)};
    e.c1 = {std::max(e.c1.x, p.pos.x), std::max(e.c1.y, p.pos.y)};
    e.fill += p.size * p.size;
  }
  return e;
}

}  // namespace

Color4B pileSpriteColour(const PileSprite& p, float opacity) {
  const float a = p.colour.a * opacity;
  return {toByte(p.colour.r * a), toByte(p.colour.g * a), toByte(p.colour.b * a), toByte(a)};
}

void PileFill::reserve(int sprites) {
  capacity_ = std::max(sprites, 0);
  const auto n = static_cast<std::size_t>(capacity_);
  quads_.reserve(n * 4);
  coreSprites_.reserve(n);
  coreCos_.reserve(n * 2);  // 16 sectors of an eighth at most
}

PileFill::ReducedDraw PileFill::planReducedDraw(const PileView& pile,
                                                const AffineTransform& nodeToWorld) const {
  ReducedDraw plan;
  const PileExtent e = extentOf(pile);
  const auto count = static_cast<float>(pile.size());
  const float localSize = std::sqrt(e.fill / count);
  const float spread = std::max(e.c1.x - e.c0.x, e.c1.y - e.c0.y);
  const float fill =
      e.fill * std::fabs(nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c);
  if (!(fill >= kMinReducedFill)) return plan;
  const float size = std::sqrt(fill / count);
  plan.area = nodeToWorld.apply(Rect(e.x0, e.y0, e.x1 - e.x0, e.y1 - e.y0));
  const float depth = fill / std::max(1.f, plan.area.size.width * plan.area.size.height);
  if (depth >= kSaturatedDepth) {
    while (plan.keepEvery < kMaxKeepEvery &&
           depth / static_cast<float>(plan.keepEvery * 2) >= kSubsetDepth) {
      plan.keepEvery *= 2;
    }
    if (spread >= kSoftPileSpread * localSize && size >= kMinReducedSize) plan.divisor = 2;
    const auto sprites = static_cast<int>(pile.size());
    while (plan.divisor > 1 && plan.keepEvery > 1 && sprites < kMinSpreadSubset * plan.keepEvery) {
      plan.keepEvery /= 2;
    }
    return plan;
  }
  if (size >= kMinReducedSize) {
    plan.divisor = std::clamp(static_cast<int>(size / 15.f), 2, kMaxDivisor);
  }
  return plan;
}

int PileFill::buildQuads(const PileView& pile, float opacity, const AffineTransform& nodeToWorld,
                         int keepEvery, bool spread) {
  quads_.resize(pile.size() * 4);  // within the reserved capacity
  Vertex* q = quads_.data();
  const unsigned every = static_cast<unsigned>(std::max(1, keepEvery));
  for (std::size_t i = 0; i < pile.size(); ++i) {
    const PileSprite& p = pile[i];
    if ((spread ? p.spreadSlot : p.slot) % every != 0) continue;
    const Color4B c = pileSpriteColour(p, opacity);
    const float h = p.size * 0.5f;
    makeQuad(q, nodeToWorld, Rect(p.pos.x - h, p.pos.y - h, p.size, p.size), 0.f, 0.f, 1.f, 1.f, c);
    q += 4;
  }
  return static_cast<int>((q - quads_.data()) / 4);
}

void PileFill::draw(RenderContext& ctx, const PileFillOptions& options, Texture* texture,
                    const PileView& pile, float opacity, bool additive,
                    const AffineTransform& nodeToWorld) {
  if (pile.empty()) return;
  const BlendMode blend = additive ? BlendMode::Additive : BlendMode::Normal;
  ReducedDraw plan;
  if (options.fillSaving && additive) plan = planReducedDraw(pile, nodeToWorld);
  if ((plan.divisor > 1 || plan.keepEvery > 1) &&
      ctx.beginReducedPass(plan.area, plan.divisor, static_cast<float>(plan.keepEvery))) {
    const bool upright = nodeToWorld.b == 0.f && nodeToWorld.c == 0.f;
    const float gain = static_cast<float>(plan.keepEvery);
    const int rings =
        plan.divisor == 1 && options.coreCut && !(upright && options.wholeUprightSubsets)
            ? buildCoreCut(texture, pile, opacity, nodeToWorld, plan.keepEvery, gain)
            : -1;
    const int n = rings >= 0
                      ? rings
                      : buildQuads(pile, opacity, nodeToWorld, plan.keepEvery, plan.divisor > 1);
    ctx.drawQuads(texture, quads_.data(), n, blend);
    ctx.endReducedPass(blend);
    // Saturated white whatever is drawn over it or under it.
    if (rings >= 0) ctx.drawQuads(nullptr, core_, coreQuads_, BlendMode::Normal);
    return;
  }
  const int n = buildQuads(pile, opacity, nodeToWorld, 1, false);
  ctx.drawQuads(texture, quads_.data(), n, blend);
}

}  // namespace engine
