#include "platform/desktop/script.h"

#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace desktop {

namespace {

std::string trim(const std::string& s) {
  const char* ws = " \t\r\n\v\f";
  const auto b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// User text for an error message: control bytes (a NUL among them) as \xNN,
// and no more than a line's worth of a long word.
std::string shown(const std::string& s) {
  constexpr std::size_t kShown = 40;
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Cut before a character, never inside its UTF-8 bytes.
    if (out.size() >= kShown && (c & 0xC0) != 0x80) return out + "...";
    if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A plain decimal number (no locale, no inf or nan).
bool readNumber(const std::string& text, double* out) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') ++first;  // from_chars takes no leading plus
  double v = 0;
  const auto res = std::from_chars(first, last, v, std::chars_format::fixed);
  if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// "120", "0.5w", "0.33h".
bool readCoordinate(const std::string& text, float width, float height, float* out) {
  if (text.empty()) return false;
  double scale = 1.0;
  std::string number = text;
  const char unit = text.back();
  if (unit == 'w' || unit == 'h') {
    scale = unit == 'w' ? width : height;
    number.pop_back();
  }
  double v = 0;
  if (!readNumber(number, &v)) return false;
  const float f = static_cast<float>(v * scale);
  if (!std::isfinite(f)) return false;  // beyond what a float holds
  *out = f;
  return true;
}

bool endsWithPng(const std::string& name) {
  if (name.size() <= 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".png";
}

// Reads one command line; a message when it cannot.
bool parseLine(const std::string& line, float width, float height, ScriptCommand* cmd,
               std::string* message) {
  const std::vector<std::string> w = words(line);
  const std::string& name = w[0];
  auto arity = [&](std::size_t n, const char* form) {
    if (w.size() == n + 1) return true;
    *message = std::string("expected \"") + form + "\"";
    return false;
  };
  if (name == "wait") {
    if (!arity(1, "wait SECONDS")) return false;
    double s = 0;
    if (!readNumber(w[1], &s) || s < 0) {
      *message = "\"" + shown(w[1]) + "\" is not a number of seconds";
      return false;
    }
    cmd->op = ScriptOp::Wait;
    cmd->seconds = s;
    return true;
  }
  static const struct {
    const char* name;
    ScriptOp op;
  } kTouches[] = {{"tap", ScriptOp::Tap},
                  {"down", ScriptOp::Down},
                  {"move", ScriptOp::Move},
                  {"up", ScriptOp::Up}};
  for (const auto& t : kTouches) {
    if (name != t.name) continue;
    if (!arity(2, (name + " X Y").c_str())) return false;
    for (int i = 0; i < 2; ++i) {
      if (!readCoordinate(w[1 + i], width, height, i == 0 ? &cmd->x : &cmd->y)) {
        *message =
            "\"" + shown(w[1 + i]) + "\" is not a coordinate (pixels, or a fraction with w or h)";
        return false;
      }
    }
    cmd->op = t.op;
    return true;
  }
  // Window points, not the game's: no fractions.
  static const struct {
    const char* name;
    ScriptOp op;
    const char* form;
    int least;
  } kWindow[] = {{"click", ScriptOp::Click, "click X Y", 0},
                 {"resize", ScriptOp::Resize, "resize W H", 16}};
  for (const auto& c : kWindow) {
    if (name != c.name) continue;
    if (!arity(2, c.form)) return false;
    for (int i = 0; i < 2; ++i) {
      double v = 0;
      if (!readNumber(w[1 + i], &v) || v < c.least || v > 8192 || v != static_cast<int>(v)) {
        *message = "\"" + shown(w[1 + i]) + "\" is not a whole number of window points" +
                   (c.least > 0 ? " from 16 to 8192" : "");
        return false;
      }
      (i == 0 ? cmd->x : cmd->y) = static_cast<float>(v);
    }
    cmd->op = c.op;
    return true;
  }
  if (name == "key") {
    if (w.size() != 2 || w[1] != "back") {
      *message = "expected \"key back\"";
      return false;
    }
    cmd->op = ScriptOp::KeyBack;
    return true;
  }
  static const struct {
    const char* name;
    ScriptOp op;
  } kPlain[] = {{"background", ScriptOp::Background},
                {"foreground", ScriptOp::Foreground},
                {"glreset", ScriptOp::GLReset},
                {"quit", ScriptOp::Quit}};
  for (const auto& p : kPlain) {
    if (name != p.name) continue;
    if (!arity(0, p.name)) return false;
    cmd->op = p.op;
    return true;
  }
  if (name == "dump") {
    const std::string file = trim(line.substr(4));
    if (file.empty()) {
      *message = "expected \"dump FILE\" or \"dump -\"";
      return false;
    }
    cmd->op = ScriptOp::Dump;
    cmd->file = file;
    return true;
  }
  if (name == "expect") {
    // The rest of the line, inner spaces and all.
    const std::string text = trim(line.substr(6));
    if (text.empty()) {
      *message = "expected \"expect TEXT\"";
      return false;
    }
    cmd->op = ScriptOp::Expect;
    cmd->text = text;
    return true;
  }
  if (name == "shot") {
    // The rest of the line is the file name, so names may hold spaces.
    const std::string file = trim(line.substr(4));
    if (!endsWithPng(file)) {
      *message = "expected \"shot FILE.png\"";
      return false;
    }
    cmd->op = ScriptOp::Shot;
    cmd->file = file;
    return true;
  }
  *message = "unknown command \"" + shown(name) + "\"";
  return false;
}

}  // namespace

bool parseScriptLine(const std::string& raw, int lineNo, float windowWidth, float windowHeight,
                     ScriptCommand* command, bool* isCommand, ScriptError* error) {
  *isCommand = false;
  const std::string line = trim(raw);
  if (line.empty() || line[0] == '#') return true;
  ScriptCommand cmd;
  cmd.line = lineNo;
  std::string message;
  if (!parseLine(line, windowWidth, windowHeight, &cmd, &message)) {
    if (error) {
      error->line = lineNo;
      error->message = message;
    }
    return false;
  }
  *command = cmd;
  *isCommand = true;
  return true;
}

bool parseScript(const std::string& text, float windowWidth, float windowHeight,
                 std::vector<ScriptCommand>* commands, ScriptError* error) {
  std::vector<ScriptCommand> out;
  // A byte-order mark some editors put first is no command.
  const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  std::istringstream in(bom ? text.substr(3) : text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    ScriptCommand cmd;
    bool isCommand = false;
    if (!parseScriptLine(raw, lineNo, windowWidth, windowHeight, &cmd, &isCommand, error)) {
      return false;
    }
    if (isCommand) out.push_back(cmd);
  }
  if (commands) *commands = std::move(out);
  return true;
}

bool loadScript(const std::string& path, float windowWidth, float windowHeight,
                std::vector<ScriptCommand>* commands, ScriptError* error) {
  auto failed = [&](const std::string& message) {
    if (error) {
      error->line = 0;
      error->message = message;
    }
    return false;
  };
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return failed("the script " + path + " is a folder, not a file");
  }
  // A pipe is a script too (zendara --script <(...)); a device is not, and
  // /dev/zero would be read for ever.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
    return failed("the script " + path + " is not a regular file");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return failed("cannot read the script " + path);
  std::string text;
  char buf[65536];
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
      return failed("the script " + path + " is larger than " +
                    std::to_string(kMaxScriptBytes >> 20) + " MB");
    }
  }
  if (in.bad()) return failed("cannot read the script " + path);
  return parseScript(text, windowWidth, windowHeight, commands, error);
}

}  // namespace desktop
