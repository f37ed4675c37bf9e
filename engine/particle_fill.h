// How a pile of additive sprites is filled: directly, or where it covers its
// area many times over, into a reduced target composited once, and where its
// sprites pile up far beyond white as a subset drawn brighter by as much,
// perhaps with its provably white core cut out and filled once. The
// simulation gives the sprites; what reaches the context is the same picture
// either way, only the fill differs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render.h"

namespace engine {

class Texture;

// A sprite of a pile: its middle and side (node space), its straight colour,
// and its ranks for subsets (every nth slot is drawn; a spread pile uses its
// own order).
struct PileSprite {
  Vec2 pos;
  float size = 0.f;
  Color4F colour;
  unsigned slot = 0, spreadSlot = 0;
};

// What a pile's sprites are made from: subsets keep the mix of their classes.
struct PileLooks {
  float startSize = 0.f, startSizeVar = 0.f;
  Color4F startColour, startColourVar{0, 0, 0, 0};
  float life = 0.f, lifeVar = 0.f;
};

// A sprite of a burst as it was made: its life and heading (radians).
struct BurstSprite {
  float life = 0.f, heading = 0.f;
};

// Gives sprites their slots. A subset of a pile stands in for all of it, and
// its largest and brightest sprites set where its rim lies: every nth of
// each class of size and colour keeps their mix, where every nth by emission
// leaves it to chance. A burst then orders its slots better still.
class PileSlots {
 public:
  void reserve(int sprites) { burstOrder_.reserve(static_cast<std::size_t>(std::max(sprites, 0))); }
  // Both slots of a sprite just made.
  void assign(PileSprite& p, const PileLooks& looks);
  // Sprites [first, first + count) of `sprites` (laid out `stride` bytes
  // apart) came at once: their slots become ranks in orders of life, colour,
  // size and direction.
  void orderBurst(const PileLooks& looks, PileSprite* first, std::size_t stride, std::size_t count,
                  const BurstSprite* made);

 private:
  static constexpr int kSizeClasses = 16, kColourClasses = 4;
  unsigned classCounts_[kSizeClasses * kColourClasses] = {};
  std::vector<uint64_t> burstOrder_;
};

// Its premultiplied colour at an opacity (0..1), as drawn.
Color4B pileSpriteColour(const PileSprite& p, float opacity);

// Sprites laid out `stride` bytes apart, as inside a simulation's own records.
class PileView {
 public:
  PileView() = default;
  template <typename T>
  PileView(const std::vector<T>& items)  // NOLINT(google-explicit-constructor)
      : first_(items.empty() ? nullptr
                             : reinterpret_cast<const unsigned char*>(
                                   static_cast<const PileSprite*>(items.data()))),
        count_(items.size()),
        stride_(sizeof(T)) {}
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const PileSprite& operator[](std::size_t i) const {
    return *reinterpret_cast<const PileSprite*>(first_ + i * stride_);
  }

 private:
  const unsigned char* first_ = nullptr;
  std::size_t count_ = 0, stride_ = sizeof(PileSprite);
};

// How piles are filled, chosen once with the backend that draws them.
struct PileFillOptions {
  // Reduced targets and brighter subsets where they pay.
  bool fillSaving = true;
  // A subset's provably white core cut out of its sprites and filled once.
  bool coreCut = true;
  // Upright subsets drawn as whole squares even with the core cut on: where
  // the backend spreads a subset's fill, they cost less than rings.
  bool wholeUprightSubsets = false;
};

class PileFill {
 public:
  // Every buffer is sized once for this many sprites: drawing never allocates.
  void reserve(int sprites);
  // The texture's pixels changed or it is another one.
  void forgetTexture() { hasBound_ = false; }

  // Called by the context the pile is drawn into, with its options.
  void draw(RenderContext& ctx, const PileFillOptions& options, Texture* texture,
            const PileView& pile, float opacity, bool additive, const AffineTransform& nodeToWorld);

 private:
  struct ReducedDraw {
    int divisor = 1;  // 1: draw directly
    int keepEvery = 1;
    Rect area;
  };
  ReducedDraw planReducedDraw(const PileView& pile, const AffineTransform& nodeToWorld) const;
  // `spread`: the subset of a spread pile.
  int buildQuads(const PileView& pile, float opacity, const AffineTransform& nodeToWorld,
                 int keepEvery, bool spread);

  // The core cut (particle_fill_core.cpp): where a subset drawn with `gain`
  // provably saturates every channel, its sprites are drawn as rings round
  // the core, which is then filled white once. The rings' quad count, or -1
  // when the pile has no core worth cutting out.
  int buildCoreCut(Texture* texture, const PileView& pile, float opacity,
                   const AffineTransform& nodeToWorld, int keepEvery, float gain);
  // How little the texture's filtered samples can be: at most `support`
  // from its centre (in sprite sizes) every sample is 0; within (b + 1) bins
  // of it, each channel is at least atLeast[b].
  struct DotBound {
    static constexpr int kBins = 384;
    static constexpr float kBin = 1.f / 512.f;
    float support = 0.f;
    uint8_t atLeast[kBins][4] = {};
  };
  const DotBound* dotBound(Texture* texture);
  struct CoreSprite {
    Vec2 pos;
    float size = 0.f, off = 0.f;  // off: distance from the core's centre
    uint8_t c[4] = {0, 0, 0, 0};
  };
  static constexpr int kSectors = 16;
  bool gatherCore(const PileView& pile, float opacity, int keepEvery, Vec2* centre);
  void sectorCosines(const Vec2& centre);
  bool saturated(const DotBound& bound, int sector, float radius, int gainUnits) const;
  bool proveSectors(const DotBound& bound, int gainUnits, float proven[kSectors]) const;
  void buildCore(const Vec2& centre, const float proven[kSectors],
                 const AffineTransform& nodeToWorld, Vec2 rim[2 * kSectors + 1], float* least);
  int buildRings(const DotBound& bound, const Vec2 rim[2 * kSectors + 1], float inside,
                 const AffineTransform& nodeToWorld);

  int capacity_ = 0;
  std::vector<Vertex> quads_;
  const Texture* boundTexture_ = nullptr;
  unsigned boundVersion_ = 0;
  bool hasBound_ = false;
  DotBound bound_;
  std::vector<CoreSprite> coreSprites_;
  std::vector<float> coreCos_;  // per sprite and sector
  float coreMean_ = 0.f;        // the mean side of the core's sprites
  Vertex core_[64];             // the white core, a fan of quads
  int coreQuads_ = 0;
};

}  // namespace engine
