package com.vorlane.zendara;

import testhost.CallLog;

/** Test stand-in for the host activity's text methods: records each call and its text. */
public final class zendara {
  private zendara() {}

  public static void launchUrl(String text) {
    CallLog.record("launchUrl", text);
  }

  public static void tweetKeyWord(String text) {
    CallLog.record("tweetKeyWord", text);
  }

  public static void facebookKeyWord(String text) {
    CallLog.record("facebookKeyWord", text);
  }

  public static void GFopenRanking(String text) {
    CallLog.record("GFopenRanking", text);
  }

  public static void postHighScore_1(String text) {
    CallLog.record("postHighScore_1", text);
  }

  public static void postHighScore_2(String text) {
    CallLog.record("postHighScore_2", text);
  }

  public static void postHighScore_3(String text) {
    CallLog.record("postHighScore_3", text);
  }
}
