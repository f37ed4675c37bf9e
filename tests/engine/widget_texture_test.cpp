#include <gtest/gtest.h>

#include <fstream>

#include "platform/headless/harness.h"
#include "tests/engine/widget_fixtures.h"

using namespace engine;
using widgettest::PictureFolder;

namespace {

TEST(WidgetPNG, RoundTripKeepsOpaquePixelsAndPremultipliesTranslucentOnes) {
  PictureFolder folder;
  // 3 × 2 picture, straight alpha, rows top to bottom.
  const unsigned char px[] = {
      255, 0,   0,  255, /**/ 0,   255, 0,   255, /**/ 0,  0,  255, 255,  // top row
      200, 100, 50, 128, /**/ 255, 255, 255, 0,   /**/ 10, 20, 30,  255,  // bottom row
  };
  ASSERT_TRUE(encodePNG(folder.path("p.png"), 3, 2, px));

  int w = 0, h = 0;
  ASSERT_TRUE(readPNGSize(folder.path("p.png"), w, h));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);

  Image img;
  ASSERT_TRUE(decodePNG(folder.path("p.png"), img));
  ASSERT_EQ(img.width, 3);
  ASSERT_EQ(img.height, 2);
  ASSERT_EQ(img.rgba.size(), 3u * 2u * 4u);
  const std::vector<unsigned char> expected = {
      255,
      0,
      0,
      255,
      /**/ 0,
      255,
      0,
      255,
      /**/ 0,
      0,
      255,
      255,
      // 200 × 128 / 255 = 100.4, 100 × 128 / 255 = 50.2, 50 × 128 / 255 = 25.1
      100,
      50,
      25,
      128,
      /**/ 0,
      0,
      0,
      0,
      /**/ 10,
      20,
      30,
      255,
  };
  EXPECT_EQ(img.rgba, expected);
}

TEST(WidgetPNG, UnreadableFilesFailAndLeaveTheImageUntouched) {
  PictureFolder folder;
  {
    std::ofstream junk(folder.path("junk.png"), std::ios::binary);
    junk << "not a picture at all";
  }
  // A real header cut off before the pixels.
  ASSERT_TRUE(folder.solid("whole.png", 64, 64, {1, 2, 3, 4}));
  {
    std::ifstream in(folder.path("whole.png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream cut(folder.path("cut.png"), std::ios::binary);
    cut << bytes.substr(0, 40);
  }
  for (const char* name : {"junk.png", "cut.png", "absent.png"}) {
    SCOPED_TRACE(name);
    Image img;
    img.width = 7;
    EXPECT_FALSE(decodePNG(folder.path(name), img));
    EXPECT_EQ(img.width, 7);
    EXPECT_TRUE(img.rgba.empty());
  }
  int w = 0, h = 0;
  EXPECT_FALSE(readPNGSize(folder.path("junk.png"), w, h));
  EXPECT_FALSE(encodePNG(folder.path("bad.png"), 0, 5, nullptr));
}

// A PNG of one grey pixel row whose header declares another size: what a
// crafted file looks like. Its checksums are right, so only the size is wrong.
std::string pngDeclaring(const std::string& real, unsigned w, unsigned h) {
  std::string bytes = real;
  auto put32 = [&](size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
  };
  put32(16, w);
  put32(20, h);
  // CRC-32 of the IHDR chunk type and data (bytes 12..28).
  unsigned crc = 0xffffffffu;
  for (size_t i = 12; i < 29; ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  put32(29, ~crc);
  return bytes;
}

TEST(WidgetPNG, DeclaredSizesBeyondUseOrBeyondTheFileAreRefusedBeforeDecoding) {
  harness::Harness h;
  h.clearLogs();
  PictureFolder folder;
  ASSERT_TRUE(folder.solid("real.png", 64, 64, {9, 9, 9, 255}));
  std::ifstream in(folder.path("real.png"), std::ios::binary);
  const std::string real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const struct {
    const char* name;
    unsigned w, h;
    const char* logged;
  } cases[] = {
      {"huge.png", 16384, 16384, "more than the game uses"},
      {"wide.png", 4097, 1, "more than the game uses"},
      {"tall.png", 1, 5000, "more than the game uses"},
      // Within the side limit, but no deflate stream of this file unpacks to it.
      {"inflated.png", 4096, 4096, "more than its"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(folder.path(c.name), std::ios::binary) << pngDeclaring(real, c.w, c.h);
    int w = 0, hgt = 0;
    ASSERT_TRUE(readPNGSize(folder.path(c.name), w, hgt));  // the header itself is sound
    EXPECT_EQ(w, static_cast<int>(c.w));
    Image img;
    EXPECT_FALSE(decodePNG(folder.path(c.name), img));
    EXPECT_TRUE(img.rgba.empty());
    EXPECT_EQ(h.countLogged(c.logged), 1);
    EXPECT_TRUE(h.logged(c.name));
    h.clearLogs();
  }
  // The real picture and the largest side still load.
  Image img;
  EXPECT_TRUE(decodePNG(folder.path("real.png"), img));
  std::vector<unsigned char> px(4096 * 2 * 4, 200);
  ASSERT_TRUE(encodePNG(folder.path("edge.png"), 4096, 2, px.data()));
  EXPECT_TRUE(decodePNG(folder.path("edge.png"), img));
  EXPECT_EQ(img.width, 4096);
}

TEST(WidgetTextureCache, LoadsOnceByNameAndReportsAMissingNameOnce) {
  harness::Harness h;
  PictureFolder folder;
  ASSERT_TRUE(folder.solid("a.png", 4, 3, {255, 255, 255, 255}));
  TextureCache* cache = TextureCache::getInstance();

  Texture* a = cache->addImage("a.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width(), 4);
  EXPECT_EQ(a->height(), 3);
  EXPECT_EQ(a->key(), "a.png");
  EXPECT_EQ(cache->addImage("a.png"), a);
  EXPECT_EQ(cache->find("a.png"), a);

  EXPECT_EQ(cache->addImage("nothing.png"), nullptr);
  EXPECT_EQ(cache->addImage("nothing.png"), nullptr);
  EXPECT_EQ(h.countLogged("nothing.png"), 1);
}

// The rows a picture changed in since a version, as long as every change
// since was one of rows and it is recent enough to tell.
TEST(TextureRows, ChangedRowsSinceAVersionUniteTheRowChangesSinceIt) {
  Image img;
  img.width = 4;
  img.height = 100;
  img.rgba.assign(4 * 100 * 4, 0);
  // The picture is autoreleased: the pool lets it go when the test ends.
  struct Drain {
    ~Drain() { AutoreleasePool::instance().drain(); }
  } drain;
  Texture* t = Texture::createWithImage(std::move(img), "rows");
  const unsigned start = t->version();
  int y0 = -1, y1 = -1;
  EXPECT_FALSE(t->changedRowsSince(start, y0, y1)) << "nothing changed";
  t->markRowsDirty(10, 5);
  const unsigned afterFirst = t->version();
  t->markRowsDirty(50, 2);
  ASSERT_TRUE(t->changedRowsSince(start, y0, y1));
  EXPECT_EQ(y0, 10);
  EXPECT_EQ(y1, 52);
  ASSERT_TRUE(t->changedRowsSince(afterFirst, y0, y1));
  EXPECT_EQ(y0, 50);
  EXPECT_EQ(y1, 52);
  t->markRowsDirty(95, 20);  // past the bottom: kept inside
  ASSERT_TRUE(t->changedRowsSince(t->version() - 1, y0, y1));
  EXPECT_EQ(y1, 100);
  t->markDirty();
  EXPECT_FALSE(t->changedRowsSince(start, y0, y1)) << "a whole change since";
  const unsigned whole = t->version();
  for (int i = 0; i < 40; ++i) t->markRowsDirty(i, 1);
  EXPECT_FALSE(t->changedRowsSince(whole, y0, y1)) << "more changes than are kept";
  EXPECT_TRUE(t->changedRowsSince(t->version() - 3, y0, y1));
  EXPECT_EQ(y0, 37);
  EXPECT_EQ(y1, 40);
}

}  // namespace
