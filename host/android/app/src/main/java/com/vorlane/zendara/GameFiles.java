package com.vorlane.zendara;

import android.content.Context;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.util.Log;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

/**
 * The library reads its pictures, sounds and font by path, so the APK's assets are copied to the
 * files folder: the game's files (flat, at the top of the APK's assets) to files/assets/, a font
 * shipped under assets/fonts/ to files/fonts/. This happens once per install or update, on a
 * worker thread started with the activity; the renderer waits for it before the library starts.
 *
 * <p>Each folder is filled under a temporary name and renamed into place, and the stamp of the
 * install is written last, so a copy cut short is simply done again at the next start.
 */
final class GameFiles {
  private static final String TAG = "zendara";
  private static final String STAMP = "assets.stamp";

  private static GameFiles sInstance;

  private final Context context;
  private final File filesDir;
  private final Thread worker;
  private volatile boolean ok;

  /** The one copy of the process, started on first use. */
  static synchronized GameFiles prepare(Context anyContext) {
    if (sInstance == null) {
      sInstance = new GameFiles(anyContext.getApplicationContext());
      sInstance.worker.start();
    }
    return sInstance;
  }

  private GameFiles(Context context) {
    this.context = context;
    this.filesDir = context.getFilesDir();
    this.worker = new Thread(() -> ok = copyIfNeeded(), "zendara-assets");
  }

  String filesPath() {
    return filesDir.getAbsolutePath();
  }

  /** Blocks until the copy is done; false when it failed (the game then logs each missing file). */
  boolean await() {
    boolean interrupted = false;
    while (worker.isAlive()) {
      try {
        worker.join();
      } catch (InterruptedException e) {
        interrupted = true;
      }
    }
    if (interrupted) Thread.currentThread().interrupt();
    return ok;
  }

  private boolean copyIfNeeded() {
    String stamp = installStamp();
    File stampFile = new File(filesDir, STAMP);
    File assets = new File(filesDir, "assets");
    if (stamp != null && assets.isDirectory() && stamp.equals(readText(stampFile))) return true;

    long start = System.nanoTime();
    AssetManager apk = context.getAssets();
    boolean copied = copyFolder(apk, "", assets) && copyFolder(apk, "fonts", new File(filesDir, "fonts"));
    if (copied && stamp != null) copied = writeText(stampFile, stamp);
    Log.i(TAG, "assets " + (copied ? "copied" : "only partly copied") + " in "
        + (System.nanoTime() - start) / 1000000 + " ms");
    return copied;
  }

  // The install's own time stamp changes with every install and update, also of debug builds
  // that keep their version code.
  @SuppressWarnings("deprecation")
  private String installStamp() {
    try {
      PackageInfo info = context.getPackageManager().getPackageInfo(context.getPackageName(), 0);
      return Long.toString(info.lastUpdateTime);
    } catch (PackageManager.NameNotFoundException e) {
      return null;
    }
  }

  // Copies the files directly in one APK folder; sub-folders are skipped (the framework lists
  // folders of its own at the top, and the game's files lie flat).
  private static boolean copyFolder(AssetManager apk, String apkDir, File target) {
    File fresh = new File(target.getPath() + ".new");
    deleteTree(fresh);
    if (!fresh.mkdirs()) {
      Log.e(TAG, "cannot make " + fresh);
      return false;
    }
    try {
      String[] names = apk.list(apkDir);
      if (names != null) {
        for (String name : names) {
          String path = apkDir.isEmpty() ? name : apkDir + "/" + name;
          String[] children = apk.list(path);
          if (children != null && children.length > 0) continue;
          copyFile(apk, path, new File(fresh, name));
        }
      }
    } catch (IOException e) {
      Log.e(TAG, "copying the assets of '" + apkDir + "' failed", e);
      deleteTree(fresh);
      return false;
    }
    deleteTree(target);
    if (!fresh.renameTo(target)) {
      Log.e(TAG, "cannot rename " + fresh + " to " + target);
      return false;
    }
    return true;
  }

  private static void copyFile(AssetManager apk, String path, File out) throws IOException {
    byte[] buffer = new byte[64 * 1024];
    try (InputStream in = apk.open(path);
        OutputStream to = new FileOutputStream(out)) {
      for (int n; (n = in.read(buffer)) > 0; ) to.write(buffer, 0, n);
    }
  }

  private static void deleteTree(File file) {
    File[] children = file.listFiles();
    if (children != null) {
      for (File child : children) deleteTree(child);
    }
    if (file.exists() && !file.delete()) Log.w(TAG, "cannot delete " + file);
  }

  private static String readText(File file) {
    if (!file.isFile()) return null;
    byte[] buffer = new byte[64];
    try (InputStream in = new FileInputStream(file)) {
      int n = in.read(buffer);
      return n > 0 ? new String(buffer, 0, n, StandardCharsets.UTF_8) : "";
    } catch (IOException e) {
      return null;
    }
  }

  private static boolean writeText(File file, String text) {
    File fresh = new File(file.getPath() + ".new");
    try (OutputStream out = new FileOutputStream(fresh)) {
      out.write(text.getBytes(StandardCharsets.UTF_8));
    } catch (IOException e) {
      Log.e(TAG, "cannot write " + fresh, e);
      return false;
    }
    return fresh.renameTo(file);
  }
}
