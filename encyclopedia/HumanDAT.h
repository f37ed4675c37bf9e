// One entry of the person encyclopedia: what a list row shows and what it is
// sorted by. The texts belong to the roster of the scene that made the record.
#pragma once

struct HumanDAT {
  const char* name = nullptr;     // display name (GET_H_NAME), not owned
  const char* reading = nullptr;  // sort key of the reading order (GET_HIRA_NAME), not owned
  int birthYear = 0;              // sort key of the era order (GET_S_AGE)
  int unlockFlag = 0;             // "H_KEY_%04d"; only 1 means unlocked
  int number = 0;                 // person index + 1: portrait "FN%04d.png" and button tag
  const char* explain = nullptr;  // description (GET_H_EXPLAIN), not owned
};

// Reading order: byte order of the UTF-8 readings (kana code points in
// Japanese, the romanised name in English).
bool Person_compare(const HumanDAT& a, const HumanDAT& b);
// Era order: the later birth year first; equal years are equivalent.
bool Person_jidai(const HumanDAT& a, const HumanDAT& b);
