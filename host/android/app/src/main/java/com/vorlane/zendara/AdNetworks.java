package com.vorlane.zendara;

import android.app.Activity;

/**
 * The ad requests of the library, one method per request, called on the UI thread with the live
 * activity. Which networks serve them (and their ids and settings) is up to the app that ships
 * the game: install an implementation with {@link NativeCodeAst#setAdNetworks}. Until then
 * {@link LoggingAdNetworks} only logs, so the game builds and runs without any ad SDK.
 */
public interface AdNetworks {
  /** Once at start-up, before any other request. */
  void initAst(Activity activity);

  /** The banner of the game and the encyclopedia. */
  void showAst(Activity activity);

  void hideAst(Activity activity);

  /** The top banner of the title menu. */
  void dispAdfuri_top(Activity activity);

  void hideAdfuri_top(Activity activity);

  /** Interstitials. */
  void showInstAID(Activity activity);

  void showInstAdfuri(Activity activity);

  /** Ad walls (lists of other apps). */
  void showWallAst(Activity activity);

  void showWallGameFeat(Activity activity);

  /** A pop-up ad. */
  void showPopAmoAd(Activity activity);

  /** The back key on the title menu: an exit ad, usually with the choice to quit. */
  void showExitAID(Activity activity);
}
