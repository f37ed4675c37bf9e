// The page's side of the saved data. The folder lives in IndexedDB and only
// the tab that holds the writer's lock saves it (page.js): a save the
// browser refused is told in the game as on the desktop, and a tab that
// becomes the writer folds what the other tab saved into its own progress
// before it saves, so neither tab's unlocks are lost.
#include <emscripten.h>

#include <cerrno>

#include "engine/engine.h"
#include "platform/web/test_hooks.h"
#include "progress/Progress.h"
#include "screens/SaveNotice.h"

extern "C" {

// IndexedDB refused the last save (`quota`: its quota is used up).
EMSCRIPTEN_KEEPALIVE void zd_storage_refused(int quota) {
  engine::SettingsStore* store = engine::SettingsStore::getInstance();
  store->reportRefusedSave(quota ? EDQUOT : EIO);
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = director ? director->getRunningScene() : nullptr;
  if (scene) SaveNotice::tellOnce(scene, progress::languageFlag(*store));
}

// The writer's lock came to this tab; /data now holds what the last writer
// saved.
EMSCRIPTEN_KEEPALIVE void zd_storage_take_over() {
  engine::SettingsStore* store = engine::SettingsStore::getInstance();
  const engine::SettingsStore theirs(store->filePath());
  progress::mergeProgress(*store, theirs);
  store->flush();
  web::takeOverBoard();
}

// For the browser test: person `number` (1..111) won, as a game would save it.
EMSCRIPTEN_KEEPALIVE int zd_test_unlock(int number) {
  if (number < 1 || number > progress::kPersonCount) return 0;
  return progress::recordUnlock(*engine::SettingsStore::getInstance(), number - 1) ? 1 : 0;
}

}  // extern "C"
