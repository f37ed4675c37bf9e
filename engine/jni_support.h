// JNI support: storage of the Java VM and the static-method lookup. Every call
// is safe when no VM is stored: the lookup fails and the caller does nothing.
#pragma once

#include <jni.h>

namespace engine {
namespace jni {

struct MethodInfo {
  JNIEnv* env = nullptr;
  jclass classID = nullptr;  // local reference; the caller deletes it
  jmethodID methodID = nullptr;
};

void setJavaVM(JavaVM* vm);
JavaVM* getJavaVM();
// The environment of the current thread (attaching it when needed), or null.
JNIEnv* getEnv();
bool getStaticMethodInfo(MethodInfo& info, const char* className, const char* methodName,
                         const char* signature);

}  // namespace jni
}  // namespace engine
