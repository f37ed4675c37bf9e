package com.vorlane.zendara;

import android.opengl.GLSurfaceView;
import android.util.Log;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The GL thread's side of the host. The first surface of the process sets the library up and
 * starts the game with its size; every later GL context (after a pause, or in a new activity of
 * the same process) only gets nativeInit again, which reloads the GL resources and keeps the
 * scenes. The game keeps the first size for the life of the process: the activity pins the
 * surface to it, and touches are scaled to it.
 */
final class ZendaraRenderer implements GLSurfaceView.Renderer {
  private static final String TAG = "zendara";

  /** Told the game's size once, on the GL thread. */
  interface SizeListener {
    void onGameSize(int width, int height);
  }

  private static volatile boolean sSetUp;
  private static volatile int sGameWidth;
  private static volatile int sGameHeight;

  private final GameFiles files;
  private final String language;
  private final SizeListener sizeListener;
  // GL thread only: nativeInit ran for the current context.
  private boolean started;

  ZendaraRenderer(GameFiles files, String language, SizeListener sizeListener) {
    this.files = files;
    this.language = language;
    this.sizeListener = sizeListener;
  }

  /** The game's size in pixels, 0 until the first surface. */
  static int gameWidth() {
    return sGameWidth;
  }

  static int gameHeight() {
    return sGameHeight;
  }

  @Override
  public void onSurfaceCreated(GL10 gl, EGLConfig config) {
    // A new context: nothing of the old one survives, the library must be told.
    started = false;
  }

  @Override
  public void onSurfaceChanged(GL10 gl, int width, int height) {
    if (started) {
      if (width != sGameWidth || height != sGameHeight) {
        Log.i(TAG, "surface " + width + "x" + height + "; the game stays "
            + sGameWidth + "x" + sGameHeight);
      }
      return;
    }
    if (!sSetUp) {
      if (!files.await()) Log.e(TAG, "the assets were not all copied; some may be missing");
      nativeSetup(files.filesPath(), language, width, height);
      sGameWidth = width;
      sGameHeight = height;
      sSetUp = true;
      sizeListener.onGameSize(width, height);
    }
    nativeInit(sGameWidth, sGameHeight);
    started = true;
  }

  @Override
  public void onDrawFrame(GL10 gl) {
    if (started) nativeRender();
  }

  private native void nativeSetup(String filesDir, String language, int width, int height);

  private native void nativeInit(int width, int height);

  private native void nativeRender();
}
