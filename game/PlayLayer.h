// One face-hunt game: a three-second countdown, a 4 x 4 board of faces to be
// touched in the order their names are shown, a clock that counts up with
// 5-second penalties, and the result screen. The title creates it, calls
// setSoundMode and then setGameMode, pushes it, and hears "Game_End" when the
// player leaves.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/atlas.h"
#include "engine/engine.h"
#include "game/Board.h"
#include "progress/Knowledge.h"
#include "progress/Progress.h"
#include "roster/HumanData.h"

class EnemySprite;

// The result screen's words, shared with the tests.
namespace gametexts {
inline constexpr const char* kReviewJa = "ふりかえり";
inline constexpr const char* kReviewEn = "Review";
}  // namespace gametexts

class PlayLayer : public engine::Layer {
 public:
  // Board slots and tags the scene routes on.
  static constexpr int kSlotCount = 16;
  // What a wrong face adds to the clock, and what the penalty label says.
  static constexpr float kPenaltySeconds = 5.0f;
  static constexpr int kTagStop = 20000;
  static constexpr int kTagOtherApps = 20005;
  static constexpr int kTagShare = 20006;
  static constexpr int kTagFaceHint = 40003;
  static constexpr int kTagName = 40004;
  static constexpr float kNameScale = 2.0f;  // the name label grows to this as it appears
  static constexpr int kTagNazoFront = 40005;
  static constexpr int kTagNazoBack = 40006;
  static constexpr int kTagClock = 40015;
  static constexpr int kTagFinalTime = 50014;
  static constexpr int kTagMedal = 60008;
  static constexpr int kTagReview = 20012;  // the review button of the result screen

  static engine::Scene* scene();
  static PlayLayer* create();
  ~PlayLayer() override;
  bool init() override;
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void collectTextures(std::vector<engine::Texture*>& out) const override;

  void setSoundMode(int soundFlag);
  // Sets the whole game up and starts the countdown; the last call a creator makes.
  void setGameMode(int gameType);

  // Tests make the board repeatable: while set, every game seeds lrand48 with
  // `seed` instead of the clock, and the new person and its slot are drawn
  // from `strong` instead of the system's random device. An empty `strong`
  // keeps the random device. clearRandomForTesting() restores both.
  static void setRandomForTesting(long seed, std::function<uint32_t()> strong);
  static void clearRandomForTesting();

  // Read-only views of the state, for the title and for tests.
  int getGameType() const { return gameType_; }
  int getSoundMode() const { return soundFlag_; }
  int getUnlockedCount() const { return unlockedCount_; }
  int getLevel() const { return level_; }
  float getTimeLimit() const { return timeLimit_; }
  float getGameTime() const { return gameTime; }
  int getResult() const { return result_; }
  int getGameActive() const { return gameActive_; }
  int getRemainingCount() const { return remaining_; }
  int getAnsweredCount() const { return answered_; }
  int getNewPersonSlot() const { return deal_.newPersonSlot; }
  int getBoardPerson(int slot) const { return deal_.person[slot]; }
  const std::vector<int>& getAnswerOrder() const { return deal_.answerOrder; }
  const game::Deal& getDeal() const { return deal_; }
  // This game's wrong touches so far, as (asked, touched) person indices.
  const std::vector<progress::Confusion>& getMistakes() const { return mistakes_; }
  int getNewlyUnlocked() const { return newlyUnlocked_; }

  // --- board (faces and answer order) ---
  void makeEnemys();
  int Get_NextAnswer() const;
  void Get_Name_Array();
  void dspNextAns();
  void dspNazo();
  int GET_ANS_TBL_NO(int personNumber) const;

  // --- setup ---
  void GET_READ_USERDEFAULT_ZUKAN_DATA();
  void GetYourLevel_NEO();
  void GetHightScore();
  void SetClearTime();
  int GetClearTime(int level) const;

  // --- game end and records ---
  void afterGame(int personNumber);
  int SetHightScore(float time);
  void SEND_COMP_RATIO();
  void MakeMedal(int rank);
  void ADD_CLEAR_TIME(int won);

  // --- buttons and result screens ---
  void BackTitleTochu();
  void BackTitle();
  void GoOsuAPL();
  void GoTweete();
  void dsp_exp_human(int personNumber);
  void dsp_game_over();
  // The review of this game's mistakes, and practice of exactly these faces.
  void OpenReview();
  void OpenPractice();

 private:
  PlayLayer();
  void CalcInitSetting();
  void Font_INITIALIZE();
  void DispClearInfo();
  void makeCDBG();
  void popCountDigit(const char* file, float delay);
  void playBeep();
  void dealAhead();
  void prepareAhead();
  void game_start();
  void SoundStart();
  void makeBG();
  void makeTimerLabel();
  void makeStopButtons();
  void MakeOsuAPL_NEO();
  void MakeTwitterBTN_NEO();
  void countTimer(float dt);
  void CorrectAnswer(EnemySprite* face);
  void AddPenalty(int answerPos, EnemySprite* face);
  void MAKE_PENA_LBL();
  void HankoAnimation();
  void FitNameLeftOfSeal(const engine::Node* seal);
  void recordKnowledge();
  void MakeReviewButton();
  void PlayBtnSound();
  // The penalty label's words, "Penalty 5sec" or its Japanese.
  std::string PenaltyText() const;
  void SoundTitleStart();
  void playEffect(const char* file);
  void leaveScene();
  const char* rosterName(int personIndex) const;
  const char* rosterExplain(int personIndex) const;
  uint32_t strongRandom();
  float topRowY() const;
  float clockY() const;

  float nameFontSize_ = 0;
  float infoFontSize_ = 0;
  float descFontSize_ = 0;
  float timeFontSize_ = 0;
  float penaltyFontSize_ = 0;
  int targetSlot_ = 0;
  int blockSize_ = 0;
  int buttonSize_ = 0;
  float plateY_ = 0;
  float plateHeight_ = 0;
  int gameActive_ = 0;
  int locked_[progress::kPersonCount] = {};
  int lockedCount_ = 0;
  float faceScale_ = 0;
  int result_ = 0;
  game::Deal deal_;  // the board's persons and the order they are asked in
  int answered_ = 0;
  int remaining_ = kSlotCount;
  float timeLimit_ = 0;
  float gameTime = 0;  // seconds since the start, penalties included
  float hintX_ = 0, hintY_ = 0;
  const char* unlockedName_ = nullptr;  // points into the roster
  std::unique_ptr<HumanData> rosterJa_;
  std::unique_ptr<HumanData_E> rosterEn_;
  // What the game draws after its countdown, made when it is set up: the
  // small pictures in one atlas, the large ones on their own.
  engine::RefPtr<engine::PictureAtlas> pictures_;
  std::vector<engine::RefPtr<engine::Texture>> ahead_;
  engine::Node* stampWood_ = nullptr;
  engine::Node* stampSeal_ = nullptr;
  int stampStarted_ = 0;
  // Board positions by person number (1 to the person count).
  int faceX_[progress::kPersonCount + 1] = {};
  int faceY_[progress::kPersonCount + 1] = {};
  int leaving_ = 0;
  int gameType_ = 1;
  int soundFlag_ = 1;
  int langFlag_ = 0;
  std::vector<EnemySprite*> touchables_;  // children of this layer
  float winW_ = 0, winH_ = 0;
  engine::Node* nazoFront_ = nullptr;
  engine::Node* nazoBack_ = nullptr;
  engine::Node* namePlate_ = nullptr;
  engine::Node* nameStrip_ = nullptr;
  engine::Node* hintSquare_ = nullptr;
  engine::Node* otherAppsButton_ = nullptr;
  engine::Node* shareButton_ = nullptr;
  int unlockFlags_[progress::kPersonCount] = {};
  float newRecord_ = 0;            // the fourth slot behind the top three
  progress::BestTimes bestTimes_;  // as read when the game was set up
  engine::SettingsStore* store_ = nullptr;
  int previousUnlock_ = 0;
  int newlyUnlocked_ = 0;
  int clearTimes_[20] = {};
  int unlockedCount_ = 0;
  int level_ = 20;
  engine::Node* crosses_[kSlotCount] = {};
  engine::Node* minusFives_[kSlotCount] = {};
  int crossMade_[kSlotCount] = {};
  // By answer position: a wrong face was touched while it was asked.
  bool missedAt_[kSlotCount] = {};
  std::vector<progress::Confusion> mistakes_;
  engine::Node* penaltyLabel_ = nullptr;
  int penaltyLabelMade_ = 0;
  engine::Node* countdownPicture_ = nullptr;
  engine::Node* infoLabel_ = nullptr;
};
