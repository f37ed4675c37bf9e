// What the help and settings screens share when the player leaves them: a
// double touch leaves once, the banner comes back after the notice, the
// device's back key is not theirs to take, and with the sound off every step
// up to leaving happens without a sound.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "progress/Progress.h"
#include "screens/HelpLayer.h"
#include "screens/SettingLayer.h"
#include "tests/screens/screens_fixture.h"

namespace {

using screenstest::countPosted;

struct Screen {
  const char* name;
  const char* endNotice;
  // Makes the scene, sets the sound and gives back the layer's leaving flag.
  std::function<engine::Scene*(int soundMode, std::function<int()>* leaving,
                               engine::Node** leaveButton)>
      open;
  bool leavesOnTouchDown;  // the settings' back button; help leaves on touch-up
  bool (*showsIn)(engine::Scene*);
  // Takes every step that makes a sound, up to leaving, and checks that each
  // one happened.
  void (*everyStep)(harness::Harness& h, engine::Scene* scene);
};

// OK of the one dialog over `layer`.
void tapTheDialogsOK(harness::Harness& h, engine::Node* layer) {
  auto dialogs = screenstest::dialogsOf(layer);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->getZOrder(), 100001);
  h.tapNode(screenstest::dialogButton(dialogs[0], 102));
  h.step();
}

const Screen kScreens[] = {
    {"help", "Help_End",
     [](int soundMode, std::function<int()>* leaving, engine::Node** button) {
       engine::Scene* scene = HelpLayer::scene();
       auto* layer = screenstest::layerOf<HelpLayer>(scene);
       if (!layer) return scene;
       layer->setSoundMode(soundMode);
       *leaving = [layer] { return layer->leavingFlag(); };
       *button = nullptr;  // the whole page
       return scene;
     },
     false, [](engine::Scene* s) { return screenstest::layerOf<HelpLayer>(s) != nullptr; },
     [](harness::Harness& h, engine::Scene*) { h.tap(270, 480); }},
    {"settings", "Setting_End",
     [](int soundMode, std::function<int()>* leaving, engine::Node** button) {
       engine::Scene* scene = SettingLayer::scene();
       auto* layer = screenstest::layerOf<SettingLayer>(scene);
       if (!layer) return scene;
       layer->setSoundMode(soundMode);
       *leaving = [layer] { return layer->leavingFlag(); };
       *button = layer->backButton();
       return scene;
     },
     true, [](engine::Scene* s) { return screenstest::layerOf<SettingLayer>(s) != nullptr; },
     [](harness::Harness& h, engine::Scene* scene) {
       auto* layer = screenstest::layerOf<SettingLayer>(scene);
       ASSERT_EQ(progress::unlockedCount(h.store(), progress::kPersonCount),
                 progress::kPersonCount);
       h.tapNode(layer->resetButton());
       tapTheDialogsOK(h, layer);  // reset
       tapTheDialogsOK(h, layer);  // the notice
       h.tapNode(layer->reviewButton());
       tapTheDialogsOK(h, layer);
       h.tapNode(layer->storeButton());
       for (int n = 1; n <= 3; ++n) h.tapNode(layer->publisherButton(n));
       h.tapNode(layer->backButton());
       EXPECT_EQ(progress::unlockedCount(h.store(), progress::kPersonCount), 0);
       // The review, the store and the three publisher pages.
       EXPECT_EQ(h.countLogged("NetLauncher::launchUrl()"), 5);
     }},
};

TEST(LeavingAScreen, ADoubleTouchLeavesOnceAndTheBannerComesBackAfter) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    screenstest::ScreenHarness h;
    std::function<int()> leaving;
    engine::Node* button = nullptr;
    engine::Scene* scene = s.open(1, &leaving, &button);
    ASSERT_TRUE(leaving);
    screenstest::pushOverBase(h, scene);
    h.audio().clear();
    h.clearLogs();

    int adsBeforePost = -1;
    std::size_t scenesAtPost = 0;
    engine::Ref observer;
    h.notifications().addObserver(
        &observer,
        [&](engine::Ref*) {
          adsBeforePost = h.countLogged("NativeCodeAst::dispAdfuri_top()");
          scenesAtPost = h.director().getSceneCount();
        },
        s.endNotice);

    const engine::Vec2 at = button ? harness::Harness::centreOf(button) : engine::Vec2(270, 480);
    h.touchDown(at.x, at.y);
    EXPECT_EQ(countPosted(h, s.endNotice), s.leavesOnTouchDown ? 1 : 0);
    h.touchUp(at.x, at.y);
    // A second touch before the pop takes effect: on the button again, or
    // (help) anywhere during the opening animation.
    h.tap(button ? at : engine::Vec2(100, 200));
    EXPECT_EQ(countPosted(h, s.endNotice), 1);
    EXPECT_EQ(leaving(), 1);

    // Posted first, while the screen is still on top; the banner comes back after.
    EXPECT_EQ(adsBeforePost, 0);
    EXPECT_EQ(scenesAtPost, 2u);
    EXPECT_EQ(h.countLogged("NativeCodeAst::dispAdfuri_top()"), 1);
    EXPECT_EQ(h.audio().count("preloadEffect bt1.mp3"), 1);
    EXPECT_EQ(h.audio().count("playEffect bt1.mp3"), 1);

    h.notifications().removeAllObservers(&observer);
    h.step();
    EXPECT_EQ(h.director().getSceneCount(), 1u);
    EXPECT_FALSE(s.showsIn(h.runningScene()));
  }
}

TEST(LeavingAScreen, TheDeviceBackKeyIsNotTaken) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    screenstest::ScreenHarness h;
    std::function<int()> leaving;
    engine::Node* button = nullptr;
    screenstest::pushOverBase(h, s.open(1, &leaving, &button));
    h.backKey();
    h.step();
    EXPECT_EQ(countPosted(h, s.endNotice), 0);
    EXPECT_EQ(h.director().getSceneCount(), 2u);
  }
}

TEST(LeavingAScreen, WithTheSoundOffEveryStepIsSilent) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    screenstest::ScreenHarness h;
    // Everyone unlocked and the sound on in the store: the screen is told off.
    for (int i = 0; i < progress::kPersonCount; ++i) {
      h.store().setIntegerForKey(progress::unlockKey(i), 1);
    }
    h.store().setIntegerForKey(progress::kSoundKey, 1);
    h.store().flush();
    std::function<int()> leaving;
    engine::Node* button = nullptr;
    engine::Scene* scene = s.open(0, &leaving, &button);
    screenstest::pushOverBase(h, scene);
    h.audio().clear();
    h.clearLogs();
    s.everyStep(h, scene);
    EXPECT_EQ(countPosted(h, s.endNotice), 1);
    EXPECT_EQ(h.audio().count("playEffect"), 0);
    EXPECT_EQ(h.audio().count("preloadEffect"), 0);
  }
}

}  // namespace
