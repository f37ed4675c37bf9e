// Scripts for the desktop program's scripted mode: one command a line, read
// in full before anything runs, so a typo never leaves a half-done run.
//
//   wait S            advance S seconds, frame by frame
//   tap X Y           down and up at one point
//   down X Y / move X Y / up X Y
//   key back          the device back key
//   background / foreground
//   glreset           lose and re-create the GL context
//   shot FILE.png     save the current frame
//   click X Y         a mouse click at a window point, through the game's frame
//   resize W H        the window changes to W x H points
//   dump FILE         write the scene as JSON (dump - : standard output)
//   expect TEXT       fail unless a visible label shows TEXT
//   quit
//
// Coordinates are the game's pixels, origin at the lower left; a number
// followed by w or h is a fraction of the game's width or height
// ("tap 0.5w 0.33h"). In a window the game's frame does not fill, they are
// those of the frame; click takes window points instead (origin at the lower
// left too, whole numbers only), as the mouse gives them.
// Blank lines and lines starting with # are skipped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace desktop {

// A script longer than this is refused rather than read without end.
constexpr std::size_t kMaxScriptBytes = std::size_t{64} << 20;

enum class ScriptOp {
  Wait,
  Tap,
  Down,
  Move,
  Up,
  KeyBack,
  Background,
  Foreground,
  GLReset,
  Shot,
  Click,
  Resize,
  Dump,
  Expect,
  Quit
};

struct ScriptCommand {
  ScriptOp op = ScriptOp::Quit;
  int line = 0;          // 1-based line in the script
  double seconds = 0.0;  // wait
  float x = 0.f, y = 0.f;
  std::string file;  // shot, dump ("-": standard output)
  std::string text;  // expect
};

struct ScriptError {
  int line = 0;  // 0: the file itself could not be read
  std::string message;
};

// Reads a script for a window of the given size. False, with the first line
// it cannot read, when the script is not well formed.
bool parseScript(const std::string& text, float windowWidth, float windowHeight,
                 std::vector<ScriptCommand>* commands, ScriptError* error);

// One line of a script read as it arrives (--script -). False with a message
// when it cannot be read; true with `*isCommand` false for a blank line or a
// comment.
bool parseScriptLine(const std::string& line, int lineNo, float windowWidth, float windowHeight,
                     ScriptCommand* command, bool* isCommand, ScriptError* error);

// The same as parseScript, from a file.
bool loadScript(const std::string& path, float windowWidth, float windowHeight,
                std::vector<ScriptCommand>* commands, ScriptError* error);

}  // namespace desktop
