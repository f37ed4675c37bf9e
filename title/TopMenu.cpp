#include "title/TopMenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "encyclopedia/Zukan.h"
#include "game/PlayLayer.h"
#include "layout/Pictures.h"
#include "layout/Screen.h"
#include "pieces/Sounds.h"
#include "progress/Progress.h"
#include "roster/Portrait.h"
#include "screens/FSAlertLayer.h"
#include "screens/HelpLayer.h"
#include "screens/SaveNotice.h"
#include "screens/SettingLayer.h"
#include "screens/StatusPopup.h"
#include "shell/bridge/NativeCodeAst.h"
#include "shell/bridge/NetLauncher.h"
#include "shell/bridge/ShareText.h"

using namespace engine;
using AstExt::NativeCodeAst;

namespace {
const char* const kTitleBackground = "title_bg.png";
const char* const kPortrait = "title_portrait.png";
const char* const kPortraitWink = "title_portrait_wink.png";
const char* const kChime = "one01.mp3";
// The end step's fade-in of the held-back buttons, stopped when they are
// hidden again so a leave during the fade keeps them hidden.
constexpr int kRevealActionTag = 0x5e1;

// --- layout by name ---

// Font sizes for a 768 px wide screen.
constexpr float kFontLabels = 46;  // the labelled buttons
constexpr float kFontStatus = 47;  // the status popup

// The pictures' own sizes, which the scales divide by.
constexpr float kBackgroundWidth = layout::kBackground.width;  // background, veil, logo
constexpr float kDesignHeight = layout::kDesignHeight;
constexpr float kIconSize = layout::kIconButton.width;
constexpr float kRoundSize = layout::kRound.width;  // the promotions and the badge
constexpr float kPortraitWidth = layout::kTitlePortrait.width;
constexpr engine::Size kLabelledButton(layout::kLabelledButton.width,
                                       layout::kLabelledButton.height);
// The subtitle is drawn at W / 1500: its 1100 px picture at 0.73 W.
constexpr float kSubtitleUnit = 1500;

// The button base size b; in the title it keeps its fraction of a pixel.
float buttonBase(float winW) {
  return winW * 0.125f;
}
// The icon row leaves this much room for the top banner, in pixels.
constexpr float kBannerRoom = 100;
// Centres of the icon row in b: from the left edge for sound, ranking and
// more games, from the right edge for settings and help.
constexpr float kIconColumn1 = 0.7f;
constexpr float kIconColumn2 = 1.9f;
constexpr float kIconColumn3 = 3.1f;

// The labelled buttons are half the width; their top edges, as fractions of H.
constexpr float kLabelledWidth = 0.5f;
constexpr float kNormalTop = 0.35f;
constexpr float kExpertTop = 0.275f;
constexpr float kZukanTop = 0.2f;

// The buttons beside the portrait, in b and fractions of the screen: the
// promotions low on both sides, the recommendations above the left one and
// the badge above the right one.
constexpr float kPromotionScale = 1.3f;
constexpr float kBadgeScale = 1.5f;
constexpr float kPulseScale = 1.3f;  // the recommendations button's pulse
constexpr float kSideLeftX = 0.1f, kSideRightX = 0.9f;
constexpr float kSideLowY = 0.24f, kSideHighY = 0.4f;

// On a screen wider than 9:16 (a tablet, the web page's 3:4 column) the
// pictures and the labelled buttons are laid out for a 9:16 column of the
// screen's height, one above the other: the subtitle, the logo's letters,
// the portrait's face and the buttons, a small gap (of H) apart.
constexpr float kColumnAspect = 9.0f / 16.0f;
constexpr float kWideGap = 0.01f;

// The logo and the subtitle at rest (before TitleDrop), as fractions of the
// screen.
constexpr float kLogoY = 0.72f;
constexpr float kSubtitleX = 0.58f, kSubtitleY = 0.826f;
constexpr float kSubtitleHeight = layout::kSubtitle.height;

// The portrait is 1.25 W wide at rest; it starts at half that, a tenth of
// the height below the screen.
constexpr float kPortraitWidthShare = 1.25f;
constexpr float kPortraitStartBelow = 10;

// The dark veil's opacity while the intro runs and after a stop.
constexpr int kVeilOpacity = 220;

// The burst at the portrait when the intro ends, in fractions of the screen;
// it spins out from 10 px.
constexpr float kBurstX = 0.4f, kBurstY = 0.62f, kBurstReach = 0.15f;
constexpr float kBurstStart = 10;

// Draw orders without a tag: the background under the veil, the burst with
// the subtitle.
constexpr int kZBackground = 0;
constexpr int kZBurst = TopMenu::kTagSubtitle;
}  // namespace

Scene* TopMenu::scene() {
  return engine::sceneWithLayer<TopMenu>().scene;
}

TopMenu* TopMenu::create() {
  return engine::initialised(new TopMenu());
}

TopMenu::TopMenu() {
  NotificationCenter* nc = NotificationCenter::getInstance();
  nc->addObserver(this, &TopMenu::game_end, "Game_End");
  nc->addObserver(this, &TopMenu::zukan_end, "Zukan_End");
  nc->addObserver(this, &TopMenu::setting_end, "Setting_End");
  nc->addObserver(this, &TopMenu::help_end, "Help_End");
}

TopMenu::~TopMenu() {
  NotificationCenter* nc = NotificationCenter::getInstance();
  nc->removeObserver(this, "Game_End");
  nc->removeObserver(this, "Zukan_End");
  nc->removeObserver(this, "Setting_End");
  nc->removeObserver(this, "Help_End");
}

bool TopMenu::init() {
  if (!Layer::init()) return false;
  // Every touch goes to a button; only the device keys come to the layer.
  setTouchEnabled(false);
  setKeypadEnabled(true);

  Size win = Director::getInstance()->getWinSize();
  W = win.width;
  H = win.height;
  b_ = buttonBase(W);
  labelFontSize_ = layout::fontSize(ColumnWidth(), kFontLabels);
  statusFontSize_ = layout::fontSize(W, kFontStatus);
  START_BUSY_FLG = 0;
  ZUKAN_BUSY_FLG = 0;
  store_ = SettingsStore::getInstance();

  MAKE_READ_USERDEFAULT_DATA();
  Set_Sound_type(0);
  if (soundFlag_ == 1) {
    AudioEngine::getInstance()->preloadEffect(kChime);
    AudioEngine::getInstance()->playEffect(kChime);
  }
  // The chime plays while the title holds still for a moment.
  platform::sleepSeconds(1);

  // Transparent placeholders until the first logo animation replaces them.
  MakeLogo();
  MakeSubtitle();
  scheduleOnce(
      "TitleStart",
      [this](float) {
        SoundTitleStart();
        TitleAnimation();
        TitleAnimation2();
      },
      0.2f);

  Sprite* background = Sprite::create(kTitleBackground);
  background->setAnchorPoint({0, 0});
  background->setPosition(0, 0);
  background->setScale(W / kBackgroundWidth);
  addChild(background, kZBackground);

  NineSliceSprite* veilPicture = NineSliceSprite::create("Black_BG.png");
  veilPicture->setScale(W / kBackgroundWidth);
  veil_ = ControlButton::create(veilPicture);
  // As tall as the background shows: on phones longer than 9:16 the veil
  // darkens the sky above the 1136-unit design too.
  veil_->setPreferredSize(
      Size(kBackgroundWidth, std::max(kDesignHeight, H * kBackgroundWidth / W)));
  veil_->setZoomOnTouchDown(false);
  veil_->setAnchorPoint({0, 0});
  veil_->setPosition(0, 0);
  veil_->addTargetWithActionForControlEvents(this, &TopMenu::DSPWink, kControlEventTouchUpInside);
  addChild(veil_, kTagVeil, kTagVeil);

  MakeShogunINIT();
  MakeShogunAnimation(0);

  MakeGameButtons();
  b_ = buttonBase(W);
  MakeSoundButton(soundFlag_ == 1);

  MakeRankingBTN();
  Make_ADV_GAME_BTN();
  settingButton_ =
      MakeIconButton("QV_BTN_SETTING.png", b_ / kIconSize, kIconSize,
                     Vec2(W - kIconColumn1 * b_, IconRowY()), kTagSetting, &TopMenu::GoSetting);
  helpButton_ =
      MakeIconButton("QV_BTN_QUES.png", b_ / kIconSize, kIconSize,
                     Vec2(W - kIconColumn2 * b_, IconRowY()), kTagHelp, &TopMenu::GoQuestion);
  MakePromotionBTN1();
  MakePromotionBTN2();
  MakeRecommendBTN();
  // The list's and the boards' pictures go into the texture cache while the
  // title has time to spare. Only their headers are read: each is decoded when
  // it is first drawn, so none waits decoded in memory.
  schedule("WarmUpTextures", [this](float dt) { WarmUpTextures(dt); });
  return true;
}

void TopMenu::WarmUpTextures(float dt) {
  static const char* const kListPictures[] = {"or2.png",       "or4.png",   "btn057_10.png",
                                              "100_black.png", "nazo1.png", "nazo2.png"};
  // Where the files stream in behind the title (the web page), a picture
  // not there yet is waited for, a while, rather than reported missing.
  const float kPatience = 60.0f;
  const int listCount = static_cast<int>(sizeof kListPictures / sizeof kListPictures[0]);
  const int total = listCount + progress::kPersonCount;
  for (int n = 0; n < 4 && warmUpNext_ < total; ++n, ++warmUpNext_) {
    const std::string name = warmUpNext_ < listCount
                                 ? std::string(kListPictures[warmUpNext_])
                                 : roster::portraitFile(warmUpNext_ - listCount + 1);
    if (!Assets::exists(name) && warmUpWaited_ < kPatience) {
      warmUpWaited_ += dt;
      return;
    }
    TextureCache::getInstance()->addImage(name);
  }
  if (warmUpNext_ >= total) unschedule("WarmUpTextures");
}

// --- builders ---

ControlButton* TopMenu::MakeLabelButton(const char* caption, float topY, int z) {
  Label* title = Label::create(caption, "Helvetica", labelFontSize_);
  NineSliceSprite* normal = NineSliceSprite::create("btn052_03.png");
  normal->setScale(ColumnWidth() * kLabelledWidth / kLabelledButton.width);
  NineSliceSprite* pushed = NineSliceSprite::create("btn052_03_PUSH.png");
  pushed->setScale(ColumnWidth() * kLabelledWidth / kLabelledButton.width);
  ControlButton* button = ControlButton::create(title, normal);
  button->setBackgroundSpriteForState(pushed, ControlState::Highlighted);
  button->setTitleColorForState(Color3B::black(), ControlState::Normal);
  button->setTitleColorForState(Color3B::white(), ControlState::Highlighted);
  button->setPreferredSize(kLabelledButton);
  button->setZoomOnTouchDown(false);
  button->setAnchorPoint({0.5f, 1.0f});
  button->setPosition(W * 0.5f, topY);
  addChild(button, z, z);
  return button;
}

ControlButton* TopMenu::MakeIconButton(const char* picture, float scale, float unit,
                                       const Vec2& centre, int z,
                                       void (TopMenu::*handler)(Ref*, unsigned)) {
  NineSliceSprite* image = NineSliceSprite::create(picture);
  image->setScale(scale);
  ControlButton* button = ControlButton::create(image);
  button->setPreferredSize(Size(unit, unit));
  button->setZoomOnTouchDown(false);
  button->setPosition(centre);
  button->addTargetWithActionForControlEvents(this, handler, kControlEventTouchUpInside);
  addChild(button, z, z);
  return button;
}

void TopMenu::MakeGameButtons() {
  bool en = langFlag_ == 1;
  normalButton_ = MakeLabelButton(en ? titletexts::kNormalEn : titletexts::kNormalJa,
                                  ButtonTop(kNormalTop), kTagNormalButton);
  normalButton_->addTargetWithActionForControlEvents(this, &TopMenu::START_Button,
                                                     kControlEventTouchUpInside);
  expertButton_ = MakeLabelButton(en ? titletexts::kExpertEn : titletexts::kExpertJa,
                                  ButtonTop(kExpertTop), kTagExpertButton);
  expertButton_->addTargetWithActionForControlEvents(this, &TopMenu::START_Button2,
                                                     kControlEventTouchUpInside);
  zukanButton_ = MakeLabelButton(en ? titletexts::kListEn : titletexts::kListJa,
                                 ButtonTop(kZukanTop), kTagZukanButton);
  zukanButton_->addTargetWithActionForControlEvents(this, &TopMenu::ZUKAN_Button,
                                                    kControlEventTouchUpInside);
}

void TopMenu::RemoveGameButtons() {
  for (ControlButton** b : {&zukanButton_, &normalButton_, &expertButton_}) {
    if (*b) (*b)->removeFromParent();
    *b = nullptr;
  }
}

void TopMenu::MakeSoundButton(bool on) {
  Vec2 at(kIconColumn1 * b_, IconRowY());
  if (on) {
    soundOnButton_ = MakeIconButton("QV_BTN_S_ON.png", b_ / kIconSize, kIconSize, at, kTagSoundOn,
                                    &TopMenu::SoundChange);
    soundFlag_ = 1;
  } else {
    soundOffButton_ = MakeIconButton("QV_BTN_S_OFF2.png", b_ / kIconSize, kIconSize, at,
                                     kTagSoundOff, &TopMenu::SoundChange);
    soundFlag_ = 0;
  }
  if (!progress::saveSound(*store_, soundFlag_)) SaveNotice::tellOnce(this, langFlag_);
}

void TopMenu::MakeRankingBTN() {
  rankingButton_ =
      MakeIconButton("QV_BTN_OUKAN.png", b_ / kIconSize, kIconSize,
                     Vec2(kIconColumn2 * b_, IconRowY()), kTagRanking, &TopMenu::GoRanking);
}

void TopMenu::Make_ADV_GAME_BTN() {
  moreGamesButton_ =
      MakeIconButton("QV_BTN_GAME.png", b_ / kIconSize, kIconSize,
                     Vec2(kIconColumn3 * b_, IconRowY()), kTagMoreGames, &TopMenu::GoAdvGame);
}

void TopMenu::MakePromotionBTN1() {
  promotion1_ = MakeIconButton(
      langFlag_ == 1 ? "PROMO_1_EN.png" : "PROMO_1.png", b_ * kPromotionScale / kRoundSize,
      kRoundSize, Vec2(kSideLeftX * W, kSideLowY * H), kTagPromotion1, &TopMenu::OpenPromotion1);
  promotion1_->setOpacity(0);
}

void TopMenu::MakePromotionBTN2() {
  // Drawn at the first one's order, tagged apart (see the header).
  promotion2_ = MakeIconButton("PROMO_2.png", b_ * kPromotionScale / kRoundSize, kRoundSize,
                               Vec2(kSideRightX * W, kSideLowY * H), kTagPromotion1,
                               &TopMenu::OpenPromotion2);
  promotion2_->setTag(kTagPromotion2);
  promotion2_->setOpacity(0);
}

void TopMenu::MakeRecommendBTN() {
  recommend_ = MakeIconButton(
      langFlag_ == 1 ? "ZENMEN_APP.png" : "ZENMEN_OSUSUME.png", b_ * kPromotionScale / kIconSize,
      kIconSize, Vec2(kSideLeftX * W, kSideHighY * H), kTagRecommend, &TopMenu::OpenRecommendWall);
  recommend_->setOpacity(0);
  recommend_->runAction(RepeatForever::create(Sequence::create(
      {DelayTime::create(2.f), EaseBounceOut::create(ScaleTo::create(1.f, kPulseScale)),
       DelayTime::create(0.2f), EaseSineInOut::create(ScaleTo::create(1.f, 1.0f))})));
}

// --- navigation ---

void TopMenu::HidePromotions() {
  for (ControlButton* b : {promotion1_, promotion2_, recommend_}) {
    if (!b) continue;
    b->stopActionByTag(kRevealActionTag);
    b->setOpacity(0);
  }
  if (badge_) {
    badge_->removeFromParent();
    badge_ = nullptr;
  }
}

void TopMenu::StartGame(int gameType) {
  if (START_BUSY_FLG == 1 || ZUKAN_BUSY_FLG == 1) return;
  START_BUSY_FLG = 1;
  SoundStop();
  ShogunAnimation_STOP();
  TitleAnimation_STOP();
  TitleAnimation2_STOP();
  PlayBtnSound();
  auto game = engine::sceneWithLayer<PlayLayer>();
  if (game.layer) {
    game.layer->setSoundMode(soundFlag_);
    game.layer->setGameMode(gameType);
  }
  NativeCodeAst::hideAdfuri_top();
  Director::getInstance()->pushScene(game.scene);
  Set_Sound_type(1);
  HidePromotions();
}

void TopMenu::START_Button(Ref*, unsigned) {
  StartGame(1);
}
void TopMenu::START_Button2(Ref*, unsigned) {
  StartGame(2);
}

void TopMenu::ZUKAN_Button(Ref*, unsigned) {
  if (ZUKAN_BUSY_FLG == 1 || START_BUSY_FLG == 1) return;
  ZUKAN_BUSY_FLG = 1;
  ShogunAnimation_STOP();
  TitleAnimation_STOP();
  TitleAnimation2_STOP();
  SoundStop();
  if (logo_) logo_->setOpacity(0);
  if (subtitle_) subtitle_->setOpacity(0);
  PlayBtnSound();
  auto zukan = engine::sceneWithLayer<Zukan>();
  if (zukan.layer) zukan.layer->setSoundMode(soundFlag_);
  Scene* fade = TransitionFade::create(0.3f, zukan.scene);
  NativeCodeAst::hideAdfuri_top();
  Director::getInstance()->pushScene(fade);
  Set_Sound_type(2);
  HidePromotions();
}

void TopMenu::OpenOverlay(Scene* scene) {
  Scene* fade = TransitionFade::create(0.3f, scene);
  NativeCodeAst::hideAdfuri_top();
  Director::getInstance()->pushScene(fade);
  HidePromotions();
}

void TopMenu::GoSetting(Ref*, unsigned) {
  PlayBtnSound();
  SoundStop();
  ShogunAnimation_STOP();
  TitleAnimation_STOP();
  TitleAnimation2_STOP();
  auto settings = engine::sceneWithLayer<SettingLayer>();
  if (settings.layer) settings.layer->setSoundMode(soundFlag_);
  OpenOverlay(settings.scene);
}

void TopMenu::GoQuestion(Ref*, unsigned) {
  PlayBtnSound();
  SoundStop();
  ShogunAnimation_STOP();
  TitleAnimation_STOP();
  TitleAnimation2_STOP();
  auto help = engine::sceneWithLayer<HelpLayer>();
  if (help.layer) help.layer->setSoundMode(soundFlag_);
  OpenOverlay(help.scene);
}

// --- coming back ---

// The intro, logo and subtitle start again whenever the title comes back into view.
void TopMenu::RestartTitle() {
  ReNewDaimyouIMG();
  TitleAnimation();
  TitleAnimation2();
}

// A game or the encyclopedia started the title tune itself before it posted.
void TopMenu::BackFromGameOrZukan() {
  START_BUSY_FLG = 0;
  ZUKAN_BUSY_FLG = 0;
  RestartTitle();
  Set_Sound_type(0);
}

void TopMenu::game_end(Ref*) {
  BackFromGameOrZukan();
}
void TopMenu::zukan_end(Ref*) {
  BackFromGameOrZukan();
}

void TopMenu::help_end(Ref*) {
  SoundTitleStart();
  RestartTitle();
}

void TopMenu::setting_end(Ref*) {
  SoundTitleStart();
  int lang = progress::languageFlag(*store_);
  if (lang != langFlag_) {
    langFlag_ = lang;
    RemoveGameButtons();
    MakeGameButtons();
  }
  RestartTitle();
}

// --- sound ---

void TopMenu::SoundChange(Ref*, unsigned) {
  if (soundFlag_ == 1) {
    SoundStop();
    if (soundOnButton_) soundOnButton_->removeFromParent();
    soundOnButton_ = nullptr;
    MakeSoundButton(false);
  } else {
    if (soundOffButton_) soundOffButton_->removeFromParent();
    soundOffButton_ = nullptr;
    MakeSoundButton(true);
    PlayBtnSound();
  }
}

void TopMenu::SoundTitleStart() {
  pieces::startTitleTune(soundFlag_, pieces::TitleTuneFrom::Title);
}

void TopMenu::PlayBtnSound() {
  pieces::playClick(soundFlag_);
}

void TopMenu::SoundStop() {
  AudioEngine::getInstance()->stopBackgroundMusic(true);
}

void TopMenu::Set_Sound_type(int type) {
  log("TopMenu::Set_Sound_type() NOW_SOUND_TYPE=[%d]-------------------------", type);
  if (soundFlag_ != 1) return;
  if (!progress::saveResumeSound(*store_, type)) SaveNotice::tellOnce(this, langFlag_);
}

// --- saved data ---

void TopMenu::MAKE_READ_USERDEFAULT_DATA() {
  soundFlag_ = progress::soundFlag(*store_);
  GET_LANG_FLG();
}

void TopMenu::GET_LANG_FLG() {
  // The device language decides at every start.
  langFlag_ = platform::deviceLanguage() == "ja" ? 0 : 1;
  if (!progress::saveLanguage(*store_, langFlag_)) SaveNotice::tellOnce(this, langFlag_);
}

void TopMenu::keyBackClicked() {
  log("TopMenu::keyBackClicked() -----------------------");
  NativeCodeAst::showExitAID();
}

// --- status badge and popup ---

int TopMenu::GetYourLevel_NEO() {
  unlockedCount_ = progress::unlockedCount(*store_, progress::kUnlockKeyScan);
  level_ = progress::levelForCount(unlockedCount_);
  return level_;
}

void TopMenu::GetHightScore() {
  progress::BestTimes times = progress::readBestTimes(*store_);
  bestNormal_ = times.normal;
  bestExpert_ = times.expert;
}

void TopMenu::Make_SHOGO_BTN() {
  GetHightScore();
  if (badge_) badge_->removeFromParent();
  char picture[32];
  std::snprintf(picture, sizeof picture, "SH_JP_%02d.png", level_);
  badge_ = MakeIconButton(picture, b_ * kBadgeScale / kRoundSize, kRoundSize,
                          Vec2(kSideRightX * W, kSideHighY * H), kTagBadge, &TopMenu::DspShogoInfo);
  badge_->setOpacity(0);
}

void TopMenu::DspShogoInfo(Ref*, unsigned) {
  log("TopMenu::DspShogoInfo()-------------------------");
  if (DISP_JUNBI_FLG == 1) {
    log("TopMenu::DspShogoInfo() DISP_JUNBI_FLG ==1 リターン");
    return;
  }
  PlayBtnSound();
  MakePopupInfo();
}

std::string TopMenu::PopupText() const {
  return share::statusPopupText(langFlag_ == 1, level_, unlockedCount_, bestNormal_, bestExpert_);
}

status::Figures TopMenu::StatusFigures() const {
  return {langFlag_ == 1, level_, unlockedCount_, bestNormal_, bestExpert_};
}

void TopMenu::MakePopupInfo() {
  FSAlertLayer* popup = status::createPopup(
      StatusFigures(), statusFontSize_, this, nodeHandler(&TopMenu::menuOKCallback),
      nodeHandler(&TopMenu::GoTweete2), nodeHandler(&TopMenu::GoFacebook2));
  if (popup) addChild(popup, FSAlertLayer::kOrder, kTagPopup);
}

void TopMenu::menuOKCallback(Node*) {
  PlayBtnSound();
  NativeCodeAst::showInstAID();
}

void TopMenu::GoTweete2(Node*) {
  PlayBtnSound();
  status::post(share::Service::Twitter, share::Screen::Title, StatusFigures());
}

void TopMenu::GoFacebook2(Node*) {
  PlayBtnSound();
  status::post(share::Service::Facebook, share::Screen::Title, StatusFigures());
}

// --- title decorations ---

// How far the logo and the subtitle move down from their places (0.72H,
// 0.826H). The icon row keeps a fixed distance in pixels from the top edge
// (room for the banner), so on a screen shorter than about 720 x 1280 or
// wider than 9:16 (the 540 x 960 phone, a tablet, a small window) those places
// would put the subtitle's band behind the icons, which hide its words. There
// the pair moves down just far enough for the band to start where the icons
// end. Nil on the 9:16 phones from 720 x 1280 up.
float TopMenu::TitleDrop() const {
  const float iconsBottom = IconRowY() - b_ / 2;
  const float bandHalf = kSubtitleHeight * (W / kSubtitleUnit) / 2;
  return std::max(0.f, kSubtitleY * H - (iconsBottom - bandHalf));
}

bool TopMenu::Wide() const {
  return W > H * kColumnAspect;
}

// Wide: a 9:16 column, narrower still where the face, the letters and the
// band would not fit under the icon row (the icons keep their size and the
// banner's room).
float TopMenu::ColumnWidth() const {
  if (!Wide()) return W;
  const float perWidth = (layout::kTitlePortraitFace.top - 0.5f) * layout::kTitlePortrait.height *
                             kPortraitWidthShare / kPortraitWidth +
                         (layout::kLogoLetters.top - layout::kLogoLetters.bottom) *
                             layout::kLogo.height / kBackgroundWidth +
                         kSubtitleHeight / kSubtitleUnit;
  const float room = IconRowY() - b_ / 2 - H / 2 - 2 * kWideGap * H;
  return std::min(H * kColumnAspect, room / perWidth);
}

// Wide: the logo's letters end a gap above the portrait's face.
float TopMenu::LogoY() const {
  if (!Wide()) return kLogoY * H - TitleDrop();
  const float faceTop = H / 2 + (layout::kTitlePortraitFace.top - 0.5f) *
                                    layout::kTitlePortrait.height * PortraitScale();
  const float logoH = layout::kLogo.height * ColumnWidth() / kBackgroundWidth;
  return faceTop + kWideGap * H + (0.5f - layout::kLogoLetters.bottom) * logoH;
}

float TopMenu::SubtitleX() const {
  return Wide() ? W / 2 + (kSubtitleX - 0.5f) * ColumnWidth() : kSubtitleX * W;
}

// Wide: the band a gap above the logo's letters, below the icon row.
float TopMenu::SubtitleY() const {
  if (!Wide()) return kSubtitleY * H - TitleDrop();
  const float logoH = layout::kLogo.height * ColumnWidth() / kBackgroundWidth;
  const float lettersTop = LogoY() + (layout::kLogoLetters.top - 0.5f) * logoH;
  const float bandHalf = kSubtitleHeight * (ColumnWidth() / kSubtitleUnit) / 2;
  return std::min(lettersTop + kWideGap * H + bandHalf, IconRowY() - b_ / 2 - bandHalf);
}

// Wide: the buttons move down together until the first one's top is a gap
// below the portrait's chin.
float TopMenu::ButtonTop(float fraction) const {
  if (!Wide()) return H * fraction;
  const float chin = H / 2 + (layout::kTitlePortraitFace.bottom - 0.5f) *
                                 layout::kTitlePortrait.height * PortraitScale();
  return H * fraction - std::max(0.f, H * kNormalTop - (chin - kWideGap * H));
}

float TopMenu::IconRowY() const {
  return H - kBannerRoom - b_ / 2;
}

void TopMenu::MakeLogo() {
  if (logo_) logo_->removeFromParent();
  logo_ = Sprite::create(langFlag_ == 1 ? "Tovira_EN.png" : "Tovira.png");
  logo_->setScale(ColumnWidth() / kBackgroundWidth);
  logo_->setPosition(0.5f * W, LogoY());
  logo_->setOpacity(0);
  addChild(logo_, kTagLogo, kTagLogo);
}

void TopMenu::MakeSubtitle() {
  if (subtitle_) subtitle_->removeFromParent();
  subtitle_ = Sprite::create(langFlag_ == 1 ? "GAMEDE_E.png" : "GAMEDE.png");
  subtitle_->setScale(ColumnWidth() / kSubtitleUnit);
  subtitle_->setPosition(SubtitleX(), SubtitleY());
  subtitle_->setOpacity(0);
  addChild(subtitle_, kTagSubtitle, kTagSubtitle);
}

void TopMenu::TitleAnimation() {
  MakeLogo();
  logo_->runAction(Sequence::create(
      {FadeTo::create(2.f, 255), EaseBounceOut::create(ScaleTo::create(0.7f, 0.5f)),
       EaseBounceOut::create(ScaleTo::create(0.7f, ColumnWidth() / kBackgroundWidth))}));
}

void TopMenu::TitleAnimation2() {
  MakeSubtitle();
  subtitle_->runAction(Sequence::create({DelayTime::create(3.5f), FadeTo::create(1.f, 255)}));
}

void TopMenu::TitleAnimation_STOP() {
  if (!logo_) return;
  logo_->stopAllActions();
  logo_->setPosition(0.5f * W, LogoY());
  logo_->setOpacity(255);
}

void TopMenu::TitleAnimation2_STOP() {
  if (!subtitle_) return;
  subtitle_->stopAllActions();
  subtitle_->setPosition(SubtitleX(), SubtitleY());
  subtitle_->setOpacity(255);
}

void TopMenu::MakeShogunINIT() {
  MakePortraitAndWink();
  portrait_->setPosition(W / 2, H / 2);
  portrait_->setScale(PortraitScale());
}

float TopMenu::PortraitScale() const {
  return ColumnWidth() * kPortraitWidthShare / kPortraitWidth;
}

// The portrait starts small below the screen; the closed-eyes overlay waits
// transparent over the portrait's resting place.
void TopMenu::MakePortraitAndWink() {
  const float S = PortraitScale();
  if (portrait_) portrait_->removeFromParent();
  if (wink_) wink_->removeFromParent();
  portrait_ = Sprite::create(kPortrait);
  portrait_->setPosition(W / 2, -H / kPortraitStartBelow);
  portrait_->setScale(S / 2);
  addChild(portrait_, kTagPortrait, kTagPortrait);
  wink_ = Sprite::create(kPortraitWink);
  wink_->setPosition(W / 2, H / 2);
  wink_->setScale(S);
  wink_->setOpacity(0);
  addChild(wink_, kTagWink, kTagWink);
}

Sequence* TopMenu::Blink() {
  // Hide and show are instant fades: the closed eyes cover the portrait twice.
  return Sequence::create({FadeTo::create(0, 0), DelayTime::create(0.1f), FadeTo::create(0, 255),
                           DelayTime::create(0.1f), FadeTo::create(0, 0), DelayTime::create(0.1f),
                           FadeTo::create(0, 255), DelayTime::create(0.1f), FadeTo::create(0, 0)});
}

void TopMenu::MakeShogunAnimation(int) {
  DISP_JUNBI_FLG = 1;
  log("DISP_JUNBI_FLG　= [%d] ON -------------------------", DISP_JUNBI_FLG);
  GetYourLevel_NEO();
  Make_SHOGO_BTN();

  const float S = PortraitScale();
  MakePortraitAndWink();

  portrait_->runAction(Sequence::create(
      {DelayTime::create(0.9f),
       Spawn::create({MoveTo::create(0.3f, Vec2(W / 2, H / 2)), ScaleTo::create(0.3f, S)})}));
  if (veil_) {
    veil_->stopAllActions();
    veil_->setOpacity(kVeilOpacity);
    veil_->runAction(Sequence::create({DelayTime::create(3.f), FadeTo::create(1.f, 0)}));
  }
  wink_->runAction(Sequence::create({DelayTime::create(4.4f), Blink(), CallFunc::create([this] {
                                       Effect_Galaxy_point_human_later();
                                     })}));
}

void TopMenu::ShogunAnimation_STOP() {
  if (portrait_) {
    portrait_->stopAllActions();
    portrait_->setPosition(W / 2, H / 2);
    portrait_->setScale(1.0f);
  }
  if (veil_) {
    veil_->stopAllActions();
    veil_->setOpacity(kVeilOpacity);
  }
  // The end step is the wink's last action: stopping it leaves the intro
  // unfinished (and DISP_JUNBI_FLG as it is) until the next intro.
  if (wink_) wink_->stopAllActions();
}

void TopMenu::ReNewDaimyouIMG() {
  MakeShogunAnimation(0);
}

void TopMenu::Effect_Galaxy_point_human() {
  ParticleSystem* flower = ParticleSystem::createFlower(1000);
  flower->setLife(0.4f);
  flower->setLifeVar(0.4f);
  flower->setSpeed(400);
  flower->setDuration(0.4f);
  flower->setEmitterMode(ParticleSystem::Mode::Radius);
  flower->setStartRadius(kBurstStart);
  flower->setEndRadius(kBurstReach * W);
  flower->setRotatePerSecond(90);
  flower->setAutoRemoveOnFinish(true);
  flower->setPosition(kBurstX * W, kBurstY * H);
  addChild(flower, kZBurst);
}

void TopMenu::Effect_Galaxy_point_human_later() {
  Effect_Galaxy_point_human();
  for (ControlButton* b : {promotion1_, promotion2_, recommend_, badge_}) {
    if (!b) continue;
    Action* reveal = FadeTo::create(0.3f, 255);
    reveal->setTag(kRevealActionTag);
    b->runAction(reveal);
  }
  DISP_JUNBI_FLG = 0;
  log("DISP_JUNBI_FLG　= [%d] OFF -------------------------", DISP_JUNBI_FLG);
}

void TopMenu::DSPWink(Ref*, unsigned) {
  log("TopMenu::DSPWink() -------------------------");
  if (DISP_JUNBI_FLG == 1) {
    log("TopMenu::DSPWink() DISP_JUNBI_FLG ==1 リターン");
    return;
  }
  if (!wink_) return;
  wink_->stopAllActions();
  wink_->setOpacity(0);
  wink_->runAction(Blink());
}

// --- buttons that lead out ---

void TopMenu::OpenPromotion(const char* address, const char* name) {
  PlayBtnSound();
  // The host gets its own bounded copy of the address.
  char url[256];
  std::memset(url, 0, sizeof url);
  std::snprintf(url, sizeof url, "%s", address);
  log("TopMenu::%s()-------------------------", name);
  NetLauncher::launchUrl(url);
}

bool TopMenu::RefusedDuringIntro(const char* handler) {
  if (DISP_JUNBI_FLG != 1) return false;
  log("TopMenu::%s() DISP_JUNBI_FLG ==1 リターン", handler);
  return true;
}

void TopMenu::OpenPromotion1(Ref*, unsigned) {
  if (RefusedDuringIntro("OpenPromotion1")) return;
  OpenPromotion(share::addresses().promotion1, "OpenPromotion1");
}

void TopMenu::OpenPromotion2(Ref*, unsigned) {
  if (RefusedDuringIntro("OpenPromotion2")) return;
  OpenPromotion(share::addresses().promotion2, "OpenPromotion2");
}

void TopMenu::OpenRecommendWall(Ref*, unsigned) {
  if (RefusedDuringIntro("OpenRecommendWall")) return;
  PlayBtnSound();
  NativeCodeAst::showWallGameFeat();
}

void TopMenu::GoRanking(Ref*, unsigned) {
  PlayBtnSound();
  NetLauncher::openRanking();
}

void TopMenu::GoAdvGame(Ref*, unsigned) {
  PlayBtnSound();
  NativeCodeAst::showWallAst();
  if (langFlag_ == 0) NativeCodeAst::showInstAID();
}
