#include "shell/bridge/NativeCodeAst.h"

#include "engine/log.h"
#include "shell/bridge/JavaHost.h"
#include "shell/bridge/NativeHost.h"

namespace {

const char* const kAstClass = "com/vorlane/zendara/NativeCodeAst";

void callAstMethod(const char* method) {
  if (bridge::NativeHost* host = bridge::handOverHost()) {
    host->advertising(method);
    return;
  }
  bridge::java::callVoid(kAstClass, method);
}

}  // namespace

namespace AstExt {

void NativeCodeAst::initAst() {
  engine::log("NativeCodeAst::initAst()=========");
  NativeCodeAstJni::initAstJni();
}

void NativeCodeAst::showAst() {
  engine::log("NativeCodeAst::showAst()=========");
  NativeCodeAstJni::showAstJni();
}

void NativeCodeAst::hideAst() {
  engine::log("NativeCodeAst::hideAst()=========");
  NativeCodeAstJni::hideAstJni();
}

void NativeCodeAst::dispAdfuri_top() {
  engine::log("NativeCodeAst::dispAdfuri_top()=========");
  NativeCodeAstJni::dispAdfuri_topJni();
}

void NativeCodeAst::hideAdfuri_top() {
  engine::log("NativeCodeAst::hideAdfuri_top()=========");
  NativeCodeAstJni::hideAdfuri_topJni();
}

void NativeCodeAst::showInstAID() {
  engine::log("NativeCodeAst::showInstAID()=========");
  NativeCodeAstJni::showInstAIDJni();
}

void NativeCodeAst::showWallAst() {
  engine::log("NativeCodeAst::showWallAst()=========");
  NativeCodeAstJni::showWallAstJni();
}

void NativeCodeAst::showWallGameFeat() {
  engine::log("NativeCodeAst::showWallGameFeat()=========");
  NativeCodeAstJni::showWallGameFeatJni();
}

void NativeCodeAst::showInstAdfuri() {
  engine::log("NativeCodeAst::showInstAdfuri()=========");
  NativeCodeAstJni::showInstAdfuriJni();
}

void NativeCodeAst::showPopAmoAd() {
  engine::log("NativeCodeAst::showPopAmoAd()=========");
  NativeCodeAstJni::showPopAmoAdJni();
}

void NativeCodeAst::showExitAID() {
  engine::log("NativeCodeAst::showExitAID()=========");
  NativeCodeAstJni::showExitAIDJni();
}

}  // namespace AstExt

namespace NativeCodeAstJni {

void initAstJni() {
  callAstMethod("initAstJni");
}
void showAstJni() {
  callAstMethod("showAstJni");
}
void hideAstJni() {
  callAstMethod("hideAstJni");
}
void dispAdfuri_topJni() {
  callAstMethod("dispAdfuri_topJni");
}
void hideAdfuri_topJni() {
  callAstMethod("hideAdfuri_topJni");
}
void showInstAIDJni() {
  callAstMethod("showInstAIDJni");
}
void showWallAstJni() {
  callAstMethod("showWallAstJni");
}
void showWallGameFeatJni() {
  callAstMethod("showWallGameFeatJni");
}
void showInstAdfuriJni() {
  callAstMethod("showInstAdfuriJni");
}
void showPopAmoAdJni() {
  callAstMethod("showPopAmoAdJni");
}
void showExitAIDJni() {
  callAstMethod("showExitAIDJni");
}

}  // namespace NativeCodeAstJni
