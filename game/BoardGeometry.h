// Where the face board and its name plate sit, shared by the game and the
// practice board so that both look alike.
#pragma once

#include "layout/Screen.h"

namespace game {

// The top row of buttons stands this many button sizes below the top edge
// (beyond half a button).
inline float topRowMargin(float winH) {
  if (layout::isTall(winH)) return 0.1f;
  if (layout::isSmall(winH)) return 0.08f;
  return 0.3f;
}

// Between the top row and the name plate, in pixels.
inline float plateMargin(float winH) {
  if (layout::isTall(winH)) return 30.0f;
  if (layout::isSmall(winH)) return 10.0f;
  return 50.0f;
}

struct BoardGeometry {
  int block = 0;       // a face's side and touch square
  int gap = 0;         // between faces
  int x0 = 0, y0 = 0;  // lower-left corner of slot 0
  int button = 0;      // the top row's button size
  float plateY = 0, plateHeight = 0;
  float topRowY = 0;

  // The centre of a slot (slot = 4 * column + row).
  int slotX(int slot) const { return x0 + (block + gap) * (slot / 4) + block / 2; }
  int slotY(int slot) const { return y0 + (block + gap) * (slot % 4) + block / 2; }
};

inline BoardGeometry boardGeometry(float winW, float winH) {
  BoardGeometry g;
  g.block = static_cast<int>(winW * 0.25f * 0.8f);
  g.button = layout::buttonBaseNarrowWhenTall(winW, winH);
  g.plateHeight = static_cast<float>(g.block) * 1.2f;
  g.plateY = winH - static_cast<float>(g.button) - g.plateHeight * 0.5f - plateMargin(winH);
  g.topRowY =
      winH - static_cast<float>(g.button / 2) - static_cast<float>(g.button) * topRowMargin(winH);
  const int a = g.block;
  g.gap = static_cast<int>(static_cast<float>(a) * 0.1f);
  g.x0 =
      static_cast<int>((winW - static_cast<float>(4 * a) - static_cast<float>(3 * g.gap)) * 0.5f);
  g.y0 = static_cast<int>(g.plateY - g.plateHeight * 0.5f - static_cast<float>(4 * a) -
                          static_cast<float>(5 * g.gap));
  return g;
}

}  // namespace game
