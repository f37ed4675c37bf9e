/*
 * Runs an untimed practice board: a name is shown, the player touches the matching face, and a
 * missed face comes back until it is found. init() measures the window and loads one roster, then
 * start() must follow to draw the fixed screen and deal a board. From there ccTouchBegan() sends
 * each touch to correct() or miss(), which both work on the front of queue_. When queue_ runs
 * empty, finish() records the board and offers another, which PracticeAgain() deals on the same
 * screen. board_ keeps the deal unchanged while queue_ is consumed, and both hold slots, not
 * persons.
 */
#include "game/PracticeLayer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "game/BoardGeometry.h"
#include "game/EnemySprite.h"
#include "layout/Pictures.h"
#include "layout/Screen.h"
#include "pieces/Sounds.h"
#include "roster/Portrait.h"
#include "screens/SaveNotice.h"

using namespace engine;

namespace {

constexpr int kZBackground = 0;
// Faces, found marks and found copies each take a band of draw orders, one per slot.
// PracticeAgain() finds the marks and copies by these numbers alone, so another child placed
// between kZFoundMark and the end of the kZFoundCopy band would be removed with them.
constexpr int kZFaces = 100;       // + slot
constexpr int kZFoundMark = 1000;  // + slot
constexpr int kZFoundCopy = 2000;  // + slot
constexpr int kZNamePlate = 40000;
constexpr int kZNameStrip = 40001;
constexpr int kZHintSquare = 40002;
constexpr int kZCross = 40012;
constexpr int kZMissName = 45000;
constexpr int kZEnd = 60000;

constexpr float kBackgroundWidth = layout::kBackground.width;
constexpr float kPortraitSize = layout::kPortrait.width;
constexpr float kCornerButtonSize = layout::kIconButton.width;
constexpr float kPlateWidth = layout::kPlate.width, kPlateHeight = layout::kPlate.height;
// The name plate's row, as on the game's board.
constexpr float kNameX = 0.37f;
constexpr float kStripX = 0.376f;
constexpr float kHintX = 0.83f;
// A missed face comes back after this many others (or last, when fewer are left).
constexpr std::size_t kAskAgainAfter = 3;

// The hook lives inside the function and is returned by reference, so setRandomForTesting() can
// assign to it; an empty function brings back the built-in generator.
std::function<long()>& randomHook() {
  static std::function<long()> hook;
  return hook;
}

long uniformDraw() {
  if (randomHook()) return randomHook()();
  static std::mt19937 engine{std::random_device{}()};
  // The mask keeps 31 bits, so the result is 0 to 2147483647 and never negative, even where long
  // has 32 bits.
  return static_cast<long>(engine() & 0x7fffffffu);
}

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  // Text beyond 255 bytes is cut off, not overflowed; Japanese characters take several bytes each,
  // so count bytes when lengthening a message.
  char buf[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

// Removal waits for the end of the frame, so a node may end its own action.
FiniteTimeAction* removeSelf(Node* n) {
  return CallFunc::create([n] { n->removeFromParentAndCleanup(true); });
}

}  // namespace

Scene* PracticeLayer::scene(PracticeLayer** layer) {
  auto made = engine::sceneWithLayer<PracticeLayer>();
  // The out pointer may be null; a caller passes it to reach the layer and call start(), without
  // which there is no board.
  if (layer) *layer = made.layer;
  return made.scene;
}

PracticeLayer* PracticeLayer::create() {
  return engine::initialised(new PracticeLayer());
}

void PracticeLayer::setRandomForTesting(std::function<long()> uniform) {
  randomHook() = std::move(uniform);
}

bool PracticeLayer::init() {
  if (!Layer::init()) return false;
  const Size win = Director::getInstance()->getWinSize();
  winW_ = win.width;
  winH_ = win.height;
  const game::BoardGeometry g = game::boardGeometry(winW_, winH_);
  blockSize_ = g.block;
  buttonSize_ = g.button;
  plateY_ = g.plateY;
  plateHeight_ = g.plateHeight;
  // Scales a portrait to one board block; the hint, its square and the found marks share this
  // factor so that they match the faces.
  faceScale_ = static_cast<float>(blockSize_) / kPortraitSize;
  SettingsStore* store = SettingsStore::getInstance();
  // Only a stored 1 selects English; any other value, or no store, gives Japanese. Just the roster
  // for that language is made, so langFlag_ must not change afterwards without loading the other
  // one.
  langFlag_ = store && store->getIntegerForKey(progress::kLangKey, 0) == 1 ? 1 : 0;
  if (langFlag_ == 1) {
    rosterEn_ = std::make_unique<HumanData_E>();
    rosterEn_->Init_Name_Array();
  } else {
    rosterJa_ = std::make_unique<HumanData>();
    rosterJa_->Init_Name_Array();
  }
  setKeypadEnabled(true);
  return true;
}

void PracticeLayer::start(int soundFlag, const std::vector<progress::Confusion>& focus,
                          std::function<void()> onLeave) {
  soundFlag_ = soundFlag;
  // Must be set before buildBoard(), which hands focus_ to the scheduler.
  focus_ = focus;
  onLeave_ = std::move(onLeave);
  buildScreen();
  buildBoard();
  // Touches are turned on last, once the faces and the queue exist.
  setTouchEnabled(true);
}

const char* PracticeLayer::name(int personIndex) const {
  // Takes a zero-based person index; one out of range gives an empty string instead of reaching
  // the roster.
  if (personIndex < 0 || personIndex >= progress::kPersonCount) return "";
  if (langFlag_ == 1) return rosterEn_ ? rosterEn_->GET_H_NAME(personIndex) : "";
  return rosterJa_ ? rosterJa_->GET_H_NAME(personIndex) : "";
}

float PracticeLayer::topRowY() const {
  return game::boardGeometry(winW_, winH_).topRowY;
}

// Draws what stays for the layer's whole life. PracticeAgain() leaves these nodes in place, so
// this runs once, from start().
void PracticeLayer::buildScreen() {
  Sprite* bg = Sprite::create("or4.png");
  bg->setPosition(winW_ * 0.5f, winH_ * 0.5f);
  bg->setScale(winW_ / kBackgroundWidth);
  addChild(bg, kZBackground);

  const int b = buttonSize_;
  NineSliceSprite* backImage = NineSliceSprite::create("QV_BTN_BK.png");
  backImage->setScale(static_cast<float>(b) / kCornerButtonSize);
  ControlButton* back = ControlButton::create(backImage);
  back->setZoomOnTouchDown(false);
  back->setPreferredSize(Size(kCornerButtonSize, kCornerButtonSize));
  // Half a button plus a fifth of one as margin: for b = 100 the centre is at 50 + 20 = 70.
  back->setPosition(static_cast<float>(b / 2) + static_cast<float>(b) * 0.2f, topRowY());
  back->addHandler([this](Ref*, unsigned) { BackTitle(); }, kControlEventTouchUpInside);
  addChild(back, kTagBack, kTagBack);

  Label* title = Label::create(langFlag_ == 1 ? practicetexts::kTitleEn : practicetexts::kTitleJa,
                               "Helvetica", layout::fontSize(winW_, 56));
  title->setColor(Color3B::white());
  title->setPosition(winW_ * 0.6f, topRowY());
  addChild(title, kTagTitle, kTagTitle);

  Sprite* plate = Sprite::create("btn057_10.png");
  plate->setPosition(winW_ * 0.5f, plateY_);
  plate->setScaleX(winW_ * 0.96f / kPlateWidth);
  plate->setScaleY(plateHeight_ / kPlateHeight);
  addChild(plate, kZNamePlate);
  Sprite* strip = Sprite::create("100_black.png");
  strip->setPosition(winW_ * kStripX, plateY_);
  strip->setScaleX(winW_ * 0.94f / kPlateWidth * 1.2f);
  strip->setScaleY(static_cast<float>(blockSize_) / kPortraitSize);
  addChild(strip, kZNameStrip);
  Sprite* square = Sprite::create("100_black.png");
  square->setPosition(winW_ * kHintX, plateY_);
  square->setScale(faceScale_);
  addChild(square, kZHintSquare);
}

// Deals a board and resets the per-board state. It overwrites faces_ without removing old sprites,
// so PracticeAgain() has to take those off first.
void PracticeLayer::buildBoard() {
  const progress::Knowledge k = progress::readKnowledge(*SettingsStore::getInstance());
  board_ = game::schedulePractice(k, focus_, uniformDraw);
  // A working copy: misses reorder queue_ and hits shorten it, while board_.answerOrder stays
  // whole for the record made in finish().
  queue_ = board_.answerOrder;
  mistakes_.clear();
  finished_ = false;
  moved_ = progress::Progressed();
  const game::BoardGeometry g = game::boardGeometry(winW_, winH_);
  for (int s = 0; s < game::kBoardSlots; ++s) {
    found_[s] = missed_[s] = false;
    faces_[s] = nullptr;
    const int p = board_.person[s];
    // A negative person means an empty slot; its faces_ entry stays null, which the touch loop and
    // showMissName() check for.
    if (p < 0) continue;
    // Persons are zero-based on the board but one-based in portrait files and tags, so person 0
    // uses number 1.
    EnemySprite* face = EnemySprite::create(roster::portraitFile(p + 1));
    face->SetBlockSize(blockSize_);
    face->setPosition(static_cast<float>(g.slotX(s)), static_cast<float>(g.slotY(s)));
    face->setScale(faceScale_);
    addChild(face, kZFaces + s, p + 1);
    faces_[s] = face;
  }
  showTarget();
}

int PracticeLayer::targetPerson() const {
  // Returns a one-based person number, leaving 0 free to mean that nothing is being asked.
  return queue_.empty() ? 0 : board_.person[queue_.front()] + 1;
}

// Shows the front of queue_. The old name and hint go first, so this can be called after every hit
// or miss without stacking labels, and an empty queue just clears them.
void PracticeLayer::showTarget() {
  removeChildByTag(kTagName, true);
  removeChildByTag(kTagFaceHint, true);
  if (queue_.empty()) return;
  const int p = board_.person[queue_.front()];
  Label* label = Label::create(name(p), "Helvetica",
                               layout::fontSize(winW_, langFlag_ == 1 ? 26.0f : 32.0f) * 2.0f);
  label->setColor(Color3B::white());
  label->setPosition(winW_ * kNameX, plateY_);
  label->setOpacity(0);
  addChild(label, kTagName, kTagName);
  label->runAction(FadeIn::create(0.3f));
  // The face comes in slowly, as in a Normal game: a hint for those who wait.
  Sprite* hint = Sprite::create(roster::portraitFile(p + 1));
  hint->setPosition(winW_ * kHintX, plateY_);
  hint->setScale(faceScale_);
  hint->setOpacity(0);
  addChild(hint, kTagFaceHint, kTagFaceHint);
  hint->runAction(FadeIn::create(11.0f));
}

bool PracticeLayer::ccTouchBegan(Touch* touch, Event*) {
  // Touches do nothing once the board is finished, while leaving, or with nothing asked; past this
  // line queue_.front() is valid.
  if (!touch || finished_ || leaving_ == 1 || queue_.empty()) return true;
  const Vec2 at = touch->getLocation();
  for (int s = 0; s < game::kBoardSlots; ++s) {
    // Found faces are skipped because their sprites stay on the layer under the marks. The break
    // below lets one touch count for one face at most.
    if (!faces_[s] || found_[s] || !faces_[s]->isTouchPoint(at)) continue;
    if (s == queue_.front()) {
      correct(s);
    } else {
      miss(s);
    }
    break;
  }
  return true;
}

// Expects slot to be the front of queue_. The face itself is not removed: a black square covers it
// and a copy on top fades to opacity 60 of 255, so found faces look dimmed.
void PracticeLayer::correct(int slot) {
  playEffect("button58.mp3");
  found_[slot] = true;
  queue_.erase(queue_.begin());
  EnemySprite* face = faces_[slot];
  Sprite* mark = Sprite::create("100_black.png");
  mark->setPosition(face->getPosition());
  mark->setScale(faceScale_);
  addChild(mark, kZFoundMark + slot);
  Sprite* copy = Sprite::create(face->getFileName());
  copy->setPosition(face->getPosition());
  copy->setScale(faceScale_);
  addChild(copy, kZFoundCopy + slot);
  copy->runAction(FadeTo::create(0.3f, 60));
  if (queue_.empty()) {
    finish();
  } else {
    showTarget();
  }
}

void PracticeLayer::miss(int touchedSlot) {
  playEffect("button56.mp3");
  const int askedSlot = queue_.front();
  // Stays set even when the face is found later, so finish() reports it as missed. The face
  // touched by mistake is not marked; it appears only in mistakes_.
  missed_[askedSlot] = true;
  mistakes_.push_back(progress::Confusion{board_.person[askedSlot], board_.person[touchedSlot], 1});
  // The teaching moment: both names under their faces.
  showMissName(askedSlot);
  showMissName(touchedSlot);
  Sprite* cross = Sprite::create("batsu.png");
  cross->setPosition(faces_[touchedSlot]->getPosition());
  cross->setScale(faceScale_ * 1.5f);
  addChild(cross, kZCross);
  cross->runAction(Sequence::create({FadeTo::create(0.6f, 0), removeSelf(cross)}));
  // Asked again a little later on this board.
  queue_.erase(queue_.begin());
  // The distance is taken after the erase. Missing 5 in 5 9 2 7 4 leaves 9 2 7 4, and inserting at
  // 3 gives 9 2 7 5 4. With 5 alone the queue is empty for a moment, the position is 0 and 5 is
  // asked again. So a miss never empties the queue, each slot stays in it once, and a board ends
  // only through correct().
  queue_.insert(
      queue_.begin() + static_cast<std::ptrdiff_t>(std::min(kAskAgainAfter, queue_.size())),
      askedSlot);
  showTarget();
}

void PracticeLayer::showMissName(int slot) {
  // A second miss on the same slot replaces the strip and restarts its time instead of stacking
  // another.
  removeChildByTag(kTagMissName + slot, true);
  EnemySprite* face = faces_[slot];
  if (!face) return;
  Label* label = Label::create(name(board_.person[slot]), "Helvetica",
                               layout::fontSize(winW_, langFlag_ == 1 ? 24.0f : 28.0f));
  label->setColor(Color3B::white());
  const Size text = label->getContentSize();
  const float pad = static_cast<float>(blockSize_) * 0.06f;
  LayerColor* strip =
      LayerColor::create(Color4B(0, 0, 0, 200), text.width + 2 * pad, text.height + pad);
  // Under the face, over the gap and the top of the next row down.
  const float x = face->getPositionX();
  const float y =
      face->getPositionY() - static_cast<float>(blockSize_) * 0.5f + (text.height + pad) * 0.5f;
  float left = x - (text.width + 2 * pad) * 0.5f;
  // Keeps the strip inside the window: a 112-wide strip centred at x = 40 would start at -16 and
  // is moved to 0. If it is wider than the window, the outer max still holds its left edge at 0.
  left = std::max(0.0f, std::min(left, winW_ - text.width - 2 * pad));
  // The half height added to y is taken off again, so the strip is placed at the face's y minus
  // half a block whatever the text height: 250 for a face at 300 and a block of 100.
  strip->setPosition(left, y - (text.height + pad) * 0.5f);
  label->setPosition(text.width * 0.5f + pad, (text.height + pad) * 0.5f);
  strip->addChild(label);
  addChild(strip, kZMissName + slot, kTagMissName + slot);
  strip->runAction(Sequence::create(
      {DelayTime::create(kMissNameSeconds), FadeTo::create(0.4f, 0), removeSelf(strip)}));
  // The label fades on its own, in step with the strip. It needs no removal step, since it is the
  // strip's child and goes with it.
  label->runAction(
      Sequence::create({DelayTime::create(kMissNameSeconds), FadeTo::create(0.4f, 0)}));
}

// Reads moved_, so it gives real figures only after finish() has recorded the board. The two
// languages take the counts in different orders: known then total in English, total then known in
// Japanese.
std::string PracticeLayer::endText() const {
  if (langFlag_ == 1) {
    return format("%d %s learned, %d reviewed,\n%d of %d known", moved_.learned,
                  moved_.learned == 1 ? "face" : "faces", moved_.reviewed, moved_.known,
                  progress::kPersonCount);
  }
  return format("覚えた顔 %d人・復習 %d人\n%d人中 %d人を覚えています", moved_.learned,
                moved_.reviewed, progress::kPersonCount, moved_.known);
}

void PracticeLayer::finish() {
  finished_ = true;
  removeChildByTag(kTagName, true);
  removeChildByTag(kTagFaceHint, true);
  for (int s = 0; s < game::kBoardSlots; ++s) removeChildByTag(kTagMissName + s, true);
  progress::GameRecord record;
  // Goes through the dealt order, not the queue, so each person is listed once however often it
  // was asked again. A face missed twice gives one entry marked false here and two in mistakes_.
  for (int slot : board_.answerOrder) record.asked.push_back({board_.person[slot], !missed_[slot]});
  record.mistakes = mistakes_;
  // Has to come before endText() below, which prints the result.
  moved_ = progress::recordPractice(*SettingsStore::getInstance(), record, nullptr);

  LayerColor* panel = LayerColor::create(Color4B(0, 0, 0, 190), winW_ * 0.9f, winH_ * 0.3f);
  panel->setPosition(winW_ * 0.05f, winH_ * 0.35f);
  addChild(panel, kZEnd, kTagEnd);
  Label* done = Label::create(langFlag_ == 1 ? practicetexts::kDoneEn : practicetexts::kDoneJa,
                              "Helvetica", layout::fontSize(winW_, 56));
  done->setColor(Color3B(255, 220, 120));
  // Positions are relative to the panel: 0.45 of the window is the middle of a panel 0.9 wide.
  done->setPosition(winW_ * 0.45f, winH_ * 0.3f * 0.78f);
  panel->addChild(done);
  Label* moved = Label::create(endText(), "Helvetica", layout::fontSize(winW_, 40));
  moved->setColor(Color3B::white());
  moved->setPosition(winW_ * 0.45f, winH_ * 0.3f * 0.45f);
  panel->addChild(moved);

  Label* again = Label::create(langFlag_ == 1 ? practicetexts::kAgainEn : practicetexts::kAgainJa,
                               "Helvetica", layout::fontSize(winW_, 48));
  again->setColor(Color3B::black());
  ControlButton* button = ControlButton::create(again, NineSliceSprite::create("btn052_03.png"));
  button->setBackgroundSpriteForState(NineSliceSprite::create("btn052_03_PUSH.png"),
                                      ControlState::Highlighted);
  button->setTitleColorForState(Color3B::white(), ControlState::Highlighted);
  button->setZoomOnTouchDown(false);
  button->setPreferredSize(Size(winW_ * 0.34f, winW_ * 0.34f * 0.3f));
  button->setPosition(winW_ * 0.5f, winH_ * 0.35f + winH_ * 0.3f * 0.14f);
  button->addHandler([this](Ref*, unsigned) { PracticeAgain(); }, kControlEventTouchUpInside);
  // The button is a child of the layer, not of the panel, so PracticeAgain() removes both tags.
  addChild(button, kZEnd + 1, kTagAgain);

  // A save that fails is told as anywhere else.
  SaveNotice::tellOnce(this, langFlag_);
}

void PracticeLayer::PracticeAgain() {
  if (!finished_ || leaving_ == 1) return;
  PlayBtnSound();
  for (int tag : {kTagEnd, kTagAgain}) removeChildByTag(tag, true);
  for (int s = 0; s < game::kBoardSlots; ++s) {
    if (faces_[s]) faces_[s]->removeFromParentAndCleanup(true);
    removeChildByTag(kTagMissName + s, true);
  }
  // The found marks and copies go with their band of draw orders.
  std::vector<Node*> marks;
  // Nodes are collected first and removed afterwards, because removing one changes the child list
  // being walked. The cross is included since the last one may still be fading.
  for (Node* n : getChildren()) {
    const int z = n->getZOrder();
    if ((z >= kZFoundMark && z < kZFoundCopy + game::kBoardSlots) || z == kZCross)
      marks.push_back(n);
  }
  for (Node* n : marks) n->removeFromParentAndCleanup(true);
  focus_.clear();  // the next board follows the record alone
  buildBoard();
}

void PracticeLayer::BackTitle() {
  // The back button and the back key both end here; the flag lets only the first press through, so
  // the scene is popped once.
  if (leaving_ == 1) return;
  leaving_ = 1;
  PlayBtnSound();
  // The callback runs before popScene(), while this layer is still on the scene stack.
  if (onLeave_) onLeave_();
  Director::getInstance()->popScene();
}

void PracticeLayer::keyBackClicked() {
  BackTitle();
}

void PracticeLayer::PlayBtnSound() {
  pieces::playClick(soundFlag_);
}

void PracticeLayer::playEffect(const char* file) {
  if (soundFlag_ != 1) return;
  AudioEngine::getInstance()->preloadEffect(file);
  AudioEngine::getInstance()->playEffect(file);
}
