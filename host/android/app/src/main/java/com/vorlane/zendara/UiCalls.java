package com.vorlane.zendara;

import android.app.Activity;
import android.os.Handler;
import android.os.Looper;
import android.util.Log;

/**
 * The library calls the host on its GL thread; ads, intents and dialogs belong on the UI thread.
 * Each call is posted there and runs with the activity of the moment, or is dropped with a log
 * line when there is none. Nothing thrown here may travel back into the library's JNI call.
 */
final class UiCalls {
  interface Task {
    void run(Activity activity);
  }

  private static final Handler MAIN = new Handler(Looper.getMainLooper());

  private UiCalls() {}

  static void post(final String tag, final String what, final Task task) {
    try {
      MAIN.post(
          () -> {
            Activity activity = ZendaraActivity.current();
            if (activity == null) {
              Log.w(tag, what + ": no activity, dropped");
              return;
            }
            try {
              task.run(activity);
            } catch (RuntimeException e) {
              Log.e(tag, what + " failed", e);
            }
          });
    } catch (RuntimeException e) {
      Log.e(tag, what + ": could not reach the UI thread", e);
    }
  }
}
