#include "screens/RankingLayer.h"

#include <algorithm>
#include <cstdio>

#include "layout/Pictures.h"
#include "layout/Screen.h"
#include "pieces/Sounds.h"
#include "progress/Progress.h"
#include "screens/ScreenLayout.h"

namespace {

constexpr int kOrderBackdrop = 0;
constexpr int kOrderPanel = 5;
constexpr int kOrderText = 6;
constexpr int kOrderBack = 20000;

// Lines of one panel: its header, ten places and the latest time when it is
// not among them.
constexpr int kPanelLines = 12;
constexpr float kPanelPadding = 0.7f;  // lines above and below the text
// Lines between the two panels, and for the completion line under them.
constexpr float kPanelGap = 0.8f;
constexpr float kCompletionLines = 1.4f;

const engine::Color3B kCream(255, 240, 205);
const engine::Color3B kGold(255, 206, 84);
const engine::Color3B kWhite = engine::Color3B::white();
const engine::Color3B kDim(190, 196, 214);

// The dialog frame's border in picture pixels, kept whole at every size.
constexpr int kFrameBorder = 40;
const engine::Rect kFrameInsets(kFrameBorder, kFrameBorder,
                                layout::kDialogFrame.width - 2 * kFrameBorder,
                                layout::kDialogFrame.height - 2 * kFrameBorder);

constexpr float kFontTitle = 52;                              // for a 768 px wide screen
constexpr float kIconButtonSize = layout::kIconButton.width;  // the back button

}  // namespace

engine::Scene* RankingLayer::scene(const ranking::Board& board) {
  engine::Scene* scene = engine::Scene::create();
  if (RankingLayer* layer = RankingLayer::create(board)) scene->addChild(layer, 0, kTag);
  return scene;
}

RankingLayer* RankingLayer::create(const ranking::Board& board) {
  auto* layer = new RankingLayer();
  if (!layer->initWithBoard(board)) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

RankingLayer::~RankingLayer() = default;

bool RankingLayer::initWithBoard(const ranking::Board& board) {
  if (!engine::Layer::init()) return false;
  board_ = board;
  const engine::Size win = engine::Director::getInstance()->getWinSize();
  width_ = win.width;
  height_ = win.height;
  engine::SettingsStore* store = engine::SettingsStore::getInstance();
  english_ = store && progress::languageFlag(*store) == 1;
  soundMode_ = store ? progress::soundFlag(*store) : 0;
  leavingFlag_ = 0;
  setKeypadEnabled(true);

  // The settings screen's backdrop: the same pictures, covering any shape.
  const float cover = std::max(width_ / static_cast<float>(layout::kBackground.width),
                               height_ / static_cast<float>(layout::kDesignHeight));
  for (const char* file : {"Black_BG.png", "or5.png"}) {
    engine::Sprite* backdrop = engine::Sprite::create(file);
    backdrop->setScale(cover);
    backdrop->setPosition(width_ / 2, height_ / 2);
    addChild(backdrop, kOrderBackdrop);
  }

  MakeBackBTN();
  const float b = static_cast<float>(layout::buttonBase(width_));
  const float titleY = backButton_->getPosition().y;
  addLabel(english_ ? rankingtexts::kTitleEn : rankingtexts::kTitleJa,
           layout::fontSize(width_, kFontTitle), width_ / 2, titleY, 0.5f, kWhite, kOrderText);

  // Everything below the title: two panels, the gap between them and the
  // completion line, in rows that fit both the width and the height.
  const float top = titleY - b * 0.75f;
  const float bottom = height_ * 0.03f;
  const float lines = 2 * (kPanelLines + 2 * kPanelPadding) + kPanelGap + kCompletionLines;
  rowHeight_ = std::min(width_ * 0.06f, (top - bottom) / lines);
  const float used = rowHeight_ * lines;
  const float start = top - std::max(0.f, (top - bottom - used) * 0.3f);
  const float panelHeight = rowHeight_ * (kPanelLines + 2 * kPanelPadding);
  MakePanel(0, start);
  MakePanel(1, start - panelHeight - rowHeight_ * kPanelGap);

  std::string completion;
  if (board_.completionTenths >= 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, english_ ? "Comp rate %.1f %%" : "図鑑コンプ率 %.1f ％",
                  board_.completionTenths / 10.0);
    completion = buf;
  }
  completion_ = addLabel(completion, rowHeight_ * 0.62f, width_ / 2,
                         start - 2 * panelHeight - rowHeight_ * 1.5f, 0.5f, kWhite, kOrderText);
  return true;
}

engine::Label* RankingLayer::addLabel(const std::string& text, float size, float x, float y,
                                      float anchorX, const engine::Color3B& colour, int order) {
  engine::Label* label = engine::Label::create(text, "", size);
  label->setAnchorPoint({anchorX, 0.5f});
  label->setPosition(x, y);
  label->setColor(colour);
  addChild(label, order);
  return label;
}

void RankingLayer::MakeBackBTN() {
  const int b = layout::buttonBase(width_);
  // As on the settings screen.
  engine::NineSliceSprite* picture = engine::NineSliceSprite::create("QV_BTN_BK.png");
  picture->setScale(static_cast<float>(b) / kIconButtonSize);
  backButton_ = engine::ControlButton::create(picture);
  backButton_->setPreferredSize({kIconButtonSize, kIconButtonSize});
  backButton_->setZoomOnTouchDown(false);
  backButton_->setPosition(screens::backButtonCentre(b, height_));
  backButton_->addTargetWithActionForControlEvents(this, &RankingLayer::BackTitle,
                                                   engine::kControlEventTouchUpInside);
  addChild(backButton_, kOrderBack, kOrderBack);
}

std::string RankingLayer::timeText(int milliseconds) const {
  char buf[32];
  std::snprintf(buf, sizeof buf, english_ ? "%.3f s" : "%.3f 秒", milliseconds / 1000.0);
  return buf;
}

void RankingLayer::MakePanel(int index, float top) {
  const float r = rowHeight_;
  const float panelWidth = width_ * 0.92f;
  const float panelHeight = r * (kPanelLines + 2 * kPanelPadding);
  const float left = (width_ - panelWidth) / 2;

  const float scale = std::max(0.2f, r / 60);
  engine::NineSliceSprite* frame = engine::NineSliceSprite::create("MordalFrame.png", kFrameInsets);
  frame->setScale(scale);
  frame->setPreferredSize({panelWidth / scale, panelHeight / scale});
  frame->setPosition(width_ / 2, top - panelHeight / 2);
  addChild(frame, kOrderPanel);

  const std::vector<ranking::Entry>& times = board_.times[index];
  const ranking::Entry& latest = board_.latest[index];
  const float text = r * 0.6f;
  auto lineY = [&](int line) {
    return top - r * kPanelPadding - r * (static_cast<float>(line) + 0.5f);
  };

  // Header: the game type and its best time with its date.
  std::string head = index == 0 ? (english_ ? rankingtexts::kNormalEn : rankingtexts::kNormalJa)
                                : (english_ ? rankingtexts::kExpertEn : rankingtexts::kExpertJa);
  head += english_ ? rankingtexts::kBestEn : rankingtexts::kBestJa;
  if (times.empty()) {
    head += "—";
  } else {
    head += timeText(times.front().milliseconds) + "  (" + times.front().date + ")";
  }
  headers_[index] = addLabel(head, r * 0.7f, width_ / 2, lineY(0), 0.5f, kCream, kOrderText);

  const float xPlace = left + panelWidth * 0.14f;
  const float xTime = left + panelWidth * 0.47f;
  const float xDate = left + panelWidth * 0.53f;
  const float xMark = left + panelWidth * 0.94f;
  const char* latestWord = english_ ? rankingtexts::kLatestEn : rankingtexts::kLatestJa;
  bool latestShown = false;
  for (size_t i = 0; i < times.size(); ++i) {
    const ranking::Entry& e = times[i];
    const float y = lineY(static_cast<int>(i) + 1);
    Row row;
    row.latest = latest.serial > 0 && e.serial == latest.serial;
    const engine::Color3B colour = row.latest ? kGold : kWhite;
    char place[16];
    std::snprintf(place, sizeof place, english_ ? "%zu." : "%zu位", i + 1);
    row.place = addLabel(place, text, xPlace, y, 1.f, colour, kOrderText);
    row.time = addLabel(timeText(e.milliseconds), text, xTime, y, 1.f, colour, kOrderText);
    row.date = addLabel(e.date, text, xDate, y, 0.f, row.latest ? kGold : kDim, kOrderText);
    if (row.latest) {
      row.mark = addLabel(std::string("◀ ") + latestWord, text, xMark, y, 1.f, kGold, kOrderText);
      latestShown = true;
    }
    rows_[index].push_back(row);
  }
  if (times.empty()) {
    Row row;
    row.time = addLabel(english_ ? rankingtexts::kNoTimesEn : rankingtexts::kNoTimesJa, text,
                        width_ / 2, lineY(3), 0.5f, kWhite, kOrderText);
    rows_[index].push_back(row);
  }
  // The latest time slower than the ten: shown under them, marked.
  if (latest.serial > 0 && !latestShown) {
    Row row;
    row.latest = true;
    const float y = lineY(kPanelLines - 1);
    row.time = addLabel(timeText(latest.milliseconds), text, xTime, y, 1.f, kGold, kOrderText);
    row.date = addLabel(latest.date, text, xDate, y, 0.f, kGold, kOrderText);
    row.mark = addLabel(std::string("◀ ") + latestWord, text, xMark, y, 1.f, kGold, kOrderText);
    rows_[index].push_back(row);
  }
}

void RankingLayer::PlayBtnSound() {
  pieces::playClick(soundMode_);
}

void RankingLayer::BackTitle(engine::Ref*, unsigned) {
  if (leavingFlag_ == 1) return;
  leavingFlag_ = 1;
  PlayBtnSound();
  engine::Director::getInstance()->popScene();
}

void RankingLayer::keyBackClicked() {
  BackTitle(nullptr, 0);
}
