#include "tools/assetgen/indexed_png.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace assetgen {

Rgba8 straightPixels(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  Rgba8 out;
  out.width = cairo_image_surface_get_width(surface);
  out.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  const unsigned char* data = cairo_image_surface_get_data(surface);
  out.px.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    const auto* src =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < out.width; ++x) {
      const std::uint32_t p = src[x];
      const unsigned a = alpha ? p >> 24 : 255;
      unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      // As writePng does: cairo's colours are premultiplied.
      if (a != 0 && a != 255) {
        r = (r * 255 + a / 2) / a;
        g = (g * 255 + a / 2) / a;
        b = (b * 255 + a / 2) / a;
      }
      std::uint8_t* d = &out.px[(static_cast<std::size_t>(y) * out.width + x) * 4];
      d[0] = static_cast<std::uint8_t>(r);
      d[1] = static_cast<std::uint8_t>(g);
      d[2] = static_cast<std::uint8_t>(b);
      d[3] = static_cast<std::uint8_t>(a);
    }
  }
  return out;
}

namespace {

std::uint32_t keyOf(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

struct Colour {
  std::array<double, 3> c{};
  double n = 0;  // pixels of this colour
  std::uint32_t key = 0;
};

// Sums over a run of colours, enough for its mean and squared error.
struct Sums {
  double n = 0, s[3] = {0, 0, 0}, s2 = 0;
  void add(const Colour& k) {
    n += k.n;
    for (int i = 0; i < 3; ++i) {
      s[i] += k.n * k.c[i];
      s2 += k.n * k.c[i] * k.c[i];
    }
  }
  double error() const {
    if (n <= 0) return 0;
    return s2 - (s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) / n;
  }
};

struct Box {
  std::size_t begin = 0, end = 0;
  double error = 0;
};

double boxError(const std::vector<Colour>& cols, const Box& b) {
  Sums s;
  for (std::size_t i = b.begin; i < b.end; ++i) s.add(cols[i]);
  return s.error();
}

// Splits the box where the two halves' squared error is least, over the
// three channels; false when it holds a single colour.
bool split(std::vector<Colour>& cols, const Box& b, Box& lo, Box& hi) {
  if (b.end - b.begin < 2) return false;
  double best = -1;
  int bestAxis = 0;
  std::size_t bestCut = 0;
  for (int axis = 0; axis < 3; ++axis) {
    std::sort(cols.begin() + static_cast<std::ptrdiff_t>(b.begin),
              cols.begin() + static_cast<std::ptrdiff_t>(b.end),
              [axis](const Colour& x, const Colour& y) {
                return x.c[axis] != y.c[axis] ? x.c[axis] < y.c[axis] : x.key < y.key;
              });
    std::vector<Sums> right(b.end - b.begin + 1);
    for (std::size_t i = b.end; i-- > b.begin;) {
      right[i - b.begin] = right[i - b.begin + 1];
      right[i - b.begin].add(cols[i]);
    }
    Sums left;
    for (std::size_t cut = b.begin + 1; cut < b.end; ++cut) {
      left.add(cols[cut - 1]);
      const double e = left.error() + right[cut - b.begin].error();
      if (best < 0 || e < best) {
        best = e;
        bestAxis = axis;
        bestCut = cut;
      }
    }
  }
  std::sort(cols.begin() + static_cast<std::ptrdiff_t>(b.begin),
            cols.begin() + static_cast<std::ptrdiff_t>(b.end),
            [bestAxis](const Colour& x, const Colour& y) {
              return x.c[bestAxis] != y.c[bestAxis] ? x.c[bestAxis] < y.c[bestAxis] : x.key < y.key;
            });
  lo = {b.begin, bestCut, 0};
  hi = {bestCut, b.end, 0};
  lo.error = boxError(cols, lo);
  hi.error = boxError(cols, hi);
  return true;
}

double distance2(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  double d = 0;
  for (int i = 0; i < 3; ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
  return d;
}

std::size_t nearest(const std::vector<std::array<double, 3>>& pal, const std::array<double, 3>& c) {
  std::size_t best = 0;
  double bestD = distance2(pal[0], c);
  for (std::size_t i = 1; i < pal.size(); ++i) {
    const double d = distance2(pal[i], c);
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

// At most `entries` colours standing for the opaque colours given.
std::vector<std::array<double, 3>> medianCut(std::vector<Colour> cols, std::size_t entries) {
  std::vector<Box> boxes{{0, cols.size(), 0}};
  boxes[0].error = boxError(cols, boxes[0]);
  while (boxes.size() < entries) {
    std::size_t worst = 0;
    for (std::size_t i = 1; i < boxes.size(); ++i) {
      if (boxes[i].error > boxes[worst].error) worst = i;
    }
    Box lo, hi;
    if (boxes[worst].error <= 0 || !split(cols, boxes[worst], lo, hi)) break;
    boxes[worst] = lo;
    boxes.push_back(hi);
  }
  std::vector<std::array<double, 3>> pal;
  for (const Box& b : boxes) {
    Sums s;
    for (std::size_t i = b.begin; i < b.end; ++i) s.add(cols[i]);
    pal.push_back({s.s[0] / s.n, s.s[1] / s.n, s.s[2] / s.n});
  }
  // A few rounds of k-means move each entry to the mean of what it stands for.
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<Sums> sums(pal.size());
    for (const Colour& k : cols) sums[nearest(pal, k.c)].add(k);
    for (std::size_t i = 0; i < pal.size(); ++i) {
      if (sums[i].n > 0)
        pal[i] = {sums[i].s[0] / sums[i].n, sums[i].s[1] / sums[i].n, sums[i].s[2] / sums[i].n};
    }
  }
  for (auto& e : pal) {
    for (double& v : e) v = std::clamp(static_cast<double>(std::lround(v)), 0.0, 255.0);
  }
  return pal;
}

}  // namespace

bool quantise(const Rgba8& in, Indexed& out) {
  out = Indexed{};
  const std::size_t pixels = static_cast<std::size_t>(in.width) * in.height;
  if (pixels == 0) return false;
  std::map<std::uint32_t, double> counts;
  bool binaryAlpha = true, transparent = false;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = &in.px[i * 4];
    if (p[3] != 0 && p[3] != 255) binaryAlpha = false;
    if (p[3] == 0) transparent = true;
    counts[keyOf(p)] += 1;
  }
  std::map<std::uint32_t, std::uint8_t> entryOf;
  if (counts.size() <= 256) {
    for (const auto& [key, n] : counts) {
      entryOf[key] = static_cast<std::uint8_t>(out.palette.size() / 4);
      for (int s = 24; s >= 0; s -= 8) out.palette.push_back(static_cast<std::uint8_t>(key >> s));
    }
  } else {
    if (!binaryAlpha) return false;
    std::vector<Colour> opaque;
    if (transparent) {
      // Every transparent pixel becomes the one entry 0 (its colour is never seen).
      out.palette = {0, 0, 0, 0};
    }
    for (const auto& [key, n] : counts) {
      if ((key & 0xff) == 0) {
        entryOf[key] = 0;
        continue;
      }
      Colour k;
      k.c = {double(key >> 24), double((key >> 16) & 0xff), double((key >> 8) & 0xff)};
      k.n = n;
      k.key = key;
      opaque.push_back(k);
    }
    const auto pal = medianCut(opaque, 256 - out.palette.size() / 4);
    const std::size_t first = out.palette.size() / 4;
    for (const auto& e : pal) {
      for (double v : e) out.palette.push_back(static_cast<std::uint8_t>(v));
      out.palette.push_back(255);
    }
    for (const Colour& k : opaque)
      entryOf[k.key] = static_cast<std::uint8_t>(first + nearest(pal, k.c));
  }
  out.index.resize(pixels);
  double sum = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* p = &in.px[i * 4];
    const std::uint8_t e = entryOf.at(keyOf(p));
    out.index[i] = e;
    const std::uint8_t* q = &out.palette[std::size_t{e} * 4];
    for (int c = 0; c < 4; ++c) {
      const int d = std::abs(int(p[c]) - int(q[c]));
      out.worstChannel = std::max(out.worstChannel, d);
      sum += d;
    }
  }
  out.meanChannel = sum / (4.0 * static_cast<double>(pixels));
  return true;
}

bool writeIndexedPng(const Indexed& pic, int width, int height, const std::string& path) {
  const int entries = static_cast<int>(pic.palette.size() / 4);
  if (entries < 1 || entries > 256 ||
      pic.index.size() != static_cast<std::size_t>(width) * height) {
    std::fprintf(stderr, "assetgen: no palette picture for %s\n", path.c_str());
    return false;
  }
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
  png_set_compression_level(png, 9);
  // Rows of palette indices compress best unfiltered.
  png_set_filter(png, 0, PNG_FILTER_NONE);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours(static_cast<std::size_t>(entries));
  std::vector<png_byte> alphas(static_cast<std::size_t>(entries));
  int lastTranslucent = -1;
  for (int i = 0; i < entries; ++i) {
    colours[i] = {pic.palette[i * 4], pic.palette[i * 4 + 1], pic.palette[i * 4 + 2]};
    alphas[i] = pic.palette[i * 4 + 3];
    if (alphas[i] != 255) lastTranslucent = i;
  }
  png_set_PLTE(png, info, colours.data(), entries);
  if (lastTranslucent >= 0) png_set_tRNS(png, info, alphas.data(), lastTranslucent + 1, nullptr);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, &pic.index[static_cast<std::size_t>(y) * width]);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

}  // namespace assetgen
