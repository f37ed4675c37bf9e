#include "progress/Progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "engine/settings.h"

namespace {

using progress::BestTimes;
using progress::kNoRecord;

// A store over a fresh file in a temporary folder, as a first launch sees it.
class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override { freshStore(); }
  void TearDown() override { removeStore(); }
  // Drops the current store and its folder and starts over with none.
  void freshStore() {
    removeStore();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zd_progress_XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/settings.txt";
    store_ = std::make_unique<engine::SettingsStore>(path_);
  }
  void removeStore() {
    store_.reset();
    if (dir_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    dir_.clear();
  }
  // A new store over the same file, as the next launch would read it.
  std::unique_ptr<engine::SettingsStore> reopened() const {
    return std::make_unique<engine::SettingsStore>(path_);
  }
  void unlockFirst(int n) {
    for (int i = 0; i < n; ++i) store_->setIntegerForKey(progress::unlockKey(i), 1);
  }

  std::string dir_;
  std::string path_;
  std::unique_ptr<engine::SettingsStore> store_;
};

std::string oneDecimal(float rate) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%2.1f", static_cast<double>(rate));
  return buf;
}

TEST(ProgressLevel, EveryCountMatchesTheThresholdTable) {
  // Highest unlocked count of each level, level 20 first.
  const int kLastCountOfLevel[21] = {5,  11, 16, 22, 27, 33, 38, 44,  49,  55, 61,
                                     66, 72, 77, 83, 88, 94, 99, 105, 110, 111};
  int n = 0;
  for (int i = 0; i < 21; ++i) {
    const int level = 20 - i;
    for (; n <= kLastCountOfLevel[i]; ++n) {
      EXPECT_EQ(progress::levelForCount(n), level) << "n = " << n;
    }
  }
  EXPECT_EQ(n, 112);
}

TEST(ProgressLevel, RankNamesAtTheEdges) {
  const struct {
    int level;
    const char* rank;
  } kCases[] = {{20, "10級"}, {11, "1級"}, {10, "初段"}, {9, "2段"}, {1, "10段"}, {0, "達人級"}};
  for (const auto& c : kCases) EXPECT_EQ(progress::rankNameJa(c.level), c.rank) << c.level;
}

TEST(ProgressLevel, CompletionShownWithOneDecimal) {
  EXPECT_EQ(oneDecimal(progress::completionRate(0)), "0.0");
  EXPECT_EQ(oneDecimal(progress::completionRate(11)), "9.9");
  EXPECT_EQ(oneDecimal(progress::completionRate(111)), "100.0");
}

TEST(ProgressLevel, TimeLimitOfEachLevel) {
  const int kLimit[21] = {0,  35, 40, 45, 50, 55,  56,  57,  58,  59, 60,
                          61, 62, 65, 70, 80, 100, 120, 150, 200, 250};
  for (int level = 0; level <= 20; ++level) {
    EXPECT_EQ(progress::timeLimitForLevel(level), kLimit[level]) << level;
  }
}

TEST(ProgressKeys, UnlockKeyIsZeroFilled) {
  EXPECT_EQ(progress::unlockKey(0), "H_KEY_0000");
  EXPECT_EQ(progress::unlockKey(7), "H_KEY_0007");
  EXPECT_EQ(progress::unlockKey(110), "H_KEY_0110");
}

TEST_F(ProgressTest, FreshStoreHasNoRecordsAndLevelTwenty) {
  BestTimes b = progress::readBestTimes(*store_);
  for (float t : b.top) EXPECT_TRUE(progress::isNoRecord(t));
  EXPECT_TRUE(progress::isNoRecord(b.normal));
  EXPECT_TRUE(progress::isNoRecord(b.expert));
  EXPECT_FALSE(progress::isNoRecord(9999.0f));
  EXPECT_EQ(progress::unlockedCount(*store_), 0);
  EXPECT_EQ(progress::levelForCount(progress::unlockedCount(*store_)), 20);
}

TEST_F(ProgressTest, OnlyKeysHoldingExactlyOneCount) {
  unlockFirst(6);
  store_->setIntegerForKey(progress::unlockKey(50), 2);
  store_->setIntegerForKey(progress::unlockKey(51), -1);
  EXPECT_EQ(progress::unlockedCount(*store_), 6);
  EXPECT_EQ(progress::levelForCount(progress::unlockedCount(*store_)), 19);
}

TEST_F(ProgressTest, AllPersonsUnlockedIsMaster) {
  unlockFirst(progress::kPersonCount);
  EXPECT_EQ(progress::unlockedCount(*store_), 111);
  EXPECT_EQ(progress::rankNameJa(progress::levelForCount(111)), "達人級");
}

struct RecordCase {
  const char* name;
  int gameType;
  BestTimes before;
  float t;
  int place;
  float top[3];
  float normal;
  float expert;
  int millis;
};

BestTimes times(float a, float b, float c, float normal, float expert) {
  BestTimes t;
  t.top[0] = a;
  t.top[1] = b;
  t.top[2] = c;
  t.normal = normal;
  t.expert = expert;
  return t;
}

TEST_F(ProgressTest, RecordingAFinishedGame) {
  const float R = kNoRecord;
  const float kJustAbove = std::nextafter(100.25f, 200.0f);
  const RecordCase kCases[] = {
      {"first game ever", 1, BestTimes(), 45.678f, 1, {45.678f, R, R}, 45.678f, R, 45678},
      // Over the level-20 limit of 250 s: lost, but still recorded.
      {"lost game on a fresh store", 2, BestTimes(), 260.5f, 1, {260.5f, R, R}, R, 260.5f, 260500},
      {"equal to the fastest", 1, times(30, 40, 50, 30, 40), 30, 1, {30, 30, 40}, 30, 40, -1},
      {"equal to the second", 2, times(30, 40, 50, 35, 40), 40, 2, {30, 40, 40}, 35, 40, -1},
      {"equal to the third", 1, times(30, 40, 50, 45, 30), 50, 3, {30, 40, 50}, 45, 30, -1},
      {"slower than all three", 1, times(30, 40, 50, 30, 40), 60, 4, {30, 40, 50}, 30, 40, -1},
      {"new Expert best, second place",
       2,
       times(30, 40, 50, 30, 41),
       35,
       2,
       {30, 35, 40},
       30,
       35,
       35000},
      // Cut, not rounded: 45.6789 s is 45678 ms.
      {"milliseconds are cut", 1, BestTimes(), 45.6789f, 1, {45.6789f, R, R}, 45.6789f, R, 45678},
      // One unit in the last place above 100.25: seven digits would read back 100.25.
      {"a time needing all nine digits",
       2,
       BestTimes(),
       kJustAbove,
       1,
       {kJustAbove, R, R},
       R,
       kJustAbove,
       100250},
      {"Normal best only by type",
       1,
       times(30, 40, 50, 55, 20),
       52,
       4,
       {30, 40, 50},
       52,
       20,
       52000},
  };
  for (const RecordCase& c : kCases) {
    SCOPED_TRACE(c.name);
    freshStore();
    store_->setFloatForKey(progress::kHighscore1, c.before.top[0]);
    store_->setFloatForKey(progress::kHighscore2, c.before.top[1]);
    store_->setFloatForKey(progress::kHighscore3, c.before.top[2]);
    store_->setFloatForKey(progress::kHighscoreShokyu, c.before.normal);
    store_->setFloatForKey(progress::kHighscoreJoukyu, c.before.expert);
    const int flushes = store_->flushCount();
    int millis = 12345;
    EXPECT_EQ(progress::recordFinishedGame(*store_, c.gameType, c.t, c.before, &millis), c.place);
    EXPECT_EQ(millis, c.millis);
    EXPECT_EQ(store_->flushCount(), flushes + 1);

    // What the next launch reads.
    auto next = reopened();
    BestTimes after = progress::readBestTimes(*next);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(after.top[i], c.top[i]) << "place " << i + 1;
    EXPECT_EQ(after.normal, c.normal);
    EXPECT_EQ(after.expert, c.expert);
  }
}

TEST_F(ProgressTest, EqualBestIsNotRewritten) {
  // The stored best differs from what the game read at setup only to show
  // that nothing is written when t is not strictly faster.
  store_->setFloatForKey(progress::kHighscoreShokyu, 44.0f);
  BestTimes before = times(40, 41, 42, 40, kNoRecord);
  int millis = 0;
  progress::recordFinishedGame(*store_, 1, 40.0f, before, &millis);
  EXPECT_EQ(millis, -1);
  EXPECT_EQ(store_->getFloatForKey(progress::kHighscoreShokyu, kNoRecord), 44.0f);
  EXPECT_FALSE(store_->hasKey(progress::kHighscoreJoukyu));
}

TEST_F(ProgressTest, AdCounterCycleFromAFreshStore) {
  const struct {
    int counter;
    bool ad;
  } kEntries[] = {{1, false}, {2, true}, {3, false}, {4, true},
                  {5, false}, {0, true}, {1, false}, {2, true}};
  for (const auto& e : kEntries) {
    const int flushes = store_->flushCount();
    progress::AdPacing p = progress::advanceAdCounter(*store_);
    EXPECT_EQ(p.counter, e.counter);
    EXPECT_EQ(p.showAd, e.ad) << "counter " << e.counter;
    EXPECT_EQ(store_->flushCount(), flushes + 1);
    EXPECT_EQ(reopened()->getIntegerForKey(progress::kAdCounterKey, -1), e.counter);
  }
}

TEST_F(ProgressTest, AdCounterStoredAsFiveWrapsWithAnAd) {
  store_->setIntegerForKey(progress::kAdCounterKey, 5);
  progress::AdPacing p = progress::advanceAdCounter(*store_);
  EXPECT_EQ(p.counter, 0);
  EXPECT_TRUE(p.showAd);
}

TEST_F(ProgressTest, ResetClearsUnlocksAndHintOnly) {
  unlockFirst(progress::kPersonCount);
  store_->setIntegerForKey(progress::kHumanOpenKey, 1);
  store_->setFloatForKey(progress::kHighscore1, 31.5f);
  store_->setFloatForKey(progress::kHighscore2, 32.5f);
  store_->setFloatForKey(progress::kHighscore3, 33.5f);
  store_->setFloatForKey(progress::kHighscoreShokyu, 31.5f);
  store_->setFloatForKey(progress::kHighscoreJoukyu, 40.25f);
  store_->setIntegerForKey(progress::kLangKey, 1);
  store_->setIntegerForKey(progress::kSoundKey, 0);
  store_->setIntegerForKey(progress::kAdCounterKey, 3);
  store_->setIntegerForKey(progress::kResumeSoundKey, 2);
  const int flushes = store_->flushCount();

  EXPECT_TRUE(progress::resetEncyclopedia(*store_));
  EXPECT_EQ(store_->flushCount(), flushes + 1);

  auto next = reopened();
  EXPECT_EQ(progress::unlockedCount(*next), 0);
  EXPECT_EQ(progress::levelForCount(progress::unlockedCount(*next)), 20);
  for (int i = 0; i < progress::kPersonCount; ++i) {
    EXPECT_TRUE(next->hasKey(progress::unlockKey(i))) << i;
  }
  EXPECT_EQ(next->getIntegerForKey(progress::kHumanOpenKey, -1), 0);
  BestTimes b = progress::readBestTimes(*next);
  EXPECT_EQ(b.top[0], 31.5f);
  EXPECT_EQ(b.top[1], 32.5f);
  EXPECT_EQ(b.top[2], 33.5f);
  EXPECT_EQ(b.normal, 31.5f);
  EXPECT_EQ(b.expert, 40.25f);
  EXPECT_EQ(next->getIntegerForKey(progress::kLangKey, -1), 1);
  EXPECT_EQ(next->getIntegerForKey(progress::kSoundKey, -1), 0);
  EXPECT_EQ(next->getIntegerForKey(progress::kAdCounterKey, -1), 3);
  EXPECT_EQ(next->getIntegerForKey(progress::kResumeSoundKey, -1), 2);
}

TEST_F(ProgressTest, AResetTheDiskRefusesLeavesEverythingAsItWas) {
  unlockFirst(30);
  store_->setIntegerForKey(progress::kHumanOpenKey, 1);
  ASSERT_TRUE(store_->flush());
  store_->failFlushesWith(ENOSPC);
  EXPECT_FALSE(progress::resetEncyclopedia(*store_));
  // Memory agrees with the disk: nothing was removed.
  EXPECT_EQ(progress::unlockedCount(*store_), 30);
  EXPECT_EQ(store_->getIntegerForKey(progress::kHumanOpenKey, 0), 1);
  EXPECT_EQ(progress::unlockedCount(*reopened()), 30);
  store_->failFlushesWith(0);
  EXPECT_TRUE(progress::resetEncyclopedia(*store_));
  EXPECT_EQ(progress::unlockedCount(*reopened()), 0);
}

TEST_F(ProgressTest, ValuesTheGameNeverWritesReadAsAbsent) {
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* key;
    bool isFloat;
    float f;
    int i;
    bool dropped;
  } cases[] = {
      {"highscore1", true, nan, 0, true},
      {"highscore2", true, inf, 0, true},
      {"highscore3", true, -1.f, 0, true},
      {"highscore_shokyu", true, 3e38f, 0, true},
      {"highscore_joukyu", true, 42.5f, 0, false},
      {"LANG_ENG_FLG_KEY", true, 1e30f, 0, true},  // a float under an integer key
      {"sound_on_flg", false, 0, 7, true},
      {"AID_DSP_CNT_KEY", false, 0, 5, false},
      {"AID_DSP_CNT_KEY", false, 0, 6, true},
      {"RESUME_SOUND_TYPE", false, 0, -1, true},
      {"HUMAN_OPEN_KEY", false, 0, 1, false},
      {"H_KEY_0003", false, 0, 2, true},
      {"H_KEY_0004", true, 1.f, 0, true},
      {"H_KEY_0110", false, 0, 1, false},
      {"H_KEY_0111", false, 0, 1, true},  // past the last person
      {"H_KEY_0499", false, 0, 1, true},
      {"someone_elses_key", true, nan, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    freshStore();
    store_->setIntegerForKey(progress::unlockKey(0), 1);
    if (c.isFloat) {
      store_->setFloatForKey(c.key, c.f);
    } else {
      store_->setIntegerForKey(c.key, c.i);
    }
    ASSERT_TRUE(store_->flush());
    store_ = reopened();
    EXPECT_EQ(progress::dropValuesNeverWritten(*store_), c.dropped ? 1 : 0);
    EXPECT_EQ(store_->hasKey(c.key), !c.dropped);
    EXPECT_EQ(store_->getIntegerForKey(progress::unlockKey(0), 0), 1);  // the rest stays
    // The file as it was is kept for a person to look at.
    EXPECT_EQ(store_->keptAsidePath().empty(), !c.dropped);
  }
  // What the screens then show.
  freshStore();
  store_->setFloatForKey(progress::kHighscoreShokyu, inf);
  for (int i = 111; i < progress::kUnlockKeyScan; ++i)
    store_->setIntegerForKey(progress::unlockKey(i), 1);
  progress::dropValuesNeverWritten(*store_);
  EXPECT_TRUE(progress::isNoRecord(progress::readBestTimes(*store_).normal));
  EXPECT_EQ(progress::unlockedCount(*store_), 0);
}

}  // namespace

namespace {

// Two writers of one folder (two tabs of the page): what one saved is folded
// into what the other holds, and nothing either won is lost.
TEST(ProgressMerge, NeitherWritersProgressIsLost) {
  engine::SettingsStore mine("");
  engine::SettingsStore theirs("");
  mine.setIntegerForKey(progress::unlockKey(3), 1);
  mine.setIntegerForKey(progress::unlockKey(5), 0);
  theirs.setIntegerForKey(progress::unlockKey(5), 1);
  theirs.setIntegerForKey(progress::unlockKey(9), 1);
  theirs.setIntegerForKey(progress::kHumanOpenKey, 1);
  mine.setIntegerForKey(progress::kHumanOpenKey, 0);
  mine.setIntegerForKey(progress::kLangKey, 1);
  theirs.setIntegerForKey(progress::kLangKey, 0);
  theirs.setIntegerForKey(progress::kAdCounterKey, 4);
  mine.setFloatForKey(progress::kHighscoreShokyu, 41.5f);
  theirs.setFloatForKey(progress::kHighscoreShokyu, 38.f);
  mine.setFloatForKey(progress::kHighscoreJoukyu, 60.f);

  progress::mergeProgress(mine, theirs);
  for (int i : {3, 5, 9}) EXPECT_EQ(progress::unlockFlag(mine, i), 1) << i;
  EXPECT_EQ(progress::unlockedCount(mine), 3);
  EXPECT_EQ(progress::detailSeenFlag(mine), 1);
  EXPECT_EQ(progress::languageFlag(mine), 1);                       // this writer's
  EXPECT_EQ(mine.getIntegerForKey(progress::kAdCounterKey, 0), 4);  // only theirs had it
  const progress::BestTimes b = progress::readBestTimes(mine);
  EXPECT_EQ(b.normal, 38.f);
  EXPECT_EQ(b.expert, 60.f);
}

TEST(ProgressMerge, TheTopThreeAreTheFastestOfBothWithSharedGamesOnce) {
  const float none = progress::kNoRecord;
  const struct {
    const char* name;
    float mine[3], theirs[3], merged[3];
  } cases[] = {
      // Both played the 41.5 game before they parted; then each played more.
      {"a shared game", {41.5f, 50.f, none}, {38.f, 41.5f, 60.f}, {38.f, 41.5f, 50.f}},
      {"a time they had twice", {41.5f, none, none}, {41.5f, 41.5f, none}, {41.5f, 41.5f, none}},
      {"nothing on one side", {none, none, none}, {45.f, 46.f, none}, {45.f, 46.f, none}},
  };
  const char* const keys[3] = {progress::kHighscore1, progress::kHighscore2, progress::kHighscore3};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SettingsStore mine("");
    engine::SettingsStore theirs("");
    for (int i = 0; i < 3; ++i) {
      mine.setFloatForKey(keys[i], c.mine[i]);
      theirs.setFloatForKey(keys[i], c.theirs[i]);
    }
    progress::mergeProgress(mine, theirs);
    const progress::BestTimes b = progress::readBestTimes(mine);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.top[i], c.merged[i]) << i;
  }
}

}  // namespace
