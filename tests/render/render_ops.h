// Draw lists written as data, for tests that play one list, then another,
// through the frame recorder and compare with the second drawn directly.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/engine.h"
#include "tests/render/render_fixture.h"

namespace rendertest {

struct Op {
  enum Kind { Draw, Clip, Unclip, Reduce, Unreduce, Dots } kind;
  int picture = 0;
  engine::Rect rect;
  engine::BlendMode blend = engine::BlendMode::Normal;
};

inline Op draw(int picture, float x, float y, float w, float h,
               engine::BlendMode blend = engine::BlendMode::Normal) {
  return {Op::Draw, picture, engine::Rect(x, y, w, h), blend};
}
inline Op clip(float x, float y, float w, float h) {
  return {Op::Clip, 0, engine::Rect(x, y, w, h)};
}
inline Op unclip() {
  return {Op::Unclip, 0, engine::Rect()};
}
// A quarter-size pass, composited additively: its filtering reaches past its draws.
inline Op reduce(float x, float y, float w, float h) {
  return {Op::Reduce, 0, engine::Rect(x, y, w, h)};
}
inline Op unreduce() {
  return {Op::Unreduce, 0, engine::Rect()};
}
// One call of 40 small squares of the `dotPicture` given to playOps in a row
// from (x, y), 9.37 units apart, additive: particles, drawn as point sprites
// when whole.
inline Op dots(float x, float y) {
  return {Op::Dots, 0, engine::Rect(x, y, 0, 0), engine::BlendMode::Additive};
}

// The pictures the lists draw by number: 8 × 8 of one colour each, 0, 5 and
// 6 opaque (0 meant to cover the window), the others see-through, so that the
// order of draws shows. Autoreleased.
inline std::vector<engine::Texture*> opPictures() {
  const engine::Color4B colours[] = {{30, 60, 90, 255},  {150, 20, 20, 180}, {20, 140, 20, 180},
                                     {20, 20, 150, 180}, {120, 120, 0, 160}, {90, 40, 10, 255},
                                     {70, 70, 70, 255}};
  std::vector<engine::Texture*> pictures;
  for (const engine::Color4B& c : colours) {
    pictures.push_back(engine::Texture::createWithImage(solidImage(8, 8, c), "p"));
  }
  return pictures;
}

// One frame of the list, window-sized.
inline void playOps(engine::RenderContext& ctx, const engine::Size& window,
                    const std::vector<engine::Texture*>& pictures, const std::vector<Op>& ops,
                    engine::Texture* dotPicture = nullptr) {
  ctx.beginFrame(window);
  for (const Op& op : ops) {
    switch (op.kind) {
      case Op::Draw: {
        engine::Vertex q[4];
        engine::makeQuad(q, engine::AffineTransform(), op.rect, 0.f, 0.f, 1.f, 1.f,
                         {255, 255, 255, 255});
        ctx.drawQuad(pictures[static_cast<std::size_t>(op.picture)], q, op.blend);
        break;
      }
      case Op::Dots: {
        std::vector<engine::Vertex> q(4 * 40);
        for (int i = 0; i < 40; ++i) {
          const engine::Rect r(op.rect.minX() + 9.37f * static_cast<float>(i), op.rect.minY(), 6.7f,
                               6.7f);
          engine::makeQuad(&q[4 * static_cast<std::size_t>(i)], engine::AffineTransform(), r, 0.f,
                           0.f, 1.f, 1.f, {200, 200, 200, 200});
        }
        ctx.drawQuads(dotPicture, q.data(), 40, op.blend);
        break;
      }
      case Op::Clip:
        ctx.pushScissor(op.rect);
        break;
      case Op::Unclip:
        ctx.popScissor();
        break;
      case Op::Reduce:
        ctx.beginReducedPass(op.rect, 4, 1.f);
        break;
      case Op::Unreduce:
        ctx.endReducedPass(engine::BlendMode::Additive);
        break;
    }
  }
  ctx.endFrame();
}

}  // namespace rendertest
