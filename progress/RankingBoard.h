// The local ranking board of a host without an online one: the best times
// the game posts, per game type, kept in a file of the data folder.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/atomic_file.h"

namespace ranking {

constexpr int kKept = 10;                    // times kept per game type
constexpr int kMaxMilliseconds = 100000000;  // a time beyond this is not a game's
constexpr int kMaxCompletionTenths = 1000;

struct Entry {
  int milliseconds = 0;
  std::string date;  // "2026-12-23", local time of the post
  int serial = 0;    // order of posting, from 1; 0: no entry
};

struct Board {
  // Index 0 Normal, 1 Expert: fastest first; equal times in posting order.
  std::array<std::vector<Entry>, 2> times;
  // The last time posted per type, also when it is not among the ten.
  std::array<Entry, 2> latest;
  int completionTenths = -1;  // last completion posted, -1 none
  int nextSerial = 1;
};

// Game type 1 or 2 to the board's index; -1 for anything else.
int indexOfType(int gameType);

// Records a posted time of game type 1 or 2; other types, and times below 0
// or beyond kMaxMilliseconds, are ignored. When the serials run out they are
// numbered again from 1, in the same order.
void addTime(Board& board, int gameType, int milliseconds, const std::string& date);

// Serialised form and its reader. parse accepts exactly what toText writes
// (with either line end); salvage keeps every whole, valid line of anything
// and says how many it dropped, logging them under `path` (none when empty). Either way what
// they return, toText writes in a form parse accepts.
std::string toText(const Board& board);
// Adds the times of `other` that `into` does not hold (another writer's
// board), oldest first, and the higher completion.
void mergeBoards(Board& into, const Board& other);
bool parse(const std::string& text, Board* out);
struct Salvage {
  int droppedLines = 0;
  bool asWritten = false;  // exactly what toText writes: nothing to keep aside
};
Salvage salvage(const std::string& text, Board* out, const std::string& path = "");

// The board's file: read like the settings, replaced atomically.
class BoardFile {
 public:
  explicit BoardFile(std::string path);

  // Reads the board. A missing file is an empty board. A damaged one keeps
  // what of it can be read and a copy of it as it was ("<file>.damaged-N");
  // the file itself stays until a save replaces it. A file that cannot be
  // read, or whose copy could not be kept, is an empty board that is never
  // saved over (blocked()).
  Board load();
  // True when the board reached the disk.
  bool save(const Board& board);

  bool blocked() const { return blocked_ != engine::AtomicFile::Problem::None; }
  engine::AtomicFile::Problem blockedBy() const { return blocked_; }
  // errno of the failed read or save (0 when none).
  int error() const { return error_; }
  const std::string& keptAside() const { return keptAside_; }
  const std::string& path() const { return file_.path(); }
  engine::AtomicFile& file() { return file_; }

 private:
  engine::AtomicFile file_;
  engine::AtomicFile::Problem blocked_ = engine::AtomicFile::Problem::None;
  int error_ = 0;
  std::string keptAside_;
};

}  // namespace ranking
