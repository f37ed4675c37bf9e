#include "engine/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

const char kTmpMark[] = ".tmp";
// Numbers of copies kept aside stay below this, so counting on never overflows.
constexpr unsigned long long kAsideLimit = 1000000000000000000ULL;
// Tries before a copy aside gives up (names taken by other files).
constexpr int kAsideTries = 1000;

std::function<int(const std::string&)>& readFault() {
  static std::function<int(const std::string&)> fault;
  return fault;
}

std::string dirOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string realPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return std::string();
  std::string out = real;
  std::free(real);
  return out;
}

bool writeAll(int fd, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    const ssize_t n = ::write(fd, data.data() + off, data.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    off += static_cast<size_t>(n);
  }
  return true;
}

// Reads at most `limit` + 1 bytes, so a file that grew past the limit shows.
bool readBounded(int fd, size_t limit, std::string* out) {
  char buf[8192];
  while (out->size() <= limit) {
    const size_t want = std::min(sizeof buf, limit + 1 - out->size());
    const ssize_t n = ::read(fd, buf, want);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out->append(buf, static_cast<size_t>(n));
  }
  return true;
}

// The number of "<base>N" for a name of that form with N in range, else 0.
unsigned long long asideNumber(const std::string& name, const std::string& base) {
  if (name.size() <= base.size() || name.compare(0, base.size(), base) != 0) return 0;
  unsigned long long n = 0;
  for (size_t i = base.size(); i < name.size(); ++i) {
    const char c = name[i];
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<unsigned>(c - '0');
    if (n >= kAsideLimit) return 0;  // not one of ours
  }
  return n;
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

}  // namespace

void AtomicFile::setReadFault(std::function<int(const std::string& path)> fault) {
  readFault() = std::move(fault);
}

AtomicFile::AtomicFile(std::string path, std::string logName, std::size_t maxBytes)
    : path_(std::move(path)), target_(path_), logName_(std::move(logName)), maxBytes_(maxBytes) {}

bool AtomicFile::refuse(Problem problem, int error) {
  problem_ = problem;
  error_ = error;
  return false;
}

std::string AtomicFile::problemText() const {
  switch (problem_) {
    case Problem::None:
      return "";
    case Problem::NotRegular:
      return std::string("it is ") + kind_ + ", not a regular file";
    case Problem::LinkOutside:
      return "it is a link that does not lead to a file in the data folder";
    case Problem::TooLarge:
      return "it is larger than " + std::to_string(maxBytes_) + " bytes";
    case Problem::Unreadable:
      return std::strerror(error_);
    case Problem::AsideFailed:
      return std::string("no copy of it could be kept: ") + std::strerror(error_);
  }
  return "";
}

AtomicFile::Read AtomicFile::read(std::string* text) {
  text->clear();
  problem_ = Problem::None;
  error_ = 0;
  target_ = path_;
  const Read found = checkTarget();
  if (found != Read::Whole) return found;
  if (readFault()) {
    if (const int error = readFault()(path_)) {
      refuse(Problem::Unreadable, error);
      return Read::Refused;
    }
  }
  return readTarget(text);
}

AtomicFile::Read AtomicFile::checkTarget() {
  struct stat st;
  if (::lstat(path_.c_str(), &st) != 0) {
    if (errno == ENOENT) return Read::Missing;
    refuse(Problem::Unreadable, errno);
    return Read::Refused;
  }
  if (S_ISLNK(st.st_mode) && !followLink(&st)) return Read::Refused;
  if (!S_ISREG(st.st_mode)) return refuseKind(st.st_mode);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes_) {
    refuse(Problem::TooLarge, EFBIG);
    return Read::Refused;
  }
  return Read::Whole;
}

bool AtomicFile::followLink(struct stat* st) {
  // A link inside the folder is followed, for reading and for saving; one
  // that leads out of it (or nowhere) is not ours to read or replace.
  const std::string real = realPath(path_);
  const std::string folder = realPath(dirOf(path_));
  if (real.empty() || folder.empty() || real.compare(0, folder.size() + 1, folder + "/") != 0 ||
      ::stat(real.c_str(), st) != 0) {
    refuse(Problem::LinkOutside, real.empty() ? errno : 0);
    return false;
  }
  target_ = real;
  return true;
}

AtomicFile::Read AtomicFile::refuseKind(mode_t mode) {
  refuse(Problem::NotRegular, S_ISDIR(mode) ? EISDIR : 0);
  kind_ = kindOf(mode);
  return Read::Refused;
}

AtomicFile::Read AtomicFile::readTarget(std::string* text) {
  // Non-blocking and no links: what was checked before may have changed.
  const int fd = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    refuse(Problem::Unreadable, errno);
    return Read::Refused;
  }
  struct stat opened;
  bool ok = ::fstat(fd, &opened) == 0;
  int error = errno;
  if (ok && !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return refuseKind(opened.st_mode);
  }
  ok = ok && readBounded(fd, maxBytes_, text);
  if (!ok) error = errno;
  ::close(fd);
  if (!ok) {
    text->clear();
    refuse(Problem::Unreadable, error);
    return Read::Refused;
  }
  if (text->size() > maxBytes_) {
    text->clear();
    refuse(Problem::TooLarge, EFBIG);
    return Read::Refused;
  }
  return Read::Whole;
}

std::string AtomicFile::keepAside(const std::string& text, const char* mark) {
  const std::string base = baseOf(path_) + mark;
  // After the highest number in use, so no earlier copy is ever overwritten.
  unsigned long long next = 1;
  if (DIR* dir = ::opendir(dirOf(path_).c_str())) {
    while (dirent* e = ::readdir(dir)) {
      const unsigned long long n = asideNumber(e->d_name, base);
      if (n >= next) next = n + 1;
    }
    ::closedir(dir);
  }
  error_ = EEXIST;
  for (int attempt = 0; attempt < kAsideTries; ++attempt, ++next) {
    if (next >= kAsideLimit) next = 1;  // the high numbers are taken: find a gap
    const std::string aside = path_ + mark + std::to_string(next);
    const int fd =
        ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error_ = errno;
      logWarn("%s: cannot keep a copy of %s as %s: %s", logName_.c_str(), path_.c_str(),
              aside.c_str(), std::strerror(error_));
      return std::string();
    }
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
      ok = false;
      error = errno;
    }
    if (!ok) {
      error_ = error;
      logWarn("%s: cannot keep a copy of %s as %s: %s", logName_.c_str(), path_.c_str(),
              aside.c_str(), std::strerror(error_));
      ::unlink(aside.c_str());
      return std::string();
    }
    error_ = 0;
    return aside;
  }
  logWarn("%s: no free name to keep a copy of %s", logName_.c_str(), path_.c_str());
  return std::string();
}

void AtomicFile::removeStaleTemporaryFiles() {
  // Names are "<file>.tmp.<pid>.<n>" (and once a plain "<file>.tmp"); a
  // temporary file whose writer is gone is a leftover of a crash.
  const std::string base = baseOf(path_) + kTmpMark;
  const std::string dirPath = dirOf(path_);
  DIR* dir = ::opendir(dirPath.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.compare(0, base.size(), base) != 0) continue;
    const std::string rest = name.substr(base.size());
    if (!rest.empty()) {
      if (rest[0] != '.') continue;
      char* end = nullptr;
      const long pid = std::strtol(rest.c_str() + 1, &end, 10);
      if (*end != '.' || pid <= 0) continue;
      if (pid != static_cast<long>(::getpid()) &&
          !(::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) {
        continue;  // its writer may still be at work
      }
    }
    stale.push_back(dirPath + "/" + name);
  }
  ::closedir(dir);
  for (const std::string& file : stale) {
    // unlink takes a link itself, never what it points at.
    if (::unlink(file.c_str()) == 0) {
      log("%s: removed the leftover %s", logName_.c_str(), file.c_str());
    }
  }
}

bool AtomicFile::save(const std::string& text) {
  if (injectedError_ != 0) {
    error_ = injectedError_;
    return false;
  }
  // A name of our own: another writer on the same folder never shares it,
  // and whatever already stands there (a link, a folder) is never written.
  const std::string tmp =
      target_ + kTmpMark + "." + std::to_string(::getpid()) + "." + std::to_string(++tmpCounter_);
  step("open");
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  bool ok = writeAll(fd, text);
  int error = errno;
  if (ok) step("written");
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    error_ = error;
    return false;
  }
  step("synced");
  if (failBeforeRename_) {
    failBeforeRename_ = false;
    error_ = EINTR;
    return false;
  }
  if (std::rename(tmp.c_str(), target_.c_str()) != 0) {
    error_ = errno;
    ::unlink(tmp.c_str());
    return false;
  }
  step("renamed");
  // The rename is only durable once the folder is.
  const int dfd = ::open(dirOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    if (::fsync(dfd) != 0) {
      logWarn("%s: syncing the folder of %s failed: %s", logName_.c_str(), target_.c_str(),
              std::strerror(errno));
    }
    ::close(dfd);
  }
  step("folder synced");
  error_ = 0;
  return true;
}

}  // namespace engine
