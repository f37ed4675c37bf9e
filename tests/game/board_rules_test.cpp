// The board's rules on their own, without a scene: the deal, the answer
// order, what a touch costs and the result of a finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "game/Board.h"

namespace {

// Draws that hand out given numbers in turn and count how many were taken.
struct Scripted {
  std::deque<uint32_t> strong;
  std::deque<long> uniform;
  int strongTaken = 0;
  int uniformTaken = 0;
  game::BoardDraws draws() {
    return game::BoardDraws{[this] {
                              ++strongTaken;
                              if (strong.empty()) return 0u;
                              const uint32_t v = strong.front();
                              strong.pop_front();
                              return v;
                            },
                            [this] {
                              ++uniformTaken;
                              if (uniform.empty()) return 0L;
                              const long v = uniform.front();
                              uniform.pop_front();
                              return v;
                            }};
  }
};

void expectSoundDeal(const game::Deal& deal, int personCount) {
  std::set<int> persons(std::begin(deal.person), std::end(deal.person));
  EXPECT_EQ(persons.size(), 16u) << "a person appears twice";
  for (int p : deal.person) {
    EXPECT_GE(p, 1);
    EXPECT_LE(p, personCount);
  }
  ASSERT_EQ(deal.answerOrder.size(), 16u);
  std::set<int> slots(deal.answerOrder.begin(), deal.answerOrder.end());
  EXPECT_EQ(slots.size(), 16u) << "a slot is asked twice";
  EXPECT_EQ(deal.answerOrder.back(), deal.newPersonSlot);
}

TEST(BoardRulesTest, TheNewPersonComesFromTheLockedAndIsAskedLast) {
  struct Case {
    std::vector<int> locked;
    uint32_t pick, slot;
    int wantPerson;  // person number
    int wantSlot;
  };
  const Case cases[] = {
      {{4}, 0, 7, 5, 7},
      {{4}, 99, 15, 5, 15},
      {{10, 20, 30}, 4, 0, 21, 0},   // 4 % 3 = 1
      {{10, 20, 30}, 5, 33, 31, 1},  // 5 % 3 = 2; 33 & 15 = 1
      {{0, 110}, 1, 0xFFFFFFFFu, 111, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pick " + std::to_string(c.pick) + " slot " + std::to_string(c.slot));
    Scripted s;
    s.strong = {c.pick, c.slot};
    s.uniform = {3, 14, 15, 92, 65, 35, 89, 79, 32, 38, 46, 26, 43, 38, 32, 79, 50, 28, 84};
    const game::Deal deal = game::dealBoard(c.locked, 111, s.draws());
    expectSoundDeal(deal, 111);
    EXPECT_EQ(deal.newPerson, c.wantPerson);
    EXPECT_EQ(deal.newPersonSlot, c.wantSlot);
    EXPECT_EQ(deal.person[c.wantSlot], c.wantPerson);
    EXPECT_EQ(s.strongTaken, 2);
    // 14 shuffle steps for 15 entries, then 15 pool draws.
    EXPECT_EQ(s.uniformTaken, 14 + 15);
  }
}

TEST(BoardRulesTest, WithNobodyLockedTheWholeBoardComesFromThePool) {
  Scripted s;
  s.strong = {6};
  const game::Deal deal = game::dealBoard({}, 111, s.draws());
  expectSoundDeal(deal, 111);
  EXPECT_EQ(deal.newPerson, 0);
  EXPECT_EQ(deal.newPersonSlot, 6);
  EXPECT_EQ(s.strongTaken, 1) << "only the slot is drawn when nobody is locked";
  EXPECT_EQ(s.uniformTaken, 14 + 16);
  // Uniform draws of 0 take the pool's first person each time: 1, 2, 3 ...
  for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(deal.person[slot], slot + 1);
}

TEST(BoardRulesTest, TheShuffleIsFisherYatesFromTheTop) {
  // Each step swaps the last open entry with the one the draw names.
  std::vector<int> v = {0, 1, 2, 3};
  std::deque<long> draws = {0, 0, 0};  // swap 3<->0, then 2<->0, then 1<->0
  game::shuffleWith(v, [&draws] {
    const long d = draws.front();
    draws.pop_front();
    return d;
  });
  EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_TRUE(draws.empty());
}

TEST(BoardRulesTest, TouchesAreJudgedByTheAnswerOrder) {
  game::Deal deal;
  for (int s = 0; s < 16; ++s) deal.person[s] = 50 + s;
  deal.answerOrder = {3, 1, 4, 0, 5, 9, 2, 6, 8, 7, 10, 11, 12, 13, 14, 15};
  deal.newPersonSlot = 15;
  struct Case {
    int answered, person;
    game::TouchOutcome want;
  };
  const Case cases[] = {
      {0, 53, game::TouchOutcome::Correct},       // slot 3 is asked first
      {0, 51, game::TouchOutcome::Penalty},       // a later face
      {2, 54, game::TouchOutcome::Correct},       // the third asked
      {2, 53, game::TouchOutcome::AlreadyFound},  // found first: no cost
      {2, 51, game::TouchOutcome::AlreadyFound},
      {2, 65, game::TouchOutcome::Penalty},  // the last face
      {15, 65, game::TouchOutcome::Correct},
      {15, 50, game::TouchOutcome::AlreadyFound},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::judgeTouch(deal, c.answered, c.person), c.want)
        << "answered " << c.answered << ", person " << c.person;
  }
  EXPECT_EQ(game::answerPosition(deal, 54), 2);
  EXPECT_EQ(game::answerPosition(deal, 65), 15);
  // A person not on the board reads as slot 0's position (3).
  EXPECT_EQ(game::answerPosition(deal, 7), 3);
}

TEST(BoardRulesTest, OnlyAFinishUnderTheLimitWins) {
  struct Case {
    float limit, elapsed;
    int want;
  };
  const Case cases[] = {
      {250.f, 249.75f, 1},
      {250.f, 250.f, -1},
      {250.f, 250.25f, -1},
      {35.f, 0.25f, 1},
      // A master races the best time to the thousandth.
      {41.237f, 41.237f, -1},
      {41.237f, 41.236f, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::gameResult(c.limit, c.elapsed), c.want)
        << "limit " << c.limit << ", elapsed " << c.elapsed;
  }
}

TEST(BoardRulesTest, ASmallRosterLeavesEmptySlotsInsteadOfReadingPastThePool) {
  Scripted s;
  s.strong = {0, 2};
  const game::Deal deal = game::dealBoard({}, 5, s.draws());
  std::vector<int> filled;
  for (int p : deal.person) {
    if (p != 0) filled.push_back(p);
  }
  std::sort(filled.begin(), filled.end());
  EXPECT_EQ(filled, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(deal.answerOrder.size(), 16u);
}

}  // namespace
