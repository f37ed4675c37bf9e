// Every picture the game loads exists as a PNG of the size the screens
// assume, and the pictures with a job to do do it: opaque backgrounds and
// faces, a transparent placeholder, stretchable button middles, a wink that
// changes only the eyes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/texture.h"
#include "layout/asset_names.h"
#include "tests/assets/asset_test_util.h"

namespace {

using assettest::assetPath;

bool load(const std::string& name, engine::Image& image) {
  return engine::decodePNG(assetPath(name), image);
}

unsigned char alphaAt(const engine::Image& im, int x, int y) {
  return im.rgba[(static_cast<std::size_t>(y) * im.width + x) * 4 + 3];
}

// Counts the pixels whose alpha is in [lo, hi].
std::size_t countAlpha(const engine::Image& im, int lo, int hi) {
  std::size_t n = 0;
  for (std::size_t i = 3; i < im.rgba.size(); i += 4) n += im.rgba[i] >= lo && im.rgba[i] <= hi;
  return n;
}

TEST(AssetPictures, EveryListedPictureIsAPngOfItsSize) {
  const auto list = assets::allPictures();
  ASSERT_EQ(list.size(), static_cast<std::size_t>(assets::kPortraitCount + assets::kRankLevels +
                                                  2 * assets::kLoseCaptions) +
                             assets::fixedPictures().size());
  for (const auto& pic : list) {
    SCOPED_TRACE(pic.name);
    engine::Image image;
    ASSERT_TRUE(load(pic.name, image)) << "missing or not a PNG";
    EXPECT_EQ(image.width, pic.width);
    EXPECT_EQ(image.height, pic.height);
    EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(pic.width) * pic.height * 4);
    // Only the transparent placeholder may be empty.
    if (pic.name != "TOUMEI_200.png") {
      EXPECT_GT(countAlpha(image, 1, 255), image.rgba.size() / 4 / 20) << "almost nothing drawn";
    }
  }
}

TEST(AssetPictures, NamesFollowTheGamesPatterns) {
  EXPECT_EQ(assets::portraitName(1), "FN0001.png");
  EXPECT_EQ(assets::portraitName(111), "FN0111.png");
  EXPECT_EQ(assets::rankBadgeName(0), "SH_JP_00.png");
  EXPECT_EQ(assets::rankBadgeName(20), "SH_JP_20.png");
  EXPECT_EQ(assets::loseCaptionName(false, 1), "lose_caption_ja_1.png");
  EXPECT_EQ(assets::loseCaptionName(true, 5), "lose_caption_en_5.png");
  // No name twice: a duplicate would silently overwrite another picture.
  auto list = assets::allPictures();
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  for (std::size_t i = 1; i < list.size(); ++i) EXPECT_NE(list[i - 1].name, list[i].name);
}

// Pictures drawn edge to edge: faces lie on the board's gaps and on black
// squares, backgrounds fill the screen.
TEST(AssetPictures, FacesAndBackgroundsAreOpaque) {
  std::vector<std::string> names = {"Black_BG.png", "or1.png",      "or2.png",      "or4.png",
                                    "or5.png",      "title_bg.png", "100_black.png"};
  for (int n = 1; n <= assets::kPortraitCount; ++n) names.push_back(assets::portraitName(n));
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    engine::Image image;
    ASSERT_TRUE(load(name, image));
    EXPECT_EQ(countAlpha(image, 255, 255), image.rgba.size() / 4);
  }
}

TEST(AssetPictures, BlackPicturesAreBlackAndThePlaceholderIsClear) {
  for (const char* name : {"Black_BG.png", "100_black.png"}) {
    SCOPED_TRACE(name);
    engine::Image image;
    ASSERT_TRUE(load(name, image));
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
      ASSERT_EQ(image.rgba[i] | image.rgba[i + 1] | image.rgba[i + 2], 0) << "pixel " << i / 4;
    }
  }
  engine::Image clear;
  ASSERT_TRUE(load("TOUMEI_200.png", clear));
  EXPECT_EQ(countAlpha(clear, 0, 0), clear.rgba.size() / 4);
}

// The labelled buttons are stretched as nine slices: the middle third of
// every row must be one colour, and the rounded corners must stay inside
// the outer thirds (transparent at the very corner, solid where a third
// begins).
TEST(AssetPictures, LabelledButtonsStretchCleanly) {
  for (const char* name :
       {"btn052_01.png", "btn052_08.png", "btn052_03.png", "btn052_03_PUSH.png"}) {
    SCOPED_TRACE(name);
    engine::Image im;
    ASSERT_TRUE(load(name, im));
    const int w = im.width, h = im.height;
    for (int y = 0; y < h; ++y) {
      const unsigned char* row = &im.rgba[static_cast<std::size_t>(y) * w * 4];
      for (int x = w / 3; x < 2 * w / 3; ++x) {
        for (int c = 0; c < 4; ++c) {
          ASSERT_NEAR(row[x * 4 + c], row[(w / 3) * 4 + c], 1) << "x " << x << " y " << y;
        }
      }
    }
    EXPECT_EQ(alphaAt(im, 0, 0), 0);
    EXPECT_EQ(alphaAt(im, w - 1, h - 1), 0);
    // Where the outer thirds end, the outline is already straight.
    EXPECT_GT(alphaAt(im, 2, h / 3), 200);
    EXPECT_GT(alphaAt(im, w - 3, h - 1 - h / 3), 200);
    EXPECT_GT(alphaAt(im, w / 3, 2), 200);
    EXPECT_GT(alphaAt(im, w - 1 - w / 3, h - 3), 200);
  }
}

// The wink overlay lies exactly on the portrait: the two differ only in a
// small region around the eyes, in the upper half of the figure's face.
TEST(AssetPictures, WinkChangesOnlyTheEyes) {
  engine::Image open, closed;
  ASSERT_TRUE(load("title_portrait.png", open));
  ASSERT_TRUE(load("title_portrait_wink.png", closed));
  ASSERT_EQ(open.width, closed.width);
  ASSERT_EQ(open.height, closed.height);
  int x0 = open.width, y0 = open.height, x1 = -1, y1 = -1;
  for (int y = 0; y < open.height; ++y) {
    for (int x = 0; x < open.width; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * open.width + x) * 4;
      if (!std::equal(&open.rgba[i], &open.rgba[i] + 4, &closed.rgba[i])) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
  }
  ASSERT_GE(x1, 0) << "the wink edition is the same picture";
  // Both eyes, so the region is wide but short, and centred.
  EXPECT_LT(y1 - y0, open.height / 10);
  EXPECT_LT(x1 - x0, open.width / 2);
  EXPECT_GT(x1 - x0, open.width / 10);
  EXPECT_NEAR((x0 + x1) / 2.0, open.width / 2.0, open.width * 0.05);
  EXPECT_GT(y0, open.height / 4);
  EXPECT_LT(y1, open.height * 3 / 4);
}

// Two editions of one picture in two languages must not be the same file.
TEST(AssetPictures, LanguageEditionsDiffer) {
  const std::pair<const char*, const char*> pairs[] = {
      {"Tovira.png", "Tovira_EN.png"},
      {"GAMEDE.png", "GAMEDE_E.png"},
      {"PROMO_1.png", "PROMO_1_EN.png"},
      {"RUFERA_MARU_0.png", "RUFERA_MARU_EN_0.png"},
      {"RUFERA_MARU_1.png", "RUFERA_MARU_EN_1.png"},
      {"help_caption_ja.png", "help_caption_en.png"},
      {"help_text_ja.png", "help_text_en.png"},
      {"ZENMEN_OSUSUME.png", "ZENMEN_APP.png"},
      {"ZENMEN_OMOSHIRO.png", "ZENMEN_GAME.png"},
      {"lose_caption_ja_1.png", "lose_caption_en_1.png"},
  };
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(std::string(a) + " / " + b);
    engine::Image ia, ib;
    ASSERT_TRUE(load(a, ia));
    ASSERT_TRUE(load(b, ib));
    EXPECT_NE(ia.rgba, ib.rgba);
  }
  // And every badge shows its own rank.
  for (int level = 1; level < assets::kRankLevels; ++level) {
    engine::Image prev, cur;
    ASSERT_TRUE(load(assets::rankBadgeName(level - 1), prev));
    ASSERT_TRUE(load(assets::rankBadgeName(level), cur));
    EXPECT_NE(prev.rgba, cur.rgba) << assets::rankBadgeName(level);
  }
}

}  // namespace
