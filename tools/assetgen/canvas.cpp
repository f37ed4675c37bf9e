#include "tools/assetgen/canvas.h"

#include <pango/pangocairo.h>
#include <png.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace assetgen {

Rgb mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
Rgb lighter(const Rgb& c, double t) {
  return mix(c, {1, 1, 1, c.a}, t);
}
Rgb darker(const Rgb& c, double t) {
  return mix(c, {0, 0, 0, c.a}, t);
}
Rgb withAlpha(const Rgb& c, double a) {
  return {c.r, c.g, c.b, a};
}

void setColour(cairo_t* cr, const Rgb& c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::fmin(r, std::fmin(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void fillRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& c) {
  roundedRect(cr, x, y, w, h, r);
  setColour(cr, c);
  cairo_fill(cr);
}

void setVerticalGradient(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void setRadialGradient(cairo_t* cr, double cx, double cy, double r, const Rgb& inner,
                       const Rgb& outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

void fillCircle(cairo_t* cr, double cx, double cy, double r, const Rgb& c) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  setColour(cr, c);
  cairo_fill(cr);
}

void strokeCircle(cairo_t* cr, double cx, double cy, double r, double width, const Rgb& c) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  setColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width,
                const Rgb& c) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  setColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_stroke(cr);
}

void fillAndOutline(cairo_t* cr, const Rgb& fill, const Rgb& line, double width) {
  setColour(cr, fill);
  cairo_fill_preserve(cr);
  setColour(cr, line);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

void washi(cairo_t* cr, double x, double y, double w, double h, const Rgb& tone, std::uint32_t seed,
           double fibreAlpha) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  setColour(cr, tone);
  cairo_paint(cr);
  Rng rng(seed);
  const int fibres = static_cast<int>(w * h / 180);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0; i < fibres; ++i) {
    const double fx = x + rng.uniform() * w, fy = y + rng.uniform() * h;
    const double len = rng.range(3, 14), ang = rng.range(0, M_PI);
    const bool light = rng.below(2) == 0;
    setColour(cr,
              light ? Rgb{1, 1, 1, fibreAlpha * 1.5} : withAlpha(darker(tone, 0.35), fibreAlpha));
    cairo_set_line_width(cr, rng.range(0.4, 1.0));
    cairo_move_to(cr, fx, fy);
    cairo_curve_to(cr, fx + std::cos(ang) * len * 0.3 + rng.range(-2, 2),
                   fy + std::sin(ang) * len * 0.3 + rng.range(-2, 2),
                   fx + std::cos(ang) * len * 0.7 + rng.range(-2, 2),
                   fy + std::sin(ang) * len * 0.7 + rng.range(-2, 2), fx + std::cos(ang) * len,
                   fy + std::sin(ang) * len);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

bool writePng(cairo_surface_t* surface, const std::string& path, int level) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::fprintf(stderr, "assetgen: cannot encode %s\n", path.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_compression_level(png, level);
  png_set_IHDR(png, info, w, h, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int channels = alpha ? 4 : 3;
  std::vector<unsigned char> row(static_cast<std::size_t>(w) * channels);
  for (int y = 0; y < h; ++y) {
    const auto* src =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = src[x];
      const unsigned a = alpha ? p >> 24 : 255;
      unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      // Cairo keeps colours premultiplied by alpha; PNG wants them straight.
      if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      }
      unsigned char* d = &row[static_cast<std::size_t>(x) * channels];
      d[0] = static_cast<unsigned char>(r);
      d[1] = static_cast<unsigned char>(g);
      d[2] = static_cast<unsigned char>(b);
      if (alpha) d[3] = static_cast<unsigned char>(a);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

bool isOpaque(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return true;
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = 0; y < h; ++y) {
    const auto* src =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      if ((src[x] >> 24) != 255) return false;
    }
  }
  return true;
}

bool writeJpeg(cairo_surface_t* surface, const std::string& path, int quality) {
  cairo_surface_flush(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    const auto* src =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      unsigned char* d = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      d[0] = static_cast<unsigned char>((src[x] >> 16) & 0xff);
      d[1] = static_cast<unsigned char>((src[x] >> 8) & 0xff);
      d[2] = static_cast<unsigned char>(src[x] & 0xff);
    }
  }
  if (!stbi_write_jpg(path.c_str(), w, h, 3, rgb.data(), quality)) {
    std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// --- text ---

namespace {

const char* familyOf(Font f) {
  switch (f) {
    case Font::kBrush:
      return "AoyagiKouzanFontT";
    case Font::kSans:
    case Font::kSansBold:
      return "Noto Sans CJK JP";
    case Font::kSerif:
    case Font::kSerifBold:
      return "Noto Serif CJK JP";
  }
  return "Noto Sans CJK JP";
}

PangoLayout* makeLayout(cairo_t* cr, const std::string& utf8, const TextStyle& s) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoContext* ctx = pango_layout_get_context(layout);
  // Unhinted outlines with grey antialiasing: no dependence on screen settings.
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(ctx, fo);
  cairo_font_options_destroy(fo);
  pango_layout_context_changed(layout);

  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, familyOf(s.font));
  pango_font_description_set_weight(desc, (s.font == Font::kSansBold || s.font == Font::kSerifBold)
                                              ? PANGO_WEIGHT_BOLD
                                              : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(desc, s.size * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  pango_font_description_free(desc);

  pango_layout_set_alignment(layout, s.align == 0   ? PANGO_ALIGN_LEFT
                                     : s.align == 2 ? PANGO_ALIGN_RIGHT
                                                    : PANGO_ALIGN_CENTER);
  if (s.wrapWidth > 0) {
    pango_layout_set_width(layout, static_cast<int>(s.wrapWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  if (s.lineSpacing != 0)
    pango_layout_set_spacing(layout, static_cast<int>(s.lineSpacing * PANGO_SCALE));
  if (s.letterSpacing != 0) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(
        attrs, pango_attr_letter_spacing_new(static_cast<int>(s.letterSpacing * PANGO_SCALE)));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  pango_layout_set_text(layout, utf8.c_str(), -1);
  return layout;
}

TextSize logicalSize(PangoLayout* layout, double* inkLeft = nullptr) {
  PangoRectangle ink, logical;
  pango_layout_get_extents(layout, &ink, &logical);
  if (inkLeft) *inkLeft = logical.x / static_cast<double>(PANGO_SCALE);
  return {logical.width / static_cast<double>(PANGO_SCALE),
          logical.height / static_cast<double>(PANGO_SCALE)};
}

void paintLayout(cairo_t* cr, PangoLayout* layout, double x, double y, const TextStyle& s) {
  cairo_save(cr);
  cairo_move_to(cr, x, y);
  if (s.outline > 0) {
    pango_cairo_layout_path(cr, layout);
    setColour(cr, s.outlineColour);
    cairo_set_line_width(cr, s.outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y);
  }
  setColour(cr, s.colour);
  pango_cairo_show_layout(cr, layout);
  if (s.bold > 0) {
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_width(cr, s.bold);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// Decodes UTF-8 into code points; the input is our own literal text.
std::vector<std::string> splitCharacters(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

void requireFonts() {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_font_map_list_families(map, &families, &count);
  struct Need {
    const char* family;
    const char* package;
    bool found;
  } needs[] = {{"AoyagiKouzanFontT", "fonts-aoyagi-kouzan-t", false},
               {"Noto Sans CJK JP", "fonts-noto-cjk", false},
               {"Noto Serif CJK JP", "fonts-noto-cjk", false}};
  for (int i = 0; i < count; ++i) {
    const std::string name = pango_font_family_get_name(families[i]);
    for (auto& n : needs) {
      if (name == n.family) n.found = true;
    }
  }
  g_free(families);
  bool ok = true;
  for (const auto& n : needs) {
    if (!n.found) {
      std::fprintf(stderr,
                   "assetgen: font family \"%s\" is missing; install the Debian package %s\n",
                   n.family, n.package);
      ok = false;
    }
  }
  if (!ok) std::exit(2);
}

TextSize measureText(cairo_t* cr, const std::string& utf8, const TextStyle& style) {
  PangoLayout* layout = makeLayout(cr, utf8, style);
  const TextSize size = logicalSize(layout);
  g_object_unref(layout);
  return size;
}

TextSize drawText(cairo_t* cr, const std::string& utf8, double cx, double cy,
                  const TextStyle& style) {
  PangoLayout* layout = makeLayout(cr, utf8, style);
  double left = 0;
  const TextSize size = logicalSize(layout, &left);
  paintLayout(cr, layout, cx - size.width / 2 - left, cy - size.height / 2, style);
  g_object_unref(layout);
  return size;
}

TextSize drawTextAt(cairo_t* cr, const std::string& utf8, double x, double y,
                    const TextStyle& style) {
  PangoLayout* layout = makeLayout(cr, utf8, style);
  const TextSize size = logicalSize(layout);
  paintLayout(cr, layout, x, y, style);
  g_object_unref(layout);
  return size;
}

double fitTextSize(cairo_t* cr, const std::string& utf8, TextStyle style, double maxWidth,
                   double maxHeight) {
  while (style.size > 6) {
    const TextSize s = measureText(cr, utf8, style);
    if (s.width <= maxWidth && s.height <= maxHeight) break;
    style.size -= 1;
  }
  return style.size;
}

void drawVerticalText(cairo_t* cr, const std::string& utf8, double x, double y,
                      const TextStyle& style, double columnStep) {
  TextStyle one = style;
  one.wrapWidth = 0;
  one.letterSpacing = 0;
  const double cell = style.size + style.letterSpacing;
  double cx = x, cy = y + cell / 2;
  for (const std::string& ch : splitCharacters(utf8)) {
    if (ch == "\n") {
      cx -= columnStep;
      cy = y + cell / 2;
      continue;
    }
    // Marks that turn or move in vertical writing.
    const bool turn = ch == "ー" || ch == "〜" || ch == "…" || ch == "「" || ch == "」" ||
                      ch == "（" || ch == "）" || ch == "―";
    const bool corner = ch == "、" || ch == "。";
    const bool small = ch == "っ" || ch == "ゃ" || ch == "ゅ" || ch == "ょ" || ch == "ッ" ||
                       ch == "ャ" || ch == "ュ" || ch == "ョ" || ch == "ぁ" || ch == "ぃ" ||
                       ch == "ぇ" || ch == "ぉ";
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    if (turn) cairo_rotate(cr, M_PI / 2);
    double dx = 0, dy = 0;
    if (corner) {
      dx = style.size * 0.55;
      dy = -style.size * 0.55;
    } else if (small) {
      dx = style.size * 0.1;
      dy = -style.size * 0.1;
    }
    drawText(cr, ch, dx, dy, one);
    cairo_restore(cr);
    cy += corner ? cell * 0.75 : cell;
  }
}

}  // namespace assetgen
