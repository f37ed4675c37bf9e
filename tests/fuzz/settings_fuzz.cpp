// The settings reader under libFuzzer. Whatever a file holds, what the store
// reads from it it writes in a form that reads back to the same values and
// the same text, and a file in that form reads whole (nothing dropped, no
// copy aside).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/settings.h"

namespace {

// Made once, removed at exit (never destroyed before its exit handler runs).
const std::string& folder() {
  static const std::string* dir = [] {
    // In memory where there is such a folder: each run writes and syncs files.
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = std::string(base) + "/zd-settings-fuzz-XXXXXX";
    if (!::mkdtemp(&tmpl[0])) std::abort();
    engine::setLogQuiet(true);
    std::atexit([] {
      ::unlink((folder() + "/s.txt").c_str());
      ::rmdir(folder().c_str());
    });
    return new std::string(tmpl);
  }();
  return *dir;
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool sameValue(const engine::SettingsStore::Value& a, const engine::SettingsStore::Value& b) {
  if (a.isFloat != b.isFloat) return false;
  if (!a.isFloat) return a.i == b.i;
  return std::memcmp(&a.f, &b.f, sizeof a.f) == 0;
}

void removeAsides(const std::string& dir) {
  for (int n = 1; n < 4; ++n) ::unlink((dir + "/s.txt.unreadable-" + std::to_string(n)).c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = folder();
  const std::string path = dir + "/s.txt";
  writeFile(path, std::string(reinterpret_cast<const char*>(data), size));
  const engine::SettingsStore read(path);
  removeAsides(dir);
  if (read.readBlocked()) return 0;
  const std::string written = read.toText();
  writeFile(path, written);
  const engine::SettingsStore again(path);
  removeAsides(dir);
  if (!again.keptAsidePath().empty() || again.droppedLines() != 0 || again.readBlocked()) {
    std::fprintf(stderr, "what it wrote does not read whole:\n%s\n", written.c_str());
    std::abort();
  }
  if (again.values().size() != read.values().size()) std::abort();
  for (const auto& kv : read.values()) {
    const auto it = again.values().find(kv.first);
    if (it == again.values().end() || !sameValue(it->second, kv.second)) {
      std::fprintf(stderr, "%s does not read back the same\n", kv.first.c_str());
      std::abort();
    }
  }
  if (again.toText() != written) std::abort();
  return 0;
}
