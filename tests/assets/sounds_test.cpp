// Every sound is a clean MPEG-1 Layer III file of a plausible length; with
// a decoder at hand, it is also loud enough, never clips, and the looping
// tunes join their end to their start without a gap or a jump.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "layout/asset_names.h"
#include "tests/assets/asset_test_util.h"

#ifdef ZENDARA_HAVE_MPG123
#include <mpg123.h>
#endif

namespace {

using assettest::assetPath;

TEST(AssetSounds, EveryListedSoundIsAnMp3OfPlausibleLength) {
  ASSERT_EQ(assets::allSounds().size(), 11u);
  for (const auto& sound : assets::allSounds()) {
    SCOPED_TRACE(sound.name);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(assettest::readFile(assetPath(sound.name), bytes)) << "missing";
    const auto scan = assettest::scanMp3(bytes);
    ASSERT_TRUE(scan.valid) << scan.error;
    EXPECT_FALSE(scan.hasId3);
    EXPECT_EQ(scan.sampleRate, 44100);
    EXPECT_GE(scan.seconds(), sound.minSeconds);
    EXPECT_LE(scan.seconds(), sound.maxSeconds);
  }
}

// The loops carry the encoder's delay and padding in a LAME info frame, so
// that a gapless decoder trims them and the loop has no silent gap.
TEST(AssetSounds, LoopsCarryGaplessInformation) {
  int loops = 0;
  for (const auto& sound : assets::allSounds()) {
    if (!sound.loops) continue;
    ++loops;
    SCOPED_TRACE(sound.name);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(assettest::readFile(assetPath(sound.name), bytes));
    const auto scan = assettest::scanMp3(bytes);
    ASSERT_TRUE(scan.valid) << scan.error;
    ASSERT_TRUE(scan.hasInfoFrame);
    EXPECT_GT(scan.encoderDelay, 0);
    EXPECT_LT(scan.encoderDelay, 2 * 1152);
    EXPECT_LT(scan.padding, 2 * 1152);
  }
  EXPECT_EQ(loops, 2);
}

#ifdef ZENDARA_HAVE_MPG123

struct Decoded {
  std::vector<float> left, right;
  double seconds() const { return left.size() / 44100.0; }
};

bool decode(const std::string& path, Decoded& out) {
  mpg123_init();
  int err = 0;
  mpg123_handle* h = mpg123_new(nullptr, &err);
  if (!h) return false;
  mpg123_param(h, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
  mpg123_format_none(h);
  mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_FLOAT_32);
  if (mpg123_open(h, path.c_str()) != MPG123_OK) {
    mpg123_delete(h);
    return false;
  }
  std::vector<unsigned char> buf(1 << 16);
  for (;;) {
    size_t done = 0;
    const int r = mpg123_read(h, buf.data(), buf.size(), &done);
    const float* f = reinterpret_cast<const float*>(buf.data());
    for (size_t i = 0; i + 1 < done / sizeof(float); i += 2) {
      out.left.push_back(f[i]);
      out.right.push_back(f[i + 1]);
    }
    if (r == MPG123_DONE) break;
    if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
      mpg123_close(h);
      mpg123_delete(h);
      return false;
    }
  }
  mpg123_close(h);
  mpg123_delete(h);
  return !out.left.empty();
}

double rmsDb(const Decoded& d, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += d.left[i] * d.left[i] + d.right[i] * d.right[i];
  return 10 * std::log10(sum / (2.0 * (to - from)) + 1e-20);
}

TEST(AssetSounds, DecodedSoundsAreAudibleAndDoNotClip) {
  for (const auto& sound : assets::allSounds()) {
    SCOPED_TRACE(sound.name);
    Decoded d;
    ASSERT_TRUE(decode(assetPath(sound.name), d));
    float peak = 0;
    for (std::size_t i = 0; i < d.left.size(); ++i) {
      peak = std::max(peak, std::max(std::fabs(d.left[i]), std::fabs(d.right[i])));
    }
    EXPECT_LT(peak, 0.99f) << "clips";
    EXPECT_GT(peak, 0.3f) << "too quiet to hear over the music";
    EXPECT_GT(rmsDb(d, 0, d.left.size()), -40.0);
    // The decoder agrees with the frame count.
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(assettest::readFile(assetPath(sound.name), bytes));
    EXPECT_NEAR(d.seconds(), assettest::scanMp3(bytes).seconds(), 0.001);
  }
}

// A loop is heard end to start: neither end may fall silent (a gap), and
// the last sample must lead into the first without a jump larger than the
// music's own steps there (a click).
TEST(AssetSounds, LoopsJoinSeamlessly) {
  for (const auto& sound : assets::allSounds()) {
    if (!sound.loops) continue;
    SCOPED_TRACE(sound.name);
    Decoded d;
    ASSERT_TRUE(decode(assetPath(sound.name), d));
    const std::size_t n = d.left.size(), w = 4410;  // 100 ms
    ASSERT_GT(n, 4 * w);
    const double head = rmsDb(d, 0, w), tail = rmsDb(d, n - w, n);
    EXPECT_GT(head, -40.0) << "silence at the start";
    EXPECT_GT(tail, -40.0) << "silence at the end";
    // The music's own sample-to-sample steps on both sides of the join.
    auto meanStep = [&](const std::vector<float>& c) {
      double sum = 0;
      for (std::size_t i = 1; i < w; ++i) sum += std::fabs(c[i] - c[i - 1]);
      for (std::size_t i = n - w + 1; i < n; ++i) sum += std::fabs(c[i] - c[i - 1]);
      return sum / (2 * (w - 1));
    };
    EXPECT_LT(std::fabs(d.left[0] - d.left[n - 1]), 4 * meanStep(d.left));
    EXPECT_LT(std::fabs(d.right[0] - d.right[n - 1]), 4 * meanStep(d.right));
  }
}

#endif  // ZENDARA_HAVE_MPG123

}  // namespace
