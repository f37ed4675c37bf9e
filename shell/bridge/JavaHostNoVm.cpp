// No Java VM in this build: the bridge hands every call to the native host.
#include "shell/bridge/JavaHost.h"

namespace bridge {
namespace java {

bool hasVM() {
  return false;
}
void callVoid(const char*, const char*) {}
void callText(const char*, const char*) {}

}  // namespace java
}  // namespace bridge
