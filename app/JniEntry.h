// The library's entry points as the Java host calls them through JNI.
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
