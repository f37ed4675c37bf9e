#include "game/Board.h"

#include <cstddef>
#include <utility>

namespace game {

void shuffleWith(std::vector<int>& v, const std::function<long()>& uniform) {
  for (std::size_t i = v.size(); i > 1; --i) {
    const std::size_t j = static_cast<std::size_t>(uniform()) % i;
    std::swap(v[i - 1], v[j]);
  }
}

Deal dealBoard(const std::vector<int>& lockedIndices, int personCount, const BoardDraws& draws) {
  Deal deal;
  if (!lockedIndices.empty()) {
    deal.newPerson =
        lockedIndices[draws.strong() % static_cast<uint32_t>(lockedIndices.size())] + 1;
  }
  std::vector<int> pool;
  for (int p = 1; p <= personCount; ++p) {
    if (p != deal.newPerson) pool.push_back(p);
  }
  deal.newPersonSlot = static_cast<int>(draws.strong() & 15u);

  for (int s = 0; s < kBoardSlots; ++s) {
    if (s != deal.newPersonSlot) deal.answerOrder.push_back(s);
  }
  shuffleWith(deal.answerOrder, draws.uniform);
  deal.answerOrder.push_back(deal.newPersonSlot);

  for (int s = 0; s < kBoardSlots; ++s) {
    if (deal.newPerson != 0 && s == deal.newPersonSlot) {
      deal.person[s] = deal.newPerson;
      continue;
    }
    if (pool.empty()) break;  // fewer persons than slots: the rest stay empty
    const std::size_t i = static_cast<std::size_t>(draws.uniform()) % pool.size();
    deal.person[s] = pool[i];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return deal;
}

int answerPosition(const Deal& deal, int personNumber) {
  int slot = 0;
  for (int s = 0; s < kBoardSlots; ++s) {
    if (deal.person[s] == personNumber) {
      slot = s;
      break;
    }
  }
  for (std::size_t k = 0; k < deal.answerOrder.size(); ++k) {
    if (deal.answerOrder[k] == slot) return static_cast<int>(k);
  }
  return 0;
}

TouchOutcome judgeTouch(const Deal& deal, int answeredCount, int personNumber) {
  const std::size_t k = static_cast<std::size_t>(answeredCount);
  if (k < deal.answerOrder.size() && deal.person[deal.answerOrder[k]] == personNumber) {
    return TouchOutcome::Correct;
  }
  return answerPosition(deal, personNumber) < answeredCount ? TouchOutcome::AlreadyFound
                                                            : TouchOutcome::Penalty;
}

int gameResult(float timeLimit, float elapsed) {
  return timeLimit > elapsed ? 1 : -1;
}

}  // namespace game
