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

// A PNG whose pixels are indices into a palette (colour type 3 in IHDR).
bool isPalettePng(const std::vector<unsigned char>& b) {
  return b.size() > 25 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G' && b[25] == 3;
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
// smaller than the PNG and close to it; a palette PNG smaller than the
// game's own, with every alpha value kept and its colours within a few
// levels; every other picture shows the same pixels as the game's own PNG.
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
    if (!isJpeg(web) && !isPalettePng(web)) {
      EXPECT_TRUE(a.rgba == b.rgba) << "the web PNG shows other pixels";
      continue;
    }
    EXPECT_LT(web.size(), own.size());
    double sum = 0;
    int worstAlpha = 255, worstColour = 0, alphaOff = 0, seen = 0;
    for (std::size_t i = 0; i < b.rgba.size(); i += 4) {
      worstAlpha = std::min<int>(worstAlpha, b.rgba[i + 3]);
      alphaOff += a.rgba[i + 3] != b.rgba[i + 3];
      // The colour of a pixel no one sees does not count.
      if (b.rgba[i + 3] == 0) continue;
      ++seen;
      for (int k = 0; k < 3; ++k) {
        const int d = std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k]));
        sum += d;
        worstColour = std::max(worstColour, d);
      }
    }
    const double mean = seen ? sum / (3.0 * seen) : 0;
    if (isJpeg(web)) {
      ++jpegs;
      EXPECT_EQ(worstAlpha, 255) << "a picture with transparency went to JPEG";
      EXPECT_LT(mean, 2.5) << "mean difference per channel";
    } else {
      EXPECT_EQ(alphaOff, 0) << "pixels whose transparency changed";
      EXPECT_LE(worstColour, 12) << "worst difference of a colour channel";
      EXPECT_LT(mean, 0.5) << "mean difference per channel";
    }
  }
  // The backgrounds at least: they are what JPEG is for.
  EXPECT_GE(jpegs, 6);
}

// The lost game's captions (paper, ink and a seal over transparency, the
// largest pictures with alpha) go as palettes.
TEST(WebAssets, LoseCaptionsGoAsPalettes) {
  for (bool english : {false, true}) {
    for (int k = 1; k <= assets::kLoseCaptions; ++k) {
      const std::string name = assets::loseCaptionName(english, k);
      SCOPED_TRACE(name);
      std::vector<unsigned char> web;
      ASSERT_TRUE(assettest::readFile(webDir() + "/" + name, web));
      EXPECT_TRUE(isPalettePng(web));
    }
  }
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
