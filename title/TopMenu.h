// The title menu: the hub at the bottom of the scene stack. It starts the
// games, opens the encyclopedia, settings and help, switches the sound, shows
// the player's rank badge and its status popup, and animates the title while
// it waits. Every other screen is pushed over it and tells it by notification
// when it is done.
#pragma once

#include "engine/engine.h"
#include "screens/FSAlertLayer.h"
#include "screens/StatusPopup.h"

// The game buttons' captions, one home for the code and its tests.
namespace titletexts {
inline constexpr const char* kNormalJa = "開国！初級編";
inline constexpr const char* kNormalEn = "Play (Normal)";
inline constexpr const char* kExpertJa = "開国！上級編";
inline constexpr const char* kExpertEn = "Play (Expert)";
inline constexpr const char* kListJa = "ルフェラ";
inline constexpr const char* kListEn = "Zendara List";
}  // namespace titletexts

class TopMenu : public engine::Layer {
 public:
  // Tags of the nodes tests and the other screens look for, equal to their
  // draw orders; promotion button 2 draws at 30212 like button 1 and takes
  // the next tag so both can be found. Bottom to top: the veil over the
  // background, the portrait, the title pictures, the badge, the buttons,
  // the icon row, the popup.
  static constexpr int kTagVeil = 1;
  static constexpr int kTagPortrait = 4;
  static constexpr int kTagWink = 5;
  static constexpr int kTagLogo = 6;
  static constexpr int kTagSubtitle = 7;
  static constexpr int kTagBadge = 20004;
  static constexpr int kTagNormalButton = 30207;
  static constexpr int kTagExpertButton = 30209;
  static constexpr int kTagZukanButton = 30210;
  static constexpr int kTagRecommend = 30211;
  static constexpr int kTagPromotion1 = 30212;
  static constexpr int kTagPromotion2 = 30213;
  static constexpr int kTagSetting = 40000;
  static constexpr int kTagHelp = 40001;
  static constexpr int kTagSoundOn = 40002;
  static constexpr int kTagSoundOff = 40003;
  static constexpr int kTagRanking = 40004;
  static constexpr int kTagMoreGames = 40005;
  static constexpr int kTagPopup = FSAlertLayer::kOrder;

  static engine::Scene* scene();
  static TopMenu* create();
  TopMenu();
  ~TopMenu() override;
  bool init() override;
  void keyBackClicked() override;

  // Notification handlers.
  void game_end(engine::Ref* obj);
  void zukan_end(engine::Ref* obj);
  void setting_end(engine::Ref* obj);
  void help_end(engine::Ref* obj);

  // Button handlers.
  void START_Button(engine::Ref* sender, unsigned event);
  void START_Button2(engine::Ref* sender, unsigned event);
  void ZUKAN_Button(engine::Ref* sender, unsigned event);
  void GoSetting(engine::Ref* sender, unsigned event);
  void GoQuestion(engine::Ref* sender, unsigned event);
  void SoundChange(engine::Ref* sender, unsigned event);

  // Sound.
  void SoundTitleStart();
  void PlayBtnSound();
  void SoundStop();
  void Set_Sound_type(int type);

  // Saved data.
  void MAKE_READ_USERDEFAULT_DATA();
  void GET_LANG_FLG();

  // Status badge and popup.
  int GetYourLevel_NEO();
  void GetHightScore();
  void Make_SHOGO_BTN();
  void DspShogoInfo(engine::Ref* sender, unsigned event);
  void MakePopupInfo();
  void menuOKCallback(engine::Node* sender);
  void GoTweete2(engine::Node* sender);
  void GoFacebook2(engine::Node* sender);
  // The popup's text for the current language, level, count and times.
  std::string PopupText() const;
  status::Figures StatusFigures() const;

  // Title decorations.
  void TitleAnimation();
  void TitleAnimation2();
  void TitleAnimation_STOP();
  void TitleAnimation2_STOP();
  void MakeShogunINIT();
  void MakeShogunAnimation(int unused);
  void ShogunAnimation_STOP();
  void ReNewDaimyouIMG();
  void Effect_Galaxy_point_human_later();
  void Effect_Galaxy_point_human();
  void DSPWink(engine::Ref* sender, unsigned event);

  // Buttons that lead out of the application.
  void MakePromotionBTN1();
  void MakePromotionBTN2();
  void MakeRecommendBTN();
  void MakeRankingBTN();
  void Make_ADV_GAME_BTN();
  void OpenPromotion1(engine::Ref* sender, unsigned event);
  void OpenPromotion2(engine::Ref* sender, unsigned event);
  void OpenRecommendWall(engine::Ref* sender, unsigned event);
  void GoRanking(engine::Ref* sender, unsigned event);
  void GoAdvGame(engine::Ref* sender, unsigned event);

  // State, read by tests.
  int getStartBusy() const { return START_BUSY_FLG; }
  int getZukanBusy() const { return ZUKAN_BUSY_FLG; }
  int getDispJunbi() const { return DISP_JUNBI_FLG; }
  int getSoundFlag() const { return soundFlag_; }
  int getLangFlag() const { return langFlag_; }
  int getLevel() const { return level_; }
  int getUnlockedCount() const { return unlockedCount_; }

 private:
  void RestartTitle();
  void BackFromGameOrZukan();
  void StartGame(int gameType);
  void OpenOverlay(engine::Scene* scene);
  void HidePromotions();
  void MakeGameButtons();
  void RemoveGameButtons();
  void MakeSoundButton(bool on);
  float TitleDrop() const;
  // The width the title's pictures and labelled buttons are laid out for
  // (ColumnWidth), and where the logo, the subtitle and the buttons stand.
  bool Wide() const;
  float ColumnWidth() const;
  float LogoY() const;
  float SubtitleX() const;
  float SubtitleY() const;
  float ButtonTop(float fraction) const;
  // The centres of the top row of icon buttons.
  float IconRowY() const;
  // The portrait at rest.
  float PortraitScale() const;
  void MakeLogo();
  void MakeSubtitle();
  void MakePortraitAndWink();
  bool RefusedDuringIntro(const char* handler);
  engine::ControlButton* MakeLabelButton(const char* caption, float topY, int z);
  engine::ControlButton* MakeIconButton(const char* picture, float scale, float unit,
                                        const engine::Vec2& centre, int z,
                                        void (TopMenu::*handler)(engine::Ref*, unsigned));
  void OpenPromotion(const char* address, const char* name);
  engine::Sequence* Blink();

  float W = 0, H = 0;
  engine::ControlButton* soundOnButton_ = nullptr;
  engine::ControlButton* soundOffButton_ = nullptr;
  engine::ControlButton* rankingButton_ = nullptr;
  engine::ControlButton* moreGamesButton_ = nullptr;
  engine::ControlButton* settingButton_ = nullptr;
  engine::ControlButton* helpButton_ = nullptr;
  engine::ControlButton* promotion1_ = nullptr;
  engine::ControlButton* recommend_ = nullptr;
  engine::ControlButton* badge_ = nullptr;
  engine::ControlButton* promotion2_ = nullptr;
  engine::ControlButton* normalButton_ = nullptr;
  engine::ControlButton* expertButton_ = nullptr;
  float b_ = 0;
  int soundFlag_ = 1;
  engine::ControlButton* veil_ = nullptr;
  float labelFontSize_ = 0;
  float statusFontSize_ = 0;
  int ZUKAN_BUSY_FLG = 0;
  int START_BUSY_FLG = 0;
  int langFlag_ = 0;
  engine::Sprite* logo_ = nullptr;
  engine::Sprite* subtitle_ = nullptr;
  engine::Sprite* portrait_ = nullptr;
  engine::Sprite* wink_ = nullptr;
  engine::SettingsStore* store_ = nullptr;
  engine::ControlButton* zukanButton_ = nullptr;
  int level_ = 20;
  int unlockedCount_ = 0;
  float bestNormal_ = 0;
  float bestExpert_ = 0;
  int DISP_JUNBI_FLG = 0;
  // Pictures decoded ahead, a few a frame, while the title waits.
  int warmUpNext_ = 0;
  float warmUpWaited_ = 0;  // seconds spent waiting for a file to arrive
  void WarmUpTextures(float dt);
};
