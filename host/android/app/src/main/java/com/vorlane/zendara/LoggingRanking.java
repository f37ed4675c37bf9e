package com.vorlane.zendara;

import android.app.Activity;
import android.util.Log;

/** The default ranking board: none. Requests are logged and otherwise ignored. */
public class LoggingRanking implements Ranking {
  private static final String TAG = "Ranking";

  @Override
  public void openRanking(Activity activity) {
    Log.i(TAG, "openRanking: no ranking board installed");
  }

  @Override
  public void postScore(Activity activity, int kind, String score) {
    Log.i(TAG, "postScore kind=" + kind + " score=" + score + ": no ranking board installed");
  }
}
