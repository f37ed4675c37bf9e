// The sounds the screens share: a button's click and the start of the
// title's tune. Nothing plays with the sound off (a sound flag other than 1).
#pragma once

namespace pieces {

constexpr const char* kClickSound = "bt1.mp3";
constexpr const char* kTitleTune = "jazzjingle.mp3";

// A button's click.
void playClick(int soundFlag);

// Where the title's tune starts from. The tune is the same, once at half
// volume; what happens to the music before it depends on the screen left.
enum class TitleTuneFrom {
  // The title itself: the audio is ended first, so the intro's sounds go.
  Title,
  // Back from a game: its music is stopped and released, with the sound off
  // too, then the tune is loaded and played.
  Game,
  // Back from the encyclopedia: its music is stopped and released and the
  // audio ended; the tune plays without loading it first.
  Encyclopedia,
};
void startTitleTune(int soundFlag, TitleTuneFrom from);

}  // namespace pieces
