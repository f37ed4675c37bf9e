#include "platform/desktop/desktop_log.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/log.h"

namespace desktop {
namespace {

FILE* g_file = nullptr;

const char* priorityName(int priority) {
  if (priority >= engine::kLogError) return "error";
  if (priority >= engine::kLogWarn) return "warning";
  if (priority >= engine::kLogInfo) return "info";
  return "debug";
}

void writeLine(const engine::LogLine& line) {
  if (!g_file) return;
  if (line.tag.empty()) {
    std::fprintf(g_file, "%s: %s\n", priorityName(line.priority), line.text.c_str());
  } else {
    std::fprintf(g_file, "%s: %s: %s\n", priorityName(line.priority), line.tag.c_str(),
                 line.text.c_str());
  }
  // A crash must not take the last lines with it.
  std::fflush(g_file);
}

// ALSA's error handler type, declared here so that the program does not
// need ALSA's headers or a link to it: SDL loads the library at run time.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

void alsaToLog(const char* file, int line, const char* function, int err, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));

void alsaToLog(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  engine::androidLog(engine::kLogDebug, "ALSA", "%s:%d (%s) %s%s%s", file ? file : "?", line,
                     function ? function : "?", text, err ? ": " : "",
                     err ? std::strerror(err < 0 ? -err : err) : "");
}

std::string realPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return std::string();
  std::string out = real;
  std::free(real);
  return out;
}

// Where `path` is, links resolved, for a file that may not exist yet.
std::string whereItIs(const std::string& path) {
  std::string real = realPath(path);
  if (!real.empty()) return real;
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  real = realPath(dir);
  return real.empty() ? path : real + "/" + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

bool insideFolder(const std::string& file, const std::string& dir) {
  if (dir.empty()) return false;
  std::string folder = realPath(dir);
  if (folder.empty()) folder = dir;  // not made yet
  const std::string where = whereItIs(file);
  return where == folder || where.compare(0, folder.size() + 1, folder + "/") == 0;
}

}  // namespace

bool startLog(bool verbose, const std::string& file, const std::string& dataDir,
              std::string* error) {
  engine::setLogStderrThreshold(verbose ? engine::kLogVerbose : engine::kLogWarn);
  if (file.empty()) return true;
  if (insideFolder(file, dataDir)) {
    *error =
        "the log file " + file + " is in the data folder " + dataDir + "; name a file outside it";
    return false;
  }
  struct stat st;
  if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISCHR(st.st_mode)) {
    *error = "the log file " + file + " is not a regular file or a terminal";
    return false;
  }
  g_file = std::fopen(file.c_str(), "w");
  if (!g_file) {
    *error = "cannot write the log file " + file + ": " + std::strerror(errno);
    return false;
  }
  const bool terminal = ::isatty(::fileno(g_file)) == 1;
  if (::fstat(::fileno(g_file), &st) == 0 && !S_ISREG(st.st_mode) && !terminal) {
    *error = "the log file " + file + " is not a regular file or a terminal";
    std::fclose(g_file);
    g_file = nullptr;
    return false;
  }
  // A first line that must arrive: some files take the open and refuse
  // every write.
  if (std::fputs("info: the log of zendara\n", g_file) < 0 || std::fflush(g_file) != 0) {
    *error = "cannot write the log file " + file + ": " + std::strerror(errno);
    std::fclose(g_file);
    g_file = nullptr;
    return false;
  }
  engine::setLogSink(writeLine);
  return true;
}

void stopLog() {
  if (!g_file) return;
  engine::setLogSink({});
  std::fclose(g_file);
  g_file = nullptr;
}

void routeAlsaMessagesToLog() {
  // The same library SDL will open; kept loaded so the handler stays valid.
  void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;  // no ALSA, no noise
  auto set = reinterpret_cast<AlsaSetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(&alsaToLog);
}

}  // namespace desktop
