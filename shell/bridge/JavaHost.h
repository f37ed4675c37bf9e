// The bridge's calls into the Java host, without jni.h: the JNI half lives in
// JavaHost.cpp, and a build with no Java VM at all (the web page) compiles
// JavaHostNoVm.cpp in its place.
#pragma once

namespace bridge {
namespace java {

// Whether a Java VM is stored: then the Java host is there and every call
// goes to it, even when its classes turn out to be missing.
bool hasVM();
// A static "()V" method of a host class; without a VM or the class, nothing.
void callVoid(const char* className, const char* method);
// A static "(Ljava/lang/String;)V" method of the text host class
// "com/vorlane/zendara/zendara"; without a VM or the class, nothing.
void callText(const char* method, const char* text);

}  // namespace java
}  // namespace bridge
