#include "engine/settings.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/log.h"

namespace engine {
namespace {
SettingsStore* g_store = nullptr;
const char kHeader[] = "zendara-settings 1";
const char kAsideMark[] = ".unreadable-";
// A damaged file can hold any number of bad lines; the log names the first few.
constexpr int kLoggedDrops = 20;

bool validKey(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key) {
    if (c == '\t' || c == '\n' || c == '\r') return false;
  }
  return true;
}

// A line of a damaged file, fit for one log line.
std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (out.size() >= 60) {
      out += "...";
      break;
    }
    if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, c == '\t' ? "\\t" : "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// One data line ("i\tKEY\t12" or "f\tKEY\t1.5"); null when it is whole and
// valid, else why not.
const char* parseLine(const std::string& line, std::string* key, SettingsStore::Value* v) {
  if (line.size() < 2 || (line[0] != 'i' && line[0] != 'f') || line[1] != '\t') {
    return "not a value line";
  }
  const size_t t2 = line.find('\t', 2);
  if (t2 == std::string::npos) return "no value";
  *key = line.substr(2, t2 - 2);
  if (!validKey(*key)) return "bad key";
  const std::string val = line.substr(t2 + 1);
  if (val.empty() || std::isspace(static_cast<unsigned char>(val[0]))) return "no value";
  char* end = nullptr;
  errno = 0;
  if (line[0] == 'i') {
    const long long l = std::strtoll(val.c_str(), &end, 10);
    if (*end) return "not an integer";
    if (errno == ERANGE || l < INT_MIN || l > INT_MAX) return "integer out of range";
    v->isFloat = false;
    v->i = static_cast<int>(l);
  } else {
    const float f = std::strtof(val.c_str(), &end);
    if (*end) return "not a number";
    if (errno == ERANGE) return "number out of range";
    v->isFloat = true;
    v->f = f;
  }
  return nullptr;
}

// The line of `text` at *pos, without its end; moves *pos past it. *whole:
// it had an end.
std::string nextLine(const std::string& text, size_t* pos, bool* whole) {
  const size_t nl = text.find('\n', *pos);
  *whole = nl != std::string::npos;
  std::string line = text.substr(*pos, *whole ? nl - *pos : std::string::npos);
  *pos = *whole ? nl + 1 : text.size();
  if (!line.empty() && line.back() == '\r') line.pop_back();  // written on Windows
  return line;
}

}  // namespace

SettingsStore* SettingsStore::getInstance() {
  static SettingsStore fallback("");
  return g_store ? g_store : &fallback;
}

void SettingsStore::setInstance(SettingsStore* store) {
  g_store = store;
}

SettingsStore::SettingsStore(std::string filePath)
    : path_(std::move(filePath)), file_(path_, "SettingsStore") {
  load();
}

void SettingsStore::block(Blocked why, int error) {
  // Replacing it would throw away progress we merely failed to see.
  readBlocked_ = true;
  blockedBy_ = why;
  failing_ = true;
  failureError_ = error;
}

void SettingsStore::load() {
  values_.clear();
  if (path_.empty()) return;
  file_.removeStaleTemporaryFiles();
  std::string text;
  const AtomicFile::Read read = file_.read(&text);
  if (read == AtomicFile::Read::Missing) return;  // first start: no file yet
  if (read == AtomicFile::Read::Refused) {
    block(file_.problem(), file_.error());
    logWarn("SettingsStore: %s exists but cannot be read (%s); progress will not be saved",
            path_.c_str(), file_.problemText().c_str());
    return;
  }
  original_ = text;
  haveOriginal_ = true;
  if (readValues(text)) keepOriginalAside();
}

bool SettingsStore::readValues(const std::string& text) {
  int lineNo = 0;
  size_t pos = 0;
  bool damaged = text.empty();  // an empty file was never written by us
  if (damaged) log("SettingsStore: %s is empty", path_.c_str());
  while (pos < text.size()) {
    ++lineNo;
    bool whole = false;
    const std::string line = nextLine(text, &pos, &whole);
    if (lineNo == 1 && line == kHeader) continue;
    if (lineNo == 1) {
      damaged = true;
      logWarn("SettingsStore: %s does not start with \"%s\"", path_.c_str(), kHeader);
    }
    if (line.empty()) continue;
    if (!addLine(line, whole, lineNo)) damaged = true;
  }
  if (droppedLines_ > kLoggedDrops) {
    logWarn("SettingsStore: %s: %d more lines dropped", path_.c_str(),
            droppedLines_ - kLoggedDrops);
  }
  return damaged;
}

bool SettingsStore::addLine(const std::string& line, bool whole, int lineNo) {
  std::string key;
  Value v;
  // The game ends every line it writes.
  const char* why = whole ? parseLine(line, &key, &v) : "cut off";
  // The game writes each key once; which of two is right cannot be known,
  // so the first stays and the file is kept aside for a person to look at.
  if (!why && values_.count(key)) why = "a key already read";
  if (!why) {
    values_[key] = v;
    return true;
  }
  if (++droppedLines_ <= kLoggedDrops) {
    logWarn("SettingsStore: %s line %d dropped (%s): %s", path_.c_str(), lineNo, why,
            printable(line).c_str());
  }
  return false;
}

void SettingsStore::keepOriginalAside() {
  if (!haveOriginal_ || !keptAside_.empty() || path_.empty() || readBlocked_) return;
  const std::string aside = file_.keepAside(original_, kAsideMark);
  if (aside.empty()) {
    // Without a copy, a save would be the end of the damaged file.
    block(Blocked::AsideFailed, file_.error());
    logWarn(
        "SettingsStore: no copy of the damaged %s could be kept; it is left as it is and "
        "progress will not be saved",
        path_.c_str());
    return;
  }
  keptAside_ = aside;
  logWarn("SettingsStore: %s had damaged lines; the file as it was is kept as %s", path_.c_str(),
          aside.c_str());
}

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (!it->second.isFloat) return it->second.i;
  // Only a float that fits converts; nan or 1e30 reads as absent.
  const float f = it->second.f;
  if (!(f > -2147483648.f && f < 2147483648.f)) return defaultValue;
  return static_cast<int>(f);
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
  if (!validKey(key)) return;
  Value v;
  v.i = value;
  values_[key] = v;
}

float SettingsStore::getFloatForKey(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  return it->second.isFloat ? it->second.f : static_cast<float>(it->second.i);
}

void SettingsStore::setFloatForKey(const std::string& key, float value) {
  if (!validKey(key)) return;
  Value v;
  v.isFloat = true;
  v.f = value;
  values_[key] = v;
}

bool SettingsStore::hasKey(const std::string& key) const {
  return values_.count(key) != 0;
}

bool SettingsStore::isFloatKey(const std::string& key) const {
  auto it = values_.find(key);
  return it != values_.end() && it->second.isFloat;
}

void SettingsStore::removeKey(const std::string& key) {
  values_.erase(key);
}

std::vector<std::string> SettingsStore::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& kv : values_) out.push_back(kv.first);
  return out;
}

bool SettingsStore::takeUntoldFailure() {
  if (!failing_ || told_) return false;
  told_ = true;
  return true;
}

bool SettingsStore::fail(int error, const char* what) {
  // One log line per run of failures (and when the reason changes).
  if (!failing_ || error != failureError_) {
    logWarn("SettingsStore: %s %s failed: %s; progress is kept in memory and saved again later",
            what, path_.c_str(), std::strerror(error));
  }
  failing_ = true;
  failureError_ = error;
  return false;
}

std::string SettingsStore::toText() const {
  std::string text = kHeader;
  text += '\n';
  char num[64];
  for (const auto& kv : values_) {
    if (kv.second.isFloat) {
      std::snprintf(num, sizeof num, "%.9g", static_cast<double>(kv.second.f));
    } else {
      std::snprintf(num, sizeof num, "%d", kv.second.i);
    }
    text += kv.second.isFloat ? "f\t" : "i\t";
    text += kv.first;
    text += '\t';
    text += num;
    text += '\n';
  }
  return text;
}

bool SettingsStore::flush() {
  ++flushes_;
  if (path_.empty()) return true;  // an in-memory store
  if (readBlocked_) return false;  // never replace a file we could not read
  if (!file_.save(toText())) return fail(file_.error(), "saving");
  if (failing_) log("SettingsStore: %s saved again", path_.c_str());
  failing_ = false;
  told_ = false;
  failureError_ = 0;
  return true;
}

}  // namespace engine
