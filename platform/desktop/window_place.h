// Where the desktop window opens: a size that fits the display's usable
// area (scaled down keeping its shape), and the size, place and full-screen
// state remembered from the last run in window.txt of the data folder.
// No SDL here, so the arithmetic and the file are tested on their own.
#pragma once

#include <string>
#include <vector>

#include "platform/desktop/frame_layout.h"

namespace desktop {

// What window.txt keeps: the window's size and place in points when it was
// last a window (not full-screen), and whether it ended full-screen.
struct WindowPlace {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  bool fullscreen = false;
};

// False when there is no file or it holds no whole, sensible place (then
// nothing of it is used); `problem` says why when the file exists.
bool readWindowPlace(const std::string& path, WindowPlace* place, std::string* problem);

// Written to a temporary file, synced, then renamed over the old one: a
// crash leaves the old file or the new one. False with the reason.
bool writeWindowPlace(const std::string& path, const WindowPlace& place, std::string* error);

// w x h scaled down, keeping its shape, until it fits maxW x maxH; as it is
// when it fits already. Never below 16 on a side.
void fitSize(int* w, int* h, int maxW, int maxH);

struct WindowRequest {
  int width = 540;  // --size, or the default
  int height = 960;
  bool sizeGiven = false;                   // --size was on the command line
  bool fullscreen = false;                  // --fullscreen
  const WindowPlace* remembered = nullptr;  // null: nothing remembered
  // The usable area of each display in points (the desktop less its panels),
  // the primary first. Empty when unknown: nothing is fitted.
  std::vector<PixelRect> usable;
  // Room the window's frame takes beyond its content (title bar, borders).
  int borderTop = 0, borderLeft = 0, borderRight = 0, borderBottom = 0;
};

struct WindowStart {
  int width = 0;  // the window's content in points
  int height = 0;
  int x = 0;  // top-left of the content, in points
  int y = 0;
  bool centred = true;  // no place known: x, y are the centre of display 0
  bool fullscreen = false;
  // The size the game lays itself out for: the size asked for (or
  // remembered) before it was fitted to the display.
  int layoutWidth = 0;
  int layoutHeight = 0;
};

// --size wins over the remembered size; the remembered place is kept when
// the window fits there; a window that does not fit is scaled down.
WindowStart chooseWindowStart(const WindowRequest& request);

}  // namespace desktop
