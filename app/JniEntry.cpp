#include "app/JniEntry.h"

#include "app/Entry.h"
#include "engine/jni_support.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  engine::jni::setJavaVM(vm);
  return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_vorlane_zendara_ZendaraRenderer_nativeInit(JNIEnv*, jobject,
                                                                           jint width,
                                                                           jint height) {
  zendara::rendererInit(width, height);
}

}  // extern "C"
