#include "game/PracticeSchedule.h"

#include <algorithm>
#include <cstddef>

namespace game {

namespace {

using progress::kPersonCount;

bool valid(int p) {
  return p >= 0 && p < kPersonCount;
}

struct Chooser {
  std::vector<int> chosen;
  bool taken[kPersonCount] = {};
  bool full() const { return chosen.size() >= static_cast<std::size_t>(kBoardSlots); }
  int room() const { return kBoardSlots - static_cast<int>(chosen.size()); }
  bool add(int p) {
    if (!valid(p) || taken[p] || full()) return false;
    taken[p] = true;
    chosen.push_back(p);
    return true;
  }
};

// Games past the day a face was due; the most overdue first.
int overdue(const progress::Knowledge& k, int p) {
  return k.games + 1 - k.person[p].lastGame - progress::reviewInterval(k.person[p].box);
}

// Draws up to `count` of `from` at random, in the order drawn.
std::vector<int> drawSome(std::vector<int> from, int count, const std::function<long()>& uniform) {
  std::vector<int> out;
  while (count-- > 0 && !from.empty()) {
    const std::size_t i = static_cast<std::size_t>(uniform()) % from.size();
    out.push_back(from[i]);
    from.erase(from.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return out;
}

}  // namespace

int neighbourSlot(int slot) {
  // slot = 4 * column + row: the neighbour in the row is one column over.
  return (slot / 4) % 2 == 0 ? slot + 4 : slot - 4;
}

std::vector<int> choosePractice(const progress::Knowledge& k,
                                const std::vector<progress::Confusion>& focus,
                                const std::function<long()>& uniform) {
  Chooser c;
  for (const progress::Confusion& m : focus) {
    c.add(m.asked);
    c.add(m.touched);
  }

  std::vector<int> due;
  for (int p = 0; p < kPersonCount; ++p) {
    if (progress::isDue(k, p) && !c.taken[p]) due.push_back(p);
  }
  std::stable_sort(due.begin(), due.end(), [&k](int a, int b) {
    const int oa = overdue(k, a), ob = overdue(k, b);
    if (oa != ob) return oa > ob;
    return k.person[a].box < k.person[b].box;  // the weaker face first
  });
  std::size_t nextDue = 0;
  for (int n = 0; n < kPracticeMostDue && nextDue < due.size(); ++nextDue) {
    if (c.add(due[nextDue])) ++n;
  }

  int pairs = 0;
  for (const progress::Confusion& m : k.confusions) {
    if (pairs >= kPracticeMostPairs || c.room() < 2) break;
    if (c.taken[m.asked] || c.taken[m.touched]) continue;
    c.add(m.asked);
    c.add(m.touched);
    ++pairs;
  }

  std::vector<int> fresh;
  for (int p = 0; p < kPersonCount; ++p) {
    if (k.person[p].box == 0 && !c.taken[p]) fresh.push_back(p);
  }
  const std::vector<int> newFaces = drawSome(fresh, kPracticeFewNew, uniform);
  for (int p : newFaces) c.add(p);

  // The rest: the remaining due faces, then faces seen before (the longest
  // unseen first), then more new ones.
  for (; nextDue < due.size() && !c.full(); ++nextDue) c.add(due[nextDue]);
  std::vector<int> seen;
  for (int p = 0; p < kPersonCount; ++p) {
    if (k.person[p].box > 0 && !c.taken[p]) seen.push_back(p);
  }
  std::stable_sort(seen.begin(), seen.end(),
                   [&k](int a, int b) { return k.person[a].lastGame < k.person[b].lastGame; });
  for (int p : seen) c.add(p);
  if (!c.full()) {
    std::vector<int> rest;
    for (int p : fresh) {
      if (!c.taken[p]) rest.push_back(p);
    }
    for (int p : drawSome(rest, c.room(), uniform)) c.add(p);
  }
  return c.chosen;
}

PracticeBoard layPractice(const std::vector<int>& chosen, const progress::Knowledge& k,
                          const std::vector<progress::Confusion>& focus,
                          const std::function<long()>& uniform) {
  PracticeBoard board;
  std::fill(std::begin(board.person), std::end(board.person), -1);
  bool onBoard[kPersonCount] = {};
  for (int p : chosen) {
    if (valid(p)) onBoard[p] = true;
  }

  // Pair places in random order: the left slot of each pair of a row.
  std::vector<int> pairPlaces = {0, 1, 2, 3, 8, 9, 10, 11};
  shuffleWith(pairPlaces, uniform);
  bool placed[kPersonCount] = {};
  bool used[kBoardSlots] = {};
  std::size_t nextPlace = 0;
  auto placePair = [&](int a, int b) {
    if (!valid(a) || !valid(b) || a == b || !onBoard[a] || !onBoard[b]) return;
    if (placed[a] || placed[b] || nextPlace >= pairPlaces.size()) return;
    const int left = pairPlaces[nextPlace++];
    board.person[left] = a;
    board.person[neighbourSlot(left)] = b;
    used[left] = used[neighbourSlot(left)] = true;
    placed[a] = placed[b] = true;
  };
  for (const progress::Confusion& m : focus) placePair(m.asked, m.touched);
  for (const progress::Confusion& m : k.confusions) placePair(m.asked, m.touched);

  std::vector<int> freeSlots;
  for (int s = 0; s < kBoardSlots; ++s) {
    if (!used[s]) freeSlots.push_back(s);
  }
  shuffleWith(freeSlots, uniform);
  std::size_t nextFree = 0;
  for (int p : chosen) {
    if (!valid(p) || placed[p] || nextFree >= freeSlots.size()) continue;
    board.person[freeSlots[nextFree++]] = p;
    placed[p] = true;
  }

  for (int s = 0; s < kBoardSlots; ++s) {
    if (board.person[s] >= 0) board.answerOrder.push_back(s);
  }
  shuffleWith(board.answerOrder, uniform);
  return board;
}

PracticeBoard schedulePractice(const progress::Knowledge& k,
                               const std::vector<progress::Confusion>& focus,
                               const std::function<long()>& uniform) {
  return layPractice(choosePractice(k, focus, uniform), k, focus, uniform);
}

}  // namespace game
