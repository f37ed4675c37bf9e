// What the GL backend does only because its GL is a software rasteriser (see
// FillStrategy), kept in one place. A brighter particle subset is drawn by
// the subset program, each pixel's byte from its place in its sprite, and
// spread: cut into groups, each drawn into its own tile-aligned part of an
// off-screen target, the parts then added over the frame, so that the
// rasteriser's threads share a pile that covers few of its tiles. Upright
// piles are then filled as whole squares, which cost it less than rings
// round a white core. Spread or not, the frame is the same.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/particle_fill.h"
#include "engine/render.h"

namespace engine {

class GLRenderer;

class SoftwareFill {
 public:
  // A vertex of the subset program: its position (window units), its
  // sprite's middle (frame pixels) and texture coordinates per frame pixel,
  // its premultiplied colour.
  struct SubsetVertex {
    float x = 0.f, y = 0.f;
    float cx = 0.f, cy = 0.f;
    float su = 0.f, sv = 0.f;
    uint8_t r = 255, g = 255, b = 255, a = 255;
  };

  // How piles drawn into `r` are filled here.
  static void adjust(const GLRenderer& r, PileFillOptions& o);
  // The renderer's batch (a gain pass, additive: a brighter subset, at full
  // size or in the reduced target) through the subset program: directly
  // with one group, else spread. False when it cannot be: the general way
  // draws it then.
  bool drawSubsetBatch(GLRenderer& r);
  // The subset's shader variants made at the first frame of a context.
  void warm(GLRenderer& r);
  // The context is gone: its names with it.
  void forget();
  // Deletes what it made in the current context.
  void destroy();

 private:
  struct SpreadPlan;
  bool buildSubsetVertices(const GLRenderer& r, double sx, double sy);
  static void bindSubsetLayout();
  bool ensureSpreadTarget(GLRenderer& r, int width, int height);
  static bool planSpreadBox(const GLRenderer& r, SpreadPlan& p);
  void planSpreadGroups(GLRenderer& r, SpreadPlan& p, int quads);
  void drawSpreadGroups(GLRenderer& r, const SpreadPlan& p, int quads);
  void compositeSpreadGroups(GLRenderer& r, const SpreadPlan& p);

  bool subsetWarm_ = false;  // the subset's shader variants made in this context
  unsigned spreadFramebuffer_ = 0;
  unsigned spreadTexture_ = 0;
  int spreadW_ = 0, spreadH_ = 0;
  std::vector<SubsetVertex> subsetVertices_;
  std::vector<Vertex> spreadQuads_;
};

}  // namespace engine
