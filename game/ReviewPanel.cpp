#include "game/ReviewPanel.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "layout/Pictures.h"
#include "layout/Screen.h"
#include "pieces/Sounds.h"
#include "roster/Portrait.h"

using namespace engine;

namespace {

constexpr float kPortraitSize = layout::kPortrait.width;
// Ahead of the result screen's buttons and faces; its own buttons ahead of it.
constexpr int kPanelPriority = -129;
constexpr int kButtonPriority = -130;

// The roster breaks long names for the centred name plate ("Ōkubo\n Toshimichi");
// in the panel's left-aligned column the label breaks them where they no longer fit.
std::string oneLine(const char* name) {
  std::string out;
  for (const char* p = name; *p; ++p) {
    if (*p != '\n') {
      out += *p;
      continue;
    }
    while (p[1] == ' ') ++p;
    out += ' ';
  }
  return out;
}

float buttonWidth(float W) {
  return W * 0.36f;
}
float buttonHeight(float W) {
  return buttonWidth(W) * 0.3f;
}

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
  const int rows = std::min(static_cast<int>(pairs_.size()), kMostRows);
  const bool countsTheRest = static_cast<int>(pairs_.size()) > rows;
  const float roomyFace = std::min(W * 0.16f, H * 0.09f);
  const float buttonY =
      std::max(H * 0.12f, titleY - roomyFace * (2.0f + 1.55f * static_cast<float>(kMostRows)));
  const float buttonTop = buttonY + buttonHeight(W) * 0.5f;
  // The faces shrink when the rows, and the line counting the rest, would
  // reach the buttons: from the title down there are two faces to the first
  // row's centre, a row step per further row and half a face under the last.
  const float listBottom = buttonTop + nameFont * (countsTheRest ? 2.6f : 0.5f);
  const float face =
      std::min(roomyFace,
               (titleY - listBottom) / (2.5f + 1.55f * static_cast<float>(std::max(rows - 1, 0))));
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
    // Under the title even when the faces have shrunk.
    const float headY = std::min(
        titleY - face * 0.75f,
        titleY - (title->getContentSize().height + askedHead->getContentSize().height) * 0.5f -
            nameFont * 0.1f);
    askedHead->setPosition(W * 0.27f, headY);
    addChild(askedHead, 1);
    Label* touchedHead = Label::create(en ? reviewtexts::kTouchedEn : reviewtexts::kTouchedJa,
                                       "Helvetica", nameFont);
    touchedHead->setColor(Color3B(200, 200, 200));
    touchedHead->setPosition(W * 0.73f, headY);
    addChild(touchedHead, 1);
  }
  const float firstRowY = titleY - face * 1.5f - face * 0.5f;
  for (int r = 0; r < rows; ++r) {
    const progress::Confusion& c = pairs_[static_cast<size_t>(r)];
    const float y = firstRowY - rowStep * static_cast<float>(r);
    const int persons[2] = {c.asked, c.touched};
    // The arrow stands just before the touched face, and the asked name's
    // column ends before the arrow, so that a long name breaks instead.
    Label* arrow = Label::create("→", "Helvetica", layout::fontSize(W, 40));
    arrow->setColor(Color3B(255, 120, 120));
    arrow->setAnchorPoint({1.0f, 0.5f});
    const float touchedFaceLeft = W * 0.73f - face * 1.4f;
    arrow->setPosition(touchedFaceLeft - face * 0.08f, y);
    addChild(arrow, 1);
    const float arrowLeft = touchedFaceLeft - face * 0.08f - arrow->getContentSize().width;
    for (int side = 0; side < 2; ++side) {
      const float x = side == 0 ? W * 0.27f : W * 0.73f;
      Sprite* portrait = Sprite::create(roster::portraitFile(persons[side] + 1));
      portrait->setScale(face / kPortraitSize);
      portrait->setPosition(x - face * 0.9f, y);
      addChild(portrait, 1);
      const float left = x - face * 0.35f;
      const float width =
          side == 0 ? std::min(W * 0.3f, arrowLeft - face * 0.05f - left) : W * 0.3f;
      Label* name = Label::create(oneLine(names_ ? names_(persons[side]) : ""), "Helvetica",
                                  nameFont, Size(width, 0), TextAlignment::Left);
      name->setColor(Color3B::white());
      name->setAnchorPoint({0.0f, 0.5f});
      name->setPosition(left, y);
      addChild(name, 1);
    }
  }
  if (countsTheRest) {
    char more[96];
    std::snprintf(more, sizeof more, en ? "and %d more" : "ほか %d 件",
                  static_cast<int>(pairs_.size()) - rows);
    Label* rest = Label::create(more, "Helvetica", nameFont);
    rest->setColor(Color3B(200, 200, 200));
    const float lastRowBottom = firstRowY - rowStep * static_cast<float>(rows - 1) - face * 0.5f;
    rest->setPosition(W * 0.5f, (lastRowBottom + buttonTop) * 0.5f);
    addChild(rest, 1);
  }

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
  // A long caption gets a smaller font rather than touching the button's ends.
  const float room = buttonWidth(W) * 0.86f;
  if (title->getContentSize().width > room) {
    title = Label::create(caption, "Helvetica",
                          layout::fontSize(W, 40) * room / title->getContentSize().width);
  }
  ControlButton* button = ControlButton::create(title, NineSliceSprite::create("btn052_03.png"));
  button->setBackgroundSpriteForState(NineSliceSprite::create("btn052_03_PUSH.png"),
                                      ControlState::Highlighted);
  button->setTitleColorForState(Color3B::black(), ControlState::Normal);
  button->setTitleColorForState(Color3B::white(), ControlState::Highlighted);
  button->setZoomOnTouchDown(false);
  button->setPreferredSize(Size(buttonWidth(W), buttonHeight(W)));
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
  pieces::playClick(soundFlag_);
}
