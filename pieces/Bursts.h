// The particle bursts the screens share, set up in one place for the game,
// the benchmarks and the tests.
#pragma once

#include "engine/particles.h"
#include "engine/types.h"

namespace pieces {

// The meteor that carries the name to find in from the left, behind the name
// plate: one burst of 10000 particles from `at`, pulled to the right in
// proportion to `nameX` (where the name's text sits), that removes itself
// when it is done.
engine::ParticleSystem* createNameMeteor(const engine::Vec2& at, float nameX);

// A burst that spins outwards from a point over `seconds` and removes itself:
// the galaxy at a found face (0.4 s at 500), the flower of a won game (2 s at
// 200). Its radius runs from 1/64 to 1/5 of the window's width.
engine::ParticleSystem* radiusBurst(engine::ParticleSystem* p, float seconds, float speed,
                                    float winWidth);

}  // namespace pieces
