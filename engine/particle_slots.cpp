#include <algorithm>
#include <cmath>

#include "engine/particle_fill.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Which of `classes` equal parts of base +- var a value falls in.
int classOf(float v, float base, float var, int classes) {
  const float span = 2.f * std::fabs(var);
  if (!(span > 0.f)) return 0;
  const float t = std::clamp((v - base + std::fabs(var)) / span, 0.f, 1.f);
  return std::min(classes - 1, static_cast<int>(t * static_cast<float>(classes)));
}

// A burst's orders: classes of life, then (for the spread pile) each split
// by its faintest colour, then of size, each class in order of direction.
constexpr int kBurstLifeClasses = 20;
constexpr int kTightSizeClasses = 8;
constexpr int kSpreadSizeClasses = 4;

}  // namespace

void PileSlots::assign(PileSprite& p, const PileLooks& looks) {
  const int size = classOf(p.size, looks.startSize, looks.startSizeVar, kSizeClasses);
  // Green and blue saturate last; alpha scales them.
  const Color4F& c0 = looks.startColour;
  const Color4F& var = looks.startColourVar;
  const float shine = p.colour.a * (p.colour.g + p.colour.b);
  const float shineVar = std::fabs(var.a) * (c0.g + c0.b) + std::fabs(var.g) + std::fabs(var.b);
  const int colour = classOf(shine, c0.a * (c0.g + c0.b), shineVar, kColourClasses);
  const int cls = size * kColourClasses + colour;
  // Each class starts at its own phase, so that any power-of-two subset
  // takes its share of every class, not one more of each.
  p.slot = p.spreadSlot = classCounts_[cls]++ + static_cast<unsigned>(cls);
}

// A burst's particles are all there at once, so its subsets can take every
// nth of one order that runs through the lives (which decide how soon each
// fades and goes), within each life through the sizes (how far it reaches)
// and round the directions (where it went): every such subset keeps all
// those mixes at once, and so do its nested halves. Late in the burst the
// spread pile is what the longest lives leave, and it stays white while its
// faintest channel (for the meteor blue, a byte or two a sprite by then)
// still sums past 255: its order also splits each life by that channel.
// Random picks leave a late pile of a couple of hundred sprites blotchy and
// its white core the wrong size.
void PileSlots::orderBurst(const PileLooks& looks, PileSprite* first, std::size_t stride,
                           std::size_t count, const BurstSprite* made) {
  auto* bytes = reinterpret_cast<unsigned char*>(first);
  auto at = [bytes, stride](std::size_t i) -> PileSprite& {
    return *reinterpret_cast<PileSprite*>(bytes + i * stride);
  };
  const float start[3] = {looks.startColour.r, looks.startColour.g, looks.startColour.b};
  const int faint = static_cast<int>(std::min_element(start, start + 3) - start);
  const float middle = looks.startColour.a * start[faint];
  for (const bool spread : {false, true}) {
    burstOrder_.clear();  // within the reserved capacity
    for (std::size_t i = 0; i < count; ++i) {
      const PileSprite& p = at(i);
      int cls = classOf(made[i].life, looks.life, looks.lifeVar, kBurstLifeClasses);
      if (spread) {
        const float colour[3] = {p.colour.r, p.colour.g, p.colour.b};
        cls = cls * 2 + (p.colour.a * colour[faint] > middle ? 1 : 0);
      }
      const int sizes = spread ? kSpreadSizeClasses : kTightSizeClasses;
      cls = cls * sizes + classOf(p.size, looks.startSize, looks.startSizeVar, sizes);
      float turn = made[i].heading / (2.f * kPi);
      turn -= std::floor(turn);
      const auto towards = static_cast<uint64_t>(std::clamp(turn * 65536.f, 0.f, 65535.f));
      burstOrder_.push_back(static_cast<uint64_t>(cls) << 48 | towards << 32 |
                            static_cast<uint64_t>(i));
    }
    std::sort(burstOrder_.begin(), burstOrder_.end());
    for (std::size_t r = 0; r < burstOrder_.size(); ++r) {
      PileSprite& p = at(burstOrder_[r] & 0xffffffffu);
      (spread ? p.spreadSlot : p.slot) = static_cast<unsigned>(r);
    }
  }
}

}  // namespace engine
