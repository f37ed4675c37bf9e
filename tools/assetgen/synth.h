// A small synthesiser of the instruments of the period: plucked koto and
// shamisen strings (Karplus-Strong), a breathy bamboo flute, taiko and
// smaller drums, bells and wooden clappers. Everything is seeded, so a run
// always gives the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen::synth {

inline constexpr int kRate = 44100;

struct Stereo {
  std::vector<float> left, right;
  explicit Stereo(std::size_t frames = 0) : left(frames, 0.f), right(frames, 0.f) {}
  std::size_t frames() const { return left.size(); }
  void ensure(std::size_t frames);
  // Adds a mono signal at sample offset `at`, panned (-1 left .. 1 right).
  void add(const std::vector<float>& mono, std::size_t at, double gain, double pan);
  void mix(const Stereo& other, double gain);
};

enum class Instrument {
  kKoto,
  kShamisen,
  kFlute,     // shakuhachi-like
  kTaiko,     // big drum
  kTaikoRim,  // the rim of the big drum
  kShime,     // small tight drum
  kKane,      // small hand gong
  kBell,      // temple bell / rin
  kClapper,   // hyoshigi
};

// One sounding note: frequency (or pitch of a drum), length the note is
// held for, loudness 0..1.
std::vector<float> voice(Instrument ins, double freq, double seconds, double velocity,
                         std::uint32_t seed);

// Note names such as "D4", "Bb3", "F#5" to frequency (A4 = 440 Hz).
double noteFrequency(const std::string& name);

// A part written as tokens "NOTE:LEN" (LEN in sixteenths), "r:LEN" for a
// rest and "D4+A4:LEN" for a chord, placed from `startBeat` on.
struct Part {
  Instrument instrument;
  std::string notes;
  double startBeat = 0;
  double velocity = 0.8;
  double pan = 0;
  double reverb = 0.2;  // send to the room
  double hold = 0;      // 0: each note rings as long as it is written
};

struct Tune {
  double bpm = 120;
  double beats = 0;        // length of the piece (the loop length when looping)
  double tailSeconds = 2;  // extra time for the last notes to ring
  bool loop = false;
  std::vector<Part> parts;
};

// Renders the tune to stereo samples. A looping tune is exactly `beats`
// long, with the ringing tails folded back onto its start so that the end
// joins the start; it begins 12 ms before its first downbeat.
Stereo render(const Tune& tune);

// Scales the loudest sample to `peak`.
void normalise(Stereo& s, double peak);
// Brings the tune to a mean level (dBFS) and holds its peaks under `ceiling`
// with a smooth gain (a few milliseconds down ahead of a peak, slowly back
// up after it) rather than by clipping. A loop is treated as a circle.
void master(Stereo& s, double rmsDb, double ceiling, bool loop);
// Short raised-cosine fades at both ends (seconds).
void fadeEnds(Stereo& s, double in, double out);

}  // namespace assetgen::synth
