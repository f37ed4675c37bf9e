// The few things the game asks of the platform: a blocking sleep, the device
// language, and where assets and data live. The harness replaces the sleep
// with a recorder so tests never block.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace platform {

void sleepSeconds(unsigned seconds);
void setSleepHandler(std::function<void(unsigned)> handler);  // empty: really sleep

// "ja", "en", ... (the first two letters of the language code).
std::string deviceLanguage();
void setDeviceLanguage(const std::string& code);

}  // namespace platform

// Assets are found by file name in the assets folder.
class Assets {
 public:
  static void setSearchPath(const std::string& dir);
  static const std::string& searchPath();
  // Full path of an asset, or empty when it does not exist.
  static std::string fullPath(const std::string& name);
  static bool exists(const std::string& name);
  // Logs "missing asset: NAME" once per name; returns true when it was new.
  static bool reportMissing(const std::string& name);
  static const std::vector<std::string>& missingReported();
  static void clearMissingReported();
};

}  // namespace engine
