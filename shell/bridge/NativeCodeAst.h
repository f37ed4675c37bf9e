// Advertising requests to the Java host: fire-and-forget static calls on
// "com/vorlane/zendara/NativeCodeAst", each "()V". Without a VM or a host
// class every call only logs.
#pragma once

namespace AstExt {

class NativeCodeAst {
 public:
  static void initAst();
  static void showAst();
  static void hideAst();
  static void dispAdfuri_top();
  static void hideAdfuri_top();
  static void showInstAID();
  static void showWallAst();
  static void showWallGameFeat();
  static void showInstAdfuri();
  static void showPopAmoAd();
  static void showExitAID();
};

}  // namespace AstExt

// The JNI half: one function per host method.
namespace NativeCodeAstJni {
void initAstJni();
void showAstJni();
void hideAstJni();
void dispAdfuri_topJni();
void hideAdfuri_topJni();
void showInstAIDJni();
void showWallAstJni();
void showWallGameFeatJni();
void showInstAdfuriJni();
void showPopAmoAdJni();
void showExitAIDJni();
}  // namespace NativeCodeAstJni
