// The info popup (rank texts, share buttons) and the way back to the title.
#include <gtest/gtest.h>

#include "tests/encyclopedia/zukan_fixture.h"

namespace {

using zukantest::dialogButton;
using zukantest::dialogText;
using zukantest::Visit;

struct RankCase {
  int unlocked;
  int rank;
  const char* ja;
  const char* en;
};

// No records of either type: both time lines show "ー".
const RankCase kRankCases[] = {
    {111, 0,
     "\nハイスコア\n初級 ー\n上級 ー\n\nあなたは 達人級です。\n図鑑コンプ率 100.0 ％ \n "
     "[111人/111人]\n \n  \n  \n ",
     "\nBEST SCORE\nNORMAL ー\nEXPERT ー\n\nYou are Master class!\nComp rate 100.0 ％ \n "
     "[111/111]\n \n  \n  \n "},
    {106, 1,
     "\nハイスコア\n初級 ー\n上級 ー\n\nあなたは 10段です。\n図鑑コンプ率 95.5 ％\n[106人/111人]\n "
     "\n  \n  \n ",
     "\nBEST SCORE\nNORMAL ー\nEXPERT ー\n\nYour Level [1]\nComp rate 95.5 ％\n[106/111]\n \n  \n "
     " \n "},
    {62, 9,
     "\nハイスコア\n初級 ー\n上級 ー\n\nあなたは 2段です。\n図鑑コンプ率 55.9 ％\n[ 62人/111人]\n "
     "\n  \n  \n ",
     "\nBEST SCORE\nNORMAL ー\nEXPERT ー\n\nYour Level [9]\nComp rate 55.9 ％\n[ 62/111]\n \n  \n "
     " \n "},
    {56, 10,
     "\nハイスコア\n初級 ー\n上級 ー\n\nあなたは 初段です。\n図鑑コンプ率 50.5 ％\n[ 56人/111人]\n "
     "\n  \n  \n ",
     "\nBEST SCORE\nNORMAL ー\nEXPERT ー\n\nYour Level [10]\nComp rate 50.5 ％\n[ 56/111]\n \n  \n "
     " \n "},
    {50, 11,
     "\nハイスコア\n初級 ー\n上級 ー\n\nあなたは 1級です。\n図鑑コンプ率 45.0 ％\n[ 50人/111人]\n "
     "\n  \n  \n ",
     "\nBEST SCORE\nNORMAL ー\nEXPERT ー\n\nYour Level [11]\nComp rate 45.0 ％\n[ 50/111]\n \n  \n "
     " \n "},
    {0, 20,
     "\nハイスコア\n初級 ー\n上級 ー\n\nあなたは 10級です。\n図鑑コンプ率 0.0 ％\n[  0人/111人]\n "
     "\n  \n  \n ",
     "\nBEST SCORE\nNORMAL ー\nEXPERT ー\n\nYour Level [20]\nComp rate 0.0 ％\n[  0/111]\n \n  \n "
     " \n "},
};

FSAlertLayer* openPopup(Visit& v) {
  v.h.tapNode(v.z->getChildByTag(20009));
  v.h.step();
  auto dialogs = v.dialogs();
  EXPECT_EQ(dialogs.size(), 1u);
  return dialogs.empty() ? nullptr : dialogs[0];
}

TEST(ZukanPopup, RankTextsInBothLanguages) {
  for (const RankCase& c : kRankCases) {
    for (bool english : {false, true}) {
      SCOPED_TRACE("rank " + std::to_string(c.rank) + (english ? " English" : " Japanese"));
      Visit v;
      if (english) v.setEnglish();
      v.unlockFirst(c.unlocked);
      v.hintSeen();
      Zukan* z = v.open();
      ASSERT_EQ(z->getRank(), c.rank);
      v.h.audio().clear();
      FSAlertLayer* popup = openPopup(v);
      ASSERT_NE(popup, nullptr);
      EXPECT_EQ(v.h.audio().count("playEffect bt1.mp3"), 1);
      EXPECT_EQ(dialogText(popup)->getString(), english ? c.en : c.ja);
      EXPECT_FLOAT_EQ(dialogText(popup)->getFontSize(), 540.f * 47 / 768);
      EXPECT_EQ(popup->getZOrder(), 100001);
      // The share form: both share buttons beside OK.
      EXPECT_NE(dialogButton(popup, 103), nullptr);
      EXPECT_NE(dialogButton(popup, 104), nullptr);
    }
  }
}

TEST(ZukanPopup, TimeLines) {
  struct TimeCase {
    float normal, expert;
    const char* ja;
    const char* en;
  };
  const TimeCase cases[] = {
      {progress::kNoRecord, 30.5f, "\nハイスコア\n初級 ー\n上級 30.500 秒\n\n",
       "\nBEST SCORE\nNORMAL ー\nEXPERT 30.500 sec\n\n"},
      {45.678f, progress::kNoRecord, "\nハイスコア\n初級 45.678 秒\n上級 ー\n\n",
       "\nBEST SCORE\nNORMAL 45.678 sec\nEXPERT ー\n\n"},
      {12.25f, 101.25f, "\nハイスコア\n初級 12.250 秒\n上級 101.250 秒\n\n",
       "\nBEST SCORE\nNORMAL 12.250 sec\nEXPERT 101.250 sec\n\n"},
  };
  for (const TimeCase& c : cases) {
    for (bool english : {false, true}) {
      SCOPED_TRACE(english ? c.en : c.ja);
      Visit v;
      if (english) v.setEnglish();
      v.hintSeen();
      if (c.normal != progress::kNoRecord) {
        v.h.store().setFloatForKey(progress::kHighscoreShokyu, c.normal);
      }
      if (c.expert != progress::kNoRecord) {
        v.h.store().setFloatForKey(progress::kHighscoreJoukyu, c.expert);
      }
      v.open();
      FSAlertLayer* popup = openPopup(v);
      ASSERT_NE(popup, nullptr);
      const std::string text = dialogText(popup)->getString();
      const std::string want = english ? c.en : c.ja;
      EXPECT_EQ(text.substr(0, want.size()), want);
    }
  }
}

TEST(ZukanPopup, ButtonsCallTheHost) {
  for (bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Japanese");
    Visit v;
    if (english) v.setEnglish();
    v.hintSeen();
    v.unlockFirst(11);  // 9.9 %, rank 19
    v.h.store().setFloatForKey(progress::kHighscoreShokyu, 40.5f);
    v.open();
    v.hostCalls();

    FSAlertLayer* popup = openPopup(v);
    ASSERT_NE(popup, nullptr);
    v.h.audio().clear();
    v.h.tapNode(dialogButton(popup, 102));
    v.h.step();
    EXPECT_TRUE(v.dialogs().empty());
    EXPECT_EQ(v.h.audio().count("playEffect bt1.mp3"), 1);
    EXPECT_EQ(v.hostCalls(),
              std::vector<std::string>{english ? "showInstAIDJni" : "showPopAmoAdJni"});

    popup = openPopup(v);
    ASSERT_NE(popup, nullptr);
    v.h.tapNode(dialogButton(popup, 103));
    v.h.step();
    popup = openPopup(v);
    ASSERT_NE(popup, nullptr);
    v.h.tapNode(dialogButton(popup, 104));
    v.h.step();
    const auto posts = v.hostCallsWithText();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].method, "tweetKeyWord");
    EXPECT_EQ(posts[1].method, "facebookKeyWord");
    if (english) {
      EXPECT_NE(posts[0].text.find("NML 40.500 sec\nEXP ー\nComp 9.9 ％\n"), std::string::npos)
          << posts[0].text;
      EXPECT_NE(posts[1].text.find("BEST SCORE\nNORMAL 40.500 sec\nEXPERT ー\nLevel [19]\nComp "
                                   "rate 9.9 ％\n"),
                std::string::npos)
          << posts[1].text;
    } else {
      for (const auto& p : posts) {
        EXPECT_NE(
            p.text.find("ハイスコア\n初級 40.500 秒\n上級 ー\nレベル 9級\n図鑑コンプ率 9.9 ％\n"),
            std::string::npos)
            << p.text;
      }
    }
  }
}

TEST(ZukanPopup, EnglishMasterFacebookWording) {
  Visit v;
  v.setEnglish();
  v.hintSeen();
  v.unlockAll();
  v.open();
  FSAlertLayer* popup = openPopup(v);
  ASSERT_NE(popup, nullptr);
  v.hostCalls();
  v.h.tapNode(dialogButton(popup, 104));
  v.h.step();
  const auto posts = v.hostCallsWithText();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_NE(posts[0].text.find("Level Master class\nComp rate 100.0 ％\n"), std::string::npos)
      << posts[0].text;
}

// --- back to the title ---

TEST(ZukanBack, PostsOncePopsAndShowsTheBannerAgain) {
  Visit v;
  v.hintSeen();
  Zukan* z = v.open();
  v.hostCalls();
  v.h.audio().clear();

  // What the title's observer would see when it runs.
  int posts = 0;
  bool bannerBeforePost = true;
  bool zukanOnTop = false;
  bool jingleBeforePost = false;
  engine::Scene* zukanScene = v.scene;
  engine::Ref observer;
  v.h.notifications().addObserver(
      &observer,
      [&](engine::Ref*) {
        ++posts;
        bannerBeforePost = v.h.logged("NativeCodeAst::dispAdfuri_top()=========");
        zukanOnTop = v.h.director().getRunningScene() == zukanScene;
        jingleBeforePost = v.h.audio().count("playBackgroundMusic jazzjingle.mp3 once") == 1;
      },
      "Zukan_End");

  engine::Node* back = z->getBackButton();
  v.h.tapNode(back);
  v.h.tapNode(back);  // a double tap leaves once
  EXPECT_EQ(z->getLeaving(), 1);
  EXPECT_EQ(posts, 1);
  EXPECT_FALSE(bannerBeforePost);
  EXPECT_TRUE(zukanOnTop);
  EXPECT_TRUE(jingleBeforePost);
  EXPECT_EQ(v.hostCalls(), std::vector<std::string>{"dispAdfuri_topJni"});

  const std::vector<std::string> expected = {"preloadEffect bt1.mp3",
                                             "playEffect bt1.mp3",
                                             "stopBackgroundMusic release",
                                             "stopBackgroundMusic release",
                                             "end",
                                             "setBackgroundMusicVolume 0.50",
                                             "playBackgroundMusic jazzjingle.mp3 once"};
  EXPECT_EQ(v.h.audio().calls(), expected);

  v.h.step();
  EXPECT_EQ(v.h.director().getRunningScene(), v.base);
  EXPECT_EQ(v.h.director().getSceneCount(), 1u);
  v.h.notifications().removeAllObservers(&observer);
}

TEST(ZukanBack, OpensBehindATitleFadeAndLeavesDuringAPendingPerson) {
  Visit v;
  v.unlockAll();
  v.hintSeen();
  v.base = engine::Scene::create();
  v.h.runScene(v.base);
  // As the title pushes it: the layer is the scene's first child.
  engine::Scene* scene = Zukan::scene();
  auto* z = dynamic_cast<Zukan*>(scene->getChildren().front());
  ASSERT_NE(z, nullptr);
  z->setSoundMode(1);
  v.h.director().pushScene(engine::TransitionFade::create(0.3f, scene));
  v.h.advance(0.5f);
  ASSERT_EQ(v.h.director().getRunningScene(), scene);
  v.z = z;

  // Touch a person, then leave before the detail view comes up.
  v.h.tapNode(v.visibleRows().front().portrait);
  ASSERT_EQ(z->getDetailPending(), 1);
  v.h.tapNode(z->getBackButton());
  v.h.advance(0.5f);
  EXPECT_EQ(v.h.director().getRunningScene(), v.base);
  EXPECT_EQ(v.h.notifications().postedNames(), std::vector<std::string>{"Zukan_End"});
}

}  // namespace
