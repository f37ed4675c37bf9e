package com.vorlane.zendara;

import android.app.Activity;
import android.util.Log;

/** The default ad networks: none. Every request is logged and otherwise ignored. */
public class LoggingAdNetworks implements AdNetworks {
  private static final String TAG = "AdNetworks";

  private static void skip(String request) {
    Log.i(TAG, request + ": no ad network installed");
  }

  @Override public void initAst(Activity activity) { skip("initAst"); }
  @Override public void showAst(Activity activity) { skip("showAst"); }
  @Override public void hideAst(Activity activity) { skip("hideAst"); }
  @Override public void dispAdfuri_top(Activity activity) { skip("dispAdfuri_top"); }
  @Override public void hideAdfuri_top(Activity activity) { skip("hideAdfuri_top"); }
  @Override public void showInstAID(Activity activity) { skip("showInstAID"); }
  @Override public void showInstAdfuri(Activity activity) { skip("showInstAdfuri"); }
  @Override public void showWallAst(Activity activity) { skip("showWallAst"); }
  @Override public void showWallGameFeat(Activity activity) { skip("showWallGameFeat"); }
  @Override public void showPopAmoAd(Activity activity) { skip("showPopAmoAd"); }
  @Override public void showExitAID(Activity activity) { skip("showExitAID"); }
}
