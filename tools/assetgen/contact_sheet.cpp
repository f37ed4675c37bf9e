// The contact sheet: every picture with its name, and two boards of sixteen
// faces at the size a 640-pixel-wide phone shows them.
#include <cmath>
#include <string>
#include <vector>

#include "layout/Pictures.h"
#include "layout/asset_names.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/palette.h"
#include "tools/assetgen/pictures.h"

namespace assetgen {

namespace {

constexpr int kColumns = 12;
constexpr int kCellW = 176, kCellH = 200, kThumb = 160, kMargin = 24, kHeader = 70;
constexpr int kBlock = 128;  // int(640 * 0.25 * 0.8): a face on a 640-wide screen
constexpr int kGap = 12;     // int(block * 0.1)
constexpr int kBoardW = 640, kBoardH = 4 * kBlock + 5 * kGap + 150;

void checker(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  for (int j = 0; j * 8 < h; ++j) {
    for (int i = 0; i * 8 < w; ++i) {
      cairo_rectangle(cr, x + i * 8, y + j * 8, 8, 8);
      setColour(cr, (i + j) % 2 ? hex(0xcfcfcf) : hex(0xe9e9e9));
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

void paintScaled(cairo_t* cr, cairo_surface_t* s, double x, double y, double scale) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

void board(cairo_t* cr, const std::map<std::string, cairo_surface_t*>& pics, double x, double y,
           const std::vector<int>& people, const std::string& title) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, kBoardW, kBoardH);
  cairo_clip(cr);
  auto bg = pics.find("or4.png");
  const double designTop = (layout::kBackground.height - layout::kDesignHeight) / 2.0;
  if (bg != pics.end()) paintScaled(cr, bg->second, x, y - 200 - designTop, 1.0);
  TextStyle label{Font::kSansBold, 22, hex(0xffffff)};
  label.outline = 3;
  drawText(cr, title, x + kBoardW / 2.0, y + 40, label);
  const double x0 = x + (kBoardW - 4 * kBlock - 3 * kGap) / 2.0;
  const double y0 = y + 90;
  for (int i = 0; i < 16 && i < static_cast<int>(people.size()); ++i) {
    auto it = pics.find(assets::portraitName(people[i]));
    if (it == pics.end()) continue;
    const int col = i % 4, row = i / 4;
    paintScaled(cr, it->second, x0 + col * (kBlock + kGap), y0 + row * (kBlock + kGap),
                kBlock / static_cast<double>(layout::kPortrait.width));
  }
  cairo_restore(cr);
}

// A screen of 640 x 1136 put together the way the game places its pictures
// (centres given from the bottom, y up), drawn at half size.
struct Placed {
  const char* name;
  double cx, cy;  // centre as fractions of W and H, y from the bottom
  double scale;   // of the picture, for W = 640
};

void screen(cairo_t* cr, const std::map<std::string, cairo_surface_t*>& pics, double x, double y,
            const std::vector<Placed>& parts, const std::string& title) {
  const double W = 640, H = 1136, k = 0.5;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rectangle(cr, 0, 0, W * k, H * k);
  cairo_clip(cr);
  setColour(cr, hex(0x000000));
  cairo_paint(cr);
  cairo_scale(cr, k, k);
  for (const auto& p : parts) {
    auto it = pics.find(p.name);
    if (it == pics.end()) continue;
    const double pw = cairo_image_surface_get_width(it->second) * p.scale;
    const double ph = cairo_image_surface_get_height(it->second) * p.scale;
    paintScaled(cr, it->second, p.cx * W - pw / 2, (1 - p.cy) * H - ph / 2, p.scale);
  }
  cairo_restore(cr);
  TextStyle label{Font::kSansBold, 14, hex(0x222222)};
  drawText(cr, title, x + W * k / 2, y + H * k + 14, label);
}

}  // namespace

cairo_surface_t* contactSheet(const std::map<std::string, cairo_surface_t*>& pics) {
  const auto list = assets::allPictures();
  const int rows = (static_cast<int>(list.size()) + kColumns - 1) / kColumns;
  const int width = kMargin * 2 + kColumns * kCellW;
  const int gridH = rows * kCellH;
  const int screensH = 568 + 40;
  const int height = kHeader + gridH + kMargin * 2 + kBoardH + kMargin + screensH + kMargin;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(sheet);
  setColour(cr, hex(0xf7f5f0));
  cairo_paint(cr);
  TextStyle head{Font::kSansBold, 28, hex(0x222222)};
  head.align = 0;
  drawTextAt(cr, "Zendara assets: " + std::to_string(list.size()) + " pictures", kMargin, 18, head);

  TextStyle name{Font::kSans, 12, hex(0x222222)};
  TextStyle size{Font::kSans, 10, hex(0x777777)};
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& p = list[i];
    const double cx = static_cast<double>(kMargin + (i % kColumns) * kCellW);
    const double cy = static_cast<double>(kHeader + (i / kColumns) * kCellH);
    auto it = pics.find(p.name);
    const double scale = std::fmin(1.0, std::fmin(static_cast<double>(kThumb) / p.width,
                                                  static_cast<double>(kThumb) / p.height));
    const double tw = p.width * scale, th = p.height * scale;
    const double tx = cx + (kCellW - tw) / 2, ty = cy + (kThumb - th) / 2 + 4;
    checker(cr, tx, ty, tw, th);
    if (it != pics.end()) paintScaled(cr, it->second, tx, ty, scale);
    cairo_rectangle(cr, tx - 0.5, ty - 0.5, tw + 1, th + 1);
    setColour(cr, hex(0xb0aca4));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    drawText(cr, p.name, cx + kCellW / 2.0, cy + kThumb + 16, name);
    drawText(cr, std::to_string(p.width) + " x " + std::to_string(p.height), cx + kCellW / 2.0,
             cy + kThumb + 31, size);
  }

  // A seeded pick of sixteen, and the sixteen suited men that look most alike.
  std::vector<int> pick;
  Rng rng(2024);
  while (pick.size() < 16) {
    const int n = 1 + rng.below(assets::kPortraitCount);
    bool seen = false;
    for (int m : pick) seen = seen || m == n;
    if (!seen) pick.push_back(n);
  }
  const std::vector<int> suits = {12, 16, 24, 34, 45, 50,  56,  59,
                                  62, 67, 70, 80, 89, 100, 106, 110};
  const double by = kHeader + gridH + kMargin;
  board(cr, pics, kMargin, by, pick, "Board: a random sixteen");
  board(cr, pics, kMargin + kBoardW + kMargin, by, suits, "Board: the sixteen in suits");

  // Whole screens: title, help and the lost game in both languages.
  const double sy = by + kBoardH + kMargin;
  const double S = 1.25 * 640 / 840, s = 640 / 500.0;
  const double yC = 0.5 + (320 + s * 150 * 0.46) / 1136;  // help caption centre
  // The title puts its background's lower edge on the screen's.
  const double titleY = layout::kBackground.height / 2.0 / layout::kDesignHeight;
  const std::vector<std::pair<std::string, std::vector<Placed>>> screens = {
      {"Title (Japanese)",
       {{"title_bg.png", 0.5, titleY, 1},
        {"title_portrait.png", 0.5, 0.5, S},
        {"Tovira.png", 0.5, 0.72, 1},
        {"GAMEDE.png", 0.58, 0.826, 640 / 1500.0},
        {"SH_JP_12.png", 0.5, 0.1, 80 * 1.5 / 200}}},
      {"Title (English)",
       {{"title_bg.png", 0.5, titleY, 1},
        {"title_portrait_wink.png", 0.5, 0.5, S},
        {"Tovira_EN.png", 0.5, 0.72, 1},
        {"GAMEDE_E.png", 0.58, 0.826, 640 / 1500.0}}},
      {"Help (Japanese)",
       {{"or5.png", 0.5, 0.5, 1},
        {"help_illust.png", 0.5, yC, s},
        {"help_caption_ja.png", 0.5, yC, s},
        {"help_text_ja.png", 0.5, 0.5, s}}},
      {"Help (English)",
       {{"or5.png", 0.5, 0.5, 1},
        {"help_illust.png", 0.5, yC, s},
        {"help_caption_en.png", 0.5, yC, s},
        {"help_text_en.png", 0.5, 0.5, s}}},
      {"Lost game (Japanese)",
       {{"kakejiku.png", 0.5, 0.55, 0.7}, {"lose_caption_ja_4.png", 0.5, 0.55, 0.5}}},
      {"Lost game (English)",
       {{"kakejiku.png", 0.5, 0.55, 0.6}, {"lose_caption_en_4.png", 0.5, 0.55, 0.6}}},
  };
  for (std::size_t i = 0; i < screens.size(); ++i) {
    screen(cr, pics, static_cast<double>(kMargin + i * (320 + 30)), sy, screens[i].second,
           screens[i].first);
  }
  cairo_destroy(cr);
  cairo_surface_flush(sheet);
  return sheet;
}

}  // namespace assetgen
