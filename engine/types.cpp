#include "engine/types.h"

#include <algorithm>

namespace engine {

Rect Rect::intersection(const Rect& o) const {
  float x0 = std::max(minX(), o.minX());
  float y0 = std::max(minY(), o.minY());
  float x1 = std::min(maxX(), o.maxX());
  float y1 = std::min(maxY(), o.maxY());
  if (x1 < x0 || y1 < y0) return Rect(x0, y0, 0, 0);
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::unionWith(const Rect& o) const {
  float x0 = std::min(minX(), o.minX());
  float y0 = std::min(minY(), o.minY());
  float x1 = std::max(maxX(), o.maxX());
  float y1 = std::max(maxY(), o.maxY());
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

AffineTransform AffineTransform::rotation(float degrees) {
  // Clockwise on screen with y up: a positive angle turns x towards -y.
  float r = -degrees * 3.14159265358979f / 180.f;
  float cs = std::cos(r), sn = std::sin(r);
  AffineTransform t;
  t.a = cs;
  t.b = sn;
  t.c = -sn;
  t.d = cs;
  return t;
}

AffineTransform AffineTransform::concat(const AffineTransform& f) const {
  AffineTransform r;
  r.a = a * f.a + c * f.b;
  r.b = b * f.a + d * f.b;
  r.c = a * f.c + c * f.d;
  r.d = b * f.c + d * f.d;
  r.tx = a * f.tx + c * f.ty + tx;
  r.ty = b * f.tx + d * f.ty + ty;
  return r;
}

AffineTransform AffineTransform::inverse() const {
  float det = a * d - b * c;
  AffineTransform r;
  if (det == 0.f) {
    // A degenerate transform (scale 0, edge-on flip) maps everything to a
    // line; nothing can be inverted, so no point lies inside the node.
    r.a = r.d = 0.f;
    r.tx = r.ty = -1e30f;
    return r;
  }
  float inv = 1.f / det;
  r.a = d * inv;
  r.b = -b * inv;
  r.c = -c * inv;
  r.d = a * inv;
  r.tx = (c * ty - d * tx) * inv;
  r.ty = (b * tx - a * ty) * inv;
  return r;
}

Rect AffineTransform::apply(const Rect& rc) const {
  Vec2 p[4] = {apply(Vec2(rc.minX(), rc.minY())), apply(Vec2(rc.maxX(), rc.minY())),
               apply(Vec2(rc.maxX(), rc.maxY())), apply(Vec2(rc.minX(), rc.maxY()))};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace engine
