// The 111 faces must be told apart on a board of sixteen: no two portraits
// may be the same picture or nearly so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/texture.h"
#include "layout/asset_names.h"
#include "tests/assets/asset_test_util.h"

namespace {

// Mean absolute difference of the colour channels, 0..255.
double meanDistance(const engine::Image& a, const engine::Image& b) {
  long long sum = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
    for (int c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
  }
  return static_cast<double>(sum) / (a.rgba.size() / 4 * 3);
}

// Measured on the generator's busts: changing one small feature (the eyes,
// the brows, the mouth, a crest) moves a portrait by less than 2; a beard
// or another background tint by 7 to 30. Two persons must differ by more
// than 8: more than any single detail, about a tint and a dress together,
// which is what tells faces apart at the 128 pixels of a board.
constexpr double kNearlyEqual = 8.0;

TEST(AssetPortraits, AllPairsAreDistinct) {
  std::vector<engine::Image> faces(assets::kPortraitCount);
  for (int n = 1; n <= assets::kPortraitCount; ++n) {
    ASSERT_TRUE(engine::decodePNG(assettest::assetPath(assets::portraitName(n)), faces[n - 1]))
        << assets::portraitName(n);
    ASSERT_EQ(faces[n - 1].rgba.size(), 100u * 100u * 4u);
  }
  double closest = 1e9;
  int ca = 0, cb = 0;
  for (int a = 0; a < assets::kPortraitCount; ++a) {
    for (int b = a + 1; b < assets::kPortraitCount; ++b) {
      ASSERT_NE(faces[a].rgba, faces[b].rgba) << "persons " << a + 1 << " and " << b + 1;
      const double d = meanDistance(faces[a], faces[b]);
      if (d < closest) closest = d, ca = a + 1, cb = b + 1;
      EXPECT_GT(d, kNearlyEqual) << "persons " << a + 1 << " and " << b + 1 << " look alike";
    }
  }
  RecordProperty("closest_pair", std::to_string(ca) + "/" + std::to_string(cb));
  RecordProperty("closest_distance", std::to_string(closest));
}

// The distance itself must separate what it is meant to separate.
TEST(AssetPortraits, DistanceSeesSmallAndLargeChanges) {
  engine::Image a;
  ASSERT_TRUE(engine::decodePNG(assettest::assetPath(assets::portraitName(1)), a));
  engine::Image same = a, dot = a, tint = a;
  EXPECT_EQ(meanDistance(a, same), 0.0);
  // A 6 x 6 patch changed completely: a detail, not a new face.
  for (int y = 40; y < 46; ++y) {
    for (int x = 40; x < 46; ++x) {
      for (int c = 0; c < 3; ++c) dot.rgba[(y * 100 + x) * 4 + c] ^= 0xff;
    }
  }
  EXPECT_LT(meanDistance(a, dot), kNearlyEqual);
  // Half the square shifted by 30 levels: another background.
  for (std::size_t i = 0; i < tint.rgba.size() / 2; i += 4) {
    for (int c = 0; c < 3; ++c)
      tint.rgba[i + c] = static_cast<unsigned char>(std::min(255, tint.rgba[i + c] + 30));
  }
  EXPECT_GT(meanDistance(a, tint), kNearlyEqual);
}

}  // namespace
