// Pictures as PNG with a palette of at most 256 colours: a quarter of the
// bytes of RGBA before zlib, and usually far less after it, for pictures of
// few colours (paper, ink, a seal) that sit over transparency.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Straight (not premultiplied) RGBA, one byte a channel, row after row.
struct Rgba8 {
  int width = 0, height = 0;
  std::vector<std::uint8_t> px;
};

Rgba8 straightPixels(cairo_surface_t* surface);

struct Indexed {
  std::vector<std::uint8_t> palette;  // RGBA per entry, at most 256 entries
  std::vector<std::uint8_t> index;    // one per pixel
  // Against the input: the largest difference of a colour channel and the
  // mean over every channel of every pixel (alpha is kept exactly).
  int worstChannel = 0;
  double meanChannel = 0;
};

// A palette for the pixels, or false when it cannot keep them well: every
// alpha value exactly, and, when there are more than 256 colours, only for
// pictures whose alpha is all 0 or 255 (one entry for the transparent
// pixels, the opaque colours by median cut refined by a few rounds of
// k-means). Exact when the picture has at most 256 colours.
bool quantise(const Rgba8& in, Indexed& out);

// Writes the indexed picture (zlib level 9, no chunk that could differ
// between runs); the tRNS chunk only when some entry is not opaque.
bool writeIndexedPng(const Indexed& pic, int width, int height, const std::string& path);

}  // namespace assetgen
