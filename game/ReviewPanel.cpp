#include "game/ReviewPanel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "layout/Pictures.h"
#include "layout/Screen.h"
#include "roster/Portrait.h"

using namespace engine;

namespace {

constexpr float kPortraitSize = layout::kPortrait.width;
// Ahead of the result screen's buttons and faces; its own buttons ahead of it.
constexpr int kPanelPriority = -129;
constexpr int kButtonPriority = -130;

}  // namespace

ReviewPanel* ReviewPanel::create(const std::vector<progress::Confusion>& mistakes,
                                 std::function<const char*(int)> names, int langFlag, int soundFlag,
                                 std::function<void()> onPractise, std::function<void()> onClose) {
  auto* panel = new ReviewPanel();
  for (const progress::Confusion& m : mistakes) {
    const bool listed =
        std::any_of(panel->pairs_.begin(), panel->pairs_.end(),
                    [&m](const auto& c) { return c.asked == m.asked && c.touched == m.touched; });
    if (!listed) panel->pairs_.push_back(progress::Confusion{m.asked, m.touched, 1});
  }
  panel->names_ = std::move(names);
  panel->langFlag_ = langFlag;
  panel->soundFlag_ = soundFlag;
  panel->onPractise_ = std::move(onPractise);
  panel->onClose_ = std::move(onClose);
  return engine::initialised(panel);
}

bool ReviewPanel::init() {
  if (!Layer::init()) return false;
  build();
  setTouchEnabled(true);
  setKeypadEnabled(true);
  return true;
}

void ReviewPanel::registerWithTouchDispatcher() {
  setTouchPriority(kPanelPriority);
  Layer::registerWithTouchDispatcher();
}

bool ReviewPanel::ccTouchBegan(Touch*, Event*) {
  return true;  // nothing behind the panel reacts while it is open
}

void ReviewPanel::build() {
  const Size win = Director::getInstance()->getWinSize();
  const float W = win.width, H = win.height;
  const bool en = langFlag_ == 1;
  addChild(LayerColor::create(Color4B(0, 0, 0, 232)), 0);

  const float titleY = H * 0.86f;
  Label* title = Label::create(en ? reviewtexts::kTitleEn : reviewtexts::kTitleJa, "Helvetica",
                               layout::fontSize(W, 52));
  title->setColor(Color3B(255, 220, 120));
  title->setPosition(W * 0.5f, titleY);
  addChild(title, 1);

  const float nameFont = layout::fontSize(W, en ? 26.0f : 30.0f);
  const float face = std::min(W * 0.16f, H * 0.09f);
  const float rowStep = face * 1.55f;
  if (pairs_.empty()) {
    Label* none = Label::create(en ? reviewtexts::kNoneEn : reviewtexts::kNoneJa, "Helvetica",
                                layout::fontSize(W, 40));
    none->setColor(Color3B::white());
    none->setPosition(W * 0.5f, H * 0.6f);
    addChild(none, 1);
  } else {
    Label* askedHead =
        Label::create(en ? reviewtexts::kAskedEn : reviewtexts::kAskedJa, "Helvetica", nameFont);
    askedHead->setColor(Color3B(200, 200, 200));
    askedHead->setPosition(W * 0.27f, titleY - face * 0.75f);
    addChild(askedHead, 1);
    Label* touchedHead = Label::create(en ? reviewtexts::kTouchedEn : reviewtexts::kTouchedJa,
                                       "Helvetica", nameFont);
    touchedHead->setColor(Color3B(200, 200, 200));
    touchedHead->setPosition(W * 0.73f, titleY - face * 0.75f);
    addChild(touchedHead, 1);
  }
  const int rows = std::min(static_cast<int>(pairs_.size()), kMostRows);
  const float firstRowY = titleY - face * 1.5f - face * 0.5f;
  for (int r = 0; r < rows; ++r) {
    const progress::Confusion& c = pairs_[static_cast<size_t>(r)];
    const float y = firstRowY - rowStep * static_cast<float>(r);
    const int persons[2] = {c.asked, c.touched};
    for (int side = 0; side < 2; ++side) {
      const float x = side == 0 ? W * 0.27f : W * 0.73f;
      Sprite* portrait = Sprite::create(roster::portraitFile(persons[side] + 1));
      portrait->setScale(face / kPortraitSize);
      portrait->setPosition(x - face * 0.9f, y);
      addChild(portrait, 1);
      Label* name = Label::create(names_ ? names_(persons[side]) : "", "Helvetica", nameFont,
                                  Size(W * 0.3f, 0), TextAlignment::Left);
      name->setColor(Color3B::white());
      name->setAnchorPoint({0.0f, 0.5f});
      name->setPosition(x - face * 0.35f, y);
      addChild(name, 1);
    }
    Label* arrow = Label::create("→", "Helvetica", layout::fontSize(W, 40));
    arrow->setColor(Color3B(255, 120, 120));
    arrow->setPosition(W * 0.5f, y);
    addChild(arrow, 1);
  }
  if (static_cast<int>(pairs_.size()) > rows) {
    char more[96];
    std::snprintf(more, sizeof more, en ? "and %d more" : "ほか %d 件",
                  static_cast<int>(pairs_.size()) - rows);
    Label* rest = Label::create(more, "Helvetica", nameFont);
    rest->setColor(Color3B(200, 200, 200));
    rest->setPosition(W * 0.5f, firstRowY - rowStep * static_cast<float>(rows) + face * 0.3f);
    addChild(rest, 1);
  }

  const float buttonY = std::max(H * 0.12f, firstRowY - rowStep * static_cast<float>(kMostRows));
  makeButton(pairs_.empty() ? (en ? reviewtexts::kPractiseEn : reviewtexts::kPractiseJa)
                            : (en ? reviewtexts::kPractiseTheseEn : reviewtexts::kPractiseTheseJa),
             W * 0.3f, buttonY, kTagPractise)
      ->addHandler([this](Ref*, unsigned) { Practise(); }, kControlEventTouchUpInside);
  makeButton(en ? reviewtexts::kCloseEn : reviewtexts::kCloseJa, W * 0.7f, buttonY, kTagClose)
      ->addHandler([this](Ref*, unsigned) { Close(); }, kControlEventTouchUpInside);
}

ControlButton* ReviewPanel::makeButton(const char* caption, float x, float y, int tag) {
  const float W = Director::getInstance()->getWinSize().width;
  Label* title = Label::create(caption, "Helvetica", layout::fontSize(W, 40));
  ControlButton* button = ControlButton::create(title, NineSliceSprite::create("btn052_03.png"));
  button->setBackgroundSpriteForState(NineSliceSprite::create("btn052_03_PUSH.png"),
                                      ControlState::Highlighted);
  button->setTitleColorForState(Color3B::black(), ControlState::Normal);
  button->setTitleColorForState(Color3B::white(), ControlState::Highlighted);
  button->setZoomOnTouchDown(false);
  button->setPreferredSize(Size(W * 0.36f, W * 0.36f * 0.3f));
  button->setPosition(x, y);
  button->setTouchPriority(kButtonPriority);
  addChild(button, 2, tag);
  return button;
}

void ReviewPanel::Close() {
  if (closing_ == 1) return;
  closing_ = 1;
  PlayBtnSound();
  if (onClose_) onClose_();
  removeFromParentAndCleanup(true);
}

void ReviewPanel::Practise() {
  if (closing_ == 1) return;
  closing_ = 1;
  PlayBtnSound();
  std::function<void()> practise = onPractise_;
  if (onClose_) onClose_();
  removeFromParentAndCleanup(true);
  if (practise) practise();
}

void ReviewPanel::keyBackClicked() {
  Close();
}

void ReviewPanel::PlayBtnSound() {
  if (soundFlag_ != 1) return;
  AudioEngine::getInstance()->preloadEffect("bt1.mp3");
  AudioEngine::getInstance()->playEffect("bt1.mp3");
}
