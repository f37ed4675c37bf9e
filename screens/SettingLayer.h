// The settings screen: reset of the encyclopedia (with a confirmation), the
// review link, the turning application icon with the version, the publisher's
// three links and the back button to the title.
#pragma once

#include "engine/engine.h"

// What the screen says, in Japanese and English: the reset's confirmation and
// notice, the thanks for a review, and the two labelled buttons.
namespace settingtexts {
inline constexpr const char* kConfirmJa =
    "図鑑データを削除します。\n図鑑データを消すとレベルに\n応じたミッションを最初から\n行うことに"
    "なります。　　　\n\n本当によろしいですか？\n　\n　\n";
inline constexpr const char* kConfirmEn =
    "If you delete the game data,\nthen the data of the person\nillustrated book also "
    "disappears.\n\nReally you want to delete?　\n　\n";
inline constexpr const char* kDoneJa = "図鑑データを削除しました。\n　\n　\n";
inline constexpr const char* kDoneEn = "Remove complete \nthe game data.\n　\n　\n";
inline constexpr const char* kThanksJa =
    "レビューいただき誠に\nありがとうございます！\n大変励みになります！\n感謝！\n";
inline constexpr const char* kThanksEn = "Thank you for your review!\n";
inline constexpr const char* kResetJa = "ゲームデータ初期化";
inline constexpr const char* kResetEn = "Init Game Data";
inline constexpr const char* kReviewJa = "レビューする";
inline constexpr const char* kReviewEn = "Review";
}  // namespace settingtexts

class SettingLayer : public engine::Layer {
 public:
  // A new scene whose first child is the layer.
  static engine::Scene* scene();
  static SettingLayer* create();
  ~SettingLayer() override;
  bool init() override;

  // 1 plays the click; the title hands over its sound flag right after scene().
  void setSoundMode(int mode) { soundMode_ = mode; }

  void onEnter() override;

  // Builders.
  void makeInitGui();
  void MakeBackTitle();
  void MakeTitleIconBTN();
  void MakeInitGameBTN();
  void MakeLangChangeBTN();  // the review button
  void ICON_3D_ROTATE();
  void Effect_Gara();
  void MakePublisherBTN1();
  void MakePublisherBTN2();
  void MakePublisherBTN3();

  // Button handlers.
  void BackTitle(engine::Ref* sender, unsigned event);
  void DSP_INIT(engine::Ref* sender, unsigned event);
  void GO_REVIEW(engine::Ref* sender, unsigned event);
  void GO_APL(engine::Ref* sender, unsigned event);
  void OpenPublisherStorePage(engine::Ref* sender, unsigned event);
  void OpenPublisherSocialPage(engine::Ref* sender, unsigned event);
  void OpenPublisherSite(engine::Ref* sender, unsigned event);

  // Dialog actions.
  void menuOKCallback(engine::Node* sender);
  void menuNGCallback(engine::Node* sender);
  void menuCOMPCallback(engine::Node* sender);
  void DSP_THANKS();

  bool INIT_ZUKAN_DATA();  // true when the reset reached the disk

  // Non-owning; the scene graph owns them.
  engine::ControlButton* backButton() const { return backButton_; }
  engine::ControlButton* resetButton() const { return resetButton_; }
  engine::ControlButton* reviewButton() const { return reviewButton_; }
  engine::ControlButton* storeButton() const { return storeButton_; }
  engine::ControlButton* publisherButton(int n) const;
  engine::Sprite* pulsingOverlay() const { return pulsingOverlay_; }
  engine::Sprite* iconBackFace() const { return iconBack_; }
  engine::Sprite* iconFrontFace() const { return iconFront_; }
  engine::ParticleSystem* sparkle() const { return sparkle_; }
  int leavingFlag() const { return leavingFlag_; }
  // Left alone this long (four pulses, two turns of the icon), the pulse and the sparkle come to
  // rest, so that a screen nobody touches redraws little but its turning icon; a touch anywhere
  // wakes them.
  static constexpr float kRestAfter = 20.f;
  bool isResting() const { return resting_; }

  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

 private:
  void pulse();
  void turnIcon();
  void rest(float dt);
  void wake();
  float untouched_ = 0.f;
  bool resting_ = false;
  void playClick();
  void openPage(const char* address);
  void showDialog(const char* text, engine::SEL_NodeHandler okAction,
                  engine::SEL_NodeHandler secondAction);
  float iconSize() const { return width_ * 0.4f; }
  float iconCentreY() const;
  // The upper edge of the three publisher buttons.
  float publisherRowTop() const;
  engine::ControlButton* makeLabelledButton(const char* caption, const char* background,
                                            const char* highlighted,
                                            const engine::Color3B& captionColour);
  engine::ControlButton* makePublisherButton(const char* picture, float x);

  int leavingFlag_ = 0;
  float width_ = 0.f;
  float height_ = 0.f;
  engine::SettingsStore* store_ = nullptr;
  engine::ControlButton* backButton_ = nullptr;
  int buttonBase_ = 0;
  int langFlag_ = 0;
  engine::ControlButton* reviewButton_ = nullptr;
  engine::ControlButton* resetButton_ = nullptr;
  engine::Sprite* pulsingOverlay_ = nullptr;
  float fontSize_ = 0.f;
  int soundMode_ = 0;

  // Kept for tests and the screenshot tour.
  engine::ControlButton* storeButton_ = nullptr;
  engine::ControlButton* publisherButtons_[3] = {nullptr, nullptr, nullptr};
  engine::Sprite* iconBack_ = nullptr;
  engine::Sprite* iconFront_ = nullptr;
  engine::ParticleSystem* sparkle_ = nullptr;
};
