// The test harness: a director with a chosen window size, a fresh temporary
// data folder with its settings store, the recording audio backend, recorded
// sleeps and log lines, and helpers to step frames, touch the screen and find
// nodes by tag. One Harness per test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace harness {

struct Options {
  engine::Size windowSize{540, 960};
  std::string language = "ja";  // device language
  bool quietLog = true;         // keep stderr clean; lines are still recorded
};

class Harness {
 public:
  explicit Harness(const Options& options = Options());
  explicit Harness(const engine::Size& windowSize);
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  engine::Director& director() { return *director_; }
  engine::SettingsStore& store() { return *store_; }
  engine::RecordingAudioBackend& audio();
  engine::NotificationCenter& notifications() { return *notifications_; }
  const std::string& dataDir() const { return dataDir_; }
  float width() const { return director_->getWinSize().width; }
  float height() const { return director_->getWinSize().height; }

  // Makes a new store instance over the same file (as a new process would).
  void reopenStore();

  void runScene(engine::Scene* scene);  // runs it and steps one frame
  // Frames of dt seconds (default: the animation interval).
  void step(int frames = 1);
  void stepDt(float dt, int frames = 1);
  // Advances the clock by `seconds`, frame by frame at the animation interval.
  void advance(float seconds);

  void touchDown(float x, float y);
  void touchMove(float x, float y);
  void touchUp(float x, float y);
  // The finger taken away mid-press, as the platforms do when the window is
  // minimised or the page hidden: a cancel, not a release.
  void touchCancel();
  // Down and up at one point, without a frame in between.
  void tap(float x, float y);
  void tap(const engine::Vec2& p) { tap(p.x, p.y); }
  // Window point of a node's centre (its bounding box centre in the window).
  static engine::Vec2 centreOf(const engine::Node* node);
  void tapNode(const engine::Node* node) { tap(centreOf(node)); }
  void backKey();

  // Lifecycle as the host drives it: with an application object installed its
  // callbacks run; without one the director's loop is stopped / started.
  void enterBackground();
  void enterForeground();
  // Simulates a lost and re-created GL context: runs the hook set with
  // setContextLossHandler (the shell's renderer initialisation), else reloads
  // the director's GL resources.
  void loseGLContext();
  void setContextLossHandler(std::function<void()> fn) { contextLoss_ = std::move(fn); }

  engine::Scene* runningScene() const { return director_->getRunningScene(); }
  // Depth-first in drawing order through the running scene.
  engine::Node* findByTag(int tag) const;
  std::vector<engine::Node*> findAllByTag(int tag) const;
  template <class T>
  T* findByTagAs(int tag) const {
    return dynamic_cast<T*>(findByTag(tag));
  }
  // Every node of type T in the running scene.
  template <class T>
  std::vector<T*> findAll() const {
    std::vector<T*> out;
    if (auto* s = runningScene()) {
      static_cast<engine::Node*>(s)->walk([&](engine::Node* n) {
        if (auto* t = dynamic_cast<T*>(n)) out.push_back(t);
      });
    }
    return out;
  }

  // Recorded platform sleeps (seconds each), in order.
  const std::vector<unsigned>& sleeps() const { return sleeps_; }
  const std::vector<engine::LogLine>& logs() const { return logs_; }
  bool logged(const std::string& substring) const;
  int countLogged(const std::string& substring) const;
  void clearLogs() { logs_.clear(); }

 private:
  void init(const Options& options);
  std::unique_ptr<engine::Director> director_;
  std::unique_ptr<engine::SettingsStore> store_;
  std::unique_ptr<engine::NotificationCenter> notifications_;
  std::string dataDir_;
  std::vector<unsigned> sleeps_;
  std::vector<engine::LogLine> logs_;
  std::function<void()> contextLoss_;
  std::unique_ptr<engine::SingleTouch> touch_;
};

// Where the generated assets are (set by the build).
std::string assetsDir();

}  // namespace harness
