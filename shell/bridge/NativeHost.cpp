#include "shell/bridge/NativeHost.h"

#include "shell/bridge/JavaHost.h"

namespace bridge {
namespace {
NativeHost* g_host = nullptr;
}

void setNativeHost(NativeHost* host) {
  g_host = host;
}
NativeHost* nativeHost() {
  return g_host;
}

NativeHost* handOverHost() {
  // A VM means the Java host is there: its path stays exactly as it is, even
  // when its classes turn out to be missing.
  if (java::hasVM()) return nullptr;
  return g_host;
}

}  // namespace bridge
