#include "shell/bridge/NetLauncher.h"

#include <cstdio>
#include <cstring>

#include "engine/log.h"
#include "shell/bridge/JavaHost.h"
#include "shell/bridge/NativeHost.h"

namespace {

// The launch buffer: every address is copied into this many zeroed bytes.
constexpr size_t kUrlBufferSize = 256;

}  // namespace

void NetLauncher::launchUrl(const char* url) {
  if (!url) url = "";
  engine::log("NetLauncher::launchUrl() [%s]", url);
  char buffer[kUrlBufferSize];
  std::memset(buffer, 0, sizeof buffer);
  size_t length = std::strlen(url);
  if (length > sizeof buffer - 1) {
    length = sizeof buffer - 1;
    // Cut at a character boundary, never inside a multi-byte sequence.
    while (length > 0 && (static_cast<unsigned char>(url[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(buffer, url, length);
  if (bridge::NativeHost* host = bridge::handOverHost()) {
    host->launchUrl(buffer);
    return;
  }
  launchUrlJNI(buffer);
}

void NetLauncher::tweetUrl(const char* text) {
  if (!text) text = "";
  engine::log("NetLauncher::tweetUrl() [%s]", text);
  if (bridge::NativeHost* host = bridge::handOverHost()) {
    host->tweet(text);
    return;
  }
  tweetJNI(text);
}

void NetLauncher::facebookUrl(const char* text) {
  if (!text) text = "";
  engine::log("NetLauncher::facebookUrl() [%s]", text);
  if (bridge::NativeHost* host = bridge::handOverHost()) {
    host->facebook(text);
    return;
  }
  facebooJNI(text);
}

void NetLauncher::openRanking() {
  engine::log("NetLauncher::openRanking() ====================");
  if (bridge::NativeHost* host = bridge::handOverHost()) {
    host->openRanking();
    return;
  }
  openRankingJNI("DMMY_TXT");
}

void NetLauncher::scoreText(int kind, int score, char* out, unsigned outSize) {
  if (!out || outSize == 0) return;
  if (kind == 3) {
    std::snprintf(out, outSize, "%3.1f", static_cast<double>(static_cast<float>(score) / 10.0f));
  } else {
    std::snprintf(out, outSize, "%3.3f", static_cast<double>(static_cast<float>(score) / 1000.0f));
  }
}

void NetLauncher::postHighScore(int kind, int score) {
  char text[64];
  scoreText(kind, score, text, sizeof text);
  engine::log("NetLauncher::postHighScore() kind=[%d] score=[%d] SCORE_TXT=[%s]", kind, score,
              text);
  if (bridge::NativeHost* host = bridge::handOverHost()) {
    host->postHighScore(kind, score, text);
    return;
  }
  if (kind == 1) {
    postHighScore_1_JNI(text);
  } else if (kind == 2) {
    postHighScore_2_JNI(text);
  } else {
    postHighScore_3_JNI(text);
  }
}

extern "C" {

void launchUrlJNI(const char* url) {
  bridge::java::callText("launchUrl", url);
}
void tweetJNI(const char* text) {
  bridge::java::callText("tweetKeyWord", text);
}
void facebooJNI(const char* text) {
  bridge::java::callText("facebookKeyWord", text);
}
void openRankingJNI(const char* text) {
  bridge::java::callText("GFopenRanking", text);
}
void postHighScore_1_JNI(const char* text) {
  bridge::java::callText("postHighScore_1", text);
}
void postHighScore_2_JNI(const char* text) {
  bridge::java::callText("postHighScore_2", text);
}
void postHighScore_3_JNI(const char* text) {
  bridge::java::callText("postHighScore_3", text);
}

}  // extern "C"
