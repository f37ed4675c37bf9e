// Does practice teach the faces? A simulation of model players, not a timed
// benchmark. A model player starts knowing no face. After a face has been
// seen with its name c times, the chance to recall it g games later is
// exp(-g / S) with S = kFirstStrength * kGrowth^(c - 1): it grows with every
// exposure and fades with every game played (practice games count as time
// too). A face not recalled is confused with a face on the board that looks
// like it: the wrong touch falls on the faces still to be found, weighted by
// the portrait traits they share with the asked one. A face counts as known
// when it would be recalled with chance 0.9 or more in the next game.
//
// (a) plays Normal games only; (b) plays one practice game after each Normal
// game, its board chosen by the game's own schedule from the game's own
// record. Both count Normal games until 100 of the 111 faces are known.
//
//   learning_sim [players] [seed]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

#include "game/Board.h"
#include "game/PracticeSchedule.h"
#include "progress/Knowledge.h"
#include "tools/assetgen/portrait.h"

namespace {

constexpr int kPersons = progress::kPersonCount;
constexpr int kTarget = 100;      // faces known
constexpr int kMostGames = 4000;  // Normal games; a player who needs more counts as this many
constexpr double kFirstStrength = 1.5;
constexpr double kGrowth = 1.9;
constexpr double kKnownRecall = 0.9;
constexpr double kLookAlike = 3.0;  // weight of one more shared trait in a confusion

// Shared portrait traits of two persons: 0 (nothing alike) .. 14.
int sharedTraits(int a, int b) {
  using namespace assetgen::portrait;
  const Traits& x = traitsOf(a + 1);
  const Traits& y = traitsOf(b + 1);
  return (x.age == y.age) + (x.sex == y.sex) + (x.hair == y.hair) + (x.hairColour == y.hairColour) +
         (x.beard == y.beard) + (x.clothes == y.clothes) + (x.skin == y.skin) + (x.face == y.face) +
         (x.brows == y.brows) + (x.eyes == y.eyes) + (x.mouth == y.mouth) +
         (x.foreign == y.foreign) + (x.extra == y.extra) + (x.background == y.background);
}

struct Similarity {
  double weight[kPersons][kPersons];
  Similarity() {
    for (int a = 0; a < kPersons; ++a) {
      for (int b = 0; b < kPersons; ++b) {
        weight[a][b] = a == b ? 0.0 : std::pow(kLookAlike, sharedTraits(a, b));
      }
    }
  }
};

struct ModelPlayer {
  int exposures[kPersons] = {};
  int lastSeen[kPersons] = {};  // game number
  int clock = 0;                // games played, of both kinds

  double recall(int p, int atGame) const {
    if (exposures[p] == 0) return 0.0;
    const double strength = kFirstStrength * std::pow(kGrowth, exposures[p] - 1);
    return std::exp(-static_cast<double>(atGame - lastSeen[p]) / strength);
  }
  int known() const {
    int n = 0;
    for (int p = 0; p < kPersons; ++p) n += recall(p, clock + 1) >= kKnownRecall ? 1 : 0;
    return n;
  }
  void expose(int p) {
    exposures[p] += 1;
    lastSeen[p] = clock;
  }
};

struct Sim {
  const Similarity& sim;
  std::mt19937_64 rng;
  ModelPlayer player;
  progress::Knowledge record;
  std::vector<int> locked;
  long twiceOnABoard = 0;

  Sim(const Similarity& s, uint64_t seed) : sim(s), rng(seed) {
    for (int p = 0; p < kPersons; ++p) locked.push_back(p);
  }
  double unit() { return std::uniform_real_distribution<double>(0, 1)(rng); }
  long uniform() { return static_cast<long>(rng() >> 33); }

  // The player's wrong touch when `asked` is not recalled: a face still to find.
  int confuse(int asked, const std::vector<int>& stillToFind) {
    double total = 0;
    for (int q : stillToFind) total += q == asked ? 0 : sim.weight[asked][q];
    double r = unit() * total;
    for (int q : stillToFind) {
      if (q == asked) continue;
      r -= sim.weight[asked][q];
      if (r <= 0) return q;
    }
    return -1;
  }

  // Plays the board's persons in `order` (a missed face asked again `again`
  // later, or not at all when again < 0) and adds the game to the record.
  void play(std::vector<int> order, int again) {
    player.clock += 1;
    progress::GameRecord game;
    std::set<int> missed;
    std::vector<int> stillToFind = order;
    for (std::size_t i = 0; i < order.size() && i < 64; ++i) {
      const int asked = order[i];
      if (unit() < player.recall(asked, player.clock)) {
        player.expose(asked);
        stillToFind.erase(std::find(stillToFind.begin(), stillToFind.end(), asked));
        continue;
      }
      const int touched = confuse(asked, stillToFind);
      if (touched >= 0) game.mistakes.push_back({asked, touched, 1});
      missed.insert(asked);
      if (again >= 0) {
        // Both names shown: the asked face is seen with its name, then asked again.
        player.expose(asked);
        order.insert(order.begin() + static_cast<std::ptrdiff_t>(std::min(
                                         order.size(), i + 1 + static_cast<std::size_t>(again))),
                     asked);
      } else {
        // The hint fades in and the player finds it by its face.
        player.expose(asked);
        stillToFind.erase(std::find(stillToFind.begin(), stillToFind.end(), asked));
      }
    }
    std::set<int> counted;
    for (int p : order) {
      if (counted.insert(p).second) game.asked.push_back({p, missed.count(p) == 0});
    }
    progress::recordGame(record, game);
  }

  void normalGame() {
    game::BoardDraws draws{[this] { return static_cast<uint32_t>(rng()); },
                           [this] { return uniform(); }};
    const game::Deal deal = game::dealBoard(locked, kPersons, draws);
    std::vector<int> order;
    for (int slot : deal.answerOrder) order.push_back(deal.person[slot] - 1);
    play(order, -1);
    // A won game unlocks its new person.
    if (deal.newPerson != 0) {
      locked.erase(std::find(locked.begin(), locked.end(), deal.newPerson - 1));
    }
  }

  // `scheduled` false: sixteen faces at random instead, to see what the
  // schedule itself adds.
  void practiceGame(bool scheduled) {
    game::PracticeBoard board = game::schedulePractice(record, {}, [this] { return uniform(); });
    if (!scheduled) {
      const game::Deal deal = game::dealBoard(
          {}, kPersons,
          {[this] { return static_cast<uint32_t>(rng()); }, [this] { return uniform(); }});
      for (int s = 0; s < game::kBoardSlots; ++s) board.person[s] = deal.person[s] - 1;
    }
    std::vector<int> persons;
    for (int p : board.person) {
      if (p >= 0) persons.push_back(p);
    }
    std::sort(persons.begin(), persons.end());
    if (std::adjacent_find(persons.begin(), persons.end()) != persons.end()) ++twiceOnABoard;
    std::vector<int> order;
    for (int slot : board.answerOrder) order.push_back(board.person[slot]);
    play(order, 3);
  }
};

// Normal games until kTarget faces are known.
enum class Plan { NormalOnly, WithPractice, WithRandomBoards };

int gamesToTarget(const Similarity& s, uint64_t seed, Plan plan, long* twice, int* allGames) {
  Sim sim(s, seed);
  for (int games = 1; games <= kMostGames; ++games) {
    sim.normalGame();
    if (plan != Plan::NormalOnly) sim.practiceGame(plan == Plan::WithPractice);
    if (sim.player.known() >= kTarget) {
      *twice += sim.twiceOnABoard;
      *allGames += sim.player.clock;
      return games;
    }
  }
  *twice += sim.twiceOnABoard;
  *allGames += sim.player.clock;
  return kMostGames;
}

int median(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int players = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20270104u;
  static const Similarity similarity;
  std::vector<int> normalOnly, withPractice, withRandom;
  long twice = 0;
  int allGamesA = 0, allGamesB = 0, allGamesC = 0;
  for (int i = 0; i < players; ++i) {
    const uint64_t s = seed * 1000003u + static_cast<uint64_t>(i);
    normalOnly.push_back(gamesToTarget(similarity, s, Plan::NormalOnly, &twice, &allGamesA));
    withPractice.push_back(gamesToTarget(similarity, s, Plan::WithPractice, &twice, &allGamesB));
    long ignored = 0;
    withRandom.push_back(
        gamesToTarget(similarity, s, Plan::WithRandomBoards, &ignored, &allGamesC));
  }
  const int a = median(normalOnly), b = median(withPractice);
  std::printf("seed %llu; medians over the players; a game is one board\n",
              static_cast<unsigned long long>(seed));
  std::printf("normal only: %d Normal games (%.1f games on average)\n", a,
              static_cast<double>(allGamesA) / players);
  std::printf(
      "with practice: %d Normal games, each followed by a practice game (%.1f games "
      "on average, practice included)\n",
      b, static_cast<double>(allGamesB) / players);
  std::printf("practice on random boards instead: %d Normal games (%.1f games on average)\n",
              median(withRandom), static_cast<double>(allGamesC) / players);
  std::printf("practice boards with a person twice: %ld\n", twice);
  std::printf(
      "learning simulation: %d players, games to 100 known: normal only %d, with practice %d\n",
      players, a, b);
  return twice == 0 ? 0 : 1;
}
