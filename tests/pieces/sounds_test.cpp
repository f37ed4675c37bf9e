// The click and the title's tune, as every screen plays them.
#include "pieces/Sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/harness.h"

namespace {

using Calls = std::vector<std::string>;

TEST(SharedSounds, TheClickPlaysOnlyWithTheSoundOn) {
  harness::Harness h;
  pieces::playClick(1);
  EXPECT_EQ(h.audio().calls(), (Calls{"preloadEffect bt1.mp3", "playEffect bt1.mp3"}));
  for (int silent : {0, -1, 2}) {
    h.audio().clear();
    pieces::playClick(silent);
    EXPECT_TRUE(h.audio().calls().empty()) << "sound flag " << silent;
  }
}

// The recorded calls are what the sound backends see: the tune plays once at
// half volume from every screen, and each screen leaves the music its own way.
TEST(SharedSounds, TheTitleTuneFromEveryScreen) {
  using From = pieces::TitleTuneFrom;
  const struct {
    const char* what;
    From from;
    int soundFlag;
    Calls calls;
  } kCases[] = {
      {"the title",
       From::Title,
       1,
       {"end", "setBackgroundMusicVolume 0.50", "preloadBackgroundMusic jazzjingle.mp3",
        "playBackgroundMusic jazzjingle.mp3 once"}},
      {"the title, silent", From::Title, 0, {}},
      {"a game",
       From::Game,
       1,
       {"stopBackgroundMusic release", "setBackgroundMusicVolume 0.50",
        "preloadBackgroundMusic jazzjingle.mp3", "playBackgroundMusic jazzjingle.mp3 once"}},
      {"a game, silent: its music still stops", From::Game, 0, {"stopBackgroundMusic release"}},
      {"the encyclopedia",
       From::Encyclopedia,
       1,
       {"stopBackgroundMusic release", "end", "setBackgroundMusicVolume 0.50",
        "playBackgroundMusic jazzjingle.mp3 once"}},
      {"the encyclopedia, silent", From::Encyclopedia, 0, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    harness::Harness h;
    pieces::startTitleTune(c.soundFlag, c.from);
    EXPECT_EQ(h.audio().calls(), c.calls);
  }
}

}  // namespace
