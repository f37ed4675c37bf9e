#include "engine/font.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "engine/font_face.h"
#include "engine/log.h"
#include "engine/texture.h"

namespace engine {
namespace font {

namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 512;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPad = 1;  // empty pixels around each glyph against bleeding
constexpr float kMaxFontSize = 512.f;
const char* const kAtlasKey = "<font-atlas>";

struct Glyph {
  float advance = 0.f;
  int width = 0, height = 0;  // bitmap size
  int left = 0, top = 0;      // bitmap offset from the pen, top above the baseline
  int atlasX = 0, atlasY = 0;
};

struct State {
  bool open = false;
  std::string path;
  long sizeKey = -1;         // 26.6 pixel size currently set on the face
  Texture* atlas = nullptr;  // retained
  std::unordered_map<uint64_t, Glyph> glyphs;
  int shelfX = 0, shelfY = 0, shelfHeight = 0;
  unsigned generation = 1;
};

State& state() {
  static State* s = new State();
  return *s;
}

bool fileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// --- UTF-8 ---

std::vector<char32_t> decodeUTF8(const std::string& s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    int len = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      len = 1;
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    }
    bool ok = len > 0 && i + static_cast<std::size_t>(len) <= n;
    for (int k = 1; ok && k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// --- character classes for line breaking ---

bool isSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

bool isJapanese(char32_t c) {
  return (c >= 0x3000 && c <= 0x30FF) ||  // punctuation, hiragana, katakana
         (c >= 0x31F0 && c <= 0x31FF) ||  // katakana extensions
         (c >= 0x3200 && c <= 0x33FF) ||  // enclosed letters, compatibility
         (c >= 0x3400 && c <= 0x4DBF) ||  // ideographs extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||  // ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||  // compatibility forms
         (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width and half-width forms
         (c >= 0x20000 && c <= 0x3FFFF);  // ideographs extensions B and later
}

// Characters that must not start a line (closing marks, small kana, prolonged sound).
bool noBreakBefore(char32_t c) {
  static const char32_t kList[] = {
      U'、', U'。', U'，', U'．', U'・', U'：', U'；', U'？',     U'！',    U'ー', U'」',
      U'』', U'）', U'］', U'｝', U'〕', U'〉', U'》', U'】',     U'〙',    U'〗', U'ぁ',
      U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ',     U'ゎ',    U'ァ', U'ィ',
      U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ',     U'ヵ',    U'ヶ', U'々',
      U'ゝ', U'ゞ', U'ヽ', U'ヾ', U'〜', U'…',  U'‥',  U'゛',     U'゜',    U',',  U'.',
      U';',  U':',  U'!',  U'?',  U')',  U']',  U'}',  U'\u2019', U'\u201D'};
  return std::find(std::begin(kList), std::end(kList), c) != std::end(kList);
}

// Characters that must not end a line (opening marks).
bool noBreakAfter(char32_t c) {
  static const char32_t kList[] = {U'「', U'『', U'（', U'［', U'｛', U'〔', U'〈',     U'《',
                                   U'【', U'〘', U'〖', U'(',  U'[',  U'{',  U'\u2018', U'\u201C'};
  return std::find(std::begin(kList), std::end(kList), c) != std::end(kList);
}

// A line may break between prev and cur.
bool canBreakBetween(char32_t prev, char32_t cur) {
  if (isSpace(cur)) return false;  // spaces stay at the end of the line
  if (isSpace(prev)) return true;
  if (!isJapanese(prev) && !isJapanese(cur)) return false;
  return !noBreakBefore(cur) && !noBreakAfter(prev);
}

// --- the face and the atlas ---

void setSize(State& s, long key) {
  if (s.sizeKey == key) return;
  face::setSize(key);
  s.sizeKey = key;
}

void clearAtlas(State& s) {
  Image& img = s.atlas->mutableImage();
  std::fill(img.rgba.begin(), img.rgba.end(), 0);
  s.glyphs.clear();
  s.shelfX = s.shelfY = s.shelfHeight = 0;
  s.atlas->markDirty();
  ++s.generation;
}

void growAtlas(State& s) {
  Image& img = s.atlas->mutableImage();
  img.height *= 2;
  img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4, 0);
  s.atlas->markDirty();
  ++s.generation;
}

// Reserves a w × h cell; false when the atlas had to be cleared (earlier glyphs are gone).
bool reserve(State& s, int w, int h, int& x, int& y) {
  bool kept = true;
  for (;;) {
    const Image& img = s.atlas->image();
    if (s.shelfX + w + kPad > img.width) {
      s.shelfY += s.shelfHeight + kPad;
      s.shelfX = 0;
      s.shelfHeight = 0;
    }
    if (s.shelfY + h + kPad <= img.height) break;
    if (img.height < kAtlasMaxHeight) {
      growAtlas(s);
    } else {
      clearAtlas(s);
      kept = false;
    }
  }
  x = s.shelfX + kPad;
  y = s.shelfY + kPad;
  s.shelfX += w + kPad;
  s.shelfHeight = std::max(s.shelfHeight, h);
  return kept;
}

// The glyph of a character at the current size, rendered into the atlas on first use.
// `kept` turns false when the atlas had to be cleared for it.
const Glyph& glyphFor(State& s, char32_t cp, bool& kept) {
  const uint64_t key = (static_cast<uint64_t>(cp) << 32) | static_cast<uint64_t>(s.sizeKey);
  auto it = s.glyphs.find(key);
  if (it != s.glyphs.end()) return it->second;

  Glyph g;
  const bool blank = isSpace(cp) || cp < 0x20;
  face::GlyphBitmap bm;
  const bool drawn = face::render(cp, bm);
  g.advance = bm.advance;
  if (drawn && !blank && bm.width + 2 * kPad <= kAtlasWidth &&
      bm.height + 2 * kPad <= kAtlasMaxHeight) {
    g.width = bm.width;
    g.height = bm.height;
    g.left = bm.left;
    g.top = bm.top;
    if (!reserve(s, g.width, g.height, g.atlasX, g.atlasY)) kept = false;
    Image& img = s.atlas->mutableImage();
    for (int row = 0; row < g.height; ++row) {
      const unsigned char* src = bm.coverage.data() + static_cast<std::size_t>(row) * g.width;
      unsigned char* dst =
          img.rgba.data() + (static_cast<std::size_t>(g.atlasY + row) * img.width + g.atlasX) * 4;
      for (int col = 0; col < g.width; ++col) {
        const unsigned char a = src[col];
        dst[0] = dst[1] = dst[2] = dst[3] = a;  // white, premultiplied
        dst += 4;
      }
    }
    s.atlas->markRowsDirty(g.atlasY, g.height);
  }
  return s.glyphs.emplace(key, g).first->second;
}

struct Line {
  std::size_t begin = 0, end = 0;  // characters [begin, end), trailing spaces excluded
  float width = 0.f;
};

// Trailing spaces are not part of a line.
std::size_t trimEnd(const std::vector<char32_t>& text, std::size_t b, std::size_t e) {
  while (e > b && isSpace(text[e - 1])) --e;
  return e;
}

float widthOf(const std::vector<char32_t>& text, const std::vector<float>& adv, std::size_t b,
              std::size_t e) {
  e = trimEnd(text, b, e);
  float w = 0.f;
  for (std::size_t k = b; k < e; ++k) w += adv[k];
  return w;
}

// The lines of one paragraph, [para, paraEnd), broken to fit maxWidth (0:
// no limit): at the last place a line may break, else before the character
// that does not fit.
void breakParagraph(const std::vector<char32_t>& text, const std::vector<float>& adv,
                    std::size_t para, std::size_t paraEnd, float maxWidth,
                    std::vector<Line>& lines) {
  std::size_t lineStart = para;
  std::size_t lastBreak = 0;  // 0: none in the current line
  float x = 0.f;
  std::size_t i = para;
  while (i < paraEnd) {
    if (i > lineStart && canBreakBetween(text[i - 1], text[i])) lastBreak = i;
    if (maxWidth > 0.f && i > lineStart && !isSpace(text[i]) && adv[i] > 0.f &&
        x + adv[i] > maxWidth) {
      const std::size_t at = lastBreak > lineStart ? lastBreak : i;
      lines.push_back({lineStart, trimEnd(text, lineStart, at), widthOf(text, adv, lineStart, at)});
      lineStart = at;
      while (lineStart < paraEnd && isSpace(text[lineStart])) ++lineStart;
      // What already sits after the break moves to the new line.
      x = 0.f;
      lastBreak = 0;
      for (std::size_t k = lineStart; k < i; ++k) {
        if (k > lineStart && canBreakBetween(text[k - 1], text[k])) lastBreak = k;
        x += adv[k];
      }
      if (lineStart > i) i = lineStart;
      continue;
    }
    x += adv[i];
    ++i;
  }
  lines.push_back(
      {lineStart, trimEnd(text, lineStart, paraEnd), widthOf(text, adv, lineStart, paraEnd)});
}

std::vector<Line> breakLines(const std::vector<char32_t>& text, const std::vector<float>& adv,
                             float maxWidth) {
  std::vector<Line> lines;
  const std::size_t n = text.size();
  std::size_t para = 0;
  while (para <= n) {
    std::size_t paraEnd = para;
    while (paraEnd < n && text[paraEnd] != '\n') ++paraEnd;
    breakParagraph(text, adv, para, paraEnd, maxWidth, lines);
    para = paraEnd + 1;
  }
  return lines;
}

// The lines' glyphs as quads on the atlas, each line aligned in the box.
void placeGlyphs(const State& s, const std::vector<Line>& lines,
                 const std::vector<const Glyph*>& glyph, float maxWidth, TextAlignment align,
                 TextLayout& out) {
  const face::Metrics m = face::metrics();
  const float ascender = m.ascender;
  const float descender = m.descender;  // negative
  const float glyphBox = ascender - descender;
  const float lineHeight = std::max(m.height, glyphBox);
  const float topGap = (lineHeight - glyphBox) * 0.5f;

  float maxLine = 0.f;
  for (const Line& l : lines) maxLine = std::max(maxLine, l.width);
  const float boxWidth = maxWidth > 0.f ? maxWidth : maxLine;
  const float height = lineHeight * static_cast<float>(lines.size());

  out.lineCount = static_cast<int>(lines.size());
  out.size = {std::ceil(boxWidth), std::ceil(height)};
  out.lineWidths.clear();
  out.glyphs.clear();
  const Image& img = s.atlas->image();
  const float invW = 1.f / static_cast<float>(img.width);
  const float invH = 1.f / static_cast<float>(img.height);
  for (std::size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    out.lineWidths.push_back(l.width);
    float lineX = 0.f;
    if (align == TextAlignment::Center) lineX = (boxWidth - l.width) * 0.5f;
    if (align == TextAlignment::Right) lineX = boxWidth - l.width;
    const float baseline =
        out.size.height - topGap - ascender - lineHeight * static_cast<float>(li);
    float pen = std::round(lineX);
    for (std::size_t k = l.begin; k < l.end; ++k) {
      const Glyph* g = glyph[k];
      if (!g) continue;
      if (g->width > 0) {
        GlyphQuad q;
        q.rect = Rect(pen + static_cast<float>(g->left),
                      std::round(baseline) + static_cast<float>(g->top - g->height),
                      static_cast<float>(g->width), static_cast<float>(g->height));
        q.u0 = static_cast<float>(g->atlasX) * invW;
        q.v0 = static_cast<float>(g->atlasY) * invH;
        q.u1 = static_cast<float>(g->atlasX + g->width) * invW;
        q.v1 = static_cast<float>(g->atlasY + g->height) * invH;
        out.glyphs.push_back(q);
      }
      pen += g->advance;
    }
  }
}

// One pass of the layout; false when the atlas was cleared midway (run it again).
bool layoutOnce(State& s, const std::vector<char32_t>& text, float maxWidth, TextAlignment align,
                TextLayout& out) {
  bool kept = true;
  const std::size_t n = text.size();
  std::vector<float> adv(n, 0.f);
  std::vector<const Glyph*> glyph(n, nullptr);
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t c = text[i];
    if (c == '\n' || c == '\r') continue;
    glyph[i] = &glyphFor(s, c, kept);
    adv[i] = glyph[i]->advance;
  }
  if (!kept) return false;
  placeGlyphs(s, breakLines(text, adv, maxWidth), glyph, maxWidth, align, out);
  return true;
}

}  // namespace

std::string findUIFont() {
  static const char* const kCandidates[] = {
      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/google-noto-cjk/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/opentype/noto/NotoSansCJKjp-Regular.otf",
      "/usr/share/fonts/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/OTF/NotoSansCJK-Regular.ttc",
      "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
      "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
      "/usr/share/fonts/truetype/takao-gothic/TakaoGothic.ttf",
      "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
      "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
      "/system/fonts/NotoSansCJK-Regular.ttc",
      "/system/fonts/DroidSansJapanese.ttf",
      "/system/fonts/DroidSansFallback.ttf",
  };
  for (const char* path : kCandidates) {
    if (fileExists(path)) return path;
  }
  return {};
}

bool loadUIFont(const std::string& path) {
  State& s = state();
  if (s.open && s.path == path) return true;
  if (!face::open(path)) {
    logError("font: cannot load %s", path.c_str());
    return false;
  }
  s.open = true;
  s.path = path;
  s.sizeKey = -1;
  if (!s.atlas) {
    Image img;
    img.width = kAtlasWidth;
    img.height = kAtlasStartHeight;
    img.rgba.assign(static_cast<std::size_t>(img.width) * img.height * 4, 0);
    s.atlas = Texture::createWithImage(std::move(img), kAtlasKey);
    s.atlas->retain();
  } else {
    clearAtlas(s);
  }
  s.glyphs.clear();
  s.shelfX = s.shelfY = s.shelfHeight = 0;
  ++s.generation;  // labels made before the font lay out again
  return true;
}

bool isLoaded() {
  return state().open;
}

const std::string& uiFontPath() {
  return state().path;
}

TextLayout layout(const std::string& utf8, float fontSize, float maxWidth, TextAlignment align) {
  TextLayout out;
  State& s = state();
  if (!s.open || !(fontSize > 0.f) || utf8.empty()) return out;
  fontSize = std::min(fontSize, kMaxFontSize);
  if (!(maxWidth > 0.f)) maxWidth = 0.f;
  setSize(s, std::lround(fontSize * 64.f));
  const std::vector<char32_t> text = decodeUTF8(utf8);
  // A clear of the atlas midway drops glyphs this layout already placed; the
  // second pass fits, since one text never fills a cleared atlas.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (layoutOnce(s, text, maxWidth, align, out)) break;
  }
  return out;
}

Texture* atlas() {
  State& s = state();
  if (!s.atlas) return nullptr;
  // Kept in the cache so a lost GL context re-uploads it with everything else.
  TextureCache* cache = TextureCache::getInstance();
  if (cache->find(kAtlasKey) != s.atlas) cache->add(kAtlasKey, s.atlas);
  return s.atlas;
}

unsigned atlasGeneration() {
  return state().generation;
}

void unload() {
  State& s = state();
  face::close();
  s.open = false;
  s.path.clear();
  s.sizeKey = -1;
  s.glyphs.clear();
  s.shelfX = s.shelfY = s.shelfHeight = 0;
  if (s.atlas) {
    s.atlas->release();
    s.atlas = nullptr;
  }
  ++s.generation;
}

}  // namespace font
}  // namespace engine
