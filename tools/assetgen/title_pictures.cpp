// The title menu and the screens behind it: background, portrait and its
// wink, logos, rank badges, promotion icons, the coin of the settings
// screen, the publisher's buttons, the help pictures and the app icon.
#include <cmath>
#include <string>
#include <vector>

#include "layout/asset_names.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/motifs.h"
#include "tools/assetgen/palette.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/portrait.h"

namespace assetgen {

namespace {

using namespace pal;

// The lord of the title screen: not one of the roster, a figure of the age.
const portrait::Traits kLord = {portrait::kYoung,
                                portrait::kMan,
                                portrait::kSakayaki,
                                portrait::kBlack,
                                portrait::kNone,
                                portrait::kFormal,
                                0x22305a,
                                0xd8b04a,
                                2,
                                portrait::kLight,
                                portrait::kOval,
                                portrait::kArched,
                                portrait::kSharp,
                                portrait::kFirm,
                                0,
                                portrait::kNoExtra,
                                false};

// --- title background and portrait ---

void titleBackground(cairo_t* cr, int w, int h, Reach reach) {
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.05, 0.09, 0.2);
  cairo_pattern_add_color_stop_rgb(sky, 0.35, 0.22, 0.14, 0.3);
  cairo_pattern_add_color_stop_rgb(sky, 0.62, 0.78, 0.33, 0.22);
  cairo_pattern_add_color_stop_rgb(sky, 0.8, 0.36, 0.12, 0.14);
  cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.08, 0.06, 0.1);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  // Stars in the upper sky.
  Rng rng(77);
  for (int i = 0; i < 90; ++i) {
    const double x = rng.uniform() * w, y = rng.uniform() * h * 0.35;
    fillCircle(cr, x, y, rng.range(0.6, 1.8), hex(0xfff4d8, rng.range(0.3, 0.9)));
  }
  // The night sky goes on above the design, as starry as its top.
  Rng above(78);
  const int extraStars = static_cast<int>(90 * -reach.top / (h * 0.35));
  for (int i = 0; i < extraStars; ++i) {
    const double x = above.uniform() * w, y = reach.top + above.uniform() * -reach.top;
    fillCircle(cr, x, y, above.range(0.6, 1.8), hex(0xfff4d8, above.range(0.3, 0.9)));
  }
  // The sun behind the figure.
  // Behind the portrait's head, which the title centres on the screen.
  const double sunY = h * 0.58;
  setRadialGradient(cr, w / 2.0, sunY, w * 0.75, hex(0xf08a4a, 0.6), hex(0xf08a4a, 0));
  cairo_paint(cr);
  fillCircle(cr, w / 2.0, sunY, w * 0.36, hex(0xcf3a2a));
  strokeCircle(cr, w / 2.0, sunY, w * 0.36, 5, hex(0xf2b04a, 0.7));
  // Gold clouds drifting across.
  const struct {
    double x, y, w, h;
  } clouds[] = {{0.2, 0.16, 0.55, 34}, {0.85, 0.24, 0.45, 28}, {0.12, 0.42, 0.4, 30},
                {0.9, 0.5, 0.5, 34},   {0.25, 0.7, 0.6, 36},   {0.8, 0.76, 0.5, 30}};
  for (const auto& c : clouds) {
    motif::cloudBand(cr, c.x * w, c.y * h, c.w * w, c.h, hex(0xe0b850, 0.92), hex(0x8a6418));
  }
  // Waves along the bottom.
  motif::seigaiha(cr, 0, h * 0.82, w, h * 0.18 + 1, 36, hex(0x1c2e54), hex(0x9cb4d8, 0.8));
  setVerticalGradient(cr, h * 0.82, h, hex(0x000000, 0), hex(0x000000, 0.55));
  cairo_rectangle(cr, 0, h * 0.82, w, h * 0.18);
  cairo_fill(cr);
}

void titlePortrait(cairo_t* cr, int w, int h, bool wink) {
  // The 100-unit bust, standing on the bottom edge, its wide sleeves
  // spreading to both sides of the picture.
  const double s = 7.2, x0 = (w - 100 * s) / 2, y0 = h - 100 * s;
  cairo_translate(cr, x0, y0);
  cairo_scale(cr, s, s);
  const Rgb robe = hex(kLord.cloth);
  cairo_move_to(cr, 20, 79);
  cairo_curve_to(cr, 6, 82, -4, 88, -9, 101);
  cairo_line_to(cr, 109, 101);
  cairo_curve_to(cr, 104, 88, 94, 82, 80, 79);
  cairo_close_path(cr);
  fillAndOutline(cr, darker(robe, 0.15), darker(robe, 0.55), 0.6);
  for (int side = -1; side <= 1; side += 2) {
    strokeLine(cr, 50 + side * 38, 86, 50 + side * 52, 101, 0.5, darker(robe, 0.45));
    strokeLine(cr, 50 + side * 44, 84, 50 + side * 57, 98, 0.5, darker(robe, 0.45));
  }
  portrait::Options o;
  o.background = false;
  o.detail = true;
  o.clip = false;
  o.closedEyes = wink;
  portrait::draw(cr, kLord, o);
}

// --- logo and subtitle ---

void logo(cairo_t* cr, int w, int h, bool english) {
  const double cx = w / 2.0;
  fillCircle(cr, cx, h * 0.42, h * 0.38, hex(0xc8302c, 0.92));
  strokeCircle(cr, cx, h * 0.42, h * 0.38, 4, hex(0xf2c060));
  if (!english) {
    TextStyle big{Font::kBrush, 176, kSumi};
    big.outline = 12;
    big.outlineColour = kWashi;
    big.bold = 5;
    drawText(cr, "幕末", cx, h * 0.38, big);
  }
  TextStyle name{Font::kBrush, english ? 132.0 : 84.0, kKinLight};
  name.outline = english ? 10 : 8;
  name.outlineColour = hex(0x1a1010);
  name.letterSpacing = english ? 4 : 6;
  drawText(cr, "Zendara", cx, english ? h * 0.42 : h * 0.8, name);
  if (english) {
    TextStyle sub{Font::kSerifBold, 34, kWashi};
    sub.outline = 6;
    sub.outlineColour = hex(0x1a1010);
    drawText(cr, "Faces of the Last Shogunate", cx, h * 0.86, sub);
  }
}

void subtitle(cairo_t* cr, int w, int h, bool english) {
  // A dark banner with swallow-tailed ends behind the words.
  const double y0 = 10, y1 = h - 10, notch = 34;
  cairo_move_to(cr, 0, y0);
  cairo_line_to(cr, w, y0);
  cairo_line_to(cr, w - notch, h / 2.0);
  cairo_line_to(cr, w, y1);
  cairo_line_to(cr, 0, y1);
  cairo_line_to(cr, notch, h / 2.0);
  cairo_close_path(cr);
  setColour(cr, hex(0x5a1016, 0.88));
  cairo_fill_preserve(cr);
  setColour(cr, kKin);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  const char* text = english ? "Learn the heroes of the last shogunate by playing"
                             : "ゲームで覚える幕末の偉人たち";
  TextStyle t{english ? Font::kSerifBold : Font::kBrush, english ? 62.0 : 84.0, kWashi};
  t.outline = 7;
  t.outlineColour = hex(0x1a0808);
  t.bold = english ? 0 : 2.5;
  t.size = fitTextSize(cr, text, t, w - 2 * notch - 40, h - 26);
  drawText(cr, text, w / 2.0, h / 2.0 + 2, t);
}

// --- rank badges ---

std::string rankText(int level) {
  if (level == 0) return "達人級";
  if (level == 10) return "初段";
  if (level > 10) return std::to_string(level - 10) + "級";
  return std::to_string(11 - level) + "段";
}

void rankBadge(cairo_t* cr, int w, int h, int level) {
  const bool master = level == 0, dan = level > 0 && level <= 10;
  const double x = 22, y = 14, bw = w - 44, bh = h - 28;
  // Cord through the roof.
  cairo_move_to(cr, w / 2.0 - 18, y + 26);
  cairo_curve_to(cr, w / 2.0 - 10, y - 12, w / 2.0 + 10, y - 12, w / 2.0 + 18, y + 26);
  setColour(cr, hex(0xc8302c));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  motif::emaPath(cr, x, y + 10, bw, bh - 10);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  if (master) {
    motif::goldLeaf(cr, 0, 0, w, h, 30, 500);
  } else if (dan) {
    setVerticalGradient(cr, y, y + bh, hex(0x2a2422), hex(0x0e0a0a));
    cairo_paint(cr);
  } else {
    motif::woodGrain(cr, 0, 0, w, h, kWood, 400 + level);
  }
  cairo_restore(cr);
  setColour(cr, master ? hex(0x8a1c1c) : dan ? kKin : kWoodDark);
  cairo_set_line_width(cr, 5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // The roof line of the plaque.
  strokeLine(cr, x + 8, y + 10 + (bh - 10) * 0.22 + 6, x + bw - 8, y + 10 + (bh - 10) * 0.22 + 6,
             2.5,
             master ? hex(0x8a1c1c)
             : dan  ? withAlpha(kKin, 0.8)
                    : kWoodDark);
  fillCircle(cr, w / 2.0, y + 26, 6, master ? hex(0x8a1c1c) : kKinDark);
  const std::string text = rankText(level);
  TextStyle t{Font::kBrush, text.size() > 6 ? 58.0 : 70.0,
              master ? hex(0xa01c1c)
              : dan  ? kKinLight
                     : kSumi};
  t.bold = 2;
  if (dan) {
    t.outline = 3;
    t.outlineColour = kKinDark;
  }
  t.size = fitTextSize(cr, text, t, bw - 26, 80);
  drawText(cr, text, w / 2.0, h * 0.56, t);
  // The level number for English players, who read levels, not ranks.
  TextStyle lv{Font::kSansBold, 17, master ? hex(0x6a1010) : dan ? kKin : kKobicha};
  drawText(cr, master ? "MASTER" : "LEVEL " + std::to_string(level), w / 2.0, h * 0.8, lv);
}

// --- promotion icons of other titles of ours ---

void castleIcon(cairo_t* cr, int w, int h, bool english) {
  roundedRect(cr, 6, 6, w - 12, h - 12, 36);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  setVerticalGradient(cr, 0, h, hex(0x6aa6d8), hex(0xe8d8b0));
  cairo_paint(cr);
  fillCircle(cr, w * 0.72, h * 0.3, 26, hex(0xd23a2a));
  // A keep of stacked roofs on a stone base.
  const Rgb wall = hex(0xf4f0e6), roof = hex(0x2a3448);
  cairo_move_to(cr, 40, 160);
  cairo_line_to(cr, 160, 160);
  cairo_line_to(cr, 146, 128);
  cairo_line_to(cr, 54, 128);
  cairo_close_path(cr);
  fillAndOutline(cr, hex(0x8a8478), hex(0x4a463e), 2);
  const double tiers[][3] = {{62, 138, 108}, {72, 128, 84}, {82, 118, 62}};
  for (const auto& t : tiers) {
    cairo_rectangle(cr, t[0], t[2], t[1] - t[0], 22);
    fillAndOutline(cr, wall, hex(0x6a645a), 1.5);
    cairo_move_to(cr, t[0] - 14, t[2] + 2);
    cairo_line_to(cr, t[1] + 14, t[2] + 2);
    cairo_line_to(cr, t[1] - 6, t[2] - 10);
    cairo_line_to(cr, t[0] + 6, t[2] - 10);
    cairo_close_path(cr);
    fillAndOutline(cr, roof, hex(0x10141e), 1.5);
  }
  cairo_move_to(cr, 88, 52);
  cairo_line_to(cr, 112, 52);
  cairo_line_to(cr, 100, 38);
  cairo_close_path(cr);
  fillAndOutline(cr, roof, hex(0x10141e), 1.5);
  cairo_rectangle(cr, 0, h - 48, w, 48);
  setColour(cr, hex(0x1a1418, 0.85));
  cairo_fill(cr);
  cairo_restore(cr);
  setColour(cr, kKin);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  TextStyle t{english ? Font::kSansBold : Font::kBrush, english ? 30.0 : 34.0, kWashi};
  drawText(cr, english ? "CASTLES" : "城めぐり", w / 2.0, h - 31, t);
}

void crestIcon(cairo_t* cr, int w, int h) {
  roundedRect(cr, 6, 6, w - 12, h - 12, 36);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  setVerticalGradient(cr, 0, h, hex(0x2a3a6a), hex(0x141c38));
  cairo_paint(cr);
  motif::asanoha(cr, 0, 0, w, h, 26, hex(0x4a5a90, 0.5), 1);
  cairo_restore(cr);
  setColour(cr, kKin);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  // Three leaves in a ring.
  const double cx = w / 2.0, cy = h * 0.44;
  strokeCircle(cr, cx, cy, 58, 8, kWashi);
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, i * 2 * M_PI / 3);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, -30, -10, -26, -44, 0, -46);
    cairo_curve_to(cr, 26, -44, 30, -10, 0, 0);
    setColour(cr, kWashi);
    cairo_fill(cr);
    strokeLine(cr, 0, -4, 0, -38, 2.5, hex(0x1e2a50));
    cairo_restore(cr);
  }
  TextStyle t{Font::kBrush, 34, kKinLight};
  drawText(cr, "家紋", cx, h - 34, t);
}

// --- the coin of the settings screen ---

void coinBase(cairo_t* cr, double cx, double cy, double r) {
  setRadialGradient(cr, cx - r * 0.3, cy - r * 0.3, r * 1.4, kKinLight, kKinDark);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  strokeCircle(cr, cx, cy, r - 3, 4, hex(0x6a4a10));
  strokeCircle(cr, cx, cy, r - 14, 2, hex(0x8a6418, 0.8));
}

void squareHole(cairo_t* cr, double cx, double cy, double s) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, cx - s / 2, cy - s / 2, s, s);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_rectangle(cr, cx - s / 2 - 4, cy - s / 2 - 4, s + 8, s + 8);
  setColour(cr, hex(0x6a4a10));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
}

// Letters set around a circle, centred on the top (top = true) or bottom.
void arcText(cairo_t* cr, const std::string& text, double cx, double cy, double r, bool top,
             const TextStyle& style) {
  const double step = style.size * 0.8 / r;  // radians per letter
  const double n = static_cast<double>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const double off = (static_cast<double>(i) - (n - 1) / 2) * step;
    const double a = top ? -M_PI / 2 + off : M_PI / 2 - off;
    cairo_save(cr);
    cairo_translate(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    cairo_rotate(cr, top ? a + M_PI / 2 : a - M_PI / 2);
    drawText(cr, text.substr(i, 1), 0, 0, style);
    cairo_restore(cr);
  }
}

void coin(cairo_t* cr, int w, int h, bool front, bool english) {
  const double cx = w / 2.0, cy = h / 2.0, r = w / 2.0 - 6;
  coinBase(cr, cx, cy, r);
  const Rgb relief = hex(0x5a3a08);
  if (front) {
    if (english) {
      TextStyle t{Font::kSerifBold, 30, relief};
      arcText(cr, "ZENDARA", cx, cy, r - 40, true, t);
      TextStyle b{Font::kSerifBold, 22, relief};
      arcText(cr, "BAKUMATSU", cx, cy, r - 38, false, b);
    } else {
      // Read top, bottom, right, left, as on the coins of the age.
      TextStyle t{Font::kBrush, 44, relief};
      t.bold = 1.5;
      drawText(cr, "幕", cx, cy - 54, t);
      drawText(cr, "末", cx, cy + 56, t);
      drawText(cr, "偉", cx + 55, cy + 2, t);
      drawText(cr, "人", cx - 55, cy + 2, t);
    }
  } else {
    cairo_save(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r - 16, 0, 2 * M_PI);
    cairo_clip(cr);
    motif::seigaiha(cr, 0, 0, w, h, 20, hex(0xc89a3a), hex(0x6a4a10, 0.7));
    cairo_restore(cr);
    TextStyle t{english ? Font::kSerifBold : Font::kBrush, 38, relief};
    t.outline = 3;
    t.outlineColour = kKinLight;
    drawText(cr, english ? "Z" : "文", cx, cy - 52, t);
  }
  squareHole(cr, cx, cy, 36);
}

// --- publisher ---

void publisherLogo(cairo_t* cr, int w, int h) {
  fillRoundedRect(cr, 6, 6, w - 12, h - 12, 36, hex(0xf6efdc));
  roundedRect(cr, 6, 6, w - 12, h - 12, 36);
  setColour(cr, hex(0x1f3560));
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  fillCircle(cr, w / 2.0, 84, 52, hex(0x1f3560));
  motif::brushStroke(cr, 74, 56, 100, 116, 18, kWashi, 9);
  motif::brushStroke(cr, 100, 116, 130, 50, 16, kWashi, 10);
  fillCircle(cr, 138, 48, 8, hex(0xd23a2a));
  TextStyle t{Font::kSansBold, 28, hex(0x1f3560)};
  t.letterSpacing = 3;
  drawText(cr, "VORLANE", w / 2.0, 162, t);
}

void publisherWeb(cairo_t* cr, int w, int h) {
  roundedRect(cr, 6, 6, w - 12, h - 12, 36);
  setVerticalGradient(cr, 6, h - 6, hex(0x335a94), hex(0x1a2c52));
  cairo_fill_preserve(cr);
  setColour(cr, kKin);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  const double cx = w / 2.0, cy = 84, r = 50;
  strokeCircle(cr, cx, cy, r, 6, kWashi);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 0.45, 1);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  cairo_restore(cr);
  setColour(cr, kWashi);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  strokeLine(cr, cx, cy - r, cx, cy + r, 4, kWashi);
  strokeLine(cr, cx - r, cy, cx + r, cy, 4, kWashi);
  strokeLine(cr, cx - r * 0.85, cy - r * 0.5, cx + r * 0.85, cy - r * 0.5, 3, kWashi);
  strokeLine(cr, cx - r * 0.85, cy + r * 0.5, cx + r * 0.85, cy + r * 0.5, 3, kWashi);
  TextStyle t{Font::kSansBold, 34, kKinLight};
  t.letterSpacing = 4;
  drawText(cr, "WEB", cx, 164, t);
}

// --- help ---

// The board in miniature; the right half is left for the caption.
void helpIllustration(cairo_t* cr, int w, int h) {
  washi(cr, 0, 0, w, h, hex(0xf0e4c6), 61);
  roundedRect(cr, 3, 3, w - 6, h - 6, 14);
  setColour(cr, hex(0x8a6418));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // A slice of the play screen with sixteen small faces.
  const double bx = 18, by = 14, cell = 40, gap = 3.5;
  roundedRect(cr, bx - 6, by - 4, 4 * cell + 3 * gap + 12, 4 * cell + 3 * gap + 8, 8);
  setColour(cr, hex(0x1d2f52));
  cairo_fill(cr);
  const int faces[16] = {1, 3, 4, 10, 13, 8, 17, 24, 2, 39, 12, 5, 92, 75, 6, 19};
  for (int i = 0; i < 16; ++i) {
    const int col = i % 4, row = i / 4;
    cairo_save(cr);
    cairo_translate(cr, bx + col * (cell + gap), by + row * (cell + gap));
    cairo_scale(cr, cell / 100.0, cell / 100.0);
    portrait::draw(cr, portrait::traitsOf(faces[i]), {});
    cairo_restore(cr);
  }
  // A touch on one face: rings and a fingertip.
  const double tx = bx + 2 * (cell + gap) + cell / 2, ty = by + 1 * (cell + gap) + cell / 2;
  strokeCircle(cr, tx, ty, cell * 0.62, 3.5, hex(0xf2c040));
  strokeCircle(cr, tx, ty, cell * 0.8, 2, hex(0xf2c040, 0.6));
  cairo_save(cr);
  cairo_translate(cr, tx + 14, ty + 26);
  cairo_rotate(cr, -0.5);
  roundedRect(cr, -9, -14, 18, 44, 9);
  fillAndOutline(cr, hex(0xf2d0b0), hex(0x7a5030), 2);
  cairo_restore(cr);
  // An arrow from the board to the caption area.
  const double ax = bx + 4 * cell + 3 * gap + 18;
  cairo_move_to(cr, ax, h / 2.0 - 10);
  cairo_line_to(cr, ax + 24, h / 2.0 - 10);
  cairo_line_to(cr, ax + 24, h / 2.0 - 20);
  cairo_line_to(cr, ax + 42, h / 2.0);
  cairo_line_to(cr, ax + 24, h / 2.0 + 20);
  cairo_line_to(cr, ax + 24, h / 2.0 + 10);
  cairo_line_to(cr, ax, h / 2.0 + 10);
  cairo_close_path(cr);
  setColour(cr, hex(0xc8302c));
  cairo_fill(cr);
}

// The caption over the illustration's right half (transparent elsewhere).
void helpCaption(cairo_t* cr, int w, int /*h*/, bool english) {
  const double x = 262, pw = w - x - 16;
  TextStyle title{english ? Font::kSerifBold : Font::kBrush, english ? 34.0 : 44.0, hex(0xa01c1c)};
  title.bold = english ? 0 : 1.5;
  drawText(cr, english ? "Face Hunt" : "顔さがし", x + pw / 2, 50, title);
  TextStyle t{Font::kSansBold, english ? 19.0 : 20.0, kSumi};
  t.wrapWidth = pw;
  t.lineSpacing = 3;
  const char* line = english ? "Touch the person whose name is shown, one after another."
                             : "名前の出た人物の顔を\n次々にタッチしよう！";
  t.size = fitTextSize(cr, line, t, pw, 96);
  drawText(cr, line, x + pw / 2, 124, t);
}

void helpText(cairo_t* cr, int w, int h, bool english) {
  washi(cr, 0, 0, w, h, hex(0xf6eed8), 62);
  roundedRect(cr, 3, 3, w - 6, h - 6, 16);
  setColour(cr, hex(0x8a6418));
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  roundedRect(cr, 11, 11, w - 22, h - 22, 11);
  setColour(cr, hex(0x8a6418, 0.5));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  TextStyle title{english ? Font::kSerifBold : Font::kBrush, english ? 34.0 : 40.0, hex(0xa01c1c)};
  title.bold = english ? 0 : 1.5;
  drawText(cr, english ? "How to play" : "遊び方", w / 2.0, 42, title);
  strokeLine(cr, 40, 70, w - 40, 70, 1.5, hex(0x8a6418, 0.6));
  const char* body =
      english
          ? "• A name is shown above a board of sixteen faces. Touch that person, then the next, "
            "until all sixteen are found.\n"
            "• Normal: the face of the person you seek fades in as a hint.\n"
            "• Expert: only the name, and a riddle card that flips over.\n"
            "• Time limit by level: 250 s at level 20, shorter as you rise, 35 s at level 1.\n"
            "• A wrong face adds 5 seconds.\n"
            "• Win within the limit and the new person joins your encyclopedia."
          : "・上に出た名前の人物を、16人の顔の中から見つけてタッチ。次々に名前が変わるので、16人全"
            "員を探し出そう。\n"
            "・ノーマル：探す人物の顔がヒントとして浮かび上がる。\n"
            "・エキスパート：名前だけが手がかり。ヒントは裏返る謎のカードのみ。\n"
            "・制限時間は段位で変わる。10級は250秒、段位が上がるほど短く、10段は35秒。\n"
            "・違う顔に触れると5秒加算。\n"
            "・時間内に見つけ終えれば勝ち。新しい人物が図鑑に加わる。";
  TextStyle t{Font::kSans, 18.0, kSumi};
  t.align = 0;
  t.wrapWidth = w - 70;
  t.lineSpacing = english ? 5 : 6;
  t.size = fitTextSize(cr, body, t, w - 70, h - 100);
  drawTextAt(cr, body, 35, 86, t);
}

// --- desktop window ---

// The tile beside the game's frame in a wide window: waves in the board's
// indigo, dimmed so the frame stays what the eye goes to. It repeats
// seamlessly (the wave rows repeat every 64 across and 32 down).
void sidePattern(cairo_t* cr, int w, int h) {
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_clip(cr);
  motif::seigaiha(cr, -128, -64, w + 256, h + 128, 32, hex(0x141d30), hex(0x22314e));
  setColour(cr, hex(0x05080f, 0.35));
  cairo_paint(cr);
}

// --- application icon ---

void appIcon(cairo_t* cr, int w, int h) {
  roundedRect(cr, 0, 0, w, h, w * 0.19);
  cairo_save(cr);
  cairo_clip(cr);
  setVerticalGradient(cr, 0, h, hex(0xc23a30), hex(0x6a1418));
  cairo_paint(cr);
  motif::seigaiha(cr, 0, h * 0.72, w, h * 0.28 + 1, 40, hex(0x7a1a1c), hex(0xe8a060, 0.5));
  const double cx = w / 2.0, cy = h * 0.47, r = w * 0.38;
  fillCircle(cr, cx, cy, r + 14, kKinDark);
  fillCircle(cr, cx, cy, r + 8, kKin);
  fillCircle(cr, cx, cy, r, hex(0xf2e6c6));
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_clip(cr);
  const double s = r * 2 / 100.0;
  cairo_translate(cr, cx - r, cy - r + r * 0.06);
  cairo_scale(cr, s, s);
  portrait::Options o;
  o.background = false;
  o.detail = true;
  portrait::draw(cr, kLord, o);
  cairo_restore(cr);
}

}  // namespace

void addTitlePictures(Registry& r) {
  r.add("title_bg.png", bottomBackground(titleBackground));
  r.add("title_portrait.png", [](cairo_t* cr, int w, int h) { titlePortrait(cr, w, h, false); });
  r.add("title_portrait_wink.png",
        [](cairo_t* cr, int w, int h) { titlePortrait(cr, w, h, true); });
  r.add("Tovira.png", [](cairo_t* cr, int w, int h) { logo(cr, w, h, false); });
  r.add("Tovira_EN.png", [](cairo_t* cr, int w, int h) { logo(cr, w, h, true); });
  r.add("GAMEDE.png", [](cairo_t* cr, int w, int h) { subtitle(cr, w, h, false); });
  r.add("GAMEDE_E.png", [](cairo_t* cr, int w, int h) { subtitle(cr, w, h, true); });
  for (int level = 0; level < assets::kRankLevels; ++level) {
    r.add(assets::rankBadgeName(level),
          [level](cairo_t* cr, int w, int h) { rankBadge(cr, w, h, level); });
  }
  r.add("PROMO_1.png", [](cairo_t* cr, int w, int h) { castleIcon(cr, w, h, false); });
  r.add("PROMO_1_EN.png", [](cairo_t* cr, int w, int h) { castleIcon(cr, w, h, true); });
  r.add("PROMO_2.png", crestIcon);
  r.add("RUFERA_MARU_0.png", [](cairo_t* cr, int w, int h) { coin(cr, w, h, false, false); });
  r.add("RUFERA_MARU_1.png", [](cairo_t* cr, int w, int h) { coin(cr, w, h, true, false); });
  r.add("RUFERA_MARU_EN_0.png", [](cairo_t* cr, int w, int h) { coin(cr, w, h, false, true); });
  r.add("RUFERA_MARU_EN_1.png", [](cairo_t* cr, int w, int h) { coin(cr, w, h, true, true); });
  r.add("PUBLISHER_LOGO.png", publisherLogo);
  r.add("PUBLISHER_WEB.png", publisherWeb);
  r.add("help_illust.png", helpIllustration);
  r.add("help_caption_ja.png", [](cairo_t* cr, int w, int h) { helpCaption(cr, w, h, false); });
  r.add("help_caption_en.png", [](cairo_t* cr, int w, int h) { helpCaption(cr, w, h, true); });
  r.add("help_text_ja.png", [](cairo_t* cr, int w, int h) { helpText(cr, w, h, false); });
  r.add("help_text_en.png", [](cairo_t* cr, int w, int h) { helpText(cr, w, h, true); });
  r.add("app_icon.png", appIcon);
  r.add("side_pattern.png", sidePattern);
}

}  // namespace assetgen
