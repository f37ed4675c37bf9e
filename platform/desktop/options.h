// The desktop program's command line and the defaults it takes from the
// environment (locale, XDG data folder).
#pragma once

#include <string>

namespace desktop {

struct Options {
  int width = 540;
  int height = 960;
  bool sizeGiven = false;  // --size was given: it wins over the remembered size
  std::string language;    // "ja" or "en"; empty: from the locale
  std::string dataDir;     // empty: the XDG data folder
  std::string assetsDir;   // empty: the build's assets folder
  std::string script;
  std::string logFile;   // empty: no log file
  long seed = 0;         // non-zero: every board is drawn from this seed
  bool verbose = false;  // the game's own lines on stderr too
  bool mute = false;
  bool headless = false;
  bool fullscreen = false;
  bool help = false;
  bool version = false;
};

// False with a message for the user when the command line is wrong.
bool parseOptions(int argc, const char* const* argv, Options* out, std::string* error);

std::string usageText();

// "ja" when the first set of LC_ALL, LC_MESSAGES, LANG starts with "ja",
// else "en". Arguments may be null.
std::string languageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);

// $XDG_DATA_HOME/zendara when it is an absolute path, else ~/.local/share/zendara.
// Empty when neither is known.
std::string defaultDataDir(const char* xdgDataHome, const char* home);

// Makes the folder and its parents; false with a message when it cannot.
bool makeDirectories(const std::string& path, std::string* error);

// False with a message when `dir` is not a folder or holds none of the
// game's pictures (a wrong --assets would otherwise start a blank game).
bool checkAssetsFolder(const std::string& dir, std::string* error);

// False with a message when files cannot be made in the folder.
bool checkWritableFolder(const std::string& dir, std::string* error);

}  // namespace desktop
