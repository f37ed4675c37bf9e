// The web page's set of pictures and sounds (the generator's --web folder):
// exactly what the game loads, opaque pictures as JPEG only where they look
// like the PNG, tunes at the phone rate and every effect as made.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "layout/asset_names.h"
#include "tests/assets/asset_test_util.h"

namespace {

std::string webDir() {
  return std::string(ZENDARA_BINARY_DIR) + "/web-assets";
}

struct Pixels {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

bool decode(const std::vector<unsigned char>& bytes, Pixels& out) {
  int channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> p(
      stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &out.width, &out.height,
                            &channels, 4),
      stbi_image_free);
  if (!p) return false;
  out.rgba.assign(p.get(), p.get() + static_cast<std::size_t>(out.width) * out.height * 4);
  return true;
}

bool isJpeg(const std::vector<unsigned char>& b) {
  return b.size() > 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff;
}

// Bitrate of the first audio frame after the info frame, in kbit/s, and
// the channel mode (3: mono).
void firstFrame(const std::vector<unsigned char>& d, int& kbps, int& mode) {
  static const int kBitrates[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                    112, 128, 160, 192, 224, 256, 320, 0};
  static const int kRates[4] = {44100, 48000, 32000, 0};
  kbps = mode = -1;
  std::size_t at = 0;
  for (int frame = 0; frame < 2 && at + 4 <= d.size(); ++frame) {
    if (d[at] != 0xff || (d[at + 1] & 0xe0) != 0xe0) return;
    const int rate = kBitrates[d[at + 2] >> 4];
    const int sampleRate = kRates[(d[at + 2] >> 2) & 3];
    if (rate == 0 || sampleRate == 0) return;
    kbps = rate;
    mode = d[at + 3] >> 6;
    at += 144000 * rate / sampleRate + ((d[at + 2] >> 1) & 1);
  }
}

TEST(WebAssets, HoldExactlyWhatTheGameLoads) {
  std::set<std::string> want;
  for (const auto& p : assets::allPictures()) {
    if (!assets::desktopOnly(p.name)) want.insert(p.name);
  }
  for (const auto& s : assets::allSounds()) want.insert(s.name);
  std::set<std::string> got;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(webDir(), ec)) {
    if (e.is_regular_file()) got.insert(e.path().filename().string());
  }
  ASSERT_FALSE(ec) << webDir() << ": " << ec.message();
  EXPECT_EQ(got, want);
  EXPECT_EQ(got.count(assets::kContactSheet), 0u);
  for (int size : {32, 192, 512}) {
    std::vector<unsigned char> icon;
    ASSERT_TRUE(
        assettest::readFile(webDir() + "/icons/icon-" + std::to_string(size) + ".png", icon));
    Pixels px;
    ASSERT_TRUE(decode(icon, px)) << size;
    EXPECT_EQ(px.width, size);
    EXPECT_EQ(px.height, size);
  }
}

// A JPEG only for a picture that is opaque (no alpha to lose), at its size,
// smaller than the PNG and close to it; every other picture shows the same
// pixels as the game's own PNG.
TEST(WebAssets, PicturesLookLikeTheGamesOwn) {
  int jpegs = 0;
  for (const auto& pic : assets::allPictures()) {
    if (assets::desktopOnly(pic.name)) continue;
    SCOPED_TRACE(pic.name);
    std::vector<unsigned char> web, own;
    ASSERT_TRUE(assettest::readFile(webDir() + "/" + pic.name, web));
    ASSERT_TRUE(assettest::readFile(assettest::assetPath(pic.name), own));
    Pixels a, b;
    ASSERT_TRUE(decode(web, a));
    ASSERT_TRUE(decode(own, b));
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    if (!isJpeg(web)) {
      EXPECT_TRUE(a.rgba == b.rgba) << "the web PNG shows other pixels";
      continue;
    }
    ++jpegs;
    EXPECT_LT(web.size(), own.size());
    double sum = 0;
    int worstAlpha = 255;
    for (std::size_t i = 0; i < b.rgba.size(); i += 4) {
      worstAlpha = std::min<int>(worstAlpha, b.rgba[i + 3]);
      for (int k = 0; k < 3; ++k) sum += std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k]));
    }
    EXPECT_EQ(worstAlpha, 255) << "a picture with transparency went to JPEG";
    const double mean = sum / (3.0 * a.width * a.height);
    EXPECT_LT(mean, 2.5) << "mean difference per channel";
  }
  // The backgrounds at least: they are what JPEG is for.
  EXPECT_GE(jpegs, 6);
}

TEST(WebAssets, TunesAtThePhoneRateEffectsAsMade) {
  for (const auto& sound : assets::allSounds()) {
    SCOPED_TRACE(sound.name);
    std::vector<unsigned char> web, own;
    ASSERT_TRUE(assettest::readFile(webDir() + "/" + sound.name, web));
    ASSERT_TRUE(assettest::readFile(assettest::assetPath(sound.name), own));
    const assettest::Mp3Scan scan = assettest::scanMp3(web);
    ASSERT_TRUE(scan.valid) << scan.error;
    EXPECT_TRUE(scan.hasInfoFrame) << "the gapless information is gone";
    EXPECT_NEAR(scan.seconds(), assettest::scanMp3(own).seconds(), 0.01);
    if (!assets::isTune(sound)) {
      EXPECT_TRUE(web == own);
      continue;
    }
    int kbps = 0, mode = 0;
    firstFrame(web, kbps, mode);
    EXPECT_EQ(kbps, assets::kWebTuneKbps);
    EXPECT_EQ(scan.sampleRate, assets::kWebTuneRate);
    EXPECT_EQ(mode, 3) << "not mono";
  }
}

}  // namespace
