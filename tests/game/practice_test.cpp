// Practice played the way a player does: the names after a miss, the missed
// face asked again later, the end that says what moved, the record updated
// and nothing else of the game's saved data touched; the way back.
#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "game/PracticeLayer.h"
#include "game_test_support.h"
#include "progress/Knowledge.h"
#include "tests/support/dialog_queries.h"

namespace {

using gametest::kFrame;

struct Practice {
  explicit Practice(bool english = false) : h(gametest::options()) {
    if (english) h.store().setIntegerForKey(progress::kLangKey, 1);
    gametest::javaHost();
    gametest::takeHostCalls();
    names = gametest::rosterNames(english);
  }
  ~Practice() { PracticeLayer::setRandomForTesting(nullptr); }

  // Pushes practice over a plain scene, as the encyclopedia does.
  PracticeLayer* open(const std::vector<progress::Confusion>& focus = {}) {
    base = engine::Scene::create();
    h.director().runWithScene(base);
    h.stepDt(kFrame);
    engine::Scene* scene = PracticeLayer::scene(&layer);
    layer->start(1, focus, [this] { ++leaves; });
    h.director().pushScene(scene);
    h.stepDt(kFrame);
    return layer;
  }
  void touchSlot(int slot) {
    h.tap(layer->faceAt(slot)->getPosition());
    h.stepDt(kFrame);
  }
  // A slot not found yet that is not asked now.
  int wrongSlot() const {
    for (int s = 0; s < 16; ++s) {
      if (s != layer->targetSlot() && layer->faceAt(s) &&
          std::find(layer->board().answerOrder.begin(), layer->board().answerOrder.end(), s) !=
              layer->board().answerOrder.end() &&
          !found.count(s)) {
        return s;
      }
    }
    return -1;
  }
  void touchTarget() {
    const int s = layer->targetSlot();
    found.insert(s);
    touchSlot(s);
  }
  std::string labelText(int tag) const {
    engine::Node* n = layer->getChildByTag(tag);
    if (!n) return "";
    for (engine::Node* c : n->getChildren()) {
      if (auto* l = dynamic_cast<engine::Label*>(c)) return l->getString();
    }
    auto* l = dynamic_cast<engine::Label*>(n);
    return l ? l->getString() : "";
  }

  harness::Harness h;
  engine::Scene* base = nullptr;
  PracticeLayer* layer = nullptr;
  std::vector<std::string> names;
  std::set<int> found;
  int leaves = 0;
};

// The screen's words in both languages: its title, and the end panel's line
// and button.
TEST(PracticeTest, TheTitleAndTheEndSpeakThePlayersLanguage) {
  for (bool english : {false, true}) {
    SCOPED_TRACE(english ? "en" : "ja");
    Practice t(english);
    PracticeLayer* p = t.open();
    EXPECT_EQ(t.labelText(PracticeLayer::kTagTitle),
              english ? practicetexts::kTitleEn : practicetexts::kTitleJa);
    for (int i = 0; i < 20 && !p->finished(); ++i) t.touchTarget();
    ASSERT_TRUE(p->finished());
    EXPECT_EQ(t.labelText(PracticeLayer::kTagEnd),
              english ? practicetexts::kDoneEn : practicetexts::kDoneJa);
    auto* again = dynamic_cast<engine::ControlButton*>(p->getChildByTag(PracticeLayer::kTagAgain));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getTitleLabel()->getString(),
              english ? practicetexts::kAgainEn : practicetexts::kAgainJa);
  }
}

// The tests read the screen's words from practicetexts; this one holds them
// to the words the player reads, so a changed text still fails.
TEST(PracticeTexts, TheScreenSaysThePlayersWords) {
  const struct {
    const char* shared;
    const char* words;
  } cases[] = {
      {practicetexts::kTitleJa, "顔の練習"},  {practicetexts::kTitleEn, "Practice"},
      {practicetexts::kDoneJa, "練習おわり"}, {practicetexts::kDoneEn, "Practice done"},
      {practicetexts::kAgainJa, "もう一度"},  {practicetexts::kAgainEn, "Again"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.shared, c.words);
}

TEST(PracticeTest, AMissShowsBothNamesAndAsksTheFaceAgainLater) {
  for (bool english : {false, true}) {
    SCOPED_TRACE(english ? "en" : "ja");
    Practice t(english);
    PracticeLayer* p = t.open();
    ASSERT_EQ(p->remaining(), 16);
    const int asked = p->targetSlot();
    const int touched = t.wrongSlot();
    ASSERT_GE(touched, 0);
    const int askedPerson = p->board().person[asked];
    const int touchedPerson = p->board().person[touched];
    t.h.audio().clear();
    t.touchSlot(touched);

    EXPECT_EQ(t.labelText(PracticeLayer::kTagMissName + asked), t.names[askedPerson]);
    EXPECT_EQ(t.labelText(PracticeLayer::kTagMissName + touched), t.names[touchedPerson]);
    // Each name stands under its own face.
    for (int s : {asked, touched}) {
      engine::Node* name = p->getChildByTag(PracticeLayer::kTagMissName + s);
      ASSERT_NE(name, nullptr);
      EXPECT_LT(name->getPositionY(), p->faceAt(s)->getPositionY());
    }
    EXPECT_EQ(t.h.audio().calls(),
              (std::vector<std::string>{"preloadEffect button56.mp3", "playEffect button56.mp3"}));
    EXPECT_EQ(p->remaining(), 16) << "nothing was found";
    EXPECT_NE(p->targetSlot(), asked) << "another face is asked next";

    // The names go after a moment.
    t.h.stepDt(kFrame, static_cast<int>(PracticeLayer::kMissNameSeconds / kFrame) + 4);
    EXPECT_EQ(p->getChildByTag(PracticeLayer::kTagMissName + asked), nullptr);

    // The missed face comes back within the next few.
    int askedAgainAfter = -1;
    for (int i = 0; i < 16 && !p->finished(); ++i) {
      if (p->targetSlot() == asked && askedAgainAfter < 0) askedAgainAfter = i;
      t.touchTarget();
    }
    EXPECT_EQ(askedAgainAfter, 3);
    EXPECT_TRUE(p->finished());
  }
}

TEST(PracticeTest, TheEndRecordsWhatMovedAndTouchesNothingElse) {
  Practice t(true);
  t.h.store().setIntegerForKey(progress::unlockKey(5), 1);
  t.h.store().setFloatForKey(progress::kHighscore1, 41.5f);
  t.h.store().flush();
  const auto before = t.h.store().values();
  PracticeLayer* p = t.open();
  const int missed = p->board().person[p->targetSlot()];
  t.touchSlot(t.wrongSlot());
  for (int i = 0; i < 20 && !p->finished(); ++i) t.touchTarget();
  ASSERT_TRUE(p->finished());

  engine::SettingsStore disk(t.h.store().filePath());
  const progress::Knowledge k = progress::readKnowledge(disk);
  EXPECT_EQ(k.games, 1);
  int asked = 0;
  for (int i = 0; i < progress::kPersonCount; ++i) asked += k.person[i].asked;
  EXPECT_EQ(asked, 16);
  EXPECT_EQ(k.person[missed].firstTouch, 0);
  ASSERT_EQ(k.confusions.size(), 1u);
  EXPECT_EQ(k.confusions[0].asked, missed);

  // Only the record's keys changed: no unlock, no time, no ranking or post.
  for (const auto& [key, value] : disk.values()) {
    if (key.rfind("KNOW_", 0) == 0) continue;
    ASSERT_TRUE(before.count(key)) << key << " was written by practice";
  }
  for (const auto& [key, value] : before) {
    EXPECT_TRUE(disk.hasKey(key)) << key << " was removed by practice";
  }
  EXPECT_EQ(progress::unlockedCount(disk), 1);
  EXPECT_TRUE(gametest::takeHostCalls().empty());

  EXPECT_EQ(p->moved().known, 0);
  EXPECT_EQ(p->endText(), "0 faces learned, 0 reviewed,\n0 of 111 known");
  EXPECT_NE(p->getChildByTag(PracticeLayer::kTagEnd), nullptr);
  EXPECT_NE(p->getChildByTag(PracticeLayer::kTagAgain), nullptr);
}

TEST(PracticeTest, TheEndCountsFacesLearnedAndReviewed) {
  Practice t(false);
  // Twelve faces due in box 2: found once more, they become known. The
  // board is these twelve and four new faces.
  progress::Knowledge k;
  k.games = 10;
  for (int p = 0; p < 12; ++p) k.person[p] = {2, 2, 8, 2};
  progress::writeKnowledge(t.h.store(), k);
  PracticeLayer* layer = t.open();
  std::vector<int> fresh;
  for (int s = 0; s < 16; ++s) {
    if (layer->board().person[s] >= 12) fresh.push_back(layer->board().person[s]);
  }
  EXPECT_EQ(fresh.size(), 4u) << "every due face is on the board";
  for (int i = 0; i < 20 && !layer->finished(); ++i) t.touchTarget();
  ASSERT_TRUE(layer->finished());
  EXPECT_EQ(layer->moved().learned, 12);
  EXPECT_EQ(layer->moved().reviewed, 12);
  EXPECT_EQ(layer->moved().known, 12);
  EXPECT_EQ(layer->endText(), "覚えた顔 12人・復習 12人\n111人中 12人を覚えています");

  // Again: a new board by the record. The four faces seen once are due now.
  t.h.tap(harness::Harness::centreOf(layer->getChildByTag(PracticeLayer::kTagAgain)));
  t.h.stepDt(kFrame);
  EXPECT_FALSE(layer->finished());
  EXPECT_EQ(layer->remaining(), 16);
  EXPECT_EQ(layer->getChildByTag(PracticeLayer::kTagEnd), nullptr);
  std::set<int> onBoard(std::begin(layer->board().person), std::end(layer->board().person));
  for (int p : fresh) EXPECT_EQ(onBoard.count(p), 1u) << p;
  int knownOnBoard = 0;
  for (int p = 0; p < 12; ++p) knownOnBoard += onBoard.count(p) ? 1 : 0;
  // Four due, four new, and eight of the known to fill.
  EXPECT_EQ(knownOnBoard, 8);
}

TEST(PracticeTest, ASaveThatFailsIsToldAndKeptForTheNextOne) {
  Practice t;
  PracticeLayer* p = t.open();
  t.h.store().failFlushesWith(ENOSPC);
  for (int i = 0; i < 20 && !p->finished(); ++i) t.touchTarget();
  ASSERT_TRUE(p->finished());
  EXPECT_EQ(testsupport::dialogsOf(p).size(), 1u) << "the failed save is told";
  EXPECT_EQ(progress::readKnowledge(t.h.store()).games, 1) << "kept in memory";
  EXPECT_EQ(progress::readKnowledge(engine::SettingsStore(t.h.store().filePath())).games, 0);
  t.h.store().failFlushesWith(0);
  ASSERT_TRUE(t.h.store().flush());
  EXPECT_EQ(progress::readKnowledge(engine::SettingsStore(t.h.store().filePath())).games, 1);
}

TEST(PracticeTest, BackLeavesOnceByKeyOrButton) {
  for (bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "back key" : "back button");
    Practice t;
    PracticeLayer* p = t.open();
    t.h.audio().clear();
    if (byKey) {
      t.h.backKey();
      t.h.backKey();
    } else {
      engine::Node* back = p->getChildByTag(PracticeLayer::kTagBack);
      ASSERT_NE(back, nullptr);
      t.h.tapNode(back);
      t.h.tapNode(back);
    }
    t.h.stepDt(kFrame);
    EXPECT_EQ(t.leaves, 1);
    EXPECT_EQ(t.h.runningScene(), t.base);
    EXPECT_EQ(t.h.audio().calls(),
              (std::vector<std::string>{"preloadEffect bt1.mp3", "playEffect bt1.mp3"}));
    EXPECT_EQ(progress::readKnowledge(t.h.store()).games, 0) << "an unfinished board adds nothing";
  }
}

TEST(PracticeTest, LockedPersonsShowOnlyFaceAndName) {
  Practice t(true);
  PracticeLayer* p = t.open();  // a fresh store: everybody is locked
  std::set<std::string> descriptions;
  for (int s = 0; s < 16; ++s)
    descriptions.insert(gametest::rosterExplain(true, p->board().person[s]));
  t.touchSlot(t.wrongSlot());
  for (int i = 0; i < 20 && !p->finished(); ++i) t.touchTarget();
  static_cast<engine::Node*>(t.h.runningScene())->walk([&](engine::Node* n) {
    if (auto* l = dynamic_cast<engine::Label*>(n)) {
      EXPECT_EQ(descriptions.count(l->getString()), 0u) << "a description is shown";
    }
  });
}

}  // namespace
