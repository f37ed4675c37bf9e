// Everything that carries a text to the Java host (links, posts, ranking):
// static calls on "com/vorlane/zendara/zendara", each "(Ljava/lang/String;)V".
#pragma once

class NetLauncher {
 public:
  // The address goes through a zeroed 256-byte buffer: a longer one is cut
  // after at most 255 bytes, at a character boundary.
  static void launchUrl(const char* url);
  static void tweetUrl(const char* text);
  static void facebookUrl(const char* text);
  static void openRanking();
  // kind 1, 2: best time in milliseconds; kind 3: completion in tenths of a percent.
  static void postHighScore(int kind, int score);
  // The text postHighScore sends for a kind and score ("45.678", "27.9").
  static void scoreText(int kind, int score, char* out, unsigned outSize);
};

extern "C" {
void launchUrlJNI(const char* url);
void tweetJNI(const char* text);
void facebooJNI(const char* text);
void openRankingJNI(const char* text);
void postHighScore_1_JNI(const char* text);
void postHighScore_2_JNI(const char* text);
void postHighScore_3_JNI(const char* text);
}
