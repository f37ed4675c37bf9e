#include "progress/Progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/log.h"
#include "engine/settings.h"
#include "progress/Knowledge.h"

namespace progress {

const char* const kHighscore1 = "highscore1";
const char* const kHighscore2 = "highscore2";
const char* const kHighscore3 = "highscore3";
const char* const kHighscoreShokyu = "highscore_shokyu";
const char* const kHighscoreJoukyu = "highscore_joukyu";
const char* const kLangKey = "LANG_ENG_FLG_KEY";
const char* const kSoundKey = "sound_on_flg";
const char* const kResumeSoundKey = "RESUME_SOUND_TYPE";
const char* const kAdCounterKey = "AID_DSP_CNT_KEY";
const char* const kHumanOpenKey = "HUMAN_OPEN_KEY";

std::string unlockKey(int personIndex) {
  char key[32];
  std::snprintf(key, sizeof key, "H_KEY_%04d", personIndex);
  return key;
}

bool isNoRecord(float seconds) {
  return seconds == kNoRecord;
}

int unlockedCount(const engine::SettingsStore& store, int scanCount) {
  int n = 0;
  for (int i = 0; i < scanCount; ++i) {
    if (store.getIntegerForKey(unlockKey(i), 0) == 1) ++n;
  }
  return n;
}

int levelForCount(int unlocked) {
  // Single precision on purpose: in double, 111 / 5.55 falls just short of 20
  // and the master level would never be reached.
  const float divisor = 5.55f;
  return 20 - static_cast<int>(static_cast<float>(unlocked) / divisor);
}

float completionRate(int unlocked) {
  return static_cast<float>(unlocked) / static_cast<float>(kPersonCount) * 100.0f;
}

std::string rankNameJa(int level) {
  if (level <= 0) return "達人級";
  if (level == 10) return "初段";
  if (level >= 11) return std::to_string(level - 10) + "級";
  return std::to_string(11 - level) + "段";
}

int timeLimitForLevel(int level) {
  static const int kLimits[21] = {0,  35, 40, 45, 50, 55,  56,  57,  58,  59, 60,
                                  61, 62, 65, 70, 80, 100, 120, 150, 200, 250};
  if (level <= 0) return 0;
  if (level > 20) level = 20;
  return kLimits[level];
}

BestTimes readBestTimes(const engine::SettingsStore& store) {
  BestTimes b;
  b.top[0] = store.getFloatForKey(kHighscore1, kNoRecord);
  b.top[1] = store.getFloatForKey(kHighscore2, kNoRecord);
  b.top[2] = store.getFloatForKey(kHighscore3, kNoRecord);
  b.normal = store.getFloatForKey(kHighscoreShokyu, kNoRecord);
  b.expert = store.getFloatForKey(kHighscoreJoukyu, kNoRecord);
  return b;
}

int languageFlag(const engine::SettingsStore& store) {
  return store.getIntegerForKey(kLangKey, 0);
}

int soundFlag(const engine::SettingsStore& store) {
  return store.getIntegerForKey(kSoundKey, 1);
}

int unlockFlag(const engine::SettingsStore& store, int personIndex) {
  return store.getIntegerForKey(unlockKey(personIndex), 0);
}

int detailSeenFlag(const engine::SettingsStore& store) {
  return store.getIntegerForKey(kHumanOpenKey, 0);
}

bool saveLanguage(engine::SettingsStore& store, int langFlag) {
  store.setIntegerForKey(kLangKey, langFlag);
  return store.flush();
}

bool saveSound(engine::SettingsStore& store, int soundFlag) {
  store.setIntegerForKey(kSoundKey, soundFlag);
  return store.flush();
}

bool saveResumeSound(engine::SettingsStore& store, int type) {
  store.setIntegerForKey(kResumeSoundKey, type);
  return store.flush();
}

bool markDetailSeen(engine::SettingsStore& store) {
  store.setIntegerForKey(kHumanOpenKey, 1);
  return store.flush();
}

bool recordUnlock(engine::SettingsStore& store, int personIndex) {
  store.setIntegerForKey(unlockKey(personIndex), 1);
  return store.flush();
}

int recordFinishedGame(engine::SettingsStore& store, int gameType, float t, const BestTimes& before,
                       int* newBestMillis) {
  float v[4] = {before.top[0], before.top[1], before.top[2], t};
  std::sort(v, v + 4);
  int place = 4;
  for (int i = 0; i < 3; ++i) {
    if (v[i] == t) {
      place = i + 1;
      break;
    }
  }
  store.setFloatForKey(kHighscore1, v[0]);
  store.setFloatForKey(kHighscore2, v[1]);
  store.setFloatForKey(kHighscore3, v[2]);

  int millis = -1;
  if (gameType == 1 && t < before.normal) {
    store.setFloatForKey(kHighscoreShokyu, t);
    millis = static_cast<int>(t * 1000);
  } else if (gameType == 2 && t < before.expert) {
    store.setFloatForKey(kHighscoreJoukyu, t);
    millis = static_cast<int>(t * 1000);
  }
  if (newBestMillis) *newBestMillis = millis;
  store.flush();
  return place;
}

AdPacing advanceAdCounter(engine::SettingsStore& store) {
  int c = store.getIntegerForKey(kAdCounterKey, 0);
  c = c > 4 ? 0 : c + 1;
  store.setIntegerForKey(kAdCounterKey, c);
  store.flush();
  return AdPacing{c, c == 0 || c == 2 || c == 4};
}

bool resetEncyclopedia(engine::SettingsStore& store) {
  const engine::SettingsStore::Values before = store.values();
  for (int i = 0; i < kPersonCount; ++i) store.setIntegerForKey(unlockKey(i), 0);
  store.setIntegerForKey(kHumanOpenKey, 0);
  clearKnowledge(store);
  if (store.flush()) return true;
  store.restoreValues(before);
  return false;
}

void mergeProgress(engine::SettingsStore& store, const engine::SettingsStore& theirs) {
  const BestTimes mine = readBestTimes(store);
  const BestTimes other = readBestTimes(theirs);
  for (const std::string& key : theirs.keys()) {
    const bool flag = key == kHumanOpenKey || key.compare(0, 6, "H_KEY_") == 0;
    if (!store.hasKey(key)) {
      const engine::SettingsStore::Value v = theirs.values().at(key);
      if (v.isFloat) {
        store.setFloatForKey(key, v.f);
      } else {
        store.setIntegerForKey(key, v.i);
      }
    } else if (flag && theirs.getIntegerForKey(key, 0) == 1) {
      store.setIntegerForKey(key, 1);
    }
  }
  // The top three of both: each time as often as the one holding it more.
  std::vector<float> all(mine.top, mine.top + 3);
  std::vector<float> rest(other.top, other.top + 3);
  for (float t : mine.top) {
    auto it = std::find(rest.begin(), rest.end(), t);
    if (it != rest.end()) rest.erase(it);
  }
  all.insert(all.end(), rest.begin(), rest.end());
  std::sort(all.begin(), all.end());
  const char* const tops[3] = {kHighscore1, kHighscore2, kHighscore3};
  for (int i = 0; i < 3; ++i) {
    if (!isNoRecord(all[static_cast<size_t>(i)]))
      store.setFloatForKey(tops[i], all[static_cast<size_t>(i)]);
  }
  if (other.normal < mine.normal) store.setFloatForKey(kHighscoreShokyu, other.normal);
  if (other.expert < mine.expert) store.setFloatForKey(kHighscoreJoukyu, other.expert);
}

namespace {

// Index of an unlock key "H_KEY_%04d", or -1 for any other key.
int unlockIndexOf(const std::string& key) {
  if (key.size() != 10 || key.compare(0, 6, "H_KEY_") != 0) return -1;
  int n = 0;
  for (size_t i = 6; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return -1;
    n = n * 10 + (key[i] - '0');
  }
  return n;
}

// Why the game could never have written this value, or null.
const char* neverWritten(const engine::SettingsStore& store, const std::string& key) {
  static const char* const kTimes[] = {kHighscore1, kHighscore2, kHighscore3, kHighscoreShokyu,
                                       kHighscoreJoukyu};
  for (const char* name : kTimes) {
    if (key != name) continue;
    const float t = store.getFloatForKey(key, kNoRecord);
    if (std::isnan(t) || std::isinf(t)) return "not a time";
    if (t <= 0.f) return "a time no game can take";
    if (t > kNoRecord) return "a time beyond the no-record value";
    return nullptr;
  }
  struct Range {
    const char* key;
    int low, high;
  };
  static const Range kInts[] = {{kLangKey, 0, 1},
                                {kSoundKey, 0, 1},
                                {kResumeSoundKey, 0, 2},
                                {kAdCounterKey, 0, 5},
                                {kHumanOpenKey, 0, 1}};
  const int index = unlockIndexOf(key);
  if (index >= kPersonCount) return "an unlock key past the last person";
  const Range unlock{"", 0, 1};
  const Range* range = index >= 0 ? &unlock : nullptr;
  for (const Range& r : kInts) {
    if (key == r.key) range = &r;
  }
  if (!range) return nullptr;
  if (store.isFloatKey(key)) return "a number under an integer key";
  const int v = store.getIntegerForKey(key, range->low);
  if (v < range->low || v > range->high) return "out of range";
  return nullptr;
}

}  // namespace

int dropValuesNeverWritten(engine::SettingsStore& store) {
  int dropped = 0;
  for (const std::string& key : store.keys()) {
    const char* why = neverWritten(store, key);
    if (!why) continue;
    const engine::SettingsStore::Value v = store.values().at(key);
    if (v.isFloat) {
      engine::logWarn("progress: %s holds %g (%s); read as absent", key.c_str(),
                      static_cast<double>(v.f), why);
    } else {
      engine::logWarn("progress: %s holds %d (%s); read as absent", key.c_str(), v.i, why);
    }
    store.removeKey(key);
    ++dropped;
  }
  if (dropped > 0) store.keepOriginalAside();
  return dropped;
}

}  // namespace progress
