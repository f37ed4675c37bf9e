// assetgen OUT_DIR [--web WEB_DIR]: writes every picture and sound of the
// game into OUT_DIR, plus a contact sheet. Same program, same bytes.
// WEB_DIR gets the web page's set: only what the game loads, opaque large
// pictures as JPEG (under their own names: the page's decoder reads either
// format) and the music at a phone's rate.
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "layout/asset_names.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/indexed_png.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/sounds.h"

namespace {

// Opaque pictures of at least this many pixels go to the page as JPEG: the
// backgrounds and portraits, where PNG spends most of the bytes. Small ones
// (the faces, whose flat colours and sharp edges are what the player reads)
// keep full colour resolution (stb's 4:4:4 above quality 90); the large
// painted ones take the usual 4:2:0.
constexpr int kJpegMinPixels = 64 * 64;
constexpr int kLargePixels = 200000;
constexpr int kJpegQualitySmall = 92;
constexpr int kJpegQualityLarge = 85;

// A palette picture may differ from the game's own by this much in a colour
// channel (the mean over all pixels and channels, and the worst): below what
// the eye finds on paper and ink, far below what the page's scaling moves.
constexpr double kPaletteMeanChannel = 0.5;
constexpr int kPaletteWorstChannel = 12;

// Replaces `to` by `other` when that is smaller, else drops `other`.
bool keepSmaller(const std::string& other, const std::string& to, bool& kept) {
  std::error_code a, b;
  const auto small = std::filesystem::file_size(other, a), big = std::filesystem::file_size(to, b);
  kept = !a && !b && small < big;
  if (kept) {
    std::filesystem::rename(other, to, a);
  } else {
    std::filesystem::remove(other, b);
  }
  if (a) std::fprintf(stderr, "assetgen: cannot write %s: %s\n", to.c_str(), a.message().c_str());
  return !a;
}

// The page's copy of a picture: JPEG where it is opaque and JPEG is
// smaller, else a palette PNG where that keeps the pixels (or nearly, see
// above) and is smaller, else PNG at zlib's best.
bool writeWebPicture(cairo_surface_t* s, const std::string& to) {
  if (!assetgen::writePng(s, to, 9)) return false;
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  bool kept = false;
  if (w * h >= kJpegMinPixels && assetgen::isOpaque(s)) {
    const int quality = w * h >= kLargePixels ? kJpegQualityLarge : kJpegQualitySmall;
    if (!assetgen::writeJpeg(s, to + ".jpg", quality)) return false;
    if (!keepSmaller(to + ".jpg", to, kept)) return false;
    if (kept) return true;
  }
  assetgen::Indexed pic;
  if (!assetgen::quantise(assetgen::straightPixels(s), pic)) return true;
  if (pic.worstChannel > kPaletteWorstChannel || pic.meanChannel > kPaletteMeanChannel) return true;
  if (!assetgen::writeIndexedPng(pic, w, h, to + ".pal")) return false;
  return keepSmaller(to + ".pal", to, kept);
}

// The page's icons for the home screen and the tab, from the app icon; in a
// folder of their own, as they are no asset of the game.
bool writeWebIcons(cairo_surface_t* icon, const std::string& web) {
  const std::string dir = web + "/icons";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) return false;
  const int from = cairo_image_surface_get_width(icon);
  bool ok = true;
  for (int size : {32, 192, 512}) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, static_cast<double>(size) / from, static_cast<double>(size) / from);
    cairo_set_source_surface(cr, icon, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_destroy(cr);
    ok = assetgen::writePng(s, dir + "/icon-" + std::to_string(size) + ".png", 9) && ok;
    cairo_surface_destroy(s);
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--web")) {
    std::fprintf(stderr, "usage: %s OUT_DIR [--web WEB_DIR]\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  const std::string web = argc == 4 ? argv[3] : "";
  const auto start = std::chrono::steady_clock::now();
  assetgen::requireFonts();
  std::error_code ec;
  for (const std::string& dir : {out, web}) {
    if (dir.empty()) continue;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      std::fprintf(stderr, "assetgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
      return 1;
    }
  }

  // Sounds do not touch cairo or pango, so they run beside the pictures.
  bool soundsOk = false;
  std::thread sounds([&] { soundsOk = assetgen::writeSounds(out, web); });

  assetgen::Registry registry;
  assetgen::addPortraits(registry);
  assetgen::addBoardPictures(registry);
  assetgen::addButtonPictures(registry);
  assetgen::addTitlePictures(registry);

  bool ok = true;
  std::map<std::string, cairo_surface_t*> done;
  for (const auto& pic : assets::allPictures()) {
    const assetgen::Painter* painter = registry.find(pic.name);
    if (!painter) {
      std::fprintf(stderr, "assetgen: no painter for %s\n", pic.name.c_str());
      ok = false;
      continue;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pic.width, pic.height);
    cairo_t* cr = cairo_create(s);
    (*painter)(cr, pic.width, pic.height);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "assetgen: drawing %s failed: %s\n", pic.name.c_str(),
                   cairo_status_to_string(cairo_status(cr)));
      ok = false;
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
    ok = assetgen::writePng(s, out + "/" + pic.name) && ok;
    if (!web.empty() && !assets::desktopOnly(pic.name)) {
      ok = writeWebPicture(s, web + "/" + pic.name) && ok;
    }
    done[pic.name] = s;
  }
  for (const auto& [name, painter] : registry.all()) {
    if (!done.count(name)) {
      std::fprintf(stderr, "assetgen: %s is painted but not in the asset list\n", name.c_str());
      ok = false;
    }
  }

  if (!web.empty() && done.count("app_icon.png"))
    ok = writeWebIcons(done["app_icon.png"], web) && ok;

  cairo_surface_t* sheet = assetgen::contactSheet(done);
  ok = assetgen::writePng(sheet, out + "/" + assets::kContactSheet) && ok;
  cairo_surface_destroy(sheet);
  for (auto& [name, s] : done) cairo_surface_destroy(s);

  sounds.join();
  ok = ok && soundsOk;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("assetgen: %zu pictures, %zu sounds in %.1f s%s\n", done.size(),
              assets::allSounds().size(), seconds, ok ? "" : " (with errors)");
  return ok ? 0 : 1;
}
