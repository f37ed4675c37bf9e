// The bridge against a real Java VM: the fixture host classes record what
// they receive, so names, signatures and texts are checked as the host sees
// them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/Entry.h"
#include "app/JniEntry.h"
#include "engine/jni_support.h"
#include "engine/log.h"
#include "platform/headless/java_host.h"
#include "platform/headless/recording_host.h"
#include "shell/bridge/NativeCodeAst.h"
#include "shell/bridge/NetLauncher.h"
#include "shell/bridge/ShareText.h"
#include "tests/support/local_refs.h"

namespace {

using AstExt::NativeCodeAst;
using harness::HostCall;

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The VM reaches the library the way the host's loader hands it over.
    host_ = harness::JavaHost::start(ZENDARA_HOST_CLASSPATH, &JNI_OnLoad);
    ASSERT_NE(host_, nullptr) << harness::JavaHost::error();
    host_->attachToLibrary();
    host_->takeCalls();
    engine::setLogQuiet(true);
    engine::setLogSink([this](const engine::LogLine& line) { logs_.push_back(line); });
  }
  void TearDown() override {
    engine::setLogSink({});
    engine::setLogQuiet(false);
    if (host_) host_->attachToLibrary();
  }

  // The one call the host received since the last look.
  HostCall onlyCall() {
    std::vector<HostCall> calls = host_->takeCalls();
    EXPECT_EQ(calls.size(), 1u);
    return calls.empty() ? HostCall{"<none>", "", false} : calls.front();
  }
  bool logged(const std::string& text) const {
    for (const auto& l : logs_) {
      if (l.text == text) return true;
    }
    return false;
  }
  std::vector<engine::LogLine> bridgeLogs() const {
    std::vector<engine::LogLine> out;
    for (const auto& l : logs_) {
      if (l.tag == "NetLauncher") out.push_back(l);
    }
    return out;
  }

  harness::JavaHost* host_ = nullptr;
  std::vector<engine::LogLine> logs_;
};

TEST_F(BridgeTest, PostHighScoreSendsTheScoreTextToTheMethodOfItsKind) {
  const struct {
    int kind;
    int score;
    const char* method;
    const char* text;
  } kCases[] = {
      {1, 45678, "postHighScore_1", "45.678"}, {2, 61005, "postHighScore_2", "61.005"},
      {3, 1000, "postHighScore_3", "100.0"},   {3, 279, "postHighScore_3", "27.9"},
      {3, 9, "postHighScore_3", "0.9"},        {7, 5, "postHighScore_3", "0.005"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.score));
    logs_.clear();
    NetLauncher::postHighScore(c.kind, c.score);
    HostCall call = onlyCall();
    EXPECT_EQ(call.method, c.method);
    EXPECT_TRUE(call.hasText);
    EXPECT_EQ(call.text, c.text);
    EXPECT_TRUE(logged("NetLauncher::postHighScore() kind=[" + std::to_string(c.kind) +
                       "] score=[" + std::to_string(c.score) + "] SCORE_TXT=[" + c.text + "]"));
    EXPECT_TRUE(bridgeLogs().empty());
  }
}

TEST_F(BridgeTest, OpenRankingSendsTheFixedText) {
  NetLauncher::openRanking();
  HostCall call = onlyCall();
  EXPECT_EQ(call.method, "GFopenRanking");
  EXPECT_EQ(call.text, "DMMY_TXT");
  EXPECT_TRUE(logged("NetLauncher::openRanking() ===================="));
}

TEST_F(BridgeTest, PostTextsArriveUnchanged) {
  const std::string composed = share::statusPost(false, share::Service::Twitter,
                                                 share::Screen::Title, 10, 56, 45.5f, 60.25f);
  const std::string texts[] = {
      "一行目\n二行目「人物」！\n最後 ％ ー\n",
      "Line one\n”Name\nWith break”'s Episode\n",
      composed,
  };
  for (const std::string& text : texts) {
    logs_.clear();
    NetLauncher::tweetUrl(text.c_str());
    HostCall tweet = onlyCall();
    EXPECT_EQ(tweet.method, "tweetKeyWord");
    EXPECT_EQ(tweet.text, text);

    NetLauncher::facebookUrl(text.c_str());
    HostCall post = onlyCall();
    EXPECT_EQ(post.method, "facebookKeyWord");
    EXPECT_EQ(post.text, text);
    EXPECT_TRUE(logged("NetLauncher::tweetUrl() [" + text + "]"));
    EXPECT_TRUE(logged("NetLauncher::facebookUrl() [" + text + "]"));
  }
}

TEST_F(BridgeTest, LaunchUrlSendsTheAddress) {
  const char* url = share::addresses().appStorePage;
  NetLauncher::launchUrl(url);
  HostCall call = onlyCall();
  EXPECT_EQ(call.method, "launchUrl");
  EXPECT_EQ(call.text, url);
  EXPECT_TRUE(logged(std::string("NetLauncher::launchUrl() [") + url + "]"));
}

TEST_F(BridgeTest, LongAddressIsCutToTheBufferNotOverrun) {
  const std::string base = "https://example.invalid/";
  auto padded = [&](size_t size) { return base + std::string(size - base.size(), 'a'); };
  const struct {
    std::string url;
    std::string arrives;
  } kCases[] = {
      {padded(255), padded(255)},
      {padded(256), padded(255)},
      {padded(1000), padded(255)},
      // "あ" would straddle the last byte: the whole character goes.
      {padded(254) + "あいう", padded(254)},
      {padded(252) + "あいう", padded(252) + "あ"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url.size());
    NetLauncher::launchUrl(c.url.c_str());
    HostCall call = onlyCall();
    EXPECT_EQ(call.method, "launchUrl");
    EXPECT_EQ(call.text, c.arrives);
  }
}

TEST_F(BridgeTest, EveryAdvertisingOperationReachesItsHostMethod) {
  const struct {
    void (*op)();
    const char* method;
    const char* log;
  } kOps[] = {
      {&NativeCodeAst::initAst, "initAstJni", "NativeCodeAst::initAst()========="},
      {&NativeCodeAst::showAst, "showAstJni", "NativeCodeAst::showAst()========="},
      {&NativeCodeAst::hideAst, "hideAstJni", "NativeCodeAst::hideAst()========="},
      {&NativeCodeAst::dispAdfuri_top, "dispAdfuri_topJni",
       "NativeCodeAst::dispAdfuri_top()========="},
      {&NativeCodeAst::hideAdfuri_top, "hideAdfuri_topJni",
       "NativeCodeAst::hideAdfuri_top()========="},
      {&NativeCodeAst::showInstAID, "showInstAIDJni", "NativeCodeAst::showInstAID()========="},
      {&NativeCodeAst::showWallAst, "showWallAstJni", "NativeCodeAst::showWallAst()========="},
      {&NativeCodeAst::showWallGameFeat, "showWallGameFeatJni",
       "NativeCodeAst::showWallGameFeat()========="},
      {&NativeCodeAst::showInstAdfuri, "showInstAdfuriJni",
       "NativeCodeAst::showInstAdfuri()========="},
      {&NativeCodeAst::showPopAmoAd, "showPopAmoAdJni", "NativeCodeAst::showPopAmoAd()========="},
      {&NativeCodeAst::showExitAID, "showExitAIDJni", "NativeCodeAst::showExitAID()========="},
  };
  for (const auto& o : kOps) {
    SCOPED_TRACE(o.method);
    logs_.clear();
    o.op();
    HostCall call = onlyCall();
    EXPECT_EQ(call.method, o.method);
    EXPECT_FALSE(call.hasText);
    ASSERT_FALSE(logs_.empty());
    EXPECT_EQ(logs_.front().text, o.log);
  }
}

// Every operation of both families, for the no-VM and throwing-host cases.
const std::vector<std::function<void()>>& allOperations() {
  static const std::vector<std::function<void()>> ops = {
      [] { NativeCodeAst::initAst(); },
      [] { NativeCodeAst::showAst(); },
      [] { NativeCodeAst::hideAst(); },
      [] { NativeCodeAst::dispAdfuri_top(); },
      [] { NativeCodeAst::hideAdfuri_top(); },
      [] { NativeCodeAst::showInstAID(); },
      [] { NativeCodeAst::showWallAst(); },
      [] { NativeCodeAst::showWallGameFeat(); },
      [] { NativeCodeAst::showInstAdfuri(); },
      [] { NativeCodeAst::showPopAmoAd(); },
      [] { NativeCodeAst::showExitAID(); },
      [] { NetLauncher::launchUrl("https://example.invalid/"); },
      [] { NetLauncher::tweetUrl("tweet"); },
      [] { NetLauncher::facebookUrl("post"); },
      [] { NetLauncher::openRanking(); },
      [] { NetLauncher::postHighScore(1, 1000); },
      [] { NetLauncher::postHighScore(2, 2000); },
      [] { NetLauncher::postHighScore(3, 300); },
  };
  return ops;
}

TEST_F(BridgeTest, WithoutAVmEveryOperationOnlyLogs) {
  host_->detachFromLibrary();
  ASSERT_EQ(engine::jni::getJavaVM(), nullptr);
  for (const auto& op : allOperations()) op();
  host_->attachToLibrary();

  EXPECT_TRUE(host_->takeCalls().empty());
  EXPECT_GE(logs_.size(), allOperations().size());
  EXPECT_TRUE(logged("NativeCodeAst::showExitAID()========="));
  EXPECT_TRUE(logged("NetLauncher::postHighScore() kind=[3] score=[300] SCORE_TXT=[30.0]"));
  EXPECT_TRUE(bridgeLogs().empty());
}

TEST_F(BridgeTest, WithAVmTheNativeHostIsNeverAsked) {
  harness::RecordingHost native;
  for (const auto& op : allOperations()) op();
  EXPECT_EQ(host_->takeCalls().size(), allOperations().size());
  EXPECT_TRUE(native.takeCalls().empty());
}

TEST_F(BridgeTest, WithoutAVmTheNativeHostGetsWhatTheJavaHostWould) {
  const std::string longAddress = "https://example.invalid/" + std::string(300, 'a');
  std::vector<std::function<void()>> ops = allOperations();
  ops.push_back([] { NetLauncher::tweetUrl("一行目\n#幕末 & 100% + ー\n"); });
  ops.push_back([&] { NetLauncher::launchUrl(longAddress.c_str()); });
  for (const auto& op : ops) op();
  const std::vector<HostCall> java = host_->takeCalls();

  harness::RecordingHost native;
  host_->detachFromLibrary();
  logs_.clear();
  for (const auto& op : ops) op();
  host_->attachToLibrary();
  const std::vector<HostCall> handed = native.takeCalls();

  EXPECT_TRUE(host_->takeCalls().empty());
  ASSERT_EQ(handed.size(), java.size());
  for (size_t i = 0; i < java.size(); ++i) {
    SCOPED_TRACE(java[i].method);
    EXPECT_EQ(handed[i].method, java[i].method);
    // The ranking request carries no text of its own; the Java host gets a
    // placeholder.
    if (java[i].method != "GFopenRanking") {
      EXPECT_EQ(handed[i].text, java[i].text);
    }
  }
  // Each operation still logs its own line first.
  EXPECT_TRUE(logged("NativeCodeAst::showExitAID()========="));
  EXPECT_TRUE(logged("NetLauncher::postHighScore() kind=[3] score=[300] SCORE_TXT=[30.0]"));
  EXPECT_TRUE(bridgeLogs().empty());
  // The scores reach it as numbers too, for a board that sorts them.
  ASSERT_EQ(native.scores().size(), 3u);
  EXPECT_EQ(native.scores()[0].kind, 1);
  EXPECT_EQ(native.scores()[0].score, 1000);
  EXPECT_EQ(native.scores()[2].kind, 3);
  EXPECT_EQ(native.scores()[2].score, 300);
}

TEST_F(BridgeTest, AThrowingHostDoesNotBlockTheNextCall) {
  for (const auto& op : allOperations()) {
    host_->throwOnNextCall();
    op();  // recorded, then throws
    EXPECT_FALSE(host_->takePendingException());
    op();  // must run normally
    EXPECT_EQ(host_->takeCalls().size(), 2u);
  }
}

TEST_F(BridgeTest, ACallFromAnUnattachedThreadAttachesIt) {
  std::thread worker([this] {
    NetLauncher::tweetUrl("from a worker");
    // Attached by the bridge; leave the VM as we found it.
    host_->vm()->DetachCurrentThread();
  });
  worker.join();
  HostCall call = onlyCall();
  EXPECT_EQ(call.method, "tweetKeyWord");
  EXPECT_EQ(call.text, "from a worker");
  std::vector<engine::LogLine> lines = bridgeLogs();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].priority, engine::kLogDebug);
  EXPECT_EQ(lines[0].text, "Failed to get the environment using GetEnv()");
}

// The advertising family looks its methods up another way; a worker thread
// is attached there too.
TEST_F(BridgeTest, AnAdvertisingCallFromAnUnattachedThreadAttachesIt) {
  std::thread worker([this] {
    NativeCodeAst::showAst();
    host_->vm()->DetachCurrentThread();
  });
  worker.join();
  EXPECT_EQ(onlyCall().method, "showAstJni");
}

// Native code attached to the VM never returns to Java, so a reference it
// does not delete is never freed: each operation gives back all it takes,
// also when the host throws.
TEST_F(BridgeTest, EveryOperationGivesBackEveryLocalReferenceItTakes) {
  ASSERT_TRUE(testsupport::LocalRefs::install(host_->vm())) << testsupport::LocalRefs::error();
  for (bool throwing : {false, true}) {
    for (size_t i = 0; i < allOperations().size(); ++i) {
      SCOPED_TRACE(std::to_string(i) + (throwing ? " throwing" : ""));
      if (throwing) host_->throwOnNextCall();
      testsupport::LocalRefs::start();
      allOperations()[i]();
      EXPECT_EQ(testsupport::LocalRefs::stop(), 0u) << testsupport::LocalRefs::kept();
      EXPECT_GT(testsupport::LocalRefs::taken(), 0) << "the count saw nothing";
      EXPECT_EQ(host_->takeCalls().size(), 1u);
    }
  }
}

TEST(ScoreText, FormatsOfEachKind) {
  char text[16];
  NetLauncher::scoreText(1, 45678, text, sizeof text);
  EXPECT_STREQ(text, "45.678");
  NetLauncher::scoreText(2, 250000, text, sizeof text);
  EXPECT_STREQ(text, "250.000");
  NetLauncher::scoreText(3, 1000, text, sizeof text);
  EXPECT_STREQ(text, "100.0");
  NetLauncher::scoreText(3, 99, text, sizeof text);
  EXPECT_STREQ(text, "9.9");
  char small[4];
  NetLauncher::scoreText(1, 45678, small, sizeof small);
  EXPECT_STREQ(small, "45.");
}

}  // namespace
