#include "engine/render.h"

#include "engine/particle_fill.h"

namespace engine {

void RenderContext::drawPile(PileFill& fill, Texture* texture, const PileView& pile, float opacity,
                             bool additive, const AffineTransform& nodeToWorld) {
  fill.draw(*this, pileFillOptions(), texture, pile, opacity, additive, nodeToWorld);
}

PileFillOptions RenderContext::pileFillOptions() const {
  return PileFillOptions();
}

void makeQuad(Vertex out[4], const AffineTransform& world, const Rect& local, float u0, float v0,
              float u1, float v1, const Color4B& c) {
  // (u0, v0) is the top-left of the picture region, v grows downwards in the image.
  const Vec2 corners[4] = {{local.minX(), local.minY()},
                           {local.maxX(), local.minY()},
                           {local.maxX(), local.maxY()},
                           {local.minX(), local.maxY()}};
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {v1, v1, v0, v0};
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = world.apply(corners[i]);
    Vertex& v = out[i];
    v.x = p.x;
    v.y = p.y;
    v.u = us[i];
    v.v = vs[i];
    v.r = c.r;
    v.g = c.g;
    v.b = c.b;
    v.a = c.a;
  }
}

Color4B premultiply(const Color3B& colour, uint8_t opacity) {
  auto mul = [opacity](uint8_t c) {
    return static_cast<uint8_t>((static_cast<unsigned>(c) * opacity + 127u) / 255u);
  };
  return {mul(colour.r), mul(colour.g), mul(colour.b), opacity};
}

}  // namespace engine
