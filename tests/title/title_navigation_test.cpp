// Leaving the title for a game, the encyclopedia, settings or help, and
// coming back.
#include <string>
#include <vector>

#include "encyclopedia/Zukan.h"
#include "game/EnemySprite.h"
#include "game/PlayLayer.h"
#include "roster/HumanData.h"
#include "screens/HelpLayer.h"
#include "screens/SettingLayer.h"
#include "tests/title/title_support.h"

namespace {

using titletest::methodsOf;
using titletest::takeHostCalls;
using titletest::TitleTest;

template <class T>
T* layerOnTop(harness::Harness& h) {
  std::vector<T*> all = h.findAll<T>();
  return all.size() == 1 ? all.front() : nullptr;
}

int countOf(const std::vector<std::string>& names, const std::string& name) {
  int n = 0;
  for (const auto& s : names) n += s == name ? 1 : 0;
  return n;
}

// The title's own steps come before anything the new screen does while it
// is set up.
void expectTitleStepsFirst(const std::vector<std::string>& calls,
                           const std::vector<std::string>& steps) {
  ASSERT_GE(calls.size(), steps.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + steps.size()), steps);
}

void expectBannerHiddenLast(const std::vector<std::string>& methods) {
  ASSERT_FALSE(methods.empty());
  EXPECT_EQ(methods.back(), "hideAdfuri_topJni");
  EXPECT_EQ(countOf(methods, "hideAdfuri_topJni"), 1);
}

class NavigationTest : public TitleTest {
 protected:
  // Plays the game on top to its end by touching each named face in turn.
  void winGame(PlayLayer* game) {
    std::vector<std::string> names;
    HumanData roster;
    roster.Init_Name_Array();
    for (int i = 0; i < kHumanCount; ++i) names.push_back(roster.GET_H_NAME(i));
    for (int i = 0; i < 40 && game->getGameActive() != 1; ++i) h().stepDt(0.25f);
    ASSERT_EQ(game->getGameActive(), 1) << "the countdown never ended";
    for (int found = 0; found < PlayLayer::kSlotCount; ++found) {
      h().stepDt(0.25f);
      auto* plate = dynamic_cast<engine::Label*>(game->getChildByTag(PlayLayer::kTagName));
      ASSERT_NE(plate, nullptr);
      EnemySprite* target = nullptr;
      for (engine::Node* n : game->getChildren()) {
        auto* face = dynamic_cast<EnemySprite*>(n);
        if (face && face->getTag() >= 1 && face->getTag() <= kHumanCount &&
            names[static_cast<size_t>(face->getTag() - 1)] == plate->getString()) {
          target = face;
        }
      }
      ASSERT_NE(target, nullptr) << plate->getString();
      h().tap(target->getPosition());
    }
    h().stepDt(0.25f, 8);
    ASSERT_EQ(game->getRemainingCount(), 0);
  }
};

TEST_F(NavigationTest, AGameFromTheTitleAndBackShowsTheNewLevel) {
  make();
  unlockFirst(55);  // level 11; a won game unlocks the 56th person
  start();
  ASSERT_EQ(badgePicture(), "SH_JP_11.png");
  h().advance(2);
  takeHostCalls();
  audio().clear();
  h().notifications().clearPostedNames();

  // Two taps in one frame, before the push takes effect: one game.
  tapTag(TopMenu::kTagNormalButton);
  tapTag(TopMenu::kTagExpertButton);
  tapTag(TopMenu::kTagZukanButton);
  EXPECT_EQ(menu->getStartBusy(), 1);
  EXPECT_EQ(menu->getZukanBusy(), 0);
  // Music off and the click, then whatever the game's set-up plays; the
  // banner is hidden after the set-up, once.
  expectTitleStepsFirst(audio().calls(), {"stopBackgroundMusic release", "preloadEffect bt1.mp3",
                                          "playEffect bt1.mp3"});
  expectBannerHiddenLast(methodsOf(takeHostCalls()));
  EXPECT_EQ(storedInt(progress::kResumeSoundKey), 1);
  EXPECT_EQ(child(TopMenu::kTagBadge), nullptr);
  for (int tag : {TopMenu::kTagPromotion1, TopMenu::kTagPromotion2, TopMenu::kTagRecommend}) {
    EXPECT_EQ(child(tag)->getOpacity(), 0) << tag;
  }
  // Stopped during the intro: portrait centred at scale 1, veil dark, logo and
  // subtitle shown.
  engine::Node* portrait = child(TopMenu::kTagPortrait);
  EXPECT_FLOAT_EQ(portrait->getPositionX(), W() / 2);
  EXPECT_FLOAT_EQ(portrait->getPositionY(), H() / 2);
  EXPECT_FLOAT_EQ(portrait->getScale(), 1.0f);
  EXPECT_EQ(child(TopMenu::kTagVeil)->getOpacity(), 220);
  EXPECT_EQ(child(TopMenu::kTagLogo)->getOpacity(), 255);
  EXPECT_EQ(child(TopMenu::kTagSubtitle)->getOpacity(), 255);
  // The logo at rest: its place over the subtitle's, not part way down a bounce.
  EXPECT_NEAR(
      child(TopMenu::kTagSubtitle)->getPositionY() - child(TopMenu::kTagLogo)->getPositionY(),
      (0.826f - 0.72f) * H(), 0.01f);

  h().step();
  ASSERT_EQ(h().director().getSceneCount(), 2u);
  auto* game = layerOnTop<PlayLayer>(h());
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->getGameType(), 1);
  EXPECT_EQ(game->getSoundMode(), 1);
  // A touch that still reaches a handler while the game is up does nothing.
  menu->START_Button2(nullptr, 0);
  menu->ZUKAN_Button(nullptr, 0);
  h().step();
  EXPECT_EQ(h().director().getSceneCount(), 2u);

  winGame(game);
  ASSERT_NE(game->getNewlyUnlocked(), 0);
  // The intro was stopped for good: its end never ran behind the game.
  EXPECT_EQ(menu->getDispJunbi(), 1);
  EXPECT_FALSE(h().logged("DISP_JUNBI_FLG　= [0] OFF"));

  h().clearLogs();
  audio().clear();
  h().tap(game->getChildByTag(PlayLayer::kTagStop)->getPosition());
  const std::vector<std::string>& posted = h().notifications().postedNames();
  EXPECT_EQ(countOf(posted, "Game_End"), 1);
  EXPECT_EQ(menu->getStartBusy(), 0);
  EXPECT_EQ(menu->getZukanBusy(), 0);
  EXPECT_EQ(menu->getDispJunbi(), 1);
  EXPECT_EQ(storedInt(progress::kResumeSoundKey), 0);
  EXPECT_EQ(menu->getLevel(), 10);
  EXPECT_EQ(badgePicture(), "SH_JP_10.png");
  // The game starts the title tune; the title does not start it again.
  EXPECT_EQ(audioCount("playBackgroundMusic jazzjingle.mp3 once"), 1);

  h().step();
  ASSERT_EQ(h().director().getSceneCount(), 1u);
  EXPECT_EQ(h().findAll<PlayLayer>().size(), 0u);
  EXPECT_EQ(child(TopMenu::kTagBadge)->getOpacity(), 0);
  finishIntro();
  EXPECT_EQ(menu->getDispJunbi(), 0);
  EXPECT_EQ(child(TopMenu::kTagBadge)->getOpacity(), 255);
  for (int tag : {TopMenu::kTagPromotion1, TopMenu::kTagPromotion2, TopMenu::kTagRecommend}) {
    EXPECT_EQ(child(tag)->getOpacity(), 255) << tag;
  }
  EXPECT_EQ(h().findAllByTag(TopMenu::kTagBadge).size(), 1u);
  EXPECT_EQ(h().findAllByTag(TopMenu::kTagPortrait).size(), 1u);
  EXPECT_EQ(audioCount("playBackgroundMusic"), 1);

  // Both games open again.
  tapTag(TopMenu::kTagExpertButton);
  h().step();
  ASSERT_EQ(h().director().getSceneCount(), 2u);
  game = layerOnTop<PlayLayer>(h());
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->getGameType(), 2);
}

TEST_F(NavigationTest, TheEncyclopediaBlocksTheGamesUntilItEnds) {
  start();
  finishIntro();
  takeHostCalls();
  audio().clear();
  tapTag(TopMenu::kTagZukanButton);
  tapTag(TopMenu::kTagNormalButton);
  EXPECT_EQ(menu->getZukanBusy(), 1);
  EXPECT_EQ(menu->getStartBusy(), 0);
  expectTitleStepsFirst(audio().calls(), {"stopBackgroundMusic release", "preloadEffect bt1.mp3",
                                          "playEffect bt1.mp3"});
  expectBannerHiddenLast(methodsOf(takeHostCalls()));
  EXPECT_EQ(storedInt(progress::kResumeSoundKey), 2);
  EXPECT_EQ(child(TopMenu::kTagLogo)->getOpacity(), 0);
  EXPECT_EQ(child(TopMenu::kTagSubtitle)->getOpacity(), 0);
  EXPECT_EQ(child(TopMenu::kTagBadge), nullptr);
  EXPECT_EQ(child(TopMenu::kTagVeil)->getOpacity(), 220);
  h().step();
  ASSERT_EQ(h().director().getSceneCount(), 2u);
  EXPECT_NE(dynamic_cast<engine::TransitionFade*>(top()), nullptr) << "a 0.3 s fade";
  h().advance(0.5f);
  auto* zukan = layerOnTop<Zukan>(h());
  ASSERT_NE(zukan, nullptr);

  menu->START_Button(nullptr, 0);
  menu->ZUKAN_Button(nullptr, 0);
  h().step();
  EXPECT_EQ(h().director().getSceneCount(), 2u);
  EXPECT_EQ(layerOnTop<Zukan>(h()), zukan);

  h().notifications().clearPostedNames();
  zukan->BackTitle();
  EXPECT_EQ(countOf(h().notifications().postedNames(), "Zukan_End"), 1);
  EXPECT_EQ(menu->getZukanBusy(), 0);
  EXPECT_EQ(menu->getStartBusy(), 0);
  EXPECT_EQ(storedInt(progress::kResumeSoundKey), 0);
  EXPECT_NE(child(TopMenu::kTagBadge), nullptr);
  h().advance(0.5f);
  ASSERT_EQ(h().director().getSceneCount(), 1u);
  finishIntro();
  EXPECT_EQ(child(TopMenu::kTagLogo)->getOpacity(), 255);
  EXPECT_EQ(child(TopMenu::kTagSubtitle)->getOpacity(), 255);
  tapTag(TopMenu::kTagNormalButton);
  h().step();
  EXPECT_NE(layerOnTop<PlayLayer>(h()), nullptr);
}

// Settings and help set no busy flag and no sound context; on their return
// the title starts its tune itself.
TEST_F(NavigationTest, SettingsAndHelpComeBackWithTheTitleTune) {
  for (int tag : {TopMenu::kTagSetting, TopMenu::kTagHelp}) {
    SCOPED_TRACE(tag);
    make();
    start();
    h().advance(1);
    takeHostCalls();
    audio().clear();
    tapTag(tag);
    expectTitleStepsFirst(audio().calls(), {"preloadEffect bt1.mp3", "playEffect bt1.mp3",
                                            "stopBackgroundMusic release"});
    expectBannerHiddenLast(methodsOf(takeHostCalls()));
    EXPECT_EQ(menu->getStartBusy(), 0);
    EXPECT_EQ(menu->getZukanBusy(), 0);
    EXPECT_EQ(storedInt(progress::kResumeSoundKey), 0);
    EXPECT_EQ(child(TopMenu::kTagBadge), nullptr);
    EXPECT_EQ(child(TopMenu::kTagPromotion1)->getOpacity(), 0);
    h().step();
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(top()), nullptr);
    h().advance(0.5f);
    audio().clear();
    if (tag == TopMenu::kTagSetting) {
      SettingLayer* settings = layerOnTop<SettingLayer>(h());
      ASSERT_NE(settings, nullptr);
      settings->BackTitle(nullptr, 0);
    } else {
      HelpLayer* help = layerOnTop<HelpLayer>(h());
      ASSERT_NE(help, nullptr);
      help->BackTitle(nullptr, 0);
    }
    EXPECT_EQ(audioCount("end"), 1);
    EXPECT_EQ(audioCount("playBackgroundMusic jazzjingle.mp3 once"), 1);
    EXPECT_EQ(menu->getDispJunbi(), 1);
    EXPECT_NE(child(TopMenu::kTagBadge), nullptr);
    h().advance(0.5f);
    ASSERT_EQ(h().director().getSceneCount(), 1u);
    finishIntro();
    EXPECT_EQ(child(TopMenu::kTagPromotion1)->getOpacity(), 255);
  }
}

TEST_F(NavigationTest, ALanguageChangedUnderTheSettingsRebuildsOnlyTheLabelledButtons) {
  for (bool change : {false, true}) {
    SCOPED_TRACE(change);
    make();
    start();
    finishIntro();
    engine::Node* before[] = {child(TopMenu::kTagNormalButton), child(TopMenu::kTagExpertButton),
                              child(TopMenu::kTagZukanButton)};
    engine::Node* recommend = child(TopMenu::kTagRecommend);
    engine::Node* promotion = child(TopMenu::kTagPromotion1);
    tapTag(TopMenu::kTagSetting);
    h().advance(0.5f);
    SettingLayer* settings = layerOnTop<SettingLayer>(h());
    ASSERT_NE(settings, nullptr);
    if (change) h().store().setIntegerForKey(progress::kLangKey, 1);
    settings->BackTitle(nullptr, 0);
    h().advance(0.5f);
    EXPECT_EQ(menu->getLangFlag(), change ? 1 : 0);
    const int tags[] = {TopMenu::kTagNormalButton, TopMenu::kTagExpertButton,
                        TopMenu::kTagZukanButton};
    const char* en[] = {titletexts::kNormalEn, titletexts::kExpertEn, titletexts::kListEn};
    const char* ja[] = {titletexts::kNormalJa, titletexts::kExpertJa, titletexts::kListJa};
    for (int i = 0; i < 3; ++i) {
      ASSERT_EQ(h().findAllByTag(tags[i]).size(), 1u);
      EXPECT_EQ(child(tags[i]) == before[i], !change) << tags[i];
      EXPECT_EQ(button(tags[i])->getTitleLabel()->getString(), change ? en[i] : ja[i]);
    }
    EXPECT_EQ(child(TopMenu::kTagRecommend), recommend);
    EXPECT_EQ(child(TopMenu::kTagPromotion1), promotion);
    // The rebuilt buttons work.
    tapTag(TopMenu::kTagNormalButton);
    h().step();
    EXPECT_NE(layerOnTop<PlayLayer>(h()), nullptr);
  }
}

// Leaving while the end step still fades the buttons in: they stay hidden
// until the next intro has ended.
TEST_F(NavigationTest, ButtonsHiddenByALeaveStayHiddenThroughTheNextIntro) {
  start();
  for (int i = 0; i < 400 && menu->getDispJunbi() == 1; ++i) h().step();
  ASSERT_EQ(menu->getDispJunbi(), 0);
  h().step(3);
  const int tags[] = {TopMenu::kTagPromotion1, TopMenu::kTagPromotion2, TopMenu::kTagRecommend};
  for (int tag : tags) ASSERT_LT(child(tag)->getOpacity(), 255) << "still fading in";
  tapTag(TopMenu::kTagHelp);
  h().advance(0.5f);
  HelpLayer* help = layerOnTop<HelpLayer>(h());
  ASSERT_NE(help, nullptr);
  help->BackTitle(nullptr, 0);
  h().advance(0.5f);
  ASSERT_EQ(h().director().getSceneCount(), 1u);
  for (int tag : tags) EXPECT_EQ(child(tag)->getOpacity(), 0) << tag;
  h().advance(4);
  EXPECT_EQ(menu->getDispJunbi(), 1);
  for (int tag : tags) EXPECT_EQ(child(tag)->getOpacity(), 0) << tag;
  h().advance(1);
  for (int tag : tags) EXPECT_EQ(child(tag)->getOpacity(), 255) << tag;
}

TEST_F(NavigationTest, TheTitleLeavesTheNotificationCentreWhenItGoes) {
  make();
  TopMenu* lone = TopMenu::create();
  ASSERT_NE(lone, nullptr);
  lone->retain();
  for (const char* name : {"Game_End", "Zukan_End", "Setting_End", "Help_End"}) {
    EXPECT_EQ(h().notifications().observerCount(name), 1) << name;
  }
  lone->release();
  engine::AutoreleasePool::instance().drain();
  for (const char* name : {"Game_End", "Zukan_End", "Setting_End", "Help_End"}) {
    EXPECT_EQ(h().notifications().observerCount(name), 0) << name;
    h().notifications().postNotification(name);  // reaches no one
  }
}

}  // namespace
