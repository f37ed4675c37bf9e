package com.vorlane.zendara;

import android.annotation.TargetApi;
import android.app.Activity;
import android.opengl.GLSurfaceView;
import android.os.Build;
import android.os.Bundle;
import android.view.MotionEvent;
import android.window.OnBackInvokedDispatcher;
import java.lang.ref.WeakReference;
import java.util.Locale;

/**
 * The game's one activity: a GL ES 2.0 surface that the library draws into. Touches (the first
 * finger), the back key and pause/resume are queued to the GL thread, where the whole game runs.
 */
public class ZendaraActivity extends Activity {
  static {
    System.loadLibrary("zendara");
  }

  // The host classes reach the activity through this; it never keeps one alive.
  private static volatile WeakReference<ZendaraActivity> sCurrent = new WeakReference<>(null);

  private GLSurfaceView view;
  private final SingleTouch touch = new SingleTouch();
  private final SingleTouch.Sink toGame = this::queueTouch;

  /** The running activity, or null when there is none (finishing, destroyed, not yet made). */
  static Activity current() {
    ZendaraActivity activity = sCurrent.get();
    if (activity == null || activity.isFinishing() || activity.isDestroyed()) return null;
    return activity;
  }

  @Override
  protected void onCreate(Bundle savedInstanceState) {
    super.onCreate(savedInstanceState);
    sCurrent = new WeakReference<>(this);

    GameFiles files = GameFiles.prepare(this);
    // The game follows the device language at every start of the process.
    String language = Locale.getDefault().getLanguage();

    view = new GLSurfaceView(this);
    view.setEGLContextClientVersion(2);
    // A paused activity gives its context up, so the library's reload after a lost context is
    // the path that always runs, not a rare one.
    view.setPreserveEGLContextOnPause(false);
    view.setRenderer(
        new ZendaraRenderer(
            files, language, (w, h) -> runOnUiThread(() -> pinSurfaceSize(w, h))));
    if (ZendaraRenderer.gameWidth() > 0) {
      pinSurfaceSize(ZendaraRenderer.gameWidth(), ZendaraRenderer.gameHeight());
    }
    view.setKeepScreenOn(true);
    view.setOnTouchListener((v, event) -> onTouch(event));
    setContentView(view);

    if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.TIRAMISU) {
      BackKey33.register(this);
    }
  }

  @Override
  protected void onResume() {
    super.onResume();
    view.onResume();
    view.queueEvent(ZendaraActivity::nativeOnResume);
  }

  @Override
  protected void onPause() {
    super.onPause();
    touch.cancel(toGame);
    // Queued before the view pauses, so it runs while the GL thread still does.
    view.queueEvent(ZendaraActivity::nativeOnPause);
    view.onPause();
  }

  @Override
  protected void onDestroy() {
    if (sCurrent.get() == this) sCurrent = new WeakReference<>(null);
    super.onDestroy();
  }

  // Before API 33 the back key arrives here; from 33 on the dispatcher's callback gets it instead
  // (the manifest opts in), and this is not called.
  @SuppressWarnings("deprecation")
  @Override
  public void onBackPressed() {
    queueBack();
  }

  private void queueBack() {
    // The game decides what back means (the title shows its exit ad); the activity never
    // finishes on its own.
    view.queueEvent(ZendaraActivity::nativeKeyBack);
  }

  // The game keeps the first size of the process; a later view of another size shows the
  // same surface scaled, rather than a game laid out for a size it no longer has.
  private void pinSurfaceSize(int width, int height) {
    if (view != null && width > 0 && height > 0) view.getHolder().setFixedSize(width, height);
  }

  private boolean onTouch(MotionEvent event) {
    int gameW = ZendaraRenderer.gameWidth();
    int gameH = ZendaraRenderer.gameHeight();
    int viewW = view.getWidth();
    int viewH = view.getHeight();
    float sx = gameW > 0 && viewW > 0 ? (float) gameW / viewW : 1f;
    float sy = gameH > 0 && viewH > 0 ? (float) gameH / viewH : 1f;
    switch (event.getActionMasked()) {
      case MotionEvent.ACTION_DOWN: {
        int i = event.getActionIndex();
        touch.down(event.getPointerId(i), event.getX(i) * sx, event.getY(i) * sy, toGame);
        break;
      }
      case MotionEvent.ACTION_MOVE: {
        int i = touch.isTracking() ? event.findPointerIndex(touch.pointerId()) : -1;
        if (i >= 0) touch.move(event.getX(i) * sx, event.getY(i) * sy, toGame);
        break;
      }
      case MotionEvent.ACTION_POINTER_UP:
      case MotionEvent.ACTION_UP: {
        int i = event.getActionIndex();
        touch.up(event.getPointerId(i), event.getX(i) * sx, event.getY(i) * sy, toGame);
        break;
      }
      case MotionEvent.ACTION_CANCEL:
        touch.cancel(toGame);
        break;
      default:
        // Later fingers going down are not the game's.
        break;
    }
    return true;
  }

  private void queueTouch(final int phase, final int id, final float x, final float y) {
    view.queueEvent(
        () -> {
          switch (phase) {
            case SingleTouch.BEGIN:
              nativeTouchesBegin(id, x, y);
              break;
            case SingleTouch.MOVE:
              nativeTouchesMove(id, x, y);
              break;
            case SingleTouch.END:
              nativeTouchesEnd(id, x, y);
              break;
            default:
              nativeTouchesCancel(id, x, y);
              break;
          }
        });
  }

  // Kept apart so that older releases never load the API 33 types.
  @TargetApi(33)
  private static final class BackKey33 {
    static void register(final ZendaraActivity activity) {
      activity
          .getOnBackInvokedDispatcher()
          .registerOnBackInvokedCallback(
              OnBackInvokedDispatcher.PRIORITY_DEFAULT, activity::queueBack);
    }
  }

  // Surface pixels from the upper left; the library turns them into its own coordinates.
  private static native void nativeTouchesBegin(int id, float x, float y);

  private static native void nativeTouchesMove(int id, float x, float y);

  private static native void nativeTouchesEnd(int id, float x, float y);

  private static native void nativeTouchesCancel(int id, float x, float y);

  private static native void nativeKeyBack();

  private static native void nativeOnPause();

  private static native void nativeOnResume();
}
