// A seeded game deals the same boards on every build, in every version: the
// desktop program's and the web page's --seed runs are compared with each
// other and with recordings. These boards were recorded before the deal
// moved into its own unit; any change to the order of the random draws
// shows here.
#include <string>
#include <vector>

#include "game_test_support.h"

namespace {

using gametest::Play;

// What --seed N installs, on the desktop and on the web page alike.
void useSeed(long seed) {
  PlayLayer::setRandomForTesting(seed, [n = 7u]() mutable { return n = n * 1103515245u + 12345u; });
}

struct Pinned {
  long seed;
  int unlocked;  // persons 0..unlocked-1 unlocked before the game
  int board[16];
  int newSlot;
  int order[16];
};

const Pinned kPinned[] = {
    {1,
     0,
     {86, 89, 7, 78, 99, 108, 42, 59, 24, 66, 23, 50, 76, 72, 46, 19},
     13,
     {14, 12, 3, 0, 10, 8, 6, 7, 2, 5, 15, 1, 9, 11, 4, 13}},
    {1,
     60,
     {85, 88, 7, 77, 98, 108, 42, 59, 24, 66, 23, 50, 75, 102, 46, 19},
     13,
     {14, 12, 3, 0, 10, 8, 6, 7, 2, 5, 15, 1, 9, 11, 4, 13}},
    {1,
     110,
     {85, 88, 7, 77, 98, 107, 42, 59, 24, 66, 23, 50, 75, 111, 46, 19},
     13,
     {14, 12, 3, 0, 10, 8, 6, 7, 2, 5, 15, 1, 9, 11, 4, 13}},
    {1,
     111,
     {54, 25, 64, 60, 69, 37, 90, 102, 75, 84, 16, 74, 107, 81, 52, 100},
     4,
     {14, 13, 3, 0, 11, 9, 7, 8, 2, 6, 15, 1, 10, 12, 5, 4}},
    {42,
     0,
     {12, 21, 55, 20, 25, 36, 13, 54, 69, 14, 30, 82, 101, 72, 77, 5},
     13,
     {7, 15, 11, 4, 8, 10, 2, 3, 0, 12, 1, 6, 5, 9, 14, 13}},
    {42,
     60,
     {12, 21, 55, 20, 25, 36, 13, 54, 69, 14, 30, 81, 100, 102, 76, 5},
     13,
     {7, 15, 11, 4, 8, 10, 2, 3, 0, 12, 1, 6, 5, 9, 14, 13}},
    {42,
     110,
     {12, 21, 55, 20, 25, 36, 13, 54, 69, 14, 30, 81, 100, 111, 76, 5},
     13,
     {7, 15, 11, 4, 8, 10, 2, 3, 0, 12, 1, 6, 5, 9, 14, 13}},
    {42,
     111,
     {30, 101, 54, 48, 45, 1, 8, 9, 77, 35, 81, 4, 89, 59, 98, 65},
     4,
     {8, 15, 12, 5, 9, 11, 2, 3, 0, 13, 1, 7, 6, 10, 14, 4}},
    {2027,
     0,
     {85, 104, 12, 102, 40, 54, 52, 10, 61, 9, 92, 27, 31, 72, 55, 60},
     13,
     {2, 3, 0, 9, 12, 1, 7, 4, 14, 10, 11, 6, 5, 15, 8, 13}},
    {2027,
     60,
     {84, 104, 12, 101, 40, 54, 52, 10, 61, 9, 91, 27, 31, 102, 55, 60},
     13,
     {2, 3, 0, 9, 12, 1, 7, 4, 14, 10, 11, 6, 5, 15, 8, 13}},
    {2027,
     110,
     {84, 103, 12, 101, 40, 54, 52, 10, 61, 9, 91, 27, 31, 111, 55, 60},
     13,
     {2, 3, 0, 9, 12, 1, 7, 4, 14, 10, 11, 6, 5, 15, 8, 13}},
    {2027,
     111,
     {13, 29, 93, 102, 26, 5, 27, 22, 40, 103, 89, 23, 68, 80, 28, 78},
     4,
     {2, 3, 0, 10, 13, 1, 8, 5, 14, 11, 12, 7, 6, 15, 9, 4}},
    {123456789,
     0,
     {39, 84, 62, 85, 99, 42, 97, 4, 106, 100, 107, 77, 55, 72, 103, 56},
     13,
     {12, 0, 6, 9, 11, 2, 8, 1, 3, 10, 14, 7, 15, 5, 4, 13}},
    {123456789,
     60,
     {39, 83, 62, 84, 98, 42, 96, 4, 106, 99, 107, 76, 55, 102, 103, 56},
     13,
     {12, 0, 6, 9, 11, 2, 8, 1, 3, 10, 14, 7, 15, 5, 4, 13}},
    {123456789,
     110,
     {39, 83, 62, 84, 98, 42, 96, 4, 105, 99, 106, 76, 55, 111, 102, 56},
     13,
     {12, 0, 6, 9, 11, 2, 8, 1, 3, 10, 14, 7, 15, 5, 4, 13}},
    {123456789,
     111,
     {40, 88, 18, 74, 42, 65, 7, 104, 103, 79, 101, 53, 5, 85, 107, 55},
     4,
     {13, 0, 7, 10, 12, 2, 9, 1, 3, 11, 14, 8, 15, 6, 5, 4}},
    {2147483647,
     0,
     {109, 44, 71, 108, 37, 79, 12, 95, 49, 85, 1, 59, 8, 72, 26, 24},
     13,
     {2, 1, 9, 11, 10, 3, 15, 6, 4, 12, 5, 14, 0, 8, 7, 13}},
    {2147483647,
     60,
     {109, 44, 71, 108, 37, 78, 12, 94, 49, 84, 1, 59, 8, 102, 26, 24},
     13,
     {2, 1, 9, 11, 10, 3, 15, 6, 4, 12, 5, 14, 0, 8, 7, 13}},
    {2147483647,
     110,
     {108, 44, 71, 107, 37, 78, 12, 94, 49, 84, 1, 59, 8, 111, 26, 24},
     13,
     {2, 1, 9, 11, 10, 3, 15, 6, 4, 12, 5, 14, 0, 8, 7, 13}},
    {2147483647,
     111,
     {74, 28, 105, 99, 38, 110, 21, 14, 63, 50, 33, 108, 49, 11, 86, 107},
     4,
     {2, 1, 10, 12, 11, 3, 15, 7, 5, 13, 6, 14, 0, 9, 8, 4}},
};

std::string describe(const PlayLayer* layer) {
  std::string s = "{";
  for (int i = 0; i < 16; ++i) s += std::to_string(layer->getBoardPerson(i)) + (i < 15 ? ", " : "");
  s += "}, " + std::to_string(layer->getNewPersonSlot()) + ", {";
  const std::vector<int>& o = layer->getAnswerOrder();
  for (std::size_t i = 0; i < o.size(); ++i)
    s += std::to_string(o[i]) + (i + 1 < o.size() ? ", " : "");
  return s + "}";
}

TEST(GameSeededDealTest, SeededNormalGamesDealTheRecordedBoards) {
  ASSERT_GT(sizeof kPinned / sizeof kPinned[0], 0u);
  for (const Pinned& pin : kPinned) {
    SCOPED_TRACE("seed " + std::to_string(pin.seed) + ", " + std::to_string(pin.unlocked) +
                 " unlocked");
    useSeed(pin.seed);
    Play g;
    g.unlockFirst(pin.unlocked);
    PlayLayer* layer = g.start(1);
    PlayLayer::clearRandomForTesting();
    std::string want = "{";
    for (int i = 0; i < 16; ++i) want += std::to_string(pin.board[i]) + (i < 15 ? ", " : "");
    want += "}, " + std::to_string(pin.newSlot) + ", {";
    for (int i = 0; i < 16; ++i) want += std::to_string(pin.order[i]) + (i < 15 ? ", " : "");
    want += "}";
    EXPECT_EQ(describe(layer), want);
  }
}

}  // namespace
