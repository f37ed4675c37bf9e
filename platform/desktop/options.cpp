#include "platform/desktop/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "layout/asset_names.h"

namespace desktop {

namespace {

bool readInt(const std::string& s, int* out) {
  int v = 0;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  *out = v;
  return true;
}

// "540x960"; sides from 16 to 8192 pixels.
bool readSize(const std::string& s, int* w, int* h) {
  const auto x = s.find('x');
  if (x == std::string::npos) return false;
  int a = 0, b = 0;
  if (!readInt(s.substr(0, x), &a) || !readInt(s.substr(x + 1), &b)) return false;
  if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  *w = a;
  *h = b;
  return true;
}

}  // namespace

std::string usageText() {
  return "Usage: zendara [options]\n"
         "  --size WxH       window size in pixels (default 540x960, or as last time);\n"
         "                   scaled down to fit the screen, the game keeps its layout\n"
         "  --lang ja|en     language (default: from the locale)\n"
         "  --data-dir DIR   where the settings are kept\n"
         "                   (default: $XDG_DATA_HOME/zendara or ~/.local/share/zendara)\n"
         "  --assets DIR     the pictures and sounds\n"
         "  --mute           no sound\n"
         "  --verbose        print the game's log on standard error\n"
         "                   (without it only warnings and errors)\n"
         "  --log FILE       write the full log to FILE\n"
         "  --fullscreen     start full-screen (F11 switches)\n"
         "  --headless       no window: draw off-screen (no display needed)\n"
         "  --script FILE    run the commands of FILE, then quit\n"
         "                   (--script - reads them from standard input as they come)\n"
         "  --seed N         the same boards on every run (N from 1 to 2147483647)\n"
         "  --help           this text\n"
         "  --version        the version\n"
         "Mouse: touch (press, drag, release). Escape: back. F11: full-screen.\n"
         "Minimising the window sends the game to the background.\n"
         "Script commands, one a line (# starts a comment):\n"
         "  wait S                  advance S seconds of game time\n"
         "  tap X Y                 touch down and up; down X Y, move X Y, up X Y\n"
         "  key back                the device back key\n"
         "  background, foreground  leave for the background, come back\n"
         "  glreset                 lose the GL context and make a new one\n"
         "  shot FILE.png           save the current frame\n"
         "  click X Y, resize W H   a mouse click, a new size, in window points\n"
         "  dump FILE               the visible nodes as JSON (dump - : standard output)\n"
         "  expect TEXT             fail (exit 1) unless a visible label shows TEXT\n"
         "  quit                    end here\n"
         "X Y are the game's pixels with the origin at the LOWER left (y up); 0.5w\n"
         "and 0.25h are fractions of the game's width and height. More in the\n"
         "README, section \"Scripted mode\".\n";
}

bool parseOptions(int argc, const char* const* argv, Options* out, std::string* error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasInlineValue = false;
    const auto eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
      hasInlineValue = true;
    }
    auto takeValue = [&](std::string* into) {
      if (hasInlineValue) {
        *into = value;
      } else if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
        *into = argv[++i];
      } else if (i + 1 < argc) {
        // "--data-dir --headless" is a forgotten value, not a folder; a value
        // that starts with "--" is given as --data-dir=--name.
        *error = arg + " needs a value before " + argv[i + 1] + " (or write " + arg + "=VALUE)";
        return false;
      } else {
        *error = arg + " needs a value";
        return false;
      }
      if (into->empty()) {
        *error = arg + " needs a value";
        return false;
      }
      return true;
    };
    auto noValue = [&]() {
      if (!hasInlineValue) return true;
      *error = arg + " takes no value";
      return false;
    };
    if (arg == "--size") {
      std::string v;
      if (!takeValue(&v)) return false;
      o.sizeGiven = true;
      if (!readSize(v, &o.width, &o.height)) {
        *error = "--size wants WxH in pixels, each from 16 to 8192 (for example 540x960), not \"" +
                 v + "\"";
        return false;
      }
    } else if (arg == "--lang") {
      if (!takeValue(&o.language)) return false;
      if (o.language != "ja" && o.language != "en") {
        *error = "--lang is ja or en, not \"" + o.language + "\"";
        return false;
      }
    } else if (arg == "--data-dir") {
      if (!takeValue(&o.dataDir)) return false;
    } else if (arg == "--assets") {
      if (!takeValue(&o.assetsDir)) return false;
    } else if (arg == "--script") {
      if (!takeValue(&o.script)) return false;
    } else if (arg == "--seed") {
      std::string v;
      if (!takeValue(&v)) return false;
      int n = 0;
      if (!readInt(v, &n) || n < 1) {
        *error = "--seed wants a whole number from 1 to 2147483647, not \"" + v + "\"";
        return false;
      }
      o.seed = n;
    } else if (arg == "--log") {
      if (!takeValue(&o.logFile)) return false;
    } else if (arg == "--verbose") {
      if (!noValue()) return false;
      o.verbose = true;
    } else if (arg == "--mute") {
      if (!noValue()) return false;
      o.mute = true;
    } else if (arg == "--fullscreen") {
      if (!noValue()) return false;
      o.fullscreen = true;
    } else if (arg == "--headless") {
      if (!noValue()) return false;
      o.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      if (!noValue()) return false;
      o.help = true;
    } else if (arg == "--version") {
      if (!noValue()) return false;
      o.version = true;
    } else {
      *error = "unknown option \"" + arg + "\"";
      return false;
    }
  }
  *out = o;
  return true;
}

std::string languageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  // The first one set wins, as for any program's messages.
  for (const char* v : {lcAll, lcMessages, lang}) {
    if (v && *v) return std::strncmp(v, "ja", 2) == 0 ? "ja" : "en";
  }
  return "en";
}

std::string defaultDataDir(const char* xdgDataHome, const char* home) {
  if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/zendara";
  if (home && *home) return std::string(home) + "/.local/share/zendara";
  return {};
}

bool makeDirectories(const std::string& path, std::string* error) {
  if (path.empty()) {
    *error = "no data folder (set HOME or XDG_DATA_HOME, or use --data-dir)";
    return false;
  }
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    const std::string part = path.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = "cannot make the folder " + part + ": " + std::strerror(errno);
      return false;
    }
  }
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = path + " is not a folder";
    return false;
  }
  return true;
}

bool checkAssetsFolder(const std::string& dir, std::string* error) {
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0) {
    *error = "the assets folder " + dir + " does not exist";
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *error = "the assets folder " + dir + " is not a folder";
    return false;
  }
  for (const assets::PictureAsset& picture : assets::allPictures()) {
    const std::string path = dir + "/" + picture.name;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
  }
  *error = "the assets folder " + dir + " holds none of the game's pictures (such as " +
           assets::allPictures().front().name + ")";
  return false;
}

bool checkWritableFolder(const std::string& dir, std::string* error) {
  // A probe file rather than access(): it also answers for read-only mounts
  // and for root, whom access() lets through.
  const std::string probe = dir + "/.zendara-probe-" + std::to_string(::getpid());
  FILE* f = std::fopen(probe.c_str(), "w");
  if (!f) {
    *error = "cannot write in the folder " + dir + ": " + std::strerror(errno);
    return false;
  }
  std::fclose(f);
  std::remove(probe.c_str());
  return true;
}

}  // namespace desktop
