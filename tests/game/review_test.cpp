// The review of a finished game: its button on the win and the lose screen,
// the panel listing each confusion once with both faces and names, the back
// key closing it, and practice of exactly these faces.
#include <set>
#include <string>
#include <vector>

#include "game/PracticeLayer.h"
#include "game/ReviewPanel.h"
#include "game_test_support.h"
#include "tests/support/dialog_queries.h"

namespace {

using gametest::kFrame;
using gametest::Play;

std::set<std::string> labelsOf(engine::Node* root) {
  std::set<std::string> out;
  root->walk([&](engine::Node* n) {
    if (auto* l = dynamic_cast<engine::Label*>(n)) out.insert(l->getString());
  });
  return out;
}

ReviewPanel* openPanel(Play& g) {
  engine::Node* button = g.layer->getChildByTag(PlayLayer::kTagReview);
  EXPECT_NE(button, nullptr);
  if (!button) return nullptr;
  g.h.tapNode(button);
  g.h.stepDt(kFrame);
  return dynamic_cast<ReviewPanel*>(g.layer->getChildByTag(ReviewPanel::kOrder));
}

TEST(GameReviewTest, ThePanelListsEachConfusionOnceWithBothNames) {
  Play g;
  PlayLayer* layer = g.start(1);
  EXPECT_EQ(layer->getChildByTag(PlayLayer::kTagReview), nullptr) << "no review while playing";
  g.findPersons(1);
  const int a = g.target()->getTag();
  EnemySprite* b = g.laterFace();
  g.tap(b);
  g.tap(b);  // the same confusion twice
  g.findPersons(1);
  const int c = g.target()->getTag();
  EnemySprite* d = g.laterFace();
  g.tap(d);
  g.findPersons(14);
  ASSERT_EQ(layer->getRemainingCount(), 0);

  ReviewPanel* panel = openPanel(g);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->pairs().size(), 2u);
  EXPECT_EQ(panel->pairs()[0].asked, a - 1);
  EXPECT_EQ(panel->pairs()[0].touched, b->getTag() - 1);
  EXPECT_EQ(panel->pairs()[1].asked, c - 1);
  EXPECT_EQ(panel->pairs()[1].touched, d->getTag() - 1);
  const std::set<std::string> texts = labelsOf(panel);
  for (int p : {a, b->getTag(), c, d->getTag()}) {
    EXPECT_EQ(texts.count(g.names[p - 1]), 1u) << g.names[p - 1];
  }
  std::set<std::string> portraits;
  panel->walk([&](engine::Node* n) {
    if (auto* s = dynamic_cast<engine::Sprite*>(n)) portraits.insert(s->getFileName());
  });
  for (int p : {a, b->getTag(), c, d->getTag()}) {
    EXPECT_EQ(portraits.count(roster::portraitFile(p)), 1u) << p;
  }
  EXPECT_FALSE(layer->getChildByTag(PlayLayer::kTagReview)->isVisible());

  // While it is open nothing behind it reacts: the stop button does not leave.
  g.tap(layer->getChildByTag(PlayLayer::kTagStop));
  g.h.stepDt(kFrame);
  EXPECT_EQ(g.h.runningScene(), g.game);

  g.h.backKey();
  g.h.stepDt(kFrame);
  EXPECT_EQ(layer->getChildByTag(ReviewPanel::kOrder), nullptr) << "the back key closes it";
  EXPECT_TRUE(layer->getChildByTag(PlayLayer::kTagReview)->isVisible());
  g.h.backKey();  // and then does nothing on the result screen
  g.h.stepDt(kFrame);
  EXPECT_EQ(g.h.runningScene(), g.game);
}

TEST(GameReviewTest, PractiseTheseStartsWithThisGamesConfusionsSideBySide) {
  Play g;
  PlayLayer* layer = g.start(1);
  g.findPersons(2);
  const int a = g.target()->getTag();
  EnemySprite* b = g.laterFace();
  g.tap(b);
  g.findPersons(14);
  ReviewPanel* panel = openPanel(g);
  ASSERT_NE(panel, nullptr);
  g.h.tapNode(panel->getChildByTag(ReviewPanel::kTagPractise));
  g.h.stepDt(kFrame, 2);
  auto practices = g.h.findAll<PracticeLayer>();
  ASSERT_EQ(practices.size(), 1u);
  const game::PracticeBoard& board = practices.front()->board();
  int sa = -1, sb = -1;
  for (int s = 0; s < 16; ++s) {
    if (board.person[s] == a - 1) sa = s;
    if (board.person[s] == b->getTag() - 1) sb = s;
  }
  ASSERT_GE(sa, 0);
  ASSERT_GE(sb, 0);
  EXPECT_EQ(game::neighbourSlot(sa), sb);

  // Back from practice to the result screen, which still leads to the title.
  g.h.backKey();
  g.h.stepDt(kFrame);
  EXPECT_EQ(g.h.runningScene(), g.game);
  g.tap(layer->getChildByTag(PlayLayer::kTagStop));
  g.h.stepDt(kFrame);
  EXPECT_EQ(g.h.runningScene(), g.base);
}

TEST(GameReviewTest, ALostGameWithoutMistakesHasAReviewToo) {
  Play g;
  g.unlockFirst(0);
  PlayLayer* layer = g.start(1);
  g.findPersons(16, 70);  // slow: past the 250 s limit
  ASSERT_EQ(layer->getResult(), -1);
  ReviewPanel* panel = openPanel(g);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->pairs().empty());
  EXPECT_EQ(labelsOf(panel).count(reviewtexts::kNoneJa), 1u);
  g.h.tapNode(panel->getChildByTag(ReviewPanel::kTagClose));
  g.h.stepDt(kFrame);
  EXPECT_EQ(layer->getChildByTag(ReviewPanel::kOrder), nullptr);
}

}  // namespace

namespace {

TEST(GameReviewTest, ManyConfusionsShowTheFirstFiveAndCountTheRest) {
  for (bool english : {false, true}) {
    harness::Harness h(gametest::options());
    h.runScene(engine::Scene::create());
    std::vector<progress::Confusion> mistakes;
    for (int i = 0; i < 7; ++i) mistakes.push_back({10 + i, 40 + i, 1});
    ReviewPanel* panel = ReviewPanel::create(
        mistakes, [](int) { return "name"; }, english ? 1 : 0, 0, nullptr, nullptr);
    ASSERT_NE(panel, nullptr);
    h.runningScene()->addChild(panel);
    h.step();
    int portraits = 0;
    panel->walk([&](engine::Node* n) {
      auto* s = dynamic_cast<engine::Sprite*>(n);
      if (s && s->getFileName().rfind("FN", 0) == 0) ++portraits;
    });
    EXPECT_EQ(portraits, 2 * ReviewPanel::kMostRows);
    EXPECT_EQ(labelsOf(panel).count(english ? "and 2 more" : "ほか 2 件"), 1u);
    EXPECT_EQ(panel->pairs().size(), 7u) << "practice takes them all";
  }
}

// The roster's names broken for the centred name plate read as one name in
// the panel's left-aligned column, with no space starting a line.
TEST(GameReviewTest, ANameBrokenForTheNamePlateIsOneNameHere) {
  harness::Harness h(gametest::options());
  h.runScene(engine::Scene::create());
  ReviewPanel* panel = ReviewPanel::create(
      {{3, 11, 1}}, [](int i) { return i == 11 ? "\xC5\x8Ckubo\n Toshimichi" : "Saig\xC5\x8D"; }, 1,
      0, nullptr, nullptr);
  ASSERT_NE(panel, nullptr);
  h.runningScene()->addChild(panel);
  h.step();
  const std::set<std::string> labels = labelsOf(panel);
  EXPECT_EQ(labels.count("\xC5\x8Ckubo Toshimichi"), 1u);
  EXPECT_EQ(labels.count("Saig\xC5\x8D"), 1u);
}

// However many rows, nothing of the list lies under the buttons or off the
// screen: the faces shrink to make room for five rows and the count of the rest.
TEST(GameReviewTest, TheListStaysClearOfTheButtonsAtEverySize) {
  struct Case {
    float w, h;
    int mistakes;
  };
  const Case cases[] = {{540, 960, 7},   {540, 960, 5},   {768, 1024, 7},
                        {1080, 2400, 7}, {1080, 2160, 6}, {1440, 3200, 5}};
  for (const Case& c : cases) {
    for (bool english : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " with " << c.mistakes
                                        << " mistakes, " << (english ? "en" : "ja"));
      harness::Harness h(gametest::options(c.w, c.h));
      h.runScene(engine::Scene::create());
      std::vector<progress::Confusion> mistakes;
      for (int i = 0; i < c.mistakes; ++i) mistakes.push_back({10 + i, 40 + i, 1});
      ReviewPanel* panel = ReviewPanel::create(
          mistakes, [](int) { return "Name"; }, english ? 1 : 0, 0, nullptr, nullptr);
      ASSERT_NE(panel, nullptr);
      h.runningScene()->addChild(panel);
      h.step();
      std::vector<engine::Rect> buttons;
      for (int tag : {ReviewPanel::kTagPractise, ReviewPanel::kTagClose}) {
        engine::Node* b = panel->getChildByTag(tag);
        ASSERT_NE(b, nullptr);
        buttons.push_back(testsupport::windowRect(b));
        b->walk([&](engine::Node* n) {
          auto* caption = dynamic_cast<engine::Label*>(n);
          if (!caption) return;
          const engine::Rect cr = testsupport::windowRect(caption);
          EXPECT_LT(cr.size.width, buttons.back().size.width * 0.9f)
              << "\"" << caption->getString() << "\" runs to the button's ends";
        });
      }
      std::vector<engine::Rect> listed;
      for (engine::Node* n : panel->getChildren()) {
        if (n->getTag() == ReviewPanel::kTagPractise || n->getTag() == ReviewPanel::kTagClose)
          continue;
        if (dynamic_cast<engine::LayerColor*>(n)) continue;  // the veil
        const engine::Rect r = testsupport::windowRect(n);
        EXPECT_GE(r.minY(), 0.f) << "below the screen: a node at y " << r.midY();
        EXPECT_LE(r.maxX(), c.w) << "past the right edge: a node at y " << r.midY();
        for (const engine::Rect& b : buttons)
          EXPECT_FALSE(r.intersects(b))
              << "a node at y " << r.midY() << " lies under a button at y " << b.midY();
        // Faces, names, arrows and the count keep apart from each other.
        for (const engine::Rect& o : listed)
          EXPECT_FALSE(r.intersects(o)) << "a node at x " << r.midX() << ", y " << r.midY()
                                        << " overlaps one at x " << o.midX() << ", y " << o.midY();
        listed.push_back(r);
      }
      EXPECT_GT(listed.size(), 4u * ReviewPanel::kMostRows) << "the rows were not built";
    }
  }
}

// The panel's words in both languages, with and without mistakes, and the
// result screen's button that opens it.
TEST(GameReviewTest, ThePanelAndItsButtonSpeakThePlayersLanguage) {
  for (bool english : {false, true}) {
    for (bool mistakes : {false, true}) {
      SCOPED_TRACE(std::string(english ? "en" : "ja") + (mistakes ? ", mistakes" : ", none"));
      harness::Harness h(gametest::options());
      h.runScene(engine::Scene::create());
      std::vector<progress::Confusion> list;
      if (mistakes) list.push_back({10, 40, 1});
      ReviewPanel* panel = ReviewPanel::create(
          list, [](int) { return "name"; }, english ? 1 : 0, 0, nullptr, nullptr);
      ASSERT_NE(panel, nullptr);
      h.runningScene()->addChild(panel);
      h.step();
      const std::set<std::string> texts = labelsOf(panel);
      auto shows = [&](const char* ja, const char* en) {
        return texts.count(english ? en : ja) == 1;
      };
      EXPECT_TRUE(shows(reviewtexts::kTitleJa, reviewtexts::kTitleEn));
      EXPECT_EQ(shows(reviewtexts::kNoneJa, reviewtexts::kNoneEn), !mistakes);
      EXPECT_EQ(shows(reviewtexts::kAskedJa, reviewtexts::kAskedEn), mistakes);
      EXPECT_EQ(shows(reviewtexts::kTouchedJa, reviewtexts::kTouchedEn), mistakes);
      EXPECT_EQ(shows(reviewtexts::kPractiseJa, reviewtexts::kPractiseEn), !mistakes);
      EXPECT_EQ(shows(reviewtexts::kPractiseTheseJa, reviewtexts::kPractiseTheseEn), mistakes);
      EXPECT_TRUE(shows(reviewtexts::kCloseJa, reviewtexts::kCloseEn));
    }
  }
  for (bool english : {false, true}) {
    SCOPED_TRACE(english ? "the result screen, en" : "the result screen, ja");
    Play g;
    if (english) g.setEnglish();
    g.start(1);
    g.findPersons(16, 2);
    auto* button =
        dynamic_cast<engine::ControlButton*>(g.layer->getChildByTag(PlayLayer::kTagReview));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleLabel()->getString(),
              english ? gametexts::kReviewEn : gametexts::kReviewJa);
  }
}

// The tests read the panel's words from reviewtexts; this one holds them to
// the words the player reads, so a changed text still fails.
TEST(ReviewTexts, ThePanelSaysThePlayersWords) {
  const struct {
    const char* shared;
    const char* words;
  } cases[] = {
      {reviewtexts::kTitleJa, "このゲームのまちがい"},
      {reviewtexts::kTitleEn, "This game's mistakes"},
      {reviewtexts::kNoneJa, "まちがいはありませんでした。"},
      {reviewtexts::kNoneEn, "No mistakes in this game."},
      {reviewtexts::kAskedJa, "さがした顔"},
      {reviewtexts::kAskedEn, "Asked"},
      {reviewtexts::kTouchedJa, "タッチした顔"},
      {reviewtexts::kTouchedEn, "Touched"},
      {reviewtexts::kPractiseJa, "練習する"},
      {reviewtexts::kPractiseEn, "Practise"},
      {reviewtexts::kPractiseTheseJa, "この顔を練習"},
      {reviewtexts::kPractiseTheseEn, "Practise these"},
      {reviewtexts::kCloseJa, "閉じる"},
      {reviewtexts::kCloseEn, "Close"},
      {gametexts::kReviewJa, "ふりかえり"},
      {gametexts::kReviewEn, "Review"},
  };
  for (const auto& c : cases) EXPECT_STREQ(c.shared, c.words);
}

}  // namespace
