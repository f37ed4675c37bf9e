// The review of one game, over its result screen: each wrong touch as the
// face that was asked and the face that was touched, with both names, and a
// way to practise exactly these faces. It takes every touch while it is open;
// the back key closes it.
#pragma once

#include <functional>
#include <vector>

#include "engine/engine.h"
#include "progress/Knowledge.h"

// The panel's words, shared with the tests.
namespace reviewtexts {
inline constexpr const char* kTitleJa = "このゲームのまちがい";
inline constexpr const char* kTitleEn = "This game's mistakes";
inline constexpr const char* kNoneJa = "まちがいはありませんでした。";
inline constexpr const char* kNoneEn = "No mistakes in this game.";
inline constexpr const char* kAskedJa = "さがした顔";
inline constexpr const char* kAskedEn = "Asked";
inline constexpr const char* kTouchedJa = "タッチした顔";
inline constexpr const char* kTouchedEn = "Touched";
inline constexpr const char* kPractiseJa = "練習する";
inline constexpr const char* kPractiseEn = "Practise";
inline constexpr const char* kPractiseTheseJa = "この顔を練習";
inline constexpr const char* kPractiseTheseEn = "Practise these";
inline constexpr const char* kCloseJa = "閉じる";
inline constexpr const char* kCloseEn = "Close";
}  // namespace reviewtexts

class ReviewPanel : public engine::Layer {
 public:
  static constexpr int kOrder = 100000;  // under the alert dialogs
  static constexpr int kTagPractise = 101;
  static constexpr int kTagClose = 102;
  static constexpr int kMostRows = 5;  // more mistakes are counted, not shown

  // `mistakes` as the game kept them (one per wrong touch); each pair is
  // listed once. `names` gives a person index's name in the player's language.
  static ReviewPanel* create(const std::vector<progress::Confusion>& mistakes,
                             std::function<const char*(int)> names, int langFlag, int soundFlag,
                             std::function<void()> onPractise, std::function<void()> onClose);
  bool init() override;
  void registerWithTouchDispatcher() override;
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void keyBackClicked() override;

  // The distinct pairs listed, in the order first made.
  const std::vector<progress::Confusion>& pairs() const { return pairs_; }
  void Close();
  void Practise();

 private:
  ReviewPanel() = default;
  void build();
  engine::ControlButton* makeButton(const char* caption, float x, float y, int tag);
  void PlayBtnSound();

  std::vector<progress::Confusion> pairs_;
  std::function<const char*(int)> names_;
  std::function<void()> onPractise_;
  std::function<void()> onClose_;  // runs whichever way the panel closes
  int langFlag_ = 0;
  int soundFlag_ = 1;
  int closing_ = 0;
};
