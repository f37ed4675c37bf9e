// The ranking board screen: opened from the title's ranking button through
// the bridge, back where it came from, and laid out to fit every size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Entry.h"
#include "platform/headless/harness.h"
#include "platform/local_host/desktop_host.h"
#include "progress/Progress.h"
#include "screens/RankingLayer.h"
#include "shell/bridge/NetLauncher.h"
#include "title/TopMenu.h"

namespace {

struct NoSystem : desktop::System {
  bool openUrl(const std::string&) override { return false; }
  bool setClipboard(const std::string&) override { return false; }
};

RankingLayer* rankingOnTop(harness::Harness& h) {
  engine::Scene* s = h.runningScene();
  return s ? dynamic_cast<RankingLayer*>(s->getChildByTag(RankingLayer::kTag)) : nullptr;
}

class RankingScreen : public ::testing::Test {
 protected:
  void start(engine::Size size = {540, 960}, const std::string& lang = "ja") {
    harness::Options o;
    o.windowSize = size;
    o.language = lang;
    h_ = std::make_unique<harness::Harness>(o);
    host_ = std::make_unique<desktop::DesktopHost>(system_, h_->dataDir() + "/ranking.txt",
                                                   [] { return std::string("2026-12-23"); });
    bridge::setNativeHost(host_.get());
    h_->runScene(engine::Scene::create());  // the screen the board opens over
  }
  void TearDown() override {
    bridge::setNativeHost(nullptr);
    zendara::shutdownForTests();
    host_.reset();
    h_.reset();
  }

  NoSystem system_;
  std::unique_ptr<harness::Harness> h_;
  std::unique_ptr<desktop::DesktopHost> host_;
};

TEST_F(RankingScreen, TheTitlesButtonOpensItAndBackReturnsToTheTitle) {
  start();
  NetLauncher::postHighScore(1, 45678);
  engine::Scene* title = TopMenu::scene();
  engine::Director::getInstance()->replaceScene(title);
  h_->step();
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "back key" : "back button");
    // The button works at once, during the intro too.
    ASSERT_NE(h_->findByTag(TopMenu::kTagRanking), nullptr);
    h_->tapNode(h_->findByTag(TopMenu::kTagRanking));
    h_->step();
    RankingLayer* board = rankingOnTop(*h_);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->rows(0).size(), 1u);
    EXPECT_EQ(board->rows(0)[0].time->getString(), "45.678 秒");
    if (byKey) {
      h_->backKey();
    } else {
      h_->tapNode(board->backButton());
    }
    // A second back in the same frame must not pop the title too.
    h_->backKey();
    h_->step(2);
    EXPECT_EQ(h_->runningScene(), title);
    h_->advance(6.f);
  }
}

TEST_F(RankingScreen, TenFastestWithTheLatestMarkedInBothLanguages) {
  for (const char* lang : {"ja", "en"}) {
    SCOPED_TRACE(lang);
    start({540, 960}, lang);
    h_->store().setIntegerForKey(progress::kLangKey, std::string(lang) == "en" ? 1 : 0);
    // Twelve Normal times, the last one among the ten; one Expert time.
    for (int i = 0; i < 12; ++i)
      NetLauncher::postHighScore(1, 60000 - i * 1500 + (i == 11 ? 9000 : 0));
    NetLauncher::postHighScore(2, 61005);
    NetLauncher::openRanking();
    h_->step();
    RankingLayer* board = rankingOnTop(*h_);
    ASSERT_NE(board, nullptr);
    const bool en = std::string(lang) == "en";
    const auto& normal = board->rows(0);
    ASSERT_EQ(normal.size(), 10u);
    int marked = 0;
    for (size_t i = 0; i < normal.size(); ++i) {
      const auto& r = normal[i];
      EXPECT_EQ(r.place->getString(),
                en ? std::to_string(i + 1) + "." : std::to_string(i + 1) + "位");
      EXPECT_EQ(r.date->getString(), "2026-12-23");
      if (r.latest) {
        ++marked;
        ASSERT_NE(r.mark, nullptr);
        EXPECT_EQ(r.time->getString(), en ? "52.500 s" : "52.500 秒");
      }
    }
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(normal.front().time->getString(), en ? "45.000 s" : "45.000 秒");
    EXPECT_EQ(normal.back().time->getString(), en ? "57.000 s" : "57.000 秒");
    EXPECT_NE(board->header(0)->getString().find(en ? "45.000 s" : "45.000 秒"), std::string::npos);
    EXPECT_NE(board->header(0)->getString().find("2026-12-23"), std::string::npos);
    ASSERT_EQ(board->rows(1).size(), 1u);
    EXPECT_TRUE(board->rows(1)[0].latest);

    // A later time slower than all ten is still shown, marked, under them.
    h_->backKey();
    h_->step();
    ASSERT_EQ(rankingOnTop(*h_), nullptr);
    NetLauncher::postHighScore(1, 99000);
    NetLauncher::openRanking();
    h_->step();
    board = rankingOnTop(*h_);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->rows(0).size(), 11u);
    EXPECT_TRUE(board->rows(0).back().latest);
    EXPECT_EQ(board->rows(0).back().time->getString(), en ? "99.000 s" : "99.000 秒");
    TearDown();
  }
}

TEST_F(RankingScreen, EveryLineFitsOnEverySize) {
  const engine::Size sizes[] = {{540, 960},   {768, 1024},  {1080, 1920},
                                {1080, 2160}, {1080, 2400}, {600, 800}};
  for (const engine::Size& size : sizes) {
    for (int lang : {0, 1}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + "x" +
                   std::to_string(static_cast<int>(size.height)) + (lang ? " en" : " ja"));
      start(size);
      h_->store().setIntegerForKey(progress::kLangKey, lang);
      for (int i = 0; i < 12; ++i) {
        NetLauncher::postHighScore(1, 123456 - i * 1111);
        NetLauncher::postHighScore(2, 223456 - i * 2222);
      }
      NetLauncher::postHighScore(3, 1000);
      NetLauncher::openRanking();
      h_->step();
      RankingLayer* board = rankingOnTop(*h_);
      ASSERT_NE(board, nullptr);
      std::vector<engine::Rect> boxes;
      for (engine::Node* n : board->getChildren()) {
        if (auto* l = dynamic_cast<engine::Label*>(n); l && !l->getString().empty()) {
          boxes.push_back(n->boundingBox());
        }
      }
      boxes.push_back(board->backButton()->boundingBox());
      ASSERT_GT(boxes.size(), 40u);
      for (size_t i = 0; i < boxes.size(); ++i) {
        const engine::Rect& a = boxes[i];
        EXPECT_GE(a.minX(), 0.f);
        EXPECT_LE(a.maxX(), size.width);
        EXPECT_GE(a.minY(), 0.f);
        EXPECT_LE(a.maxY(), size.height);
        for (size_t j = i + 1; j < boxes.size(); ++j) {
          const engine::Rect& b = boxes[j];
          const float dx = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
          const float dy = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
          EXPECT_FALSE(dx > 0.5f && dy > 0.5f) << i << " and " << j << " overlap";
        }
      }
      TearDown();
    }
  }
}

}  // namespace
