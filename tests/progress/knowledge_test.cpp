// The record of what the player knows: its keys' round trip and defaults,
// how one game moves the boxes, and the bounded list of confused pairs.
#include "progress/Knowledge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings.h"

namespace {

using progress::Confusion;
using progress::GameRecord;
using progress::Knowledge;

GameRecord askedOnly(const std::vector<int>& found, const std::vector<int>& missed = {}) {
  GameRecord g;
  for (int p : found) g.asked.push_back({p, true});
  for (int p : missed) g.asked.push_back({p, false});
  return g;
}

TEST(KnowledgeTest, AnOldStoreWithoutTheKeysKnowsNothingYet) {
  engine::SettingsStore store("");
  store.setIntegerForKey(progress::unlockKey(3), 1);
  store.setFloatForKey(progress::kHighscore1, 40.f);
  const Knowledge k = progress::readKnowledge(store);
  EXPECT_EQ(k.games, 0);
  EXPECT_TRUE(k.confusions.empty());
  for (int i = 0; i < progress::kPersonCount; ++i) {
    EXPECT_EQ(k.person[i].asked, 0) << i;
    EXPECT_EQ(k.person[i].box, 0) << i;
    EXPECT_FALSE(progress::isDue(k, i)) << i;
  }
  EXPECT_EQ(progress::knownCount(k), 0);
}

TEST(KnowledgeTest, TheRecordSurvivesAFlushAndAReopen) {
  const std::string path = std::string(::testing::TempDir()) + "/zd_knowledge_roundtrip.txt";
  std::remove(path.c_str());
  Knowledge k;
  k.games = 42;
  k.person[0] = {7, 5, 40, 3};
  k.person[110] = {1, 0, 42, 1};
  k.person[55] = {12, 12, 41, 5};
  k.confusions = {{10, 11, 4}, {11, 10, 2}, {0, 110, 1}};
  {
    engine::SettingsStore store(path);
    progress::writeKnowledge(store, k);
    ASSERT_TRUE(store.flush());
  }
  engine::SettingsStore again(path);
  const Knowledge r = progress::readKnowledge(again);
  EXPECT_EQ(r.games, 42);
  for (int i : {0, 55, 110, 1}) {
    EXPECT_EQ(r.person[i].asked, k.person[i].asked) << i;
    EXPECT_EQ(r.person[i].firstTouch, k.person[i].firstTouch) << i;
    EXPECT_EQ(r.person[i].lastGame, k.person[i].lastGame) << i;
    EXPECT_EQ(r.person[i].box, k.person[i].box) << i;
  }
  ASSERT_EQ(r.confusions.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r.confusions[i].asked, k.confusions[i].asked) << i;
    EXPECT_EQ(r.confusions[i].touched, k.confusions[i].touched) << i;
    EXPECT_EQ(r.confusions[i].count, k.confusions[i].count) << i;
  }
  // A person never asked leaves no key behind.
  for (const std::string& key : again.keys()) {
    EXPECT_EQ(key.find("_0001"), std::string::npos) << key;
  }
  std::remove(path.c_str());
}

TEST(KnowledgeTest, ValuesNoGameWritesReadInRange) {
  engine::SettingsStore store("");
  store.setIntegerForKey(progress::kKnowledgeGamesKey, 10);
  store.setIntegerForKey("KNOW_BOX_0004", 9);  // above the top box
  store.setIntegerForKey("KNOW_ASK_0004", 2);
  store.setIntegerForKey("KNOW_FIRST_0004", 7);  // more than asked
  store.setIntegerForKey("KNOW_LAST_0004", 99);  // a game not played yet
  store.setIntegerForKey("KNOW_BOX_0005", -3);
  store.setIntegerForKey("KNOW_PAIR_00_A", 500);  // no such person
  store.setIntegerForKey("KNOW_PAIR_00_B", 1);
  store.setIntegerForKey("KNOW_PAIR_00_N", 3);
  store.setIntegerForKey("KNOW_PAIR_01_A", 2);  // a person confused with itself
  store.setIntegerForKey("KNOW_PAIR_01_B", 2);
  store.setIntegerForKey("KNOW_PAIR_01_N", 3);
  store.setIntegerForKey("KNOW_PAIR_02_A", 2);
  store.setIntegerForKey("KNOW_PAIR_02_B", 3);
  store.setIntegerForKey("KNOW_PAIR_02_N", 1);
  const Knowledge k = progress::readKnowledge(store);
  EXPECT_EQ(k.person[4].box, progress::kTopBox);
  EXPECT_EQ(k.person[4].firstTouch, 2);
  EXPECT_EQ(k.person[4].lastGame, 10);
  EXPECT_EQ(k.person[5].box, 0);
  ASSERT_EQ(k.confusions.size(), 1u);
  EXPECT_EQ(k.confusions[0].asked, 2);
  EXPECT_EQ(k.confusions[0].touched, 3);
}

TEST(KnowledgeTest, BoxesMoveAsFlashCardsDo) {
  struct Case {
    const char* what;
    progress::PersonKnowledge before;
    int games;  // games recorded before this one
    bool firstTouch;
    int wantBox;
    bool wantReviewed;
  };
  const Case cases[] = {
      {"new, found at once", {0, 0, 0, 0}, 5, true, 1, false},
      {"new, missed", {0, 0, 0, 0}, 5, false, 1, false},
      {"box 1 due in the next game", {1, 1, 5, 1}, 5, true, 2, true},
      {"box 2 not yet due", {2, 2, 5, 2}, 5, true, 2, false},
      {"box 2 due after two games", {2, 2, 4, 2}, 5, true, 3, true},
      {"box 4 due after eight", {5, 5, 2, 4}, 9, true, 5, true},
      {"top box stays on top", {9, 9, 1, 5}, 17, true, 5, true},
      {"a miss drops to box 1", {9, 9, 1, 5}, 17, false, 1, true},
      {"a miss before due drops too", {3, 3, 5, 3}, 5, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Knowledge k;
    k.games = c.games;
    k.person[20] = c.before;
    const progress::Progressed moved =
        progress::recordGame(k, c.firstTouch ? askedOnly({20}) : askedOnly({}, {20}));
    EXPECT_EQ(k.games, c.games + 1);
    EXPECT_EQ(k.person[20].box, c.wantBox);
    EXPECT_EQ(k.person[20].lastGame, c.games + 1);
    EXPECT_EQ(k.person[20].asked, c.before.asked + 1);
    EXPECT_EQ(k.person[20].firstTouch, c.before.firstTouch + (c.firstTouch ? 1 : 0));
    EXPECT_EQ(moved.reviewed, c.wantReviewed ? 1 : 0);
  }
}

TEST(KnowledgeTest, AGameCountsLearnedAndKnownFaces) {
  Knowledge k;
  k.games = 10;
  k.person[1] = {2, 2, 9, 2};   // due (interval 2): becomes known
  k.person[2] = {2, 2, 8, 2};   // due: becomes known
  k.person[3] = {4, 4, 10, 3};  // known, not asked
  k.person[4] = {4, 4, 3, 4};   // known and missed: drops out
  const progress::Progressed moved = progress::recordGame(k, askedOnly({1, 2}, {4}));
  EXPECT_EQ(moved.learned, 2);
  EXPECT_EQ(moved.reviewed, 3);
  EXPECT_EQ(moved.known, 3);
  EXPECT_EQ(progress::knownCount(k), 3);
}

TEST(KnowledgeTest, ConfusedPairsCountUpAndStayBounded) {
  Knowledge k;
  GameRecord g;
  g.mistakes = {{1, 2, 0}, {1, 2, 0}, {2, 1, 0}, {3, 3, 0}, {-1, 4, 0}};
  progress::recordGame(k, g);
  ASSERT_EQ(k.confusions.size(), 2u) << "a self pair and an unknown person are not kept";
  EXPECT_EQ(k.confusions[0].asked, 1);
  EXPECT_EQ(k.confusions[0].touched, 2);
  EXPECT_EQ(k.confusions[0].count, 2);
  EXPECT_EQ(k.confusions[1].count, 1);

  // Many new pairs: the list keeps its limit, the most frequent first, and the
  // newest single mistakes over the oldest ones.
  for (int game = 0; game < 30; ++game) {
    GameRecord more;
    more.mistakes = {{10 + game, 50 + game, 0}};
    progress::recordGame(k, more);
  }
  ASSERT_EQ(k.confusions.size(), static_cast<size_t>(progress::kConfusionLimit));
  EXPECT_EQ(k.confusions[0].asked, 1);
  EXPECT_EQ(k.confusions[0].count, 2);
  EXPECT_EQ(k.confusions[1].asked, 39) << "the newest single mistake comes next";
  for (size_t i = 1; i < k.confusions.size(); ++i) {
    EXPECT_LE(k.confusions[i].count, k.confusions[i - 1].count) << i;
  }
}

TEST(KnowledgeTest, TheSettingsResetClearsTheRecordInTheSameFlush) {
  engine::SettingsStore store("");
  Knowledge k;
  k.games = 3;
  k.person[7] = {3, 3, 3, 3};
  k.confusions = {{7, 8, 2}};
  progress::writeKnowledge(store, k);
  store.setIntegerForKey(progress::kLangKey, 1);
  const int flushes = store.flushCount();
  EXPECT_TRUE(progress::resetEncyclopedia(store));
  EXPECT_EQ(store.flushCount(), flushes + 1);
  for (const std::string& key : store.keys()) {
    EXPECT_NE(key.rfind("KNOW_", 0), 0u) << key << " survived the reset";
  }
  EXPECT_EQ(progress::knownCount(progress::readKnowledge(store)), 0);
  EXPECT_EQ(store.getIntegerForKey(progress::kLangKey, 0), 1);
}

}  // namespace
