// Patterns and ornaments of the period shared by the pictures.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "tools/assetgen/canvas.h"

namespace assetgen::motif {

// Overlapping wave scales over the rectangle, r the radius of one wave.
void seigaiha(cairo_t* cr, double x, double y, double w, double h, double r, const Rgb& ground,
              const Rgb& line);
// Hemp-leaf star lattice, cell the size of one hexagon row.
void asanoha(cairo_t* cr, double x, double y, double w, double h, double cell, const Rgb& line,
             double width);
// Tortoise-shell hexagons.
void kikko(cairo_t* cr, double x, double y, double w, double h, double cell, const Rgb& line,
           double width);
// A long drifting gold cloud band (suyari-gasumi) centred on (cx, cy).
void cloudBand(cairo_t* cr, double cx, double cy, double w, double h, const Rgb& fill,
               const Rgb& edge);
// Square leaves of gold, each a slightly different tone.
void goldLeaf(cairo_t* cr, double x, double y, double w, double h, double leaf, std::uint32_t seed);
// A tapered brush stroke from (x0, y0) to (x1, y1), widest a third of the way.
void brushStroke(cairo_t* cr, double x0, double y0, double x1, double y1, double width,
                 const Rgb& ink, std::uint32_t seed);
// Layered mountains in thinning ink along the bottom of a rectangle.
void inkMountains(cairo_t* cr, double x, double y, double w, double h, const Rgb& ink,
                  std::uint32_t seed);
// The outline of a votive plaque (ema): a board with a roof.
void emaPath(cairo_t* cr, double x, double y, double w, double h);
// A rounded seal impression with rough ink edges.
void sealInk(cairo_t* cr, double x, double y, double w, double h, const Rgb& ink,
             std::uint32_t seed);
// Wood grain over a rectangle.
void woodGrain(cairo_t* cr, double x, double y, double w, double h, const Rgb& base,
               std::uint32_t seed);

}  // namespace assetgen::motif
