// The local ranking board: Normal and Expert best times with their dates,
// the ten fastest of each, the latest posted time marked. The back button
// and the back key return to the screen that opened it.
#pragma once

#include <vector>

#include "engine/engine.h"
#include "progress/RankingBoard.h"

// The board's words, shared with the tests.
namespace rankingtexts {
inline constexpr const char* kTitleJa = "ランキング";
inline constexpr const char* kTitleEn = "Ranking";
inline constexpr const char* kNormalJa = "初級";
inline constexpr const char* kNormalEn = "Normal";
inline constexpr const char* kExpertJa = "上級";
inline constexpr const char* kExpertEn = "Expert";
inline constexpr const char* kBestJa = "　ベスト ";  // between the type and its best time
inline constexpr const char* kBestEn = "   best ";
inline constexpr const char* kLatestJa = "最新";
inline constexpr const char* kLatestEn = "latest";
inline constexpr const char* kNoTimesJa =
    "まだ記録がありません。\nゲームを終えるとここに載ります。";
inline constexpr const char* kNoTimesEn = "No times yet: finish a game to see yours here.";
}  // namespace rankingtexts

class RankingLayer : public engine::Layer {
 public:
  static constexpr int kTag = 7300;  // the layer in its scene

  // A new scene whose child (tag kTag) is the layer.
  static engine::Scene* scene(const ranking::Board& board);
  static RankingLayer* create(const ranking::Board& board);
  ~RankingLayer() override;
  bool initWithBoard(const ranking::Board& board);

  void MakeBackBTN();
  void MakePanel(int index, float top);
  void BackTitle(engine::Ref* sender, unsigned event);
  void keyBackClicked() override;
  void PlayBtnSound();

  // One line of a panel; place and date are null on the "no times" line.
  struct Row {
    engine::Label* place = nullptr;
    engine::Label* time = nullptr;
    engine::Label* date = nullptr;
    engine::Label* mark = nullptr;  // "latest" on the latest time, else null
    bool latest = false;
  };
  // Kept for tests and the screenshot tour (non-owning).
  const std::vector<Row>& rows(int index) const { return rows_[index]; }
  engine::Label* header(int index) const { return headers_[index]; }
  engine::Label* completionLabel() const { return completion_; }
  engine::ControlButton* backButton() const { return backButton_; }
  int leavingFlag() const { return leavingFlag_; }

 private:
  // Text of a time in the language ("45.678 秒", "45.678 s").
  std::string timeText(int milliseconds) const;
  engine::Label* addLabel(const std::string& text, float size, float x, float y, float anchorX,
                          const engine::Color3B& colour, int order);

  ranking::Board board_;
  float width_ = 0.f;
  float height_ = 0.f;
  float rowHeight_ = 0.f;
  bool english_ = false;
  int soundMode_ = 0;
  int leavingFlag_ = 0;
  std::vector<Row> rows_[2];
  engine::Label* headers_[2] = {nullptr, nullptr};
  engine::Label* completion_ = nullptr;
  engine::ControlButton* backButton_ = nullptr;
};
