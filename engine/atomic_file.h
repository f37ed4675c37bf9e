// A file of the data folder that is read whole and replaced whole: the
// settings and the ranking board. A save writes a temporary file of a name
// no other writer shares (created exclusively, never through a link), syncs
// it, renames it over the old file and syncs the folder, so a crash at any
// moment leaves the old or the new file, never a broken one.
//
// Reading takes regular files only, of a bounded size: a pipe, a device, a
// folder or a link out of the data folder is refused before anything is read
// from it (a pipe would block the start, a device read without end). A file
// that exists but was refused must never be replaced: it may hold progress
// we merely failed to see.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>

namespace engine {

class AtomicFile {
 public:
  // No file the game writes comes near this; anything larger is not ours.
  static constexpr std::size_t kMaxBytes = 1 << 20;

  enum class Read {
    Missing,  // no file: the first start
    Whole,    // read in full
    Refused,  // it exists but was not read: see problem()
  };
  enum class Problem {
    None,
    NotRegular,   // a folder, a pipe, a device or a socket
    LinkOutside,  // a link whose target is not in the data folder (or nowhere)
    TooLarge,     // larger than kMaxBytes
    Unreadable,   // opening or reading it failed (error())
    AsideFailed,  // its owner found it damaged and no copy of it could be kept
  };

  // `logName` starts the file's log lines ("SettingsStore", "ranking").
  AtomicFile(std::string path, std::string logName, std::size_t maxBytes = kMaxBytes);

  Read read(std::string* text);
  Problem problem() const { return problem_; }
  // errno of the last failed read or save (0 when none).
  int error() const { return error_; }
  // The reason of a refused read in words, for the log.
  std::string problemText() const;

  // Writes `text` in place of the file; true only when it reached the disk.
  // On failure the old file is as it was and error() says why.
  bool save(const std::string& text);

  // Keeps `text` in a new file beside this one, "<file><mark><N>" with a
  // number no earlier copy has. Returns its path, or empty when no copy
  // could be made (error() says why).
  std::string keepAside(const std::string& text, const char* mark);

  // Removes temporary files whose writer is gone (crashed or killed).
  void removeStaleTemporaryFiles();

  const std::string& path() const { return path_; }

  // Test hooks. Called at each step of a save: "open", "written", "synced",
  // "renamed", "folder synced".
  void setStepHook(std::function<void(const char* step)> hook) { stepHook_ = std::move(hook); }
  // The next save stops after writing and syncing the temporary file, as if
  // the process died before the rename.
  void failNextSaveBeforeRename() { failBeforeRename_ = true; }
  // Every save fails with this errno (as the disk would report it) until
  // called with 0.
  void failSavesWith(int error) { injectedError_ = error; }
  // Every read of a file in the process fails with the errno the function
  // returns for its path (0: read it), as an unreadable file would; an empty
  // function ends it.
  static void setReadFault(std::function<int(const std::string& path)> fault);

 private:
  bool refuse(Problem problem, int error);
  // The steps of read. Whole when path_ (or the target of a link to a file
  // in the folder, then in target_) is a regular file of at most maxBytes_.
  Read checkTarget();
  // Points target_ at where the link path_ leads, with its stat in *st;
  // false (refused) when that is not a file in the folder.
  bool followLink(struct stat* st);
  // Refuses a file that is not regular, of this mode.
  Read refuseKind(mode_t mode);
  // Reads target_, checked to be a regular file, whole into *text.
  Read readTarget(std::string* text);
  void step(const char* name) {
    if (stepHook_) stepHook_(name);
  }
  std::string path_;
  std::string target_;  // where reads and saves go: path_, or a link's target in the folder
  std::string logName_;
  std::size_t maxBytes_;
  const char* kind_ = "";  // what a file that is not regular is
  Problem problem_ = Problem::None;
  int error_ = 0;
  unsigned tmpCounter_ = 0;
  bool failBeforeRename_ = false;
  int injectedError_ = 0;
  std::function<void(const char*)> stepHook_;
};

}  // namespace engine
