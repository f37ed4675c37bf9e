// The audio engine: background music and effects, by asset file name. The
// backend does the work: SDL2_mixer on the desktop, a recording one in the
// harness, a silent one when no audio device exists.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void preloadBackgroundMusic(const std::string& file) = 0;
  virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
  virtual void stopBackgroundMusic(bool release) = 0;
  virtual void pauseBackgroundMusic() = 0;
  virtual void resumeBackgroundMusic() = 0;
  virtual void setBackgroundMusicVolume(float volume) = 0;
  virtual bool isBackgroundMusicPlaying() const = 0;
  virtual void preloadEffect(const std::string& file) = 0;
  virtual void playEffect(const std::string& file) = 0;
  // Stops and releases all music and effects.
  virtual void end() = 0;
};

class AudioEngine {
 public:
  static AudioEngine* getInstance();
  // Takes ownership. Null installs the silent backend.
  static void setBackend(std::unique_ptr<AudioBackend> backend);
  static AudioBackend* backend();

  void preloadBackgroundMusic(const std::string& file);
  void playBackgroundMusic(const std::string& file, bool loop = false);
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const { return volume_; }
  bool isBackgroundMusicPlaying() const;
  void preloadEffect(const std::string& file);
  void playEffect(const std::string& file);
  // Shuts the audio down: everything stops and is released.
  void end();

 private:
  float volume_ = 1.f;
};

class SilentAudioBackend : public AudioBackend {
 public:
  void preloadBackgroundMusic(const std::string&) override {}
  void playBackgroundMusic(const std::string&, bool) override { playing_ = true; }
  void stopBackgroundMusic(bool) override { playing_ = false; }
  void pauseBackgroundMusic() override {}
  void resumeBackgroundMusic() override {}
  void setBackgroundMusicVolume(float) override {}
  bool isBackgroundMusicPlaying() const override { return playing_; }
  void preloadEffect(const std::string&) override {}
  void playEffect(const std::string&) override {}
  void end() override { playing_ = false; }

 private:
  bool playing_ = false;
};

// Records every call as one line: "playBackgroundMusic 1384.mp3 loop",
// "playBackgroundMusic jazzjingle.mp3 once", "playEffect bt1.mp3",
// "preloadEffect bt1.mp3", "preloadBackgroundMusic x.mp3",
// "stopBackgroundMusic release" / "stopBackgroundMusic keep",
// "pauseBackgroundMusic", "resumeBackgroundMusic",
// "setBackgroundMusicVolume 0.50", "end".
class RecordingAudioBackend : public AudioBackend {
 public:
  void preloadBackgroundMusic(const std::string& file) override;
  void playBackgroundMusic(const std::string& file, bool loop) override;
  void stopBackgroundMusic(bool release) override;
  void pauseBackgroundMusic() override;
  void resumeBackgroundMusic() override;
  void setBackgroundMusicVolume(float volume) override;
  bool isBackgroundMusicPlaying() const override { return playing_; }
  void preloadEffect(const std::string& file) override;
  void playEffect(const std::string& file) override;
  void end() override;

  const std::vector<std::string>& calls() const { return calls_; }
  void clear() { calls_.clear(); }
  // How many recorded calls start with `prefix` (e.g. "playEffect bt1.mp3").
  int count(const std::string& prefix) const;

 private:
  std::vector<std::string> calls_;
  bool playing_ = false;
};

}  // namespace engine
