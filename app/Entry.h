// The library's entry points as the host calls them. On Android the Java
// side calls them through JNI; the desktop program calls the same functions.
#pragma once

#include <jni.h>

extern "C" {
// Stores the Java VM for later static calls; returns JNI 1.4.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
// The renderer initialisation with the surface size: the first call starts
// the application; a later one (after a lost GL context) reloads every GL
// resource and keeps the scene stack.
JNIEXPORT void JNICALL Java_com_vorlane_zendara_ZendaraRenderer_nativeInit(JNIEnv* env,
                                                                           jobject renderer,
                                                                           jint width, jint height);
}

namespace zendara {
// The same initialisation, for callers without JNI (desktop, harness).
void rendererInit(int width, int height);
// Lifecycle forwarded by the host.
void enterBackground();
void enterForeground();
// Drops the application object so a test can start the process again.
void shutdownForTests();
}  // namespace zendara
