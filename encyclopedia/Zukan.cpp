#include "encyclopedia/Zukan.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "game/PracticeLayer.h"
#include "layout/Pictures.h"
#include "layout/Screen.h"
#include "pieces/Sounds.h"
#include "progress/Progress.h"
#include "roster/HumanData.h"
#include "roster/Portrait.h"
#include "screens/FSAlertLayer.h"
#include "screens/SaveNotice.h"
#include "screens/StatusPopup.h"
#include "shell/bridge/NativeCodeAst.h"
#include "shell/bridge/NetLauncher.h"
#include "shell/bridge/ShareText.h"

using AstExt::NativeCodeAst;

float D_RATIO = 1.0f;

namespace {

const char* const kFont = "Helvetica";
const char* const kBackground = "or2.png";
const char* const kRowImage = "btn057_10.png";
const char* const kPlateImage = "100_black.png";
const char* const kRiddleImage = "nazo1.png";
// The list's pictures share atlas pages, so its rows batch into few draw calls.
const char* const kListAtlas = "zukan-list";
const char* const kSortImage = "btn052_03.png";
const char* const kSortImagePushed = "btn052_03_PUSH.png";
const char* const kMusic = "640.mp3";
const char* const kError = "button56.mp3";
const char* const kDelayKey = "ChienDSP";
const char* const kListBackKey = "ListBackDone";
constexpr float kDoubleTapWindow = 0.3f;

constexpr int kLast = Zukan::kPersons - 1;

// --- layout by name ---

// Font sizes for a 768 px wide screen.
constexpr float kFontListNameEn = 40, kFontListNameJa = 50;
constexpr float kFontHeaderNameEn = 56, kFontHeaderNameJa = 64;
constexpr float kFontSort = 48;
constexpr float kFontAlert = 50;
constexpr float kFontPopup = 47;
constexpr float kFontExplain = 34;

// The pictures' own sizes, which the scales divide by.
constexpr float kBackgroundWidth = layout::kBackground.width;
constexpr float kIconSize = layout::kIconButton.width;    // the corner buttons
constexpr float kPortraitSize = layout::kPortrait.width;  // portraits, the black plate, riddles
constexpr float kPlateWidth = layout::kPlate.width, kPlateHeight = layout::kPlate.height;

// The list view starts above the banner; its first row a little higher up
// inside it, in pixels.
constexpr float kListBottom = 100.0f;
constexpr float kFirstRowBottom = 50.0f;
// The list's content holds a row's height more than the persons need.
constexpr int kListRows = Zukan::kPersons + 1;
// Draw orders inside the list: the row's plate, the black backing and the
// portrait on it, the name on top.
constexpr int kZRow = 3;
constexpr int kZListPlate = 4;
constexpr int kZListPortrait = 4;
constexpr int kZListName = 5;
// Inside a locked portrait's button: the riddle over the black square.
constexpr int kZRiddle = 1;
// Inside the description's view.
constexpr int kZExplain = 2;
// The detail header draws with the background; the buttons stand above it.
constexpr int kZHeader = 0;
constexpr int kZBackground = 0;

// Places as fractions of the width: the list's portraits and name plates,
// the detail header's portrait and name.
constexpr float kListPortraitX = 0.19f;
constexpr float kListPlateX = 0.37f;
constexpr float kHeaderPortraitX = 0.17f;
constexpr float kHeaderPlateX = 0.626f;
constexpr float kHeaderNameX = 0.63f;
// The sort buttons: centres, width (of W) and height (of their width).
constexpr float kSortGojuX = 0.32f, kSortJidaiX = 0.68f;
constexpr float kSortWidth = 0.34f, kSortAspect = 0.3f;
// The corner buttons stand a tenth of b in from the side edges beyond half
// a button; the detail view's two promotion walls 0.3 b in from the quarters.
constexpr float kCornerInset = 0.1f;
constexpr float kWallInset = 0.3f;
// The flower at the header's portrait spins out from 10 px to 160 px.
constexpr float kBurstStart = 10, kBurstEnd = 160;

// The detail portrait's share of a quarter of the width: larger between the
// small screens and the tall phones.
double detailPortraitShare(float winH) {
  return (!layout::isSmall(winH) && !layout::isTall(winH)) ? 0.9 : 0.82;
}
// Between the corner buttons and the detail header, in pixels.
float headerMargin(float winH) {
  return (!layout::isSmall(winH) && !layout::isTall(winH)) ? 50.0f : 30.0f;
}

// Removes a node the screen keeps a pointer to, and forgets it.
template <class T>
void removeKept(T*& node) {
  if (node) node->removeFromParentAndCleanup(true);
  node = nullptr;
}

}  // namespace

// --- creation ---

engine::Scene* Zukan::scene() {
  return engine::sceneWithLayer<Zukan>().scene;
}

Zukan* Zukan::create() {
  return engine::initialised(new Zukan());
}

Zukan::Zukan() = default;
Zukan::~Zukan() = default;

bool Zukan::init() {
  if (!engine::Layer::init()) return false;
  detailReturns_ = 0;

  GET_READ_USERDEFAULT_ZUKAN_DATA();

  listWidthRatio_ = 0.7f;
  openAtTop_ = 1;
  leaving_ = 0;

  winSize_ = engine::Director::getInstance()->getWinSize();
  const float W = winSize_.width;
  const bool english = langFlag_ == 1;
  nameFontSize_ = layout::fontSize(W, english ? kFontListNameEn : kFontListNameJa);
  headerNameFontSize_ = layout::fontSize(W, english ? kFontHeaderNameEn : kFontHeaderNameJa);
  sortFontSize_ = layout::fontSize(W, kFontSort);
  textWrapRatio_ = layout::kDescriptionWidth;
  alertFontSize_ = layout::fontSize(W, kFontAlert);
  popupFontSize_ = layout::fontSize(W, kFontPopup);
  explainFontSize_ = layout::fontSize(W, kFontExplain);

  // The banner is shown and hidden at once: the list screen has none.
  NativeCodeAst::showAst();
  NativeCodeAst::hideAst();
  AID_TOGGLE_EXEC();

  if (english) {
    rosterEn_ = std::make_unique<HumanData_E>();
    rosterEn_->Init_Hira_Array();
    rosterEn_->Init_Name_Array();
    rosterEn_->Init_AGE_S_Array();
    rosterEn_->Init_HUMAN_exp_array();
  } else {
    rosterJa_ = std::make_unique<HumanData>();
    rosterJa_->Init_Hira_Array();
    rosterJa_->Init_Name_Array();
    rosterJa_->Init_AGE_S_Array();
    rosterJa_->Init_HUMAN_exp_array();
  }

  SET_HDAT_ORIG();
  SET_HDAT_HIRA();
  SET_HDAT_JIDA();

  MakeInitData();
  MakeGui();

  MakeUserDict_HIRA_JUN();
  listTopOffset_ = static_cast<int>(listView_->getContentOffset().y);

  MakeUserMESSAGE();
  return true;
}

void Zukan::setSoundMode(int mode) {
  soundFlag_ = mode;
  if (soundFlag_ == 1) SoundStart();
}

// --- saved data ---

void Zukan::GET_READ_USERDEFAULT_ZUKAN_DATA() {
  store_ = engine::SettingsStore::getInstance();
  detailSeen_ = progress::detailSeenFlag(*store_);
  langFlag_ = progress::languageFlag(*store_);
  for (int i = 0; i < kFlagKeys; ++i) {
    unlockFlags_[i] = progress::unlockFlag(*store_, i);
  }
  GetYourLevel();
  GetHightScore();
  knowledge_ = progress::readKnowledge(*store_);
}

void Zukan::GetYourLevel() {
  unlockedCount_ = progress::unlockedCount(*store_, progress::kPersonCount);
  rank_ = progress::levelForCount(unlockedCount_);
}

void Zukan::GetHightScore() {
  const progress::BestTimes best = progress::readBestTimes(*store_);
  bestNormal_ = best.normal;
  bestExpert_ = best.expert;
}

void Zukan::AID_TOGGLE_EXEC() {
  const progress::AdPacing pacing = progress::advanceAdCounter(*store_);
  adCounter_ = pacing.counter;
  SaveNotice::tellOnce(this, langFlag_);
  if (pacing.showAd) NativeCodeAst::showInstAID();
}

// --- roster and tables ---

const char* Zukan::RosterName(int index) const {
  return rosterEn_ ? rosterEn_->GET_H_NAME(index) : rosterJa_->GET_H_NAME(index);
}

const char* Zukan::RosterReading(int index) const {
  return rosterEn_ ? rosterEn_->GET_HIRA_NAME(index) : rosterJa_->GET_HIRA_NAME(index);
}

const char* Zukan::RosterExplain(int index) const {
  return rosterEn_ ? rosterEn_->GET_H_EXPLAIN(index) : rosterJa_->GET_H_EXPLAIN(index);
}

int Zukan::RosterBirthYear(int index) const {
  return rosterEn_ ? rosterEn_->GET_S_AGE(index) : rosterJa_->GET_S_AGE(index);
}

void Zukan::SET_HDAT_ORIG() {
  for (int n = 1; n <= kPersons; ++n) {
    HumanDAT& d = origTable_[n - 1];
    d.name = RosterName(n - 1);
    d.reading = RosterReading(n - 1);
    d.explain = RosterExplain(n - 1);
    d.number = n;
    d.birthYear = RosterBirthYear(n - 1);
    d.unlockFlag = unlockFlags_[n - 1];
  }
}

void Zukan::SET_HDAT_HIRA() {
  std::copy(origTable_, origTable_ + kPersons, hiraTable_);
  std::sort(hiraTable_, hiraTable_ + kPersons, Person_compare);
  IndexByNumber(hiraTable_, hiraPosition_);
}

void Zukan::SET_HDAT_JIDA() {
  std::copy(origTable_, origTable_ + kPersons, jidaTable_);
  std::sort(jidaTable_, jidaTable_ + kPersons, Person_jidai);
  IndexByNumber(jidaTable_, jidaPosition_);
}

// Where each person number sits in a sorted table, so no look-up searches it.
void Zukan::IndexByNumber(const HumanDAT* table, int* position) {
  std::fill(position, position + kPersons + 1, -1);
  for (int j = 0; j < kPersons; ++j) {
    if (table[j].number >= 1 && table[j].number <= kPersons) position[table[j].number] = j;
  }
}

namespace {
int positionOf(const int* position, int number) {
  return number >= 1 && number <= Zukan::kPersons ? position[number] : -1;
}
}  // namespace

const char* Zukan::GET_HUMAN_FROM_HIRA(int number) const {
  const int j = positionOf(hiraPosition_, number);
  return j < 0 ? "" : hiraTable_[j].name;
}

const char* Zukan::GET_EXP_FROM_HIRA(int number) const {
  const int j = positionOf(hiraPosition_, number);
  return j < 0 ? "" : hiraTable_[j].explain;
}

int Zukan::GET_HIRA_TBL_NO_JUN(int number) const {
  return kLast - positionOf(hiraPosition_, number);
}

int Zukan::GET_HIRA_TBL_NO_GYAKU(int number) const {
  return positionOf(hiraPosition_, number);
}

int Zukan::GET_JIDA_TBL_NO_JUN(int number) const {
  return kLast - positionOf(jidaPosition_, number);
}

int Zukan::GET_JIDA_TBL_NO_GYAKU(int number) const {
  return positionOf(jidaPosition_, number);
}

int Zukan::RowOf(int number) const {
  switch (listKind_) {
    case kHiraGya:
      return GET_HIRA_TBL_NO_GYAKU(number);
    case kJidaJun:
      return GET_JIDA_TBL_NO_JUN(number);
    case kJidaGya:
      return GET_JIDA_TBL_NO_GYAKU(number);
    default:
      return GET_HIRA_TBL_NO_JUN(number);
  }
}

// The list in the order the player last chose.
void Zukan::MakeListOfKind() {
  switch (listKind_) {
    case kHiraGya:
      MakeUserDict_HIRA_GYA();
      break;
    case kJidaJun:
      MakeUserDict_JIDA_JUN();
      break;
    case kJidaGya:
      MakeUserDict_JIDA_GYA();
      break;
    default:
      MakeUserDict_HIRA_JUN();
      break;
  }
}

// --- metrics and furniture ---

void Zukan::MakeInitData() {
  winSize_ = engine::Director::getInstance()->getWinSize();
  const double W = winSize_.width;
  const float H = winSize_.height;
  const double k = detailPortraitShare(H);
  // The detail portrait is k of a quarter of the width, the list's 0.7 of that.
  detailPortrait_ = static_cast<int>(W * 0.25 * k);
  listPortrait_ = static_cast<int>((W * 0.25 * k) * 0.7);
  D_RATIO = static_cast<float>(listPortrait_) / kPortraitSize;
  detailPending_ = 0;
  savedOffsetX_ = 0;
  savedOffsetY_ = 0;
}

float Zukan::LeftCornerX() const {
  const float b = static_cast<float>(cornerButton_);
  return static_cast<float>(cornerButton_ / 2) + kCornerInset * b;
}

float Zukan::RightCornerX() const {
  const float b = static_cast<float>(cornerButton_);
  return winSize_.width - static_cast<float>(cornerButton_ / 2) - kCornerInset * b;
}

float Zukan::CornerMargin() const {
  const float b = static_cast<float>(cornerButton_);
  return layout::isTall(winSize_.height) ? 0.1f * b : 0.2f * b;
}

void Zukan::MakeGui() {
  const float W = winSize_.width;
  const float H = winSize_.height;

  // A rebuilt screen gets a fresh background in place of the old one, so
  // the layer does not collect one more full-screen picture per return.
  removeKept(background_);
  background_ = engine::Sprite::create(kBackground);
  background_->setPosition(W / 2, H / 2);
  background_->setScale(W / kBackgroundWidth);
  addChild(background_, kZBackground);

  cornerButton_ = layout::buttonBaseNarrowWhenTall(W, H);
  cornerScale_ = static_cast<float>(cornerButton_) / kIconSize;

  MakeTitleBack();
  MakeSortGoju();
  MakeSortJidai();
  MakeInfoBTN();
  MakeKnowledgeBar();
}

engine::ControlButton* Zukan::MakeCornerButton(const char* picture, float x, int tag,
                                               void (Zukan::*action)(engine::Ref*, unsigned)) {
  engine::NineSliceSprite* image = engine::NineSliceSprite::create(picture);
  image->setScale(cornerScale_);
  engine::ControlButton* button = engine::ControlButton::create(image);
  button->setZoomOnTouchDown(false);
  button->setPreferredSize({kIconSize, kIconSize});
  button->setPosition(x, winSize_.height - static_cast<float>(cornerButton_ / 2) - CornerMargin());
  if (action) {
    button->addTargetWithActionForControlEvents(this, action, engine::kControlEventTouchDown);
  }
  addChild(button, tag, tag);
  return button;
}

void Zukan::MakeTitleBack() {
  backButton_ = MakeCornerButton("QV_BTN_BK.png", LeftCornerX(), kTagBack, &Zukan::PushHuman);
  listBackBusy_ = 0;
}

engine::ControlButton* Zukan::MakeSortButton(const char* caption, float x, int tag) {
  const float W = winSize_.width;
  engine::Label* title = engine::Label::create(caption, kFont, sortFontSize_);
  title->setColor(engine::Color3B::black());
  engine::ControlButton* button =
      engine::ControlButton::create(title, engine::NineSliceSprite::create(kSortImage));
  button->setBackgroundSpriteForState(engine::NineSliceSprite::create(kSortImagePushed),
                                      engine::ControlState::Highlighted);
  button->setTitleColorForState(engine::Color3B::black(), engine::ControlState::Normal);
  button->setTitleColorForState(engine::Color3B::white(), engine::ControlState::Highlighted);
  button->setAnchorPoint({0.5f, 1.0f});
  // Placed by the height the button has before its preferred size is set.
  button->setPosition(x, winSize_.height - 0.4f * button->getContentSize().height);
  button->setZoomOnTouchDown(false);
  button->setPreferredSize({kSortWidth * W, kSortWidth * W * kSortAspect});
  addChild(button, tag, tag);
  return button;
}

void Zukan::MakeSortGoju() {
  sortGojuButton_ =
      MakeSortButton(langFlag_ == 1 ? zukantexts::kSortKanaEn : zukantexts::kSortKanaJa,
                     kSortGojuX * winSize_.width, kTagSortGoju);
  sortGojuButton_->addHandler([this](engine::Ref*, unsigned) { SortGoju(); },
                              engine::kControlEventTouchDown);
  // Ahead of the list's portrait buttons, which pass under it: at the menus'
  // priority.
  sortGojuButton_->setTouchPriority(-128);
}

void Zukan::MakeSortJidai() {
  sortJidaiButton_ =
      MakeSortButton(langFlag_ == 1 ? zukantexts::kSortEraEn : zukantexts::kSortEraJa,
                     kSortJidaiX * winSize_.width, kTagSortJidai);
  sortJidaiButton_->addHandler([this](engine::Ref*, unsigned) { SortJidai(); },
                               engine::kControlEventTouchDown);
}

void Zukan::MakeInfoBTN() {
  infoButton_ = MakeCornerButton("QV_BTN_123.png", RightCornerX(), kTagInfo, nullptr);
  infoButton_->addHandler([this](engine::Ref*, unsigned) { DspInfo(); },
                          engine::kControlEventTouchDown);
}

void Zukan::MakeKnowledgeBar() {
  removeKept(practiceButton_);
  removeKept(knownLabel_);
  const float W = winSize_.width;
  const float barY = kListBottom / 2;
  char known[96];
  std::snprintf(known, sizeof known, langFlag_ == 1 ? "Faces known %d / %d" : "覚えた顔 %d / %d人",
                progress::knownCount(knowledge_), kPersons);
  // The strip under the list is kListBottom high on every screen: its text
  // and button keep inside it on the tall phones too.
  knownLabel_ =
      engine::Label::create(known, kFont, std::min(layout::fontSize(W, 34), kListBottom * 0.36f));
  knownLabel_->setColor(engine::Color3B::white());
  knownLabel_->setPosition(W * 0.27f, barY);
  addChild(knownLabel_, kTagKnown, kTagKnown);

  engine::Label* title =
      engine::Label::create(langFlag_ == 1 ? zukantexts::kPracticeEn : zukantexts::kPracticeJa,
                            kFont, std::min(layout::fontSize(W, 38), kListBottom * 0.4f));
  practiceButton_ =
      engine::ControlButton::create(title, engine::NineSliceSprite::create(kSortImage));
  practiceButton_->setBackgroundSpriteForState(engine::NineSliceSprite::create(kSortImagePushed),
                                               engine::ControlState::Highlighted);
  practiceButton_->setTitleColorForState(engine::Color3B::black(), engine::ControlState::Normal);
  practiceButton_->setTitleColorForState(engine::Color3B::white(),
                                         engine::ControlState::Highlighted);
  practiceButton_->setZoomOnTouchDown(false);
  practiceButton_->setPreferredSize({W * 0.36f, std::min(W * 0.36f * 0.3f, kListBottom * 0.8f)});
  practiceButton_->setPosition(W * 0.73f, barY);
  practiceButton_->addHandler([this](engine::Ref*, unsigned) { GoPractice(); },
                              engine::kControlEventTouchDown);
  addChild(practiceButton_, kTagPractice, kTagPractice);
}

void Zukan::GoPractice() {
  if (leaving_ == 1 || detailPending_ == 1) return;
  PlayBtnSound();
  PracticeLayer* practice = nullptr;
  engine::Scene* scene = PracticeLayer::scene(&practice);
  if (!practice) return;
  // Back from practice, the marks and the count show what it moved.
  practice->start(soundFlag_, {}, [this] {
    knowledge_ = progress::readKnowledge(*store_);
    MakeKnowledgeBar();
    const float offsetY = listView_ ? listView_->getContentOffset().y : 0.0f;
    removeKept(listView_);
    MakeListOfKind();
    listView_->setContentOffset({0, offsetY}, false);
  });
  engine::Director::getInstance()->pushScene(scene);
}

std::string Zukan::masteryMark(int box) {
  if (box <= 0) return "";
  std::string mark;
  for (int b = 1; b <= progress::kTopBox; ++b) mark += b <= box ? "●" : "○";
  return mark;
}

// --- the list ---

void Zukan::MakeUserDict_HIRA_JUN() {
  BuildList(1, 0, kHiraJun, hiraTable_, true);
}

void Zukan::MakeUserDict_HIRA_GYA() {
  engine::log("Zukan::MakeUserDict_HIRA_GYA()-------------------------");
  BuildList(-1, 0, kHiraGya, hiraTable_, false);
}

void Zukan::MakeUserDict_JIDA_JUN() {
  engine::log("Zukan::MakeUserDict_JIDA_JUN()-------------------------");
  BuildList(0, 1, kJidaJun, jidaTable_, true);
}

void Zukan::MakeUserDict_JIDA_GYA() {
  engine::log("Zukan::MakeUserDict_JIDA_GYA()-------------------------");
  BuildList(0, -1, kJidaGya, jidaTable_, false);
}

void Zukan::BuildList(int readingDir, int birthYearDir, int kind, const HumanDAT* table,
                      bool topIsFirst) {
  readingDir_ = readingDir;
  birthYearDir_ = birthYearDir;
  listKind_ = kind;
  detailPending_ = 0;

  const float W = winSize_.width;
  const float H = winSize_.height;
  const float p = static_cast<float>(listPortrait_);
  // A row is the plate picture L wide (s = L / 180) and 1.7 of its heights
  // tall (r); rows follow each other every 1.4 plate heights (a) and a gap
  // of 0.026 H (g). The black plate behind the name is 1.2 s wide.
  const float L = static_cast<float>(static_cast<double>(W) * 0.94 * listWidthRatio_);
  const float s = L / kPlateWidth;
  const float z = kPlateHeight * s;
  const float a = static_cast<float>(1.4 * z);
  const float r = static_cast<float>(1.7 * z);
  const float g = static_cast<float>(0.026 * H);
  listBottom_ = kFirstRowBottom;

  for (int i = 0; i < kPersons; ++i) {
    const HumanDAT& rec = table[topIsFirst ? kLast - i : i];
    const float y = listBottom_ + static_cast<float>(i) * a + static_cast<float>(i) * g;
    const float c = y + (r - p) / 2;

    engine::Sprite* row = engine::Sprite::createFromAtlas(kRowImage, kListAtlas);
    row->setScaleX(s);
    row->setScaleY(1.7f * s);
    row->setPosition((W - L) / 2, y);
    rowBackgrounds_[i] = row;

    engine::Sprite* plate = engine::Sprite::createFromAtlas(kPlateImage, kListAtlas);
    plate->setScaleX(1.2f * s);
    plate->setScaleY(p / kPortraitSize);
    plate->setPosition(kListPlateX * W, c);
    namePlates_[i] = plate;

    engine::Label* name = engine::Label::create(rec.name, kFont, nameFontSize_);
    name->setColor(engine::Color3B::white());
    const engine::Size text = name->getContentSize();
    name->setPosition(kListPlateX * W + (plate->getContentSize().width * s * 1.2f - text.width) / 2,
                      y + (r - text.height) / 2);
    nameLabels_[i] = name;

    const bool unlocked = rec.unlockFlag == 1;
    engine::NineSliceSprite* face = engine::NineSliceSprite::createFromAtlas(
        unlocked ? roster::portraitFile(rec.number) : kPlateImage, kListAtlas);
    face->setScale(D_RATIO);
    engine::ControlButton* button = engine::ControlButton::create(face);
    button->setPreferredSize({kPortraitSize, kPortraitSize});
    button->setZoomOnTouchDown(false);
    button->setPosition(kListPortraitX * W, c);
    if (unlocked) {
      button->addTargetWithActionForControlEvents(this, &Zukan::PushHuman,
                                                  engine::kControlEventTouchDown);
    } else {
      engine::Sprite* riddle = engine::Sprite::createFromAtlas(kRiddleImage, kListAtlas);
      riddle->setScale(D_RATIO);
      riddle->setAnchorPoint({0, 0});
      button->addChild(riddle, kZRiddle);
      button->addTargetWithActionForControlEvents(this, &Zukan::PushNoHuman,
                                                  engine::kControlEventTouchDown);
    }
    portraitButtons_[i] = button;

    const int box = knowledge_.person[rec.number - 1].box;
    marks_[i] = nullptr;
    if (box > 0) {
      engine::Label* mark = engine::Label::create(masteryMark(box), kFont, nameFontSize_ * 0.45f);
      // Known faces in gold, the others still grey.
      mark->setColor(progress::isKnown(knowledge_, rec.number - 1)
                         ? engine::Color3B(255, 210, 90)
                         : engine::Color3B(170, 170, 170));
      // In the free margin right of the row, level with its portrait.
      const float rowRight = (W + L) / 2;
      mark->setPosition((rowRight + W) / 2 - mark->getContentSize().width / 2,
                        c + p / 2 - mark->getContentSize().height / 2);
      marks_[i] = mark;
    }
  }

  listView_ = engine::ScrollView::create({W, H - kListBottom});
  listView_->setPosition(0, kListBottom);
  const float contentHeight = g + kListRows * (a + g);
  listView_->setContentSize({W, contentHeight});
  if (openAtTop_ == 1) {
    listView_->setContentOffset({0, (H - kListBottom) - contentHeight}, false);
  } else {
    listView_->setContentOffset({0, static_cast<float>(savedOffsetY_)}, false);
  }

  for (int i = 0; i < kPersons; ++i) {
    listView_->addChild(rowBackgrounds_[i], kZRow);
    listView_->addChild(namePlates_[i], kZListPlate);
    listView_->addChild(nameLabels_[i], kZListName);
    listView_->addChild(portraitButtons_[i], kZListPortrait,
                        table[topIsFirst ? kLast - i : i].number);
    if (marks_[i]) {
      listView_->addChild(marks_[i], kZListName,
                          kTagMark + table[topIsFirst ? kLast - i : i].number);
    }
  }
  addChild(listView_);
}

void Zukan::SortGoju() {
  PlayBtnSound();
  removeKept(listView_);
  if (readingDir_ == 1) {
    MakeUserDict_HIRA_GYA();
  } else {
    MakeUserDict_HIRA_JUN();
  }
  listView_->setContentOffset({0, static_cast<float>(listTopOffset_)}, false);
}

void Zukan::SortJidai() {
  PlayBtnSound();
  removeKept(listView_);
  if (birthYearDir_ == -1) {
    MakeUserDict_JIDA_JUN();
  } else {
    MakeUserDict_JIDA_GYA();
  }
  listView_->setContentOffset({0, static_cast<float>(listTopOffset_)}, false);
}

// --- alerts ---

void Zukan::ShowAlert(const char* text, float fontSize) {
  FSAlertLayer* alert =
      FSAlertLayer::create(text, fontSize, 0, this, engine::nodeHandler(&Zukan::menuOKCallback));
  if (alert) addChild(alert, kTagAlert, kTagAlert);
}

void Zukan::MakeUserMESSAGE() {
  if (detailSeen_ != 0) return;
  ShowAlert(langFlag_ == 1 ? zukantexts::kHintEn : zukantexts::kHintJa, alertFontSize_);
}

void Zukan::MakeCantOpenParson() {
  ErrBtnSound();
  ShowAlert(langFlag_ == 1 ? zukantexts::kLockedEn : zukantexts::kLockedJa, alertFontSize_);
}

void Zukan::menuOKCallback(engine::Node*) {
  PlayBtnSound();
}

// --- list screen buttons ---

void Zukan::PushHuman(engine::Ref* sender, unsigned) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  if (!node) return;
  if (node->getTag() == kTagBack) {
    if (listBackBusy_ == 1) {
      engine::log("Zukan::PushHuman() リターン");
      return;
    }
    BackTitle();
  } else {
    GO_HUMAN(node->getTag());
  }
}

void Zukan::PushNoHuman(engine::Ref*, unsigned) {
  MakeCantOpenParson();
}

void Zukan::BackTitle() {
  if (leaving_ == 1) return;
  leaving_ = 1;
  PlayBtnSound();
  SoundStop();
  SoundTitleStart();
  // The title's observer runs while this screen is still on top.
  engine::NotificationCenter::getInstance()->postNotification("Zukan_End");
  engine::Director::getInstance()->popScene();
  NativeCodeAst::dispAdfuri_top();
}

// --- detail view ---

void Zukan::GO_HUMAN(int number) {
  detailSeen_ = 1;
  if (!progress::markDetailSeen(*store_)) SaveNotice::tellOnce(this, langFlag_);
  if (detailPending_ == 1) return;

  detailPending_ = 1;
  openAtTop_ = 0;
  const engine::Vec2 offset = listView_->getContentOffset();
  savedOffsetX_ = static_cast<int>(offset.x);
  savedOffsetY_ = static_cast<int>(offset.y);
  PlayBtnSound();

  const int keep = RowOf(number);
  for (int i = 0; i < kPersons; ++i) {
    if (i == keep) continue;
    rowBackgrounds_[i]->setOpacity(0);
    namePlates_[i]->setOpacity(0);
    nameLabels_[i]->setOpacity(0);
    portraitButtons_[i]->setOpacity(0);
    for (engine::Node* child : portraitButtons_[i]->getChildren()) child->setOpacity(0);
  }

  selectedNumber_ = number;
  scheduleOnce(
      kDelayKey, [this](float) { ChienDSP(); }, 0.3f);
}

void Zukan::ChienDSP() {
  removeKept(listView_);
  std::fill(std::begin(rowBackgrounds_), std::end(rowBackgrounds_), nullptr);
  std::fill(std::begin(namePlates_), std::end(namePlates_), nullptr);
  std::fill(std::begin(nameLabels_), std::end(nameLabels_), nullptr);
  std::fill(std::begin(portraitButtons_), std::end(portraitButtons_), nullptr);
  removeKept(backButton_);

  dsp_exp_human(selectedNumber_);
  DSP_HumanTitle(selectedNumber_);

  detailPending_ = 0;
  // The banner is up while a person is shown.
  NativeCodeAst::showAst();

  MakeListBack();
  MakeOsuAPL();
  MakeKyouGame();
  MakeTwitterBTN();
  MakeFacebookBTN();
}

void Zukan::dsp_exp_human(int number) {
  const float W = winSize_.width;
  const float H = winSize_.height;
  selectedName_ = GET_HUMAN_FROM_HIRA(number);

  const float bottom = layout::descriptionBottom(H);
  textView_ = engine::ScrollView::create({textWrapRatio_ * W, layout::kDescriptionHeight * H});
  textView_->setPosition(layout::kDescriptionLeft * W, bottom);

  engine::Label* text = engine::Label::create(GET_EXP_FROM_HIRA(number), kFont, explainFontSize_);
  text->setHorizontalAlignment(engine::TextAlignment::Left);
  text->setDimensions({W * textWrapRatio_, 0});
  text->setDimensions(text->getContentSize());
  text->setColor(engine::Color3B::white());
  text->setPosition(0, 0);
  text->setOpacity(0);
  text->runAction(engine::FadeIn::create(1.0f));

  const engine::Size size = text->getContentSize();
  textView_->setContentSize(size);
  // The first line at the top of the view, however long the text.
  textView_->setContentOffset({0, layout::kDescriptionHeight * H - size.height}, false);
  textView_->addChild(text, kZExplain);
  addChild(textView_);
}

void Zukan::DSP_HumanTitle(int number) {
  removeKept(sortGojuButton_);
  removeKept(sortJidaiButton_);
  removeKept(infoButton_);
  removeKept(practiceButton_);
  removeKept(knownLabel_);

  const float W = winSize_.width;
  const float H = winSize_.height;
  const float P = static_cast<float>(detailPortrait_);
  const float R = layout::isSmall(H) ? P * 1.1f : P * 1.2f;  // the row around the portrait
  const float t = headerMargin(H);
  const float y = H - static_cast<float>(cornerButton_) - R / 2 - t;

  engine::Sprite* row = engine::Sprite::create(kRowImage);
  // The header repeats the game's name plate, mirrored (the portrait at the
  // left): a row 0.96 W wide, the black strip stretched as if it were a
  // plate 0.94 W wide.
  row->setScaleX(0.96f * W / kPlateWidth);
  row->setScaleY(R / kPlateHeight);
  row->setPosition(0.5f * W, y);
  addChild(row, kZHeader);
  headerRow_ = row;

  engine::Sprite* plate = engine::Sprite::create(kPlateImage);
  plate->setScaleX((0.94f * W / kPlateWidth) * 1.2f);
  plate->setScaleY(P / kPortraitSize);
  plate->setPosition(kHeaderPlateX * W, y);
  addChild(plate, kZHeader);
  headerPlate_ = plate;

  engine::Sprite* backing = engine::Sprite::create(kPlateImage);
  backing->setScale(P / kPortraitSize);
  backing->setPosition(kHeaderPortraitX * W, y);
  addChild(backing, kZHeader);
  headerBacking_ = backing;

  engine::Sprite* portrait = engine::Sprite::create(roster::portraitFile(number));
  portrait->setScale(P / kPortraitSize);
  portrait->setPosition(kHeaderPortraitX * W, y);
  portrait->setOpacity(0);
  portrait->runAction(engine::FadeIn::create(0.5f));
  addChild(portrait, kZHeader);
  headerPortrait_ = portrait;

  engine::Label* name = engine::Label::create(RosterName(number - 1), kFont, headerNameFontSize_);
  name->setColor(engine::Color3B::white());
  name->setPosition(kHeaderNameX * W, y);
  name->setOpacity(0);
  name->runAction(engine::FadeIn::create(0.5f));
  addChild(name, kZHeader, kTagHeaderName);
  headerName_ = name;

  Effect_Galaxy_point_human(kHeaderPortraitX * W, y);
}

void Zukan::Effect_Galaxy_point_human(float x, float y) {
  engine::ParticleSystem* burst = engine::ParticleSystem::createFlower(1000);
  burst->setPosition(x, y);
  burst->setLife(0.4f);
  burst->setLifeVar(0.4f);
  burst->setSpeed(400);
  burst->setDuration(0.4f);
  burst->setEmitterMode(engine::ParticleSystem::Mode::Radius);
  burst->setStartRadius(kBurstStart);
  burst->setEndRadius(kBurstEnd);
  burst->setRotatePerSecond(90);
  burst->setAutoRemoveOnFinish(true);
  addChild(burst);
}

namespace {
// The two promotion buttons keep turning while the detail view is up.
engine::Action* turnForever() {
  return engine::RepeatForever::create(
      engine::Sequence::create({engine::DelayTime::create(0), engine::RotateTo::create(2, -180),
                                engine::RotateTo::create(1, 90), engine::RotateTo::create(1, 0)}));
}
}  // namespace

void Zukan::MakeListBack() {
  backButton_ = MakeCornerButton("QV_BTN_BK.png", LeftCornerX(), kTagBack, &Zukan::ListBack);
}

void Zukan::MakeOsuAPL() {
  const float b = static_cast<float>(cornerButton_);
  osuAplButton_ =
      MakeCornerButton(langFlag_ == 1 ? "ZENMEN_APP.png" : "ZENMEN_OSUSUME.png",
                       0.25f * winSize_.width + kWallInset * b, kTagOsuAPL, &Zukan::GoOsuAPL);
  osuAplButton_->runAction(turnForever());
}

void Zukan::MakeKyouGame() {
  const float b = static_cast<float>(cornerButton_);
  kyouGameButton_ =
      MakeCornerButton(langFlag_ == 1 ? "ZENMEN_GAME.png" : "ZENMEN_OMOSHIRO.png",
                       0.75f * winSize_.width - kWallInset * b, kTagKyouGame, &Zukan::GoKyouGame);
  kyouGameButton_->runAction(turnForever());
}

void Zukan::MakeTwitterBTN() {
  twitterButton_ = MakeCornerButton("QV_BTN_TW.png", RightCornerX(), kTagTwitter, &Zukan::GoTweete);
}

void Zukan::MakeFacebookBTN() {
  facebookButton_ = MakeCornerButton("QV_BTN_FACEBOOK.png", 0.5f * winSize_.width, kTagFacebook,
                                     &Zukan::GoFacebook);
}

void Zukan::ListBack(engine::Ref*, unsigned) {
  if (listBackBusy_ == 1) return;
  listBackBusy_ = 1;
  PlayBtnSound();
  NativeCodeAst::hideAst();

  for (engine::ControlButton** button :
       {&osuAplButton_, &kyouGameButton_, &twitterButton_, &facebookButton_, &backButton_}) {
    removeKept(*button);
  }
  for (engine::Node** node :
       {&headerRow_, &headerPlate_, &headerBacking_, &headerPortrait_, &headerName_}) {
    removeKept(*node);
  }
  removeKept(textView_);

  MakeGui();
  MakeListOfKind();

  // The new title-back button stands where the list-back button was: the
  // second touch of a double tap must not take the player out to the title.
  listBackBusy_ = 1;
  scheduleOnce(
      kListBackKey, [this](float) { listBackBusy_ = 0; }, kDoubleTapWindow);

  // Every second return from a person shows an interstitial.
  if (detailReturns_ < 1) {
    ++detailReturns_;
  } else {
    detailReturns_ = 0;
    NativeCodeAst::showInstAID();
  }
}

void Zukan::GoOsuAPL(engine::Ref*, unsigned) {
  PlayBtnSound();
  NativeCodeAst::showWallGameFeat();
  if (langFlag_ != 1) NativeCodeAst::showInstAID();
}

void Zukan::GoKyouGame(engine::Ref*, unsigned) {
  PlayBtnSound();
  NativeCodeAst::showWallAst();
  NativeCodeAst::showInstAdfuri();
}

void Zukan::GoTweete(engine::Ref*, unsigned) {
  PlayBtnSound();
  const std::string text =
      share::personPost(langFlag_ == 1, share::Service::Twitter, rank_, selectedName_.c_str());
  NetLauncher::tweetUrl(text.c_str());
}

void Zukan::GoFacebook(engine::Ref*, unsigned) {
  PlayBtnSound();
  const std::string text =
      share::personPost(langFlag_ == 1, share::Service::Facebook, rank_, selectedName_.c_str());
  NetLauncher::facebookUrl(text.c_str());
}

// --- status popup ---

void Zukan::DspInfo() {
  MakePopupInfo();
}

status::Figures Zukan::StatusFigures() const {
  return {langFlag_ == 1, rank_, unlockedCount_, bestNormal_, bestExpert_};
}

void Zukan::MakePopupInfo() {
  PlayBtnSound();
  FSAlertLayer* popup = status::createPopup(
      StatusFigures(), popupFontSize_, this, engine::nodeHandler(&Zukan::BestScoreOKCallback),
      engine::nodeHandler(&Zukan::GoTweete2), engine::nodeHandler(&Zukan::GoFacebook2));
  if (popup) addChild(popup, kTagAlert, kTagAlert);
}

void Zukan::BestScoreOKCallback(engine::Node*) {
  PlayBtnSound();
  if (langFlag_ == 1) {
    NativeCodeAst::showInstAID();
  } else {
    NativeCodeAst::showPopAmoAd();
  }
}

void Zukan::GoTweete2(engine::Node*) {
  PlayBtnSound();
  status::post(share::Service::Twitter, share::Screen::Encyclopedia, StatusFigures());
}

void Zukan::GoFacebook2(engine::Node*) {
  PlayBtnSound();
  status::post(share::Service::Facebook, share::Screen::Encyclopedia, StatusFigures());
}

// --- sound ---

void Zukan::SoundStart() {
  if (soundFlag_ != 1) return;
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  audio->setBackgroundMusicVolume(0.5f);
  audio->preloadBackgroundMusic(kMusic);
  audio->playBackgroundMusic(kMusic, true);
}

void Zukan::SoundStop() {
  if (soundFlag_ != 1) return;
  engine::AudioEngine::getInstance()->stopBackgroundMusic(true);
}

void Zukan::SoundTitleStart() {
  pieces::startTitleTune(soundFlag_, pieces::TitleTuneFrom::Encyclopedia);
}

void Zukan::PlayBtnSound() {
  pieces::playClick(soundFlag_);
}

void Zukan::ErrBtnSound() {
  if (soundFlag_ != 1) return;
  engine::AudioEngine::getInstance()->playEffect(kError);
}
