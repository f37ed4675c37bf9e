// The intro animation and what it holds back: the wink, the badge and the
// promotion buttons wait for its end; the ranking and more-games buttons do
// not.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "shell/bridge/ShareText.h"
#include "tests/title/title_support.h"

namespace {

using titletest::methodsOf;
using titletest::takeHostCalls;
using titletest::TitleTest;

// Rising edges of the wink overlay's opacity, sampled every frame.
int blinksDuring(harness::Harness& h, engine::Node* wink, float seconds) {
  int blinks = 0;
  uint8_t last = wink->getOpacity();
  const int frames = static_cast<int>(seconds * 60);
  for (int i = 0; i < frames; ++i) {
    h.step();
    if (wink->getOpacity() == 255 && last != 255) ++blinks;
    last = wink->getOpacity();
  }
  return blinks;
}

TEST_F(TitleTest, TheIntroMovesThePortraitDimsThenBlinksAndRevealsTheButtons) {
  start();
  const float S = W() * 1.25f / 840;
  engine::Node* portrait = child(TopMenu::kTagPortrait);
  engine::Node* wink = child(TopMenu::kTagWink);
  engine::Node* veil = child(TopMenu::kTagVeil);
  ASSERT_NE(portrait, nullptr);
  ASSERT_NE(wink, nullptr);
  EXPECT_EQ(portrait->getZOrder(), 4);
  EXPECT_EQ(wink->getZOrder(), 5);
  EXPECT_EQ(menu->getDispJunbi(), 1);
  EXPECT_TRUE(h().logged("DISP_JUNBI_FLG　= [1] ON -------------------------"));
  EXPECT_FLOAT_EQ(portrait->getPositionX(), W() / 2);
  EXPECT_FLOAT_EQ(portrait->getPositionY(), -H() / 10);
  EXPECT_FLOAT_EQ(portrait->getScale(), S / 2);
  EXPECT_EQ(wink->getOpacity(), 0);
  EXPECT_EQ(veil->getOpacity(), 220);
  const int hidden[] = {TopMenu::kTagPromotion1, TopMenu::kTagPromotion2, TopMenu::kTagRecommend,
                        TopMenu::kTagBadge};
  for (int tag : hidden) EXPECT_EQ(child(tag)->getOpacity(), 0) << tag;

  h().advance(0.85f);
  EXPECT_FLOAT_EQ(portrait->getPositionY(), -H() / 10) << "the portrait waits 0.9 s";
  h().advance(0.5f);
  EXPECT_FLOAT_EQ(portrait->getPositionY(), H() / 2);
  EXPECT_FLOAT_EQ(portrait->getScale(), S);
  h().advance(1.6f);  // 2.95 s
  EXPECT_EQ(veil->getOpacity(), 220);
  h().advance(1.1f);  // 4.05 s
  EXPECT_EQ(veil->getOpacity(), 0);
  EXPECT_EQ(menu->getDispJunbi(), 1);

  // The two blinks of the intro, then the end step.
  EXPECT_EQ(blinksDuring(h(), wink, 0.9f), 2);
  EXPECT_EQ(wink->getOpacity(), 0);
  EXPECT_EQ(menu->getDispJunbi(), 0);
  EXPECT_TRUE(h().logged("DISP_JUNBI_FLG　= [0] OFF -------------------------"));
  h().advance(0.3f);  // the fade-in of the held-back buttons
  for (int tag : hidden) EXPECT_EQ(child(tag)->getOpacity(), 255) << tag;
  EXPECT_EQ(h().findAll<engine::ParticleSystem>().size(), 1u);
  h().advance(1.5f);
  EXPECT_EQ(h().findAll<engine::ParticleSystem>().size(), 0u) << "the burst removes itself";
}

TEST_F(TitleTest, TheEndStepBurstsFlowersAboveThePortrait) {
  start();
  std::vector<engine::ParticleSystem*> bursts;
  for (int i = 0; i < 300 && bursts.empty(); ++i) {
    h().step();
    bursts = h().findAll<engine::ParticleSystem>();
  }
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_NEAR(h().director().getTotalTime(), 4.8, 0.05);
  engine::ParticleSystem* flower = bursts.front();
  EXPECT_EQ(flower->getParent(), menu);
  EXPECT_EQ(flower->getZOrder(), 7);
  EXPECT_FLOAT_EQ(flower->getPositionX(), 0.4f * W());
  EXPECT_FLOAT_EQ(flower->getPositionY(), 0.62f * H());
  EXPECT_EQ(flower->getTotalParticles(), 1000);
  EXPECT_FLOAT_EQ(flower->getDuration(), 0.4f);
  EXPECT_FLOAT_EQ(flower->getLife(), 0.4f);
  EXPECT_FLOAT_EQ(flower->getLifeVar(), 0.4f);
  EXPECT_FLOAT_EQ(flower->getSpeed(), 400);
  EXPECT_EQ(flower->getEmitterMode(), engine::ParticleSystem::Mode::Radius);
  EXPECT_FLOAT_EQ(flower->getStartRadius(), 10);
  EXPECT_FLOAT_EQ(flower->getEndRadius(), 0.15f * W());
  EXPECT_FLOAT_EQ(flower->getRotatePerSecond(), 90);
}

// On a 9:16 phone with room under the icons, where the pair keeps its places.
constexpr engine::Size kRoomyPhone{720, 1280};

TEST_F(TitleTest, LogoAndSubtitleAnimateIntoTheirRestingState) {
  make("ja", kRoomyPhone);
  start();
  engine::Node* logo = child(TopMenu::kTagLogo);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(logo->getOpacity(), 0);
  float smallest = 10;
  for (int i = 0; i < 60 * 4; ++i) {
    h().step();
    logo = child(TopMenu::kTagLogo);
    smallest = std::min(smallest, logo->getScale());
  }
  // Fade in 2 s, bounce down to 0.5, bounce back.
  EXPECT_NEAR(smallest, 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(logo->getScale(), W() / 640);
  EXPECT_EQ(logo->getOpacity(), 255);
  EXPECT_FLOAT_EQ(logo->getPositionX(), 0.5f * W());
  EXPECT_FLOAT_EQ(logo->getPositionY(), 0.72f * H());
  EXPECT_EQ(logo->getZOrder(), 6);
  engine::Node* subtitle = child(TopMenu::kTagSubtitle);
  EXPECT_LT(subtitle->getOpacity(), 255) << "the subtitle waits 3.5 s, then fades in 1 s";
  h().advance(0.8f);
  EXPECT_EQ(subtitle->getOpacity(), 255);
  EXPECT_FLOAT_EQ(subtitle->getScale(), W() / 1500);
  EXPECT_FLOAT_EQ(subtitle->getPositionX(), 0.58f * W());
  EXPECT_FLOAT_EQ(subtitle->getPositionY(), 0.826f * H());
  EXPECT_EQ(subtitle->getZOrder(), 7);
  // Exactly one of each.
  EXPECT_EQ(h().findAllByTag(TopMenu::kTagLogo).size(), 1u);
  EXPECT_EQ(h().findAllByTag(TopMenu::kTagSubtitle).size(), 1u);
}

// Wherever the intro was when the player leaves, the stops leave the portrait
// centred at scale 1, the veil dark and the logo and subtitle shown; the
// logo keeps the scale its bounce had reached.
TEST_F(TitleTest, TheStopsLeaveThePicturesAtRestWhereverTheIntroWas) {
  const struct {
    float at;
    bool portraitBelow;  // still waiting below the screen
    bool logoBouncing;
    bool veilGone;  // faded out, blinks under way
  } rows[] = {
      {0.5f, true, false, false},
      {2.5f, false, true, false},
      {4.6f, false, false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.at);
    make("ja", kRoomyPhone);
    start();
    h().advance(r.at);
    engine::Node* logo = child(TopMenu::kTagLogo);
    ASSERT_NE(logo, nullptr);
    const float logoScale = logo->getScale();
    EXPECT_EQ(logo->getOpacity() < 255, r.at < 2.2f) << "fading in until 2.2 s";
    EXPECT_EQ(logoScale < W() / 640 - 0.01f, r.logoBouncing);
    EXPECT_EQ(child(TopMenu::kTagPortrait)->getPositionY() < 0, r.portraitBelow);
    EXPECT_EQ(child(TopMenu::kTagVeil)->getOpacity() == 0, r.veilGone);
    tapTag(TopMenu::kTagHelp);
    engine::Node* portrait = child(TopMenu::kTagPortrait);
    EXPECT_FLOAT_EQ(portrait->getPositionX(), W() / 2);
    EXPECT_FLOAT_EQ(portrait->getPositionY(), H() / 2);
    EXPECT_FLOAT_EQ(portrait->getScale(), 1.0f);
    EXPECT_EQ(child(TopMenu::kTagVeil)->getOpacity(), 220);
    EXPECT_EQ(logo->getOpacity(), 255);
    EXPECT_FLOAT_EQ(logo->getScale(), logoScale);
    EXPECT_FLOAT_EQ(logo->getPositionX(), 0.5f * W());
    EXPECT_FLOAT_EQ(logo->getPositionY(), 0.72f * H());
    engine::Node* subtitle = child(TopMenu::kTagSubtitle);
    EXPECT_EQ(subtitle->getOpacity(), 255);
    EXPECT_FLOAT_EQ(subtitle->getScale(), W() / 1500);
    EXPECT_FLOAT_EQ(subtitle->getPositionX(), 0.58f * W());
    EXPECT_FLOAT_EQ(subtitle->getPositionY(), 0.826f * H());
    EXPECT_EQ(menu->getDispJunbi(), 1);
  }
}

// From its build, over and over: wait 2 s, bounce out to 1.3 in 1 s, hold
// 0.2 s, ease back to 1.0 in 1 s (a cycle of 4.2 s).
TEST_F(TitleTest, TheRecommendationsButtonPulsesForever) {
  start();
  engine::Node* recommend = child(TopMenu::kTagRecommend);
  ASSERT_NE(recommend, nullptr);
  const double pi = std::acos(-1.0);
  const float bounceAt04 = 7.5625f * (0.4f - 1.5f / 2.75f) * (0.4f - 1.5f / 2.75f) + 0.75f;
  const float sineAt02 = static_cast<float>((1 - std::cos(pi * 0.2)) / 2);
  const struct {
    double at;  // seconds, each a whole number of 60 Hz frames
    float scale;
  } rows[] = {
      {1.9, 1.0f},                      // waiting
      {2.4, 1.0f + 0.3f * bounceAt04},  // 0.4 s into the bounce
      {3.1, 1.3f},                      // holding
      {3.4, 1.3f - 0.3f * sineAt02},    // 0.2 s into the way back
      {4.3, 1.0f},                      // waiting again
      {6.6, 1.0f + 0.3f * bounceAt04},  // the second bounce
      {7.3, 1.3f},                      // the second hold
  };
  for (const auto& r : rows) {
    for (int f = 0; f < 1000 && h().director().getTotalTime() < r.at - 1e-4; ++f) h().step();
    ASSERT_GE(h().director().getTotalTime(), r.at - 1e-4) << "the clock stopped";
    SCOPED_TRACE(h().director().getTotalTime());
    EXPECT_NEAR(recommend->getScale(), r.scale, 0.005f);
  }
}

// The buttons held back by the intro: each refuses with its log line during
// the first 4.8 s and works afterwards.
TEST_F(TitleTest, BackgroundBadgeAndPromotionsWaitForTheEndOfTheIntro) {
  const share::Addresses& a = share::addresses();
  const struct {
    int tag;  // 0: the background
    const char* refusal;
    std::vector<std::string> hostMethods;
    const char* text;
  } rows[] = {
      {0, "TopMenu::DSPWink() DISP_JUNBI_FLG ==1 リターン", {}, ""},
      {TopMenu::kTagBadge, "TopMenu::DspShogoInfo() DISP_JUNBI_FLG ==1 リターン", {}, ""},
      {TopMenu::kTagPromotion1,
       "TopMenu::OpenPromotion1() DISP_JUNBI_FLG ==1 リターン",
       {"launchUrl"},
       a.promotion1},
      {TopMenu::kTagPromotion2,
       "TopMenu::OpenPromotion2() DISP_JUNBI_FLG ==1 リターン",
       {"launchUrl"},
       a.promotion2},
      {TopMenu::kTagRecommend,
       "TopMenu::OpenRecommendWall() DISP_JUNBI_FLG ==1 リターン",
       {"showWallGameFeatJni"},
       ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tag);
    make();
    start();
    engine::Node* wink = child(TopMenu::kTagWink);
    for (float at : {1.0f, 4.6f}) {
      h().advance(at - static_cast<float>(h().director().getTotalTime()));
      h().clearLogs();
      audio().clear();
      if (r.tag == 0) {
        tapBackground();
      } else {
        tapTag(r.tag);
      }
      EXPECT_EQ(h().countLogged(r.refusal), 1) << at;
      EXPECT_TRUE(audio().calls().empty()) << at;
      EXPECT_TRUE(takeHostCalls().empty()) << at;
      EXPECT_EQ(child(TopMenu::kTagPopup), nullptr);
    }
    h().advance(0.3f);  // past the end step
    ASSERT_EQ(menu->getDispJunbi(), 0);
    h().clearLogs();
    audio().clear();
    if (r.tag == 0) {
      tapBackground();
      EXPECT_TRUE(h().logged("TopMenu::DSPWink() -------------------------"));
      EXPECT_EQ(blinksDuring(h(), wink, 0.6f), 2);
      EXPECT_EQ(wink->getOpacity(), 0);
    } else {
      tapTag(r.tag);
      EXPECT_EQ(audio().count("playEffect bt1.mp3"), 1);
    }
    EXPECT_EQ(h().countLogged("リターン"), 0);
    std::vector<harness::HostCall> calls = takeHostCalls();
    EXPECT_EQ(methodsOf(calls), r.hostMethods);
    if (!calls.empty() && calls.front().hasText) {
      EXPECT_EQ(calls.front().text, r.text);
    }
    EXPECT_EQ(child(TopMenu::kTagPopup) != nullptr, r.tag == TopMenu::kTagBadge);
  }
}

TEST_F(TitleTest, RankingAndMoreGamesWorkDuringTheIntro) {
  const struct {
    const char* language;
    int tag;
    std::vector<std::string> methods;
  } rows[] = {
      {"ja", TopMenu::kTagRanking, {"GFopenRanking"}},
      {"en", TopMenu::kTagRanking, {"GFopenRanking"}},
      {"ja", TopMenu::kTagMoreGames, {"showWallAstJni", "showInstAIDJni"}},
      {"en", TopMenu::kTagMoreGames, {"showWallAstJni"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.language) + " " + std::to_string(r.tag));
    make(r.language);
    start();
    h().advance(0.5f);
    ASSERT_EQ(menu->getDispJunbi(), 1);
    audio().clear();
    tapTag(r.tag);
    EXPECT_EQ(audio().count("playEffect bt1.mp3"), 1);
    EXPECT_EQ(methodsOf(takeHostCalls()), r.methods);
    EXPECT_EQ(h().countLogged("リターン"), 0);
  }
}

TEST_F(TitleTest, TheBackKeyAsksTheHostForItsExitPrompt) {
  start();
  h().clearLogs();
  h().backKey();
  EXPECT_TRUE(h().logged("TopMenu::keyBackClicked() -----------------------"));
  EXPECT_EQ(methodsOf(takeHostCalls()), std::vector<std::string>{"showExitAIDJni"});
  h().step();
  EXPECT_EQ(h().director().getSceneCount(), 1u);
  EXPECT_TRUE(h().director().isAnimating());
}

}  // namespace
