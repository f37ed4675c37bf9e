// Pictures of a game: backgrounds, riddle cards, countdown, crosses, medals,
// the encyclopedia seal and the hanging scroll of a lost game.
#include <algorithm>
#include <cmath>
#include <string>

#include "layout/asset_names.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/motifs.h"
#include "tools/assetgen/palette.h"
#include "tools/assetgen/pictures.h"

namespace assetgen {

namespace {

using namespace pal;

// --- full-screen backgrounds ---

void blackBackground(cairo_t* cr, int, int, Reach) {
  setColour(cr, hex(0x000000));
  cairo_paint(cr);
}

// The countdown picture: a red sun rising over ink mountains at dusk.
void modeBackground(cairo_t* cr, int w, int h, Reach reach) {
  setVerticalGradient(cr, 0, h, hex(0x101a33), hex(0x5a1e2a));
  cairo_paint(cr);
  setRadialGradient(cr, w / 2.0, h * 0.46, w * 0.75, hex(0xe0603a, 0.55), hex(0xe0603a, 0));
  cairo_paint(cr);
  fillCircle(cr, w / 2.0, h * 0.46, w * 0.3, hex(0xc8302c));
  strokeCircle(cr, w / 2.0, h * 0.46, w * 0.3, 4, hex(0xe8a040, 0.8));
  motif::cloudBand(cr, w * 0.3, h * 0.3, w * 0.7, 38, hex(0xd8b04a, 0.85), hex(0x8a6418, 0.9));
  motif::cloudBand(cr, w * 0.75, h * 0.55, w * 0.6, 32, hex(0xd8b04a, 0.8), hex(0x8a6418, 0.9));
  motif::cloudBand(cr, w * 0.15, h * 0.62, w * 0.5, 26, hex(0xd8b04a, 0.7), hex(0x8a6418, 0.9));
  motif::inkMountains(cr, 0, h * 0.66, w, h * 0.34, hex(0x0a0a12), 11);
  // Under the design the three ink layers all overlap; so they do below it.
  for (int layer = 0; layer < 3; ++layer) {
    cairo_rectangle(cr, 0, h, w, reach.bottom - h);
    setColour(cr, hex(0x0a0a12, 0.18 + layer * 0.18));
    cairo_fill(cr);
  }
}

// The encyclopedia list: indigo washi with a tortoise-shell pattern.
void listBackground(cairo_t* cr, int w, int h, Reach reach) {
  // Dark enough that the white description text of a person reads on it.
  washi(cr, 0, 0, w, h, hex(0x26303f), 21);
  washi(cr, 0, reach.top, w, -reach.top, hex(0x26303f), 22);
  washi(cr, 0, h, w, reach.bottom - h, hex(0x26303f), 23);
  // Started whole rows above the design, so the rows inside it stay put.
  const double row = 32 * std::sqrt(3.0);
  const double above = std::ceil(-reach.top / row) * row;
  motif::kikko(cr, 0, -above, w, reach.bottom + above, 64, hex(0xb89a5a, 0.16), 1.4);
  // The shade at the design's edges goes on to the picture's edges.
  setVerticalGradient(cr, 0, 160, hex(0x3a2a1a, 0.25), hex(0x3a2a1a, 0));
  cairo_rectangle(cr, 0, reach.top, w, 160 - reach.top);
  cairo_fill(cr);
  setVerticalGradient(cr, h - 160, h, hex(0x3a2a1a, 0), hex(0x3a2a1a, 0.25));
  cairo_rectangle(cr, 0, h - 160, w, reach.bottom - h + 160);
  cairo_fill(cr);
}

// The board: deep indigo waves, calm enough for sixteen faces on top.
void playBackground(cairo_t* cr, int w, int h, Reach reach) {
  // Whole pairs of wave rows above the design keep its rows where they were.
  const double above = std::ceil(-reach.top / 40) * 40;
  motif::seigaiha(cr, 0, -above, w, reach.bottom + above, 40, hex(0x1d2f52), hex(0x2f4a78));
  setVerticalGradient(cr, 0, h, hex(0x0c1428, 0.55), hex(0x0c1428, 0.2));
  cairo_paint(cr);
  setRadialGradient(cr, w / 2.0, h * 0.45, w, hex(0x000000, 0), hex(0x000000, 0.45));
  cairo_paint(cr);
  motif::cloudBand(cr, w * 0.22, 70, w * 0.55, 34, hex(0xd8b04a, 0.9), hex(0x8a6418));
  motif::cloudBand(cr, w * 0.8, 120, w * 0.45, 28, hex(0xd8b04a, 0.85), hex(0x8a6418));
  motif::cloudBand(cr, w * 0.25, h - 90, w * 0.6, 34, hex(0xd8b04a, 0.9), hex(0x8a6418));
  motif::cloudBand(cr, w * 0.85, h - 40, w * 0.4, 26, hex(0xd8b04a, 0.85), hex(0x8a6418));
}

// Help and settings: a gold-leaf screen with drifting clouds.
void screenBackground(cairo_t* cr, int w, int h, Reach reach) {
  motif::goldLeaf(cr, 0, 0, w, h, 64, 51);
  // More leaves on the same grid above and below, from seeds of their own so
  // the design's leaves keep their tones.
  const double above = std::ceil(-reach.top / 64) * 64;
  cairo_save(cr);
  cairo_rectangle(cr, 0, reach.top, w, -reach.top);
  cairo_clip(cr);
  motif::goldLeaf(cr, 0, -above, w, above, 64, 52);
  cairo_restore(cr);
  motif::goldLeaf(cr, 0, h, w, reach.bottom - h, 64, 53);
  // The clouds drift on at the same pace beyond the design.
  for (int i = -2; i < 9; ++i) {
    const double y = 90 + i * 190;
    if (y < reach.top - 46 || y > reach.bottom + 46) continue;
    motif::cloudBand(cr, (i % 2 != 0) ? w * 0.72 : w * 0.3, y, w * 0.62, 46, hex(0xf4e2a4, 0.75),
                     hex(0xa07a28, 0.6));
  }
  setRadialGradient(cr, w / 2.0, h / 2.0, h * 0.7, hex(0x000000, 0), hex(0x3a2a08, 0.35));
  cairo_paint(cr);
}

// --- board pieces (100 x 100) ---

void blackSquare(cairo_t* cr, int, int) {
  setColour(cr, hex(0x000000));
  cairo_paint(cr);
}

// Front of the riddle card: a question mark brushed on indigo.
void riddleFront(cairo_t* cr, int w, int h) {
  fillRoundedRect(cr, 0, 0, w, h, 8, hex(0x1f3560));
  motif::asanoha(cr, 0, 0, w, h, 20, hex(0x3a5a90, 0.7), 0.7);
  roundedRect(cr, 4, 4, w - 8, h - 8, 6);
  setColour(cr, kKin);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // The brush face has no question mark; the serif one has a period feel.
  TextStyle q{Font::kSerifBold, 74, kWashi};
  q.outline = 5;
  q.outlineColour = hex(0x0e1a30);
  drawText(cr, "?", w / 2.0, h / 2.0 + 1, q);
}

// Back of the riddle card: crimson with a gold lattice and a crest.
void riddleBack(cairo_t* cr, int w, int h) {
  fillRoundedRect(cr, 0, 0, w, h, 8, hex(0x8e1f2a));
  motif::asanoha(cr, 0, 0, w, h, 18, hex(0xd8b04a, 0.55), 0.8);
  roundedRect(cr, 4, 4, w - 8, h - 8, 6);
  setColour(cr, kKin);
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  fillCircle(cr, w / 2.0, h / 2.0, 22, hex(0x8e1f2a));
  strokeCircle(cr, w / 2.0, h / 2.0, 22, 2.5, kKin);
  TextStyle t{Font::kBrush, 30, kKinLight};
  drawText(cr, "謎", w / 2.0, h / 2.0 + 1, t);
}

// A red brushed cross for a wrong face.
void cross(cairo_t* cr, int, int) {
  const Rgb red = hex(0xd8262a, 0.92);
  cairo_save(cr);
  setColour(cr, hex(0xffffff, 0.85));
  cairo_set_line_width(cr, 24);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, 20, 20);
  cairo_line_to(cr, 80, 80);
  cairo_move_to(cr, 80, 20);
  cairo_line_to(cr, 20, 80);
  cairo_stroke(cr);
  cairo_restore(cr);
  motif::brushStroke(cr, 18, 16, 84, 84, 17, red, 3);
  motif::brushStroke(cr, 83, 17, 16, 83, 17, red, 4);
}

// "-5" over a wrong face: the penalty in seconds.
void minusFive(cairo_t* cr, int w, int h) {
  TextStyle t{Font::kBrush, 46, hex(0xe02a2a)};
  t.outline = 6;
  t.outlineColour = hex(0xffffff);
  drawText(cr, "-5", w / 2.0, h / 2.0 + 1, t);
}

// --- countdown digits (200 x 200) ---

void countdown(cairo_t* cr, int w, int h, const char* digit) {
  const double cx = w / 2.0, cy = h / 2.0;
  fillCircle(cr, cx, cy, 94, hex(0x1a1010, 0.5));
  fillCircle(cr, cx, cy, 90, kWashi);
  cairo_save(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, 90, 0, 2 * M_PI);
  cairo_clip(cr);
  washi(cr, 0, 0, w, h, kWashi, 70 + digit[0]);
  cairo_restore(cr);
  strokeCircle(cr, cx, cy, 84, 7, hex(0xc8302c));
  strokeCircle(cr, cx, cy, 90, 2, hex(0x8a6418));
  TextStyle t{Font::kBrush, 150, kSumi};
  t.bold = 4;
  drawText(cr, digit, cx + 2, cy + 6, t);
}

// --- medals (200 x 200) ---

void medal(cairo_t* cr, int w, int /*h*/, int place) {
  const Rgb metal = place == 1 ? kKin : place == 2 ? kGin : kDou;
  const Rgb light = place == 1 ? kKinLight : place == 2 ? hex(0xf0f2f4) : hex(0xe0a070);
  const Rgb dark = place == 1 ? kKinDark : place == 2 ? hex(0x7a7e86) : hex(0x6a3a18);
  const double cx = w / 2.0, cy = 118;
  // Ribbon tails.
  for (int side = -1; side <= 1; side += 2) {
    cairo_move_to(cr, cx + side * 8, 10);
    cairo_line_to(cr, cx + side * 44, 10);
    cairo_line_to(cr, cx + side * 30, 80);
    cairo_line_to(cr, cx + side * 2, 80);
    cairo_close_path(cr);
    fillAndOutline(cr, side < 0 ? hex(0xc8302c) : hex(0x24407a), hex(0x1a1010), 1.5);
    strokeLine(cr, cx + side * 26, 10, cx + side * 16, 80, 4, hex(0xf4efe4));
  }
  setRadialGradient(cr, cx - 20, cy - 24, 90, light, metal);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, 72, 0, 2 * M_PI);
  cairo_fill_preserve(cr);
  setColour(cr, dark);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  strokeCircle(cr, cx, cy, 60, 2, withAlpha(dark, 0.8));
  // A ring of wave marks between the rims.
  for (int i = 0; i < 24; ++i) {
    const double a = i * M_PI / 12;
    fillCircle(cr, cx + std::cos(a) * 66, cy + std::sin(a) * 66, 2, withAlpha(dark, 0.6));
  }
  TextStyle t{Font::kBrush, 86, dark};
  t.outline = 3;
  t.outlineColour = withAlpha(light, 0.9);
  drawText(cr, std::to_string(place), cx, cy + 4, t);
}

// --- lost game: seal, wood, scroll, captions ---

void encyclopediaSeal(cairo_t* cr, int w, int h) {
  const Rgb vermilion = hex(0xd2301f, 0.94);
  cairo_save(cr);
  cairo_translate(cr, w / 2.0, h / 2.0);
  cairo_rotate(cr, -0.06);
  cairo_translate(cr, -w / 2.0, -h / 2.0);
  motif::sealInk(cr, 14, 14, w - 28, h - 28, vermilion, 7);
  // The characters are left in the paper colour, the way a carved seal prints.
  roundedRect(cr, 26, 26, w - 52, h - 52, 6);
  setColour(cr, hex(0xf8efe0));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  TextStyle t{Font::kBrush, 64, hex(0xf8efe0)};
  t.bold = 2.5;
  // Read right column first, top to bottom.
  drawText(cr, "図", 136, 66, t);
  drawText(cr, "鑑", 136, 134, t);
  drawText(cr, "追", 64, 66, t);
  drawText(cr, "加", 64, 134, t);
  cairo_restore(cr);
}

void stampWood(cairo_t* cr, int w, int h) {
  // The stamp's wooden block seen from above, its inked face underneath.
  roundedRect(cr, 8, 14, w - 16, h - 28, 22);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  motif::woodGrain(cr, 0, 0, w, h, kWood, 5);
  setVerticalGradient(cr, 14, h - 14, hex(0xffffff, 0.25), hex(0x3a2010, 0.35));
  cairo_paint(cr);
  cairo_restore(cr);
  setColour(cr, kWoodDark);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Red edge of the inked face and a carved ring on the grip.
  roundedRect(cr, 8, h - 30, w - 16, 16, 8);
  setColour(cr, hex(0xc8302c, 0.85));
  cairo_fill(cr);
  roundedRect(cr, w * 0.35, 26, w * 0.3, h - 66, 14);
  setColour(cr, withAlpha(kWoodDark, 0.6));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

// The scroll's paper: shared with the captions so they sit on it exactly.
constexpr double kPaperX = 100, kPaperY = 140, kPaperW = 440, kPaperH = 720;
const Rgb kPaper = hex(0xf1e7cf);

void hangingScroll(cairo_t* cr, int w, int h) {
  const double cx = w / 2.0;
  // Hanging cord.
  cairo_move_to(cr, cx - 90, 46);
  cairo_line_to(cr, cx, 4);
  cairo_line_to(cr, cx + 90, 46);
  setColour(cr, hex(0x6a4a2a));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // Mounting silk: indigo brocade around the paper.
  cairo_rectangle(cr, 60, 46, w - 120, h - 100);
  setColour(cr, hex(0x263a5e));
  cairo_fill(cr);
  motif::kikko(cr, 60, 46, w - 120, h - 100, 36, hex(0xc8a24a, 0.35), 1.2);
  // Gold strips framing the paper, and the two hanging bands.
  cairo_rectangle(cr, kPaperX - 10, kPaperY - 10, kPaperW + 20, kPaperH + 20);
  setColour(cr, hex(0xb89040));
  cairo_fill(cr);
  for (int side = -1; side <= 1; side += 2) {
    cairo_rectangle(cr, cx + side * 70 - 12, 46, 24, kPaperY - 56);
    setColour(cr, hex(0xb89040));
    cairo_fill(cr);
    strokeLine(cr, cx + side * 70 - 12, 46, cx + side * 70 - 12, kPaperY - 10, 1, kKinDark);
    strokeLine(cr, cx + side * 70 + 12, 46, cx + side * 70 + 12, kPaperY - 10, 1, kKinDark);
  }
  washi(cr, kPaperX, kPaperY, kPaperW, kPaperH, kPaper, 99, 0.04);
  // Rods: a thin one at the top, a roller with knobs at the bottom.
  roundedRect(cr, 52, 34, w - 104, 16, 6);
  fillAndOutline(cr, hex(0x3a2416), hex(0x120a06), 1.5);
  roundedRect(cr, 44, h - 62, w - 88, 26, 10);
  fillAndOutline(cr, hex(0x4a2c18), hex(0x120a06), 1.5);
  for (int side = -1; side <= 1; side += 2) {
    roundedRect(cr, side < 0 ? 14 : w - 50, h - 68, 36, 38, 12);
    fillAndOutline(cr, hex(0xe8e0cc), hex(0x6a5a3a), 1.5);
  }
}

// Caption k (1..5) of the lost game. Each is an opaque patch of the
// scroll's paper with the words on it, so a later one covers the one before.
void loseCaption(cairo_t* cr, int w, int h, bool english, int k) {
  static const char* const kJa[] = {"無念なり", "時は\n待ってくれぬ", "されど\n志は折れず",
                                    "七転び\n八起き", "いざ\nもう一勝負"};
  static const char* const kEn[] = {"Alas,\nit was not\nto be.", "Time waits\nfor no\nswordsman.",
                                    "Yet the will\ndoes not\nbreak.",
                                    "Fall seven\ntimes,\nrise eight.",
                                    "Come, once\nmore to\nthe board!"};
  // The scroll is drawn at 0.7 (Japanese) or 0.6 (English) of the screen
  // scale, the captions at 0.5 or 0.6: the patch is the paper seen at the
  // caption's own scale.
  const double ratio = english ? 1.0 : 0.7 / 0.5;
  const double pw = std::fmin(kPaperW * ratio, w - 4.0), ph = std::fmin(kPaperH * ratio, h);
  const double px = (w - pw) / 2, py = (h - ph) / 2;
  washi(cr, px, py, pw, ph, kPaper, 99, 0.04);
  if (english) {
    TextStyle t{Font::kSerifBold, 58, kSumi};
    t.lineSpacing = 10;
    t.size = fitTextSize(cr, kEn[k - 1], t, pw - 60, ph - 160);
    drawText(cr, kEn[k - 1], w / 2.0, h / 2.0 - 30, t);
  } else {
    const std::string text = kJa[k - 1];
    // Columns from the right; the longest column fits the paper's height.
    int columns = 1, longest = 0, run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        ++columns;
        run = 0;
      } else if ((c & 0xc0) != 0x80) {
        longest = std::max(longest, ++run);
      }
    }
    TextStyle t{Font::kBrush, std::fmin(140.0, (ph - 180) / longest), kSumi};
    t.bold = 3.5;
    const double step = t.size * 1.3;
    const double x0 = w / 2.0 + (columns - 1) * step / 2;
    drawVerticalText(cr, text, x0, py + 80, t, step);
  }
  // A small red seal in the lower left corner, as a writer signs a scroll.
  const double s = english ? 56 : 80;
  const double sx = px + (english ? 40 : 56), sy = py + ph - s - (english ? 40 : 60);
  motif::sealInk(cr, sx, sy, s, s, hex(0xc8302c, 0.9), 30 + k);
  TextStyle seal{Font::kBrush, s * 0.42, kPaper};
  drawText(cr, "幕", sx + s / 2, sy + s * 0.3, seal);
  drawText(cr, "末", sx + s / 2, sy + s * 0.72, seal);
}

}  // namespace

void addBoardPictures(Registry& r) {
  r.add("Black_BG.png", centredBackground(blackBackground));
  r.add("or1.png", centredBackground(modeBackground));
  r.add("or2.png", centredBackground(listBackground));
  r.add("or4.png", centredBackground(playBackground));
  r.add("or5.png", centredBackground(screenBackground));
  r.add("100_black.png", blackSquare);
  r.add("nazo1.png", riddleFront);
  r.add("nazo2.png", riddleBack);
  r.add("batsu.png", cross);
  r.add("MINUS_5.png", minusFive);
  r.add("CD_3.png", [](cairo_t* cr, int w, int h) { countdown(cr, w, h, "3"); });
  r.add("CD_2.png", [](cairo_t* cr, int w, int h) { countdown(cr, w, h, "2"); });
  r.add("CD_1.png", [](cairo_t* cr, int w, int h) { countdown(cr, w, h, "1"); });
  for (int place = 1; place <= 3; ++place) {
    r.add("MEDAL_" + std::to_string(place) + ".png",
          [place](cairo_t* cr, int w, int h) { medal(cr, w, h, place); });
  }
  r.add("ZUKAN_TSUIKA_J.png", encyclopediaSeal);
  r.add("HANKO_WOOD.png", stampWood);
  r.add("kakejiku.png", hangingScroll);
  for (int lang = 0; lang < 2; ++lang) {
    for (int k = 1; k <= assets::kLoseCaptions; ++k) {
      r.add(assets::loseCaptionName(lang == 1, k),
            [lang, k](cairo_t* cr, int w, int h) { loseCaption(cr, w, h, lang == 1, k); });
    }
  }
}

}  // namespace assetgen
