#include "screens/FSAlertLayer.h"

#include "layout/Pictures.h"

namespace {

constexpr int kTagMenu = 101;
constexpr int kTagOK = 102;
constexpr int kTagSecond = 103;
constexpr int kTagThird = 104;
constexpr int kTagFrame = 110;
// Asked before every screen control (priority 0) and alongside menus; the
// dialog's own menu registers after it and so is asked first.
constexpr int kTouchPriority = -128;

// --- layout by name ---

// The screen behind the dialog is dimmed by black at this alpha (of 255).
constexpr int kDimAlpha = 100;
// The frame spans 96 % of the width; each button 30 %, which its 100 px
// wide picture is scaled to.
constexpr float kFrameWidth = 0.96f;
constexpr float kButtonWidth = 0.3f;
constexpr float kFramePictureWidth = layout::kDialogFrame.width;
constexpr float kButtonPictureWidth = layout::kSmallButton.width;
// The buttons' row, as a fraction of the height below the middle.
constexpr float kButtonRowDrop = 0.2f;
// The share buttons' centres, in button widths from the side edges: they
// reach 4 % of their width past the edges.
constexpr float kShareInset = 0.46f;

int tagOf(engine::Ref* item) {
  auto* node = dynamic_cast<engine::Node*>(item);
  return node ? node->getTag() : engine::kInvalidTag;
}

}  // namespace

FSAlertLayer* FSAlertLayer::create() {
  return engine::initialised(new FSAlertLayer());
}

FSAlertLayer* FSAlertLayer::create(const char* text, float fontSize, int style, engine::Ref* target,
                                   engine::SEL_NodeHandler okAction) {
  return create(text, fontSize, style, target, okAction, nullptr, nullptr);
}

FSAlertLayer* FSAlertLayer::create(const char* text, float fontSize, int style, engine::Ref* target,
                                   engine::SEL_NodeHandler okAction,
                                   engine::SEL_NodeHandler secondAction) {
  return create(text, fontSize, style, target, okAction, secondAction, nullptr);
}

FSAlertLayer* FSAlertLayer::create(const char* text, float fontSize, int style, engine::Ref* target,
                                   engine::SEL_NodeHandler okAction,
                                   engine::SEL_NodeHandler secondAction,
                                   engine::SEL_NodeHandler thirdAction) {
  FSAlertLayer* layer = create();
  if (layer) layer->setStyle(text, fontSize, style, target, okAction, secondAction, thirdAction);
  return layer;
}

FSAlertLayer::~FSAlertLayer() = default;

bool FSAlertLayer::init() {
  if (!initWithColor(engine::Color4B(0, 0, 0, kDimAlpha))) return false;

  // Registered when the dialog enters the scene (before its children, so the
  // menu is asked first) and dropped when it leaves.
  setTouchPriority(kTouchPriority);
  setSwallowsTouches(true);
  setTouchEnabled(true);

  const engine::Size vs = engine::Director::getInstance()->getWinSize();
  engine::Sprite* frame = engine::Sprite::create("MordalFrame.png");
  frame->setPosition(vs.width / 2, vs.height / 2);
  frame->setScale(vs.width * kFrameWidth / kFramePictureWidth);
  addChild(frame, 0, kTagFrame);
  return true;
}

void FSAlertLayer::setStyle(const char* text, float fontSize, int style, engine::Ref* target,
                            engine::SEL_NodeHandler okAction, engine::SEL_NodeHandler secondAction,
                            engine::SEL_NodeHandler thirdAction) {
  target_ = target;
  okAction_ = okAction;
  secondAction_ = secondAction;
  thirdAction_ = thirdAction;

  const engine::Size vs = engine::Director::getInstance()->getWinSize();
  engine::Label* label = engine::Label::create(text ? text : "", "", fontSize);
  label->setColor(engine::Color3B::white());
  label->setPosition(vs.width / 2, vs.height / 2);
  addChild(label);

  const float f = vs.width * kButtonWidth;
  const float scale = f / kButtonPictureWidth;
  // In whole pixels.
  const float y =
      static_cast<float>(static_cast<int>(vs.height * 0.5f - vs.height * kButtonRowDrop));

  engine::MenuItemImage* ok = engine::MenuItemImage::create("QV_BTN_OK.png", "QV_BTN_OK.png", this,
                                                            &FSAlertLayer::menuAlertOK);
  ok->setScale(scale);
  ok->setTag(kTagOK);
  ok->setPosition(vs.width * 0.5f, y);
  engine::Menu* menu = engine::Menu::createWithItem(ok);
  menu->setPosition(0, 0);
  addChild(menu, 0, kTagMenu);

  if (secondAction_ == nullptr) return;  // OK alone, whatever the style

  if (style == 0) {
    const float g = (vs.width - 2 * f) / 3;
    ok->setPosition(g + f / 2, y);
    engine::MenuItemImage* cancel = engine::MenuItemImage::create(
        "QV_BTN_CANCEL.png", "QV_BTN_CANCEL.png", this, &FSAlertLayer::menuAlertClose);
    cancel->setScale(scale);
    cancel->setPosition(vs.width - g - f / 2, y);
    menu->addChild(cancel, 0, kTagSecond);
  } else if (style == 1) {
    engine::MenuItemImage* shortMessage = engine::MenuItemImage::create(
        "QV_BTN_TW_50.png", "QV_BTN_TW_50.png", this, &FSAlertLayer::menuAlertClose);
    shortMessage->setScale(scale);
    shortMessage->setPosition(vs.width - f * kShareInset, y);
    menu->addChild(shortMessage, 0, kTagSecond);

    engine::MenuItemImage* social = engine::MenuItemImage::create(
        "QV_BTN_FB_50.png", "QV_BTN_FB_50.png", this, &FSAlertLayer::menuAlertOther);
    social->setScale(scale);
    social->setPosition(f * kShareInset, y);
    menu->addChild(social, 0, kTagThird);
  }
}

bool FSAlertLayer::ccTouchBegan(engine::Touch*, engine::Event*) {
  // Modal: every touch that reaches the dialog stops here.
  return true;
}

void FSAlertLayer::dismiss() {
  // Removal moves the parent's reference to the autorelease pool, so the
  // dialog stays alive until the end of the frame while its action runs.
  removeFromParentAndCleanup(true);
  engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void FSAlertLayer::menuAlertClose(engine::Ref* item) {
  dismiss();
  if (tagOf(item) == kTagSecond && target_ && secondAction_ != nullptr) {
    (target_->*secondAction_)(this);
  }
}

void FSAlertLayer::menuAlertOther(engine::Ref* item) {
  dismiss();
  if (tagOf(item) == kTagThird && target_ && thirdAction_ != nullptr) {
    (target_->*thirdAction_)(this);
  }
}

void FSAlertLayer::menuAlertOK(engine::Ref* item) {
  menuAlertClose(item);
  if (target_ && okAction_ != nullptr) (target_->*okAction_)(this);
}
