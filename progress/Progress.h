// Everything the game remembers lives in the settings store under these keys.
// This module is the one place that knows the keys, their defaults and the
// values derived from them (unlocked count, level, rank names, completion).
#pragma once

#include <string>

namespace engine {
class SettingsStore;
}

namespace progress {

constexpr int kPersonCount = 111;
// Level counting reads this many unlock keys (only 0..110 are ever written).
constexpr int kUnlockKeyScan = 500;
// A best time equal to this (as a float) means "no record".
constexpr float kNoRecord = 9999.999f;

extern const char* const kHighscore1;       // "highscore1"
extern const char* const kHighscore2;       // "highscore2"
extern const char* const kHighscore3;       // "highscore3"
extern const char* const kHighscoreShokyu;  // "highscore_shokyu" (Normal best)
extern const char* const kHighscoreJoukyu;  // "highscore_joukyu" (Expert best)
extern const char* const kLangKey;          // "LANG_ENG_FLG_KEY"
extern const char* const kSoundKey;         // "sound_on_flg"
extern const char* const kResumeSoundKey;   // "RESUME_SOUND_TYPE"
extern const char* const kAdCounterKey;     // "AID_DSP_CNT_KEY"
extern const char* const kHumanOpenKey;     // "HUMAN_OPEN_KEY"

// "H_KEY_%04d" of a person index.
std::string unlockKey(int personIndex);
bool isNoRecord(float seconds);

struct BestTimes {
  float top[3] = {kNoRecord, kNoRecord, kNoRecord};  // highscore1..3
  float normal = kNoRecord;                          // highscore_shokyu
  float expert = kNoRecord;                          // highscore_joukyu
};

// Counts unlock keys 0..scanCount-1 holding exactly 1.
int unlockedCount(const engine::SettingsStore& store, int scanCount = kUnlockKeyScan);
// 20 - trunc(n / 5.55f) in single precision: 20 (10級) down to 0 (達人級).
int levelForCount(int unlocked);
// n / 111 * 100 in single precision.
float completionRate(int unlocked);
// Japanese rank of a level: "10級" .. "1級", "初段", "2段" .. "10段", "達人級".
std::string rankNameJa(int level);
// Time limit in seconds for levels 1..20 (0 for masters, who race their best).
int timeLimitForLevel(int level);

BestTimes readBestTimes(const engine::SettingsStore& store);

// The flags the screens read. Language 0 Japanese, 1 English; sound 1 on
// (the default), 0 off; an unlock flag 1 when the person is won.
int languageFlag(const engine::SettingsStore& store);
int soundFlag(const engine::SettingsStore& store);
int unlockFlag(const engine::SettingsStore& store, int personIndex);
// 1 once the player has opened a person's page.
int detailSeenFlag(const engine::SettingsStore& store);

// Each writes its key and flushes once; true when it reached the disk. When
// it did not, the value stays in memory and the next flush saves it again.
bool saveLanguage(engine::SettingsStore& store, int langFlag);
bool saveSound(engine::SettingsStore& store, int soundFlag);
bool saveResumeSound(engine::SettingsStore& store, int type);
bool markDetailSeen(engine::SettingsStore& store);
// The person won; flushes once.
bool recordUnlock(engine::SettingsStore& store, int personIndex);

// Records a finished game of `gameType` (1 Normal, 2 Expert) with time t.
// `before` holds what was read when the game was set up. Returns the place
// 1..3 in the top-three list, or 4. Writes the three top times and, when t is
// strictly faster, the type's best; flushes once. newBestMillis is set to
// int(t * 1000) when a new per-type best was written, else -1.
int recordFinishedGame(engine::SettingsStore& store, int gameType, float t, const BestTimes& before,
                       int* newBestMillis);

// Encyclopedia entry pacing: returns the new counter (0..5) and whether an
// interstitial is due (new value 0, 2 or 4). Writes the counter and flushes.
struct AdPacing {
  int counter;
  bool showAd;
};
AdPacing advanceAdCounter(engine::SettingsStore& store);

// Settings reset: the 111 unlock keys and "HUMAN_OPEN_KEY" become 0 and the
// record of what the player knows is cleared; flushes once.
// True when the reset reached the disk; when it did not, the store is put
// back as it was, so what the screens show is what the disk holds.
bool resetEncyclopedia(engine::SettingsStore& store);

// Folds what another writer saved (`theirs`, read from the file) into the
// store, which holds this program's values, so neither loses progress: a
// person won or a page opened in either stays so, the best times are the
// best of both, the top three the fastest three of both (a time both hold is
// counted once); for the other keys (language, sound, counters) this
// program's value wins. Does not flush.
void mergeProgress(engine::SettingsStore& store, const engine::SettingsStore& theirs);

// Removes values the game never writes (a time that is nan, inf, negative or
// beyond the no-record value; a flag or counter out of its range; a float
// under an integer key; an unlock key past the last person), so each reads as
// absent. Logs each one and keeps a copy of the file as it was. Returns how
// many were removed.
int dropValuesNeverWritten(engine::SettingsStore& store);

}  // namespace progress
