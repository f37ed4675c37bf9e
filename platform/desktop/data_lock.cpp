#include "platform/desktop/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace desktop {
namespace {

// An exclusive lock on `fd`, waiting for nothing.
int lockNow(int fd) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EINTR) return errno;
  }
  return EINTR;
}

}  // namespace

DataFolderLock::~DataFolderLock() {
  release();
}

void DataFolderLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // the lock goes with the descriptor
  fd_ = -1;
}

DataFolderLock::Result DataFolderLock::acquire(const std::string& dataDir, std::string* message) {
  release();
  const std::string path = dataDir + "/lock";
  auto unavailable = [&](const std::string& why) {
    if (message) *message = "cannot lock the data folder " + dataDir + ": " + why;
    return Result::Unavailable;
  };
  // Never through a link: it would make or lock a file outside the folder.
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0644);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    // A lock file we may not write (left by another user) locks as well
    // read-only; in a read-only folder without one, the folder itself does.
    fd = ::open(path.c_str(), O_RDONLY | flags);
    if (fd < 0 && errno == ENOENT) fd = ::open(dataDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd < 0) {
    if (errno == ELOOP) return unavailable(path + " is a link; remove it");
    if (errno == EISDIR) return unavailable(path + " is a folder; remove it");
    return unavailable("cannot open " + path + ": " + std::strerror(errno));
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
    ::close(fd);
    return unavailable(path + " is not a regular file; remove it");
  }
  const int error = lockNow(fd);
  if (error == 0) {
    fd_ = fd;
    return Result::Held;
  }
  ::close(fd);
  if (error == EWOULDBLOCK) {
    if (message) *message = folderInUseMessage(dataDir);
    return Result::InUse;
  }
  return unavailable(std::string("cannot lock ") + path + ": " + std::strerror(error));
}

std::string folderInUseMessage(const std::string& dataDir) {
  return "the data folder " + dataDir +
         " is in use by another zendara.\n"
         "Close that one, or give this one a folder of its own: --data-dir DIR";
}

}  // namespace desktop
