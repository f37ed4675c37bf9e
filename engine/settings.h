// The key-value settings store: integers and floats by key, with a default on
// read, and flush. Values persist in one file of the data folder. Flush writes
// a temporary file, syncs it and renames it over the old one, so a crash at
// any moment leaves the old or the new file. A file that cannot be parsed is
// kept aside under another name, reported once in the log, and the store
// starts from defaults.
#pragma once

#include <map>
#include <string>

namespace engine {

class SettingsStore {
 public:
  // The store the game uses; set by the platform (desktop, harness).
  static SettingsStore* getInstance();
  static void setInstance(SettingsStore* store);

  // Loads `filePath` if it exists.
  explicit SettingsStore(std::string filePath);

  int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
  void setIntegerForKey(const std::string& key, int value);
  float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
  void setFloatForKey(const std::string& key, float value);
  bool hasKey(const std::string& key) const;
  // Writes every value to disk atomically; false when the write failed (the
  // old file is then left as it was).
  bool flush();

  int flushCount() const { return flushes_; }
  const std::string& filePath() const { return path_; }
  // Where an unreadable file was moved, or empty.
  const std::string& keptAsidePath() const { return keptAside_; }
  // Test hook: the next flush stops after writing the temporary file, as if
  // the process died before the rename.
  void failNextFlushBeforeRename() { failBeforeRename_ = true; }

 private:
  struct Value {
    bool isFloat = false;
    int i = 0;
    float f = 0.f;
  };
  void load();
  std::string path_;
  std::string keptAside_;
  std::map<std::string, Value> values_;
  int flushes_ = 0;
  bool failBeforeRename_ = false;
};

}  // namespace engine
