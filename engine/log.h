// Log lines: printf-style, to standard error on the desktop (logcat on
// Android). Tests can install a sink to read what was logged.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum LogPriority {
  kLogVerbose = 2,
  kLogDebug = 3,
  kLogInfo = 4,
  kLogWarn = 5,
  kLogError = 6,
};

struct LogLine {
  int priority = kLogDebug;
  std::string tag;   // empty for engine::log
  std::string text;  // without a trailing newline
};

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The Android-log call: a priority, a tag and a message.
int androidLog(int priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// While a sink is set, lines go to it as well as to standard error. Pass an
// empty function to remove it. setLogQuiet(true) stops the copy to stderr.
void setLogSink(std::function<void(const LogLine&)> sink);
void setLogQuiet(bool quiet);

}  // namespace engine
