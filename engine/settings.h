// The key-value settings store: integers and floats by key, with a default on
// read, and flush. Values persist in one file of the data folder. Flush writes
// a temporary file of its own name, syncs it and renames it over the old one,
// so a crash at any moment leaves the old or the new file.
//
// Reading keeps every whole, valid line of the file; a line that cannot be
// read is dropped with a log line, and a copy of the file as it was is kept
// aside (under a name no earlier copy has). A file that exists but cannot be
// read at all (or is no regular file, or is damaged and no copy of it could
// be kept) is never overwritten: the store then keeps its values in memory
// only, and every flush reports failure.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/atomic_file.h"

namespace engine {

class SettingsStore {
 public:
  struct Value {
    bool isFloat = false;
    int i = 0;
    float f = 0.f;
  };
  using Values = std::map<std::string, Value>;

  // The store the game uses; set by the platform (desktop, harness).
  static SettingsStore* getInstance();
  static void setInstance(SettingsStore* store);

  // Loads `filePath` if it exists; an empty path is a store in memory only.
  explicit SettingsStore(std::string filePath);

  int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
  void setIntegerForKey(const std::string& key, int value);
  float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
  void setFloatForKey(const std::string& key, float value);
  bool hasKey(const std::string& key) const;
  bool isFloatKey(const std::string& key) const;
  void removeKey(const std::string& key);
  std::vector<std::string> keys() const;

  // Writes every value to disk atomically; true only when the new file has
  // reached the disk. On failure the old file is left as it was and the
  // values stay in memory, so the next flush writes them again.
  bool flush();

  // The last flush did not reach the disk (or saving is impossible because
  // the file could not be read).
  bool savesFailing() const { return failing_; }
  // errno of the last failure (0 when none).
  int failureError() const { return failureError_; }
  // The file exists but could not be read; it is never replaced.
  bool readBlocked() const { return readBlocked_; }
  // Why the file is left alone (None when it is not); AsideFailed: it is
  // damaged and no copy of it could be kept.
  using Blocked = AtomicFile::Problem;
  Blocked blockedBy() const { return blockedBy_; }
  // True once per run of failures: the first time it is asked after a flush
  // failed; a flush that works again ends the run.
  bool takeUntoldFailure();

  // A save that flush reported done was refused afterwards by the storage
  // that keeps the folder (a browser writes its storage after the flush):
  // saves fail from here as if the flush had, until one works again.
  void reportRefusedSave(int error) { fail(error, "keeping"); }

  // What is in memory, and putting it back (a change whose save failed can be
  // undone, so memory and disk agree).
  const Values& values() const { return values_; }
  void restoreValues(const Values& values) { values_ = values; }

  // Keeps a copy of the file as it was read, once per store; called when
  // anything of it was dropped.
  void keepOriginalAside();

  int flushCount() const { return flushes_; }
  const std::string& filePath() const { return path_; }
  // Where the copy of a damaged file was kept, or empty.
  const std::string& keptAsidePath() const { return keptAside_; }
  // Lines dropped while reading.
  int droppedLines() const { return droppedLines_; }

  // Test hooks. The next flush stops after writing the temporary file, as if
  // the process died before the rename.
  void failNextFlushBeforeRename() { file_.failNextSaveBeforeRename(); }
  // Every flush fails with this errno (as the disk would report it) until
  // called with 0.
  void failFlushesWith(int error) { file_.failSavesWith(error); }
  // Called at each step of a flush: "open", "written", "synced", "renamed",
  // "folder synced".
  void setFlushStepHook(std::function<void(const char* step)> hook) {
    file_.setStepHook(std::move(hook));
  }

  // The serialised form, as flush writes it.
  std::string toText() const;

 private:
  void load();
  // Takes the values of `text`, the file as it was read; true when anything
  // of it was dropped.
  bool readValues(const std::string& text);
  // Takes the value of one line, unless it is cut off (not `whole`), not
  // valid or of a key already read: then it is dropped (and logged), false.
  bool addLine(const std::string& line, bool whole, int lineNo);
  void block(Blocked why, int error);
  bool fail(int error, const char* what);
  std::string path_;
  AtomicFile file_;
  std::string keptAside_;
  std::string original_;  // the file as it was read
  bool haveOriginal_ = false;
  Values values_;
  int flushes_ = 0;
  int droppedLines_ = 0;
  bool failing_ = false;
  bool told_ = false;
  int failureError_ = 0;
  bool readBlocked_ = false;
  Blocked blockedBy_ = Blocked::None;
};

}  // namespace engine
