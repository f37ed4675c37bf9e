// Buttons: the square icon buttons, the dialog frame and its buttons, and the
// nine-slice backgrounds of the labelled buttons.
#include <cmath>
#include <string>

#include "layout/Pictures.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/motifs.h"
#include "tools/assetgen/palette.h"
#include "tools/assetgen/pictures.h"

namespace assetgen {

namespace {

using namespace pal;

const Rgb kSymbol = hex(0xf6eed8);

// The lacquered plate every icon button stands on. Corners stay inside the
// outer thirds so that a nine-slice stretch keeps them round.
void plate(cairo_t* cr, double w, double h, const Rgb& top, const Rgb& bottom) {
  const double m = w * 0.05, r = w * 0.2;
  roundedRect(cr, m, m + w * 0.02, w - 2 * m, h - 2 * m, r);
  setColour(cr, hex(0x000000, 0.35));
  cairo_fill(cr);
  roundedRect(cr, m, m, w - 2 * m, h - 2 * m, r);
  setVerticalGradient(cr, m, h - m, top, bottom);
  cairo_fill_preserve(cr);
  setColour(cr, kKin);
  cairo_set_line_width(cr, w * 0.025);
  cairo_stroke(cr);
  roundedRect(cr, m + w * 0.045, m + w * 0.045, w - 2 * m - w * 0.09, h - 2 * m - w * 0.09,
              r * 0.75);
  setColour(cr, withAlpha(kKinLight, 0.45));
  cairo_set_line_width(cr, w * 0.008);
  cairo_stroke(cr);
  // A soft sheen over the upper half.
  roundedRect(cr, m + w * 0.06, m + w * 0.06, w - 2 * m - w * 0.12, (h - 2 * m) * 0.42, r * 0.7);
  setVerticalGradient(cr, m, h / 2, hex(0xffffff, 0.16), hex(0xffffff, 0));
  cairo_fill(cr);
}

void indigoPlate(cairo_t* cr, double w, double h) {
  plate(cr, w, h, hex(0x335a94), hex(0x1a2c52));
}
void crimsonPlate(cairo_t* cr, double w, double h) {
  plate(cr, w, h, hex(0xc23a34), hex(0x7a161c));
}

// --- symbols, drawn in a 204-unit box ---

void backArrow(cairo_t* cr) {
  cairo_move_to(cr, 50, 102);
  cairo_line_to(cr, 98, 58);
  cairo_line_to(cr, 98, 84);
  cairo_line_to(cr, 150, 84);
  cairo_line_to(cr, 150, 120);
  cairo_line_to(cr, 98, 120);
  cairo_line_to(cr, 98, 146);
  cairo_close_path(cr);
  setColour(cr, kSymbol);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 8);
  cairo_stroke(cr);
}

void speaker(cairo_t* cr, double dx) {
  cairo_move_to(cr, 48 + dx, 84);
  cairo_line_to(cr, 72 + dx, 84);
  cairo_line_to(cr, 104 + dx, 58);
  cairo_line_to(cr, 104 + dx, 146);
  cairo_line_to(cr, 72 + dx, 120);
  cairo_line_to(cr, 48 + dx, 120);
  cairo_close_path(cr);
  setColour(cr, kSymbol);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
}

void soundOn(cairo_t* cr, int w, int h) {
  indigoPlate(cr, w, h);
  speaker(cr, -4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 10);
  setColour(cr, kSymbol);
  for (double r : {22.0, 42.0}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 104, 102, r, -0.75, 0.75);
    cairo_stroke(cr);
  }
}

void soundOff(cairo_t* cr, int w, int h) {
  plate(cr, w, h, hex(0x5a5a66), hex(0x2e2e38));
  speaker(cr, -4);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 12);
  setColour(cr, hex(0xe04038));
  cairo_move_to(cr, 118, 80);
  cairo_line_to(cr, 158, 124);
  cairo_move_to(cr, 158, 80);
  cairo_line_to(cr, 118, 124);
  cairo_stroke(cr);
}

void crown(cairo_t* cr, int w, int h) {
  indigoPlate(cr, w, h);
  cairo_move_to(cr, 48, 140);
  cairo_line_to(cr, 40, 70);
  cairo_line_to(cr, 74, 100);
  cairo_line_to(cr, 102, 54);
  cairo_line_to(cr, 130, 100);
  cairo_line_to(cr, 164, 70);
  cairo_line_to(cr, 156, 140);
  cairo_close_path(cr);
  setVerticalGradient(cr, 54, 140, kKinLight, kKin);
  cairo_fill_preserve(cr);
  setColour(cr, kKinDark);
  cairo_set_line_width(cr, 4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  roundedRect(cr, 46, 140, 112, 16, 5);
  fillAndOutline(cr, kKin, kKinDark, 4);
  for (double x : {40.0, 102.0, 164.0}) fillCircle(cr, x, x == 102 ? 52.0 : 68.0, 8, hex(0xe04038));
  fillCircle(cr, 102, 120, 9, hex(0x3a8ad0));
}

void dice(cairo_t* cr, int w, int h) {
  indigoPlate(cr, w, h);
  auto die = [&](double cx, double cy, double angle, int pips) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    roundedRect(cr, -30, -30, 60, 60, 12);
    fillAndOutline(cr, kSymbol, hex(0x6a5a3a), 3);
    const double p = 16;
    auto pip = [&](double x, double y) {
      fillCircle(cr, x, y, 6, pips == 1 ? hex(0xd02a2a) : hex(0x1f1a17));
    };
    if (pips == 1) pip(0, 0);
    if (pips >= 4) {
      pip(-p, -p), pip(p, -p), pip(-p, p), pip(p, p);
    }
    if (pips == 5) pip(0, 0);
    cairo_restore(cr);
  };
  die(78, 118, -0.25, 5);
  die(130, 84, 0.3, 1);
}

void gear(cairo_t* cr, int w, int h) {
  indigoPlate(cr, w, h);
  const double cx = 102, cy = 102;
  const int teeth = 8;
  cairo_new_path(cr);
  for (int i = 0; i < teeth * 4; ++i) {
    const double a = i * M_PI * 2 / (teeth * 4) - M_PI / 2;
    const double r = (i % 4 == 0 || i % 4 == 1) ? 60 : 46;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx, cy, 20, 2 * M_PI, 0);
  setColour(cr, kSymbol);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void question(cairo_t* cr, int w, int h) {
  indigoPlate(cr, w, h);
  strokeCircle(cr, 102, 102, 58, 8, kSymbol);
  TextStyle t{Font::kSansBold, 86, kSymbol};
  drawText(cr, "?", 102, 100, t);
}

void podium(cairo_t* cr, int w, int h) {
  indigoPlate(cr, w, h);
  struct Step {
    double x, top;
    const char* n;
  } steps[] = {{44, 104, "2"}, {82, 72, "1"}, {120, 122, "3"}};
  for (const auto& s : steps) {
    cairo_rectangle(cr, s.x, s.top, 40, 152 - s.top);
    fillAndOutline(cr, kSymbol, hex(0x6a5a3a), 3);
    TextStyle t{Font::kSansBold, 30, hex(0x1f3560)};
    drawText(cr, s.n, s.x + 20, s.top + 22, t);
  }
  strokeLine(cr, 38, 153, 166, 153, 5, kSymbol);
}

// Generic post marks of our own: a speech bubble and a pair of people.
void bubbleMark(cairo_t* cr, double cx, double cy, double s, const Rgb& fill, const Rgb& dots) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  cairo_save(cr);
  cairo_scale(cr, 1.0, 0.78);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, -6, 50, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_move_to(cr, -26, 26);
  cairo_line_to(cr, -40, 52);
  cairo_line_to(cr, -4, 36);
  cairo_close_path(cr);
  setColour(cr, fill);
  cairo_fill(cr);
  for (int i = -1; i <= 1; ++i) fillCircle(cr, i * 22, -4, 7, dots);
  cairo_restore(cr);
}

void peopleMark(cairo_t* cr, double cx, double cy, double s, const Rgb& fill, const Rgb& ground) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  auto person = [&](double x, double y, double k) {
    fillCircle(cr, x, y - 22 * k, 17 * k, fill);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y + 30 * k, 32 * k, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    setColour(cr, fill);
    cairo_fill(cr);
  };
  person(22, -6, 0.8);
  // A ground-coloured halo separates the front person from the one behind.
  cairo_save(cr);
  cairo_set_line_width(cr, 7);
  setColour(cr, ground);
  cairo_new_sub_path(cr);
  cairo_arc(cr, -12, -20, 20, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, -12, 36, 36, M_PI, 2 * M_PI);
  cairo_stroke(cr);
  cairo_restore(cr);
  person(-12, 6, 1.0);
  cairo_restore(cr);
}

void postBubble(cairo_t* cr, int w, int h) {
  plate(cr, w, h, hex(0x4a9ad0), hex(0x23609a));
  bubbleMark(cr, w / 2.0, h / 2.0 - 2, w / static_cast<double>(layout::kIconButton.width), kSymbol,
             hex(0x2a6aa8));
}

void postPeople(cairo_t* cr, int w, int h) {
  indigoPlate(cr, w, h);
  peopleMark(cr, w / 2.0, h / 2.0, w / static_cast<double>(layout::kIconButton.width), kSymbol,
             hex(0x26426e));
}

void wordsButton(cairo_t* cr, int w, int h, const char* top, const char* bottom, bool japanese) {
  crimsonPlate(cr, w, h);
  TextStyle t{Font::kSansBold, japanese ? 44.0 : 40.0, kSymbol};
  t.outline = 4;
  t.outlineColour = hex(0x4a0c10);
  t.size = fitTextSize(cr, top, t, w * 0.74, h * 0.34);
  drawText(cr, top, w / 2.0, h * 0.38, t);
  TextStyle b = t;
  b.colour = kKinLight;
  b.size = fitTextSize(cr, bottom, b, w * 0.74, h * 0.3);
  drawText(cr, bottom, w / 2.0, h * 0.64, b);
}

// --- dialog ---

void dialogFrame(cairo_t* cr, int w, int h) {
  roundedRect(cr, 4, 4, w - 8, h - 8, 20);
  setColour(cr, hex(0x0e1830, 0.9));
  cairo_fill_preserve(cr);
  setColour(cr, kKin);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  roundedRect(cr, 13, 13, w - 26, h - 26, 14);
  setColour(cr, withAlpha(kKinLight, 0.6));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Corner ornaments: small gold wave fans.
  const double corners[4][3] = {{24, 24, 0},
                                {w - 24.0, 24, M_PI / 2},
                                {w - 24.0, h - 24.0, M_PI},
                                {24, h - 24.0, 3 * M_PI / 2}};
  for (const auto& c : corners) {
    cairo_save(cr);
    cairo_translate(cr, c[0], c[1]);
    cairo_rotate(cr, c[2]);
    for (int i = 0; i < 3; ++i) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, 0, 0, 6 + i * 5, 0, M_PI / 2);
      setColour(cr, withAlpha(kKin, 0.8 - i * 0.2));
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
  }
}

void dialogButton(cairo_t* cr, int w, int h, const Rgb& top, const Rgb& bottom) {
  roundedRect(cr, 3, 4, w - 6, h - 6, 12);
  setColour(cr, hex(0x000000, 0.35));
  cairo_fill(cr);
  roundedRect(cr, 3, 2, w - 6, h - 6, 12);
  setVerticalGradient(cr, 2, h - 4, top, bottom);
  cairo_fill_preserve(cr);
  setColour(cr, kKin);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void dialogText(cairo_t* cr, int w, int h, const Rgb& top, const Rgb& bottom, const char* text) {
  dialogButton(cr, w, h, top, bottom);
  TextStyle t{Font::kSansBold, 24, kSymbol};
  t.size = fitTextSize(cr, text, t, w - 22, h - 16);
  drawText(cr, text, w / 2.0, h / 2.0 - 1, t);
}

// --- labelled-button backgrounds (180 x 36) and the plate (180 x 30) ---

// Only a vertical gradient: every column is alike, so the middle stretches.
void labelBackground(cairo_t* cr, int w, int h, const Rgb& top, const Rgb& bottom,
                     const Rgb& border) {
  const double r = 10;  // under a third of the 36-pixel height
  roundedRect(cr, 1.5, 1.5, w - 3, h - 3, r);
  setVerticalGradient(cr, 1.5, h - 1.5, top, bottom);
  cairo_fill_preserve(cr);
  setColour(cr, border);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  roundedRect(cr, 4, 3.5, w - 8, h * 0.42, r - 3);
  setVerticalGradient(cr, 3.5, h * 0.5, hex(0xffffff, 0.28), hex(0xffffff, 0));
  cairo_fill(cr);
}

void namePlate(cairo_t* cr, int w, int h) {
  roundedRect(cr, 1, 1, w - 2, h - 2, 7);
  setVerticalGradient(cr, 1, h - 1, hex(0x4a2218), hex(0x241008));
  cairo_fill_preserve(cr);
  setColour(cr, kKinDark);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  strokeLine(cr, 8, 4.5, w - 8, 4.5, 1, withAlpha(kKin, 0.9));
  strokeLine(cr, 8, h - 4.5, w - 8, h - 4.5, 1, withAlpha(kKin, 0.9));
}

}  // namespace

void addButtonPictures(Registry& r) {
  r.add("QV_BTN_BK.png", [](cairo_t* cr, int w, int h) {
    indigoPlate(cr, w, h);
    backArrow(cr);
  });
  r.add("QV_BTN_S_ON.png", soundOn);
  r.add("QV_BTN_S_OFF2.png", soundOff);
  r.add("QV_BTN_OUKAN.png", crown);
  r.add("QV_BTN_GAME.png", dice);
  r.add("QV_BTN_SETTING.png", gear);
  r.add("QV_BTN_QUES.png", question);
  r.add("QV_BTN_123.png", podium);
  r.add("QV_BTN_TW.png", postBubble);
  r.add("QV_BTN_FACEBOOK.png", postPeople);
  r.add("ZENMEN_OSUSUME.png",
        [](cairo_t* cr, int w, int h) { wordsButton(cr, w, h, "おすすめ", "アプリ", true); });
  r.add("ZENMEN_APP.png",
        [](cairo_t* cr, int w, int h) { wordsButton(cr, w, h, "MORE", "APPS", false); });
  r.add("ZENMEN_OMOSHIRO.png",
        [](cairo_t* cr, int w, int h) { wordsButton(cr, w, h, "おもしろ", "ゲーム", true); });
  r.add("ZENMEN_GAME.png",
        [](cairo_t* cr, int w, int h) { wordsButton(cr, w, h, "MORE", "GAMES", false); });

  r.add("MordalFrame.png", dialogFrame);
  r.add("QV_BTN_OK.png", [](cairo_t* cr, int w, int h) {
    dialogText(cr, w, h, hex(0x3a66a8), hex(0x1c3462), "OK");
  });
  r.add("QV_BTN_CANCEL.png", [](cairo_t* cr, int w, int h) {
    dialogText(cr, w, h, hex(0x6a625a), hex(0x3a342e), "CANCEL");
  });
  r.add("QV_BTN_TW_50.png", [](cairo_t* cr, int w, int h) {
    dialogButton(cr, w, h, hex(0x4a9ad0), hex(0x23609a));
    bubbleMark(cr, w / 2.0, h / 2.0 - 1, 0.34, kSymbol, hex(0x2a6aa8));
  });
  r.add("QV_BTN_FB_50.png", [](cairo_t* cr, int w, int h) {
    dialogButton(cr, w, h, hex(0x3a66a8), hex(0x1c3462));
    peopleMark(cr, w / 2.0, h / 2.0 - 1, 0.36, kSymbol, hex(0x2a4c84));
  });

  r.add("btn052_01.png", [](cairo_t* cr, int w, int h) {
    labelBackground(cr, w, h, hex(0xc8403a), hex(0x8a1c1c), hex(0x5a0e0e));
  });
  r.add("btn052_08.png", [](cairo_t* cr, int w, int h) {
    labelBackground(cr, w, h, hex(0x8a2020), hex(0x520a0a), hex(0x2a0404));
  });
  r.add("btn052_03.png", [](cairo_t* cr, int w, int h) {
    labelBackground(cr, w, h, hex(0xfbf2da), hex(0xe2cc98), hex(0x9a7a3a));
  });
  r.add("btn052_03_PUSH.png", [](cairo_t* cr, int w, int h) {
    labelBackground(cr, w, h, hex(0x3a62a0), hex(0x1a2e58), hex(0xc8a24a));
  });
  r.add("btn057_10.png", namePlate);
  r.add("TOUMEI_200.png", [](cairo_t*, int, int) {});
}

}  // namespace assetgen
