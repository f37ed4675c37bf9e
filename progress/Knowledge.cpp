#include "progress/Knowledge.h"

#include <algorithm>
#include <cstdio>

#include "engine/engine.h"

namespace progress {

const char* const kKnowledgeGamesKey = "KNOW_GAMES";

namespace {

std::string personKey(const char* field, int personIndex) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "KNOW_%s_%04d", field, personIndex);
  return buf;
}

std::string pairKey(int slot, char part) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "KNOW_PAIR_%02d_%c", slot, part);
  return buf;
}

int clampTo(int v, int low, int high) {
  return std::max(low, std::min(high, v));
}

bool validPerson(int index) {
  return index >= 0 && index < kPersonCount;
}

// Writes `v` under `key`, or removes the key when `v` is what an absent key reads as.
void put(engine::SettingsStore& store, const std::string& key, int v) {
  if (v == 0) {
    store.removeKey(key);
  } else {
    store.setIntegerForKey(key, v);
  }
}

}  // namespace

Knowledge readKnowledge(const engine::SettingsStore& store) {
  Knowledge k;
  k.games = std::max(0, store.getIntegerForKey(kKnowledgeGamesKey, 0));
  for (int i = 0; i < kPersonCount; ++i) {
    PersonKnowledge& p = k.person[i];
    p.asked = std::max(0, store.getIntegerForKey(personKey("ASK", i), 0));
    p.firstTouch = clampTo(store.getIntegerForKey(personKey("FIRST", i), 0), 0, p.asked);
    p.lastGame = clampTo(store.getIntegerForKey(personKey("LAST", i), 0), 0, k.games);
    p.box = clampTo(store.getIntegerForKey(personKey("BOX", i), 0), 0, kTopBox);
  }
  for (int slot = 0; slot < kConfusionLimit; ++slot) {
    Confusion c;
    c.asked = store.getIntegerForKey(pairKey(slot, 'A'), -1);
    c.touched = store.getIntegerForKey(pairKey(slot, 'B'), -1);
    c.count = store.getIntegerForKey(pairKey(slot, 'N'), 0);
    if (validPerson(c.asked) && validPerson(c.touched) && c.asked != c.touched && c.count > 0) {
      k.confusions.push_back(c);
    }
  }
  std::stable_sort(k.confusions.begin(), k.confusions.end(),
                   [](const Confusion& a, const Confusion& b) { return a.count > b.count; });
  return k;
}

void writeKnowledge(engine::SettingsStore& store, const Knowledge& k) {
  put(store, kKnowledgeGamesKey, k.games);
  for (int i = 0; i < kPersonCount; ++i) {
    const PersonKnowledge& p = k.person[i];
    put(store, personKey("ASK", i), p.asked);
    put(store, personKey("FIRST", i), p.firstTouch);
    put(store, personKey("LAST", i), p.lastGame);
    put(store, personKey("BOX", i), p.box);
  }
  for (int slot = 0; slot < kConfusionLimit; ++slot) {
    if (slot < static_cast<int>(k.confusions.size())) {
      const Confusion& c = k.confusions[static_cast<size_t>(slot)];
      store.setIntegerForKey(pairKey(slot, 'A'), c.asked);
      store.setIntegerForKey(pairKey(slot, 'B'), c.touched);
      store.setIntegerForKey(pairKey(slot, 'N'), c.count);
    } else {
      for (char part : {'A', 'B', 'N'}) store.removeKey(pairKey(slot, part));
    }
  }
}

void clearKnowledge(engine::SettingsStore& store) {
  writeKnowledge(store, Knowledge());
}

int reviewInterval(int box) {
  // Each box waits twice as long as the one below it.
  return 1 << (clampTo(box, 1, kTopBox) - 1);
}

bool isDue(const Knowledge& k, int personIndex) {
  if (!validPerson(personIndex)) return false;
  const PersonKnowledge& p = k.person[personIndex];
  if (p.box == 0) return false;
  // Due in the coming game, which will be game number k.games + 1.
  return k.games + 1 - p.lastGame >= reviewInterval(p.box);
}

bool isKnown(const Knowledge& k, int personIndex) {
  return validPerson(personIndex) && k.person[personIndex].box >= kKnownBox;
}

int knownCount(const Knowledge& k) {
  int n = 0;
  for (int i = 0; i < kPersonCount; ++i) n += isKnown(k, i) ? 1 : 0;
  return n;
}

Progressed recordGame(Knowledge& k, const GameRecord& game) {
  Progressed moved;
  bool wasKnown[kPersonCount];
  bool wasDue[kPersonCount];
  for (int i = 0; i < kPersonCount; ++i) {
    wasKnown[i] = isKnown(k, i);
    wasDue[i] = isDue(k, i);
  }
  k.games += 1;
  bool counted[kPersonCount] = {};
  for (const GameRecord::Asked& a : game.asked) {
    if (!validPerson(a.person) || counted[a.person]) continue;
    counted[a.person] = true;
    PersonKnowledge& p = k.person[a.person];
    p.asked += 1;
    if (a.firstTouch) p.firstTouch += 1;
    if (!a.firstTouch) {
      p.box = 1;
    } else if (p.box == 0 || wasDue[a.person]) {
      // Found before it was due proves little; it keeps its box.
      p.box = std::min(p.box + 1, kTopBox);
    }
    p.lastGame = k.games;
    if (wasDue[a.person]) moved.reviewed += 1;
  }

  for (const Confusion& m : game.mistakes) {
    if (!validPerson(m.asked) || !validPerson(m.touched) || m.asked == m.touched) continue;
    auto same = std::find_if(k.confusions.begin(), k.confusions.end(), [&m](const Confusion& c) {
      return c.asked == m.asked && c.touched == m.touched;
    });
    if (same != k.confusions.end()) {
      same->count += 1;
    } else {
      // In front of its equals: a new confusion outlives an old one of the same count.
      k.confusions.insert(k.confusions.begin(), Confusion{m.asked, m.touched, 1});
    }
  }
  std::stable_sort(k.confusions.begin(), k.confusions.end(),
                   [](const Confusion& a, const Confusion& b) { return a.count > b.count; });
  if (k.confusions.size() > static_cast<size_t>(kConfusionLimit)) {
    k.confusions.resize(static_cast<size_t>(kConfusionLimit));
  }

  for (int i = 0; i < kPersonCount; ++i) {
    if (!wasKnown[i] && isKnown(k, i)) moved.learned += 1;
  }
  moved.known = knownCount(k);
  return moved;
}

Progressed recordPractice(engine::SettingsStore& store, const GameRecord& game, bool* saved) {
  Knowledge k = readKnowledge(store);
  const Progressed moved = recordGame(k, game);
  writeKnowledge(store, k);
  const bool ok = store.flush();
  if (saved) *saved = ok;
  return moved;
}

}  // namespace progress
