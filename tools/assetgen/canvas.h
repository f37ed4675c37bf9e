// Drawing helpers shared by every picture: colours, shapes and text through
// pango, with fixed font options so that a run always gives the same pixels.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "tools/assetgen/rng.h"

namespace assetgen {

struct Rgb {
  double r = 0, g = 0, b = 0, a = 1;
};

constexpr Rgb hex(std::uint32_t rgb, double a = 1.0) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}
// t = 0 gives a, 1 gives b.
Rgb mix(const Rgb& a, const Rgb& b, double t);
Rgb lighter(const Rgb& c, double t);  // towards white
Rgb darker(const Rgb& c, double t);   // towards black
Rgb withAlpha(const Rgb& c, double a);

void setColour(cairo_t* cr, const Rgb& c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void fillRoundedRect(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& c);
// A vertical gradient from top to bottom colour, as the current source.
void setVerticalGradient(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom);
void setRadialGradient(cairo_t* cr, double cx, double cy, double r, const Rgb& inner,
                       const Rgb& outer);
void fillCircle(cairo_t* cr, double cx, double cy, double r, const Rgb& c);
void strokeCircle(cairo_t* cr, double cx, double cy, double r, double width, const Rgb& c);
void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width,
                const Rgb& c);
// Fills the current path and strokes it with an ink outline, keeping nothing.
void fillAndOutline(cairo_t* cr, const Rgb& fill, const Rgb& line, double width);
// Washi paper: a flat tone with fibres from a seeded generator.
void washi(cairo_t* cr, double x, double y, double w, double h, const Rgb& tone, std::uint32_t seed,
           double fibreAlpha = 0.06);

// Writes an image surface as PNG (RGBA, or RGB for an opaque RGB24 surface),
// with no time stamp or other chunk that could differ between runs.
// `level` is zlib's: the build's own copies favour speed, the web page's size.
bool writePng(cairo_surface_t* surface, const std::string& path, int level = 4);

// True when no pixel of the surface lets anything behind it show through.
bool isOpaque(cairo_surface_t* surface);

// Writes an opaque surface as a baseline JPEG of the given quality (1-100).
bool writeJpeg(cairo_surface_t* surface, const std::string& path, int quality);

// --- text ---
enum class Font {
  kBrush,  // titles: brush lettering
  kSans,   // plain text
  kSansBold,
  kSerif,  // captions in the voice of the period
  kSerifBold,
};

// Fails with a message naming the missing Debian package when a face is absent.
void requireFonts();

struct TextStyle {
  Font font = Font::kSans;
  double size = 20;  // pixels
  Rgb colour = hex(0x000000);
  int align = 1;             // 0 left, 1 centre, 2 right (lines inside the block)
  double wrapWidth = 0;      // 0: no wrapping
  double lineSpacing = 0;    // extra pixels between lines
  double letterSpacing = 0;  // extra pixels between characters
  double outline = 0;        // stroke width around the glyphs, drawn under the fill
  Rgb outlineColour = hex(0x000000);
  double bold = 0;  // stroke in the text colour: thickens thin brush strokes
};

struct TextSize {
  double width = 0, height = 0;
};

TextSize measureText(cairo_t* cr, const std::string& utf8, const TextStyle& style);
// Draws the text block centred on (cx, cy).
TextSize drawText(cairo_t* cr, const std::string& utf8, double cx, double cy,
                  const TextStyle& style);
// Draws the text block with its top-left corner at (x, y).
TextSize drawTextAt(cairo_t* cr, const std::string& utf8, double x, double y,
                    const TextStyle& style);
// The largest size (down from style.size) at which the text fits the box.
double fitTextSize(cairo_t* cr, const std::string& utf8, TextStyle style, double maxWidth,
                   double maxHeight);
// Japanese written top to bottom, columns from right to left ("\n" starts a
// column). The first column's centre is at x; characters start at y.
void drawVerticalText(cairo_t* cr, const std::string& utf8, double x, double y,
                      const TextStyle& style, double columnStep);

}  // namespace assetgen
