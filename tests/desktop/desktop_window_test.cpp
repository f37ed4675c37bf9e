// Where the desktop window opens: fitted to the display, as it was left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/window_place.h"
#include "tests/support/temp_folder.h"

namespace {

using desktop::PixelRect;
using desktop::WindowPlace;
using desktop::WindowRequest;
using desktop::WindowStart;

// Checks how the desktop window gets its size and place, and how that place is kept in a file.
// fitSize shrinks a size into a limit; chooseWindowStart weighs the asked size, the remembered
// place and the usable display areas and gives the start; writeWindowPlace and readWindowPlace
// carry a WindowPlace through a small text file. Displays are given as plain rectangles, so the
// tests open no window. The file tests work in a temporary folder held by the WindowFile fixture.
TEST(DesktopWindow, FitSizeScalesDownKeepingTheShape) {
  const struct {
    int w, h, maxW, maxH;
    int wantW, wantH;
  } cases[] = {
      {540, 960, 1400, 1100, 540, 960},      // fits: as it is
      {1080, 2400, 1400, 1100, 495, 1100},   // too tall
      {3000, 1000, 1500, 1100, 1500, 500},   // too wide
      {1400, 1100, 1400, 1100, 1400, 1100},  // exactly
      {8192, 8192, 10, 10, 16, 16},          // never below 16
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.maxW << "x" << c.maxH);
    int w = c.w, h = c.h;
    // One factor scales both sides: 1080x2400 in 1400x1100 takes 1100 / 2400, and 1080 * 1100 /
    // 2400 = 495. A size that fits is not enlarged. The lower bound of 16 beats the limit, so
    // 8192x8192 in 10x10 gives 16x16.
    desktop::fitSize(&w, &h, c.maxW, c.maxH);
    EXPECT_EQ(w, c.wantW);
    EXPECT_EQ(h, c.wantH);
  }
}

TEST(DesktopWindow, TheStartFitsTheUsableAreaAndKeepsWhatWasAskedAsItsLayout) {
  const PixelRect desk{0, 0, 1400, 1100};
  // Lies right of the first display: x runs from 1400 to 3320, y from 0 to 1040.
  const PixelRect second{1400, 0, 1920, 1040};
  // The values are width, height, x, y and full-screen, in this order.
  const WindowPlace onDesk{600, 900, 100, 50, false};
  const WindowPlace onSecond{600, 900, 1500, 60, false};
  const WindowPlace offEverything{600, 900, 5000, 5000, false};
  const WindowPlace fullscreen{600, 900, 100, 50, true};
  // At x 1000 the 1000 wide window asked for would end at 2000, past the display's 1400. The place
  // is given up and the window is centred at x (1400 - 1000) / 2 = 200.
  const WindowPlace tooLargeThere{600, 900, 1000, 500, false};
  // A 30 high title bar leaves 1100 - 30 = 1070 for the content: 1080x2400 shrinks to 481x1070
  // (481.5 cut down), x is (1400 - 481) / 2 = 459, and y is 30, below the bar. The centred flag is
  // true just in the row without a display, where no position can be worked out; elsewhere the
  // centre comes as numbers. A given size also overrides a remembered full-screen state.
  const struct {
    const char* what;
    int w, h;
    bool sizeGiven, fullscreenAsked;
    // Null when no earlier place is remembered.
    const WindowPlace* remembered;
    std::vector<PixelRect> usable;
    int top;           // title bar
    WindowStart want;  // width, height, x, y, centred, fullscreen, layout w, h
  } cases[] = {
      {"a --size taller than the display",
       1080,
       2400,
       true,
       false,
       nullptr,
       {desk},
       0,
       {495, 1100, 452, 0, false, false, 1080, 2400}},
      {"the title bar stays on the display",
       1080,
       2400,
       true,
       false,
       nullptr,
       {desk},
       30,
       {481, 1070, 459, 30, false, false, 1080, 2400}},
      {"a size that fits, centred",
       540,
       960,
       false,
       false,
       nullptr,
       {desk},
       0,
       {540, 960, 430, 70, false, false, 540, 960}},
      {"the remembered window",
       540,
       960,
       false,
       false,
       &onDesk,
       {desk},
       0,
       {600, 900, 100, 50, false, false, 600, 900}},
      {"--size wins over the remembered size, not its place",
       400,
       800,
       true,
       false,
       &onDesk,
       {desk},
       0,
       {400, 800, 100, 50, false, false, 400, 800}},
      {"a --size that no longer fits there is centred",
       1000,
       1000,
       true,
       false,
       &tooLargeThere,
       {desk},
       0,
       {1000, 1000, 200, 50, false, false, 1000, 1000}},
      {"a place on the second display",
       540,
       960,
       false,
       false,
       &onSecond,
       {desk, second},
       0,
       {600, 900, 1500, 60, false, false, 600, 900}},
      {"a place on no display is forgotten",
       540,
       960,
       false,
       false,
       &offEverything,
       {desk, second},
       0,
       {600, 900, 400, 100, false, false, 600, 900}},
      {"full-screen as it was left",
       540,
       960,
       false,
       false,
       &fullscreen,
       {desk},
       0,
       {600, 900, 100, 50, false, true, 600, 900}},
      {"a --size opens a window",
       540,
       960,
       true,
       false,
       &fullscreen,
       {desk},
       0,
       {540, 960, 100, 50, false, false, 540, 960}},
      {"--fullscreen",
       540,
       960,
       true,
       true,
       nullptr,
       {desk},
       0,
       {540, 960, 430, 70, false, true, 540, 960}},
      {"no display known: as asked, centred",
       1080,
       2400,
       true,
       false,
       nullptr,
       {},
       0,
       {1080, 2400, 0, 0, true, false, 1080, 2400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRequest r;
    r.width = c.w;
    r.height = c.h;
    r.sizeGiven = c.sizeGiven;
    r.fullscreen = c.fullscreenAsked;
    r.remembered = c.remembered;
    r.usable = c.usable;
    r.borderTop = c.top;
    const WindowStart s = desktop::chooseWindowStart(r);
    EXPECT_EQ(s.width, c.want.width);
    EXPECT_EQ(s.height, c.want.height);
    EXPECT_EQ(s.x, c.want.x);
    EXPECT_EQ(s.y, c.want.y);
    EXPECT_EQ(s.centred, c.want.centred);
    EXPECT_EQ(s.fullscreen, c.want.fullscreen);
    // The layout keeps the size from before the shrinking: a window cut to 495x1100 still has a
    // layout of 1080x2400.
    EXPECT_EQ(s.layoutWidth, c.want.layoutWidth);
    EXPECT_EQ(s.layoutHeight, c.want.layoutHeight);
    if (!c.usable.empty()) {
      // Nothing of the window or its title bar beyond the display it is on.
      bool inside = false;
      // One display must hold the whole window; lying across two does not count. y is the top of
      // the content, so the bar reaches up to y - top: with 30 and 30 that is 0, just on the edge.
      for (const PixelRect& a : c.usable) {
        inside = inside || (s.x >= a.x && s.y - c.top >= a.y && s.x + s.width <= a.x + a.w &&
                            s.y + s.height <= a.y + a.h);
      }
      EXPECT_TRUE(inside);
    }
  }
}

class WindowFile : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test's body from running, so no test goes on without its
  // folder.
  void SetUp() override { ASSERT_TRUE(folder_.made()); }
  std::string path(const std::string& name = "window.txt") const { return folder_.path(name); }
  // Lists what lies in the folder, which is how a test notices a temporary file left behind.
  std::vector<std::string> files() const { return folder_.names(); }
  testsupport::TempFolder folder_{"zd-window"};
};

TEST_F(WindowFile, WhatIsWrittenIsReadBackAndNoTemporaryFileStays) {
  // The second place overwrites the first in the same file. Its x of -1500, as on a display left
  // of the main one, checks that the sign survives.
  const WindowPlace places[] = {{495, 1100, 452, 0, false}, {600, 900, -1500, 60, true}};
  for (const WindowPlace& p : places) {
    std::string error;
    ASSERT_TRUE(desktop::writeWindowPlace(path(), p, &error)) << error;
    WindowPlace back;
    std::string problem;
    ASSERT_TRUE(desktop::readWindowPlace(path(), &back, &problem)) << problem;
    EXPECT_EQ(back.width, p.width);
    EXPECT_EQ(back.height, p.height);
    EXPECT_EQ(back.x, p.x);
    EXPECT_EQ(back.y, p.y);
    EXPECT_EQ(back.fullscreen, p.fullscreen);
    EXPECT_EQ(files(), std::vector<std::string>{"window.txt"});
  }
}

TEST_F(WindowFile, AFileThatCannotBeReadIsNotUsed) {
  WindowPlace back;
  std::string problem;
  // A missing file and a damaged one both return false; only the text tells them apart. It stays
  // empty here and must name the file in the rows below.
  EXPECT_FALSE(desktop::readWindowPlace(path("missing.txt"), &back, &problem));
  EXPECT_TRUE(problem.empty()) << "a first start is no problem: " << problem;
  // Apart from the empty one, each text breaks the four-line form in one place: another version, a
  // missing or extra line, a wrong count of numbers, a value out of range or one that is no
  // number. One such break is enough to refuse the whole file.
  const char* const damaged[] = {
      "",
      "zendara-window 2\nsize 600 900\nplace 0 0\nfullscreen 0\n",
      "zendara-window 1\nsize 600 900\nplace 0 0\n",  // cut short
      "zendara-window 1\nsize 600\nplace 0 0\nfullscreen 0\n",
      "zendara-window 1\nsize 600 900 1\nplace 0 0\nfullscreen 0\n",
      "zendara-window 1\nsize 8 900\nplace 0 0\nfullscreen 0\n",
      "zendara-window 1\nsize 600 99999999999\nplace 0 0\nfullscreen 0\n",
      "zendara-window 1\nsize 600 900\nplace 0 70000\nfullscreen 0\n",
      "zendara-window 1\nsize 600 900\nplace 0 0\nfullscreen 2\n",
      "zendara-window 1\nsize 600 900\nplace x 0\nfullscreen 0\n",
      "zendara-window 1\nsize 600 900\nplace 0 0\nfullscreen 0\nmaximised 1\n",
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path()) << text;
    // Cleared so that the text of the row before cannot satisfy the check.
    problem.clear();
    EXPECT_FALSE(desktop::readWindowPlace(path(), &back, &problem));
    EXPECT_NE(problem.find(path()), std::string::npos) << problem;
  }
}

TEST_F(WindowFile, AFolderThatCannotBeWrittenKeepsTheOldFileAndSaysWhy) {
  std::string error;
  ASSERT_TRUE(desktop::writeWindowPlace(path(), {600, 900, 1, 2, false}, &error)) << error;
  if (::geteuid() == 0) {
    // root writes anywhere: a folder that does not exist stands in.
    EXPECT_FALSE(
        desktop::writeWindowPlace(folder_.path("gone/window.txt"), {1, 1, 0, 0, false}, &error));
  } else {
    ::chmod(folder_.dir().c_str(), 0500);
    // Mode 0500 forbids new names in the folder but not writing into the existing file, so the
    // expected failure rests on the writer making another file there first. Mode 0700 comes back
    // at once so that the folder can be changed again.
    EXPECT_FALSE(desktop::writeWindowPlace(path(), {700, 800, 0, 0, true}, &error));
    ::chmod(folder_.dir().c_str(), 0700);
  }
  EXPECT_NE(error.find("cannot"), std::string::npos) << error;
  WindowPlace back;
  std::string problem;
  ASSERT_TRUE(desktop::readWindowPlace(path(), &back, &problem)) << problem;
  // 600 comes from the first write; the refused one asked for another width.
  EXPECT_EQ(back.width, 600);
  EXPECT_EQ(files(), std::vector<std::string>{"window.txt"});
}

}  // namespace
