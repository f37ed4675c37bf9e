#include "platform/web/test_hooks.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene_dump.h"
#include "progress/Progress.h"
#include "roster/HumanData.h"

namespace web {

namespace {

std::deque<double>& frameTimes() {
  static std::deque<double>* times = new std::deque<double>();
  return *times;
}

}  // namespace

namespace {

struct FramePixels {
  double frames = 0;  // frames that went by
  double drawn = 0;   // frames that drew anything
  double pixels = 0;  // pixels they redrew
  double full = 0;    // pixels full redraws would have drawn
};

FramePixels& framePixels() {
  static FramePixels counts;
  return counts;
}

struct WorkRow {
  double ms = 0;
  engine::FrameWork work;
};

// Since the last clear; the oldest go once a long run fills it.
std::deque<WorkRow>& workRows() {
  static std::deque<WorkRow>* rows = new std::deque<WorkRow>();
  return *rows;
}

}  // namespace

void recordFramePixels(double pixels, double full) {
  FramePixels& c = framePixels();
  c.frames += 1;
  c.full += full;
  if (pixels > 0) {
    c.drawn += 1;
    c.pixels += pixels;
  }
}

void recordFrameWork(double ms, const engine::FrameWork& work) {
  auto& rows = workRows();
  rows.push_back({ms, work});
  if (rows.size() > 4000) rows.pop_front();
}

void recordFrameTime(double ms) {
  auto& t = frameTimes();
  t.push_back(ms);
  if (t.size() > 600) t.pop_front();
}

}  // namespace web

extern "C" {

// Every node of the running scene, as a JSON array.
EMSCRIPTEN_KEEPALIVE const char* zd_scene() {
  static std::string out;
  out = "[]";
  engine::Director* d = engine::Director::getInstance();
  if (d && d->getRunningScene()) {
    const engine::Size game = web::gameSize();
    const double cssW = EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().width; });
    const double cssH = EM_ASM_DOUBLE({ return Module.canvas.getBoundingClientRect().height; });
    engine::SceneJsonFrame frame;
    frame.scaleX = cssW / game.width;
    frame.scaleY = cssH / game.height;
    frame.topLeft = true;
    frame.height = game.height;
    out = engine::sceneJson(d->getRunningScene(), frame);
  }
  return out.c_str();
}

// The roster name of person `number` (1-based) in the language the game shows.
EMSCRIPTEN_KEEPALIVE const char* zd_person_name(int number) {
  static HumanData* ja = nullptr;
  static HumanData_E* en = nullptr;
  if (!ja) {
    ja = new HumanData();
    ja->Init_Name_Array();
    en = new HumanData_E();
    en->Init_Name_Array();
  }
  if (number < 1 || number > kHumanCount) return "";
  engine::SettingsStore* store = engine::SettingsStore::getInstance();
  const bool english = store && progress::languageFlag(*store) == 1;
  return english ? en->GET_H_NAME(number - 1) : ja->GET_H_NAME(number - 1);
}

EMSCRIPTEN_KEEPALIVE const char* zd_ui_font() {
  return engine::font::uiFontPath().c_str();
}

EMSCRIPTEN_KEEPALIVE void zd_assets_arrived() {
  web::assetsArrived();
}

EMSCRIPTEN_KEEPALIVE void zd_step(double seconds) {
  web::stepFixed(seconds);
}

// The median CPU time of the recent real frames, in milliseconds, and how many.
EMSCRIPTEN_KEEPALIVE double zd_frame_ms_median() {
  std::vector<double> t(web::frameTimes().begin(), web::frameTimes().end());
  if (t.empty()) return -1;
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

EMSCRIPTEN_KEEPALIVE void zd_frame_times_clear() {
  web::frameTimes().clear();
  web::framePixels() = web::FramePixels();
  web::workRows().clear();
}

// Every real frame since the last clear, as the native renderer counts it:
// [CPU ms, draw calls, program switches, texture switches, vertices, pixels
// drawn, pixels blended, pixels cleared, uploads, upload bytes, frame pixels].
EMSCRIPTEN_KEEPALIVE const char* zd_frame_work() {
  static std::string out;
  out = "[";
  char row[320];
  for (const web::WorkRow& r : web::workRows()) {
    const engine::FrameWork& w = r.work;
    std::snprintf(row, sizeof row, "%s[%.3f,%d,%d,%d,%lld,%.0f,%.0f,%.0f,%d,%lld,%.0f]",
                  out.size() > 1 ? "," : "", r.ms, w.drawCalls, w.programSwitches,
                  w.textureSwitches, w.vertices, w.pixelsDrawn, w.pixelsBlended, w.pixelsCleared,
                  w.uploads, w.uploadBytes, w.framePixels);
    out += row;
  }
  out += "]";
  return out.c_str();
}

// Since the last clear: 0 frames, 1 frames that drew, 2 pixels redrawn,
// 3 pixels of full redraws.
EMSCRIPTEN_KEEPALIVE double zd_frame_pixels(int which) {
  const web::FramePixels& c = web::framePixels();
  const double v[] = {c.frames, c.drawn, c.pixels, c.full};
  return which >= 0 && which < 4 ? v[which] : -1;
}

EMSCRIPTEN_KEEPALIVE int zd_store_flushes() {
  engine::SettingsStore* store = engine::SettingsStore::getInstance();
  return store ? store->flushCount() : 0;
}

EMSCRIPTEN_KEEPALIVE int zd_store_int(const char* key) {
  engine::SettingsStore* store = engine::SettingsStore::getInstance();
  return store ? store->getIntegerForKey(key, 0) : 0;
}

}  // extern "C"

extern "C" {

// 1 when person `number` (1-based) is unlocked in the store.
EMSCRIPTEN_KEEPALIVE int zd_unlocked(int number) {
  engine::SettingsStore* store = engine::SettingsStore::getInstance();
  if (!store || number < 1 || number > progress::kPersonCount) return 0;
  return progress::unlockFlag(*store, number - 1) == 1 ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int zd_animating() {
  engine::Director* d = engine::Director::getInstance();
  return d && d->isAnimating() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int zd_gl_reloads() {
  engine::Director* d = engine::Director::getInstance();
  return d ? static_cast<int>(d->getGLReloadCount()) : 0;
}

}  // extern "C"
