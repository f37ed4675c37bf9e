#include "platform/headless/java_host.h"

#include "engine/jni_support.h"

#if defined(__SANITIZE_ADDRESS__)
// The JVM takes SIGSEGV for null checks and safepoint polls and handles it
// itself; AddressSanitizer must not claim those signals first.
extern "C" const char* __asan_default_options() {
  return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
}
// The VM never frees what it allocates at start-up; our own leaks still count.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

namespace harness {
namespace {

const char* const kCallLogClass = "testhost/CallLog";

JavaHost*& instance() {
  static JavaHost* host = nullptr;
  return host;
}

std::string& startError() {
  static std::string error;
  return error;
}

bool clearException(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionDescribe();
  env->ExceptionClear();
  return true;
}

// The string as Java itself encodes it in UTF-8, so a wrong conversion on
// the way in shows up here rather than being undone by the reverse one.
bool utf8Of(JNIEnv* env, jstring s, std::string* out) {
  jclass stringClass = env->GetObjectClass(s);
  jmethodID getBytes = env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
  env->DeleteLocalRef(stringClass);
  if (!getBytes) {
    clearException(env);
    return false;
  }
  jstring charset = env->NewStringUTF("UTF-8");
  auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(s, getBytes, charset));
  env->DeleteLocalRef(charset);
  if (clearException(env) || !bytes) return false;
  jsize n = env->GetArrayLength(bytes);
  out->assign(static_cast<size_t>(n), '\0');
  if (n > 0) env->GetByteArrayRegion(bytes, 0, n, reinterpret_cast<jbyte*>(&(*out)[0]));
  env->DeleteLocalRef(bytes);
  return !clearException(env);
}

}  // namespace

JavaHost* JavaHost::start(const std::string& classPath, LoadHook onLoad) {
  if (instance()) return instance();
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  std::string classPathOption = "-Djava.class.path=" + classPath;
  JavaVMOption options[] = {
      {const_cast<char*>(classPathOption.c_str()), nullptr},
      // Leave SIGQUIT, SIGHUP, SIGINT and SIGTERM to the test runner.
      {const_cast<char*>("-Xrs"), nullptr},
      // Misuse of JNI by the bridge aborts the test instead of passing quietly.
      {const_cast<char*>("-Xcheck:jni"), nullptr},
      {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
      {const_cast<char*>("-Xmx64m"), nullptr},
  };
  JavaVMInitArgs args;
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(sizeof options / sizeof options[0]);
  args.options = options;
  args.ignoreUnrecognized = JNI_FALSE;
  jint rc = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
  if (rc != JNI_OK || !vm) {
    startError() = "JNI_CreateJavaVM failed with " + std::to_string(rc);
    return nullptr;
  }
  auto* host = new JavaHost(vm, onLoad);
  jint version = host->attachToLibrary();
  if (version < JNI_VERSION_1_1) {
    startError() = "the load hook refused the VM (" + std::to_string(version) + ")";
    engine::jni::setJavaVM(nullptr);
    delete host;  // the VM stays: the JDK cannot start a second one anyway
    return nullptr;
  }
  instance() = host;
  return instance();
}

JavaHost* JavaHost::get() {
  return instance();
}
const std::string& JavaHost::error() {
  return startError();
}

JNIEnv* JavaHost::env() const {
  JNIEnv* env = nullptr;
  if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK) return env;
  if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) return env;
  return nullptr;
}

jint JavaHost::attachToLibrary() {
  if (onLoad_) return onLoad_(vm_, nullptr);
  engine::jni::setJavaVM(vm_);
  return JNI_VERSION_1_4;
}
void JavaHost::detachFromLibrary() {
  engine::jni::setJavaVM(nullptr);
}

std::vector<HostCall> JavaHost::takeCalls() {
  std::vector<HostCall> calls;
  JNIEnv* e = env();
  if (!e) return {HostCall{"<no JNI environment>", "", false}};
  if (e->PushLocalFrame(64) != JNI_OK) {
    clearException(e);
    return {HostCall{"<no local frame>", "", false}};
  }
  jclass log = e->FindClass(kCallLogClass);
  jmethodID take = log ? e->GetStaticMethodID(log, "take", "()[Ljava/lang/String;") : nullptr;
  auto record = take ? static_cast<jobjectArray>(e->CallStaticObjectMethod(log, take)) : nullptr;
  if (clearException(e) || !record) {
    e->PopLocalFrame(nullptr);
    return {HostCall{"<call log unreadable>", "", false}};
  }
  jsize n = e->GetArrayLength(record);
  for (jsize i = 0; i + 1 < n; i += 2) {
    auto method = static_cast<jstring>(e->GetObjectArrayElement(record, i));
    auto text = static_cast<jstring>(e->GetObjectArrayElement(record, i + 1));
    HostCall call;
    if (method) {
      const char* chars = e->GetStringUTFChars(method, nullptr);
      if (chars) {
        call.method = chars;
        e->ReleaseStringUTFChars(method, chars);
      }
    }
    if (text) {
      call.hasText = true;
      if (!utf8Of(e, text, &call.text)) call.text = "<text unreadable>";
    }
    calls.push_back(std::move(call));
    if (method) e->DeleteLocalRef(method);
    if (text) e->DeleteLocalRef(text);
  }
  e->PopLocalFrame(nullptr);
  return calls;
}

bool JavaHost::takePendingException() {
  JNIEnv* e = env();
  if (!e || !e->ExceptionCheck()) return false;
  e->ExceptionClear();
  return true;
}

void JavaHost::throwOnNextCall() {
  JNIEnv* e = env();
  if (!e) return;
  jclass log = e->FindClass(kCallLogClass);
  if (!log) {
    clearException(e);
    return;
  }
  jmethodID arm = e->GetStaticMethodID(log, "throwOnNextCall", "()V");
  if (arm) e->CallStaticVoidMethod(log, arm);
  clearException(e);
  e->DeleteLocalRef(log);
}

}  // namespace harness
