// Runs the real title in the headless harness, with the fixture Java host
// recording what the title asks of it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Entry.h"
#include "app/JniEntry.h"
#include "engine/engine.h"
#include "platform/headless/harness.h"
#include "platform/headless/java_host.h"
#include "progress/Progress.h"
#include "title/TopMenu.h"

namespace titletest {

// The fixture Java host, started once per process through the library's own
// load hook.
inline harness::JavaHost* javaHost() {
  static harness::JavaHost* host = harness::JavaHost::start(ZENDARA_HOST_CLASSPATH, &JNI_OnLoad);
  return host;
}

inline std::vector<harness::HostCall> takeHostCalls() {
  harness::JavaHost* host = javaHost();
  return host ? host->takeCalls() : std::vector<harness::HostCall>{};
}

using harness::methodsOf;

// The recording backend, with a look at the scene whenever an effect starts
// (the click is the first thing every dialog action does).
class ProbeAudio : public engine::RecordingAudioBackend {
 public:
  std::function<void(const std::string&)> onEffect;
  void playEffect(const std::string& file) override {
    if (onEffect) onEffect(file);
    engine::RecordingAudioBackend::playEffect(file);
  }
};

class TitleTest : public ::testing::Test {
 protected:
  void TearDown() override { zendara::shutdownForTests(); }

  // The harness with a device language; the store can be seeded before start().
  harness::Harness& make(const std::string& language = "ja", engine::Size size = {540, 960}) {
    harness::Options o;
    o.language = language;
    o.windowSize = size;
    // The old harness goes first: its teardown clears the process-wide
    // store, log sink and audio backend that the new one installs.
    menu = nullptr;
    probe_ = nullptr;
    h_.reset();
    h_ = std::make_unique<harness::Harness>(o);
    auto probe = std::make_unique<ProbeAudio>();
    probe_ = probe.get();
    engine::AudioEngine::setBackend(std::move(probe));
    EXPECT_NE(javaHost(), nullptr) << harness::JavaHost::error();
    if (javaHost()) javaHost()->attachToLibrary();
    takeHostCalls();
    return *h_;
  }

  TopMenu* start() {
    if (!h_) make();
    engine::Scene* scene = TopMenu::scene();
    h_->runScene(scene);
    menu = scene->getChildren().empty() ? nullptr
                                        : dynamic_cast<TopMenu*>(scene->getChildren().front());
    EXPECT_NE(menu, nullptr);
    return menu;
  }

  harness::Harness& h() { return *h_; }
  engine::RecordingAudioBackend& audio() { return *probe_; }
  ProbeAudio& probe() { return *probe_; }
  float W() const { return h_->width(); }
  float H() const { return h_->height(); }

  // The intro ends at 4.8 s; a little more lets the fade-ins finish.
  void finishIntro() { h_->advance(5.3f); }

  engine::Node* child(int tag) const { return menu ? menu->getChildByTag(tag) : nullptr; }
  engine::ControlButton* button(int tag) const {
    return dynamic_cast<engine::ControlButton*>(child(tag));
  }
  void tapTag(int tag) {
    engine::Node* n = child(tag);
    ASSERT_NE(n, nullptr) << "no child with tag " << tag;
    h_->tapNode(n);
  }
  // A point of the title that only the dark veil covers.
  void tapBackground() { h_->tap(0.5f * W(), 0.55f * H()); }

  void unlockFirst(int n) {
    for (int i = 0; i < n; ++i) h_->store().setIntegerForKey(progress::unlockKey(i), 1);
  }
  int storedInt(const char* key, int fallback = -12345) const {
    return h_->store().getIntegerForKey(key, fallback);
  }
  // What a new process would read from the settings file.
  int persistedInt(const char* key, int fallback = -12345) const {
    engine::SettingsStore fresh(h_->dataDir() + "/settings.txt");
    return fresh.getIntegerForKey(key, fallback);
  }
  engine::Scene* top() const { return h_->director().getRunningScene(); }
  std::string badgePicture() const {
    engine::ControlButton* b = button(TopMenu::kTagBadge);
    if (!b) return "";
    engine::NineSliceSprite* bg = b->getBackgroundSpriteForState(engine::ControlState::Normal);
    return bg ? bg->getFileName() : "";
  }
  // A button of the status popup: 102 OK, 103 short message, 104 social network.
  engine::Node* popupItem(int tag) const {
    engine::Node* popup = child(TopMenu::kTagPopup);
    engine::Node* menu = popup ? popup->getChildByTag(101) : nullptr;
    return menu ? menu->getChildByTag(tag) : nullptr;
  }
  int audioCount(const std::string& prefix) const { return probe_->count(prefix); }

  TopMenu* menu = nullptr;

 private:
  std::unique_ptr<harness::Harness> h_;
  ProbeAudio* probe_ = nullptr;
};

}  // namespace titletest
