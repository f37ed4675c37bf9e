// The JNI half of the bridge: static calls on the Java host's classes.
#include "shell/bridge/JavaHost.h"

#include "engine/jni_support.h"
#include "engine/log.h"

namespace {

const char* const kLogTag = "NetLauncher";
const char* const kHostClass = "com/vorlane/zendara/zendara";
const char* const kTextSignature = "(Ljava/lang/String;)V";

jint attachCurrentThread(JavaVM* vm, JNIEnv** env) {
#if defined(__ANDROID__)
  return vm->AttachCurrentThread(env, nullptr);
#else
  return vm->AttachCurrentThread(reinterpret_cast<void**>(env), nullptr);
#endif
}

// The whole lookup runs on every call; nothing is cached, so a host that
// reloads its classes is still found.
bool getStaticMethodInfo(engine::jni::MethodInfo& info, const char* methodName) {
  JavaVM* vm = engine::jni::getJavaVM();
  if (!vm) return false;

  JNIEnv* env = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
    env = nullptr;
    engine::androidLog(engine::kLogDebug, kLogTag, "Failed to get the environment using GetEnv()");
  }
  if (attachCurrentThread(vm, &env) < 0) {
    engine::androidLog(engine::kLogDebug, kLogTag,
                       "Failed to get the environment using AttachCurrentThread()");
  }
  if (!env) return false;

  jclass cls = env->FindClass(kHostClass);
  if (!cls) {
    // FindClass leaves NoClassDefFoundError pending; no JNI call is allowed
    // with it outstanding.
    if (env->ExceptionCheck()) env->ExceptionClear();
    engine::androidLog(engine::kLogDebug, kLogTag, "Failed to find class of %s", kHostClass);
    return false;
  }
  jmethodID method = env->GetStaticMethodID(cls, methodName, kTextSignature);
  if (!method) {
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(cls);
    engine::androidLog(engine::kLogDebug, kLogTag, "Failed to find static method id of %s",
                       methodName);
    return false;
  }
  info.env = env;
  info.classID = cls;
  info.methodID = method;
  return true;
}

void callTextMethod(const char* methodName, const char* text) {
  engine::jni::MethodInfo info;
  if (!getStaticMethodInfo(info, methodName)) return;
  JNIEnv* env = info.env;
  // NewStringUTF reads modified UTF-8, which equals UTF-8 for every
  // character of the basic plane; our texts use no others.
  jstring jtext = env->NewStringUTF(text ? text : "");
  if (jtext) {
    env->CallStaticVoidMethod(info.classID, info.methodID, jtext);
    env->DeleteLocalRef(jtext);
  }
  // Clear what the host threw (or an out-of-memory from NewStringUTF) so the
  // next call starts clean.
  if (env->ExceptionCheck()) env->ExceptionClear();
  env->DeleteLocalRef(info.classID);
}

}  // namespace

namespace bridge {
namespace java {

bool hasVM() {
  return engine::jni::getJavaVM() != nullptr;
}

void callVoid(const char* className, const char* method) {
  engine::jni::MethodInfo info;
  if (!engine::jni::getStaticMethodInfo(info, className, method, "()V")) return;
  info.env->CallStaticVoidMethod(info.classID, info.methodID);
  // A throwing host method must not leave its exception pending for the
  // next JNI call of the frame.
  if (info.env->ExceptionCheck()) info.env->ExceptionClear();
  info.env->DeleteLocalRef(info.classID);
}

void callText(const char* method, const char* text) {
  callTextMethod(method, text);
}

}  // namespace java
}  // namespace bridge
