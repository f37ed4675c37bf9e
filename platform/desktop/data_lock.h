// One program per data folder: the desktop program holds an exclusive lock on
// a file of its data folder while it runs, so a second one cannot write the
// same settings file. When the lock cannot be taken the program does not
// start: running without it could drop another program's progress.
#pragma once

#include <string>

namespace desktop {

class DataFolderLock {
 public:
  enum class Result {
    Held,         // this program holds the folder
    InUse,        // another program holds it
    Unavailable,  // the lock cannot be taken (a link, a folder in its place): stop
  };
  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // `message` says what happened for InUse and Unavailable.
  Result acquire(const std::string& dataDir, std::string* message);
  void release();

 private:
  int fd_ = -1;
};

// The words for a second program on a folder in use.
std::string folderInUseMessage(const std::string& dataDir);

}  // namespace desktop
