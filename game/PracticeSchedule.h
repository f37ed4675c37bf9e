// Which sixteen faces a practice board shows, and where. Faces the player is
// due to review come first, then the pairs the player confuses most, then a
// few faces never asked, then known faces to fill the board. A confused pair
// sits side by side, so that the player compares the two.
#pragma once

#include <functional>
#include <vector>

#include "game/Board.h"
#include "progress/Knowledge.h"

namespace game {

constexpr int kPracticeMostDue = 10;   // due faces on one board, before the others get room
constexpr int kPracticeMostPairs = 2;  // confused pairs from the record
constexpr int kPracticeFewNew = 4;     // faces never asked

struct PracticeBoard {
  int person[kBoardSlots] = {};  // person index in each slot; -1 empty
  std::vector<int> answerOrder;  // slots in the order they are asked
};

// The persons of a practice board in order of choice (person indices, no
// person twice). `focus` (a game's mistakes) comes before everything else.
// `uniform` picks among the new faces.
std::vector<int> choosePractice(const progress::Knowledge& k,
                                const std::vector<progress::Confusion>& focus,
                                const std::function<long()>& uniform);

// Lays the chosen persons out: confused pairs (from `focus` and the record)
// in neighbouring slots of one row, the rest at random; a random answer order.
PracticeBoard layPractice(const std::vector<int>& chosen, const progress::Knowledge& k,
                          const std::vector<progress::Confusion>& focus,
                          const std::function<long()>& uniform);

PracticeBoard schedulePractice(const progress::Knowledge& k,
                               const std::vector<progress::Confusion>& focus,
                               const std::function<long()>& uniform);

// The slot beside `slot` in its row (columns 0-1 and 2-3 pair up).
int neighbourSlot(int slot);

}  // namespace game
