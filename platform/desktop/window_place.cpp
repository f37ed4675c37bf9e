#include "platform/desktop/window_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace desktop {

namespace {

constexpr const char* kHeader = "zendara-window 1";
constexpr int kSmallest = 16;
constexpr int kLargest = 8192;
constexpr int kFarthest = 1 << 16;  // a place beyond this is no place

bool sensibleSize(long v) {
  return v >= kSmallest && v <= kLargest;
}

// Whether the rectangle lies wholly inside the area.
bool inside(const PixelRect& r, const PixelRect& area) {
  return r.x >= area.x && r.y >= area.y && r.x + r.w <= area.x + area.w &&
         r.y + r.h <= area.y + area.h;
}

}  // namespace

bool readWindowPlace(const std::string& path, WindowPlace* place, std::string* problem) {
  std::ifstream in(path);
  if (!in) return false;
  auto bad = [&](const std::string& why) {
    if (problem) *problem = path + ": " + why;
    return false;
  };
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return bad("not a window file");
  WindowPlace p;
  bool haveSize = false, havePlace = false, haveFull = false;
  int lines = 0;
  while (std::getline(in, line) && ++lines <= 16) {
    std::istringstream words(line);
    std::string key, rest;
    long a = 0, b = 0;
    if (!(words >> key)) continue;
    if (key == "size" && words >> a >> b && !(words >> rest)) {
      if (!sensibleSize(a) || !sensibleSize(b)) {
        return bad("size out of range");
      }
      p.width = static_cast<int>(a);
      p.height = static_cast<int>(b);
      haveSize = true;
    } else if (key == "place" && words >> a >> b && !(words >> rest)) {
      if (a <= -kFarthest || a >= kFarthest || b <= -kFarthest || b >= kFarthest) {
        return bad("place out of range");
      }
      p.x = static_cast<int>(a);
      p.y = static_cast<int>(b);
      havePlace = true;
    } else if (key == "fullscreen" && words >> a && !(words >> rest) && (a == 0 || a == 1)) {
      p.fullscreen = a == 1;
      haveFull = true;
    } else {
      return bad("cannot read \"" + line.substr(0, 40) + "\"");
    }
  }
  if (!haveSize || !havePlace || !haveFull) return bad("incomplete");
  *place = p;
  return true;
}

bool writeWindowPlace(const std::string& path, const WindowPlace& place, std::string* error) {
  char text[128];
  std::snprintf(text, sizeof text, "%s\nsize %d %d\nplace %d %d\nfullscreen %d\n", kHeader,
                place.width, place.height, place.x, place.y, place.fullscreen ? 1 : 0);
  const std::string tmp = path + ".tmp." + std::to_string(::getpid());
  auto failed = [&](const char* step) {
    if (error) *error = std::string("cannot ") + step + " " + tmp + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  };
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failed("make");
  const std::size_t size = std::strlen(text);
  const bool written = ::write(fd, text, size) == static_cast<ssize_t>(size);
  const bool synced = written && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !synced || !closed) return failed("write");
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return failed("rename");
  return true;
}

void fitSize(int* w, int* h, int maxW, int maxH) {
  if (maxW <= 0 || maxH <= 0 || (*w <= maxW && *h <= maxH)) return;
  // Whole numbers, rounded down, so the result never passes the limit.
  const long long W = *w, H = *h;
  if (W * maxH <= H * maxW) {
    *w = static_cast<int>(W * maxH / H);
    *h = maxH;
  } else {
    *w = maxW;
    *h = static_cast<int>(H * maxW / W);
  }
  *w = std::max(kSmallest, *w);
  *h = std::max(kSmallest, *h);
}

WindowStart chooseWindowStart(const WindowRequest& r) {
  WindowStart s;
  const WindowPlace* mem = r.remembered;
  s.width = r.width;
  s.height = r.height;
  if (!r.sizeGiven && mem) {
    s.width = mem->width;
    s.height = mem->height;
  }
  s.layoutWidth = s.width;
  s.layoutHeight = s.height;
  s.fullscreen = r.fullscreen || (!r.sizeGiven && mem && mem->fullscreen);
  if (r.usable.empty()) {
    if (mem) {
      s.x = mem->x;
      s.y = mem->y;
      s.centred = false;
    }
    return s;
  }
  // The display the window was on, else the primary one.
  const PixelRect* area = &r.usable.front();
  if (mem) {
    const double cx = mem->x + mem->width / 2.0, cy = mem->y + mem->height / 2.0;
    for (const PixelRect& a : r.usable) {
      if (a.contains(cx, cy)) {
        area = &a;
        break;
      }
    }
  }
  const int extraW = std::max(0, r.borderLeft) + std::max(0, r.borderRight);
  const int extraH = std::max(0, r.borderTop) + std::max(0, r.borderBottom);
  fitSize(&s.width, &s.height, area->w - extraW, area->h - extraH);
  const PixelRect outer{0, 0, s.width + extraW, s.height + extraH};
  if (mem) {
    const PixelRect there{mem->x - r.borderLeft, mem->y - r.borderTop, outer.w, outer.h};
    if (inside(there, *area)) {
      s.x = mem->x;
      s.y = mem->y;
      s.centred = false;
      return s;
    }
  }
  // Centred in the area, the title bar inside it.
  s.x = area->x + r.borderLeft + std::max(0, (area->w - outer.w) / 2);
  s.y = area->y + r.borderTop + std::max(0, (area->h - outer.h) / 2);
  s.centred = false;
  return s;
}

}  // namespace desktop
