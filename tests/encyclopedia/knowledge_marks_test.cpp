// What the player knows, in the encyclopedia: a mark of each person's review
// box in its row, the count of faces known under the list, and practice from
// there; the order of the list stays as it was.
#include <string>
#include <vector>

#include "game/EnemySprite.h"
#include "game/PracticeLayer.h"
#include "progress/Knowledge.h"
#include "zukan_fixture.h"

namespace {

using zukantest::Visit;

// Opens the encyclopedia's list in a test visit and checks what it shows of the stored knowledge:
// dots beside the persons already asked about, the count of known faces and the practice button.
// writeRecord puts a record of three persons into the visit's store and is called before open;
// mark then fetches one person's label from the list. Another test plays a practice round from the
// list and counts the marks it leaves.
void writeRecord(Visit& v) {
  progress::Knowledge k;
  k.games = 8;
  // Index 0 is person 1, so 110 is person 111. The fourth number is the count of filled dots: 3
  // shows as ●●●○○.
  k.person[0] = {4, 4, 8, 3};  // known
  k.person[1] = {1, 0, 8, 1};
  k.person[110] = {6, 6, 8, 5};  // known, top box
  progress::writeKnowledge(v.h.store(), k);
}

// Finds the label by its tag, kTagMark plus the number counted from 1. Gives null when there is no
// such child or when it is not a Label, so callers can test for a missing mark.
engine::Label* mark(Visit& v, int personNumber) {
  return dynamic_cast<engine::Label*>(
      v.z->getListView()->getContainer()->getChildByTag(Zukan::kTagMark + personNumber));
}

TEST(ZukanKnowledgeTest, RowsShowTheirBoxAndTheBarCountsTheKnown) {
  for (bool english : {false, true}) {
    SCOPED_TRACE(english ? "en" : "ja");
    Visit v;
    if (english) v.setEnglish();
    v.hintSeen();
    writeRecord(v);
    v.open();
    struct Want {
      int number;
      const char* text;
      bool gold;
    };
    for (const Want& w :
         {Want{1, "●●●○○", true}, Want{2, "●○○○○", false}, Want{111, "●●●●●", true}}) {
      engine::Label* m = mark(v, w.number);
      ASSERT_NE(m, nullptr) << w.number;
      EXPECT_EQ(m->getString(), w.text);
      // Gold is told by full red alone, so the mark that is not gold must have a red other than
      // 255.
      EXPECT_EQ(m->getColor().r == 255, w.gold) << w.number;
      // In the margin right of the row, clear of the name plate.
      EXPECT_GT(zukantest::windowRect(m).minX(), v.h.width() * 0.83f);
      EXPECT_LE(zukantest::windowRect(m).maxX(), v.h.width());
    }
    EXPECT_EQ(mark(v, 3), nullptr) << "a person never asked has no mark";
    auto* known = dynamic_cast<engine::Label*>(v.z->getChildByTag(Zukan::kTagKnown));
    ASSERT_NE(known, nullptr);
    // Three persons have a record, but just boxes 3 and 5 count as known; box 1 does not.
    EXPECT_EQ(known->getString(), english ? "Faces known 2 / 111" : "覚えた顔 2 / 111人");
    auto* practice = dynamic_cast<engine::ControlButton*>(v.z->getChildByTag(Zukan::kTagPractice));
    ASSERT_NE(practice, nullptr);
    EXPECT_EQ(practice->getTitleLabel()->getString(),
              english ? zukantexts::kPracticeEn : zukantexts::kPracticeJa);
  }
}

TEST(ZukanKnowledgeTest, TheOrderOfTheListIsTheSameWithMarks) {
  Visit plain;
  plain.hintSeen();
  plain.open();
  const std::vector<std::string> before = plain.namesTopToBottom();
  Visit marked;
  marked.hintSeen();
  writeRecord(marked);
  marked.open();
  EXPECT_EQ(marked.namesTopToBottom(), before);
  EXPECT_EQ(before.size(), 111u);
}

TEST(ZukanKnowledgeTest, PracticeOpensFromTheListAndItsEndShowsOnReturn) {
  Visit v;
  v.hintSeen();
  v.open();
  engine::Node* button = v.z->getChildByTag(Zukan::kTagPractice);
  ASSERT_NE(button, nullptr);
  v.h.tapNode(button);
  v.h.step();
  auto practices = v.h.findAll<PracticeLayer>();
  ASSERT_EQ(practices.size(), 1u);
  PracticeLayer* p = practices.front();
  // Every face found at once: sixteen new faces, each now in box 1.
  for (int i = 0; i < 20 && !p->finished(); ++i) {
    // The target's own face is tapped, so each answer is right. The loop ends after 20 turns, more
    // than the 16 faces, so a round that does not finish fails the check below instead of hanging.
    v.h.tap(p->faceAt(p->targetSlot())->getPosition());
    v.h.step();
  }
  ASSERT_TRUE(p->finished());
  v.h.backKey();
  v.h.step(2);
  EXPECT_EQ(v.h.runningScene(), v.scene);
  int marks = 0;
  for (int n = 1; n <= 111; ++n) marks += mark(v, n) ? 1 : 0;
  EXPECT_EQ(marks, 16);
  auto* known = dynamic_cast<engine::Label*>(v.z->getChildByTag(Zukan::kTagKnown));
  ASSERT_NE(known, nullptr);
  // Box 1 is not yet known, so sixteen marks still give a count of 0.
  EXPECT_EQ(known->getString(), "覚えた顔 0 / 111人");
}

TEST(ZukanKnowledgeTest, TheDetailViewHidesThePracticeBar) {
  Visit v;
  v.hintSeen();
  v.unlock({0});
  v.open();
  ASSERT_NE(v.z->getChildByTag(Zukan::kTagPractice), nullptr);
  v.z->GO_HUMAN(1);
  // Gives the detail view time to take over before the bar is looked for.
  v.h.advance(1.5f);
  EXPECT_EQ(v.z->getChildByTag(Zukan::kTagPractice), nullptr);
  EXPECT_EQ(v.z->getChildByTag(Zukan::kTagKnown), nullptr);
}

}  // namespace
