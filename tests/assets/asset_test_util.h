// Helpers of the asset tests: where the generated files are, reading them,
// and walking the frames of an MP3 file.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace assettest {

// The build's assets folder: ctest passes it in ZENDARA_ASSETS.
inline std::string assetsDir() {
  const char* env = std::getenv("ZENDARA_ASSETS");
  if (env && *env) return env;
  return std::string(ZENDARA_BINARY_DIR) + "/assets";
}

inline std::string assetPath(const std::string& name) {
  return assetsDir() + "/" + name;
}

inline bool readFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// What the frame headers of an MPEG-1 Layer III file say.
struct Mp3Scan {
  bool valid = false;
  std::string error;
  int frames = 0;  // every frame, the info frame included
  int sampleRate = 0;
  bool hasId3 = false;
  bool hasInfoFrame = false;  // the LAME "Info" frame of a constant-rate file
  int encoderDelay = 0;       // samples, from the LAME tag
  int padding = 0;            // samples, from the LAME tag
  // Playing time of the music alone (frames less the info frame, the delay
  // and the padding), in seconds.
  double seconds() const {
    const int music = (frames - (hasInfoFrame ? 1 : 0)) * 1152 - encoderDelay - padding;
    return sampleRate ? static_cast<double>(music) / sampleRate : 0;
  }
};

// Walks the file frame by frame from its first byte to its last; any byte
// that is not part of a frame makes the scan invalid.
inline Mp3Scan scanMp3(const std::vector<unsigned char>& d) {
  static const int kBitrates[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                    112, 128, 160, 192, 224, 256, 320, 0};
  static const int kRates[4] = {44100, 48000, 32000, 0};
  Mp3Scan s;
  if (d.size() >= 3 && d[0] == 'I' && d[1] == 'D' && d[2] == '3') {
    s.hasId3 = true;
    s.error = "ID3 tag at the start";
    return s;
  }
  std::size_t pos = 0;
  while (pos < d.size()) {
    if (pos + 4 > d.size()) {
      s.error = "truncated frame header at byte " + std::to_string(pos);
      return s;
    }
    const std::uint32_t h = (std::uint32_t(d[pos]) << 24) | (std::uint32_t(d[pos + 1]) << 16) |
                            (std::uint32_t(d[pos + 2]) << 8) | d[pos + 3];
    if ((h >> 21) != 0x7ff) {
      s.error = "no frame sync at byte " + std::to_string(pos);
      return s;
    }
    const int version = (h >> 19) & 3, layer = (h >> 17) & 3;
    const int bitrate = kBitrates[(h >> 12) & 15], rate = kRates[(h >> 10) & 3];
    const int pad = (h >> 9) & 1;
    if (version != 3 || layer != 1 || bitrate == 0 || rate == 0) {
      s.error = "not an MPEG-1 Layer III frame at byte " + std::to_string(pos);
      return s;
    }
    if (s.sampleRate && rate != s.sampleRate) {
      s.error = "sample rate changes at byte " + std::to_string(pos);
      return s;
    }
    s.sampleRate = rate;
    const std::size_t length = 144 * bitrate * 1000 / rate + pad;
    if (pos + length > d.size()) {
      s.error = "frame runs past the end at byte " + std::to_string(pos);
      return s;
    }
    if (s.frames == 0) {
      // Side information of a stereo MPEG-1 frame is 32 bytes, mono 17.
      const bool mono = ((h >> 6) & 3) == 3;
      const std::size_t tag = pos + 4 + (mono ? 17 : 32);
      if (tag + 144 <= pos + length &&
          (std::string(d.begin() + tag, d.begin() + tag + 4) == "Info" ||
           std::string(d.begin() + tag, d.begin() + tag + 4) == "Xing")) {
        s.hasInfoFrame = true;
        // LAME extension: delay and padding, 12 bits each, 141 bytes on.
        const std::size_t dp = tag + 141;
        s.encoderDelay = (d[dp] << 4) | (d[dp + 1] >> 4);
        s.padding = ((d[dp + 1] & 0x0f) << 8) | d[dp + 2];
      }
    }
    ++s.frames;
    pos += length;
  }
  s.valid = s.frames > 0;
  if (!s.valid) s.error = "no frames";
  return s;
}

}  // namespace assettest
