#include "game/PlayLayer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include "game/BoardGeometry.h"
#include "game/EnemySprite.h"
#include "game/PracticeLayer.h"
#include "game/ReviewPanel.h"
#include "layout/Pictures.h"
#include "layout/Screen.h"
#include "pieces/Bursts.h"
#include "pieces/Sounds.h"
#include "roster/Portrait.h"
#include "screens/SaveNotice.h"
#include "shell/bridge/NativeCodeAst.h"
#include "shell/bridge/NetLauncher.h"
#include "shell/bridge/ShareText.h"

using namespace engine;

namespace {

struct RandomHook {
  bool active = false;
  long seed = 0;
  std::function<uint32_t()> strong;
};

RandomHook& randomHook() {
  static RandomHook hook;
  return hook;
}

// --- layout by name ---

// Draw orders of the screen's layers, bottom to top. Faces, found marks and
// found copies sit in bands keyed by slot or person number; the named tags of
// PlayLayer.h (stop 20000, hint 40003 ... final time 50014) sit among these.
constexpr int kZBackground = 0;
constexpr int kZCountdownDigit = 1;
constexpr int kZFaces = 100;       // + slot (0..15)
constexpr int kZFoundMark = 1000;  // + person number
constexpr int kZFoundCopy = 2000;  // + person number
constexpr int kZDescription = 10002;
constexpr int kZLevelInfo = 30001;
constexpr int kZNamePlate = 40000;
constexpr int kZNameStrip = 40001;
constexpr int kZHintSquare = 40002;
constexpr int kZWinFlower = 40007;
constexpr int kZNameMeteor = 40008;
constexpr int kZStampSeal = 40009;
constexpr int kZStampWood = 40010;
constexpr int kZFoundGalaxy = 40011;
constexpr int kZPenaltyCross = 40012;
constexpr int kZPenaltyLabel = 40013;
constexpr int kZPenaltyMinusFive = 40016;
constexpr int kZLoseRain = 50000;
constexpr int kZLoseScroll = 50011;
constexpr int kZLoseCaptions = 50014;  // + caption number (1..5)

// The pictures' own sizes in pixels, which the scales divide by.
constexpr float kBackgroundWidth = layout::kBackground.width;  // backgrounds, the lose scroll
constexpr float kCountdownDigitSize = layout::kRound.width;
constexpr float kPortraitSize = layout::kPortrait.width;  // portraits, black square, riddle cards
constexpr float kCornerButtonSize = layout::kIconButton.width;  // the stop button
constexpr float kMedalSize = layout::kRound.width;
// Other apps and share scale by b / 200 like the round pictures, though they
// are icon buttons of 204: they show a little over b.
constexpr float kTopRowButtonUnit = layout::kRound.width;
constexpr float kPlateWidth = layout::kPlate.width, kPlateHeight = layout::kPlate.height;
constexpr float kStampWoodSize = layout::kStampWood.width;
constexpr float kStampSealSize = layout::kRound.width;

using layout::isSmall;
using layout::isTall;

// Places as fractions of the screen. The name plate's row: the name, the
// strip behind it and the hint face at the right end; the meteor that
// brings the name in starts half-way to it.
constexpr float kNameX = 0.37f;
constexpr float kStripX = 0.376f;
constexpr float kHintX = 0.83f;
constexpr float kMeteorX = 0.185f;
constexpr float kLevelInfoY = 0.26f;  // the level and time limit before the start
constexpr float kClockX = 0.7f;       // the clock and the final time
constexpr float kPenaltyX = 0.74f, kPenaltyY = 0.9f;
// The stamp: the wood comes in from the left to 0.66 W, the seal is left at 0.67 W.
constexpr float kStampY = 0.84f;
constexpr float kWoodStopX = 0.66f;
constexpr float kSealX = 0.67f;
constexpr float kLoseY = 0.55f;  // the lose scroll and its captions
// The countdown digits stand this far above the middle, in pixels.
constexpr float kCountdownLift = 50.0f;
// The top row's buttons, in button sizes from half a button in from the left
// edge: stop, share, other apps. The medal is at the right edge.
constexpr float kStopColumn = 0.2f;
constexpr float kShareColumn = 1.62f;
constexpr float kAppsColumn = 3.0f;

using game::plateMargin;
using game::topRowMargin;

// A radius burst that spins out from W/64 to W/5 at 90 degrees a second, for
// `seconds` (its particles live up to twice that), then removes itself.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  char buf[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

}  // namespace

// --- creation ---

Scene* PlayLayer::scene() {
  return engine::sceneWithLayer<PlayLayer>().scene;
}

PlayLayer* PlayLayer::create() {
  return engine::initialised(new PlayLayer());
}

PlayLayer::PlayLayer() {
  touchables_.clear();
  leaving_ = 0;
  CalcInitSetting();
}

PlayLayer::~PlayLayer() = default;

void PlayLayer::CalcInitSetting() {
  Size win = Director::getInstance()->getWinSize();
  winW_ = win.width;
  winH_ = win.height;
  // A face fills 0.8 of a quarter of the width; the gaps share the rest.
  blockSize_ = static_cast<int>(winW_ * 0.25f * 0.8f);
  faceScale_ = static_cast<float>(blockSize_) / kPortraitSize;
}

bool PlayLayer::init() {
  if (!Layer::init()) return false;
  AstExt::NativeCodeAst::showAst();
  AstExt::NativeCodeAst::hideAst();
  return true;
}

void PlayLayer::setRandomForTesting(long seed, std::function<uint32_t()> strong) {
  RandomHook& h = randomHook();
  h.active = true;
  h.seed = seed;
  h.strong = std::move(strong);
}

void PlayLayer::clearRandomForTesting() {
  randomHook() = RandomHook();
}

uint32_t PlayLayer::strongRandom() {
  const RandomHook& h = randomHook();
  if (h.active && h.strong) return h.strong();
  static std::random_device device;
  return device();
}

void PlayLayer::setSoundMode(int soundFlag) {
  soundFlag_ = soundFlag;
}

// --- setup ---

void PlayLayer::setGameMode(int gameType) {
  gameType_ = gameType;
  engine::log("PlayLayer::setGameMode() GAME_TYPE=[%d]--------------------", gameType_);
  GET_READ_USERDEFAULT_ZUKAN_DATA();
  Font_INITIALIZE();
  DispClearInfo();
  dealAhead();
  prepareAhead();
  makeCDBG();
  scheduleOnce(
      "game_start", [this](float) { game_start(); }, 3.0f);
}

void PlayLayer::GET_READ_USERDEFAULT_ZUKAN_DATA() {
  store_ = SettingsStore::getInstance();
  langFlag_ = progress::languageFlag(*store_);
  lockedCount_ = 0;
  for (int i = 0; i < progress::kPersonCount; ++i) {
    unlockFlags_[i] = progress::unlockFlag(*store_, i);
    if (unlockFlags_[i] == 0) locked_[lockedCount_++] = i;
  }
  GetYourLevel_NEO();
  GetHightScore();
}

void PlayLayer::GetYourLevel_NEO() {
  unlockedCount_ = progress::unlockedCount(*store_, progress::kUnlockKeyScan);
  level_ = progress::levelForCount(unlockedCount_);
}

void PlayLayer::GetHightScore() {
  bestTimes_ = progress::readBestTimes(*store_);
}

void PlayLayer::Font_INITIALIZE() {
  result_ = 0;
  for (int& made : crossMade_) made = 0;
  penaltyLabelMade_ = 0;
  nameFontSize_ = layout::fontSize(winW_, langFlag_ == 1 ? 26.0f : 32.0f);
  infoFontSize_ = layout::fontSize(winW_, 50.0f);
  descFontSize_ = layout::fontSize(winW_, 34.0f);
  timeFontSize_ = layout::fontSize(winW_, 64.0f);
  penaltyFontSize_ = layout::fontSize(winW_, 46.0f);
  SetClearTime();
}

void PlayLayer::SetClearTime() {
  // Entry L - 1 is the limit of level L.
  for (int level = 1; level <= 20; ++level) {
    clearTimes_[level - 1] = progress::timeLimitForLevel(level);
  }
}

int PlayLayer::GetClearTime(int level) const {
  if (level < 1 || level > 20) return 0;  // masters race their own best
  return clearTimes_[level - 1];
}

void PlayLayer::DispClearInfo() {
  std::string text;
  const bool english = langFlag_ == 1;
  if (level_ <= 0) {
    // The master must beat the fastest game of the shared top three.
    timeLimit_ = bestTimes_.top[0];
    const double best = bestTimes_.top[0];
    text = english ? format("You are Master!!\nUpdate your Best record!\n%3.3f sec！", best)
                   : format("レベル 達人級\n自己最高記録 %3.3f秒\nを更新せよ", best);
  } else {
    const int limit = GetClearTime(level_);
    timeLimit_ = static_cast<float>(limit);
    if (english) {
      text = format("Level %d \nTime limit %d sec", level_, limit);
    } else if (level_ >= 11) {
      text = format("レベル %d級\n %d秒 以内にクリアせよ！", level_ - 10, limit);
    } else if (level_ == 10) {
      text = format("レベル 初段\n %d秒 以内にクリアせよ！", limit);
    } else {
      text = format("レベル %d段\n %d秒 以内にクリアせよ！", 11 - level_, limit);
    }
  }
  Label* label = Label::create(text, "Helvetica", infoFontSize_);
  label->setColor(Color3B::white());
  label->setPosition(winW_ * 0.5f, winH_ * kLevelInfoY);
  addChild(label, kZLevelInfo);
  infoLabel_ = label;
}

void PlayLayer::makeCDBG() {
  const float bgScale = winW_ / kBackgroundWidth;
  Sprite* black = Sprite::create("Black_BG.png");
  black->setPosition(winW_ * 0.5f, winH_ * 0.5f);
  black->setScale(bgScale);
  addChild(black, kZBackground);

  Sprite* mode = Sprite::create("or1.png");
  mode->setPosition(winW_ * 0.5f, winH_ * 0.5f);
  mode->setScale(bgScale);
  mode->setOpacity(180);
  addChild(mode, kZBackground);
  mode->runAction(FadeTo::create(3.0f, 60));
  countdownPicture_ = mode;

  popCountDigit("CD_3.png", 0.0f);
  popCountDigit("CD_2.png", 1.0f);
  popCountDigit("CD_1.png", 2.0f);

  if (soundFlag_ == 1) {
    AudioEngine::getInstance()->end();  // stops the title music
    AudioEngine::getInstance()->preloadEffect("button58.mp3");
    playBeep();
    scheduleOnce(
        "countdown_beep_2", [this](float) { playBeep(); }, 1.0f);
    scheduleOnce(
        "countdown_beep_1", [this](float) { playBeep(); }, 2.0f);
  }
}

void PlayLayer::popCountDigit(const char* file, float delay) {
  Sprite* digit = Sprite::create(file);
  digit->setPosition(winW_ * 0.5f, winH_ * 0.5f + kCountdownLift);
  // A quarter of 0.8 W wide at first; it pops to 0.6 W.
  digit->setScale(winW_ * 0.8f / kCountdownDigitSize * 0.25f);
  digit->setOpacity(0);
  addChild(digit, kZCountdownDigit);
  auto* pop =
      Sequence::create({Spawn::create({ScaleTo::create(0.2f, winW_ * 0.6f / kCountdownDigitSize),
                                       FadeIn::create(0.2f)}),
                        DelayTime::create(0.8f), FadeTo::create(0.0f, 0)});
  if (delay > 0.0f) {
    digit->runAction(Sequence::create({DelayTime::create(delay), pop}));
  } else {
    digit->runAction(pop);
  }
}

void PlayLayer::playBeep() {
  playEffect("button58.mp3");
}

void PlayLayer::playEffect(const char* file) {
  if (soundFlag_ == 1) AudioEngine::getInstance()->playEffect(file);
}

// --- game start ---

// The board is dealt when the game is set up, so that its pictures and names
// are ready before the countdown ends.
void PlayLayer::dealAhead() {
  RandomHook& hook = randomHook();
  // The clock alone repeats the board for two games started within one second
  // (a restart from the result screen can be that quick), so the strong source
  // is mixed in.
  srand48(hook.active ? hook.seed
                      : static_cast<long>(time(nullptr)) ^ static_cast<long>(strongRandom()));
  const std::vector<int> locked(locked_, locked_ + lockedCount_);
  deal_ = game::dealBoard(
      locked, progress::kPersonCount,
      game::BoardDraws{[this] { return strongRandom(); }, [] { return lrand48(); }});
  if (langFlag_ == 1) {
    rosterEn_ = std::make_unique<HumanData_E>();
    rosterEn_->Init_Name_Array();
    rosterEn_->Init_HUMAN_exp_array();
  } else {
    rosterJa_ = std::make_unique<HumanData>();
    rosterJa_->Init_Name_Array();
    rosterJa_->Init_HUMAN_exp_array();
  }
}

// Decodes what the game draws after the countdown and lays its texts out
// once, so that their pictures and glyphs go up before the first frame (see
// collectTextures) and no frame of the game decodes or uploads.
void PlayLayer::prepareAhead() {
  std::vector<std::string> small = {
      "btn057_10.png",      "100_black.png",
      "QV_BTN_BK.png",      langFlag_ == 1 ? "ZENMEN_APP.png" : "ZENMEN_OSUSUME.png",
      "QV_BTN_TW.png",      "nazo1.png",
      "nazo2.png",          "batsu.png",
      "MINUS_5.png",        "CD_3.png",
      "CD_2.png",           "CD_1.png",
      "MEDAL_1.png",        "MEDAL_2.png",
      "MEDAL_3.png",        "HANKO_WOOD.png",
      "ZUKAN_TSUIKA_J.png", "btn052_03.png",
      "btn052_03_PUSH.png"};
  for (int person : deal_.person) small.push_back(roster::portraitFile(person));
  pictures_ = PictureAtlas::create(small, "game");
  ahead_.clear();
  for (const char* large : {"or4.png"}) {
    if (Texture* t = TextureCache::getInstance()->addImage(large)) ahead_.emplace_back(t);
  }
  // The glyphs: names, the clock and the result time, the penalty, the
  // review button and the last person's page.
  for (int person : deal_.person) {
    font::layout(rosterName(person - 1), nameFontSize_, 0.f, TextAlignment::Center);
  }
  font::layout("0123456789. ", timeFontSize_, 0.f, TextAlignment::Center);
  font::layout(PenaltyText(), penaltyFontSize_, 0.f, TextAlignment::Center);
  font::layout(langFlag_ == 1 ? gametexts::kReviewEn : gametexts::kReviewJa,
               layout::fontSize(winW_, 40), 0.f, TextAlignment::Center);
  if (!deal_.answerOrder.empty()) {
    const int last = deal_.person[deal_.answerOrder.back()];
    font::layout(rosterExplain(last - 1), descFontSize_, winW_ * layout::kDescriptionWidth,
                 TextAlignment::Left);
  }
}

void PlayLayer::collectTextures(std::vector<Texture*>& out) const {
  if (pictures_) out.insert(out.end(), pictures_->pages().begin(), pictures_->pages().end());
  for (const auto& t : ahead_) out.push_back(t.get());
  if (font::isLoaded()) out.push_back(font::atlas());
  out.push_back(ParticleSystem::defaultTexture());  // the bursts'
}

void PlayLayer::game_start() {
  Layer::init();
  answered_ = 0;
  stampStarted_ = 0;
  gameTime = 0.0f;
  gameActive_ = 1;
  remaining_ = kSlotCount;
  buttonSize_ = layout::buttonBaseNarrowWhenTall(winW_, winH_);

  SoundStart();
  makeBG();
  makeEnemys();
  Get_Name_Array();
  if (gameType_ == 1) {
    dspNextAns();
  } else {
    dspNazo();
  }
  makeTimerLabel();
  schedule(
      "countTimer", [this](float dt) { countTimer(dt); }, 0.0f);
}

void PlayLayer::SoundStart() {
  if (soundFlag_ != 1) return;
  AudioEngine* audio = AudioEngine::getInstance();
  audio->end();
  audio->setBackgroundMusicVolume(0.5f);
  audio->preloadBackgroundMusic("1384.mp3");
  audio->playBackgroundMusic("1384.mp3", true);
}

void PlayLayer::makeBG() {
  plateHeight_ = static_cast<float>(blockSize_) * 1.2f;  // a face and a fifth
  plateY_ = winH_ - static_cast<float>(buttonSize_) - plateHeight_ * 0.5f - plateMargin(winH_);
  hintX_ = winW_ * kHintX;
  hintY_ = plateY_;

  Sprite* bg = Sprite::create("or4.png");
  bg->setPosition(winW_ * 0.5f, winH_ * 0.5f);
  bg->setScale(winW_ / kBackgroundWidth);
  addChild(bg, kZBackground);

  Sprite* plate = Sprite::create("btn057_10.png");
  plate->setPosition(winW_ * 0.5f, plateY_);
  plate->setScaleX(winW_ * 0.96f / kPlateWidth);  // 2 % of the width free at each side
  plate->setScaleY(plateHeight_ / kPlateHeight);
  addChild(plate, kZNamePlate);
  namePlate_ = plate;

  Sprite* strip = Sprite::create("100_black.png");
  strip->setPosition(winW_ * kStripX, plateY_);
  // The strip is the black square stretched as if it were the plate's width.
  strip->setScaleX(winW_ * 0.94f / kPlateWidth * 1.2f);
  strip->setScaleY(static_cast<float>(blockSize_) / kPortraitSize);
  addChild(strip, kZNameStrip);
  nameStrip_ = strip;

  Sprite* hint = Sprite::create("100_black.png");
  hint->setPosition(hintX_, hintY_);
  hint->setScale(faceScale_);
  addChild(hint, kZHintSquare);
  hintSquare_ = hint;
}

float PlayLayer::clockY() const {
  return (!isSmall(winH_) && !isTall(winH_)) ? winH_ * 0.94f : winH_ * 0.95f;
}

void PlayLayer::makeTimerLabel() {
  Label* clock = Label::create("0.000", "", timeFontSize_);
  clock->setPosition(winW_ * kClockX, clockY());
  addChild(clock, kTagClock, kTagClock);
}

// --- board ---

float PlayLayer::topRowY() const {
  const int b = buttonSize_;
  return winH_ - static_cast<float>(b / 2) - static_cast<float>(b) * topRowMargin(winH_);
}

void PlayLayer::makeStopButtons() {
  const int b = buttonSize_;
  EnemySprite* stop = EnemySprite::create("QV_BTN_BK.png");
  stop->SetBlockSize(b);
  stop->setScale(static_cast<float>(b) / kCornerButtonSize);
  stop->setPosition(static_cast<float>(b / 2) + static_cast<float>(b) * kStopColumn, topRowY());
  addChild(stop, 0, kTagStop);
  touchables_.push_back(stop);
}

void PlayLayer::MakeOsuAPL_NEO() {
  const int b = buttonSize_;
  EnemySprite* apps = EnemySprite::create(langFlag_ == 1 ? "ZENMEN_APP.png" : "ZENMEN_OSUSUME.png");
  apps->SetBlockSize(b);
  apps->setScale(static_cast<float>(b) / kTopRowButtonUnit);
  apps->setPosition(static_cast<float>(b / 2) + static_cast<float>(b) * kAppsColumn, topRowY());
  apps->setOpacity(0);
  addChild(apps, 0, kTagOtherApps);
  apps->runAction(RepeatForever::create(
      Sequence::create({RotateTo::create(2.0f, -180.0f), RotateTo::create(1.0f, 90.0f),
                        RotateTo::create(1.0f, 0.0f)})));
  touchables_.push_back(apps);
  otherAppsButton_ = apps;
}

void PlayLayer::MakeTwitterBTN_NEO() {
  const int b = buttonSize_;
  EnemySprite* share = EnemySprite::create("QV_BTN_TW.png");
  share->SetBlockSize(b);
  share->setScale(static_cast<float>(b) / kTopRowButtonUnit);
  share->setPosition(static_cast<float>(b / 2) + static_cast<float>(b) * kShareColumn, topRowY());
  share->setOpacity(0);
  addChild(share, 0, kTagShare);
  touchables_.push_back(share);
  shareButton_ = share;
}

void PlayLayer::makeEnemys() {
  makeStopButtons();
  MakeOsuAPL_NEO();
  MakeTwitterBTN_NEO();

  const int a = blockSize_;
  const int g = static_cast<int>(static_cast<float>(a) * 0.1f);  // the gap: a tenth of a face
  const int x0 =
      static_cast<int>((winW_ - static_cast<float>(4 * a) - static_cast<float>(3 * g)) * 0.5f);
  const int y0 = static_cast<int>(plateY_ - plateHeight_ * 0.5f - static_cast<float>(4 * a) -
                                  static_cast<float>(5 * g));

  // The new person is the one this game can unlock; it is always found last
  // (dealt in dealAhead).
  targetSlot_ = deal_.answerOrder[0];

  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      const int s = 4 * column + row;
      const int person = deal_.person[s];
      EnemySprite* face = EnemySprite::create(roster::portraitFile(person));
      face->SetBlockSize(a);
      const int x = x0 + (a + g) * column + a / 2;
      const int y = y0 + (a + g) * row + a / 2;
      face->setPosition(static_cast<float>(x), static_cast<float>(y));
      face->setScale(faceScale_);
      addChild(face, kZFaces + s, person);
      faceX_[person] = x;
      faceY_[person] = y;
      touchables_.push_back(face);
    }
  }

  setTouchEnabled(true);
  if (infoLabel_) {
    infoLabel_->removeFromParentAndCleanup(true);
    infoLabel_ = nullptr;
  }
}

int PlayLayer::Get_NextAnswer() const {
  return deal_.answerOrder[static_cast<std::size_t>(answered_)];
}

const char* PlayLayer::rosterName(int personIndex) const {
  if (langFlag_ == 1) return rosterEn_ ? rosterEn_->GET_H_NAME(personIndex) : "";
  return rosterJa_ ? rosterJa_->GET_H_NAME(personIndex) : "";
}

const char* PlayLayer::rosterExplain(int personIndex) const {
  if (langFlag_ == 1) return rosterEn_ ? rosterEn_->GET_H_EXPLAIN(personIndex) : "";
  return rosterJa_ ? rosterJa_->GET_H_EXPLAIN(personIndex) : "";
}

void PlayLayer::Get_Name_Array() {
  removeChildByTag(kTagName, true);
  const int person = deal_.person[targetSlot_];
  Label* name = Label::create(rosterName(person - 1), "Helvetica", nameFontSize_);
  name->setColor(Color3B::white());
  name->setPosition(winW_ * kNameX, plateY_);
  addChild(name, kTagName, kTagName);

  addChild(pieces::createNameMeteor(Vec2(winW_ * kMeteorX, plateY_), winW_ * kNameX), kZNameMeteor);

  name->setOpacity(0);
  name->runAction(Spawn::create({FadeIn::create(0.5f), ScaleTo::create(0.3f, kNameScale)}));
}

void PlayLayer::dspNextAns() {
  removeChildByTag(kTagFaceHint, true);
  targetSlot_ = Get_NextAnswer();
  Sprite* hint = Sprite::create(roster::portraitFile(deal_.person[targetSlot_]));
  hint->setPosition(hintX_, hintY_);
  hint->setScale(faceScale_);
  hint->setOpacity(0);
  addChild(hint, kTagFaceHint, kTagFaceHint);
  hint->runAction(FadeIn::create(gameType_ == 1 ? 11.0f : 5.0f));
}

void PlayLayer::dspNazo() {
  targetSlot_ = Get_NextAnswer();
  Sprite* front = Sprite::create("nazo1.png");
  front->setPosition(hintX_, hintY_);
  front->setScale(faceScale_);
  front->setVisible(false);
  addChild(front, kTagNazoFront, kTagNazoFront);
  nazoFront_ = front;

  Sprite* back = Sprite::create("nazo2.png");
  back->setPosition(hintX_, hintY_);
  back->setScale(faceScale_);
  back->setVisible(true);
  addChild(back, kTagNazoBack, kTagNazoBack);
  nazoBack_ = back;

  // 0 -> 90 turns a picture edge-on; 270 -> 360 brings it back face-on.
  auto* turnA = OrbitCamera::create(1.0f, 1, 0, 0, 90, 0, 0);
  auto* turnB = OrbitCamera::create(1.0f, 1, 0, 0, 90, 0, 0);
  auto* turnC = OrbitCamera::create(1.0f, 1, 0, 270, 90, 0, 0);
  auto* turnD = OrbitCamera::create(1.0f, 1, 0, 270, 90, 0, 0);
  back->runAction(RepeatForever::create(Sequence::create(
      {Show::create(), turnA, Hide::create(), DelayTime::create(2.0f), Show::create(), turnD})));
  front->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(1.0f), Show::create(), turnC, turnB,
                                              Hide::create(), DelayTime::create(1.0f)})));
}

int PlayLayer::GET_ANS_TBL_NO(int personNumber) const {
  return game::answerPosition(deal_, personNumber);
}

// --- touches and the clock ---

void PlayLayer::countTimer(float dt) {
  gameTime += dt;
  if (auto* clock = dynamic_cast<Label*>(getChildByTag(kTagClock))) {
    clock->setString(format("%8.3f", static_cast<double>(gameTime)));
  }
}

bool PlayLayer::ccTouchBegan(Touch* touch, Event*) {
  if (remaining_ <= 0) {
    // The result screen: only the top-row buttons do something.
    if (!touch) return true;
    const Vec2 at = touch->getLocation();
    for (std::size_t i = 0; i < touchables_.size(); ++i) {
      EnemySprite* s = touchables_[i];
      if (!s->isTouchPoint(at)) continue;
      switch (s->getTag()) {
        case kTagStop:
          BackTitle();
          break;
        case kTagOtherApps:
          GoOsuAPL();
          break;
        case kTagShare:
          GoTweete();
          break;
        default:
          break;
      }
    }
    return true;
  }
  if (!touch) return true;

  const Vec2 at = touch->getLocation();
  for (std::size_t i = 0; i < touchables_.size(); ++i) {
    EnemySprite* s = touchables_[i];
    if (!s->isTouchPoint(at)) continue;
    const int tag = s->getTag();
    if (tag == deal_.person[targetSlot_] && gameActive_ != -1) {
      CorrectAnswer(s);
      if (remaining_ <= 0) return true;  // the game has ended
    } else if (tag == kTagStop) {
      BackTitleTochu();
    } else if (tag == kTagOtherApps) {
      engine::log("オススメアプリ === スルー");
      return true;
    } else if (tag == kTagShare) {
      engine::log("ツイート === スルー ");
      return true;
    } else {
      // Found faces cost nothing.
      if (game::judgeTouch(deal_, answered_, tag) == game::TouchOutcome::Penalty) {
        missedAt_[answered_] = true;
        mistakes_.push_back(progress::Confusion{deal_.person[targetSlot_] - 1, tag - 1, 1});
        AddPenalty(GET_ANS_TBL_NO(tag), s);
      }
    }
  }
  return true;
}

void PlayLayer::ccTouchEnded(Touch*, Event*) {}

void PlayLayer::CorrectAnswer(EnemySprite* face) {
  const int p = face->getTag();
  playEffect("button58.mp3");

  Sprite* mark = Sprite::create("100_black.png");
  mark->setPosition(static_cast<float>(faceX_[p]), static_cast<float>(faceY_[p]));
  mark->setScale(faceScale_);
  addChild(mark, kZFoundMark + p);
  Sprite* copy = Sprite::create(roster::portraitFile(p));
  copy->setPosition(static_cast<float>(faceX_[p]), static_cast<float>(faceY_[p]));
  copy->setScale(faceScale_);
  copy->setOpacity(255);
  addChild(copy, kZFoundCopy + p);

  if (remaining_ > 1) {
    copy->runAction(Sequence::create(
        {ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f), FadeTo::create(0.1f, 60)}));
    ParticleSystem* galaxy =
        pieces::radiusBurst(ParticleSystem::createGalaxy(1000), 0.4f, 500.0f, winW_);
    galaxy->setPosition(static_cast<float>(faceX_[p]), static_cast<float>(faceY_[p]));
    addChild(galaxy, kZFoundGalaxy);
  }

  remaining_ -= 1;
  if (remaining_ > 0) {
    if (answered_ <= 15) answered_ += 1;
    targetSlot_ = Get_NextAnswer();
    Get_Name_Array();
    if (gameType_ == 1) dspNextAns();
    return;
  }

  // The sixteenth face: the game is over.
  unschedule("countTimer");
  result_ = game::gameResult(timeLimit_, gameTime);
  if (result_ == 1) {
    ParticleSystem* flower =
        pieces::radiusBurst(ParticleSystem::createFlower(1000), 2.0f, 200.0f, winW_);
    flower->setPosition(hintX_, hintY_);
    addChild(flower, kZWinFlower);
    copy->runAction(
        Spawn::create({Sequence::create({ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f)}),
                       FadeTo::create(4.0f, 60)}));
  } else {
    copy->runAction(FadeTo::create(2.0f, 60));
  }
  AudioEngine::getInstance()->stopBackgroundMusic();
  if (gameType_ == 2) {
    if (nazoFront_) nazoFront_->removeFromParentAndCleanup(true);
    if (nazoBack_) nazoBack_->removeFromParentAndCleanup(true);
    nazoFront_ = nazoBack_ = nullptr;
    dspNextAns();
  }
  afterGame(p);
  gameActive_ = -1;
}

void PlayLayer::AddPenalty(int answerPos, EnemySprite* face) {
  const int q = face->getTag();
  const float x = static_cast<float>(faceX_[q]);
  const float y = static_cast<float>(faceY_[q]);
  if (crossMade_[answerPos] == 0) {
    Sprite* cross = Sprite::create("batsu.png");
    cross->setPosition(x, y);
    cross->setScale(faceScale_ * 1.5f);  // over the face and beyond it
    addChild(cross, kZPenaltyCross);
    Sprite* minus = Sprite::create("MINUS_5.png");
    minus->setPosition(x, y);
    minus->setScale(faceScale_ * 0.7f);  // inside the face
    addChild(minus, kZPenaltyMinusFive);
    crosses_[answerPos] = cross;
    minusFives_[answerPos] = minus;
    crossMade_[answerPos] = 1;
  }
  // A repeated touch replays the fade from the start.
  for (Node* n : {crosses_[answerPos], minusFives_[answerPos]}) {
    n->stopAllActions();
    n->setOpacity(255);
    n->runAction(FadeTo::create(0.6f, 0));
  }
  if (penaltyLabelMade_ == 0) MAKE_PENA_LBL();
  penaltyLabel_->stopAllActions();
  penaltyLabel_->setOpacity(255);
  penaltyLabel_->runAction(FadeTo::create(1.2f, 0));
  gameTime += kPenaltySeconds;
  playEffect("button56.mp3");
}

std::string PlayLayer::PenaltyText() const {
  const double seconds = kPenaltySeconds;
  return langFlag_ == 1 ? format("Penalty %1.0fsec", seconds)
                        : format("ペナルティー %1.0f秒", seconds);
}

void PlayLayer::MAKE_PENA_LBL() {
  Label* label = Label::create(PenaltyText(), "", penaltyFontSize_);
  label->setColor(Color3B(255, 0, 0));
  label->setPosition(winW_ * kPenaltyX, winH_ * kPenaltyY);
  addChild(label, kZPenaltyLabel);
  penaltyLabel_ = label;
  penaltyLabelMade_ = 1;
}

// --- game end ---

// What this game showed of the player's knowledge; saved by the game's own
// flushes below.
void PlayLayer::recordKnowledge() {
  progress::Knowledge known = progress::readKnowledge(*store_);
  progress::GameRecord record;
  for (int k = 0; k < kSlotCount; ++k) {
    record.asked.push_back(
        {deal_.person[deal_.answerOrder[static_cast<size_t>(k)]] - 1, !missedAt_[k]});
  }
  record.mistakes = mistakes_;
  progress::recordGame(known, record);
  progress::writeKnowledge(*store_, known);
}

void PlayLayer::afterGame(int personNumber) {
  recordKnowledge();
  AstExt::NativeCodeAst::showAst();
  if (otherAppsButton_) otherAppsButton_->setOpacity(255);
  if (shareButton_) shareButton_->setOpacity(255);

  bool unlockUnsaved = false;
  if (result_ == 1) {
    previousUnlock_ = progress::unlockFlag(*store_, personNumber - 1);
    if (previousUnlock_ == 0) {
      newlyUnlocked_ = 1;
      SEND_COMP_RATIO();
    } else {
      newlyUnlocked_ = 0;
    }
    unlockUnsaved = !progress::recordUnlock(*store_, personNumber - 1) && newlyUnlocked_ == 1;
  } else {
    newlyUnlocked_ = 0;
  }

  MakeMedal(SetHightScore(gameTime));

  if (result_ == 1) {
    if (soundFlag_ == 1) {
      AudioEngine* audio = AudioEngine::getInstance();
      audio->setBackgroundMusicVolume(0.5f);
      audio->preloadBackgroundMusic("soundlogo30.mp3");
      audio->playBackgroundMusic("soundlogo30.mp3", false);
    }
    dsp_exp_human(personNumber);
  } else {
    dsp_game_over();
  }
  ADD_CLEAR_TIME(result_ == 1 ? 1 : 0);
  if (unlockUnsaved) {
    // The player has just seen a new person: say again that it is not saved.
    store_->takeUntoldFailure();
    SaveNotice::show(this, SaveNotice::failureText(*store_, langFlag_));
  } else {
    SaveNotice::tellOnce(this, langFlag_);
  }
  MakeReviewButton();
}

// In the free space under the board; where the board reaches the bottom edge
// (3:4 screens) it stands over the lowest row, which is over by now.
void PlayLayer::MakeReviewButton() {
  const game::BoardGeometry g = game::boardGeometry(winW_, winH_);
  const float below = static_cast<float>(g.y0);
  const bool room = below >= winW_ * 0.36f * 0.3f * 1.6f;
  const float width = winW_ * (room ? 0.36f : 0.28f);
  const float height = width * 0.3f;
  const float y = room ? below * 0.5f : height * 0.75f;
  Label* title = Label::create(langFlag_ == 1 ? gametexts::kReviewEn : gametexts::kReviewJa,
                               "Helvetica", layout::fontSize(winW_, 40));
  ControlButton* button = ControlButton::create(title, NineSliceSprite::create("btn052_03.png"));
  button->setBackgroundSpriteForState(NineSliceSprite::create("btn052_03_PUSH.png"),
                                      ControlState::Highlighted);
  button->setTitleColorForState(Color3B::black(), ControlState::Normal);
  button->setTitleColorForState(Color3B::white(), ControlState::Highlighted);
  button->setZoomOnTouchDown(false);
  button->setPreferredSize(Size(width, height));
  button->setPosition(winW_ * 0.5f, y);
  button->addHandler([this](Ref*, unsigned) { OpenReview(); }, kControlEventTouchUpInside);
  addChild(button, kTagReview, kTagReview);
}

void PlayLayer::OpenReview() {
  if (leaving_ == 1 || getChildByTag(ReviewPanel::kOrder)) return;
  PlayBtnSound();
  ReviewPanel* panel = ReviewPanel::create(
      mistakes_, [this](int personIndex) { return rosterName(personIndex); }, langFlag_, soundFlag_,
      [this] { OpenPractice(); },
      [this] {
        if (Node* b = getChildByTag(kTagReview)) b->setVisible(true);
      });
  if (!panel) return;
  // Under the panel's own buttons; back when it closes.
  if (Node* b = getChildByTag(kTagReview)) b->setVisible(false);
  addChild(panel, ReviewPanel::kOrder, ReviewPanel::kOrder);
}

void PlayLayer::OpenPractice() {
  if (leaving_ == 1) return;
  PracticeLayer* practice = nullptr;
  Scene* scene = PracticeLayer::scene(&practice);
  if (!practice) return;
  practice->start(soundFlag_, mistakes_);
  Director::getInstance()->pushScene(scene);
}

int PlayLayer::SetHightScore(float time) {
  newRecord_ = time;
  int newBestMillis = -1;
  const int rank =
      progress::recordFinishedGame(*store_, gameType_, time, bestTimes_, &newBestMillis);
  // Kind 1 is the Normal board, kind 2 the Expert one.
  if (newBestMillis >= 0) NetLauncher::postHighScore(gameType_ == 2 ? 2 : 1, newBestMillis);
  return rank;
}

void PlayLayer::SEND_COMP_RATIO() {
  // n + 1 counts the person just unlocked.
  float ratio =
      static_cast<float>(unlockedCount_ + 1) * 100.0f / static_cast<float>(progress::kPersonCount);
  if (ratio > 100.0f) {
    engine::log("PlayLayer::SEND_COMP_RATIO() ratio over 100 [%f]--------------------",
                static_cast<double>(ratio));
    ratio = 100.0f;
  }
  NetLauncher::postHighScore(3, static_cast<int>(ratio * 10.0f));
}

void PlayLayer::MakeMedal(int rank) {
  if (rank < 1 || rank > 3) return;
  const int b = buttonSize_;
  auto* medal = ControlButton::create(NineSliceSprite::create(format("MEDAL_%d.png", rank)));
  medal->setScale(static_cast<float>(b) / kMedalSize);
  medal->setPreferredSize(Size(kMedalSize, kMedalSize));
  medal->setZoomOnTouchDown(false);
  // In the top row, at the right edge.
  medal->setPosition(winW_ - static_cast<float>(b / 2), topRowY());
  addChild(medal, kTagMedal, kTagMedal);
  medal->setOpacity(0);
  medal->runAction(Sequence::create({DelayTime::create(5.5f),
                                     CallFunc::create([this] { playEffect("medal.mp3"); }),
                                     FadeIn::create(0.8f)}));
}

void PlayLayer::ADD_CLEAR_TIME(int won) {
  Label* label = Label::create(format("%8.3f", static_cast<double>(gameTime)), "", timeFontSize_);
  label->setPosition(winW_ * kClockX, clockY());
  label->setColor(won == 1 ? Color3B(0, 255, 255) : Color3B(255, 0, 0));
  addChild(label, kTagFinalTime, kTagFinalTime);
}

// --- buttons and leaving ---

void PlayLayer::PlayBtnSound() {
  pieces::playClick(soundFlag_);
}

void PlayLayer::SoundTitleStart() {
  pieces::startTitleTune(soundFlag_, pieces::TitleTuneFrom::Game);
}

void PlayLayer::leaveScene() {
  // The title's observer runs while this scene is still on top.
  NotificationCenter::getInstance()->postNotification("Game_End");
  Director::getInstance()->popScene();
  AstExt::NativeCodeAst::dispAdfuri_top();
}

void PlayLayer::BackTitleTochu() {
  if (leaving_ == 1) return;
  leaving_ = 1;
  PlayBtnSound();
  SoundTitleStart();
  leaveScene();
}

void PlayLayer::BackTitle() {
  if (leaving_ == 1) return;
  leaving_ = 1;
  PlayBtnSound();
  AstExt::NativeCodeAst::hideAst();
  if (stampStarted_ == 1) {
    if (stampWood_) stampWood_->removeFromParentAndCleanup(true);
    if (stampSeal_) stampSeal_->removeFromParentAndCleanup(true);
    stampWood_ = stampSeal_ = nullptr;
  }
  SoundTitleStart();
  leaveScene();
}

void PlayLayer::GoOsuAPL() {
  PlayBtnSound();
  if (langFlag_ == 0) AstExt::NativeCodeAst::showInstAdfuri();
  AstExt::NativeCodeAst::showWallGameFeat();
}

void PlayLayer::GoTweete() {
  PlayBtnSound();
  const std::string text = share::gameResultPost(langFlag_ == 1, gameTime, newlyUnlocked_ == 1,
                                                 unlockedName_ ? unlockedName_ : "", result_ == 1);
  NetLauncher::tweetUrl(text.c_str());
}

// --- result screens ---

void PlayLayer::dsp_exp_human(int personNumber) {
  unlockedName_ = rosterName(personNumber - 1);

  const float y = layout::descriptionBottom(winH_);
  ScrollView* view = ScrollView::create(
      Size(winW_ * layout::kDescriptionWidth, winH_ * layout::kDescriptionHeight));
  view->setPosition(winW_ * layout::kDescriptionLeft, y);
  addChild(view, kZDescription);

  Label* text = Label::create(rosterExplain(personNumber - 1), "Helvetica", descFontSize_,
                              Size(winW_ * layout::kDescriptionWidth, 0), TextAlignment::Left);
  text->setColor(Color3B::white());
  text->setDimensions(text->getContentSize());
  view->addChild(text, 2);
  text->setPosition(0, 0);
  const Size textSize = text->getContentSize();
  view->setContentSize(textSize);
  // The first line at the top of the view; the player scrolls down through the rest.
  view->setContentOffset(Vec2(0, winH_ * layout::kDescriptionHeight - textSize.height));
  text->setOpacity(0);
  text->runAction(FadeIn::create(3.0f));

  if (newlyUnlocked_ == 1) HankoAnimation();
}

void PlayLayer::HankoAnimation() {
  stampStarted_ = 1;
  NineSliceSprite* wood = NineSliceSprite::create("HANKO_WOOD.png");
  wood->setScale(winW_ * 0.3f / kStampWoodSize);  // 0.3 W wide; the seal 0.2 W
  const float w = wood->getContentSize().width;
  wood->setPosition(-w, winH_ * kStampY);
  addChild(wood, kZStampWood);
  stampWood_ = wood;

  NineSliceSprite* seal = NineSliceSprite::create("ZUKAN_TSUIKA_J.png");
  seal->setScale(winW_ / 5.0f / kStampSealSize);
  seal->setPosition(winW_ * kSealX, winH_ * kStampY);
  seal->setOpacity(0);
  addChild(seal, kZStampSeal);
  stampSeal_ = seal;

  wood->runAction(Sequence::create({DelayTime::create(4.0f),
                                    MoveTo::create(0.5f, Vec2(winW_ * kWoodStopX, winH_ * kStampY)),
                                    MoveTo::create(0.5f, Vec2(-w, winH_ * kStampY))}));
  seal->runAction(Sequence::create({DelayTime::create(4.5f),
                                    CallFunc::create([this] { playEffect("hanko.mp3"); }),
                                    FadeIn::create(0.1f)}));
  FitNameLeftOfSeal(seal);
}

// The seal was placed for Japanese names; a long English name on the plate
// would run under it. Such a name shrinks, on its centre, while the wood comes
// in, so that it ends a little before the seal. Short names keep their size.
void PlayLayer::FitNameLeftOfSeal(const Node* seal) {
  Node* name = getChildByTag(kTagName);
  if (!name) return;
  const float fullWidth = name->getContentSize().width * kNameScale;
  const float sealLeft =
      seal->getPositionX() - seal->getContentSize().width * seal->getScaleX() / 2;
  // It ends a hundredth of the width before the seal.
  const float room = 2.0f * (sealLeft - winW_ * 0.01f - name->getPositionX());
  if (fullWidth <= room || fullWidth <= 0.0f || room <= 0.0f) return;
  name->runAction(Sequence::create(
      {DelayTime::create(4.0f), ScaleTo::create(0.5f, kNameScale * room / fullWidth)}));
}

void PlayLayer::dsp_game_over() {
  if (soundFlag_ == 1) {
    AudioEngine* audio = AudioEngine::getInstance();
    audio->setBackgroundMusicVolume(0.5f);
    audio->preloadBackgroundMusic("endtheme.mp3");
    audio->playBackgroundMusic("endtheme.mp3", false);
  }
  if (namePlate_) namePlate_->setOpacity(70);
  removeChildByTag(kTagFaceHint, true);
  removeChildByTag(kTagName, true);

  const bool english = langFlag_ == 1;
  Sprite* scroll = Sprite::create("kakejiku.png");
  scroll->setPosition(winW_ * 0.5f, winH_ * kLoseY);
  // Scroll and captions at 0.6 of the background scale in English; 0.7 and 0.5 in Japanese.
  scroll->setScale(winW_ / kBackgroundWidth * (english ? 0.6f : 0.7f));
  scroll->setOpacity(0);
  addChild(scroll, kZLoseScroll);
  scroll->runAction(FadeIn::create(2.0f));

  for (int k = 1; k <= 5; ++k) {
    Sprite* caption =
        Sprite::create(format(english ? "lose_caption_en_%d.png" : "lose_caption_ja_%d.png", k));
    caption->setPosition(winW_ * 0.5f, winH_ * kLoseY);
    caption->setScale(winW_ / kBackgroundWidth * (english ? 0.6f : 0.5f));
    caption->setOpacity(0);
    addChild(caption, kZLoseCaptions + k);
    caption->runAction(Sequence::create(
        {DelayTime::create(5.5f + 4.0f * static_cast<float>(k - 1)), FadeIn::create(4.0f)}));
  }

  ParticleSystem* rain = ParticleSystem::createRain(10000);
  rain->setPosition(winW_ * 0.5f, winH_);
  rain->setLife(2.0f);
  rain->setLifeVar(2.0f);
  rain->setSpeed(1000.0f);
  rain->setDuration(ParticleSystem::kDurationInfinity);
  addChild(rain, kZLoseRain);
}
