// Start-up and the lifecycle through the library's entry points, as the host
// drives them: the first renderer initialisation, a lost and re-created GL
// context, background and foreground.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Entry.h"
#include "app/JniEntry.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "game/PlayLayer.h"
#include "platform/headless/harness.h"
#include "platform/headless/java_host.h"
#include "title/TopMenu.h"

namespace {

std::vector<std::string> hostMethods(harness::JavaHost* host) {
  std::vector<std::string> out;
  if (!host) return out;
  for (const auto& c : host->takeCalls()) out.push_back(c.method);
  return out;
}

class AppStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = harness::JavaHost::start(ZENDARA_HOST_CLASSPATH, &JNI_OnLoad);
    ASSERT_NE(host_, nullptr) << harness::JavaHost::error();
    // The load hook stores the VM and answers with JNI 1.4.
    EXPECT_EQ(host_->attachToLibrary(), 0x00010004);
    host_->takeCalls();
  }
  void TearDown() override { zendara::shutdownForTests(); }

  // The first start of the process, then one frame.
  TopMenu* launch() {
    zendara::rendererInit(static_cast<int>(size_.width), static_cast<int>(size_.height));
    h_.step();
    engine::Scene* bottom = h_.director().getSceneCount() ? h_.director().getSceneAt(0) : nullptr;
    if (!bottom || bottom->getChildren().empty()) return nullptr;
    return dynamic_cast<TopMenu*>(bottom->getChildren().front());
  }

  engine::Size size_{600, 1000};
  harness::Harness h_{engine::Size(540, 960)};
  harness::JavaHost* host_ = nullptr;
};

TEST_F(AppStartTest, TheFirstInitialisationRunsTheTitleAfterInitialisingTheAds) {
  ASSERT_EQ(engine::Application::getInstance(), nullptr);
  ASSERT_EQ(h_.director().getOpenGLView(), nullptr);
  TopMenu* title = launch();
  ASSERT_NE(title, nullptr);
  EXPECT_NE(engine::Application::getInstance(), nullptr);
  EXPECT_EQ(h_.director().getOpenGLView(), engine::GLView::shared());
  // The surface size becomes the window every screen reads.
  EXPECT_EQ(h_.director().getWinSize().width, size_.width);
  EXPECT_EQ(h_.director().getWinSize().height, size_.height);
  EXPECT_DOUBLE_EQ(h_.director().getAnimationInterval(), 1.0 / 60);
  EXPECT_EQ(h_.director().getSceneCount(), 1u);
  EXPECT_EQ(h_.director().getRunningScene(), h_.director().getSceneAt(0));
  EXPECT_EQ(hostMethods(host_), std::vector<std::string>{"initAstJni"});
  // The title was built for the surface.
  EXPECT_FLOAT_EQ(title->getChildByTag(TopMenu::kTagSetting)->getPositionX(),
                  size_.width - 0.7f * size_.width * 0.125f);
  EXPECT_EQ(h_.director().getGLReloadCount(), 0);
}

TEST_F(AppStartTest, ALostContextReloadsGLAndKeepsTheGameOnTop) {
  TopMenu* title = launch();
  ASSERT_NE(title, nullptr);
  h_.setContextLossHandler([this] {
    zendara::rendererInit(static_cast<int>(size_.width), static_cast<int>(size_.height));
  });
  h_.advance(1);
  title->START_Button(nullptr, 0);
  h_.step();
  ASSERT_EQ(h_.director().getSceneCount(), 2u);
  engine::Scene* game = h_.director().getRunningScene();
  engine::Scene* bottom = h_.director().getSceneAt(0);
  engine::Application* app = engine::Application::getInstance();
  host_->takeCalls();
  h_.notifications().clearPostedNames();
  const int reloads = h_.director().getGLReloadCount();

  h_.loseGLContext();
  h_.step();
  EXPECT_EQ(h_.director().getGLReloadCount(), reloads + 1);
  EXPECT_EQ(h_.notifications().postedNames(), std::vector<std::string>{"event_come_to_foreground"});
  EXPECT_EQ(h_.director().getSceneCount(), 2u);
  EXPECT_EQ(h_.director().getRunningScene(), game);
  EXPECT_EQ(h_.director().getSceneAt(0), bottom);
  EXPECT_EQ(bottom->getChildren().front(), title);
  EXPECT_EQ(engine::Application::getInstance(), app) << "still the one application object";
  EXPECT_TRUE(hostMethods(host_).empty()) << "no second initAst";
  EXPECT_EQ(h_.findAll<PlayLayer>().size(), 1u);
}

TEST_F(AppStartTest, BackgroundStopsTheLoopAndTheAudioForegroundOnlyResumes) {
  ASSERT_NE(launch(), nullptr);
  h_.advance(1);
  h_.audio().clear();

  zendara::enterBackground();
  EXPECT_FALSE(h_.director().isAnimating());
  EXPECT_EQ(h_.audio().calls(), std::vector<std::string>{"end"});
  const unsigned long frames = h_.director().getFrameCount();
  h_.advance(1);
  EXPECT_EQ(h_.director().getFrameCount(), frames) << "no frames while in the background";

  h_.audio().clear();
  zendara::enterForeground();
  EXPECT_TRUE(h_.director().isAnimating());
  EXPECT_EQ(h_.audio().calls(), std::vector<std::string>{"resumeBackgroundMusic"});
  h_.advance(1);
  EXPECT_GT(h_.director().getFrameCount(), frames);
  EXPECT_EQ(h_.audio().count("playBackgroundMusic"), 0) << "no tune starts by itself";
}

}  // namespace
