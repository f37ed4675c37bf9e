#include "progress/RankingBoard.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/log.h"

namespace ranking {
namespace {

const char* const kHeader = "zendara ranking 1";
const char kAsideMark[] = ".damaged-";
// A damaged file can hold any number of bad lines; the log names the first few.
constexpr int kLoggedDrops = 20;

bool validDate(const std::string& d) {
  if (d.size() != 10 || d[4] != '-' || d[7] != '-') return false;
  for (size_t i = 0; i < d.size(); ++i) {
    if (i == 4 || i == 7) continue;
    if (d[i] < '0' || d[i] > '9') return false;
  }
  return true;
}

// A number as toText writes it: digits, no sign, no leading zero, at most `max`.
bool number(const std::string& s, long long max, int* out) {
  if (s.empty() || s.size() > 10 || (s.size() > 1 && s[0] == '0')) return false;
  long long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > max) return false;
  *out = static_cast<int>(n);
  return true;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t space = line.find(' ', start);
    out.push_back(line.substr(start, space == std::string::npos ? space : space - start));
    if (space == std::string::npos) return out;
    start = space + 1;
  }
}

// "T MS DATE SERIAL" from w[1]; null when valid, else why not.
const char* readEntry(const std::vector<std::string>& w, int* index, Entry* e) {
  if (w.size() != 5) return "not five fields";
  int type = 0;
  if (!number(w[1], 2, &type) || indexOfType(type) < 0) return "no such game type";
  if (!number(w[2], kMaxMilliseconds, &e->milliseconds)) return "not a time";
  if (!validDate(w[3])) return "not a date";
  if (!number(w[4], INT_MAX, &e->serial) || e->serial < 1) return "not a serial";
  e->date = w[3];
  *index = indexOfType(type);
  return nullptr;
}

void sortAndCut(std::vector<Entry>& list) {
  std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
    if (a.milliseconds != b.milliseconds) return a.milliseconds < b.milliseconds;
    return a.serial < b.serial;
  });
  if (list.size() > static_cast<size_t>(kKept)) list.resize(kKept);
}

int highestSerial(const Board& b) {
  int highest = 0;
  for (int i = 0; i < 2; ++i) {
    highest = std::max(highest, b.latest[i].serial);
    for (const Entry& e : b.times[i]) highest = std::max(highest, e.serial);
  }
  return highest;
}

// Serials 1, 2, ... in the order they had; nextSerial after the last.
void renumber(Board& b) {
  std::vector<int> used;
  for (int i = 0; i < 2; ++i) {
    if (b.latest[i].serial > 0) used.push_back(b.latest[i].serial);
    for (const Entry& e : b.times[i]) used.push_back(e.serial);
  }
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  auto renamed = [&](int serial) {
    return static_cast<int>(std::lower_bound(used.begin(), used.end(), serial) - used.begin()) + 1;
  };
  for (int i = 0; i < 2; ++i) {
    if (b.latest[i].serial > 0) b.latest[i].serial = renamed(b.latest[i].serial);
    for (Entry& e : b.times[i]) e.serial = renamed(e.serial);
  }
  b.nextSerial = static_cast<int>(used.size()) + 1;
}

// One line into the board; null when taken, else why not.
const char* readLine(const std::string& line, Board* b, bool* sawNext, bool* sawCompletion,
                     bool sawLatest[2]) {
  const std::vector<std::string> w = words(line);
  if (w[0] == "next") {
    if (*sawNext) return "a second counter";
    if (w.size() != 2 || !number(w[1], INT_MAX, &b->nextSerial) || b->nextSerial < 1) {
      b->nextSerial = 1;
      return "not a counter";
    }
    *sawNext = true;
    return nullptr;
  }
  if (w[0] == "completion") {
    if (*sawCompletion) return "a second completion";
    int c = 0;
    if (w.size() != 2 || !number(w[1], kMaxCompletionTenths, &c)) return "not a completion";
    b->completionTenths = c;
    *sawCompletion = true;
    return nullptr;
  }
  if (w[0] == "latest" || w[0] == "time") {
    int index = 0;
    Entry e;
    if (const char* why = readEntry(w, &index, &e)) return why;
    if (w[0] == "time") {
      b->times[index].push_back(e);
      return nullptr;
    }
    if (sawLatest[index]) return "a second latest time";
    sawLatest[index] = true;
    b->latest[index] = e;
    return nullptr;
  }
  return "not a board line";
}

// The line, fit for one log line.
std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (out.size() >= 60) return out + "...";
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

}  // namespace

int indexOfType(int gameType) {
  if (gameType == 1) return 0;
  if (gameType == 2) return 1;
  return -1;
}

void addTime(Board& board, int gameType, int milliseconds, const std::string& date) {
  const int i = indexOfType(gameType);
  if (i < 0 || milliseconds < 0 || milliseconds > kMaxMilliseconds || !validDate(date)) return;
  if (board.nextSerial == INT_MAX) renumber(board);
  Entry e;
  e.milliseconds = milliseconds;
  e.date = date;
  e.serial = board.nextSerial++;
  board.latest[i] = e;
  board.times[i].push_back(e);
  sortAndCut(board.times[i]);
}

std::string toText(const Board& board) {
  std::string out = kHeader;
  out += '\n';
  out += "next " + std::to_string(board.nextSerial) + "\n";
  if (board.completionTenths >= 0) {
    out += "completion " + std::to_string(board.completionTenths) + "\n";
  }
  for (int i = 0; i < 2; ++i) {
    const std::string type = std::to_string(i + 1);
    const Entry& l = board.latest[i];
    if (l.serial > 0) {
      out += "latest " + type + " " + std::to_string(l.milliseconds) + " " + l.date + " " +
             std::to_string(l.serial) + "\n";
    }
    for (const Entry& e : board.times[i]) {
      out += "time " + type + " " + std::to_string(e.milliseconds) + " " + e.date + " " +
             std::to_string(e.serial) + "\n";
    }
  }
  return out;
}

void mergeBoards(Board& into, const Board& other) {
  for (int i = 0; i < 2; ++i) {
    std::vector<Entry> have = into.times[i];
    std::vector<Entry> add;
    for (const Entry& e : other.times[i]) {
      const auto same = std::find_if(have.begin(), have.end(), [&](const Entry& h) {
        return h.milliseconds == e.milliseconds && h.date == e.date;
      });
      if (same != have.end()) {
        have.erase(same);
      } else {
        add.push_back(e);
      }
    }
    std::sort(add.begin(), add.end(),
              [](const Entry& a, const Entry& b) { return a.serial < b.serial; });
    for (const Entry& e : add) addTime(into, i + 1, e.milliseconds, e.date);
  }
  into.completionTenths = std::max(into.completionTenths, other.completionTenths);
}

Salvage salvage(const std::string& text, Board* out, const std::string& path) {
  Salvage result;
  Board b;
  bool sawNext = false, sawCompletion = false;
  bool sawLatest[2] = {false, false};
  bool headed = false;
  std::string lf;  // the text with "\n" line ends, to compare with what toText writes
  size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    ++lineNo;
    const size_t nl = text.find('\n', pos);
    const bool whole = nl != std::string::npos;
    std::string line = text.substr(pos, whole ? nl - pos : std::string::npos);
    pos = whole ? nl + 1 : text.size();
    if (whole && !line.empty() && line.back() == '\r') line.pop_back();
    lf += line + (whole ? "\n" : "");
    if (lineNo == 1 && line == kHeader) {
      headed = true;
      continue;
    }
    if (line.empty()) continue;
    const char* why = whole ? readLine(line, &b, &sawNext, &sawCompletion, sawLatest) : "cut off";
    if (!why) continue;
    if (++result.droppedLines <= kLoggedDrops && !path.empty()) {
      engine::log("ranking: %s line %d dropped (%s): %s", path.c_str(), lineNo, why,
                  printable(line).c_str());
    }
  }
  if (result.droppedLines > kLoggedDrops && !path.empty()) {
    engine::log("ranking: %s: %d more lines dropped", path.c_str(),
                result.droppedLines - kLoggedDrops);
  }
  for (auto& list : b.times) sortAndCut(list);
  // Serials only grow: a counter behind its entries would repeat one.
  const int highest = highestSerial(b);
  if (b.nextSerial <= highest) {
    if (highest == INT_MAX) {
      renumber(b);
    } else {
      b.nextSerial = highest + 1;
    }
  }
  result.asWritten = headed && result.droppedLines == 0 && sawNext && toText(b) == lf;
  *out = std::move(b);
  return result;
}

bool parse(const std::string& text, Board* out) {
  Board b;
  const Salvage s = salvage(text, &b);
  if (!s.asWritten) return false;
  *out = std::move(b);
  return true;
}

BoardFile::BoardFile(std::string path) : file_(std::move(path), "ranking") {}

Board BoardFile::load() {
  blocked_ = engine::AtomicFile::Problem::None;
  error_ = 0;
  keptAside_.clear();
  file_.removeStaleTemporaryFiles();
  std::string text;
  const engine::AtomicFile::Read read = file_.read(&text);
  if (read == engine::AtomicFile::Read::Missing) return Board();
  if (read == engine::AtomicFile::Read::Refused) {
    blocked_ = file_.problem();
    error_ = file_.error();
    engine::logWarn(
        "ranking: %s exists but cannot be read (%s); it is left as it is and new "
        "times are not saved",
        path().c_str(), file_.problemText().c_str());
    return Board();
  }
  Board board;
  const Salvage s = salvage(text, &board, path());
  if (s.asWritten) return board;
  keptAside_ = file_.keepAside(text, kAsideMark);
  if (keptAside_.empty()) {
    // Without a copy, the next save would be the end of what was not read.
    blocked_ = engine::AtomicFile::Problem::AsideFailed;
    error_ = file_.error();
    engine::logWarn(
        "ranking: %s is damaged and no copy of it could be kept; it is left as it "
        "is and new times are not saved",
        path().c_str());
    return Board();
  }
  engine::logWarn("ranking: %s was damaged (%d lines dropped); the file as it was is kept as %s",
                  path().c_str(), s.droppedLines, keptAside_.c_str());
  return board;
}

bool BoardFile::save(const Board& board) {
  if (blocked()) return false;  // never replace a board we could not read
  if (file_.save(toText(board))) {
    error_ = 0;
    return true;
  }
  error_ = file_.error();
  engine::logWarn("ranking: saving %s failed: %s", path().c_str(), std::strerror(error_));
  return false;
}

}  // namespace ranking
