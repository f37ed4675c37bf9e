#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "progress/Progress.h"
#include "roster/HumanData.h"
#include "shell/bridge/ShareText.h"

namespace {

using share::Screen;
using share::Service;

const float R = progress::kNoRecord;

std::string ja() {
  return share::lines().titleJa;
}
std::string en() {
  return share::lines().titleEn;
}
std::string tail() {
  return std::string(share::lines().link) + share::lines().hashtags;
}

std::string jaName() {
  HumanData roster;
  roster.Init_Name_Array();
  return roster.GET_H_NAME(0);
}

// The first English roster name that the roster breaks over two lines.
std::string enNameWithLineBreak() {
  HumanData_E roster;
  roster.Init_Name_Array();
  for (std::size_t i = 0; i < roster.nameCount(); ++i) {
    const char* name = roster.GET_H_NAME(static_cast<int>(i));
    if (std::strchr(name, '\n')) return name;
  }
  return std::string();
}

struct Case {
  const char* what;
  std::string post;
  std::string expected;
};

void expectAll(const Case* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(cases[i].post, cases[i].expected) << cases[i].what;
  }
}

TEST(ShareText, FixedLinesAreWholeLines) {
  const share::Lines& l = share::lines();
  for (const char* line : {l.titleJa, l.titleEn, l.link, l.hashtags}) {
    std::string s = line;
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s.back(), '\n') << s;
    EXPECT_EQ(s.find('\n'), s.size() - 1) << s;
  }
  EXPECT_EQ(std::string(l.titleJa).front(), '[');
  EXPECT_EQ(std::string(l.titleEn), "[Zendara]\n");
  EXPECT_EQ(std::string(l.link).rfind("Google Play:https://", 0), 0u);
  EXPECT_NE(std::string(l.link).find("com.vorlane.zendara"), std::string::npos);
  EXPECT_EQ(std::string(l.hashtags), "#日本史 #幕末\n");

  const share::Addresses& a = share::addresses();
  for (const char* url : {a.appStorePage, a.promotion1, a.promotion2, a.publisherStorePage,
                          a.publisherSocialPage, a.publisherSite}) {
    std::string s = url;
    EXPECT_EQ(s.rfind("https://", 0), 0u) << s;
    EXPECT_LT(s.size(), 256u) << s;  // fits the launch buffer whole
  }
  EXPECT_NE(std::string(a.appStorePage).find("id=com.vorlane.zendara"), std::string::npos);
}

TEST(ShareText, ScoresLines) {
  const Case kCases[] = {
      {"ja, no records", share::scoresText(false, Service::Twitter, R, R),
       "ハイスコア\n初級 ー\n上級 ー\n"},
      {"ja, only Expert", share::scoresText(false, Service::Facebook, R, 61.5f),
       "ハイスコア\n初級 ー\n上級 61.500 秒\n"},
      {"ja, only Normal", share::scoresText(false, Service::Twitter, 8.25f, R),
       "ハイスコア\n初級 8.250 秒\n上級 ー\n"},
      {"en Facebook", share::scoresText(true, Service::Facebook, 45.5f, R),
       "BEST SCORE\nNORMAL 45.500 sec\nEXPERT ー\n"},
      {"en Facebook, no records", share::scoresText(true, Service::Facebook, R, R),
       "BEST SCORE\nNORMAL ー\nEXPERT ー\n"},
      {"en Twitter", share::scoresText(true, Service::Twitter, R, 123.456f),
       "NML ー\nEXP 123.456 sec\n"},
      {"en Twitter, both", share::scoresText(true, Service::Twitter, 30, 31),
       "NML 30.000 sec\nEXP 31.000 sec\n"},
  };
  expectAll(kCases, sizeof kCases / sizeof kCases[0]);
}

TEST(ShareText, StatusPosts) {
  const Case kCases[] = {
      {"ja, fresh player", share::statusPost(false, Service::Twitter, Screen::Title, 20, 0, R, R),
       ja() + "ハイスコア\n初級 ー\n上級 ー\nレベル 10級\n図鑑コンプ率 0.0 ％\n" + tail()},
      {"ja, only a type-2 record, level 10",
       share::statusPost(false, Service::Facebook, Screen::Encyclopedia, 10, 56, R, 61.5f),
       ja() + "ハイスコア\n初級 ー\n上級 61.500 秒\nレベル 初段\n図鑑コンプ率 50.5 ％\n" + tail()},
      {"ja, level 11", share::statusPost(false, Service::Twitter, Screen::Title, 11, 50, 40, 50),
       ja() + "ハイスコア\n初級 40.000 秒\n上級 50.000 秒\nレベル 1級\n図鑑コンプ率 45.0 ％\n" +
           tail()},
      {"ja, level 9", share::statusPost(false, Service::Twitter, Screen::Title, 9, 62, 45.5f, R),
       ja() + "ハイスコア\n初級 45.500 秒\n上級 ー\nレベル 2段\n図鑑コンプ率 55.9 ％\n" + tail()},
      {"ja, level 1", share::statusPost(false, Service::Facebook, Screen::Title, 1, 110, R, R),
       ja() + "ハイスコア\n初級 ー\n上級 ー\nレベル 10段\n図鑑コンプ率 99.1 ％\n" + tail()},
      {"ja, master",
       share::statusPost(false, Service::Facebook, Screen::Encyclopedia, 0, 111, 30, 31),
       ja() + "ハイスコア\n初級 30.000 秒\n上級 31.000 秒\nレベル 達人級\n図鑑コンプ率 100.0 ％\n" +
           tail()},
      {"en Twitter, 11 unlocked",
       share::statusPost(true, Service::Twitter, Screen::Title, 19, 11, 45.5f, R),
       en() + "NML 45.500 sec\nEXP ー\nComp 9.9 ％\n" + tail()},
      {"en Twitter, master", share::statusPost(true, Service::Twitter, Screen::Title, 0, 111, R, R),
       en() + "NML ー\nEXP ー\nComp 100.0 ％\n" + tail()},
      {"en Facebook, level 19",
       share::statusPost(true, Service::Facebook, Screen::Encyclopedia, 19, 11, R, R),
       en() + "BEST SCORE\nNORMAL ー\nEXPERT ー\nLevel [19]\nComp rate 9.9 ％\n" + tail()},
      {"en Facebook, master on the title",
       share::statusPost(true, Service::Facebook, Screen::Title, 0, 111, 30, 31),
       en() +
           "BEST SCORE\nNORMAL 30.000 sec\nEXPERT 31.000 sec\nLevel Master\nComp rate 100.0 ％\n" +
           tail()},
      {"en Facebook, master in the encyclopedia",
       share::statusPost(true, Service::Facebook, Screen::Encyclopedia, 0, 111, 30, 31),
       en() +
           "BEST SCORE\nNORMAL 30.000 sec\nEXPERT 31.000 sec\nLevel Master class\nComp rate 100.0 "
           "％\n" +
           tail()},
  };
  expectAll(kCases, sizeof kCases / sizeof kCases[0]);
}

TEST(ShareText, PersonPosts) {
  const std::string name = jaName();
  ASSERT_FALSE(name.empty());
  const std::string broken = enNameWithLineBreak();
  ASSERT_FALSE(broken.empty()) << "the English roster has names on two lines";
  const std::string jaLine = "えっ！「" + name + "」ってこんな人だったんだ！\n";
  const std::string enLine = "I'm Reading ”" + broken + "”'s Episode\n";
  const Case kCases[] = {
      {"ja, level 20", share::personPost(false, Service::Twitter, 20, name.c_str()),
       ja() + "レベル 10級\n" + jaLine + tail()},
      {"ja, level 10", share::personPost(false, Service::Facebook, 10, name.c_str()),
       ja() + "レベル 初段\n" + jaLine + tail()},
      {"ja, level 9", share::personPost(false, Service::Twitter, 9, name.c_str()),
       ja() + "レベル 2段\n" + jaLine + tail()},
      {"ja, master", share::personPost(false, Service::Facebook, 0, name.c_str()),
       ja() + "レベル 達人級\n" + jaLine + tail()},
      {"en Facebook, level 5", share::personPost(true, Service::Facebook, 5, broken.c_str()),
       en() + "Level [5] \n" + enLine + tail()},
      {"en Facebook, master", share::personPost(true, Service::Facebook, 0, broken.c_str()),
       en() + "Level Master class\n" + enLine + tail()},
      {"en Twitter, level 20", share::personPost(true, Service::Twitter, 20, broken.c_str()),
       en() + "Level 20 \n" + enLine + tail()},
      {"en Twitter, master", share::personPost(true, Service::Twitter, 0, broken.c_str()),
       en() + "Level Master\n" + enLine + tail()},
  };
  expectAll(kCases, sizeof kCases / sizeof kCases[0]);
}

TEST(ShareText, GameResultPosts) {
  const std::string name = jaName();
  const std::string broken = enNameWithLineBreak();
  const Case kCases[] = {
      {"ja, unlocked", share::gameResultPost(false, 12.345f, true, name.c_str(), true),
       ja() + "12.345秒でクリア!\n「" + name + "」が図鑑に追加!\n" + tail()},
      {"ja, won without unlock", share::gameResultPost(false, 12.345f, false, name.c_str(), true),
       ja() + "12.345秒 見切った!\n" + tail()},
      {"ja, lost", share::gameResultPost(false, 260.0f, false, name.c_str(), false),
       ja() + "260.000秒 む、無念じゃ!\n" + tail()},
      {"en, unlocked", share::gameResultPost(true, 9.5f, true, broken.c_str(), true),
       en() + "Comp Time 9.500sec!\n”" + broken + "”'s Info get!\n" + tail()},
      {"en, won without unlock", share::gameResultPost(true, 9.5f, false, broken.c_str(), true),
       en() + "Comp Time 9.500sec!\n" + tail()},
      {"en, lost", share::gameResultPost(true, 300.25f, false, broken.c_str(), false),
       en() + "Comp Time 300.250sec!\n" + tail()},
  };
  expectAll(kCases, sizeof kCases / sizeof kCases[0]);

  // Without a new unlock no person is named, whatever name the scene holds.
  for (bool english : {false, true}) {
    for (bool won : {false, true}) {
      const std::string& held = english ? broken : name;
      std::string post = share::gameResultPost(english, 40.0f, false, held.c_str(), won);
      EXPECT_EQ(post.find(held), std::string::npos) << post;
      EXPECT_EQ(share::gameResultPost(english, 40.0f, false, nullptr, won), post);
    }
  }
}

}  // namespace
