// A real Java VM for the bridge tests. The fixture host classes (tests/host)
// record every call they receive; JavaHost starts the VM over their class
// path, hands it to the library the way JNI_OnLoad does, and reads the
// record back. One VM per process: the JDK cannot create a second one.
//
// Test programs that use it link libjvm. The JVM handles SIGSEGV itself (it
// is how it checks nulls and polls safepoints), so java_host.cpp gives those
// programs sanitizer defaults that leave the signals to it.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace harness {

struct HostCall {
  std::string method;
  std::string text;      // UTF-8, as Java encodes the string it received
  bool hasText = false;  // false for the advertising methods (no argument)
};

// The method names of recorded calls, in order.
inline std::vector<std::string> methodsOf(const std::vector<HostCall>& calls) {
  std::vector<std::string> out;
  for (const auto& c : calls) out.push_back(c.method);
  return out;
}

class JavaHost {
 public:
  // The library's load hook (JNI_OnLoad); without one the VM is stored with
  // engine::jni::setJavaVM directly.
  using LoadHook = jint (*)(JavaVM* vm, void* reserved);

  // Starts the VM on first use with `classPath` (folders joined by ':') and
  // hands it to the library. Later calls return the same host; their
  // arguments are ignored. Returns null (with error()) when the VM cannot
  // start or the load hook refuses it.
  static JavaHost* start(const std::string& classPath, LoadHook onLoad = nullptr);
  // The host started by this process, or null.
  static JavaHost* get();
  // Why start() failed, or empty.
  static const std::string& error();

  JavaVM* vm() const { return vm_; }
  JNIEnv* env() const;

  // Hands the VM to the library again, through the load hook when there is
  // one. Returns the hook's JNI version (JNI_VERSION_1_4 without a hook).
  jint attachToLibrary();
  // Leaves the library without a VM (the VM itself keeps running).
  void detachFromLibrary();

  // Every call recorded since the last take, in order; clears the record.
  std::vector<HostCall> takeCalls();
  // The next host method entered throws once it has recorded its call.
  void throwOnNextCall();
  // Whether a Java exception is pending on this thread (a bridge call left it
  // behind); clears it so one fault does not spill into later checks.
  bool takePendingException();

 private:
  JavaHost(JavaVM* vm, LoadHook onLoad) : vm_(vm), onLoad_(onLoad) {}
  JavaVM* vm_;
  LoadHook onLoad_;
};

}  // namespace harness
