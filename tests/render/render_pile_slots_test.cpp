// A subset of a pile (every nth slot) stands in for all of it, so it must
// keep the pile's mix of sizes, colours, lives and directions. No GL here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/particle_fill.h"

namespace {

using engine::BurstSprite;
using engine::PileLooks;
using engine::PileSlots;
using engine::PileSprite;

// Sizes 10 +- 8 fall into 16 classes of one unit each; green and blue
// 0.5 +- 0.2 each, at full alpha, into 4 classes of shine.
PileLooks looks() {
  PileLooks l;
  l.startSize = 10.f;
  l.startSizeVar = 8.f;
  l.startColour = {1.f, 0.5f, 0.25f, 1.f};
  l.startColourVar = {0.f, 0.2f, 0.2f, 0.f};
  l.life = 2.f;
  l.lifeVar = 1.f;
  return l;
}

// A sprite in the middle of size class `size` and shine class `shine`.
PileSprite sprite(int size, int shine) {
  PileSprite p;
  p.size = 2.5f + static_cast<float>(size);
  // Shine (green + blue) runs over 0.35..1.15 in four classes.
  const float g = 0.5f * (0.45f + 0.2f * static_cast<float>(shine));
  p.colour = {1.f, g, g, 1.f};
  return p;
}

// Each of the 64 classes of size and shine has fewer sprites than the
// subset's step: each class starts at its own phase, so every nth still
// takes 1/n of the pile, not one of every class.
TEST(PileSlotsTest, EveryNthSlotTakesItsShareOfClassesSmallerThanN) {
  struct Case {
    int perClass, every;
  };
  const Case cases[] = {{3, 4}, {1, 4}, {1, 16}, {2, 8}, {8, 4}, {5, 2}};
  for (const Case& c : cases) {
    PileSlots slots;
    std::vector<PileSprite> pile;
    for (int k = 0; k < c.perClass; ++k) {
      for (int size = 0; size < 16; ++size) {
        for (int shine = 0; shine < 4; ++shine) {
          pile.push_back(sprite(size, shine));
          slots.assign(pile.back(), looks());
        }
      }
    }
    int kept = 0, keptSpread = 0;
    for (const PileSprite& p : pile) {
      kept += p.slot % static_cast<unsigned>(c.every) == 0 ? 1 : 0;
      keptSpread += p.spreadSlot % static_cast<unsigned>(c.every) == 0 ? 1 : 0;
    }
    const int share = 64 * c.perClass / c.every;
    EXPECT_EQ(kept, share) << c.perClass << " a class, every " << c.every;
    EXPECT_EQ(keptSpread, share) << "the spread slot, " << c.perClass << " a class";
  }
}

// A burst's slots become ranks of one order through lives and, within
// each, round the directions: every nth keeps a share of each life and
// leaves no wide gap of directions.
TEST(PileSlotsTest, ABurstsSubsetsKeepEveryLifeAndDirection) {
  constexpr int kLives = 4, kHeadings = 64, kEvery = 4;
  constexpr float kTwoPi = 6.2831853f;
  std::vector<PileSprite> pile;
  std::vector<BurstSprite> made;
  // Made in a scrambled order, so emission order says nothing.
  uint32_t lcg = 12345;
  std::vector<int> order(kLives * kHeadings);
  for (int i = 0; i < kLives * kHeadings; ++i) order[static_cast<std::size_t>(i)] = i;
  for (int i = kLives * kHeadings - 1; i > 0; --i) {
    lcg = lcg * 1103515245u + 12345u;
    std::swap(order[static_cast<std::size_t>(i)], order[(lcg >> 8) % static_cast<uint32_t>(i + 1)]);
  }
  for (const int i : order) {
    const int life = i / kHeadings, heading = i % kHeadings;
    pile.push_back(sprite(8, 2));
    // Lives 1.25, 1.75, 2.25, 2.75: one in each of 4 quarters of 2 +- 1.
    made.push_back({1.25f + 0.5f * static_cast<float>(life),
                    kTwoPi * (static_cast<float>(heading) + 0.5f) / kHeadings});
  }
  PileSlots slots;
  slots.reserve(static_cast<int>(pile.size()));
  slots.orderBurst(looks(), pile.data(), sizeof(PileSprite), pile.size(), made.data());
  std::set<unsigned> ranks, spreadRanks;
  for (const PileSprite& p : pile) {
    ranks.insert(p.slot);
    spreadRanks.insert(p.spreadSlot);
  }
  ASSERT_EQ(ranks.size(), pile.size()) << "the slots are ranks, each once";
  ASSERT_EQ(spreadRanks.size(), pile.size());
  EXPECT_EQ(*ranks.rbegin() + 1, pile.size());
  for (const bool spread : {false, true}) {
    for (int life = 0; life < kLives; ++life) {
      std::vector<int> headings;
      for (std::size_t i = 0; i < pile.size(); ++i) {
        const int at = order[i];
        const unsigned slot = spread ? pile[i].spreadSlot : pile[i].slot;
        if (at / kHeadings == life && slot % kEvery == 0) headings.push_back(at % kHeadings);
      }
      EXPECT_EQ(headings.size(), static_cast<std::size_t>(kHeadings / kEvery))
          << (spread ? "spread" : "tight") << ", life " << life;
      std::sort(headings.begin(), headings.end());
      int widest = headings.empty() ? kHeadings : headings.front() + kHeadings - headings.back();
      for (std::size_t k = 1; k < headings.size(); ++k) {
        widest = std::max(widest, headings[k] - headings[k - 1]);
      }
      EXPECT_LE(widest, kEvery) << (spread ? "spread" : "tight") << ", life " << life
                                << ": a gap of directions";
    }
  }
}

}  // namespace
