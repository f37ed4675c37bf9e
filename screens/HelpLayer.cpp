#include "screens/HelpLayer.h"

#include "layout/Pictures.h"
#include "pieces/Sounds.h"
#include "progress/Progress.h"
#include "shell/bridge/NativeCodeAst.h"

namespace {

// --- layout by name ---

// Draw orders, equal to the tags: the page's pictures over the touch area.
constexpr int kOrderButton = 0;
constexpr int kOrderIllustration = 3;
constexpr int kOrderCaption = 4;
constexpr int kOrderHelpPage = 5;

// The pictures' own sizes, which the scales divide by: the page's pictures
// are all 500 wide and shown as wide as the screen.
constexpr float kBackgroundWidth = layout::kBackground.width;
constexpr float kPageWidth = layout::kHelpPanel.width;
// The touch area covers the backgrounds' 640 x 1136 design.
constexpr engine::Size kDesign(layout::kBackground.width, layout::kDesignHeight);

// The illustration comes in from 0.6 H; the page grows from a tenth of its size.
constexpr float kIllustrationStartY = 0.6f;
constexpr float kPageStartScale = 0.1f;

}  // namespace

engine::Scene* HelpLayer::scene() {
  return engine::sceneWithLayer<HelpLayer>().scene;
}

HelpLayer* HelpLayer::create() {
  return engine::initialised(new HelpLayer());
}

HelpLayer::~HelpLayer() = default;

bool HelpLayer::init() {
  if (!engine::Layer::init()) return false;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  width_ = win.width;
  height_ = win.height;
  leavingFlag_ = 0;
  store_ = engine::SettingsStore::getInstance();
  langFlag_ = progress::languageFlag(*store_);
  makeInitGui();
  return true;
}

void HelpLayer::makeInitGui() {
  const float s = width_ / kPageWidth;
  // The caption's centre: the illustration ends under it, above the page.
  float yC = height_ * 0.5f + width_ * 0.5f + s * 150 * 0.46f;
  float pageY = height_ / 2;
  const bool en = langFlag_ == 1;

  // The page is drawn by a backdrop centred like the other screens' (its
  // picture covers phones up to 9:21); the button over it is a clear touch
  // area. Scaled to the width: on a screen taller than 1136 x W / 640 the
  // strip at the top is not part of the button, and touches there do nothing.
  backdrop_ = engine::Sprite::create("or5.png");
  backdrop_->setScale(width_ / kBackgroundWidth);
  backdrop_->setPosition(width_ / 2, height_ / 2);
  addChild(backdrop_, kOrderButton);
  engine::NineSliceSprite* picture = engine::NineSliceSprite::create("TOUMEI_200.png");
  picture->setScale(width_ / kBackgroundWidth);
  fullScreenButton_ = engine::ControlButton::create(picture);
  fullScreenButton_->setPreferredSize(kDesign);
  fullScreenButton_->setAnchorPoint({0.f, 0.f});
  fullScreenButton_->setPosition(0, 0);
  fullScreenButton_->setZoomOnTouchDown(false);
  fullScreenButton_->addTargetWithActionForControlEvents(this, &HelpLayer::BackTitle,
                                                         engine::kControlEventTouchUpInside);
  addChild(fullScreenButton_, kOrderButton, kOrderButton);

  illustration_ = engine::Sprite::create("help_illust.png");
  illustration_->setScale(s);
  // On a screen wider than the phones' (a 3:4 tablet) the panel would stand
  // above the top edge: it is held to the screen, and the page moves down by
  // as much so that it stays under the panel.
  const float panelTop = yC + illustration_->getContentSize().height * s / 2;
  if (panelTop > height_) {
    yC -= panelTop - height_;
    pageY -= panelTop - height_;
  }
  illustration_->setPosition(width_ / 2, height_ * kIllustrationStartY);
  addChild(illustration_, kOrderIllustration, kOrderIllustration);
  illustration_->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.4f), engine::MoveTo::create(0.3f, {width_ / 2, yC})}));

  caption_ = engine::Sprite::create(en ? "help_caption_en.png" : "help_caption_ja.png");
  caption_->setScale(s);
  caption_->setPosition(width_ / 2, yC);
  caption_->setOpacity(0);
  addChild(caption_, kOrderCaption, kOrderCaption);
  caption_->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.8f), engine::FadeTo::create(0.3f, 255)}));

  helpPage_ = engine::Sprite::create(en ? "help_text_en.png" : "help_text_ja.png");
  helpPage_->setScale(s * kPageStartScale);
  helpPage_->setPosition(width_ / 2, pageY);
  addChild(helpPage_, kOrderHelpPage, kOrderHelpPage);
  helpPage_->runAction(engine::ScaleTo::create(0.3f, s));
}

void HelpLayer::PlayBtnSound() {
  pieces::playClick(soundMode_);
}

void HelpLayer::BackTitle(engine::Ref*, unsigned) {
  if (leavingFlag_ == 1) return;
  leavingFlag_ = 1;
  PlayBtnSound();
  engine::NotificationCenter::getInstance()->postNotification("Help_End");
  engine::Director::getInstance()->popScene();
  AstExt::NativeCodeAst::dispAdfuri_top();
}
