// How the title is built: its controls, the start-up sounds, the language
// flag and the sound flag it saves.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "layout/Pictures.h"
#include "screens/HelpLayer.h"
#include "screens/SaveNotice.h"
#include "tests/support/dialog_queries.h"
#include "tests/title/title_support.h"

namespace {

using titletest::TitleTest;

engine::Rect windowBox(const engine::Node* n) {
  engine::Rect box = n->boundingBox();
  if (const engine::Node* p = n->getParent()) box = p->nodeToWorldTransform().apply(box);
  return box;
}

TEST_F(TitleTest, ControlsStandWhereAndHowTheTitleDrawsThem) {
  start();
  const float W = 540, H = 960, b = W * 0.125f, yTop = H - 100 - b / 2;
  const struct {
    int tag;
    int z;
    const char* picture;
    float cx, cy, w, h;
  } rows[] = {
      {TopMenu::kTagNormalButton, 30207, "btn052_03.png", 0.5f * W, 0.35f * H - W / 20, W / 2,
       W / 10},
      {TopMenu::kTagExpertButton, 30209, "btn052_03.png", 0.5f * W, 0.275f * H - W / 20, W / 2,
       W / 10},
      {TopMenu::kTagZukanButton, 30210, "btn052_03.png", 0.5f * W, 0.2f * H - W / 20, W / 2,
       W / 10},
      {TopMenu::kTagSoundOn, 40002, "QV_BTN_S_ON.png", 0.7f * b, yTop, b, b},
      {TopMenu::kTagRanking, 40004, "QV_BTN_OUKAN.png", 1.9f * b, yTop, b, b},
      {TopMenu::kTagMoreGames, 40005, "QV_BTN_GAME.png", 3.1f * b, yTop, b, b},
      {TopMenu::kTagSetting, 40000, "QV_BTN_SETTING.png", W - 0.7f * b, yTop, b, b},
      {TopMenu::kTagHelp, 40001, "QV_BTN_QUES.png", W - 1.9f * b, yTop, b, b},
      {TopMenu::kTagBadge, 20004, "SH_JP_20.png", 0.9f * W, 0.4f * H, 1.5f * b, 1.5f * b},
      {TopMenu::kTagPromotion1, 30212, "PROMO_1.png", 0.1f * W, 0.24f * H, 1.3f * b, 1.3f * b},
      {TopMenu::kTagPromotion2, 30212, "PROMO_2.png", 0.9f * W, 0.24f * H, 1.3f * b, 1.3f * b},
      {TopMenu::kTagRecommend, 30211, "ZENMEN_OSUSUME.png", 0.1f * W, 0.4f * H, 1.3f * b, 1.3f * b},
      {TopMenu::kTagVeil, 1, "Black_BG.png", W / 2, H / 2, W, H},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tag);
    engine::ControlButton* button = this->button(r.tag);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getZOrder(), r.z);
    EXPECT_FALSE(button->getZoomOnTouchDown());
    engine::NineSliceSprite* bg = button->getBackgroundSpriteForState(engine::ControlState::Normal);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->getFileName(), r.picture);
    const engine::Rect box = windowBox(button);
    EXPECT_NEAR(box.midX(), r.cx, 0.5f);
    EXPECT_NEAR(box.midY(), r.cy, 0.5f);
    EXPECT_NEAR(box.size.width, r.w, 0.5f);
    EXPECT_NEAR(box.size.height, r.h, 0.5f);
  }
  // Only one of the two sound pictures exists.
  EXPECT_EQ(button(TopMenu::kTagSoundOff), nullptr);

  // The labelled buttons: pressed picture, black caption turning white.
  engine::ControlButton* normal = button(TopMenu::kTagNormalButton);
  EXPECT_EQ(normal->getBackgroundSpriteForState(engine::ControlState::Highlighted)->getFileName(),
            "btn052_03_PUSH.png");
  engine::Label* caption = normal->getTitleLabel();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->getFontName(), "Helvetica");
  EXPECT_FLOAT_EQ(caption->getFontSize(), W * 46 / 768);
  EXPECT_EQ(caption->getColor(), engine::Color3B::black());
  h().touchDown(0.5f * W, 0.35f * H - 5);
  EXPECT_EQ(caption->getColor(), engine::Color3B::white());
  h().touchMove(5, 5);  // dragged off: nothing starts
  h().touchUp(5, 5);
  EXPECT_EQ(caption->getColor(), engine::Color3B::black());
  EXPECT_EQ(menu->getStartBusy(), 0);

  // The background fills the screen from the lower-left corner, under the veil.
  std::vector<engine::Node*> atZero;
  for (engine::Node* n : menu->getChildren()) {
    if (n->getZOrder() == 0) atZero.push_back(n);
  }
  ASSERT_EQ(atZero.size(), 1u);
  const engine::Rect bg = windowBox(atZero.front());
  EXPECT_NEAR(bg.origin.x, 0, 0.01f);
  EXPECT_NEAR(bg.origin.y, 0, 0.01f);
  EXPECT_NEAR(bg.size.width, W, 0.5f);
}

// The icon row keeps its distance from the top edge while the fractions of H
// shrink: on the small phone, a tablet or a small window the subtitle's band
// moves down to start where the icons end (it must not hide under them, nor
// stand further off than the rounding), and on the 9:16 phones from 720 x 1280
// up the logo and subtitle keep their places.
TEST_F(TitleTest, TheSubtitleStaysOutFromUnderTheIcons) {
  struct Placed {
    float gap;  // from the icons' lower edge down to the band's upper edge, in icon heights
    float logoY, subtitleY;
  };
  auto place = [&](const engine::Size& size) {
    make("ja", size);
    EXPECT_NE(start(), nullptr);
    finishIntro();
    const engine::Rect subtitle = windowBox(child(TopMenu::kTagSubtitle));
    const engine::Rect icons = windowBox(button(TopMenu::kTagHelp));
    const engine::Rect logo = windowBox(child(TopMenu::kTagLogo));
    EXPECT_GE(logo.minY(), 0.f);
    EXPECT_LE(subtitle.maxY(), size.height);
    const Placed p{(icons.minY() - subtitle.maxY()) / icons.size.height,
                   child(TopMenu::kTagLogo)->getPositionY(),
                   child(TopMenu::kTagSubtitle)->getPositionY()};
    zendara::shutdownForTests();
    return p;
  };
  for (const engine::Size size : {engine::Size(540, 960), engine::Size(405, 720)}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const Placed p = place(size);
    EXPECT_NEAR(p.gap, 0.f, 0.01f);
    // The logo moves with the band, keeping its distance.
    EXPECT_NEAR(p.subtitleY - p.logoY, (0.826f - 0.72f) * size.height, 0.01f);
  }
  // Wider than 9:16 the pictures stand one above the other (next test); the
  // band still never hides under the icons.
  for (const engine::Size size :
       {engine::Size(768, 1024), engine::Size(1536, 2048), engine::Size(600, 800),
        engine::Size(480, 800), engine::Size(720, 1080)}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    EXPECT_GE(place(size).gap, -0.01f);
  }
  for (const engine::Size size :
       {engine::Size(720, 1280), engine::Size(1080, 1920), engine::Size(1080, 2160),
        engine::Size(1080, 2400), engine::Size(1440, 3200)}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    const Placed p = place(size);
    EXPECT_GE(p.gap, 0.f);
    EXPECT_FLOAT_EQ(p.logoY, 0.72f * size.height);
    EXPECT_FLOAT_EQ(p.subtitleY, 0.826f * size.height);
  }
}

// Wider than 9:16 (tablets, the web page's 3:4 column) the subtitle, the
// logo's letters, the portrait's face and the labelled buttons stand one
// above the other, top to bottom, and no control covers the letters or the
// face; the labelled buttons keep the 9:16 shape of half a column.
TEST_F(TitleTest, OnWideScreensNothingCoversTheLogoOrTheFace) {
  auto part = [](const engine::Node* n, const layout::PicturePart& p) {
    const engine::Rect box = windowBox(n);
    return engine::Rect(box.minX() + p.left * box.size.width,
                        box.minY() + p.bottom * box.size.height,
                        (p.right - p.left) * box.size.width, (p.top - p.bottom) * box.size.height);
  };
  auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
    return std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX()) > 1 &&
           std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY()) > 1;
  };
  for (const char* lang : {"ja", "en"}) {
    for (const engine::Size size :
         {engine::Size(768, 1024), engine::Size(1536, 2048), engine::Size(600, 800),
          engine::Size(480, 800), engine::Size(720, 1080)}) {
      SCOPED_TRACE(std::string(lang) + " " + std::to_string(size.width) + "x" +
                   std::to_string(size.height));
      make(lang, size);
      ASSERT_NE(start(), nullptr);
      finishIntro();
      const engine::Rect band = windowBox(child(TopMenu::kTagSubtitle));
      const engine::Rect letters = part(child(TopMenu::kTagLogo), layout::kLogoLetters);
      const engine::Rect face = part(child(TopMenu::kTagPortrait), layout::kTitlePortraitFace);
      const engine::Rect first = windowBox(button(TopMenu::kTagNormalButton));
      const engine::Rect icons = windowBox(button(TopMenu::kTagHelp));
      EXPECT_LE(band.maxY(), icons.minY() + 0.5f);
      EXPECT_LE(letters.maxY(), band.minY() + 0.5f);
      EXPECT_LE(face.maxY(), letters.minY() + 0.5f);
      EXPECT_LE(first.maxY(), face.minY() + 0.5f);
      EXPECT_GE(windowBox(button(TopMenu::kTagZukanButton)).minY(), 0.f);
      EXPECT_NEAR(first.size.width, 5 * first.size.height, 0.5f);
      std::vector<engine::ControlButton*> controls;
      menu->walk([&](engine::Node* n) {
        auto* c = dynamic_cast<engine::ControlButton*>(n);
        if (c && c->getTag() != TopMenu::kTagVeil) controls.push_back(c);
      });
      EXPECT_GE(controls.size(), 12u);
      for (engine::ControlButton* c : controls) {
        SCOPED_TRACE(c->getTag());
        EXPECT_FALSE(overlap(windowBox(c), letters));
        EXPECT_FALSE(overlap(windowBox(c), face));
      }
      zendara::shutdownForTests();
    }
  }
}

// From a tablet to the longest phones the background reaches the top edge
// (no band of the clear colour above it) and the veil darkens all of it.
TEST_F(TitleTest, BackgroundAndVeilCoverEveryPhoneShape) {
  for (const engine::Size size : {engine::Size(540, 960), engine::Size(768, 1024),
                                  engine::Size(1080, 2400), engine::Size(900, 2100)}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    make("ja", size);
    ASSERT_NE(start(), nullptr);
    engine::Node* bg = nullptr;
    for (engine::Node* n : menu->getChildren()) {
      if (n->getZOrder() == 0) bg = n;
    }
    ASSERT_NE(bg, nullptr);
    const engine::Rect box = windowBox(bg);
    EXPECT_NEAR(box.origin.y, 0, 0.01f);
    EXPECT_GE(box.maxY(), size.height);
    const engine::Rect veil = windowBox(button(TopMenu::kTagVeil));
    EXPECT_NEAR(veil.origin.y, 0, 0.01f);
    EXPECT_GE(veil.maxY(), size.height - 0.01f);
    zendara::shutdownForTests();
  }
}

TEST_F(TitleTest, TheChimePlaysBeforeTheOneSecondHoldAndTheTuneFollowsAfterAFifth) {
  make();
  h().store().setIntegerForKey(progress::kResumeSoundKey, 2);
  std::vector<size_t> holdsBeforeChime;
  probe().onEffect = [&](const std::string&) { holdsBeforeChime.push_back(h().sleeps().size()); };
  start();
  probe().onEffect = nullptr;
  EXPECT_EQ(holdsBeforeChime, std::vector<size_t>{0});
  // The hold is recorded, not slept.
  EXPECT_EQ(h().sleeps(), std::vector<unsigned>{1});
  EXPECT_EQ(storedInt(progress::kResumeSoundKey), 0);
  EXPECT_EQ(audio().calls(),
            (std::vector<std::string>{"preloadEffect one01.mp3", "playEffect one01.mp3"}));
  EXPECT_TRUE(h().logged("TopMenu::Set_Sound_type() NOW_SOUND_TYPE=[0]-------------------------"));

  h().advance(0.1f);
  EXPECT_EQ(audioCount("playBackgroundMusic"), 0);
  h().advance(0.15f);
  const std::vector<std::string> tune = {"preloadEffect one01.mp3",
                                         "playEffect one01.mp3",
                                         "end",
                                         "setBackgroundMusicVolume 0.50",
                                         "preloadBackgroundMusic jazzjingle.mp3",
                                         "playBackgroundMusic jazzjingle.mp3 once"};
  EXPECT_EQ(audio().calls(), tune);
  h().advance(6);
  EXPECT_EQ(audio().calls(), tune) << "the tune plays once and nothing else starts";
  // Building the title calls nothing on the host.
  EXPECT_TRUE(titletest::takeHostCalls().empty());
}

// The tests below compare against the shared captions, so a changed word
// would pass them; these are the player's words and stay pinned here.
TEST(TitleTexts, TheGameButtonsSayThePlayersWords) {
  const struct {
    const char* shared;
    const char* words;
  } rows[] = {
      {titletexts::kNormalJa, "開国！初級編"}, {titletexts::kNormalEn, "Play (Normal)"},
      {titletexts::kExpertJa, "開国！上級編"}, {titletexts::kExpertEn, "Play (Expert)"},
      {titletexts::kListJa, "ルフェラ"},       {titletexts::kListEn, "Zendara List"},
  };
  for (const auto& r : rows) EXPECT_STREQ(r.shared, r.words);
}

TEST_F(TitleTest, TheDeviceLanguageDecidesWhateverTheStoreHeld) {
  const struct {
    const char* device;
    int stored;
    int flag;
    const char* normal;
    const char* expert;
    const char* list;
  } rows[] = {
      {"ja", 1, 0, titletexts::kNormalJa, titletexts::kExpertJa, titletexts::kListJa},
      {"en", 0, 1, titletexts::kNormalEn, titletexts::kExpertEn, titletexts::kListEn},
      {"fr", 0, 1, titletexts::kNormalEn, titletexts::kExpertEn, titletexts::kListEn},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.device);
    make(r.device);
    h().store().setIntegerForKey(progress::kLangKey, r.stored);
    h().store().flush();
    start();
    EXPECT_EQ(menu->getLangFlag(), r.flag);
    // Written and flushed: a new process reads it back.
    EXPECT_EQ(persistedInt(progress::kLangKey), r.flag);
    EXPECT_EQ(button(TopMenu::kTagNormalButton)->getTitleLabel()->getString(), r.normal);
    EXPECT_EQ(button(TopMenu::kTagExpertButton)->getTitleLabel()->getString(), r.expert);
    EXPECT_EQ(button(TopMenu::kTagZukanButton)->getTitleLabel()->getString(), r.list);
    h().advance(0.3f);
    auto* logo = dynamic_cast<engine::Sprite*>(child(TopMenu::kTagLogo));
    auto* subtitle = dynamic_cast<engine::Sprite*>(child(TopMenu::kTagSubtitle));
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(logo->getFileName(), r.flag ? "Tovira_EN.png" : "Tovira.png");
    EXPECT_EQ(subtitle->getFileName(), r.flag ? "GAMEDE_E.png" : "GAMEDE.png");
    const char* recommend = r.flag ? "ZENMEN_APP.png" : "ZENMEN_OSUSUME.png";
    EXPECT_EQ(button(TopMenu::kTagRecommend)
                  ->getBackgroundSpriteForState(engine::ControlState::Normal)
                  ->getFileName(),
              recommend);
    EXPECT_EQ(button(TopMenu::kTagPromotion1)
                  ->getBackgroundSpriteForState(engine::ControlState::Normal)
                  ->getFileName(),
              r.flag ? "PROMO_1_EN.png" : "PROMO_1.png");
  }
}

TEST_F(TitleTest, WithSoundOffNothingSoundsAndTheSoundContextKeepsItsValue) {
  make();
  h().store().setIntegerForKey(progress::kSoundKey, 0);
  h().store().setIntegerForKey(progress::kResumeSoundKey, 2);
  start();
  EXPECT_EQ(menu->getSoundFlag(), 0);
  EXPECT_NE(button(TopMenu::kTagSoundOff), nullptr);
  EXPECT_EQ(button(TopMenu::kTagSoundOn), nullptr);
  EXPECT_EQ(button(TopMenu::kTagSoundOff)
                ->getBackgroundSpriteForState(engine::ControlState::Normal)
                ->getFileName(),
            "QV_BTN_S_OFF2.png");
  EXPECT_EQ(h().sleeps(), std::vector<unsigned>{1}) << "the hold is there without the chime";
  finishIntro();
  tapTag(TopMenu::kTagRanking);
  tapTag(TopMenu::kTagBadge);
  ASSERT_NE(child(TopMenu::kTagPopup), nullptr);
  h().tapNode(popupItem(102));
  EXPECT_EQ(child(TopMenu::kTagPopup), nullptr);
  tapTag(TopMenu::kTagNormalButton);
  h().step();
  ASSERT_EQ(h().director().getSceneCount(), 2u);
  for (const std::string& call : audio().calls()) {
    EXPECT_EQ(call.rfind("play", 0), std::string::npos) << call;
  }
  EXPECT_EQ(storedInt(progress::kResumeSoundKey), 2);
  EXPECT_EQ(storedInt(progress::kSoundKey), 0);
}

TEST_F(TitleTest, TheSoundSwitchSavesTheFlagAndTurningItOnWaitsForTheNextTune) {
  start();
  finishIntro();
  audio().clear();

  tapTag(TopMenu::kTagSoundOn);
  EXPECT_EQ(menu->getSoundFlag(), 0);
  EXPECT_EQ(button(TopMenu::kTagSoundOn), nullptr);
  ASSERT_NE(button(TopMenu::kTagSoundOff), nullptr);
  EXPECT_EQ(audio().calls(), std::vector<std::string>{"stopBackgroundMusic release"});
  EXPECT_EQ(persistedInt(progress::kSoundKey), 0);

  audio().clear();
  tapTag(TopMenu::kTagSoundOff);
  EXPECT_EQ(menu->getSoundFlag(), 1);
  EXPECT_EQ(button(TopMenu::kTagSoundOff), nullptr);
  ASSERT_NE(button(TopMenu::kTagSoundOn), nullptr);
  EXPECT_EQ(audio().calls(),
            (std::vector<std::string>{"preloadEffect bt1.mp3", "playEffect bt1.mp3"}));
  EXPECT_EQ(persistedInt(progress::kSoundKey), 1);
  h().advance(3);
  EXPECT_EQ(audioCount("playBackgroundMusic"), 0);

  // The next title tune: coming back from help.
  tapTag(TopMenu::kTagHelp);
  h().advance(0.5f);
  auto* help = dynamic_cast<HelpLayer*>(
      h().findAll<HelpLayer>().empty() ? nullptr : h().findAll<HelpLayer>().front());
  ASSERT_NE(help, nullptr);
  audio().clear();
  help->BackTitle(nullptr, 0);
  EXPECT_EQ(audioCount("playBackgroundMusic jazzjingle.mp3 once"), 1);
}

TEST_F(TitleTest, AFolderThatCannotBeSavedToIsToldOnceAtStart) {
  for (const char* lang : {"ja", "en"}) {
    SCOPED_TRACE(lang);
    make(lang);
    h().store().failFlushesWith(EROFS);
    start();
    auto dialogs = testsupport::dialogsOf(menu);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->getZOrder(), 100001);
    const int langFlag = std::string(lang) == "en" ? 1 : 0;
    const std::string text = testsupport::dialogText(dialogs[0])->getString();
    EXPECT_EQ(text, SaveNotice::failureText(h().store(), langFlag));
    EXPECT_NE(text.find(langFlag == 1 ? "Progress cannot be saved" : "進行状況を保存できません"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(langFlag == 1 ? "read-only" : "読み取り専用"), std::string::npos) << text;
    finishIntro();
    h().tapNode(testsupport::dialogButton(dialogs[0], 102));
    h().step();
    EXPECT_TRUE(testsupport::dialogsOf(menu).empty());
    // Later saves fail the same way: no second dialog.
    tapTag(TopMenu::kTagSoundOn);
    h().step();
    EXPECT_TRUE(testsupport::dialogsOf(menu).empty());
    EXPECT_EQ(menu->getSoundFlag(), 0);  // the switch still works for this run
  }
}

}  // namespace
