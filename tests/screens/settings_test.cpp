#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "progress/Progress.h"
#include "screens/FSAlertLayer.h"
#include "screens/SaveNotice.h"
#include "screens/SettingLayer.h"
#include "shell/bridge/ShareText.h"
#include "tests/screens/screens_fixture.h"

namespace {

using screenstest::countPosted;
using screenstest::dialogButton;
using screenstest::dialogsOf;
using screenstest::dialogText;
using screenstest::windowRect;

struct Language {
  const char* name;
  int flag;
  const char* confirm;
  const char* done;
  const char* thanks;
  const char* resetCaption;
  const char* reviewCaption;
  const char* iconBack;
  const char* iconFront;
};

const std::vector<Language> kLanguages = {
    {"ja", 0, settingtexts::kConfirmJa, settingtexts::kDoneJa, settingtexts::kThanksJa,
     settingtexts::kResetJa, settingtexts::kReviewJa, "RUFERA_MARU_0.png", "RUFERA_MARU_1.png"},
    {"en", 1, settingtexts::kConfirmEn, settingtexts::kDoneEn, settingtexts::kThanksEn,
     settingtexts::kResetEn, settingtexts::kReviewEn, "RUFERA_MARU_EN_0.png",
     "RUFERA_MARU_EN_1.png"},
};

// The tests read the dialogs' and buttons' words from settingtexts; this one
// holds them to the words the player reads, so a changed text still fails.
TEST(SettingTexts, TheScreenSaysThePlayersWords) {
  const struct {
    const char* shared;
    const char* words;
  } cases[] = {
      {settingtexts::kConfirmJa,
       "図鑑データを削除します。\n図鑑データを消すとレベルに\n応じたミッションを最初から\n行うこと"
       "に"
       "なります。　　　\n\n本当によろしいですか？\n　\n　\n"},
      {settingtexts::kConfirmEn,
       "If you delete the game data,\nthen the data of the person\nillustrated book also "
       "disappears.\n\nReally you want to delete?　\n　\n"},
      {settingtexts::kDoneJa, "図鑑データを削除しました。\n　\n　\n"},
      {settingtexts::kDoneEn, "Remove complete \nthe game data.\n　\n　\n"},
      {settingtexts::kThanksJa,
       "レビューいただき誠に\nありがとうございます！\n大変励みになります！\n感謝！\n"},
      {settingtexts::kThanksEn, "Thank you for your review!\n"},
      {settingtexts::kResetJa, "ゲームデータ初期化"},
      {settingtexts::kResetEn, "Init Game Data"},
      {settingtexts::kReviewJa, "レビューする"},
      {settingtexts::kReviewEn, "Review"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.shared, c.words);
}

// Saved progress of a player who has unlocked everyone, with records.
void fillProgress(engine::SettingsStore& s, int lang) {
  for (int i = 0; i < progress::kPersonCount; ++i) s.setIntegerForKey(progress::unlockKey(i), 1);
  s.setIntegerForKey(progress::unlockKey(111), 1);  // beyond the roster: not the reset's
  s.setIntegerForKey(progress::kHumanOpenKey, 1);
  s.setFloatForKey(progress::kHighscore1, 31.5f);
  s.setFloatForKey(progress::kHighscore2, 40.25f);
  s.setFloatForKey(progress::kHighscore3, 52.125f);
  s.setFloatForKey(progress::kHighscoreShokyu, 31.5f);
  s.setFloatForKey(progress::kHighscoreJoukyu, 44.75f);
  s.setIntegerForKey(progress::kLangKey, lang);
  s.setIntegerForKey(progress::kSoundKey, 1);
  s.setIntegerForKey(progress::kResumeSoundKey, 2);
  s.setIntegerForKey(progress::kAdCounterKey, 3);
  s.flush();
}

// Everything except the unlock keys 0..110 and "HUMAN_OPEN_KEY".
void expectKeptKeys(const engine::SettingsStore& s, int lang) {
  EXPECT_EQ(s.getIntegerForKey(progress::unlockKey(111), 0), 1);
  EXPECT_FLOAT_EQ(s.getFloatForKey(progress::kHighscore1, 0), 31.5f);
  EXPECT_FLOAT_EQ(s.getFloatForKey(progress::kHighscore2, 0), 40.25f);
  EXPECT_FLOAT_EQ(s.getFloatForKey(progress::kHighscore3, 0), 52.125f);
  EXPECT_FLOAT_EQ(s.getFloatForKey(progress::kHighscoreShokyu, 0), 31.5f);
  EXPECT_FLOAT_EQ(s.getFloatForKey(progress::kHighscoreJoukyu, 0), 44.75f);
  EXPECT_EQ(s.getIntegerForKey(progress::kLangKey, -1), lang);
  EXPECT_EQ(s.getIntegerForKey(progress::kSoundKey, -1), 1);
  EXPECT_EQ(s.getIntegerForKey(progress::kResumeSoundKey, -1), 2);
  EXPECT_EQ(s.getIntegerForKey(progress::kAdCounterKey, -1), 3);
}

int unlockedOfRoster(const engine::SettingsStore& s) {
  return progress::unlockedCount(s, progress::kPersonCount);
}

std::string launchLine(const char* address) {
  return std::string("NetLauncher::launchUrl() [") + address + "]";
}

class SettingsTest : public ::testing::Test {
 protected:
  void open(int soundMode = 1) {
    engine::Scene* scene = SettingLayer::scene();
    layer = screenstest::layerOf<SettingLayer>(scene);
    ASSERT_NE(layer, nullptr);
    layer->setSoundMode(soundMode);
    screenstest::pushOverBase(h, scene);
    ASSERT_EQ(h.runningScene(), scene);
    h.audio().clear();
    h.clearLogs();
  }

  FSAlertLayer* onlyDialog() {
    auto dialogs = dialogsOf(layer);
    EXPECT_EQ(dialogs.size(), 1u);
    if (dialogs.size() != 1) return nullptr;
    EXPECT_EQ(dialogs[0]->getZOrder(), 100001);
    return dialogs[0];
  }

  screenstest::ScreenHarness h;
  SettingLayer* layer = nullptr;
};

TEST_F(SettingsTest, CancelInTheResetConfirmationChangesNothing) {
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(lang.name);
    fillProgress(h.store(), lang.flag);
    open();
    const int flushes = h.store().flushCount();

    h.tapNode(layer->resetButton());
    FSAlertLayer* confirm = onlyDialog();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(dialogText(confirm)->getString(), lang.confirm);
    EXPECT_FLOAT_EQ(dialogText(confirm)->getFontSize(), 540 * 44.f / 768);
    ASSERT_NE(dialogButton(confirm, 103), nullptr);  // OK and Cancel

    h.tapNode(dialogButton(confirm, 103));
    EXPECT_TRUE(dialogsOf(layer).empty());
    EXPECT_EQ(h.store().flushCount(), flushes);
    EXPECT_EQ(unlockedOfRoster(h.store()), 111);
    EXPECT_EQ(h.store().getIntegerForKey(progress::kHumanOpenKey, 0), 1);
    expectKeptKeys(h.store(), lang.flag);
    EXPECT_EQ(h.audio().count("playEffect bt1.mp3"), 2);  // reset button, cancel
    h.step();
  }
}

TEST_F(SettingsTest, OkClearsExactlyTheUnlocksThenShowsTheNotice) {
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(lang.name);
    fillProgress(h.store(), lang.flag);
    open();

    h.tapNode(layer->resetButton());
    FSAlertLayer* confirm = onlyDialog();
    ASSERT_NE(confirm, nullptr);
    h.tapNode(dialogButton(confirm, 102));

    EXPECT_EQ(unlockedOfRoster(h.store()), 0);
    EXPECT_EQ(h.store().getIntegerForKey(progress::kHumanOpenKey, -1), 0);
    expectKeptKeys(h.store(), lang.flag);
    // Saved at once, as a new process would read it.
    h.reopenStore();
    EXPECT_EQ(unlockedOfRoster(h.store()), 0);
    EXPECT_EQ(h.store().getIntegerForKey(progress::kHumanOpenKey, -1), 0);
    expectKeptKeys(h.store(), lang.flag);

    FSAlertLayer* done = onlyDialog();
    ASSERT_NE(done, nullptr);
    EXPECT_NE(done, confirm);
    EXPECT_EQ(dialogText(done)->getString(), lang.done);
    EXPECT_EQ(done->getChildByTag(101)->getChildrenCount(), 1u);  // OK alone
    h.step();

    h.tapNode(dialogButton(done, 102));
    EXPECT_TRUE(dialogsOf(layer).empty());
    EXPECT_EQ(h.audio().count("playEffect bt1.mp3"), 3);  // reset, OK, notice OK
    h.step();
  }
}

TEST_F(SettingsTest, AResetTheDiskRefusesIsNeverCalledDone) {
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(lang.name);
    fillProgress(h.store(), lang.flag);
    open();
    h.store().failFlushesWith(ENOSPC);

    h.tapNode(layer->resetButton());
    FSAlertLayer* confirm = onlyDialog();
    ASSERT_NE(confirm, nullptr);
    h.tapNode(dialogButton(confirm, 102));

    // Nothing was removed, in memory or on disk, and the screen says so.
    EXPECT_EQ(unlockedOfRoster(h.store()), progress::kPersonCount);
    FSAlertLayer* failed = onlyDialog();
    ASSERT_NE(failed, nullptr);
    const std::string text = dialogText(failed)->getString();
    EXPECT_NE(text, lang.done);
    EXPECT_EQ(text, SaveNotice::resetFailedText(h.store(), lang.flag));
    EXPECT_NE(text.find(lang.flag == 1 ? "the disk is full" : "ディスクがいっぱいです"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("settings.txt"), std::string::npos) << text;
    h.step();
    h.tapNode(dialogButton(failed, 102));
    EXPECT_TRUE(dialogsOf(layer).empty());
    h.step();
    h.reopenStore();
    EXPECT_EQ(unlockedOfRoster(h.store()), progress::kPersonCount);
  }
}

TEST_F(SettingsTest, ReviewOpensTheStorePageAndThanksAtOnce) {
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(lang.name);
    h.store().setIntegerForKey(progress::kLangKey, lang.flag);
    open();

    h.tapNode(layer->reviewButton());
    EXPECT_EQ(h.countLogged(launchLine(share::addresses().appStorePage)), 1);
    FSAlertLayer* thanks = onlyDialog();
    ASSERT_NE(thanks, nullptr);
    EXPECT_EQ(dialogText(thanks)->getString(), lang.thanks);
    EXPECT_EQ(thanks->getChildByTag(101)->getChildrenCount(), 1u);

    h.tapNode(dialogButton(thanks, 102));
    EXPECT_TRUE(dialogsOf(layer).empty());
    EXPECT_EQ(h.countLogged("NetLauncher::launchUrl()"), 1);
    h.step();
  }
}

TEST_F(SettingsTest, LinkButtonsOpenTheirPagesWithoutDialog) {
  open();
  const share::Addresses& a = share::addresses();
  const struct {
    const char* name;
    engine::ControlButton* button;
    const char* address;
  } cases[] = {
      {"icon", layer->storeButton(), a.appStorePage},
      {"publisher store page", layer->publisherButton(1), a.publisherStorePage},
      {"publisher social page", layer->publisherButton(2), a.publisherSocialPage},
      {"publisher site", layer->publisherButton(3), a.publisherSite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.button, nullptr);
    h.clearLogs();
    h.audio().clear();
    const engine::Vec2 p = harness::Harness::centreOf(c.button);
    h.touchDown(p.x, p.y);
    EXPECT_FALSE(h.logged("NetLauncher::launchUrl()"));  // acts on touch-up
    h.touchUp(p.x, p.y);
    EXPECT_EQ(h.countLogged("NetLauncher::launchUrl()"), 1);
    EXPECT_EQ(h.countLogged(launchLine(c.address)), 1);
    EXPECT_EQ(h.audio().count("playEffect bt1.mp3"), 1);
    EXPECT_TRUE(dialogsOf(layer).empty());
  }
}

TEST_F(SettingsTest, ControlsCoverTheirPlaces) {
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(lang.name);
    h.store().setIntegerForKey(progress::kLangKey, lang.flag);
    open();
    const float W = 540, H = 960, a = W * 0.4f, yI = H - a / 2 - a * 0.24f;

    // Labelled buttons hang from their top centre, 0.6W x 0.12W.
    const struct {
      engine::ControlButton* button;
      float top;
      const char* caption;
      engine::Color3B colour;
      int order;
      const char* picture;
      const char* pressed;
    } labelled[] = {
        {layer->resetButton(), 0.24f * H, lang.resetCaption, engine::Color3B::white(), 7,
         "btn052_01.png", "btn052_08.png"},
        {layer->reviewButton(), 0.36f * H, lang.reviewCaption, engine::Color3B::black(), 8,
         "btn052_03.png", "btn052_03_PUSH.png"},
    };
    for (const auto& l : labelled) {
      SCOPED_TRACE(l.caption);
      const engine::Rect r = windowRect(l.button);
      EXPECT_NEAR(r.midX(), W / 2, 0.01);
      EXPECT_NEAR(r.maxY(), l.top, 0.01);
      EXPECT_NEAR(r.size.width, 0.6f * W, 0.01);
      EXPECT_NEAR(r.size.height, 0.12f * W, 0.01);
      EXPECT_EQ(l.button->getZOrder(), l.order);
      engine::Label* caption = l.button->getTitleLabel();
      ASSERT_NE(caption, nullptr);
      EXPECT_EQ(caption->getString(), l.caption);
      EXPECT_EQ(caption->getColor(), l.colour);
      // The caption is drawn at the font size and fits inside its button.
      const engine::Rect c = windowRect(caption);
      EXPECT_NEAR(caption->nodeToWorldTransform().d, 1.f, 1e-4);
      EXPECT_GT(c.size.width, 0.f);
      EXPECT_LT(c.size.width, r.size.width);
      EXPECT_NEAR(c.midY(), r.midY(), 0.01);
      EXPECT_EQ(l.button->getBackgroundSpriteForState(engine::ControlState::Normal)->getFileName(),
                l.picture);
      EXPECT_EQ(
          l.button->getBackgroundSpriteForState(engine::ControlState::Highlighted)->getFileName(),
          l.pressed);
    }

    const struct {
      const char* name;
      engine::ControlButton* button;
      float x, y, side;
      int order;
    } squares[] = {
        {"icon store button", layer->storeButton(), W / 2, H - a / 2 - 120, a, 8},
        {"publisher 1", layer->publisherButton(1), W / 2, H / 2, 0.3f * W, 8},
        {"publisher 2", layer->publisherButton(2), 0.175f * W, H / 2, 0.3f * W, 9},
        {"publisher 3", layer->publisherButton(3), 0.825f * W, H / 2, 0.3f * W, 10},
    };
    for (const auto& s : squares) {
      SCOPED_TRACE(s.name);
      const engine::Rect r = windowRect(s.button);
      EXPECT_NEAR(r.midX(), s.x, 0.01);
      EXPECT_NEAR(r.midY(), s.y, 0.01);
      EXPECT_NEAR(r.size.width, s.side, 0.01);
      EXPECT_NEAR(r.size.height, s.side, 0.01);
      EXPECT_EQ(s.button->getZOrder(), s.order);
    }

    EXPECT_EQ(layer->iconBackFace()->getFileName(), lang.iconBack);
    EXPECT_EQ(layer->iconFrontFace()->getFileName(), lang.iconFront);
    EXPECT_EQ(layer->iconBackFace()->getZOrder(), 40006);
    EXPECT_EQ(layer->iconFrontFace()->getZOrder(), 40005);
    EXPECT_NEAR(windowRect(layer->iconBackFace()).midY(), yI, 0.01);
    auto* version = dynamic_cast<engine::Label*>(layer->getChildByTag(40007));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getString(), "Version 1.6");
    EXPECT_EQ(version->getPosition(), engine::Vec2(W / 2, yI - a / 2 - 30));
    EXPECT_EQ(layer->backButton()->getZOrder(), 20000);
    EXPECT_EQ(layer->pulsingOverlay()->getZOrder(), 1);
    ASSERT_NE(layer->sparkle(), nullptr);
    EXPECT_EQ(layer->sparkle()->getTotalParticles(), 500);
    EXPECT_EQ(layer->sparkle()->getZOrder(), 40004);
    EXPECT_EQ(layer->sparkle()->getPosition(), engine::Vec2(W / 2, yI));
    EXPECT_FLOAT_EQ(layer->sparkle()->getLife(), 2);
    EXPECT_FLOAT_EQ(layer->sparkle()->getLifeVar(), 2);
    EXPECT_FLOAT_EQ(layer->sparkle()->getSpeed(), 200);
    EXPECT_FLOAT_EQ(layer->sparkle()->getDuration(), engine::ParticleSystem::kDurationInfinity);
    EXPECT_EQ(layer->sparkle()->getEmitterMode(), engine::ParticleSystem::Mode::Radius);
    EXPECT_FLOAT_EQ(layer->sparkle()->getRotatePerSecond(), 90);
  }
}

TEST_F(SettingsTest, IconTurnsOneFaceEveryFiveSeconds) {
  open();
  engine::Sprite* back = layer->iconBackFace();
  engine::Sprite* front = layer->iconFrontFace();
  const struct {
    float at;  // seconds since the screen was shown
    bool backVisible, frontVisible;
    float angle;  // of the visible face
  } timeline[] = {
      {1.25f, true, false, 45},   // back face turning away
      {3.75f, false, true, 315},  // front face turning in
      {6.25f, false, true, 45},   // front face turning away
      {8.75f, true, false, 315},  // back face turning in
      {11.25f, true, false, 45},  // and again
      {13.75f, false, true, 315},
  };
  float now = 1.f / 60;  // the frame that showed the screen
  for (const auto& t : timeline) {
    SCOPED_TRACE(t.at);
    h.advance(t.at - now);
    now = t.at;
    EXPECT_EQ(back->isVisible(), t.backVisible);
    EXPECT_EQ(front->isVisible(), t.frontVisible);
    engine::Sprite* shown = t.backVisible ? back : front;
    EXPECT_NEAR(shown->getFlipAngle(), t.angle, 2.f);
  }
}

TEST_F(SettingsTest, OverlayPulses) {
  open();
  engine::Sprite* overlay = layer->pulsingOverlay();
  EXPECT_NEAR(overlay->getOpacity(), 80, 3);
  h.advance(2.5f);
  EXPECT_NEAR(overlay->getOpacity(), 255, 3);
  h.advance(2.5f);
  EXPECT_NEAR(overlay->getOpacity(), 80, 3);
  h.advance(2.5f);
  EXPECT_NEAR(overlay->getOpacity(), 255, 3);
}

// Left alone, the pulse settles at its lowest, the sparkle's last petals
// fade and the icon stops face-on, so the screen stops redrawing them; a
// touch anywhere (which still reaches the button under it) brings all back.
TEST_F(SettingsTest, LeftAloneThePulseAndTheSparkleRestUntilATouch) {
  open();
  engine::Sprite* overlay = layer->pulsingOverlay();
  engine::ParticleSystem* sparkle = layer->sparkle();
  h.advance(SettingLayer::kRestAfter - 0.5f);
  EXPECT_FALSE(layer->isResting());
  EXPECT_TRUE(sparkle->isActive());
  h.advance(1.f);
  EXPECT_TRUE(layer->isResting());
  h.advance(4.5f);  // the pulse down, the longest petal's life over
  EXPECT_NEAR(overlay->getOpacity(), 80, 1);
  EXPECT_EQ(sparkle->getParticleCount(), 0);
  h.advance(5.f);
  EXPECT_NEAR(overlay->getOpacity(), 80, 1) << "stays at rest";
  EXPECT_EQ(sparkle->getParticleCount(), 0);
  EXPECT_TRUE(layer->iconBackFace()->isVisible());
  EXPECT_FALSE(layer->iconFrontFace()->isVisible());
  EXPECT_FLOAT_EQ(layer->iconBackFace()->getFlipAngle(), 0.f);

  h.tapNode(layer->resetButton());
  EXPECT_FALSE(layer->isResting());
  EXPECT_NE(onlyDialog(), nullptr) << "the touch reached the button";
  h.advance(2.5f);
  EXPECT_NEAR(overlay->getOpacity(), 255, 3) << "pulsing again";
  EXPECT_GT(sparkle->getParticleCount(), 0);
  h.advance(1.25f);
  EXPECT_NEAR(layer->iconFrontFace()->getFlipAngle(), 315, 2.f) << "turning again";
  EXPECT_TRUE(layer->iconFrontFace()->isVisible());
}

struct SizeClass {
  float w, h;
  float k;          // back button margin from the top, in b
  float m;          // icon store button offset
  float endRadius;  // sparkle
  // Wider than the phones: the store button's offset would reach over the
  // publisher buttons, so it stands on their row instead.
  bool onPublisherRow = false;
};

class SettingsSizeTest : public ::testing::TestWithParam<SizeClass> {};

TEST_P(SettingsSizeTest, BackButtonMarginIconButtonAndSparkle) {
  const SizeClass c = GetParam();
  screenstest::ScreenHarness h({c.w, c.h});
  engine::Scene* scene = SettingLayer::scene();
  auto* layer = screenstest::layerOf<SettingLayer>(scene);
  ASSERT_NE(layer, nullptr);
  screenstest::pushOverBase(h, scene);

  const int b = static_cast<int>(c.w * 0.125f);
  engine::ControlButton* back = layer->backButton();
  EXPECT_NEAR(back->getPositionX(), static_cast<float>(b / 2) + 0.2f * b, 1e-3);
  EXPECT_NEAR(back->getPositionY(), c.h - static_cast<float>(b / 2) - c.k * b, 1e-3);
  const engine::Rect r = windowRect(back);
  EXPECT_NEAR(r.size.width, b, 1e-3);
  EXPECT_NEAR(r.size.height, b, 1e-3);
  // The gap above the button is k * b (less half a pixel for an odd b).
  EXPECT_NEAR(c.h - r.maxY(), c.k * b - (b % 2) * 0.5f, 1e-3);

  const float a = c.w * 0.4f;
  if (c.onPublisherRow) {
    EXPECT_NEAR(windowRect(layer->storeButton()).minY(),
                windowRect(layer->publisherButton(1)).maxY(), 1e-3);
  } else {
    EXPECT_NEAR(layer->storeButton()->getPositionY(), c.h - a / 2 - c.m, 1e-3);
  }
  EXPECT_FLOAT_EQ(layer->sparkle()->getEndRadius(), c.endRadius);
  EXPECT_FLOAT_EQ(layer->sparkle()->getStartRadius(), 10);

  h.tapNode(back);
  EXPECT_EQ(countPosted(h, "Setting_End"), 1);
}

INSTANTIATE_TEST_SUITE_P(SizeClasses, SettingsSizeTest,
                         ::testing::Values(SizeClass{480, 800, 0.08f, 120, 150},
                                           SizeClass{540, 960, 0.08f, 120, 150},
                                           SizeClass{540, 961, 0.3f, 150, 150},
                                           SizeClass{768, 1024, 0.3f, 150, 150, true},
                                           SizeClass{1080, 2000, 0.3f, 150, 150},
                                           SizeClass{1080, 2001, 0.2f, 100, 300},
                                           SizeClass{1440, 2560, 0.2f, 100, 300}),
                         [](const ::testing::TestParamInfo<SizeClass>& info) {
                           return std::to_string(static_cast<int>(info.param.w)) + "x" +
                                  std::to_string(static_cast<int>(info.param.h));
                         });

// From tablets to the longest phones, in both languages: the version text and
// the icon's touch area keep clear of the publisher buttons, and nothing
// leaves the screen.
TEST(SettingsShapes, NothingHidesBehindThePublisherButtons) {
  for (const engine::Size size :
       {engine::Size(540, 960), engine::Size(768, 1024), engine::Size(1536, 2048),
        engine::Size(600, 800), engine::Size(1080, 2400), engine::Size(1440, 3200)}) {
    for (int lang : {0, 1}) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " lang " +
                   std::to_string(lang));
      screenstest::ScreenHarness h(size);
      h.store().setIntegerForKey(progress::kLangKey, lang);
      engine::Scene* scene = SettingLayer::scene();
      auto* layer = screenstest::layerOf<SettingLayer>(scene);
      ASSERT_NE(layer, nullptr);
      screenstest::pushOverBase(h, scene);
      auto inside = [&](const engine::Rect& r) {
        return r.minX() >= -0.01f && r.minY() >= -0.01f && r.maxX() <= size.width + 0.01f &&
               r.maxY() <= size.height + 0.01f;
      };
      auto* version = dynamic_cast<engine::Label*>(layer->getChildByTag(40007));
      ASSERT_NE(version, nullptr);
      const engine::Rect text = windowRect(version);
      const engine::Rect store = windowRect(layer->storeButton());
      for (int n = 1; n <= 3; ++n) {
        const engine::Rect pub = windowRect(layer->publisherButton(n));
        EXPECT_GE(text.minY(), pub.maxY() - 0.01f) << "publisher " << n;
        EXPECT_GE(store.minY(), pub.maxY() - 0.01f) << "publisher " << n;
        EXPECT_TRUE(inside(pub)) << "publisher " << n;
      }
      EXPECT_TRUE(inside(text));
      EXPECT_TRUE(inside(store));
      EXPECT_TRUE(inside(windowRect(layer->backButton())));
    }
  }
}

}  // namespace
