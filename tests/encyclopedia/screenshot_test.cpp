// A screenshot tour of the encyclopedia drawn with the real pictures on
// software GL: the list with some persons unlocked, a sorted list and a
// detail view, in both languages. The PNGs land in the build folder for
// people to look at; a few pixel checks catch what a broken draw would show.
#include <gtest/gtest.h>

#ifdef ZENDARA_GL_WINDOW

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/gl_renderer.h"
#include "platform/desktop/gl_window.h"
#include "tests/encyclopedia/zukan_fixture.h"

namespace {

using zukantest::Row;
using zukantest::Visit;
using zukantest::windowRect;

std::string shotDir() {
  const std::string dir = std::string(ZENDARA_BINARY_DIR) + "/screenshots/encyclopedia";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

struct Frame {
  engine::Image image;
  engine::Color4B at(int x, int y) const {  // y up, as the game's
    const std::size_t i = (static_cast<std::size_t>(image.height - 1 - y) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
  }
  // Pixels of a window rectangle brighter than `level` in every channel.
  int bright(const engine::Rect& r, int level = 200) const {
    int n = 0;
    for (int y = std::max(0, int(r.minY())); y < std::min(image.height, int(r.maxY())); ++y) {
      for (int x = std::max(0, int(r.minX())); x < std::min(image.width, int(r.maxX())); ++x) {
        const engine::Color4B c = at(x, y);
        n += (c.r > level && c.g > level && c.b > level) ? 1 : 0;
      }
    }
    return n;
  }
  // Mean colour of a window rectangle.
  engine::Color4B mean(const engine::Rect& r) const {
    long s[3] = {0, 0, 0};
    long n = 0;
    for (int y = int(r.minY()) + 1; y < int(r.maxY()) - 1; ++y) {
      for (int x = int(r.minX()) + 1; x < int(r.maxX()) - 1; ++x) {
        const engine::Color4B c = at(x, y);
        s[0] += c.r;
        s[1] += c.g;
        s[2] += c.b;
        ++n;
      }
    }
    if (n == 0) return {};
    return {uint8_t(s[0] / n), uint8_t(s[1] / n), uint8_t(s[2] / n), 255};
  }
};

int distance(const engine::Color4B& a, const engine::Color4B& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class ZukanScreenshots : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (!std::filesystem::exists(harness::assetsDir() + "/or2.png")) {
      GTEST_SKIP() << "no generated pictures in " << harness::assetsDir();
    }
  }

  void TearDown() override { stop(); }

  void stop() {
    visit_.reset();
    renderer_.reset();
    window_.reset();
  }

  // A fresh window, renderer and harness of the given size.
  Visit* visit(int w, int h, bool english) {
    stop();  // one harness at a time: it owns the process-wide services
    desktop::GLWindowOptions options;
    options.width = w;
    options.height = h;
    options.offscreen = true;
    std::string error;
    window_ = desktop::GLWindow::create(options, &error);
    if (!window_) {
      ADD_FAILURE() << "no off-screen GL: " << error;
      return nullptr;
    }
    engine::GLRendererOptions ro;
    ro.offscreen = true;
    renderer_ = std::make_unique<engine::GLRenderer>(ro);
    if (!renderer_->init()) {
      ADD_FAILURE() << "the renderer does not start";
      return nullptr;
    }
    visit_ = std::make_unique<Visit>(engine::Size(float(w), float(h)));
    engine::Assets::setSearchPath(harness::assetsDir());
    engine::TextureCache::purge();
    visit_->h.director().setRenderContext(renderer_.get());
    if (english) visit_->setEnglish();
    return visit_.get();
  }

  Frame shoot(const std::string& name) {
    visit_->h.step();
    Frame f;
    EXPECT_TRUE(renderer_->readFrame(f.image));
    EXPECT_TRUE(renderer_->saveFramePNG(shotDir() + "/" + name));
    return f;
  }

  std::unique_ptr<desktop::GLWindow> window_;
  std::unique_ptr<engine::GLRenderer> renderer_;
  std::unique_ptr<Visit> visit_;
};

TEST_F(ZukanScreenshots, ListSortedListAndDetailInBothLanguages) {
  struct Shot {
    int w, h;
    bool english;
  };
  for (const Shot& shot : {Shot{540, 960, false}, Shot{540, 960, true}, Shot{768, 1024, false},
                           Shot{768, 1024, true}}) {
    const std::string lang = std::string(shot.english ? "en" : "ja") + "_" +
                             std::to_string(shot.w) + "x" + std::to_string(shot.h);
    SCOPED_TRACE(lang);
    Visit* visitPtr = visit(shot.w, shot.h, shot.english);
    ASSERT_NE(visitPtr, nullptr);
    Visit& v = *visitPtr;
    // Every third person unlocked, so the screen mixes portraits and riddles.
    for (int i = 0; i < kHumanCount; i += 3) v.unlock({i});
    Zukan* z = v.open();
    v.h.advance(0.5f);
    shoot("zukan_hint_" + lang + ".png");
    v.dismissDialogs();

    Frame list = shoot("zukan_list_" + lang + ".png");
    const Row* open = nullptr;
    const Row* locked = nullptr;
    const std::vector<Row> rows = v.visibleRows();
    for (const Row& r : rows) {
      const bool unlocked = (r.portrait->getTag() - 1) % 3 == 0;
      if (unlocked && !open) open = &r;
      if (!unlocked && !locked) locked = &r;
    }
    ASSERT_NE(open, nullptr);
    ASSERT_NE(locked, nullptr);
    // A portrait and a riddle look different; the names are drawn in white.
    EXPECT_GT(
        distance(list.mean(windowRect(open->portrait)), list.mean(windowRect(locked->portrait))),
        30);
    for (const Row* r : {open, locked}) {
      engine::Label* label = nullptr;
      for (engine::Node* n : z->getListView()->getContainer()->getChildren()) {
        auto* l = dynamic_cast<engine::Label*>(n);
        if (l && l->getString() == r->name) label = l;
      }
      ASSERT_NE(label, nullptr);
      EXPECT_GT(list.bright(windowRect(label)), 20) << r->name;
    }

    v.h.tapNode(z->getChildByTag(20002));
    shoot("zukan_sorted_" + lang + ".png");

    const Row target = v.visibleRows().at(4);
    v.h.tapNode(target.portrait);
    const bool targetUnlocked = (target.portrait->getTag() - 1) % 3 == 0;
    if (!targetUnlocked) {
      v.dismissDialogs();
      v.openPerson(1);
    } else {
      v.h.advance(0.4f);
    }
    v.h.advance(1.5f);  // fades and the flower burst are over
    Frame detail = shoot("zukan_detail_" + lang + ".png");
    ASSERT_NE(z->getTextView(), nullptr);
    const engine::Rect view = z->getTextView()->clipRectInWindow();
    const engine::Rect firstLines(view.minX(), view.maxY() - 60, view.size.width, 60);
    EXPECT_GT(detail.bright(firstLines), 200) << "the description's first lines";
    auto* name = z->getChildByTag(10021);
    ASSERT_NE(name, nullptr);
    EXPECT_GT(detail.bright(windowRect(name)), 50) << "the header name";
  }
}

// The list hands GL only the rows its view shows, from a few textures: its
// pictures share an atlas page and its names the glyph atlas. Also mid-drag.
TEST_F(ZukanScreenshots, TheListDrawsOnlyWhatItShowsInAFewCalls) {
  Visit* visitPtr = visit(768, 1024, false);
  ASSERT_NE(visitPtr, nullptr);
  Visit& v = *visitPtr;
  for (int i = 0; i < kHumanCount; i += 2) v.unlock({i});
  v.open();
  v.h.advance(0.5f);
  v.dismissDialogs();
  const std::size_t shown = v.visibleRows().size();
  ASSERT_GE(shown, 5u);
  // Per row at most: background, plate, nine portrait parts, riddle, a name.
  const int perRow = 1 + 1 + 9 + 1 + 24;
  for (int frame = 0; frame < 30; ++frame) {
    if (frame == 1) v.h.touchDown(384, 400);
    if (frame > 1) v.h.touchMove(384, 400 + 12.f * static_cast<float>(frame));
    v.h.step();
    SCOPED_TRACE(frame);
    EXPECT_LE(renderer_->lastFrameDrawCalls(), 20);
    EXPECT_LE(renderer_->lastFrameQuads(), static_cast<int>(shown + 2) * perRow + 60);
  }
  v.h.touchUp(384, 760);
  Frame list = shoot("zukan_list_dragged_ja_768x1024.png");
  EXPECT_GT(list.bright(engine::Rect(0, 100, 768, 824)), 1000) << "names and rows drawn";
}

}  // namespace

#else  // ZENDARA_GL_WINDOW

// Built without the desktop: these tests cannot draw, and say so.
TEST(ZukanScreenshots, ListSortedListAndDetailInBothLanguages) {
  GTEST_SKIP() << "needs the desktop build's off-screen GL window (ZENDARA_DESKTOP)";
}
TEST(ZukanScreenshots, TheListDrawsOnlyWhatItShowsInAFewCalls) {
  GTEST_SKIP() << "needs the desktop build's off-screen GL window (ZENDARA_DESKTOP)";
}

#endif  // ZENDARA_GL_WINDOW
