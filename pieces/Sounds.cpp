#include "pieces/Sounds.h"

#include "engine/audio.h"

namespace pieces {

void playClick(int soundFlag) {
  if (soundFlag != 1) return;
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  audio->preloadEffect(kClickSound);
  audio->playEffect(kClickSound);
}

void startTitleTune(int soundFlag, TitleTuneFrom from) {
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  if (from == TitleTuneFrom::Game) audio->stopBackgroundMusic(true);
  if (soundFlag != 1) return;
  if (from == TitleTuneFrom::Encyclopedia) audio->stopBackgroundMusic(true);
  if (from != TitleTuneFrom::Game) audio->end();
  audio->setBackgroundMusicVolume(0.5f);
  if (from != TitleTuneFrom::Encyclopedia) audio->preloadBackgroundMusic(kTitleTune);
  audio->playBackgroundMusic(kTitleTune, false);
}

}  // namespace pieces
