#include "tools/assetgen/motifs.h"

#include <cmath>

namespace assetgen::motif {

void seigaiha(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& ground,
              const Rgb& line) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  // Rows from the top down, each row half a wave to the side; later rows
  // cover the lower half of the earlier ones.
  const double dy = r * 0.5;
  int row = 0;
  for (double cy = y; cy < y + h + r; cy += dy, ++row) {
    const double off = (row % 2) ? r : 0;
    for (double cx = x - r * 2 + off; cx < x + w + r * 2; cx += r * 2) {
      for (int ring = 0; ring < 4; ++ring) {
        const double rr = r * (1.0 - ring * 0.25);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, rr, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        setColour(cr, ground);
        if (ring == 0) cairo_fill_preserve(cr);
        setColour(cr, line);
        cairo_set_line_width(cr, r * 0.07);
        cairo_stroke(cr);
      }
    }
  }
  cairo_restore(cr);
}

void asanoha(cairo_t* cr, double x, double y, double w, double h, double cell, const Rgb& line,
             double width) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  setColour(cr, line);
  cairo_set_line_width(cr, width);
  // A triangular lattice; every triangle gets lines from its centre to its corners.
  const double s = cell;                     // side of a triangle
  const double th = s * std::sqrt(3.0) / 2;  // its height
  int row = 0;
  for (double ty = y - th; ty < y + h + th; ty += th, ++row) {
    const double off = (row % 2) ? s / 2 : 0;
    for (double tx = x - s + off; tx < x + w + s; tx += s) {
      // Upward triangle (tx, ty + th) (tx + s, ty + th) (tx + s/2, ty).
      const double ax = tx, ay = ty + th, bx = tx + s, by = ty + th, cx = tx + s / 2, cy = ty;
      const double mx = (ax + bx + cx) / 3, my = (ay + by + cy) / 3;
      cairo_move_to(cr, ax, ay);
      cairo_line_to(cr, bx, by);
      cairo_line_to(cr, cx, cy);
      cairo_close_path(cr);
      cairo_move_to(cr, mx, my);
      cairo_line_to(cr, ax, ay);
      cairo_move_to(cr, mx, my);
      cairo_line_to(cr, bx, by);
      cairo_move_to(cr, mx, my);
      cairo_line_to(cr, cx, cy);
      // Downward triangle to its right.
      const double dx0 = cx, dy0 = cy, dx1 = cx + s, dy1 = cy, dx2 = bx, dy2 = by;
      const double nx = (dx0 + dx1 + dx2) / 3, ny = (dy0 + dy1 + dy2) / 3;
      cairo_move_to(cr, nx, ny);
      cairo_line_to(cr, dx0, dy0);
      cairo_move_to(cr, nx, ny);
      cairo_line_to(cr, dx1, dy1);
      cairo_move_to(cr, nx, ny);
      cairo_line_to(cr, dx2, dy2);
    }
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

void kikko(cairo_t* cr, double x, double y, double w, double h, double cell, const Rgb& line,
           double width) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  setColour(cr, line);
  cairo_set_line_width(cr, width);
  const double r = cell / 2;
  const double dx = r * 1.5, dy = r * std::sqrt(3.0);
  int col = 0;
  for (double cx = x - r; cx < x + w + r; cx += dx, ++col) {
    const double off = (col % 2) ? dy / 2 : 0;
    for (double cy = y - dy + off; cy < y + h + dy; cy += dy) {
      for (int k = 0; k < 6; ++k) {
        const double a = k * M_PI / 3;
        const double px = cx + r * 0.9 * std::cos(a), py = cy + r * 0.9 * std::sin(a);
        if (k == 0) {
          cairo_move_to(cr, px, py);
        } else {
          cairo_line_to(cr, px, py);
        }
      }
      cairo_close_path(cr);
    }
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

void cloudBand(cairo_t* cr, double cx, double cy, double w, double h, const Rgb& fill,
               const Rgb& edge) {
  // A long band with rounded lobes swelling from its ends, outlined as one
  // shape: every part is stroked wide in the edge colour, then all are filled.
  const double x0 = cx - w / 2, x1 = cx + w / 2, r = h / 2;
  struct Lobe {
    double x, y, r;
  } lobes[] = {{x0 + r * 1.2, cy - r * 0.35, r * 0.95},
               {x0 + r * 2.6, cy - r * 0.6, r * 0.85},
               {x1 - r * 1.2, cy + r * 0.3, r * 0.9},
               {x1 - r * 2.5, cy - r * 0.5, r * 0.8}};
  auto shape = [&] {
    roundedRect(cr, x0, cy - r * 0.6, w, r * 1.6, r * 0.8);
    for (const auto& l : lobes) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, l.x, l.y, l.r, 0, 2 * M_PI);
    }
  };
  const double line = std::fmax(1.0, h * 0.07);
  shape();
  setColour(cr, edge);
  cairo_set_line_width(cr, line * 2);
  cairo_stroke(cr);
  shape();
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  setVerticalGradient(cr, cy - h, cy + h, lighter(fill, 0.25), fill);
  cairo_fill(cr);
  // Fine gold lines along the band, as painted on screens.
  setColour(cr, withAlpha(lighter(fill, 0.45), 0.7));
  cairo_set_line_width(cr, line * 0.6);
  for (int i = 0; i < 2; ++i) {
    const double y = cy + r * (0.05 + i * 0.35);
    cairo_move_to(cr, x0 + w * 0.18, y);
    cairo_line_to(cr, x1 - w * 0.22, y);
  }
  cairo_stroke(cr);
}

void goldLeaf(cairo_t* cr, double x, double y, double w, double h, double leaf,
              std::uint32_t seed) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  Rng rng(seed);
  for (double ly = y; ly < y + h; ly += leaf) {
    for (double lx = x; lx < x + w; lx += leaf) {
      const double t = rng.range(-0.06, 0.06);
      const Rgb base = hex(0xd9b356);
      cairo_rectangle(cr, lx, ly, leaf + 0.5, leaf + 0.5);
      setColour(cr, t > 0 ? lighter(base, t * 2) : darker(base, -t * 1.5));
      cairo_fill(cr);
      cairo_rectangle(cr, lx + 0.5, ly + 0.5, leaf - 1, leaf - 1);
      setColour(cr, hex(0xa07a28, 0.18));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
  }
  cairo_restore(cr);
}

void brushStroke(cairo_t* cr, double x0, double y0, double x1, double y1, double width,
                 const Rgb& ink, std::uint32_t seed) {
  Rng rng(seed);
  const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
  const double nx = -dy / len, ny = dx / len;
  // Outline: one side out, the other back, swelling early and tapering late.
  const int steps = 24;
  cairo_new_path(cr);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i <= steps; ++i) {
      const int k = pass == 0 ? i : steps - i;
      const double t = static_cast<double>(k) / steps;
      double wt = std::sin(M_PI * std::pow(t, 0.7)) * 0.9 + 0.1 * (1 - t);
      wt *= width / 2 * (1 + rng.range(-0.05, 0.05));
      const double side = pass == 0 ? 1 : -1;
      const double px = x0 + dx * t + nx * wt * side, py = y0 + dy * t + ny * wt * side;
      if (pass == 0 && i == 0) {
        cairo_move_to(cr, px, py);
      } else {
        cairo_line_to(cr, px, py);
      }
    }
  }
  cairo_close_path(cr);
  setColour(cr, ink);
  cairo_fill(cr);
  // Dry-brush streaks along the stroke.
  cairo_set_line_width(cr, width * 0.05);
  for (int s = 0; s < 4; ++s) {
    const double off = rng.range(-0.3, 0.3) * width;
    const double t0 = rng.range(0.45, 0.7), t1 = rng.range(0.85, 0.98);
    cairo_move_to(cr, x0 + dx * t0 + nx * off, y0 + dy * t0 + ny * off);
    cairo_line_to(cr, x0 + dx * t1 + nx * off * 0.6, y0 + dy * t1 + ny * off * 0.6);
    setColour(cr, withAlpha(lighter(ink, 0.35), 0.5));
    cairo_stroke(cr);
  }
}

void inkMountains(cairo_t* cr, double x, double y, double w, double h, const Rgb& ink,
                  std::uint32_t seed) {
  Rng rng(seed);
  for (int layer = 0; layer < 3; ++layer) {
    const double base = y + h * (0.45 + layer * 0.2);
    const double alpha = 0.18 + layer * 0.18;
    cairo_move_to(cr, x, y + h);
    double px = x;
    cairo_line_to(cr, px, base);
    while (px < x + w) {
      const double peakW = rng.range(w * 0.12, w * 0.3);
      const double peakH = rng.range(h * 0.15, h * 0.45) * (1 - layer * 0.2);
      cairo_curve_to(cr, px + peakW * 0.3, base - peakH * 0.6, px + peakW * 0.4, base - peakH,
                     px + peakW * 0.5, base - peakH);
      cairo_curve_to(cr, px + peakW * 0.6, base - peakH, px + peakW * 0.75, base - peakH * 0.4,
                     px + peakW, base - rng.range(0, h * 0.05));
      px += peakW;
    }
    cairo_line_to(cr, x + w + 10, y + h);
    cairo_close_path(cr);
    setColour(cr, withAlpha(ink, alpha));
    cairo_fill(cr);
  }
}

void emaPath(cairo_t* cr, double x, double y, double w, double h) {
  const double roof = h * 0.22, r = w * 0.06;
  cairo_new_path(cr);
  cairo_move_to(cr, x + w / 2, y);
  cairo_line_to(cr, x + w, y + roof);
  cairo_line_to(cr, x + w, y + h - r);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_line_to(cr, x + r, y + h);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_line_to(cr, x, y + roof);
  cairo_close_path(cr);
}

void sealInk(cairo_t* cr, double x, double y, double w, double h, const Rgb& ink,
             std::uint32_t seed) {
  Rng rng(seed);
  // Rough edge: a rounded rectangle whose sides wobble.
  const int steps = 60;
  cairo_new_path(cr);
  for (int i = 0; i < steps * 4; ++i) {
    const int side = i / steps;
    const double t = static_cast<double>(i % steps) / steps;
    double px = 0, py = 0;
    switch (side) {
      case 0:
        px = x + w * t, py = y;
        break;
      case 1:
        px = x + w, py = y + h * t;
        break;
      case 2:
        px = x + w * (1 - t), py = y + h;
        break;
      default:
        px = x, py = y + h * (1 - t);
        break;
    }
    const double j = rng.range(-1.0, 1.0) * w * 0.006;
    if (side % 2 == 0) {
      py += j;
    } else {
      px += j;
    }
    if (i == 0) {
      cairo_move_to(cr, px, py);
    } else {
      cairo_line_to(cr, px, py);
    }
  }
  cairo_close_path(cr);
  setColour(cr, ink);
  cairo_fill(cr);
}

void woodGrain(cairo_t* cr, double x, double y, double w, double h, const Rgb& base,
               std::uint32_t seed) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  setColour(cr, base);
  cairo_paint(cr);
  Rng rng(seed);
  for (double gy = y; gy < y + h; gy += rng.range(2.5, 6)) {
    const double amp = rng.range(0.5, 2.5), phase = rng.range(0, 6.28),
                 freq = rng.range(0.01, 0.03);
    cairo_move_to(cr, x, gy);
    for (double gx = x; gx <= x + w; gx += 4) {
      cairo_line_to(cr, gx, gy + amp * std::sin(phase + gx * freq));
    }
    setColour(cr, withAlpha(darker(base, rng.range(0.15, 0.35)), rng.range(0.25, 0.6)));
    cairo_set_line_width(cr, rng.range(0.5, 1.6));
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

}  // namespace assetgen::motif
