// The real game driven headless through every screen, each frame drawn by two
// renderers. The director draws every frame through the first renderer (or a
// context over it, such as the frame recorder); every few frames the same
// state is drawn again, in full, by the second, and the two frames read back
// are handed to the test. The script: the title and its intro, the title
// idle, a game won with its bursts, the win screen, a lost expert game, the
// lose screen under its rain, the encyclopedia dragged, settings.
//
//   TwoRendererWalk walk;          // in SetUp: ASSERT_TRUE(walk.start(o));
//   o.second.fillShortcuts = false;  // TwoRendererWalk::Options o
//   TwoRendererWalk::Hooks hooks;
//   hooks.compare = [](const TwoRendererWalk::FramePair& p) { ... };
//   walk.run(hooks);               // then check what the hooks gathered
//
// Needs an off-screen GL window (Mesa's software GL) and the game's modules.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/Entry.h"
#include "engine/engine.h"
#include "engine/gl_renderer.h"
#include "game/PlayLayer.h"
#include "platform/desktop/gl_window.h"
#include "platform/headless/harness.h"
#include "progress/Progress.h"
#include "screens/FSAlertLayer.h"
#include "title/TopMenu.h"

namespace testsupport {

class TwoRendererWalk {
 public:
  // Each phase starts with the touches that lead to it.
  enum class Phase {
    TitleIntro,    // the title and its intro, 7 s
    TitleIdle,     // the title after its intro, 2 s
    BoardShown,    // a normal game starts, 3.5 s
    GameWon,       // the right faces touched to the end, bursts
    WinScreen,     // 3 s
    GameLost,      // an expert game: wrong faces until the time is up
    LoseScreen,    // 6 s under the rain
    Encyclopedia,  // opened, its list dragged, left
    Settings,      // 1.5 s
  };
  static const char* name(Phase p) {
    static const char* const names[] = {"title and its intro",
                                        "title, idle",
                                        "a game starting",
                                        "a game won",
                                        "the win screen",
                                        "a game lost",
                                        "the lose screen and its rain",
                                        "the encyclopedia",
                                        "settings"};
    return names[static_cast<int>(p)];
  }

  struct FramePair {
    const engine::Image& first;   // as the director drew it
    const engine::Image& second;  // the same state drawn by the second renderer
    int frame;                    // counted from 1
    Phase phase;
  };

  struct Hooks {
    std::function<void()> afterFrame;  // every frame drawn, after the director's
    std::function<void(const FramePair&)> compare;
    std::function<void(Phase)> phaseStarts, phaseEnds;
  };

  struct Options {
    int width = 540, height = 960;
    // The board's random draws: PlayLayer::setRandomForTesting with an LCG.
    unsigned seed = 5, firstDraw = 3;
    int compareEvery = 5;
    // False: the director draws only the frames that are compared, for a
    // first renderer that keeps nothing from one frame to the next (a frame
    // recorder needs every frame). Far cheaper on a software rasteriser.
    bool firstDrawsEveryFrame = true;
    // The walk ends after this phase.
    Phase lastPhase = Phase::Settings;
    // How each renderer draws (both off-screen, whatever these say).
    engine::GLRendererOptions first, second;
  };

  TwoRendererWalk() = default;
  TwoRendererWalk(const TwoRendererWalk&) = delete;
  TwoRendererWalk& operator=(const TwoRendererWalk&) = delete;
  ~TwoRendererWalk() { end(); }

  // The window, both renderers (off-screen frames) and the game; false, with
  // the reason as a test failure, when there is no GL.
  bool start() { return start(Options()); }
  bool start(const Options& options) {
    options_ = options;
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    desktop::GLWindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.offscreen = true;
    std::string error;
    window_ = desktop::GLWindow::create(wo, &error);
    if (!window_) {
      ADD_FAILURE() << "no off-screen GL window: " << error;
      return false;
    }
    for (auto* r : {&first_, &second_}) {
      engine::GLRendererOptions ro = r == &first_ ? options.first : options.second;
      ro.offscreen = true;
      *r = std::make_unique<engine::GLRenderer>(ro);
      if (!(*r)->init()) {
        ADD_FAILURE() << "a renderer does not start";
        return false;
      }
    }
    harness::Options ho;
    ho.windowSize =
        engine::Size(static_cast<float>(options.width), static_cast<float>(options.height));
    h_ = std::make_unique<harness::Harness>(ho);
    // The expert game is open, so a game can be lost.
    h_->store().setIntegerForKey(progress::kHumanOpenKey, 1);
    PlayLayer::setRandomForTesting(
        options.seed, [n = options.firstDraw]() mutable { return n = n * 1103515245u + 12345u; });
    context_ = first_.get();
    h_->director().setRenderContext(context_);
    zendara::rendererInit(options.width, options.height);
    return true;
  }

  // Idempotent; the destructor calls it.
  void end() {
    if (h_) {
      h_->director().setRenderContext(nullptr);
      PlayLayer::clearRandomForTesting();
      zendara::shutdownForTests();
    }
    h_.reset();
    first_.reset();
    second_.reset();
    window_.reset();
  }

  engine::GLRenderer& first() { return *first_; }
  engine::GLRenderer& second() { return *second_; }
  harness::Harness& harness() { return *h_; }
  // What the director draws each frame through (the first renderer by default).
  void drawThrough(engine::RenderContext* context) {
    context_ = context ? context : first_.get();
    h_->director().setRenderContext(context_);
  }
  const Options& options() const { return options_; }
  int frames() const { return frames_; }
  int compared() const { return compared_; }

  // The whole script. A step that cannot be taken (a button or face not
  // found) is a test failure and ends the walk.
  void run(const Hooks& hooks) {
    hooks_ = &hooks;
    script();
    hooks_ = nullptr;
  }

 private:
  void script() {
    const float w = static_cast<float>(options_.width), h = static_cast<float>(options_.height);
    begin(Phase::TitleIntro);
    seconds(7.f);
    if (!finish()) return;
    begin(Phase::TitleIdle);
    seconds(2.f);
    if (!finish()) return;

    begin(Phase::BoardShown);
    ASSERT_TRUE(tap(h_->findByTag(TopMenu::kTagNormalButton))) << "no normal game button";
    seconds(3.5f);
    if (!finish()) return;
    begin(Phase::GameWon);
    PlayLayer* g = game();
    ASSERT_NE(g, nullptr) << "no game";
    playToTheEnd(g);
    if (::testing::Test::HasFatalFailure()) return;
    if (!finish()) return;
    begin(Phase::WinScreen);
    seconds(3.f);
    if (!finish()) return;

    begin(Phase::GameLost);
    ASSERT_TRUE(tap(h_->findByTag(PlayLayer::kTagStop))) << "no stop button on the win screen";
    seconds(2.f);
    ASSERT_TRUE(tap(h_->findByTag(TopMenu::kTagExpertButton))) << "no expert game button";
    seconds(5.2f);
    g = game();
    ASSERT_NE(g, nullptr) << "no expert game";
    // Wrong faces until the penalties have used up the time.
    for (int i = 0; i < 60 && g->getGameTime() < g->getTimeLimit() + 1; ++i) {
      const auto& order = g->getAnswerOrder();
      engine::Node* wrong = nullptr;
      for (int k = g->getAnsweredCount() + 1; k < static_cast<int>(order.size()) && !wrong; ++k) {
        wrong = h_->findByTag(g->getBoardPerson(order[k]));
      }
      if (!tap(wrong)) break;
      frame();
    }
    playToTheEnd(g);
    if (::testing::Test::HasFatalFailure()) return;
    if (!finish()) return;
    begin(Phase::LoseScreen);
    seconds(6.f);
    if (!finish()) return;

    begin(Phase::Encyclopedia);
    ASSERT_TRUE(tap(h_->findByTag(PlayLayer::kTagStop))) << "no stop button on the lose screen";
    seconds(2.f);
    ASSERT_TRUE(tap(h_->findByTag(TopMenu::kTagZukanButton))) << "no encyclopedia button";
    seconds(1.f);
    // A first visit may greet with a dialog.
    auto dialogs = h_->findAll<FSAlertLayer>();
    if (!dialogs.empty()) tap(dialogs.back()->findDescendantByTag(102));
    seconds(0.2f);
    h_->touchDown(w / 2.f, h * 0.4f);
    for (int i = 0; i < 40; ++i) {
      h_->touchMove(w / 2.f, h * 0.4f + 10.f * static_cast<float>(i));
      frame();
    }
    h_->touchUp(w / 2.f, h * 0.4f + 400.f);
    seconds(1.5f);
    ASSERT_TRUE(tap(h_->findByTag(20000))) << "no way back from the encyclopedia";
    seconds(2.f);
    if (!finish()) return;

    begin(Phase::Settings);
    ASSERT_TRUE(tap(h_->findByTag(TopMenu::kTagSetting))) << "no settings button";
    seconds(1.5f);
    if (!finish()) return;
  }

  void begin(Phase p) {
    phase_ = p;
    if (hooks_->phaseStarts) hooks_->phaseStarts(p);
  }
  // False after the last phase asked for: the walk ends there.
  bool finish() {
    if (hooks_->phaseEnds) hooks_->phaseEnds(phase_);
    return phase_ != options_.lastPhase;
  }

  void frame() {
    if (::testing::Test::HasFatalFailure()) return;  // the walk goes on without drawing
    engine::Director& d = h_->director();
    const bool compare = (frames_ + 1) % options_.compareEvery == 0;
    const bool draw = compare || options_.firstDrawsEveryFrame;
    d.setRenderContext(draw ? context_ : nullptr);
    d.mainLoop(1.f / 60.f);
    d.setRenderContext(context_);
    ++frames_;
    if (draw && hooks_->afterFrame) hooks_->afterFrame();
    if (!compare) return;
    d.setRenderContext(second_.get());
    d.drawScene();
    d.setRenderContext(context_);
    engine::Image a, b;
    ASSERT_TRUE(first_->readFrame(a)) << "frame " << frames_ << " cannot be read";
    ASSERT_TRUE(second_->readFrame(b)) << "frame " << frames_ << " cannot be read";
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    ++compared_;
    if (hooks_->compare) hooks_->compare(FramePair{a, b, frames_, phase_});
  }
  void seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60.f + 0.5f); ++i) frame();
  }
  bool tap(engine::Node* n) {
    if (!n) return false;
    h_->tapNode(n);
    return true;
  }
  PlayLayer* game() {
    auto games = h_->findAll<PlayLayer>();
    return games.empty() ? nullptr : games.front();
  }
  // Touches the face whose name is shown, to the end of the game.
  void playToTheEnd(PlayLayer* g) {
    for (int guard = 0; guard < 32 && g->getRemainingCount() > 0; ++guard) {
      const auto& order = g->getAnswerOrder();
      const int k = g->getAnsweredCount();
      ASSERT_LT(k, static_cast<int>(order.size()));
      ASSERT_TRUE(tap(h_->findByTag(g->getBoardPerson(order[k])))) << "the face to touch is gone";
      seconds(0.15f);
    }
    ASSERT_EQ(g->getRemainingCount(), 0) << "the game did not end";
  }

  Options options_;
  std::unique_ptr<desktop::GLWindow> window_;
  std::unique_ptr<engine::GLRenderer> first_, second_;
  std::unique_ptr<harness::Harness> h_;
  engine::RenderContext* context_ = nullptr;
  const Hooks* hooks_ = nullptr;
  Phase phase_ = Phase::TitleIntro;
  int frames_ = 0, compared_ = 0;
};

}  // namespace testsupport
