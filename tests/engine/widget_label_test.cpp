#include <gtest/gtest.h>

#include "platform/headless/harness.h"
#include "tests/engine/widget_fixtures.h"

using namespace engine;
using widgettest::RecordingContext;

namespace {

class WidgetLabel : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(font::isLoaded()) << "no UI font found"; }
  static float widthOf(const std::string& s, float size = 24) {
    return font::layout(s, size, 0, TextAlignment::Left).lineWidths.at(0);
  }
  harness::Harness h;
};

const char* const kJapanese =
    "嘉永六年、浦賀沖に黒船が現れた。幕府は開国を迫られ、翌年には日米和親条約を結ぶことになる。"
    "その後の十数年で、江戸の世は大きく揺れ動いた。";

TEST_F(WidgetLabel, JapaneseTextWrappedAtAWidthGrowsInHeightAndKeepsEveryLineInside) {
  Label* one = Label::create(kJapanese, "Helvetica", 24);
  ASSERT_EQ(one->getLineCount(), 1);
  const float lineHeight = one->getContentSize().height;
  EXPECT_GT(lineHeight, 24.f);  // real metrics: ascender + descender of the face
  EXPECT_LT(lineHeight, 48.f);

  Label* wrapped = Label::create(kJapanese, "Helvetica", 24, Size(200, 0), TextAlignment::Left);
  const TextLayout& l = wrapped->getLayout();
  EXPECT_GT(l.lineCount, 4);
  EXPECT_EQ(wrapped->getContentSize().width, 200.f);
  EXPECT_FLOAT_EQ(wrapped->getContentSize().height, lineHeight * l.lineCount);
  float total = 0;
  for (std::size_t i = 0; i < l.lineWidths.size(); ++i) {
    const float w = l.lineWidths[i];
    EXPECT_LE(w, 200.f);
    // Greedy: every line but the last is full but for a glyph or two.
    if (i + 1 < l.lineWidths.size()) {
      EXPECT_GT(w, 200.f - 2 * 24.f);
    }
    total += w;
  }
  // No glyph lost: the lines add up to the unwrapped width.
  EXPECT_NEAR(total, one->getLayout().lineWidths[0], 0.01);
  for (const GlyphQuad& g : l.glyphs) {
    EXPECT_GE(g.rect.minX(), -1.f);
    EXPECT_LE(g.rect.maxX(), 201.f);
    EXPECT_GE(g.rect.minY(), -1.f);
    EXPECT_LE(g.rect.maxY(), wrapped->getContentSize().height + 1.f);
  }
}

TEST_F(WidgetLabel, LatinTextWrapsAtSpacesOnly) {
  // Room for "Edo castle" and half a letter more: "fell" goes to the next line whole.
  const float room = widthOf("Edo castle") + widthOf("f") / 2;
  const TextLayout l = font::layout("Edo castle fell", 24, room, TextAlignment::Left);
  ASSERT_EQ(l.lineCount, 2);
  EXPECT_FLOAT_EQ(l.lineWidths[0], widthOf("Edo castle"));  // the space at the break is dropped
  EXPECT_FLOAT_EQ(l.lineWidths[1], widthOf("fell"));

  const std::string text = "Sakamoto Ryoma left Tosa in 1862 and joined the navy school";
  const TextLayout many = font::layout(text, 24, 150, TextAlignment::Left);
  EXPECT_GT(many.lineCount, 2);
  float sum = 0;
  for (float w : many.lineWidths) {
    EXPECT_LE(w, 150.f);
    sum += w;
  }
  // Only the spaces at the breaks are gone: every word is kept whole.
  const float space = widthOf("a b") - widthOf("ab");
  ASSERT_GT(space, 0.f);
  EXPECT_NEAR(sum + (many.lineCount - 1) * space, widthOf(text), 0.01);

  // A word longer than the width is cut, so no line overflows.
  const TextLayout cut = font::layout("Tokugawa", 24, widthOf("Tok"), TextAlignment::Left);
  EXPECT_GT(cut.lineCount, 1);
  for (float w : cut.lineWidths) EXPECT_LE(w, widthOf("Tok"));
}

// A line that exactly fills its width stays whole; a pixel less breaks it,
// a pixel more changes nothing.
TEST_F(WidgetLabel, ALineThatExactlyFillsItsWidthStaysWhole) {
  const struct {
    const char* text;
    const char* firstLine;  // of the text at exactly its width, then a pixel under
    const char* firstLineUnder;
  } kCases[] = {
      {"Edo castle fell", "Edo castle fell", "Edo castle"},
      {"あいうえ", "あいうえ", "あいう"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const float full = widthOf(c.firstLine);
    const TextLayout exact = font::layout(c.text, 24, full, TextAlignment::Left);
    EXPECT_FLOAT_EQ(exact.lineWidths.at(0), full);
    const TextLayout over = font::layout(c.text, 24, full + 1, TextAlignment::Left);
    EXPECT_EQ(over.lineWidths, exact.lineWidths);
    const TextLayout under = font::layout(c.text, 24, full - 1, TextAlignment::Left);
    EXPECT_FLOAT_EQ(under.lineWidths.at(0), widthOf(c.firstLineUnder));
    EXPECT_EQ(under.lineCount, exact.lineCount + 1);
  }
  // The same for a line after a break: at the width of "the castle", the
  // second line of "Edo\nthe castle fell" is "the castle".
  const float room = widthOf("the castle");
  const TextLayout three = font::layout("Edo\nthe castle fell", 24, room, TextAlignment::Left);
  ASSERT_EQ(three.lineCount, 3);
  EXPECT_FLOAT_EQ(three.lineWidths[1], room);
  EXPECT_FLOAT_EQ(three.lineWidths[2], widthOf("fell"));
}

TEST_F(WidgetLabel, ClosingMarksNeverStartALine) {
  // Exactly room for "ああ": the full stop may not start the second line, so "あ" goes with it.
  const float room = widthOf("ああ") + 0.5f;
  const TextLayout l = font::layout("ああ。", 24, room, TextAlignment::Left);
  ASSERT_EQ(l.lineCount, 2);
  EXPECT_FLOAT_EQ(l.lineWidths[0], widthOf("あ"));
  EXPECT_FLOAT_EQ(l.lineWidths[1], widthOf("あ。"));
}

TEST_F(WidgetLabel, NewlinesBreakLines) {
  struct Case {
    const char* text;
    int lines;
  } cases[] = {{"上\n下", 2}, {"a\n\nb", 3}, {"one line", 1}, {"末尾\n", 2}};
  const float lineHeight = Label::create("x", "", 30)->getContentSize().height;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Label* l = Label::create(c.text, "", 30);
    EXPECT_EQ(l->getLineCount(), c.lines);
    EXPECT_FLOAT_EQ(l->getContentSize().height, lineHeight * c.lines);
  }
  Label* two = Label::create("長い一行目\n短", "", 30);
  EXPECT_FLOAT_EQ(two->getContentSize().width, widthOf("長い一行目", 30));
}

TEST_F(WidgetLabel, EveryFontNameIsTheUIFontAndDimensionsSetTheContentSize) {
  const Size a = Label::create("Level 10", "Helvetica", 20)->getContentSize();
  EXPECT_EQ(Label::create("Level 10", "", 20)->getContentSize(), a);
  EXPECT_EQ(Label::create("Level 10", "Arial", 20)->getContentSize(), a);
  EXPECT_GT(a.width, 0.f);

  Label* l = Label::create("Level 10", "Helvetica", 20, Size(300, 0), TextAlignment::Center);
  EXPECT_EQ(l->getContentSize(), Size(300, a.height));
  l->setDimensions({300, 80});
  EXPECT_EQ(l->getContentSize(), Size(300, 80));
  l->setDimensions({});
  EXPECT_EQ(l->getContentSize(), a);
  l->setString("");
  EXPECT_EQ(l->getContentSize(), Size(0, 0));
  EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(WidgetLabel, AlignmentPlacesLinesInTheBox) {
  const float w = widthOf("ab");
  auto bounds = [](const TextLayout& l) {
    float lo = 1e9f, hi = -1e9f;
    for (const GlyphQuad& g : l.glyphs) {
      lo = std::min(lo, g.rect.minX());
      hi = std::max(hi, g.rect.maxX());
    }
    return std::make_pair(lo, hi);
  };
  const auto left = bounds(font::layout("ab", 24, 300, TextAlignment::Left));
  const auto centre = bounds(font::layout("ab", 24, 300, TextAlignment::Center));
  const auto right = bounds(font::layout("ab", 24, 300, TextAlignment::Right));
  EXPECT_LT(left.first, 5.f);
  EXPECT_NEAR(centre.first - left.first, (300 - w) / 2, 1.f);
  EXPECT_NEAR(right.first - left.first, 300 - w, 1.f);
}

TEST_F(WidgetLabel, GlyphsAreWhitePremultipliedInTheAtlasAndDrawnInOneBatch) {
  Label* l = Label::create("幕末 Bakumatsu", "Helvetica", 32);
  l->setColor({255, 0, 0});
  l->setOpacity(128);
  l->setPosition(200, 300);
  RecordingContext ctx;
  widgettest::drawTree(l, ctx);
  EXPECT_EQ(ctx.batches, 1);
  ASSERT_EQ(ctx.quads.size(), l->getLayout().glyphs.size());
  ASSERT_FALSE(ctx.quads.empty());
  Texture* atlas = font::atlas();
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(TextureCache::getInstance()->find(atlas->key()), atlas);  // reloaded with the rest
  const Image& img = atlas->image();
  for (const auto& q : ctx.quads) {
    EXPECT_EQ(q.texture, atlas);
    EXPECT_EQ(q.v[0].r, 128);
    EXPECT_EQ(q.v[0].g, 0);
    EXPECT_EQ(q.v[0].a, 128);
    // Every pixel of the glyph's cell is grey-equal (white, premultiplied), some are inked.
    const int x0 = static_cast<int>(std::lround(q.v[3].u * img.width));
    const int y0 = static_cast<int>(std::lround(q.v[3].v * img.height));
    const int x1 = static_cast<int>(std::lround(q.v[1].u * img.width));
    const int y1 = static_cast<int>(std::lround(q.v[1].v * img.height));
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    int inked = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p =
            img.rgba.data() + (static_cast<std::size_t>(y) * img.width + x) * 4;
        ASSERT_TRUE(p[0] == p[3] && p[1] == p[3] && p[2] == p[3]);
        inked += p[3] > 128;
      }
    }
    EXPECT_GT(inked, 0);
  }
}

TEST_F(WidgetLabel, LabelsStayCorrectWhenTheAtlasGrowsOrIsCleared) {
  Label* l = Label::create("維新", "Helvetica", 40);
  const unsigned before = font::atlasGeneration();
  // Fill the atlas with many large distinct glyphs.
  for (char32_t base = 0x4E00; font::atlasGeneration() - before < 4 && base < 0x4E00 + 4000;
       base += 40) {
    std::string s;
    for (char32_t c = base; c < base + 40; ++c) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
    font::layout(s, 120, 0, TextAlignment::Left);
  }
  ASSERT_GE(font::atlasGeneration() - before, 4u);
  RecordingContext ctx;
  widgettest::drawTree(l, ctx);
  ASSERT_EQ(ctx.quads.size(), 2u);
  // The label laid out again: it points where the glyphs are in the atlas now.
  const TextLayout now = font::layout("維新", 40, 0, TextAlignment::Center);
  ASSERT_EQ(now.glyphs.size(), 2u);
  const Image& img = font::atlas()->image();
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& q = ctx.quads[i];
    EXPECT_FLOAT_EQ(q.v[3].u, now.glyphs[i].u0);
    EXPECT_FLOAT_EQ(q.v[3].v, now.glyphs[i].v0);
    EXPECT_FLOAT_EQ(q.v[1].u, now.glyphs[i].u1);
    EXPECT_FLOAT_EQ(q.v[1].v, now.glyphs[i].v1);
    int inked = 0;
    const int x0 = static_cast<int>(std::lround(q.v[3].u * img.width));
    const int y0 = static_cast<int>(std::lround(q.v[3].v * img.height));
    const int x1 = static_cast<int>(std::lround(q.v[1].u * img.width));
    const int y1 = static_cast<int>(std::lround(q.v[1].v * img.height));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        inked += img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4 + 3] > 128;
      }
    }
    EXPECT_GT(inked, 20);
  }
}

}  // namespace
