// What the page shows to the browser tests: the scene as JSON, roster names,
// a clock the test steps itself, frame times. Also the pieces main.cpp shares
// with them.
#pragma once

#include "engine/render.h"
#include "engine/types.h"

namespace web {

// Advances game time by whole animation frames (fixed-clock pages only).
void stepFixed(double seconds);
engine::Size gameSize();
// CPU milliseconds of one real frame (input, timers, actions, drawing).
void recordFrameTime(double ms);
// The work of one real frame, beside its CPU milliseconds (nothing drawn
// when the frame changed nothing).
void recordFrameWork(double ms, const engine::FrameWork& work);
// One frame went by; it redrew `pixels` of the frame's `full` pixels (0
// when it showed nothing new).
void recordFramePixels(double pixels, double full);
// The rest of the game's files are in (the page calls zd_assets_arrived).
void assetsArrived();
// Registers the web host behind the bridge.
void installHost();
// This tab became the writer: the board the last writer left, with this
// tab's times added, saved.
void takeOverBoard();

}  // namespace web
