// The practice schedule on its own: which faces come first, confused pairs
// side by side, a bounded number of pairs from the record, no face twice;
// and, over many boards, that its random choices are fair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/PracticeSchedule.h"

namespace {

using progress::Confusion;
using progress::Knowledge;

// Draws 0 each time: the first candidate wherever the schedule picks at random.
long firstDraw() {
  return 0;
}

// A record of `games` games in which person p sits in `box`, last asked in `last`.
void seen(Knowledge& k, int p, int box, int last) {
  k.person[p] = {box, box, last, box};
}

void expectNoTwice(const std::vector<int>& chosen) {
  std::set<int> distinct(chosen.begin(), chosen.end());
  EXPECT_EQ(distinct.size(), chosen.size()) << "a face twice on one board";
}

void expectSideBySide(const game::PracticeBoard& b, int p, int q) {
  int sp = -1, sq = -1;
  for (int s = 0; s < game::kBoardSlots; ++s) {
    if (b.person[s] == p) sp = s;
    if (b.person[s] == q) sq = s;
  }
  ASSERT_GE(sp, 0) << p << " not on the board";
  ASSERT_GE(sq, 0) << q << " not on the board";
  EXPECT_EQ(game::neighbourSlot(sp), sq) << p << " and " << q << " are not side by side";
}

TEST(PracticeScheduleTest, FacesComeInTheOrderOfTheSchedule) {
  struct Case {
    const char* what;
    std::function<void(Knowledge&, std::vector<Confusion>&)> set;
    std::vector<int> wantFirst;  // the chosen persons begin with these
    int wantCount;
  };
  const Case cases[] = {
      {"due faces first, the most overdue first",
       [](Knowledge& k, std::vector<Confusion>&) {
         k.games = 20;
         seen(k, 9, 1, 20);   // interval 1: due, overdue 0
         seen(k, 5, 2, 16);   // interval 2: overdue 3
         seen(k, 2, 1, 19);   // overdue 1
         seen(k, 30, 4, 18);  // interval 8: not due
       },
       {5, 2, 9},
       16},
      {"then the worst confusions, then a few new faces",
       [](Knowledge& k, std::vector<Confusion>&) {
         k.games = 10;
         seen(k, 40, 1, 10);
         k.confusions = {{60, 61, 5}, {62, 63, 3}, {64, 65, 1}};
       },
       {40, 60, 61, 62, 63, 0, 1, 2, 3},
       16},
      {"a game's mistakes before everything",
       [](Knowledge& k, std::vector<Confusion>& focus) {
         k.games = 10;
         seen(k, 40, 1, 10);
         focus = {{7, 8, 1}, {9, 7, 1}};
       },
       {7, 8, 9, 40},
       16},
      {"seen faces fill, the longest unseen first",
       [](Knowledge& k, std::vector<Confusion>&) {
         k.games = 50;
         for (int p = 0; p < progress::kPersonCount; ++p) seen(k, p, 5, 50 - (p % 7));
       },
       {6, 13, 20},
       16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Knowledge k;
    std::vector<Confusion> focus;
    c.set(k, focus);
    const std::vector<int> chosen = game::choosePractice(k, focus, firstDraw);
    ASSERT_GE(chosen.size(), c.wantFirst.size());
    EXPECT_EQ(std::vector<int>(chosen.begin(), chosen.begin() + c.wantFirst.size()), c.wantFirst);
    EXPECT_EQ(static_cast<int>(chosen.size()), c.wantCount);
    expectNoTwice(chosen);
  }
}

TEST(PracticeScheduleTest, ManyDueFacesLeaveRoomForPairsAndNewFaces) {
  Knowledge k;
  k.games = 30;
  for (int p = 0; p < 30; ++p) seen(k, p, 1, 30);  // thirty due
  k.confusions = {{50, 51, 4}, {52, 53, 3}, {54, 55, 2}, {56, 57, 1}};
  const std::vector<int> chosen = game::choosePractice(k, {}, firstDraw);
  ASSERT_EQ(chosen.size(), 16u);
  int due = 0, pairPersons = 0, fresh = 0;
  for (int p : chosen) {
    if (p < 30)
      ++due;
    else if (p >= 50 && p <= 57)
      ++pairPersons;
    else
      ++fresh;
  }
  EXPECT_EQ(due, game::kPracticeMostDue);
  EXPECT_EQ(pairPersons, 2 * game::kPracticeMostPairs) << "pairs from the record are bounded";
  EXPECT_EQ(fresh, 16 - game::kPracticeMostDue - 2 * game::kPracticeMostPairs);
}

TEST(PracticeScheduleTest, ConfusedPairsSitSideBySide) {
  Knowledge k;
  k.games = 10;
  k.confusions = {{60, 61, 5}, {62, 63, 3}};
  const std::vector<Confusion> focus = {{7, 8, 1}, {20, 21, 1}, {9, 7, 1}};
  std::mt19937 rng(5);
  for (int round = 0; round < 50; ++round) {
    const game::PracticeBoard b =
        game::schedulePractice(k, focus, [&rng] { return static_cast<long>(rng() >> 1); });
    expectSideBySide(b, 7, 8);
    expectSideBySide(b, 20, 21);
    expectSideBySide(b, 60, 61);
    expectSideBySide(b, 62, 63);
    std::vector<int> persons(std::begin(b.person), std::end(b.person));
    expectNoTwice(persons);
    ASSERT_EQ(b.answerOrder.size(), 16u);
    std::set<int> slots(b.answerOrder.begin(), b.answerOrder.end());
    EXPECT_EQ(slots.size(), 16u);
  }
  for (int s = 0; s < game::kBoardSlots; ++s) {
    EXPECT_EQ(game::neighbourSlot(game::neighbourSlot(s)), s);
    EXPECT_EQ(game::neighbourSlot(s) % 4, s % 4) << "a neighbour is in the same row";
    EXPECT_EQ(std::abs(game::neighbourSlot(s) / 4 - s / 4), 1) << "and the next column";
  }
}

// Random choices: the new faces on a board and the first face asked. With a
// record of twenty seen faces and nothing due, every board holds four of
// the 91 new faces, each with chance 4/91. Bounds of 6 standard deviations
// per count fail a correct build far less than once in a million runs.
TEST(PracticeScheduleTest, NewFacesAndTheFirstAskedAreDrawnFairly) {
  const uint32_t seed = std::random_device()();
  std::printf("practice schedule seed %u\n", seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  Knowledge k;
  k.games = 40;
  for (int p = 0; p < 20; ++p) seen(k, p, 5, 40);
  constexpr int kBoards = 4000;
  std::vector<int> newCount(progress::kPersonCount, 0);
  std::vector<int> firstSlot(game::kBoardSlots, 0);
  std::vector<int> newSlot(game::kBoardSlots, 0);
  for (int i = 0; i < kBoards; ++i) {
    const game::PracticeBoard b =
        game::schedulePractice(k, {}, [&rng] { return static_cast<long>(rng() >> 1); });
    int fresh = 0;
    for (int s = 0; s < game::kBoardSlots; ++s) {
      if (b.person[s] >= 20) {
        ++newCount[b.person[s]];
        ++newSlot[s];
        ++fresh;
      }
    }
    ASSERT_EQ(fresh, game::kPracticeFewNew) << "board " << i;
    ++firstSlot[b.answerOrder.front()];
  }
  auto expectBinomial = [](const std::vector<int>& counts, int from, double n, double p,
                           const char* what) {
    const double mean = n * p, sd = std::sqrt(n * p * (1 - p));
    for (size_t i = static_cast<size_t>(from); i < counts.size(); ++i) {
      EXPECT_NEAR(counts[i], mean, 6 * sd) << what << " " << i;
    }
  };
  expectBinomial(newCount, 20, kBoards, 4.0 / 91.0, "new face");
  expectBinomial(firstSlot, 0, kBoards, 1.0 / 16.0, "first asked slot");
  expectBinomial(newSlot, 0, kBoards * 4.0, 1.0 / 16.0, "slot of a new face");
}

}  // namespace
