// The JNI glue of the Android host: set-up, frames, touches, the back key and
// the activity's pause and resume. JNI_OnLoad and the renderer initialisation
// (nativeInit) live in app/JniEntry.cpp; the rest is here.
//
// The host calls every function on its GL thread: the renderer's callbacks
// run there, and the activity queues input and lifecycle to it with
// GLSurfaceView.queueEvent. The whole game runs on that one thread, so
// nothing here takes a lock.
#ifdef __ANDROID__

#include <dirent.h>
#include <jni.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "app/Entry.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/font.h"
#include "engine/gl_renderer.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "engine/touch.h"

namespace {

const char kTag[] = "zendara";

// A longer gap between frames (a stall, the first frame after a pause) would
// jump the game clock and every action at once.
constexpr double kMaxFrameStep = 0.25;

// The CJK font most Android releases carry.
const char kSystemCJKFont[] = "/system/fonts/NotoSansCJK-Regular.ttc";

using Clock = std::chrono::steady_clock;

struct HostState {
  bool setUp = false;
  // Both live as long as the process: the OS ends it without unwinding, and
  // destroying the renderer needs a current GL context, which exit has not.
  engine::SettingsStore* store = nullptr;
  engine::GLRenderer* renderer = nullptr;
  Clock::time_point lastFrame;
  bool haveLastFrame = false;
};

HostState g_host;

std::string toStdString(JNIEnv* env, jstring s) {
  if (!env || !s) return std::string();
  const char* chars = env->GetStringUTFChars(s, nullptr);
  if (!chars) return std::string();
  std::string out(chars);
  env->ReleaseStringUTFChars(s, chars);
  return out;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool hasFontExtension(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

// A font the APK ships (the activity copies assets/fonts/ to files/fonts/)
// wins over the system's; the first by name, so the choice is stable.
std::string pickUIFont(const std::string& filesDir) {
  const std::string dir = filesDir + "/fonts";
  std::vector<std::string> shipped;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (hasFontExtension(name) && isRegularFile(dir + "/" + name)) shipped.push_back(name);
    }
    ::closedir(d);
  }
  if (!shipped.empty()) {
    std::sort(shipped.begin(), shipped.end());
    return dir + "/" + shipped.front();
  }
  if (isRegularFile(kSystemCJKFont)) return kSystemCJKFont;
  return engine::font::findUIFont();
}

engine::TouchDispatcher* touchDispatcher() {
  engine::Director* director = engine::Director::getInstance();
  return director ? director->getTouchDispatcher() : nullptr;
}

// The host passes surface pixels from the upper left; the game counts from
// the lower left.
engine::Vec2 toGame(jfloat x, jfloat y) {
  engine::Director* director = engine::Director::getInstance();
  const float height = director ? director->getWinSize().height : 0.f;
  return {static_cast<float>(x), height - static_cast<float>(y)};
}

}  // namespace

extern "C" {

// Once per process, on the GL thread with the first context current, just
// before the first nativeInit. A later call (a new activity in the same
// process) changes nothing: the game and its settings are already running.
JNIEXPORT void JNICALL Java_com_vorlane_zendara_ZendaraRenderer_nativeSetup(
    JNIEnv* env, jobject, jstring filesDir, jstring language, jint width, jint height) {
  if (g_host.setUp) return;
  const std::string files = toStdString(env, filesDir);
  if (files.empty()) {
    engine::androidLog(engine::kLogError, kTag, "nativeSetup: no files folder; nothing set up");
    return;
  }
  g_host.setUp = true;

  const std::string lang = toStdString(env, language);
  engine::platform::setDeviceLanguage(lang.empty() ? std::string("en") : lang);

  g_host.store = new engine::SettingsStore(files + "/settings.txt");
  engine::SettingsStore::setInstance(g_host.store);

  engine::Assets::setSearchPath(files + "/assets");

  const std::string font = pickUIFont(files);
  if (font.empty()) {
    engine::androidLog(engine::kLogError, kTag,
                       "no font for Japanese and Latin text was found; labels stay empty");
  } else if (!engine::font::loadUIFont(font)) {
    engine::androidLog(engine::kLogError, kTag, "the font %s cannot be read", font.c_str());
  }

  // No Android audio backend yet (OpenSL ES or MediaPlayer): the game runs
  // silent rather than not at all.
  engine::AudioEngine::setBackend(nullptr);
  engine::androidLog(engine::kLogInfo, kTag, "audio: no Android backend yet; sounds are off");

  if (!engine::Director::getInstance()) {
    // Never deleted, like the store: the game's scenes live in it.
    new engine::Director(engine::Size(static_cast<float>(width), static_cast<float>(height)));
  }

  // Made in the first context; after a lost context the library's reload
  // (Director::reloadGLResources) re-creates its GL objects in the new one.
  g_host.renderer = new engine::GLRenderer();
  if (!g_host.renderer->init()) {
    engine::androidLog(engine::kLogError, kTag,
                       "OpenGL ES 2.0 refused the renderer; frames stay empty");
  }
  engine::Director::getInstance()->setRenderContext(g_host.renderer);

  engine::androidLog(engine::kLogInfo, kTag, "set up: %dx%d, language %s, data in %s, font %s",
                     static_cast<int>(width), static_cast<int>(height),
                     engine::platform::deviceLanguage().c_str(), files.c_str(),
                     font.empty() ? "(none)" : font.c_str());
}

// One frame: the elapsed time since the last one, capped.
JNIEXPORT void JNICALL Java_com_vorlane_zendara_ZendaraRenderer_nativeRender(JNIEnv*, jobject) {
  engine::Director* director = engine::Director::getInstance();
  if (!director) return;
  const Clock::time_point now = Clock::now();
  double dt = g_host.haveLastFrame ? std::chrono::duration<double>(now - g_host.lastFrame).count()
                                   : director->getAnimationInterval();
  g_host.lastFrame = now;
  g_host.haveLastFrame = true;
  dt = std::clamp(dt, 0.0, kMaxFrameStep);
  if (director->isAnimating()) {
    director->mainLoop(static_cast<float>(dt));
  } else {
    // The surface swaps every frame: show the scene as it stands rather than
    // whatever the buffer held, and let no game time pass.
    director->drawScene();
  }
}

JNIEXPORT void JNICALL Java_com_vorlane_zendara_ZendaraActivity_nativeTouchesBegin(JNIEnv*, jclass,
                                                                                   jint id,
                                                                                   jfloat x,
                                                                                   jfloat y) {
  if (engine::TouchDispatcher* touches = touchDispatcher()) touches->touchBegan(id, toGame(x, y));
}

JNIEXPORT void JNICALL Java_com_vorlane_zendara_ZendaraActivity_nativeTouchesMove(JNIEnv*, jclass,
                                                                                  jint id, jfloat x,
                                                                                  jfloat y) {
  if (engine::TouchDispatcher* touches = touchDispatcher()) touches->touchMoved(id, toGame(x, y));
}

JNIEXPORT void JNICALL Java_com_vorlane_zendara_ZendaraActivity_nativeTouchesEnd(JNIEnv*, jclass,
                                                                                 jint id, jfloat x,
                                                                                 jfloat y) {
  if (engine::TouchDispatcher* touches = touchDispatcher()) touches->touchEnded(id, toGame(x, y));
}

JNIEXPORT void JNICALL Java_com_vorlane_zendara_ZendaraActivity_nativeTouchesCancel(JNIEnv*, jclass,
                                                                                    jint id,
                                                                                    jfloat x,
                                                                                    jfloat y) {
  if (engine::TouchDispatcher* touches = touchDispatcher()) {
    touches->touchCancelled(id, toGame(x, y));
  }
}

JNIEXPORT void JNICALL Java_com_vorlane_zendara_ZendaraActivity_nativeKeyBack(JNIEnv*, jclass) {
  if (engine::Director* director = engine::Director::getInstance()) director->keyBack();
}

JNIEXPORT void JNICALL Java_com_vorlane_zendara_ZendaraActivity_nativeOnPause(JNIEnv*, jclass) {
  zendara::enterBackground();
  g_host.haveLastFrame = false;
}

JNIEXPORT void JNICALL Java_com_vorlane_zendara_ZendaraActivity_nativeOnResume(JNIEnv*, jclass) {
  // The time spent paused is not game time.
  g_host.haveLastFrame = false;
  zendara::enterForeground();
}

}  // extern "C"

#endif  // __ANDROID__
