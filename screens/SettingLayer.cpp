#include "screens/SettingLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "layout/Pictures.h"
#include "layout/Screen.h"
#include "pieces/Sounds.h"
#include "progress/Progress.h"
#include "screens/FSAlertLayer.h"
#include "screens/SaveNotice.h"
#include "screens/ScreenLayout.h"
#include "shell/bridge/NativeCodeAst.h"
#include "shell/bridge/NetLauncher.h"
#include "shell/bridge/ShareText.h"

namespace {

constexpr float kVersion = 1.6f;
constexpr float kTurn = 2.5f;  // one quarter turn of the icon

// --- layout by name ---

// Draw orders, equal to the tags; the icon and its sparkle stand above the
// buttons, the dialogs above everything.
constexpr int kOrderBackdrop = 0;
constexpr int kOrderOverlay = 1;
constexpr int kOrderReset = 7;
constexpr int kOrderReview = 8;
constexpr int kOrderStore = 8;
constexpr int kOrderPublisher1 = 8;
constexpr int kOrderPublisher2 = 9;
constexpr int kOrderPublisher3 = 10;
constexpr int kOrderBack = 20000;
constexpr int kOrderSparkle = 40004;
constexpr int kOrderIconFront = 40005;
constexpr int kOrderIconBack = 40006;
constexpr int kOrderVersion = 40007;
constexpr int kOrderDialog = FSAlertLayer::kOrder;

// Font sizes for a 768 px wide screen.
constexpr float kFontButtons = 40;  // the buttons' captions and the version
constexpr float kFontDialog = 44;

// The pictures' own sizes, which the scales divide by.
constexpr float kBackgroundWidth = layout::kBackground.width;
constexpr float kIconButtonSize = layout::kIconButton.width;  // the back button
constexpr float kRoundSize = layout::kRound.width;  // the icon, its touch area, the publisher's
constexpr engine::Size kLabelledButton(layout::kLabelledButton.width,
                                       layout::kLabelledButton.height);

// Places and sizes as fractions of the screen: the labelled buttons' top
// edges (of H) and width (of W), the publisher buttons' size and the centres
// of the two side ones (of W).
constexpr float kReviewTop = 0.36f;
constexpr float kResetTop = 0.24f;
constexpr float kLabelledWidth = 0.6f;
constexpr float kPublisherSize = 0.3f;
constexpr float kPublisherLeftX = 0.175f;
constexpr float kPublisherRightX = 0.825f;
// The version stands this far under the icon, in pixels.
constexpr float kVersionGap = 30;

// Between the top edge and the store button over the icon, in pixels.
float storeButtonMargin(float winH) {
  if (layout::isTall(winH)) return 100;
  if (layout::isSmall(winH)) return 120;
  return 150;
}

// The sparkle around the icon spins out from 10 px to sparkleRadius, in pixels.
constexpr float kSparkleStart = 10;
float sparkleRadius(float winH) {
  return layout::isTall(winH) ? 300 : 150;
}

// A button picture drawn at `scale`; the button's touch area follows it.
engine::NineSliceSprite* pictureOf(const char* file, float scale) {
  engine::NineSliceSprite* picture = engine::NineSliceSprite::create(file);
  picture->setScale(scale);
  return picture;
}

engine::OrbitCamera* turnAway() {
  return engine::OrbitCamera::create(kTurn, 1, 0, 0, 90, 0, 0);
}
engine::OrbitCamera* turnIn() {
  return engine::OrbitCamera::create(kTurn, 1, 0, 270, 90, 0, 0);
}

}  // namespace

engine::Scene* SettingLayer::scene() {
  return engine::sceneWithLayer<SettingLayer>().scene;
}

SettingLayer* SettingLayer::create() {
  return engine::initialised(new SettingLayer());
}

SettingLayer::~SettingLayer() = default;

bool SettingLayer::init() {
  store_ = engine::SettingsStore::getInstance();
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  width_ = win.width;
  height_ = win.height;
  fontSize_ = layout::fontSize(width_, kFontButtons);
  leavingFlag_ = 0;

  // Asked about every touch before the buttons, never taking one.
  setTouchPriority(-200);
  setSwallowsTouches(false);
  setTouchEnabled(true);
  makeInitGui();
  MakeBackTitle();
  MakeTitleIconBTN();
  MakeInitGameBTN();
  MakeLangChangeBTN();
  ICON_3D_ROTATE();
  MakePublisherBTN1();
  MakePublisherBTN2();
  MakePublisherBTN3();
  return true;
}

engine::ControlButton* SettingLayer::publisherButton(int n) const {
  return n >= 1 && n <= 3 ? publisherButtons_[n - 1] : nullptr;
}

float SettingLayer::publisherRowTop() const {
  // Half a publisher button above the screen's middle.
  return height_ / 2 + width_ * 0.15f;
}

float SettingLayer::iconCentreY() const {
  const float a = iconSize();
  // A quarter of the icon (0.24) below the top edge.
  return height_ - a / 2 - a * 0.24f;
}

void SettingLayer::makeInitGui() {
  buttonBase_ = layout::buttonBase(width_);
  langFlag_ = progress::languageFlag(*store_);

  engine::Sprite* backdrop = engine::Sprite::create("Black_BG.png");
  backdrop->setScale(width_ / kBackgroundWidth);
  backdrop->setPosition(width_ / 2, height_ / 2);
  addChild(backdrop, kOrderBackdrop, kOrderBackdrop);

  pulsingOverlay_ = engine::Sprite::create("or5.png");
  pulsingOverlay_->setScale(width_ / kBackgroundWidth);
  pulsingOverlay_->setPosition(width_ / 2, height_ / 2);
  pulsingOverlay_->setOpacity(80);
  addChild(pulsingOverlay_, kOrderOverlay, kOrderOverlay);
  pulse();
}

void SettingLayer::pulse() {
  pulsingOverlay_->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::FadeTo::create(2.5f, 255), engine::FadeTo::create(2.5f, 80)})));
}

void SettingLayer::onEnter() {
  engine::Layer::onEnter();
  schedule("SettingLayer::rest", [this](float dt) { rest(dt); });
}

// The pulse goes down to where it starts at its own pace and stays; the
// sparkle emits no more and its last petals fade as they would.
void SettingLayer::rest(float dt) {
  if (resting_) return;
  untouched_ += dt;
  if (untouched_ < kRestAfter || !pulsingOverlay_ || !sparkle_ || !iconBack_ || !iconFront_) {
    return;
  }
  resting_ = true;
  pulsingOverlay_->stopAllActions();
  const float above = static_cast<float>(pulsingOverlay_->getOpacity()) - 80.f;
  pulsingOverlay_->runAction(engine::FadeTo::create(2.5f * std::max(0.f, above) / 175.f, 80));
  sparkle_->stopSystem();
  // A whole number of turns is over: the back face is face-on, as at the start.
  iconBack_->stopAllActions();
  iconFront_->stopAllActions();
  iconBack_->setVisible(true);
  iconBack_->setFlipAngle(0.f);
  iconFront_->setVisible(false);
}

void SettingLayer::wake() {
  untouched_ = 0.f;
  if (!resting_) return;
  resting_ = false;
  pulsingOverlay_->stopAllActions();
  pulse();  // from where it is
  sparkle_->resumeSystem();
  turnIcon();
}

// Only noticed: the touch goes on to the buttons.
bool SettingLayer::ccTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
  wake();
  return false;
}

void SettingLayer::MakeBackTitle() {
  const int b = buttonBase_;
  backButton_ = engine::ControlButton::create(
      pictureOf("QV_BTN_BK.png", static_cast<float>(b) / kIconButtonSize));
  backButton_->setPreferredSize({kIconButtonSize, kIconButtonSize});
  backButton_->setZoomOnTouchDown(false);
  backButton_->setPosition(screens::backButtonCentre(b, height_));
  // Touch-down: the leaving flag keeps a quick second touch from popping twice.
  backButton_->addTargetWithActionForControlEvents(this, &SettingLayer::BackTitle,
                                                   engine::kControlEventTouchDown);
  addChild(backButton_, kOrderBack, kOrderBack);
}

void SettingLayer::MakeTitleIconBTN() {
  const float a = iconSize();
  const float m = storeButtonMargin(height_);
  storeButton_ = engine::ControlButton::create(pictureOf("TOUMEI_200.png", a / kRoundSize));
  storeButton_->setPreferredSize({kRoundSize, kRoundSize});
  storeButton_->setAnchorPoint({0.5f, 0.5f});
  storeButton_->setZoomOnTouchDown(false);
  // On a screen wider than the phones' (a 3:4 tablet) the touch area would
  // reach down over the publisher buttons: it stops at their row.
  storeButton_->setPosition(width_ / 2, std::max(height_ - a / 2 - m, publisherRowTop() + a / 2));
  storeButton_->addTargetWithActionForControlEvents(this, &SettingLayer::GO_APL,
                                                    engine::kControlEventTouchUpInside);
  addChild(storeButton_, kOrderStore, kOrderStore);
}

engine::ControlButton* SettingLayer::makeLabelledButton(const char* caption, const char* background,
                                                        const char* highlighted,
                                                        const engine::Color3B& captionColour) {
  // The pictures are scaled, not the button: the caption keeps its font size
  // on screen while the button covers 0.6W x 0.12W.
  const float scale = width_ * kLabelledWidth / kLabelledButton.width;
  engine::NineSliceSprite* normal = engine::NineSliceSprite::create(background);
  normal->setScale(scale);
  engine::NineSliceSprite* pressed = engine::NineSliceSprite::create(highlighted);
  pressed->setScale(scale);
  engine::Label* title = engine::Label::create(caption, "Helvetica", fontSize_);
  engine::ControlButton* button = engine::ControlButton::create(title, normal);
  button->setBackgroundSpriteForState(pressed, engine::ControlState::Highlighted);
  button->setTitleColorForState(captionColour, engine::ControlState::Normal);
  button->setTitleColorForState(engine::Color3B::white(), engine::ControlState::Highlighted);
  button->setPreferredSize(kLabelledButton);
  button->setAnchorPoint({0.5f, 1.f});
  button->setZoomOnTouchDown(false);
  return button;
}

void SettingLayer::MakeInitGameBTN() {
  resetButton_ =
      makeLabelledButton(langFlag_ == 1 ? settingtexts::kResetEn : settingtexts::kResetJa,
                         "btn052_01.png", "btn052_08.png", engine::Color3B::white());
  resetButton_->setPosition(width_ / 2, height_ * kResetTop);
  resetButton_->addTargetWithActionForControlEvents(this, &SettingLayer::DSP_INIT,
                                                    engine::kControlEventTouchUpInside);
  addChild(resetButton_, kOrderReset, kOrderReset);
}

void SettingLayer::MakeLangChangeBTN() {
  reviewButton_ =
      makeLabelledButton(langFlag_ == 1 ? settingtexts::kReviewEn : settingtexts::kReviewJa,
                         "btn052_03.png", "btn052_03_PUSH.png", engine::Color3B::black());
  reviewButton_->setPosition(width_ / 2, height_ * kReviewTop);
  reviewButton_->addTargetWithActionForControlEvents(this, &SettingLayer::GO_REVIEW,
                                                     engine::kControlEventTouchUpInside);
  addChild(reviewButton_, kOrderReview, kOrderReview);
}

void SettingLayer::ICON_3D_ROTATE() {
  const float a = iconSize();
  const float yI = iconCentreY();
  const bool en = langFlag_ == 1;

  iconBack_ = engine::Sprite::create(en ? "RUFERA_MARU_EN_0.png" : "RUFERA_MARU_0.png");
  iconBack_->setScale(a / kRoundSize);
  iconBack_->setPosition(width_ / 2, yI);
  addChild(iconBack_, kOrderIconBack, kOrderIconBack);

  iconFront_ = engine::Sprite::create(en ? "RUFERA_MARU_EN_1.png" : "RUFERA_MARU_1.png");
  iconFront_->setScale(a / kRoundSize);
  iconFront_->setPosition(width_ / 2, yI);
  iconFront_->setVisible(false);
  addChild(iconFront_, kOrderIconFront, kOrderIconFront);

  char version[32];
  std::snprintf(version, sizeof version, "Version %1.1f", static_cast<double>(kVersion));
  engine::Label* label = engine::Label::create(version, "Helvetica", fontSize_);
  label->setColor(engine::Color3B::white());
  // Under the icon; on a screen wider than the phones' that would be behind
  // the publisher buttons, so it stays just above their row.
  label->setPosition(width_ / 2, std::max(yI - a / 2 - kVersionGap,
                                          publisherRowTop() + label->getContentSize().height / 2));
  addChild(label, kOrderVersion, kOrderVersion);

  Effect_Gara();

  // One face every 5 s: the back face turns away, the front face turns in and
  // away again, the back face turns in; a cycle of 10 s for each.
  turnIcon();
}

void SettingLayer::turnIcon() {
  iconBack_->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::Show::create(), turnAway(), engine::Hide::create(), engine::DelayTime::create(5.f),
       engine::Show::create(), turnIn()})));
  iconFront_->runAction(engine::RepeatForever::create(engine::Sequence::create(
      {engine::DelayTime::create(kTurn), engine::Show::create(), turnIn(), turnAway(),
       engine::Hide::create(), engine::DelayTime::create(kTurn)})));
}

void SettingLayer::Effect_Gara() {
  sparkle_ = engine::ParticleSystem::createFlower(500);
  sparkle_->setLife(2);
  sparkle_->setLifeVar(2);
  sparkle_->setSpeed(200);
  sparkle_->setDuration(engine::ParticleSystem::kDurationInfinity);
  sparkle_->setEmitterMode(engine::ParticleSystem::Mode::Radius);
  sparkle_->setStartRadius(kSparkleStart);
  sparkle_->setEndRadius(sparkleRadius(height_));
  sparkle_->setRotatePerSecond(90);
  sparkle_->setPosition(width_ / 2, iconCentreY());
  addChild(sparkle_, kOrderSparkle, kOrderSparkle);
}

engine::ControlButton* SettingLayer::makePublisherButton(const char* picture, float x) {
  engine::ControlButton* button =
      engine::ControlButton::create(pictureOf(picture, width_ * kPublisherSize / kRoundSize));
  button->setPreferredSize({kRoundSize, kRoundSize});
  button->setAnchorPoint({0.5f, 0.5f});
  button->setZoomOnTouchDown(false);
  button->setPosition(x, height_ / 2);
  return button;
}

void SettingLayer::MakePublisherBTN1() {
  engine::ControlButton* button = makePublisherButton("PUBLISHER_LOGO.png", width_ / 2);
  button->addTargetWithActionForControlEvents(this, &SettingLayer::OpenPublisherStorePage,
                                              engine::kControlEventTouchUpInside);
  addChild(button, kOrderPublisher1, kOrderPublisher1);
  publisherButtons_[0] = button;
}

void SettingLayer::MakePublisherBTN2() {
  engine::ControlButton* button =
      makePublisherButton("QV_BTN_FACEBOOK.png", width_ * kPublisherLeftX);
  button->addTargetWithActionForControlEvents(this, &SettingLayer::OpenPublisherSocialPage,
                                              engine::kControlEventTouchUpInside);
  addChild(button, kOrderPublisher2, kOrderPublisher2);
  publisherButtons_[1] = button;
}

void SettingLayer::MakePublisherBTN3() {
  engine::ControlButton* button =
      makePublisherButton("PUBLISHER_WEB.png", width_ * kPublisherRightX);
  button->addTargetWithActionForControlEvents(this, &SettingLayer::OpenPublisherSite,
                                              engine::kControlEventTouchUpInside);
  addChild(button, kOrderPublisher3, kOrderPublisher3);
  publisherButtons_[2] = button;
}

void SettingLayer::playClick() {
  pieces::playClick(soundMode_);
}

void SettingLayer::openPage(const char* address) {
  // The launch buffer is fixed; a longer address is cut, never overrun.
  char url[256];
  std::memset(url, 0, sizeof url);
  if (address) {
    const std::size_t length = std::strlen(address);
    std::memcpy(url, address, length < sizeof url - 1 ? length : sizeof url - 1);
  }
  NetLauncher::launchUrl(url);
}

void SettingLayer::showDialog(const char* text, engine::SEL_NodeHandler okAction,
                              engine::SEL_NodeHandler secondAction) {
  FSAlertLayer* alert = FSAlertLayer::create(text, layout::fontSize(width_, kFontDialog), 0, this,
                                             okAction, secondAction);
  if (alert) addChild(alert, kOrderDialog, kOrderDialog);
}

void SettingLayer::BackTitle(engine::Ref*, unsigned) {
  if (leavingFlag_ == 1) return;
  leavingFlag_ = 1;
  playClick();
  engine::NotificationCenter::getInstance()->postNotification("Setting_End");
  engine::Director::getInstance()->popScene();
  AstExt::NativeCodeAst::dispAdfuri_top();
}

void SettingLayer::DSP_INIT(engine::Ref*, unsigned) {
  playClick();
  showDialog(langFlag_ == 1 ? settingtexts::kConfirmEn : settingtexts::kConfirmJa,
             engine::nodeHandler(&SettingLayer::menuOKCallback),
             engine::nodeHandler(&SettingLayer::menuNGCallback));
}

void SettingLayer::menuNGCallback(engine::Node*) {
  playClick();
}

void SettingLayer::menuOKCallback(engine::Node*) {
  playClick();
  if (!INIT_ZUKAN_DATA()) {
    // Said only when it is true; the store has been put back as it was.
    store_->takeUntoldFailure();
    SaveNotice::show(this, SaveNotice::resetFailedText(*store_, langFlag_), this,
                     engine::nodeHandler(&SettingLayer::menuCOMPCallback));
    return;
  }
  showDialog(langFlag_ == 1 ? settingtexts::kDoneEn : settingtexts::kDoneJa,
             engine::nodeHandler(&SettingLayer::menuCOMPCallback), nullptr);
}

void SettingLayer::menuCOMPCallback(engine::Node*) {
  playClick();
}

bool SettingLayer::INIT_ZUKAN_DATA() {
  return progress::resetEncyclopedia(*store_);
}

void SettingLayer::GO_REVIEW(engine::Ref*, unsigned) {
  playClick();
  openPage(share::addresses().appStorePage);
  // Thanked at once: the store gives no word on whether a review was written.
  DSP_THANKS();
}

void SettingLayer::DSP_THANKS() {
  showDialog(langFlag_ == 1 ? settingtexts::kThanksEn : settingtexts::kThanksJa,
             engine::nodeHandler(&SettingLayer::menuCOMPCallback), nullptr);
}

void SettingLayer::GO_APL(engine::Ref*, unsigned) {
  playClick();
  openPage(share::addresses().appStorePage);
}

void SettingLayer::OpenPublisherStorePage(engine::Ref*, unsigned) {
  playClick();
  openPage(share::addresses().publisherStorePage);
}

void SettingLayer::OpenPublisherSocialPage(engine::Ref*, unsigned) {
  playClick();
  openPage(share::addresses().publisherSocialPage);
}

void SettingLayer::OpenPublisherSite(engine::Ref*, unsigned) {
  playClick();
  openPage(share::addresses().publisherSite);
}
