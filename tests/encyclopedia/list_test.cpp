// The list screen: what a fresh store shows, the first-visit hint, the
// locked-person alert, the ad pacing on entry, and the two sort buttons.
#include <gtest/gtest.h>

#include <cstring>

#include "encyclopedia/HumanDAT.h"
#include "tests/encyclopedia/zukan_fixture.h"

namespace {

using zukantest::buttonPicture;
using zukantest::dialogButton;
using zukantest::dialogText;
using zukantest::fileOf;
using zukantest::Roster;
using zukantest::Row;
using zukantest::Visit;
using zukantest::windowRect;

using zukantexts::kHintEn;
using zukantexts::kHintJa;
using zukantexts::kLockedEn;
using zukantexts::kLockedJa;

bool isPlaceholder(engine::ControlButton* b) {
  if (buttonPicture(b) != "100_black.png") return false;
  for (engine::Node* c : b->getChildren()) {
    if (fileOf(c) == "nazo1.png") return true;
  }
  return false;
}

std::vector<std::string> readingsOf(const std::vector<std::string>& names, const Roster& roster) {
  std::vector<std::string> out;
  for (const std::string& n : names) {
    const int i = roster.index(n);
    out.push_back(i >= 0 ? roster.readings[i] : "?" + n);
  }
  return out;
}

std::vector<int> yearsOf(const std::vector<std::string>& names, const Roster& roster) {
  std::vector<int> out;
  for (const std::string& n : names) {
    const int i = roster.index(n);
    out.push_back(i >= 0 ? roster.years[i] : 0);
  }
  return out;
}

bool ascendingBytes(const std::vector<std::string>& v) {
  for (std::size_t i = 1; i < v.size(); ++i) {
    if (std::strcmp(v[i - 1].c_str(), v[i].c_str()) >= 0) return false;
  }
  return true;
}

bool descendingBytes(const std::vector<std::string>& v) {
  for (std::size_t i = 1; i < v.size(); ++i) {
    if (std::strcmp(v[i - 1].c_str(), v[i].c_str()) <= 0) return false;
  }
  return true;
}

// The tests above read the list's words from zukantexts; this one holds them
// to the words the player reads, so a changed text still fails.
TEST(ZukanTexts, TheListSaysThePlayersWords) {
  const struct {
    const char* shared;
    const char* words;
  } cases[] = {
      {kHintJa, "\n人物の顔を\nタッチすると\n人物説明が\nご覧いただけます!　\n　\n　\n"},
      {kHintEn,
       "\nIf you touch the face\n of a person,\nyou can see the\ndescription of the "
       "person.\n　\n　\n"},
      {kLockedJa,
       "その人物はまだ\nご覧いただけません。\n\nゲームをクリア\nして人物図鑑を\n完成させよう！\n　"
       "\n"},
      {kLockedEn,
       "You can not still see a\ndescription of this person.\n\nLet's collect by \nplaying the "
       "game!\n　\n"},
      {zukantexts::kSortKanaJa, "五十音順"},
      {zukantexts::kSortKanaEn, "Alphabet"},
      {zukantexts::kSortEraJa, "時代順"},
      {zukantexts::kSortEraEn, "Age"},
      {zukantexts::kPracticeJa, "顔の練習"},
      {zukantexts::kPracticeEn, "Practice"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.shared, c.words);
}

TEST(ZukanFreshStore, ShowsPlaceholdersTheHintAndTheLockedAlert) {
  Visit v;
  Zukan* z = v.open();

  const std::vector<Row> rows = v.rows();
  ASSERT_EQ(rows.size(), 111u);
  std::set<int> tags;
  for (const Row& r : rows) {
    ASSERT_NE(r.portrait, nullptr);
    EXPECT_TRUE(isPlaceholder(r.portrait)) << r.name;
    EXPECT_FALSE(r.name.empty());
    tags.insert(r.portrait->getTag());
  }
  EXPECT_EQ(tags.size(), 111u);
  EXPECT_EQ(*tags.begin(), 1);
  EXPECT_EQ(*tags.rbegin(), 111);

  // The hint waits on top of the list, at the dialogs' draw order.
  auto dialogs = v.dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->getZOrder(), 100001);
  EXPECT_EQ(dialogText(dialogs[0])->getString(), kHintJa);
  EXPECT_FLOAT_EQ(dialogText(dialogs[0])->getFontSize(), 540.f * 50 / 768);
  auto* kana = dynamic_cast<engine::ControlButton*>(z->getChildByTag(Zukan::kTagSortGoju));
  auto* era = dynamic_cast<engine::ControlButton*>(z->getChildByTag(Zukan::kTagSortJidai));
  ASSERT_NE(kana, nullptr);
  ASSERT_NE(era, nullptr);
  EXPECT_EQ(kana->getTitleLabel()->getString(), zukantexts::kSortKanaJa);
  EXPECT_EQ(era->getTitleLabel()->getString(), zukantexts::kSortEraJa);

  // While it is up, a portrait does nothing.
  v.h.audio().clear();
  v.h.tapNode(v.visibleRows().front().portrait);
  v.h.step();
  EXPECT_EQ(v.dialogs().size(), 1u);
  EXPECT_EQ(v.h.audio().count("playEffect button56.mp3"), 0);

  // OK only clicks.
  v.h.tapNode(dialogButton(dialogs[0], 102));
  v.h.step();
  EXPECT_TRUE(v.dialogs().empty());
  EXPECT_EQ(v.h.audio().count("playEffect bt1.mp3"), 1);

  // A locked portrait answers with the error sound and the locked alert.
  v.h.audio().clear();
  v.h.tapNode(v.visibleRows().front().portrait);
  v.h.step();
  EXPECT_EQ(v.h.audio().count("playEffect button56.mp3"), 1);
  dialogs = v.dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogText(dialogs[0])->getString(), kLockedJa);
  EXPECT_EQ(z->getDetailPending(), 0);
  v.h.advance(0.5f);
  EXPECT_NE(z->getListView(), nullptr) << "a locked person never opens";
}

TEST(ZukanFreshStore, EnglishTextsAndButtons) {
  Visit v;
  v.setEnglish();
  Zukan* z = v.open();
  auto dialogs = v.dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogText(dialogs[0])->getString(), kHintEn);
  auto* kana = dynamic_cast<engine::ControlButton*>(z->getChildByTag(20001));
  auto* era = dynamic_cast<engine::ControlButton*>(z->getChildByTag(20002));
  ASSERT_NE(kana, nullptr);
  ASSERT_NE(era, nullptr);
  EXPECT_EQ(kana->getTitleLabel()->getString(), zukantexts::kSortKanaEn);
  EXPECT_EQ(era->getTitleLabel()->getString(), zukantexts::kSortEraEn);
  v.dismissDialogs();
  v.h.tapNode(v.visibleRows().front().portrait);
  v.h.step();
  dialogs = v.dialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogText(dialogs[0])->getString(), kLockedEn);
}

TEST(ZukanFreshStore, OnlyAFlagOfOneUnlocks) {
  Visit v;
  v.unlock({0, 2});     // 坂本龍馬, 西郷隆盛
  v.unlock({1, 3}, 2);  // a stray value: still locked
  Zukan* z = v.open();
  EXPECT_EQ(z->getUnlockedCount(), 2);
  const Roster roster(false);
  int portraits = 0;
  for (const Row& r : v.rows()) {
    const int i = roster.index(r.name);
    ASSERT_GE(i, 0) << r.name;
    if (i == 0 || i == 2) {
      EXPECT_EQ(buttonPicture(r.portrait), zukantest::portraitFile(i + 1));
      EXPECT_TRUE(r.portrait->getChildren().size() == 1u) << "no riddle over a portrait";
      ++portraits;
    } else {
      EXPECT_TRUE(isPlaceholder(r.portrait)) << r.name;
    }
    EXPECT_EQ(r.portrait->getTag(), i + 1) << r.name;
  }
  EXPECT_EQ(portraits, 2);
}

TEST(ZukanEntry, BannerAndAdPacingAcrossEntries) {
  Visit v;
  v.hintSeen();
  struct Entry {
    int stored;
    bool ad;
  };
  // From a fresh store: 1, 2 (ad), 3, 4 (ad), 5, 0 (ad), 1.
  const Entry expected[] = {{1, false}, {2, true}, {3, false}, {4, true},
                            {5, false}, {0, true}, {1, false}};
  for (const Entry& e : expected) {
    v.open();
    std::vector<std::string> calls = v.hostCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "showAstJni");
    EXPECT_EQ(calls[1], "hideAstJni");
    const int ads = static_cast<int>(std::count(calls.begin(), calls.end(), "showInstAIDJni"));
    EXPECT_EQ(ads, e.ad ? 1 : 0) << "entry storing " << e.stored;
    EXPECT_EQ(v.h.store().getIntegerForKey(progress::kAdCounterKey, -1), e.stored);
    v.leave();
    v.hostCalls();
  }
}

TEST(ZukanEntry, CounterAtFiveWrapsToZeroWithAnAd) {
  Visit v;
  v.h.store().setIntegerForKey(progress::kAdCounterKey, 5);
  const int flushes = v.h.store().flushCount();
  v.open();
  const std::vector<std::string> calls = v.hostCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "showInstAIDJni"), 1);
  EXPECT_EQ(v.h.store().getIntegerForKey(progress::kAdCounterKey, -1), 0);
  EXPECT_GT(v.h.store().flushCount(), flushes) << "the counter is flushed";
  v.h.reopenStore();
  EXPECT_EQ(v.h.store().getIntegerForKey(progress::kAdCounterKey, -1), 0);
}

TEST(ZukanEntry, MusicStartsWithTheSoundFlagOnly) {
  {
    Visit v;
    v.open(1);
    const auto& calls = v.h.audio().calls();
    const std::vector<std::string> expected = {"setBackgroundMusicVolume 0.50",
                                               "preloadBackgroundMusic 640.mp3",
                                               "playBackgroundMusic 640.mp3 loop"};
    EXPECT_EQ(calls, expected);
  }
  {
    Visit v;
    v.unlockAll();
    Zukan* z = v.open(0);
    v.dismissDialogs();
    v.h.tapNode(z->getChildByTag(20001));
    v.openMiddlePerson();
    v.h.tapNode(z->getBackButton());
    v.h.step();
    v.leave();
    EXPECT_TRUE(v.h.audio().calls().empty());
  }
}

// --- ordering ---

TEST(ZukanOrder, OpensInAscendingReadingAtTheTop) {
  for (bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Japanese");
    Visit v;
    if (english) v.setEnglish();
    v.hintSeen();
    Zukan* z = v.open();
    const Roster roster(english);
    const std::vector<std::string> names = v.namesTopToBottom();
    ASSERT_EQ(names.size(), 111u);
    EXPECT_TRUE(ascendingBytes(readingsOf(names, roster)));
    v.expectShowsTop();
    EXPECT_EQ(z->getReadingDirection(), 1);
    EXPECT_EQ(z->getBirthYearDirection(), 0);
    EXPECT_EQ(z->getListKind(), 0);
  }
}

TEST(ZukanOrder, EnglishReadingIsByteOrderOfRomanisedNames) {
  Visit v;
  v.setEnglish();
  v.hintSeen();
  v.open();
  const Roster roster(true);
  std::vector<std::string> readings = roster.readings;
  std::sort(readings.begin(), readings.end(),
            [](const std::string& a, const std::string& b) { return a < b; });
  EXPECT_EQ(readingsOf(v.namesTopToBottom(), roster), readings);
  // Names with a line break are shown whole on the row.
  int twoLine = 0;
  for (const Row& r : v.rows()) twoLine += r.name.find('\n') != std::string::npos ? 1 : 0;
  EXPECT_GT(twoLine, 0);
}

TEST(ZukanOrder, KanaButtonReversesAndRestoresAndShowsTheTop) {
  Visit v;
  v.hintSeen();
  Zukan* z = v.open();
  const Roster roster(false);
  const std::vector<std::string> opening = v.namesTopToBottom();

  v.drag(3000);  // far down the list
  ASSERT_GT(v.z->getListView()->getContentOffset().y, z->getListTopOffset() + 1000);
  v.h.audio().clear();
  v.h.tapNode(z->getChildByTag(20001));
  EXPECT_EQ(v.h.audio().count("playEffect bt1.mp3"), 1);
  std::vector<std::string> names = v.namesTopToBottom();
  EXPECT_TRUE(descendingBytes(readingsOf(names, roster)));
  EXPECT_EQ(z->getReadingDirection(), -1);
  EXPECT_EQ(z->getListKind(), 1);
  EXPECT_TRUE(v.h.logged("Zukan::MakeUserDict_HIRA_GYA()-------------------------"));
  v.expectShowsTop();

  v.drag(2000);
  v.h.tapNode(z->getChildByTag(20001));
  EXPECT_EQ(v.namesTopToBottom(), opening);
  EXPECT_EQ(z->getReadingDirection(), 1);
  v.expectShowsTop();
}

TEST(ZukanOrder, EraButtonEarliestFirstThenLatestFirst) {
  Visit v;
  v.hintSeen();
  Zukan* z = v.open();
  const Roster roster(false);
  const int earliest = *std::min_element(roster.years.begin(), roster.years.end());
  const int latest = *std::max_element(roster.years.begin(), roster.years.end());

  v.drag(2500);
  v.h.tapNode(z->getChildByTag(20002));
  std::vector<int> years = yearsOf(v.namesTopToBottom(), roster);
  ASSERT_EQ(years.size(), 111u);
  EXPECT_EQ(years.front(), earliest);
  EXPECT_TRUE(std::is_sorted(years.begin(), years.end()));
  EXPECT_EQ(z->getBirthYearDirection(), -1);
  EXPECT_EQ(z->getListKind(), 3);
  EXPECT_TRUE(v.h.logged("Zukan::MakeUserDict_JIDA_GYA()-------------------------"));
  v.expectShowsTop();

  v.drag(1500);
  v.h.tapNode(z->getChildByTag(20002));
  years = yearsOf(v.namesTopToBottom(), roster);
  EXPECT_EQ(years.front(), latest);
  EXPECT_TRUE(std::is_sorted(years.rbegin(), years.rend()));
  EXPECT_EQ(z->getBirthYearDirection(), 1);
  EXPECT_EQ(z->getListKind(), 2);
  EXPECT_TRUE(v.h.logged("Zukan::MakeUserDict_JIDA_JUN()-------------------------"));
  v.expectShowsTop();

  // A third press reverses again.
  v.h.tapNode(z->getChildByTag(20002));
  years = yearsOf(v.namesTopToBottom(), roster);
  EXPECT_EQ(years.front(), earliest);

  // From era order the kana button always starts ascending.
  v.h.tapNode(z->getChildByTag(20001));
  EXPECT_TRUE(ascendingBytes(readingsOf(v.namesTopToBottom(), roster)));
  EXPECT_EQ(z->getBirthYearDirection(), 0);
}

TEST(ZukanOrder, KanaButtonTakesTouchesOverAPortraitBeneathIt) {
  Visit v;
  v.hintSeen();
  v.unlockAll();
  Zukan* z = v.open();
  auto* kana = z->getChildByTag(20001);
  ASSERT_NE(kana, nullptr);
  const engine::Rect k = windowRect(kana);

  // Scroll until a portrait passes under the kana button.
  engine::ControlButton* under = nullptr;
  engine::Vec2 point;
  for (int step = 0; step < 200 && !under; ++step) {
    v.z->getListView()->setContentOffset({0, static_cast<float>(z->getListTopOffset() + step * 5)},
                                         false);
    for (const Row& r : v.rows()) {
      const engine::Rect p = windowRect(r.portrait);
      const engine::Rect both = p.intersection(k);
      if (both.size.width > 4 && both.size.height > 4) {
        under = r.portrait;
        point = {both.midX(), both.midY()};
        break;
      }
    }
  }
  ASSERT_NE(under, nullptr) << "no portrait ever passes under the kana button";
  v.h.tap(point);
  EXPECT_EQ(z->getListKind(), 1) << "the kana button sorted";
  EXPECT_EQ(z->getDetailPending(), 0) << "the portrait beneath did not open";
}

TEST(HumanDATOrder, ComparatorsAreStrictOrderings) {
  HumanDAT a, b, c;
  a.reading = "あいざわ";
  b.reading = "いとう";
  c.reading = "いとう";
  a.birthYear = 1830;
  b.birthYear = 1850;
  c.birthYear = 1850;
  EXPECT_TRUE(Person_compare(a, b));
  EXPECT_FALSE(Person_compare(b, a));
  EXPECT_FALSE(Person_compare(b, c));  // equal keys are equivalent
  EXPECT_FALSE(Person_compare(c, b));
  EXPECT_FALSE(Person_compare(a, a));
  EXPECT_TRUE(Person_jidai(b, a)) << "the later birth year first";
  EXPECT_FALSE(Person_jidai(a, b));
  EXPECT_FALSE(Person_jidai(b, c));
  EXPECT_FALSE(Person_jidai(c, b));
  EXPECT_FALSE(Person_jidai(a, a));
  HumanDAT upper, lower, accented;
  upper.reading = "Zeta";
  lower.reading = "alpha";
  accented.reading = "\xc5\x8d";  // ō after every plain letter
  EXPECT_TRUE(Person_compare(upper, lower));
  EXPECT_TRUE(Person_compare(lower, accented));
}

}  // namespace

// --- geometry by size class ---

struct SizeCase {
  float w, h;
  int b;  // corner button
  int P;  // detail portrait
  int p;  // list portrait
};

TEST(ZukanGeometry, SizeClassesPlaceTheButtonsAndRows) {
  const SizeCase cases[] = {
      {540, 960, 67, 110, 77},      // k 0.82 up to 960
      {768, 1024, 96, 172, 120},    // k 0.9 above 960
      {640, 1136, 80, 144, 100},    //
      {1440, 2560, 160, 295, 206},  // above 2000: k 0.82 again, b = W / 9
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
    Visit v({c.w, c.h});
    v.hintSeen();
    v.unlock({0});
    Zukan* z = v.open();
    const float m = c.h > 2000 ? 0.1f * c.b : 0.2f * c.b;
    const float cornerY = c.h - float(c.b / 2) - m;

    const engine::Rect back = windowRect(z->getChildByTag(20000));
    EXPECT_NEAR(back.size.width, c.b, 0.01f);
    EXPECT_NEAR(back.size.height, c.b, 0.01f);
    EXPECT_NEAR(back.midX(), float(c.b / 2) + 0.1f * c.b, 0.01f);
    EXPECT_NEAR(back.midY(), cornerY, 0.01f);
    const engine::Rect info = windowRect(z->getChildByTag(20009));
    EXPECT_NEAR(info.midX(), c.w - float(c.b / 2) - 0.1f * c.b, 0.01f);
    EXPECT_NEAR(info.midY(), cornerY, 0.01f);

    for (int tag : {20001, 20002}) {
      const engine::Rect sort = windowRect(z->getChildByTag(tag));
      EXPECT_NEAR(sort.midX(), (tag == 20001 ? 0.32f : 0.68f) * c.w, 0.01f);
      EXPECT_NEAR(sort.size.width, 0.34f * c.w, 0.01f);
      EXPECT_NEAR(sort.size.height, 0.34f * c.w * 0.3f, 0.01f);
      EXPECT_LT(sort.maxY(), c.h);
      EXPECT_GT(sort.maxY(), c.h - 0.05f * c.h) << "hangs from the top edge";
      auto* sortButton = dynamic_cast<engine::ControlButton*>(z->getChildByTag(tag));
      ASSERT_NE(sortButton, nullptr);
      EXPECT_EQ(sortButton->getZOrder(), tag);
      EXPECT_EQ(buttonPicture(sortButton), "btn052_03.png");
      EXPECT_EQ(
          sortButton->getBackgroundSpriteForState(engine::ControlState::Highlighted)->getFileName(),
          "btn052_03_PUSH.png");
      EXPECT_EQ(sortButton->getTitleLabel()->getColor(), engine::Color3B::black());
      EXPECT_FLOAT_EQ(sortButton->getTitleLabel()->getFontSize(), c.w * 48 / 768);
      // Only the kana button reaches over the list's portraits.
      EXPECT_EQ(sortButton->getTouchPriority(), tag == 20001 ? -128 : 0);
    }

    // The list view fills the window above the bottom 100 pixels.
    const engine::Rect view = v.listViewRect();
    EXPECT_EQ(view.minY(), 100.f);
    EXPECT_EQ(view.size.height, c.h - 100);
    EXPECT_EQ(view.size.width, c.w);

    for (const Row& r : v.rows()) {
      const engine::Rect face = windowRect(r.portrait);
      const engine::Rect row = windowRect(r.background);
      EXPECT_NEAR(face.size.width, c.p, 0.01f);
      EXPECT_NEAR(face.size.height, c.p, 0.01f);
      EXPECT_NEAR(face.minX(), 0.19f * c.w, 0.01f);
      EXPECT_NEAR(face.midY(), row.midY(), 0.01f) << "portrait centred in its row";
      EXPECT_NEAR(row.size.width, c.w * 0.94f * 0.7f, 0.05f);
      EXPECT_NEAR(row.midX(), c.w / 2, 0.05f);
    }
    EXPECT_FLOAT_EQ(D_RATIO, c.p / 100.f);
    EXPECT_EQ(z->getDetailPortraitSize(), c.P);
  }
}
