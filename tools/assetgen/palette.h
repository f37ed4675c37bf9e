// The colours of the game: ink, paper and the dyes of the period.
#pragma once

#include "tools/assetgen/canvas.h"

namespace assetgen::pal {

inline constexpr Rgb kSumi = hex(0x1f1a17);      // ink
inline constexpr Rgb kUsuzumi = hex(0x6f6860);   // thin ink
inline constexpr Rgb kWashi = hex(0xf3ead3);     // paper
inline constexpr Rgb kKinari = hex(0xe8d9b5);    // unbleached
inline constexpr Rgb kShiro = hex(0xfaf7ef);     // white silk
inline constexpr Rgb kAi = hex(0x274a78);        // indigo
inline constexpr Rgb kKon = hex(0x1c2a48);       // navy
inline constexpr Rgb kAsagi = hex(0x48a6c6);     // light blue
inline constexpr Rgb kSora = hex(0x8db4d4);      // sky
inline constexpr Rgb kBeni = hex(0xb52a33);      // crimson
inline constexpr Rgb kShu = hex(0xd9482b);       // vermilion
inline constexpr Rgb kEbi = hex(0x6d2a2c);       // maroon
inline constexpr Rgb kKincha = hex(0xc48d2f);    // gold-brown
inline constexpr Rgb kKin = hex(0xd8b04a);       // gold
inline constexpr Rgb kKinLight = hex(0xf2d98a);  // gold highlight
inline constexpr Rgb kKinDark = hex(0x8a6418);   // gold shadow
inline constexpr Rgb kGin = hex(0xc4c7cc);       // silver
inline constexpr Rgb kDou = hex(0xb06d3b);       // bronze
inline constexpr Rgb kYamabuki = hex(0xeea821);  // kerria yellow
inline constexpr Rgb kMatcha = hex(0x7a8b3e);    // tea green
inline constexpr Rgb kMoegi = hex(0xa2b755);     // sprout green
inline constexpr Rgb kTokusa = hex(0x3c6b52);    // scouring-rush green
inline constexpr Rgb kFuji = hex(0x8e7cb4);      // wisteria
inline constexpr Rgb kMurasaki = hex(0x5e3a78);  // purple
inline constexpr Rgb kCha = hex(0x7a4b2a);       // brown
inline constexpr Rgb kKobicha = hex(0x5c4130);   // dark brown
inline constexpr Rgb kNezumi = hex(0x777371);    // mouse grey
inline constexpr Rgb kKaki = hex(0xdd7a3e);      // persimmon
inline constexpr Rgb kSakura = hex(0xf0c4cc);    // cherry
inline constexpr Rgb kMomo = hex(0xe08aa0);      // peach
inline constexpr Rgb kWood = hex(0xb98552);      // hinoki
inline constexpr Rgb kWoodDark = hex(0x7b5230);
inline constexpr Rgb kTatami = hex(0xc9c07e);

}  // namespace assetgen::pal
