package com.vorlane.zendara;

import testhost.CallLog;

/** Test stand-in for the advertising host class: records each request. */
public final class NativeCodeAst {
  private NativeCodeAst() {}

  public static void initAstJni() {
    CallLog.record("initAstJni", null);
  }

  public static void showAstJni() {
    CallLog.record("showAstJni", null);
  }

  public static void hideAstJni() {
    CallLog.record("hideAstJni", null);
  }

  public static void dispAdfuri_topJni() {
    CallLog.record("dispAdfuri_topJni", null);
  }

  public static void hideAdfuri_topJni() {
    CallLog.record("hideAdfuri_topJni", null);
  }

  public static void showInstAIDJni() {
    CallLog.record("showInstAIDJni", null);
  }

  public static void showWallAstJni() {
    CallLog.record("showWallAstJni", null);
  }

  public static void showWallGameFeatJni() {
    CallLog.record("showWallGameFeatJni", null);
  }

  public static void showInstAdfuriJni() {
    CallLog.record("showInstAdfuriJni", null);
  }

  public static void showPopAmoAdJni() {
    CallLog.record("showPopAmoAdJni", null);
  }

  public static void showExitAIDJni() {
    CallLog.record("showExitAIDJni", null);
  }
}
