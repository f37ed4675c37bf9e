package com.vorlane.zendara;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.util.Log;

/**
 * Links, posts and the ranking board as the library calls them: class
 * "com/vorlane/zendara/zendara" (the lower-case name is the one the library looks up), static
 * methods "(Ljava/lang/String;)V", entered on the GL thread. Each one hands its work to the UI
 * thread; none blocks or throws.
 */
public final class zendara {
  private static final String TAG = "zendara";

  private static volatile Ranking sRanking = new LoggingRanking();

  private zendara() {}

  /** Installs the ranking board; null goes back to logging only. */
  public static void setRanking(Ranking ranking) {
    sRanking = ranking != null ? ranking : new LoggingRanking();
  }

  /** Opens a web page in the browser (or the app that handles it, such as the store). */
  public static void launchUrl(final String url) {
    if (!WebLinks.isWebUrl(url)) {
      Log.w(TAG, "launchUrl: not an http or https address, not opened: " + url);
      return;
    }
    UiCalls.post(
        TAG,
        "launchUrl",
        activity -> {
          Intent view = new Intent(Intent.ACTION_VIEW, Uri.parse(url));
          view.addCategory(Intent.CATEGORY_BROWSABLE);
          start(activity, view, "launchUrl");
        });
  }

  /** The post text for Twitter, complete. */
  public static void tweetKeyWord(String text) {
    share("tweetKeyWord", text);
  }

  /** The post text for Facebook, complete. */
  public static void facebookKeyWord(String text) {
    share("facebookKeyWord", text);
  }

  /** The ranking button; the library sends a placeholder text. */
  public static void GFopenRanking(String unused) {
    UiCalls.post(TAG, "GFopenRanking", activity -> sRanking.openRanking(activity));
  }

  /** A new best time of game type 1, in seconds ("45.678"). */
  public static void postHighScore_1(String score) {
    postScore(1, score);
  }

  /** A new best time of game type 2, in seconds. */
  public static void postHighScore_2(String score) {
    postScore(2, score);
  }

  /** The completion rate after a new unlock, in percent ("27.9"). */
  public static void postHighScore_3(String score) {
    postScore(3, score);
  }

  private static void postScore(final int kind, final String score) {
    if (score == null) {
      Log.w(TAG, "postHighScore_" + kind + ": no score");
      return;
    }
    UiCalls.post(
        TAG, "postHighScore_" + kind, activity -> sRanking.postScore(activity, kind, score));
  }

  // The text goes to whichever app the player picks; the chooser's title is the system's own,
  // in the device language.
  private static void share(final String what, final String text) {
    if (text == null) {
      Log.w(TAG, what + ": no text");
      return;
    }
    UiCalls.post(
        TAG,
        what,
        activity -> {
          Intent send = new Intent(Intent.ACTION_SEND);
          send.setType("text/plain");
          send.putExtra(Intent.EXTRA_TEXT, text);
          start(activity, Intent.createChooser(send, null), what);
        });
  }

  private static void start(Activity activity, Intent intent, String what) {
    try {
      activity.startActivity(intent);
    } catch (ActivityNotFoundException e) {
      Log.w(TAG, what + ": no app can open it");
    }
  }
}
