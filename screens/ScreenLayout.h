// The layout the settings and ranking screens share: the back button in the
// top-left corner.
#pragma once

#include "engine/engine.h"
#include "layout/Screen.h"

namespace screens {

// The back button stands this many button sizes below the top edge (beyond
// half a button).
inline float backButtonMargin(float winH) {
  if (layout::isTall(winH)) return 0.2f;
  if (layout::isSmall(winH)) return 0.08f;
  return 0.3f;
}

// The centre of a back button of base size b: a fifth of b in from the left
// edge beyond half a button (b / 2 in whole pixels), the margin down from the top.
inline engine::Vec2 backButtonCentre(int b, float winH) {
  const float base = static_cast<float>(b);
  return {static_cast<float>(b / 2) + 0.2f * base,
          winH - static_cast<float>(b / 2) - backButtonMargin(winH) * base};
}

}  // namespace screens
