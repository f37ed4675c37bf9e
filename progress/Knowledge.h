// What the player knows of each face, kept in the settings store beside the
// game's own keys: how often a person was asked, how often found at the first
// touch, the game in which it was last asked, and its review box. Boxes work
// as flash cards do: a face found at once moves up a box and waits longer
// before it is due again; a face missed drops back to box 1. Time is counted
// in games played, not in days. The pairs the player confuses most (asked A,
// touched B) are kept too, a bounded list.
#pragma once

#include <string>
#include <vector>

#include "progress/Progress.h"

namespace engine {
class SettingsStore;
}

namespace progress {

constexpr int kTopBox = 5;    // boxes 1..5; 0 means never asked
constexpr int kKnownBox = 3;  // a face in this box or above counts as known
constexpr int kConfusionLimit = 16;

extern const char* const kKnowledgeGamesKey;  // "KNOW_GAMES"

struct PersonKnowledge {
  int asked = 0;       // games in which the person was asked
  int firstTouch = 0;  // of those, found at the first touch
  int lastGame = 0;    // the game number in which it was last asked; 0 never
  int box = 0;
};

struct Confusion {
  int asked = 0;    // person index asked for
  int touched = 0;  // person index touched instead
  int count = 0;
};

struct Knowledge {
  int games = 0;  // games recorded so far (Normal, Expert, practice)
  PersonKnowledge person[kPersonCount];
  std::vector<Confusion> confusions;  // most frequent first, at most kConfusionLimit
};

// One finished game: every person asked (index), whether it was found at the
// first touch, and each wrong touch as (asked, touched).
struct GameRecord {
  struct Asked {
    int person;
    bool firstTouch;
  };
  std::vector<Asked> asked;
  std::vector<Confusion> mistakes;  // count ignored: each entry is one wrong touch
};

// Missing keys read as nothing known; values out of range are brought in range.
Knowledge readKnowledge(const engine::SettingsStore& store);
// Writes every value that differs from "nothing known" and removes the rest;
// does not flush: the caller saves it with its own keys.
void writeKnowledge(engine::SettingsStore& store, const Knowledge& k);
// Removes every key of the record (the settings reset); does not flush.
void clearKnowledge(engine::SettingsStore& store);

// Games a face in `box` waits before it is due again.
int reviewInterval(int box);
bool isDue(const Knowledge& k, int personIndex);
bool isKnown(const Knowledge& k, int personIndex);
int knownCount(const Knowledge& k);

// What one game moved, for the practice end screen.
struct Progressed {
  int learned = 0;   // faces that became known
  int reviewed = 0;  // faces asked that were due
  int known = 0;     // known after the game
};
// Adds one finished game to the record.
Progressed recordGame(Knowledge& k, const GameRecord& game);

// A practice game has no keys of its own: it reads the record, adds the game,
// writes it back and flushes once. `saved` tells whether it reached the disk;
// when it did not, the values stay in memory and the next flush saves them.
Progressed recordPractice(engine::SettingsStore& store, const GameRecord& game, bool* saved);

}  // namespace progress
