// A scene's pictures packed into one atlas when it is built: every picture
// keeps its pixels and its edge (the gutter repeats it), the page is no larger
// than it needs, and sprites made from those files draw from the atlas while
// it lives. Pushing a scene makes what its nodes draw or hold ready at once.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "platform/headless/harness.h"
#include "tests/engine/widget_fixtures.h"

using namespace engine;
using widgettest::PictureFolder;

namespace {

// A picture whose every pixel tells where it is: red x, green y, blue `tag`.
bool tellingPicture(const PictureFolder& folder, const std::string& name, int w, int h,
                    unsigned char tag) {
  std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned char* p = px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      p[0] = static_cast<unsigned char>(x);
      p[1] = static_cast<unsigned char>(y);
      p[2] = tag;
      p[3] = 255;
    }
  }
  return encodePNG(folder.path(name), w, h, px.data());
}

const unsigned char* pixel(const Image& img, int x, int y) {
  return img.rgba.data() + (static_cast<std::size_t>(y) * img.width + x) * 4;
}

// The page's pixel at (x, y) of the region, clamped into the picture as
// clamping its own texture would (the gutter is one pixel wide).
void expectRegionHolds(const Texture* region, int w, int h, unsigned char tag) {
  ASSERT_NE(region, nullptr);
  ASSERT_NE(region->atlasPage(), nullptr);
  const Image& page = region->atlasPage()->image();
  float u0, v0, u1, v1;
  region->regionUV(u0, v0, u1, v1);
  const int rx = static_cast<int>(std::lround(u0 * page.width));
  const int ry = static_cast<int>(std::lround(v0 * page.height));
  EXPECT_EQ(static_cast<int>(std::lround((u1 - u0) * page.width)), w);
  EXPECT_EQ(static_cast<int>(std::lround((v1 - v0) * page.height)), h);
  ASSERT_GE(rx, 1);
  ASSERT_GE(ry, 1);
  ASSERT_LE(rx + w + 1, page.width);
  ASSERT_LE(ry + h + 1, page.height);
  int wrong = 0;
  for (int y = -1; y <= h; ++y) {
    for (int x = -1; x <= w; ++x) {
      const int sx = std::clamp(x, 0, w - 1), sy = std::clamp(y, 0, h - 1);
      const unsigned char* p = pixel(page, rx + x, ry + y);
      if (p[0] != static_cast<unsigned char>(sx) || p[1] != static_cast<unsigned char>(sy) ||
          p[2] != tag || p[3] != 255) {
        ++wrong;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << region->key() << ": pixels or gutter not the picture's";
}

TEST(WidgetAtlas, EveryPictureKeepsItsPixelsAndEdgeOnTheSmallestPageThatTakesThemAll) {
  harness::Harness h;
  PictureFolder folder;
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> sizes;  // of the pictures, in this order
    int pageW, pageH;                        // the page they all go on
  };
  const Case cases[] = {
      {"one small picture", {{10, 6}}, 64, 64},
      {"sixteen faces", std::vector<std::pair<int, int>>(16, {100, 100}), 512, 512},
      {"a wide one and tall ones", {{300, 20}, {40, 120}, {40, 120}, {12, 12}}, 512, 128},
      {"a picture of the largest side", {{512, 30}, {5, 5}}, 1024, 64},
  };
  int tagBase = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      names.push_back(std::string(c.what) + std::to_string(i) + ".png");
      ASSERT_TRUE(tellingPicture(folder, names.back(), c.sizes[i].first, c.sizes[i].second,
                                 static_cast<unsigned char>(tagBase + i)));
    }
    PictureAtlas* atlas = PictureAtlas::create(names, c.what);
    ASSERT_EQ(atlas->pages().size(), 1u);
    EXPECT_EQ(atlas->pages()[0]->imageWidth(), c.pageW);
    EXPECT_EQ(atlas->pages()[0]->imageHeight(), c.pageH);
    for (std::size_t i = 0; i < names.size(); ++i) {
      Texture* region = atlas->find(names[i]);
      ASSERT_NE(region, nullptr) << names[i];
      EXPECT_EQ(region->width(), c.sizes[i].first);
      EXPECT_EQ(region->height(), c.sizes[i].second);
      EXPECT_EQ(region->key(), names[i]);
      EXPECT_EQ(region->atlasPage(), atlas->pages()[0]);
      expectRegionHolds(region, c.sizes[i].first, c.sizes[i].second,
                        static_cast<unsigned char>(tagBase + i));
    }
    tagBase += static_cast<int>(c.sizes.size());
  }
}

TEST(WidgetAtlas, PicturesBeyondOnePageGoOnMorePagesAndNoneOverlap) {
  harness::Harness h;
  PictureFolder folder;
  std::vector<std::string> names;
  // 40 pictures of 500 x 500 take three pages: sixteen on each of two of
  // 2048 x 2048 (four rows of four, 2008 pixels each way with their gutters),
  // the last eight on one of 2048 x 1024.
  for (int i = 0; i < 40; ++i) {
    names.push_back("big" + std::to_string(i) + ".png");
    ASSERT_TRUE(tellingPicture(folder, names.back(), 500, 500, static_cast<unsigned char>(i)));
  }
  PictureAtlas* atlas = PictureAtlas::create(names, "big");
  ASSERT_EQ(atlas->pages().size(), 3u);
  EXPECT_EQ(atlas->pages()[2]->imageWidth(), 2048);
  EXPECT_EQ(atlas->pages()[2]->imageHeight(), 1024);
  std::map<const Texture*, std::vector<Rect>> placed;
  for (int i = 0; i < 40; ++i) {
    Texture* region = atlas->find(names[static_cast<std::size_t>(i)]);
    ASSERT_NE(region, nullptr);
    expectRegionHolds(region, 500, 500, static_cast<unsigned char>(i));
    float u0, v0, u1, v1;
    region->regionUV(u0, v0, u1, v1);
    const float pw = static_cast<float>(region->atlasPage()->imageWidth());
    const float ph = static_cast<float>(region->atlasPage()->imageHeight());
    // With its gutter, a hair inside (touching edges count as meeting).
    const Rect r(u0 * pw - 0.9f, v0 * ph - 0.9f, (u1 - u0) * pw + 1.8f, (v1 - v0) * ph + 1.8f);
    for (const Rect& other : placed[region->atlasPage()]) {
      EXPECT_FALSE(r.intersects(other)) << names[static_cast<std::size_t>(i)];
    }
    placed[region->atlasPage()].push_back(r);
  }
}

TEST(WidgetAtlas, MissingUnreadableAndLargePicturesAreLeftOutToLoadOnTheirOwn) {
  harness::Harness h;
  PictureFolder folder;
  ASSERT_TRUE(tellingPicture(folder, "small.png", 8, 8, 1));
  ASSERT_TRUE(tellingPicture(folder, "large.png", PictureAtlas::kLargestPicture + 1, 4, 2));
  {
    std::ofstream broken(folder.path("broken.png"), std::ios::binary);
    broken << "not a picture";
  }
  PictureAtlas* atlas =
      PictureAtlas::create({"small.png", "large.png", "broken.png", "gone.png", "small.png"}, "t");
  EXPECT_NE(atlas->find("small.png"), nullptr);
  for (const char* out : {"large.png", "broken.png", "gone.png"}) {
    EXPECT_EQ(atlas->find(out), nullptr) << out;
  }
  // The large one still draws, from its own texture.
  Sprite* large = Sprite::create("large.png");
  ASSERT_NE(large->getTexture(), nullptr);
  EXPECT_EQ(large->getTexture()->atlasPage(), nullptr);
  EXPECT_EQ(large->getContentSize(), Size(PictureAtlas::kLargestPicture + 1, 4));
}

TEST(WidgetAtlas, SpritesDrawFromTheNewestAtlasAliveAndFromTheirOwnPictureOtherwise) {
  harness::Harness h;
  PictureFolder folder;
  ASSERT_TRUE(tellingPicture(folder, "face.png", 20, 10, 7));
  ASSERT_TRUE(tellingPicture(folder, "other.png", 6, 6, 8));
  RefPtr<PictureAtlas> older = PictureAtlas::create({"face.png", "other.png"}, "older");
  RefPtr<PictureAtlas> newer = PictureAtlas::create({"face.png"}, "newer");
  AutoreleasePool::instance().drain();

  Sprite* face = Sprite::create("face.png");
  EXPECT_EQ(face->getTexture(), newer->find("face.png"));
  EXPECT_EQ(face->getFileName(), "face.png");
  EXPECT_EQ(face->getContentSize(), Size(20, 10));
  EXPECT_EQ(Sprite::create("other.png")->getTexture(), older->find("other.png"));
  NineSliceSprite* nine = NineSliceSprite::create("face.png");
  EXPECT_EQ(nine->getTexture(), newer->find("face.png"));

  RefPtr<Sprite> kept = face;
  newer = nullptr;
  EXPECT_EQ(Sprite::create("face.png")->getTexture(), older->find("face.png"));
  older = nullptr;
  AutoreleasePool::instance().drain();
  Sprite* own = Sprite::create("face.png");
  ASSERT_NE(own->getTexture(), nullptr);
  EXPECT_EQ(own->getTexture()->atlasPage(), nullptr) << "no atlas alive";
  EXPECT_EQ(PictureAtlas::regionOf("face.png"), nullptr);
  // A sprite made before keeps its region, and the region its page.
  ASSERT_NE(kept->getTexture()->atlasPage(), nullptr);
  EXPECT_EQ(kept->getTexture()->atlasPage()->imageWidth(), 64);
}

// Records what it is asked to make ready, in order.
class PreparingContext : public widgettest::RecordingContext {
 public:
  void prepare(Texture* texture) override { prepared.push_back(texture); }
  std::vector<Texture*> prepared;
};

class Holder : public Node {
 public:
  static Holder* create(Texture* held) {
    auto* n = new Holder();
    n->held_ = held;
    n->autorelease();
    return n;
  }
  void collectTextures(std::vector<Texture*>& out) const override { out.push_back(held_.get()); }

 private:
  RefPtr<Texture> held_;
};

TEST(WidgetAtlas, PushingOrReplacingASceneMakesWhatItsNodesDrawAndHoldReadyOnce) {
  harness::Harness h;
  PictureFolder folder;
  ASSERT_TRUE(tellingPicture(folder, "a.png", 4, 4, 1));
  ASSERT_TRUE(tellingPicture(folder, "b.png", 4, 4, 2));
  ASSERT_TRUE(tellingPicture(folder, "c.png", 4, 4, 3));
  ASSERT_TRUE(tellingPicture(folder, "held.png", 4, 4, 4));
  ASSERT_TRUE(tellingPicture(folder, "nine.png", 6, 6, 5));
  PreparingContext ctx;
  h.director().setRenderContext(&ctx);
  for (bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replaced" : "pushed");
    ctx.prepared.clear();
    Scene* scene = Scene::create();
    Sprite* a = Sprite::create("a.png");
    Node* deep = Node::create();
    Sprite* hidden = Sprite::create("b.png");
    hidden->setVisible(false);
    Sprite* clear = Sprite::create("c.png");
    clear->setOpacity(0);
    deep->addChild(hidden);
    deep->addChild(clear);
    deep->addChild(Sprite::create("a.png"));  // the same picture again
    NineSliceSprite* nine = NineSliceSprite::create("nine.png");
    scene->addChild(a);
    scene->addChild(deep);
    scene->addChild(nine);
    scene->addChild(Holder::create(TextureCache::getInstance()->addImage("held.png")));
    if (replace) {
      h.director().replaceScene(scene);
    } else {
      h.director().pushScene(scene);
    }
    const std::set<Texture*> want = {a->getTexture(), hidden->getTexture(), clear->getTexture(),
                                     nine->getTexture(),
                                     TextureCache::getInstance()->find("held.png")};
    EXPECT_EQ(std::set<Texture*>(ctx.prepared.begin(), ctx.prepared.end()), want);
    EXPECT_EQ(ctx.prepared.size(), want.size()) << "each once";
    h.stepDt(1.f / 60.f);
  }
  h.director().setRenderContext(nullptr);
}

}  // namespace
