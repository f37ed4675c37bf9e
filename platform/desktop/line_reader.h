// Lines of a file descriptor (standard input for --script -) as they arrive,
// without blocking longer than asked, so the window stays alive meanwhile.
#pragma once

#include <string>

namespace desktop {

class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  enum class Result { Line, Idle, End };

  // Line: one whole line in `line` (without its line break). Idle: none came
  // within `timeoutMs`. End: the other side closed (a last line without a
  // break is still given first) or reading failed.
  Result next(std::string* line, int timeoutMs);

 private:
  bool takeLine(std::string* line);

  int fd_;
  std::string buffer_;
  bool ended_ = false;
};

}  // namespace desktop
