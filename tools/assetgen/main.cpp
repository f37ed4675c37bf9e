// assetgen OUT_DIR: writes every picture and sound of the game into OUT_DIR,
// plus a contact sheet. Same program, same bytes.
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "layout/asset_names.h"
#include "tools/assetgen/canvas.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/sounds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  const auto start = std::chrono::steady_clock::now();
  assetgen::requireFonts();
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
    return 1;
  }

  // Sounds do not touch cairo or pango, so they run beside the pictures.
  bool soundsOk = false;
  std::thread sounds([&] { soundsOk = assetgen::writeSounds(out); });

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
    done[pic.name] = s;
  }
  for (const auto& [name, painter] : registry.all()) {
    if (!done.count(name)) {
      std::fprintf(stderr, "assetgen: %s is painted but not in the asset list\n", name.c_str());
      ok = false;
    }
  }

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
