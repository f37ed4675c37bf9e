// The rules of one face-hunt board, apart from its screen: which sixteen
// persons sit in which slots, the order in which they are asked, which face a
// touch costs time for, and whether a finish wins. PlayLayer draws what this
// decides; tests and tools use it without a scene.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace game {

constexpr int kBoardSlots = 16;  // 4 x 4; slot = 4 * column + row, row 0 at the bottom

// Where the randomness comes from. `strong` picks the new person and its slot
// (the system's random device in a real game); `uniform` shuffles the answer
// order and draws the rest of the board from the pool (lrand48 in a real
// game, seeded once per game). The order of the draws is fixed: a seeded game
// deals the same board in every build.
struct BoardDraws {
  std::function<uint32_t()> strong;
  std::function<long()> uniform;
};

struct Deal {
  int person[kBoardSlots] = {};  // person number (1..111) in each slot
  int newPerson = 0;             // the person this game can unlock; 0 when none is locked
  int newPersonSlot = 0;         // its slot, always asked last
  std::vector<int> answerOrder;  // slots in the order they are asked
};

// Deals a board from the persons still locked (person indices) among
// `personCount`. While any is locked, one of them is on the board and last.
Deal dealBoard(const std::vector<int>& lockedIndices, int personCount, const BoardDraws& draws);

// A Fisher-Yates shuffle on `uniform`, written out: std::shuffle's steps differ
// between standard libraries.
void shuffleWith(std::vector<int>& v, const std::function<long()>& uniform);

// The position in the answer order of the face with this person number; 0
// when it is not on the board.
int answerPosition(const Deal& deal, int personNumber);

// What a touch on a face does while the game runs.
enum class TouchOutcome {
  Correct,       // the person asked now
  Penalty,       // a face still to be found: costs time
  AlreadyFound,  // a face found earlier: costs nothing
};
TouchOutcome judgeTouch(const Deal& deal, int answeredCount, int personNumber);

// 1 won, -1 lost. Strictly under the limit wins: finishing exactly at it loses.
int gameResult(float timeLimit, float elapsed);

}  // namespace game
