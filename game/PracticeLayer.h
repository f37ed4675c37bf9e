// Practice: a 4 x 4 board of faces chosen by the player's record (due
// reviews, confused pairs side by side, a few new faces, known ones), with no
// clock and nothing at stake: no records, medals, unlocks, ranking or posts.
// A wrong touch shows both names under their faces for a moment and asks the
// missed face again later on the same board. The end says what moved.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/PracticeSchedule.h"
#include "progress/Knowledge.h"
#include "roster/HumanData.h"

class EnemySprite;

// The practice screen's words, shared with the tests.
namespace practicetexts {
inline constexpr const char* kTitleJa = "顔の練習";
inline constexpr const char* kTitleEn = "Practice";
inline constexpr const char* kDoneJa = "練習おわり";
inline constexpr const char* kDoneEn = "Practice done";
inline constexpr const char* kAgainJa = "もう一度";
inline constexpr const char* kAgainEn = "Again";
}  // namespace practicetexts

class PracticeLayer : public engine::Layer {
 public:
  static constexpr int kTagBack = 20000;
  static constexpr int kTagTitle = 20011;
  static constexpr int kTagName = 40004;
  static constexpr int kTagFaceHint = 40003;
  static constexpr int kTagEnd = 60000;  // the end panel
  static constexpr int kTagAgain = 60001;
  static constexpr int kTagMissName = 45000;  // + slot: a name shown under a face after a miss
  static constexpr float kMissNameSeconds = 2.5f;

  static engine::Scene* scene(PracticeLayer** layer = nullptr);
  static PracticeLayer* create();
  bool init() override;
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void keyBackClicked() override;

  // Builds the first board: `focus` (a game's mistakes) first, the record's
  // schedule for the rest. `onLeave` runs just before the scene pops.
  void start(int soundFlag, const std::vector<progress::Confusion>& focus,
             std::function<void()> onLeave = nullptr);

  // Tests make boards repeatable; an empty function restores the random device.
  static void setRandomForTesting(std::function<long()> uniform);

  // Read-only views, for tests and tools.
  const game::PracticeBoard& board() const { return board_; }
  int targetSlot() const { return queue_.empty() ? -1 : queue_.front(); }
  int targetPerson() const;  // person number, 0 when done
  int remaining() const { return static_cast<int>(queue_.size()); }
  bool finished() const { return finished_; }
  const progress::Progressed& moved() const { return moved_; }
  std::string endText() const;
  EnemySprite* faceAt(int slot) const { return faces_[slot]; }

  void BackTitle();
  void PracticeAgain();

 private:
  PracticeLayer() = default;
  void buildScreen();
  void buildBoard();
  void showTarget();
  void correct(int slot);
  void miss(int slot);
  void showMissName(int slot);
  void finish();
  void PlayBtnSound();
  void playEffect(const char* file);
  const char* name(int personIndex) const;
  float topRowY() const;

  float winW_ = 0, winH_ = 0;
  int buttonSize_ = 0;
  int blockSize_ = 0;
  float plateY_ = 0, plateHeight_ = 0;
  float faceScale_ = 0;
  int soundFlag_ = 1;
  int langFlag_ = 0;
  int leaving_ = 0;
  bool finished_ = false;
  std::vector<progress::Confusion> focus_;
  std::function<void()> onLeave_;
  game::PracticeBoard board_;
  std::vector<int> queue_;  // slots still to be found, the one asked now first
  bool found_[game::kBoardSlots] = {};
  bool missed_[game::kBoardSlots] = {};
  std::vector<progress::Confusion> mistakes_;
  EnemySprite* faces_[game::kBoardSlots] = {};
  progress::Progressed moved_;
  std::unique_ptr<HumanData> rosterJa_;
  std::unique_ptr<HumanData_E> rosterEn_;
};
