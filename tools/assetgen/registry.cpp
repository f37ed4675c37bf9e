#include <cstdio>
#include <cstdlib>

#include "layout/Pictures.h"
#include "layout/asset_names.h"
#include "tools/assetgen/pictures.h"
#include "tools/assetgen/portrait.h"

namespace assetgen {

namespace {

Painter placedBackground(BackgroundPainter design, double share) {
  return [design, share](cairo_t* cr, int w, int h) {
    const int designH = layout::kDesignHeight;
    const double top = (h - designH) * share;
    cairo_save(cr);
    cairo_translate(cr, 0, top);
    design(cr, w, designH, Reach{-top, h - top});
    cairo_restore(cr);
  };
}

}  // namespace

Painter centredBackground(BackgroundPainter design) {
  return placedBackground(design, 0.5);
}
Painter bottomBackground(BackgroundPainter design) {
  return placedBackground(design, 1.0);
}

void Registry::add(const std::string& name, Painter painter) {
  if (!painters_.emplace(name, std::move(painter)).second) {
    std::fprintf(stderr, "assetgen: two painters for %s\n", name.c_str());
    std::exit(2);
  }
}

const Painter* Registry::find(const std::string& name) const {
  auto it = painters_.find(name);
  return it == painters_.end() ? nullptr : &it->second;
}

void addPortraits(Registry& r) {
  for (int n = 1; n <= assets::kPortraitCount; ++n) {
    r.add(assets::portraitName(n), [n](cairo_t* cr, int w, int h) {
      cairo_scale(cr, w / double(layout::kPortrait.width), h / double(layout::kPortrait.height));
      portrait::draw(cr, portrait::traitsOf(n), {});
    });
  }
}

}  // namespace assetgen
