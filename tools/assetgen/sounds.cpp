// The game's sounds: the tunes written out note by note in the scales of the
// period (yo, in and hirajoshi pentatonics), the effects built from single
// strokes, and the MP3 encoding with fixed settings.
#include "tools/assetgen/sounds.h"

#include <lame/lame.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "layout/asset_names.h"
#include "tools/assetgen/synth.h"

namespace assetgen {

namespace {

using synth::Instrument;
using synth::Part;
using synth::Stereo;
using synth::Tune;

std::string repeat(const std::string& bar, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += bar + " ";
  return s;
}

// --- tunes ---

// Title: a festival tune in D yo (D E G A B), played once.
Tune titleTune() {
  Tune t;
  t.bpm = 126;
  t.beats = 16 * 4;
  t.tailSeconds = 2.5;
  const std::string melody =
      "r:32 "
      "D5:2 E5:2 G5:4 A5:4 G5:2 E5:2  D5:4 E5:2 D5:2 B4:8  A4:2 B4:2 D5:4 E5:4 G5:2 E5:2  "
      "D5:12 r:4 "
      "D5:2 E5:2 G5:4 A5:4 B5:2 A5:2  G5:4 A5:2 G5:2 E5:8  D5:2 E5:2 G5:2 E5:2 D5:4 B4:4  "
      "A4:4 B4:4 D5:8 "
      "A5!:4 A5:4 B5:4 A5:4  G5:2 A5:2 G5:2 E5:2 D5:8  E5!:4 E5:4 G5:4 E5:4  "
      "D5:2 E5:2 D5:2 B4:2 A4:8 "
      "D5:2 E5:2 G5:2 A5:2 B5!:4 A5:4  D5+A5+D6!:16";
  const std::string chords =
      "r:32 "
      "D4+A4:8 E4+B4:8  D4+A4:8 G3+D4:8  A3+E4:8 D4+A4:8  D4+A4:16 "
      "D4+A4:8 E4+B4:8  G3+D4:8 E4+B4:8  D4+A4:8 G3+D4:8  A3+E4:8 D4+A4:8 "
      "A3+E4:8 A3+E4:8  G3+D4:8 D4+A4:8  E3+B3:8 E4+B4:8  D4+A4:8 A3+E4:8 "
      "D4+A4:8 G3+D4:8  D3+A3+D4!:16";
  const std::string d = "D3:2 A3:2 D4:2 A3:2 D3:2 A3:2 D4:2 E4:2";
  const std::string g = "G3:2 D4:2 G4:2 D4:2 G3:2 D4:2 G4:2 A4:2";
  const std::string a = "A3:2 E4:2 A4:2 E4:2 A3:2 E4:2 A4:2 B4:2";
  const std::string e = "E3:2 B3:2 E4:2 B3:2 E3:2 B3:2 E4:2 G4:2";
  const std::string riff = repeat(d, 4) + a + " " + d + " " + d + " " + g + " " + d + " " + a +
                           " " + a + " " + g + " " + e + " " + d + " " + d + " D3!:4 r:12";
  const std::string drumBar = "A2!:4 r:4 A2:4 r:2 A2~:2 ";
  const std::string taiko = "A2!:4 r:4 A2!:4 r:4 " + repeat(drumBar, 6) +
                            "A2!:4 r:4 A2:4 A2:2 A2:2 " + repeat(drumBar, 6) +
                            "A2:2 A2:2 A2:2 A2:2 A2!:2 A2:2 A2!:2 A2:2 A2!:4 A2!:4 r:8";
  t.parts = {
      {Instrument::kKoto, melody, 0, 0.85, -0.15, 0.3},
      {Instrument::kKoto, chords, 0, 0.42, 0.35, 0.35},
      {Instrument::kShamisen, riff, 0, 0.36, 0.4, 0.12},
      {Instrument::kTaiko, taiko, 0, 0.7, 0, 0.25},
      {Instrument::kShime, repeat("A4:2 A4~:2 A4~:2 A4~:2", 28), 4, 0.22, -0.45, 0.1},
      {Instrument::kKane, repeat("r:4 C6:4 r:4 C6~:4", 13), 8, 0.16, 0.55, 0.15},
      {Instrument::kBell, "D5:16", 60, 0.5, 0, 0.5},
  };
  return t;
}

// Game: a driving loop in A hirajoshi (A B C E F), sixteen bars.
Tune gameTune() {
  Tune t;
  t.bpm = 140;  // 18900 samples a beat
  t.beats = 16 * 4;
  t.loop = true;
  t.tailSeconds = 3;
  const std::string a = "A3!:2 A3~:1 A3~:1 E4:2 A3:2 C4:2 A3:2 B3:2 E3:2";
  const std::string f = "F3!:2 F3~:1 F3~:1 C4:2 F3:2 A3:2 F3:2 E3:2 C3:2";
  const std::string e = "E3!:2 E3~:1 E3~:1 B3:2 E3:2 F3:2 E3:2 C3:2 B2:2";
  const std::string bars[16] = {a, a, a, a, f, f, e, e, a, a, f, f, a, a, e, e};
  std::string riff;
  for (const auto& b : bars) riff += b + " ";
  const std::string melody =
      "r:32 "
      "A4:4 C5:4 B4:4 A4:4  E5:8 F5:4 E5:4  C5:4 B4:4 A4:4 B4:4  C5:12 r:4 "
      "B4:2 C5:2 E5:4 B4:4 C5:4  B4:8 E4:8 "
      "A4:2 B4:2 C5:2 E5:2 F5:4 E5:4  A5!:8 E5:8 "
      "F5:4 E5:4 C5:4 A4:4  C5:8 B4:4 A4:4  E5:4 F5:2 E5:2 C5:4 B4:4  A4:12 r:4 "
      "B4:2 C5:2 B4:2 A4:2 E4:4 F4:4  E4:8 r:8";
  const std::string beat = "A2!:4 r:2 A2~:2 A2:4 r:4 ";
  const std::string fill = "A2!:2 A2:2 A2:2 A2:2 A2!:4 A2:2 A2:2 ";
  const std::string taiko = repeat(beat, 7) + fill + repeat(beat, 7) + fill;
  t.parts = {
      {Instrument::kShamisen, riff, 0, 0.5, 0.3, 0.12},
      {Instrument::kKoto, melody, 0, 0.8, -0.25, 0.3},
      {Instrument::kTaiko, taiko, 0, 0.7, 0, 0.2},
      {Instrument::kTaikoRim, repeat("r:6 C4:2 r:6 C4:2", 16), 0, 0.35, -0.2, 0.1},
      {Instrument::kShime, repeat("E4:2 E4~:1 E4~:1", 64), 0, 0.2, -0.5, 0.08},
      {Instrument::kKane, repeat("r:4 C#6:4 r:4 C#6~:4", 8), 32, 0.14, 0.55, 0.12},
  };
  return t;
}

// Encyclopedia: a calm loop in G yo (G A C D E): koto arpeggios under a flute.
Tune encyclopediaTune() {
  Tune t;
  t.bpm = 84;  // 31500 samples a beat
  t.beats = 12 * 4;
  t.loop = true;
  t.tailSeconds = 4;
  const std::string g = "G3:2 D4:2 G4:2 A4:2 D5:2 A4:2 G4:2 D4:2";
  const std::string c = "C4:2 G4:2 C5:2 D5:2 G5~:2 D5:2 C5:2 G4:2";
  const std::string a = "A3:2 E4:2 A4:2 C5:2 E5~:2 C5:2 A4:2 E4:2";
  const std::string e = "E3:2 A3:2 E4:2 G4:2 A4:2 G4:2 E4:2 A3:2";
  const std::string d = "D3:2 A3:2 D4:2 E4:2 A4:2 E4:2 D4:2 A3:2";
  const std::string bars[12] = {g, g, c, a, e, c, d, g, g, c, a, d};
  std::string arp;
  for (const auto& b : bars) arp += b + " ";
  const std::string flute =
      "D5:8 E5:4 D5:4  G4:12 r:4  C5:8 D5:4 E5:4  A4:12 r:4 "
      "E5:8 G5:4 E5:4  D5:8 C5:8  A4:8 C5:4 D5:4  G4:12 r:4 "
      "r:4 D5:4 E5:4 G5:4  A5:8 G5:4 E5:4  D5:8 C5:4 A4:4  D5:12 r:4";
  const std::string bass =
      "G2:16 G2:16 C3:16 A2:16 E2:16 C3:16 D3:16 G2:16 G2:16 C3:16 A2:16 D3:16";
  t.parts = {
      {Instrument::kKoto, arp, 0, 0.5, -0.3, 0.35},
      {Instrument::kKoto, bass, 0, 0.45, 0.1, 0.3},
      {Instrument::kFlute, flute, 0, 0.42, 0.2, 0.45},
      {Instrument::kBell, "G5:64 G5~:64 G5:64", 0, 0.22, 0.4, 0.5},
  };
  return t;
}

// Lost game: a slow lament in D in-scale (D Eb G A Bb).
Tune endTune() {
  Tune t;
  t.bpm = 70;  // 37800 samples a beat
  t.beats = 8 * 4;
  t.tailSeconds = 3.5;
  const std::string koto =
      "D4+A4:8 Bb4:4 A4:4  G4:4 A4:4 Eb4:4 D4:4 "
      "D3:4 A3:4 D4:8  G3:4 D4:4 G4:8  Bb3:4 D4:4 G4:8  A3:4 Eb4:4 A4:8  G3:4 D4:4 Bb4:8 "
      "D3+A3+D4:16";
  const std::string flute =
      "r:32 A4:8 Bb4:4 A4:4  G4:8 Eb4:4 D4:4  D5:8 Eb5:4 D5:4  Bb4:8 A4:8  G4:4 A4:4 Bb4:4 A4:4 "
      "D4:16";
  t.parts = {
      {Instrument::kKoto, koto, 0, 0.6, -0.25, 0.4},
      {Instrument::kFlute, flute, 0, 0.55, 0.15, 0.5},
      {Instrument::kBell, "D5~:112 D5:16", 0, 0.3, 0.3, 0.5},
  };
  return t;
}

// Win: a rising run, a strike, and a ringing chord.
Tune winFanfare() {
  Tune t;
  t.bpm = 150;
  t.beats = 6;
  t.tailSeconds = 1.2;
  t.parts = {
      {Instrument::kKoto, "D4:1 E4:1 G4:1 A4:1 B4:1 D5:1 E5:1 G5:1 A5!:4 r:4 D5+A5+D6!:8", 0, 0.9,
       -0.2, 0.3},
      {Instrument::kShamisen, "D4:2 D4:2 A4:2 A4:2 D5!:4 r:4 D4+A4!:8", 0, 0.5, 0.3, 0.15},
      {Instrument::kTaiko, "A2:2 A2:2 A2:2 A2:2 A2!:4 r:4 A2!:8", 0, 0.9, 0, 0.25},
      {Instrument::kKane, "r:8 C6:4 r:4 C6!:8", 0, 0.3, 0.5, 0.2},
      {Instrument::kBell, "r:16 D6:8", 0, 0.5, 0, 0.4},
  };
  return t;
}

Tune startChime() {
  Tune t;
  t.bpm = 120;
  t.beats = 3;
  t.tailSeconds = 0.8;
  t.parts = {
      {Instrument::kKoto, "D5:1 E5:1 G5:1 A5:1", 0, 0.6, -0.2, 0.3},
      {Instrument::kBell, "A5:4 D6!:8", 0, 0.8, 0.1, 0.35},
  };
  return t;
}

Tune medalTune() {
  Tune t;
  t.bpm = 160;
  t.beats = 4;
  t.tailSeconds = 0.8;
  t.parts = {
      {Instrument::kKoto, "D5:1 E5:1 G5:1 A5:1 B5:1 D6:1 E6:1 G6:1", 0, 0.7, -0.3, 0.35},
      {Instrument::kBell, "r:8 D6!:8", 0, 0.8, 0.2, 0.4},
      {Instrument::kKane, "r:8 A6:4", 0, 0.35, 0.4, 0.3},
  };
  return t;
}

Tune correctPing() {
  Tune t;
  t.bpm = 120;
  t.beats = 0.5;
  t.tailSeconds = 0.2;
  t.parts = {
      {Instrument::kKoto, "A5!:2", 0, 0.9, 0, 0.15},
      {Instrument::kKane, "E6:2", 0, 0.28, 0, 0.1},
  };
  return t;
}

Tune wrongBuzz() {
  Tune t;
  t.bpm = 140;
  t.beats = 1;
  t.tailSeconds = 0.15;
  t.parts = {
      {Instrument::kShamisen, "E3!:1 Bb2!:3", 0, 1.0, 0, 0.1},
      {Instrument::kTaikoRim, "C4:1 C4:3", 0, 0.6, 0, 0.05},
  };
  return t;
}

Tune click() {
  Tune t;
  t.bpm = 120;
  t.beats = 0.25;
  t.tailSeconds = 0.05;
  t.parts = {{Instrument::kClapper, "C5:1", 0, 1.0, 0, 0.05}};
  return t;
}

Tune stampThud() {
  Tune t;
  t.bpm = 120;
  t.beats = 0.6;
  t.tailSeconds = 0.15;
  t.parts = {
      {Instrument::kTaiko, "C3:1", 0, 1.0, 0, 0.1, 0},
      {Instrument::kTaikoRim, "C3:1", 0, 0.8, 0, 0.05},
      {Instrument::kShime, "A3~:1", 0, 0.5, 0, 0.05},
  };
  return t;
}

// --- encoding ---

bool writeMp3(const Stereo& s, const std::string& path, int kbps, bool mono, int rate) {
  lame_global_flags* gf = lame_init();
  if (!gf) return false;
  lame_set_num_channels(gf, mono ? 1 : 2);
  lame_set_in_samplerate(gf, synth::kRate);
  lame_set_out_samplerate(gf, rate);
  lame_set_VBR(gf, vbr_off);
  lame_set_brate(gf, kbps);
  lame_set_mode(gf, mono ? MONO : JOINT_STEREO);
  lame_set_quality(gf, 2);
  // The LAME info frame carries the encoder delay and padding, which lets
  // gapless decoders loop the music seamlessly; no ID3 tag, so no dates.
  lame_set_bWriteVbrTag(gf, 1);
  lame_set_write_id3tag_automatic(gf, 0);
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    return false;
  }
  const int n = static_cast<int>(s.frames());
  std::vector<unsigned char> out(static_cast<std::size_t>(1.25 * n + 7200) + 16384);
  std::vector<float> mixed;
  if (mono) {
    mixed.resize(s.left.size());
    for (std::size_t i = 0; i < mixed.size(); ++i) mixed[i] = 0.5f * (s.left[i] + s.right[i]);
  }
  int used = lame_encode_buffer_ieee_float(gf, mono ? mixed.data() : s.left.data(),
                                           mono ? nullptr : s.right.data(), n, out.data(),
                                           static_cast<int>(out.size()));
  if (used < 0) {
    lame_close(gf);
    return false;
  }
  const int flushed = lame_encode_flush(gf, out.data() + used, static_cast<int>(out.size()) - used);
  if (flushed < 0) {
    lame_close(gf);
    return false;
  }
  used += flushed;
  unsigned char tag[4096];
  const std::size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
  lame_close(gf);
  if (tagSize == 0 || tagSize > static_cast<std::size_t>(used)) return false;
  std::copy(tag, tag + tagSize, out.begin());  // over the placeholder frame
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, used, f) == static_cast<std::size_t>(used);
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool writeSounds(const std::string& dir, const std::string& webDir) {
  struct Job {
    const char* name;
    std::function<Tune()> make;
    double peak;   // highest sample
    double level;  // tunes: mean level in dBFS (they play at half volume); 0: effects
  };
  const std::vector<Job> jobs = {
      {"bt1.mp3", click, 0.6, 0},
      {"button58.mp3", correctPing, 0.7, 0},
      {"button56.mp3", wrongBuzz, 0.7, 0},
      {"medal.mp3", medalTune, 0.75, 0},
      {"hanko.mp3", stampThud, 0.85, 0},
      {"one01.mp3", startChime, 0.75, 0},
      {"soundlogo30.mp3", winFanfare, 0.85, -19},
      {"jazzjingle.mp3", titleTune, 0.85, -19},
      {"endtheme.mp3", endTune, 0.85, -19},
      {"1384.mp3", gameTune, 0.85, -19},
      {"640.mp3", encyclopediaTune, 0.85, -19},
  };
  std::atomic<bool> ok{true};
  for (const auto& sound : assets::allSounds()) {
    bool found = false;
    for (const auto& j : jobs) found = found || std::string(j.name) == sound.name;
    if (!found) {
      std::fprintf(stderr, "assetgen: no recipe for %s\n", sound.name);
      ok = false;
    }
  }
  // Each sound is independent (its own seeds, its own encoder), so a few
  // workers share them; the output does not depend on who made what.
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next++) < jobs.size();) {
      const Job& job = jobs[i];
      const Tune tune = job.make();
      Stereo s = synth::render(tune);
      // Headroom below full scale: the encoder overshoots peaks a little.
      if (job.level < 0) {
        synth::master(s, job.level, job.peak, tune.loop);
      } else {
        synth::normalise(s, job.peak);
      }
      if (tune.loop) {
        // Only a breath at the joins, against a decoder that plays the
        // encoder's padding.
        synth::fadeEnds(s, 0.002, 0.002);
      } else {
        synth::fadeEnds(s, 0.001, std::fmin(0.4, tune.tailSeconds * 0.5));
      }
      if (!writeMp3(s, dir + "/" + job.name, 128, false, synth::kRate)) {
        std::fprintf(stderr, "assetgen: cannot encode %s\n", job.name);
        ok = false;
      }
      // The web page's copy: effects stay as they are; tunes are for a
      // phone's speaker.
      bool forSpeaker = false;
      for (const auto& a : assets::allSounds()) {
        if (a.name == std::string(job.name)) forSpeaker = assets::isTune(a);
      }
      if (!webDir.empty() &&
          !writeMp3(s, webDir + "/" + job.name, forSpeaker ? assets::kWebTuneKbps : 128, forSpeaker,
                    forSpeaker ? assets::kWebTuneRate : synth::kRate)) {
        std::fprintf(stderr, "assetgen: cannot encode %s for the web\n", job.name);
        ok = false;
      }
    }
  };
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
  std::vector<std::thread> pool;
  for (unsigned i = 0; i < workers; ++i) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  return ok;
}

}  // namespace assetgen
