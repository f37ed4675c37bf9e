// The desktop's native host in the harness, reached the way the game reaches
// it: through the bridge, with no Java VM in this program.
#include "platform/local_host/desktop_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Entry.h"
#include "engine/jni_support.h"
#include "platform/headless/harness.h"
#include "platform/local_host/notice.h"
#include "platform/local_host/post_pages.h"
#include "progress/Progress.h"
#include "screens/RankingLayer.h"
#include "screens/SaveNotice.h"
#include "shell/bridge/NativeCodeAst.h"
#include "shell/bridge/NetLauncher.h"
#include "shell/bridge/ShareText.h"
#include "tests/support/dialog_queries.h"
#include "title/TopMenu.h"

namespace {

// Opens nothing; records what it was asked.
struct FakeSystem : desktop::System {
  bool opens = true;
  bool copies = true;
  bool inBrowser = false;  // speaks as the web page's host does
  std::vector<std::string> opened;
  std::vector<std::string> clipboard;
  bool openUrl(const std::string& url) override {
    opened.push_back(url);
    return opens;
  }
  bool setClipboard(const std::string& text) override {
    clipboard.push_back(text);
    return copies;
  }
  std::string openedNotice(bool english) const override {
    return inBrowser ? desktop::NoticeTexts::openingTab(english) : System::openedNotice(english);
  }
  std::string notOpenedNotice(bool english) const override {
    return inBrowser ? desktop::NoticeTexts::tabBlocked(english) : System::notOpenedNotice(english);
  }
};

std::string withoutBreaks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
  return s;
}

class DesktopHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(engine::jni::getJavaVM(), nullptr);
    h_ = std::make_unique<harness::Harness>();
    host_ = std::make_unique<desktop::DesktopHost>(system_, rankingPath(), [this] {
      return dates_.empty() ? std::string("2026-12-23") : dates_[posts_++ % dates_.size()];
    });
    bridge::setNativeHost(host_.get());
    h_->runScene(engine::Scene::create());
  }
  void TearDown() override {
    bridge::setNativeHost(nullptr);
    zendara::shutdownForTests();
    host_.reset();
    h_.reset();
  }
  std::string rankingPath() const { return h_->dataDir() + "/ranking.txt"; }
  void setEnglish() { h_->store().setIntegerForKey(progress::kLangKey, 1); }

  engine::Node* notice() const {
    engine::Scene* s = h_->runningScene();
    return s ? s->getChildByTag(desktop::kNoticeTag) : nullptr;
  }
  std::string noticeText() const {
    engine::Node* n = notice();
    if (!n) return "<no notice>";
    for (engine::Node* c : n->getChildren()) {
      if (auto* l = dynamic_cast<engine::Label*>(c)) return l->getString();
    }
    return "<no text>";
  }
  int warnings() const {
    int n = 0;
    for (const auto& l : h_->logs()) n += l.priority >= engine::kLogWarn ? 1 : 0;
    return n;
  }

  FakeSystem system_;
  std::unique_ptr<harness::Harness> h_;
  std::unique_ptr<desktop::DesktopHost> host_;
  std::vector<std::string> dates_;
  size_t posts_ = 0;
};

TEST_F(DesktopHostTest, EveryAddressOfTheGameOpensWithANoticeThatFades) {
  const share::Addresses& a = share::addresses();
  for (const char* url : {a.appStorePage, a.promotion1, a.promotion2, a.publisherStorePage,
                          a.publisherSocialPage, a.publisherSite}) {
    SCOPED_TRACE(url);
    system_.opened.clear();
    NetLauncher::launchUrl(url);
    EXPECT_EQ(system_.opened, std::vector<std::string>{url});
    EXPECT_EQ(noticeText(), "ブラウザで開いています");
  }
  EXPECT_TRUE(system_.clipboard.empty());
  EXPECT_EQ(warnings(), 0);

  // Shown whole for two seconds, then fading, then gone.
  auto textOpacity = [this]() -> int {
    if (!notice()) return -1;
    for (engine::Node* c : notice()->getChildren()) {
      if (dynamic_cast<engine::Label*>(c)) return c->getOpacity();
    }
    return -1;
  };
  h_->advance(1.9f);
  EXPECT_EQ(textOpacity(), 255);
  h_->advance(0.35f);
  EXPECT_GT(textOpacity(), 0);
  EXPECT_LT(textOpacity(), 255);
  h_->advance(0.6f);
  EXPECT_EQ(notice(), nullptr);
}

TEST_F(DesktopHostTest, AddressesOutsideTheTableAreRefusedAndLogged) {
  const std::string store = share::addresses().appStorePage;
  const std::string refused[] = {
      "https://example.invalid/",
      "file:///etc/passwd",
      "javascript:alert(1)",
      store + "#more",
      "http" + store.substr(5),  // the same page over plain http is not in the table
      "",
  };
  for (const std::string& url : refused) {
    SCOPED_TRACE(url);
    h_->clearLogs();
    NetLauncher::launchUrl(url.c_str());
    EXPECT_TRUE(system_.opened.empty());
    EXPECT_TRUE(system_.clipboard.empty());
    EXPECT_EQ(notice(), nullptr);
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(h_->logged("refused to open \"" + url + "\""));
  }
}

TEST_F(DesktopHostTest, AnAddressThatCannotOpenIsShownAndCopied) {
  system_.opens = false;
  const char* url = share::addresses().publisherSite;
  NetLauncher::launchUrl(url);
  EXPECT_EQ(system_.clipboard, std::vector<std::string>{url});
  const std::string text = noticeText();
  EXPECT_EQ(text.rfind("ブラウザを開けませんでした。", 0), 0u) << text;
  EXPECT_NE(withoutBreaks(text).find(url), std::string::npos) << text;

  setEnglish();
  system_.clipboard.clear();
  NetLauncher::launchUrl(share::addresses().appStorePage);
  EXPECT_EQ(system_.clipboard, std::vector<std::string>{share::addresses().appStorePage});
  EXPECT_NE(noticeText().find("could not be opened"), std::string::npos) << noticeText();
  EXPECT_NE(withoutBreaks(noticeText()).find(share::addresses().appStorePage), std::string::npos);
}

// The same host inside a browser: its notices speak of a new tab.
TEST_F(DesktopHostTest, InABrowserTheNoticesSpeakOfANewTab) {
  system_.inBrowser = true;
  struct Step {
    bool english, opens;
    void (*act)();
    const char* want;  // the notice's start
  };
  const Step steps[] = {
      {false, true, [] { NetLauncher::launchUrl(share::addresses().publisherSite); },
       "新しいタブで開いています"},
      {true, true, [] { NetLauncher::launchUrl(share::addresses().publisherSite); },
       "Opening in a new tab"},
      {true, false, [] { NetLauncher::launchUrl(share::addresses().publisherSite); },
       "The new tab was blocked.\nThe address is on the clipboard:"},
      {true, false, [] { NetLauncher::tweetUrl("post"); },
       "The new tab was blocked.\nCopied — paste it anywhere"},
      {false, false, [] { NetLauncher::tweetUrl("post"); },
       "新しいタブを開けませんでした。\nコピーしました。どこにでも貼り付けできます"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.want);
    h_->store().setIntegerForKey(progress::kLangKey, s.english ? 1 : 0);
    system_.opens = s.opens;
    s.act();
    EXPECT_EQ(noticeText().rfind(s.want, 0), 0u) << noticeText();
  }
}

TEST_F(DesktopHostTest, PostsOpenTheComposePagesAndCopyTheWholeText) {
  const std::string post = share::statusPost(false, share::Service::Twitter, share::Screen::Title,
                                             10, 56, 45.5f, progress::kNoRecord);
  NetLauncher::tweetUrl(post.c_str());
  EXPECT_EQ(system_.opened, std::vector<std::string>{desktop::tweetPage(post)});
  EXPECT_EQ(system_.clipboard, std::vector<std::string>{post});
  EXPECT_EQ(noticeText(), "ブラウザで開いています\nコピーしました。どこにでも貼り付けできます");

  setEnglish();
  system_.opened.clear();
  system_.clipboard.clear();
  NetLauncher::facebookUrl(post.c_str());
  EXPECT_EQ(system_.opened,
            std::vector<std::string>{desktop::facebookSharePage(share::addresses().appStorePage)});
  EXPECT_EQ(system_.clipboard, std::vector<std::string>{post});
  EXPECT_EQ(noticeText(), "Opening in your browser\nCopied — paste it anywhere");

  // Without a browser the text is still on the clipboard, and the notice says both.
  system_.opens = false;
  NetLauncher::tweetUrl(post.c_str());
  EXPECT_EQ(noticeText(), "Your browser could not be opened.\nCopied — paste it anywhere");
  // Without a clipboard it does not claim a copy.
  system_.opens = true;
  system_.copies = false;
  NetLauncher::tweetUrl(post.c_str());
  EXPECT_EQ(noticeText(), "Opening in your browser");
}

TEST_F(DesktopHostTest, AdsAreQuietNoOps) {
  using AstExt::NativeCodeAst;
  for (void (*op)() : {&NativeCodeAst::initAst, &NativeCodeAst::showAst, &NativeCodeAst::hideAst,
                       &NativeCodeAst::dispAdfuri_top, &NativeCodeAst::hideAdfuri_top,
                       &NativeCodeAst::showInstAID, &NativeCodeAst::showInstAdfuri,
                       &NativeCodeAst::showPopAmoAd, &NativeCodeAst::showExitAID}) {
    op();
  }
  EXPECT_TRUE(system_.opened.empty());
  EXPECT_EQ(notice(), nullptr);
  EXPECT_EQ(warnings(), 0);
  EXPECT_EQ(h_->countLogged("desktop: no ads here ("), 9);
}

// The walls of other apps and games are what the more-apps and more-games
// buttons ask for: the publisher's page of apps, with the links' notice.
TEST_F(DesktopHostTest, WallsOfOtherAppsOpenThePublishersPageOfApps) {
  using AstExt::NativeCodeAst;
  const struct {
    void (*op)();
    bool english;
    const char* notice;
  } cases[] = {
      {&NativeCodeAst::showWallAst, false, "ブラウザで開いています"},
      {&NativeCodeAst::showWallGameFeat, false, "ブラウザで開いています"},
      {&NativeCodeAst::showWallGameFeat, true, "Opening in your browser"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notice);
    if (c.english) setEnglish();
    system_.opened.clear();
    c.op();
    EXPECT_EQ(system_.opened, std::vector<std::string>{share::addresses().publisherStorePage});
    EXPECT_EQ(noticeText(), c.notice);
  }
  EXPECT_EQ(warnings(), 0);
}

TEST_F(DesktopHostTest, PostedScoresLandInTheRankingFile) {
  dates_ = {"2026-12-20", "2026-12-21", "2026-12-22"};
  NetLauncher::postHighScore(1, 45678);
  NetLauncher::postHighScore(2, 61005);
  NetLauncher::postHighScore(1, 40001);
  NetLauncher::postHighScore(3, 279);
  // A new process reads what the last one posted.
  FakeSystem other;
  desktop::DesktopHost again(other, rankingPath());
  const ranking::Board& b = again.board();
  ASSERT_EQ(b.times[0].size(), 2u);
  EXPECT_EQ(b.times[0][0].milliseconds, 40001);
  EXPECT_EQ(b.times[0][0].date, "2026-12-22");
  EXPECT_EQ(b.times[0][1].milliseconds, 45678);
  ASSERT_EQ(b.times[1].size(), 1u);
  EXPECT_EQ(b.times[1][0].date, "2026-12-21");
  EXPECT_EQ(b.latest[0].milliseconds, 40001);
  EXPECT_EQ(b.completionTenths, 279);
}

TEST_F(DesktopHostTest, ADamagedRankingFileIsSetAsideAtStart) {
  host_.reset();
  { std::ofstream(rankingPath()) << "not a board\n"; }
  h_->clearLogs();
  FakeSystem other;
  desktop::DesktopHost fresh(other, rankingPath());
  EXPECT_TRUE(fresh.board().times[0].empty());
  EXPECT_TRUE(std::filesystem::exists(rankingPath() + ".damaged-1"));
  EXPECT_EQ(warnings(), 1);
  bridge::setNativeHost(&fresh);
  NetLauncher::postHighScore(1, 45678);
  bridge::setNativeHost(nullptr);
  FakeSystem third;
  EXPECT_EQ(desktop::DesktopHost(third, rankingPath()).board().times[0].size(), 1u);
}

// A board that cannot be saved says so as a failed settings save does, once
// per run of failures, and shows only what is on disk.
TEST_F(DesktopHostTest, ABoardSaveThatFailsIsToldAndTheBoardKeepsWhatIsOnDisk) {
  setEnglish();
  NetLauncher::postHighScore(1, 45678);
  const std::string before = ranking::toText(host_->board());
  host_->boardFile().file().failSavesWith(ENOSPC);
  NetLauncher::postHighScore(1, 40000);
  engine::Scene* scene = h_->runningScene();
  auto dialogs = testsupport::dialogsOf(scene);
  ASSERT_EQ(dialogs.size(), 1u);
  const std::string text = testsupport::dialogText(dialogs[0])->getString();
  EXPECT_EQ(text, SaveNotice::failureText(SaveTrouble::of(host_->boardFile()), 1));
  EXPECT_NE(text.find("the disk is full"), std::string::npos) << text;
  EXPECT_NE(text.find("ranking.txt"), std::string::npos) << text;
  EXPECT_NE(text.find("not\non the board"), std::string::npos) << text;
  EXPECT_EQ(ranking::toText(host_->board()), before);
  // Told once while it keeps failing; a save that works ends the run.
  NetLauncher::postHighScore(2, 50000);
  EXPECT_EQ(testsupport::dialogsOf(scene).size(), 1u);
  EXPECT_EQ(ranking::toText(host_->board()), before);
  host_->boardFile().file().failSavesWith(0);
  NetLauncher::postHighScore(1, 30000);
  ASSERT_EQ(host_->board().times[0].size(), 2u);
  FakeSystem other;
  EXPECT_EQ(ranking::toText(desktop::DesktopHost(other, rankingPath()).board()),
            ranking::toText(host_->board()));
}

}  // namespace
