#include "platform/desktop/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace desktop {

// A line this long is no command: it is handed on as it is, to be refused,
// rather than held without bound.
constexpr std::size_t kLongestLine = 64 * 1024;

bool LineReader::takeLine(std::string* line) {
  auto end = buffer_.find('\n');
  if (end == std::string::npos) {
    if (buffer_.size() < kLongestLine) return false;
    *line = buffer_;
    buffer_.clear();
    return true;
  }
  *line = buffer_.substr(0, end);
  buffer_.erase(0, end + 1);
  return true;
}

LineReader::Result LineReader::next(std::string* line, int timeoutMs) {
  if (takeLine(line)) return Result::Line;
  if (ended_) {
    if (buffer_.empty()) return Result::End;
    *line = buffer_;
    buffer_.clear();
    return Result::Line;
  }
  pollfd p{};
  p.fd = fd_;
  p.events = POLLIN;
  const int ready = ::poll(&p, 1, timeoutMs);
  if (ready == 0 || (ready < 0 && errno == EINTR)) return Result::Idle;
  char chunk[4096];
  const ssize_t n = ready < 0 ? -1 : ::read(fd_, chunk, sizeof chunk);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Result::Idle;
  if (n <= 0) {
    ended_ = true;
    return next(line, 0);
  }
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return takeLine(line) ? Result::Line : Result::Idle;
}

}  // namespace desktop
