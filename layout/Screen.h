// What every screen measures the same way: the size classes of the window,
// font sizes and the base size of the corner buttons.
#pragma once

namespace layout {

// The size classes, by window height: small screens up to 960 px, tall
// phones above 2000 px, the rest (tablets among them) in between.
inline bool isSmall(float winH) {
  return winH <= 960.0f;
}
inline bool isTall(float winH) {
  return winH > 2000.0f;
}
// The 768 x 1024 tablets, which some screens place apart from the rest.
inline bool isTablet1024(float winH) {
  return winH == 1024.0f;
}

// The lower edge of a person's description (the game's result screen and the
// encyclopedia's detail view): a little higher on small screens, and a
// quarter up on the 1024 px tablets.
inline float descriptionBottom(float winH) {
  if (isSmall(winH)) return winH * 0.32f;
  if (isTablet1024(winH)) return 256.0f;
  return winH * 0.3f;
}

// The description's view: 0.98 W wide from 0.01 W in, 0.4 H tall.
inline constexpr float kDescriptionLeft = 0.01f;
inline constexpr float kDescriptionWidth = 0.98f;
inline constexpr float kDescriptionHeight = 0.4f;

// Font sizes are given for a 768 px wide screen and follow the width.
inline float fontSize(float winW, float size768) {
  return winW * size768 / 768.0f;
}

// The corner buttons' base size b: an eighth of the width, in whole pixels.
inline int buttonBase(float winW) {
  return static_cast<int>(winW * 0.125f);
}
// The same on screens that make it a ninth of the width on the tall phones.
inline int buttonBaseNarrowWhenTall(float winW, float winH) {
  return isTall(winH) ? static_cast<int>(winW / 9.0f) : buttonBase(winW);
}

}  // namespace layout
