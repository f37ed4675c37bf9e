// The generator gives the same bytes on every run: a second run into a
// fresh folder must reproduce the build's files exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "layout/asset_names.h"
#include "tests/assets/asset_test_util.h"

namespace {

namespace fs = std::filesystem;

TEST(AssetDeterminism, ASecondRunGivesTheSameBytes) {
  const fs::path dir = fs::temp_directory_path() / ("zendara-assets-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const std::string command =
      std::string("\"") + ASSETGEN_EXE + "\" \"" + dir.string() + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  // A sample from every family: faces from both ends and the middle, badges,
  // captions, backgrounds with seeded paper fibres, text, the sheet, and
  // every sound (each has its own seeds and encoder).
  std::vector<std::string> names = {assets::portraitName(1),
                                    assets::portraitName(56),
                                    assets::portraitName(111),
                                    assets::rankBadgeName(0),
                                    assets::rankBadgeName(20),
                                    assets::loseCaptionName(false, 3),
                                    assets::loseCaptionName(true, 5),
                                    "or2.png",
                                    "or5.png",
                                    "title_portrait_wink.png",
                                    "help_text_ja.png",
                                    "help_text_en.png",
                                    "ZUKAN_TSUIKA_J.png",
                                    assets::kContactSheet};
  for (const auto& s : assets::allSounds()) names.push_back(s.name);
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    std::vector<unsigned char> built, again;
    ASSERT_TRUE(assettest::readFile(assettest::assetPath(name), built));
    ASSERT_TRUE(assettest::readFile((dir / name).string(), again));
    EXPECT_EQ(built.size(), again.size());
    EXPECT_TRUE(built == again) << "differs between runs";
  }
  fs::remove_all(dir);
}

// Nothing in a picture may record when it was made.
TEST(AssetDeterminism, PicturesCarryNoTimeStamp) {
  for (const auto& pic : assets::allPictures()) {
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(assettest::readFile(assettest::assetPath(pic.name), bytes)) << pic.name;
    ASSERT_GT(bytes.size(), 8u);
    // Walk the PNG chunks; tIME holds a date, tEXt/iTXt/zTXt may.
    std::size_t pos = 8;
    while (pos + 8 <= bytes.size()) {
      const std::size_t len = (std::size_t(bytes[pos]) << 24) | (bytes[pos + 1] << 16) |
                              (bytes[pos + 2] << 8) | bytes[pos + 3];
      const std::string type(bytes.begin() + pos + 4, bytes.begin() + pos + 8);
      EXPECT_NE(type, "tIME") << pic.name;
      EXPECT_NE(type, "tEXt") << pic.name;
      EXPECT_NE(type, "iTXt") << pic.name;
      EXPECT_NE(type, "zTXt") << pic.name;
      pos += 12 + len;
    }
    EXPECT_EQ(pos, bytes.size()) << pic.name << ": chunks do not end at the end of the file";
  }
}

}  // namespace
