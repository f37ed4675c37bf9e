// The level badge and the status popup: the texts for every kind of level in
// both languages, and the popup's three buttons as the title uses them.
#include <string>
#include <vector>

#include "screens/FSAlertLayer.h"
#include "shell/bridge/ShareText.h"
#include "tests/title/title_support.h"

namespace {

using titletest::methodsOf;
using titletest::takeHostCalls;
using titletest::TitleTest;

constexpr float kNone = progress::kNoRecord;

struct StatusRow {
  const char* language;
  int unlocked;
  float normal, expert;
  int level;
  const char* badge;
  const char* text;
};

const StatusRow kStatusRows[] = {
    {"ja", 0, kNone, kNone, 20, "SH_JP_20.png",
     "\nハイスコア\n初級 ー\n上級 ー\n\nあなたは 10級です。\n図鑑コンプ率 0.0 ％\n[  0人/111人]\n"
     " \n  \n  \n "},
    {"ja", 55, 45.5f, kNone, 11, "SH_JP_11.png",
     "\nハイスコア\n初級 45.500 秒\n上級 ー\n\nあなたは 1級です。\n図鑑コンプ率 49.5 ％\n[ "
     "55人/111人]\n"
     " \n  \n  \n "},
    {"ja", 56, 45.5f, 60.25f, 10, "SH_JP_10.png",
     "\nハイスコア\n初級 45.500 秒\n上級 60.250 秒\n\nあなたは 初段です。\n図鑑コンプ率 50.5 ％\n"
     "[ 56人/111人]\n \n  \n  \n "},
    {"ja", 110, kNone, 33.125f, 1, "SH_JP_01.png",
     "\nハイスコア\n初級 ー\n上級 33.125 秒\n\nあなたは 10段です。\n図鑑コンプ率 99.1 ％\n"
     "[110人/111人]\n \n  \n  \n "},
    {"ja", 111, 12.0f, 14.5f, 0, "SH_JP_00.png",
     "\nハイスコア\n初級 12.000 秒\n上級 14.500 秒\n\nあなたは 達人級です。\n図鑑コンプ率 100.0 ％ "
     "\n"
     " [111人/111人]\n \n  \n  \n "},
    {"en", 0, kNone, kNone, 20, "SH_JP_20.png",
     "\nBEST SCORE\nNORMAL ー\nEXPERT ー\n\nYour Level [20]\nComp rate 0.0 ％\n[  0/111]\n"
     " \n  \n  \n "},
    {"en", 56, 45.5f, 60.25f, 10, "SH_JP_10.png",
     "\nBEST SCORE\nNORMAL 45.500 sec\nEXPERT 60.250 sec\n\nYour Level [10]\nComp rate 50.5 ％\n"
     "[ 56/111]\n \n  \n  \n "},
    {"en", 110, 45.5f, kNone, 1, "SH_JP_01.png",
     "\nBEST SCORE\nNORMAL 45.500 sec\nEXPERT ー\n\nYour Level [1]\nComp rate 99.1 ％\n"
     "[110/111]\n \n  \n  \n "},
    {"en", 111, kNone, 14.5f, 0, "SH_JP_00.png",
     "\nBEST SCORE\nNORMAL ー\nEXPERT 14.500 sec\n\nYou are Master class!\nComp rate 100.0 ％ \n"
     " [111/111]\n \n  \n  \n "},
};

class StatusTest : public TitleTest {
 protected:
  void seed(const StatusRow& r) {
    unlockFirst(r.unlocked);
    if (r.normal != kNone) h().store().setFloatForKey(progress::kHighscoreShokyu, r.normal);
    if (r.expert != kNone) h().store().setFloatForKey(progress::kHighscoreJoukyu, r.expert);
  }
};

TEST_F(StatusTest, PopupTextAndBadgeForEachKindOfLevel) {
  for (const StatusRow& r : kStatusRows) {
    SCOPED_TRACE(std::string(r.language) + " " + std::to_string(r.unlocked));
    make(r.language);
    seed(r);
    start();
    EXPECT_EQ(menu->getUnlockedCount(), r.unlocked);
    EXPECT_EQ(menu->getLevel(), r.level);
    EXPECT_EQ(badgePicture(), r.badge);
    EXPECT_EQ(menu->PopupText(), r.text);
  }
}

TEST_F(StatusTest, OnlyUnlockKeysHoldingOneCountAcrossAllFiveHundred) {
  make();
  unlockFirst(60);
  // Values other than 1 do not count; keys beyond the roster do.
  h().store().setIntegerForKey(progress::unlockKey(3), 2);
  h().store().setIntegerForKey(progress::unlockKey(4), -1);
  h().store().setIntegerForKey(progress::unlockKey(499), 1);
  h().store().setIntegerForKey(progress::unlockKey(500), 1);
  start();
  EXPECT_EQ(menu->getUnlockedCount(), 59);
  EXPECT_EQ(menu->getLevel(), 10);
}

TEST_F(StatusTest, TheBadgeOpensThePopupInTheSceneOverEverything) {
  make("en");
  seed(kStatusRows[6]);
  start();
  finishIntro();
  h().clearLogs();
  audio().clear();
  tapTag(TopMenu::kTagBadge);
  EXPECT_TRUE(h().logged("TopMenu::DspShogoInfo()-------------------------"));
  EXPECT_EQ(audio().calls(),
            (std::vector<std::string>{"preloadEffect bt1.mp3", "playEffect bt1.mp3"}));
  auto* popup = dynamic_cast<FSAlertLayer*>(child(TopMenu::kTagPopup));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->getZOrder(), 100001);
  int highest = 0;
  for (engine::Node* n : menu->getChildren()) {
    if (n != popup) highest = std::max(highest, n->getZOrder());
  }
  EXPECT_LT(highest, popup->getZOrder());
  std::vector<engine::Label*> labels;
  for (engine::Node* n : popup->getChildren()) {
    if (auto* l = dynamic_cast<engine::Label*>(n)) labels.push_back(l);
  }
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels.front()->getString(), kStatusRows[6].text);
  EXPECT_FLOAT_EQ(labels.front()->getFontSize(), W() * 47 / 768);
  // Style 1 with its three actions: all three buttons.
  EXPECT_NE(popupItem(102), nullptr);
  EXPECT_NE(popupItem(103), nullptr);
  EXPECT_NE(popupItem(104), nullptr);
}

// Each popup button: the popup is gone before the title's action plays its
// click, and the action reaches the host.
TEST_F(StatusTest, EachPopupButtonClosesThePopupThenRunsItsAction) {
  const StatusRow& row = kStatusRows[2];  // ja, 56 persons, both times
  const struct {
    int item;
    const char* method;
    std::string text;
  } rows[] = {
      {102, "showInstAIDJni", ""},
      {103, "tweetKeyWord",
       share::statusPost(false, share::Service::Twitter, share::Screen::Title, 10, 56, 45.5f,
                         60.25f)},
      {104, "facebookKeyWord",
       share::statusPost(false, share::Service::Facebook, share::Screen::Title, 10, 56, 45.5f,
                         60.25f)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.item);
    make();
    seed(row);
    start();
    finishIntro();
    tapTag(TopMenu::kTagBadge);
    ASSERT_NE(popupItem(r.item), nullptr);
    std::vector<bool> popupShownAtClick;
    probe().onEffect = [&](const std::string&) {
      popupShownAtClick.push_back(child(TopMenu::kTagPopup) != nullptr);
    };
    takeHostCalls();
    audio().clear();
    h().tapNode(popupItem(r.item));
    probe().onEffect = nullptr;
    EXPECT_EQ(popupShownAtClick, std::vector<bool>{false});
    EXPECT_EQ(audio().calls(),
              (std::vector<std::string>{"preloadEffect bt1.mp3", "playEffect bt1.mp3"}));
    std::vector<harness::HostCall> calls = takeHostCalls();
    ASSERT_EQ(methodsOf(calls), std::vector<std::string>{r.method});
    EXPECT_EQ(calls.front().text, r.text);
    // The title works again at once: the badge opens a new popup.
    tapTag(TopMenu::kTagBadge);
    EXPECT_NE(child(TopMenu::kTagPopup), nullptr);
  }
}

TEST_F(StatusTest, TouchesOutsideThePopupButtonsReachNothingBeneath) {
  start();
  finishIntro();
  tapTag(TopMenu::kTagBadge);
  ASSERT_NE(child(TopMenu::kTagPopup), nullptr);
  h().clearLogs();
  audio().clear();
  takeHostCalls();
  const int tags[] = {TopMenu::kTagBadge,     TopMenu::kTagExpertButton, TopMenu::kTagRanking,
                      TopMenu::kTagSoundOn,   TopMenu::kTagPromotion1,   TopMenu::kTagRecommend,
                      TopMenu::kTagMoreGames, TopMenu::kTagSetting};
  for (int tag : tags) tapTag(tag);
  tapBackground();
  h().step(2);
  EXPECT_TRUE(h().logs().empty()) << h().logs().front().text;
  EXPECT_TRUE(audio().calls().empty());
  EXPECT_TRUE(takeHostCalls().empty());
  EXPECT_EQ(h().director().getSceneCount(), 1u);
  EXPECT_EQ(menu->getSoundFlag(), 1);
  EXPECT_NE(child(TopMenu::kTagPopup), nullptr);
}

}  // namespace
