package com.vorlane.zendara;

import android.app.Activity;

/**
 * The advertising side of the host as the library calls it: class
 * "com/vorlane/zendara/NativeCodeAst", static methods "()V", entered on the GL thread. Each one
 * hands its request to the UI thread and the installed {@link AdNetworks}; none blocks or throws.
 */
public final class NativeCodeAst {
  private static final String TAG = "NativeCodeAst";

  private static volatile AdNetworks sAds = new LoggingAdNetworks();

  private NativeCodeAst() {}

  /** Installs the ad networks; null goes back to logging only. */
  public static void setAdNetworks(AdNetworks ads) {
    sAds = ads != null ? ads : new LoggingAdNetworks();
  }

  private interface Request {
    void send(AdNetworks ads, Activity activity);
  }

  private static void post(String what, final Request request) {
    UiCalls.post(TAG, what, activity -> request.send(sAds, activity));
  }

  public static void initAstJni() { post("initAst", AdNetworks::initAst); }
  public static void showAstJni() { post("showAst", AdNetworks::showAst); }
  public static void hideAstJni() { post("hideAst", AdNetworks::hideAst); }
  public static void dispAdfuri_topJni() { post("dispAdfuri_top", AdNetworks::dispAdfuri_top); }
  public static void hideAdfuri_topJni() { post("hideAdfuri_top", AdNetworks::hideAdfuri_top); }
  public static void showInstAIDJni() { post("showInstAID", AdNetworks::showInstAID); }
  public static void showWallAstJni() { post("showWallAst", AdNetworks::showWallAst); }
  public static void showWallGameFeatJni() { post("showWallGameFeat", AdNetworks::showWallGameFeat); }
  public static void showInstAdfuriJni() { post("showInstAdfuri", AdNetworks::showInstAdfuri); }
  public static void showPopAmoAdJni() { post("showPopAmoAd", AdNetworks::showPopAmoAd); }
  public static void showExitAIDJni() { post("showExitAID", AdNetworks::showExitAID); }
}
