// A finished game adds what it showed of the player's knowledge to the
// record, in the same save as its records; a game left early adds nothing.
#include <set>
#include <string>
#include <vector>

#include "game_test_support.h"
#include "progress/Knowledge.h"

namespace {

using gametest::kFrame;
using gametest::Play;

TEST(GameKnowledgeTest, AFinishedGameRecordsEveryAskedFaceAndEachWrongTouch) {
  for (int gameType : {1, 2}) {
    SCOPED_TRACE("game type " + std::to_string(gameType));
    Play g;
    PlayLayer* layer = g.start(gameType);
    g.findPersons(2);
    const int missed = g.target()->getTag();
    EnemySprite* wrong = g.laterFace();
    const int touched = wrong->getTag();
    g.tap(wrong);
    g.tap(wrong);  // twice: two wrong touches, one miss
    g.findPersons(14);
    ASSERT_EQ(layer->getRemainingCount(), 0);
    ASSERT_EQ(layer->getMistakes().size(), 2u);
    EXPECT_EQ(layer->getMistakes()[0].asked, missed - 1);
    EXPECT_EQ(layer->getMistakes()[0].touched, touched - 1);

    // What is on the disk, not only in memory.
    engine::SettingsStore disk(g.h.store().filePath());
    const progress::Knowledge k = progress::readKnowledge(disk);
    EXPECT_EQ(k.games, 1);
    int asked = 0;
    for (int i = 0; i < progress::kPersonCount; ++i) {
      const progress::PersonKnowledge& p = k.person[i];
      if (p.asked == 0) continue;
      ++asked;
      EXPECT_EQ(p.asked, 1) << i;
      EXPECT_EQ(p.lastGame, 1) << i;
      EXPECT_EQ(p.box, 1) << i;
      EXPECT_EQ(p.firstTouch, i == missed - 1 ? 0 : 1) << i;
    }
    EXPECT_EQ(asked, 16);
    ASSERT_EQ(k.confusions.size(), 1u);
    EXPECT_EQ(k.confusions[0].asked, missed - 1);
    EXPECT_EQ(k.confusions[0].touched, touched - 1);
    EXPECT_EQ(k.confusions[0].count, 2);
  }
}

// An old record: five games played, person index 42 due for review.
void seedRecord(Play& g) {
  g.unlockAllBut({42});  // so that 42 is on the board
  progress::Knowledge k;
  k.games = 5;
  k.person[42] = {2, 2, 3, 2};
  progress::writeKnowledge(g.h.store(), k);
}

TEST(GameKnowledgeTest, AFinishedGameMovesTheOldRecordOnAndAStoppedOneLeavesIt) {
  {
    Play g;
    seedRecord(g);
    PlayLayer* layer = g.start(1);
    g.findPersons(3);
    g.tap(g.laterFace());
    g.tap(layer->getChildByTag(PlayLayer::kTagStop));
    g.h.stepDt(kFrame);
    const progress::Knowledge k = progress::readKnowledge(g.h.store());
    EXPECT_EQ(k.games, 5);
    EXPECT_EQ(k.person[42].box, 2);
    EXPECT_TRUE(k.confusions.empty());
  }
  Play g;
  seedRecord(g);
  g.start(1);
  g.findPersons(16);
  const progress::Knowledge k = progress::readKnowledge(g.h.store());
  EXPECT_EQ(k.games, 6);
  EXPECT_EQ(k.person[42].asked, 3);
  EXPECT_EQ(k.person[42].box, 3) << "found at once when due: up one box";
  EXPECT_EQ(k.person[42].lastGame, 6);
}

}  // namespace
