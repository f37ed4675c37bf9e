// The ranking board's own words: its title, the panels' heads, the mark of
// the latest time and the line of a panel with no times, in both languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "progress/Progress.h"
#include "screens/RankingLayer.h"
#include "tests/screens/screens_fixture.h"

namespace {

// Every label the board shows directly.
std::vector<std::string> labelsOf(engine::Node* layer) {
  std::vector<std::string> out;
  for (engine::Node* n : layer->getChildren()) {
    if (auto* l = dynamic_cast<engine::Label*>(n)) out.push_back(l->getString());
  }
  return out;
}

TEST(RankingTest, TheBoardSpeaksThePlayersLanguage) {
  // One Normal time, the latest; no Expert time.
  ranking::Board board;
  board.times[0].push_back({45678, "2026-12-23", 1});
  board.latest[0] = board.times[0].front();
  for (const bool en : {false, true}) {
    SCOPED_TRACE(en ? "en" : "ja");
    screenstest::ScreenHarness h;
    h.store().setIntegerForKey(progress::kLangKey, en ? 1 : 0);
    engine::Scene* scene = RankingLayer::scene(board);
    auto* layer = dynamic_cast<RankingLayer*>(scene->getChildByTag(RankingLayer::kTag));
    ASSERT_NE(layer, nullptr);
    screenstest::pushOverBase(h, scene);

    const std::vector<std::string> labels = labelsOf(layer);
    const std::string title = en ? rankingtexts::kTitleEn : rankingtexts::kTitleJa;
    EXPECT_EQ(std::count(labels.begin(), labels.end(), title), 1) << title;
    const std::string best = en ? rankingtexts::kBestEn : rankingtexts::kBestJa;
    const std::string normal = std::string(en ? rankingtexts::kNormalEn : rankingtexts::kNormalJa);
    const std::string expert = std::string(en ? rankingtexts::kExpertEn : rankingtexts::kExpertJa);
    EXPECT_EQ(layer->header(0)->getString().rfind(normal + best, 0), 0u)
        << layer->header(0)->getString();
    EXPECT_EQ(layer->header(1)->getString(), expert + best + "—");

    ASSERT_EQ(layer->rows(0).size(), 1u);
    ASSERT_NE(layer->rows(0)[0].mark, nullptr);
    EXPECT_EQ(layer->rows(0)[0].mark->getString(),
              std::string("◀ ") + (en ? rankingtexts::kLatestEn : rankingtexts::kLatestJa));
    ASSERT_EQ(layer->rows(1).size(), 1u);
    ASSERT_NE(layer->rows(1)[0].time, nullptr);
    EXPECT_EQ(layer->rows(1)[0].time->getString(),
              en ? rankingtexts::kNoTimesEn : rankingtexts::kNoTimesJa);
  }
}

// The test above reads the board's words from rankingtexts; this one holds
// them to the words the player reads, so a changed text still fails.
TEST(RankingTexts, TheBoardSaysThePlayersWords) {
  const struct {
    const char* shared;
    const char* words;
  } cases[] = {
      {rankingtexts::kTitleJa, "ランキング"},
      {rankingtexts::kTitleEn, "Ranking"},
      {rankingtexts::kNormalJa, "初級"},
      {rankingtexts::kNormalEn, "Normal"},
      {rankingtexts::kExpertJa, "上級"},
      {rankingtexts::kExpertEn, "Expert"},
      {rankingtexts::kBestJa, "　ベスト "},
      {rankingtexts::kBestEn, "   best "},
      {rankingtexts::kLatestJa, "最新"},
      {rankingtexts::kLatestEn, "latest"},
      {rankingtexts::kNoTimesJa, "まだ記録がありません。\nゲームを終えるとここに載ります。"},
      {rankingtexts::kNoTimesEn, "No times yet: finish a game to see yours here."},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.shared, c.words);
}

}  // namespace
