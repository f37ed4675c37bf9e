// What a player is told when progress cannot be saved: what happened and
// where, in the game's dialog and language. Shown once per run of failed
// saves, again at the end of a game whose new person could not be saved, and
// in place of the reset's "done" notice when the reset did not reach the disk.
#pragma once

#include <string>

#include "engine/engine.h"

namespace ranking {
class BoardFile;
}

// What went wrong with one saved file (the settings or the ranking board).
struct SaveTrouble {
  std::string path;
  int error = 0;             // errno of the failure
  bool readBlocked = false;  // the file is left alone and nothing is saved over it
  engine::AtomicFile::Problem blockedBy = engine::AtomicFile::Problem::None;
  // The settings keep what failed in memory and save it later; the board
  // shows only what is on disk.
  bool keptInMemory = true;

  static SaveTrouble of(const engine::SettingsStore& store);
  static SaveTrouble of(const ranking::BoardFile& board);
};

class SaveNotice {
 public:
  // Language flag 0 Japanese, 1 English.
  static std::string failureText(const SaveTrouble& trouble, int langFlag);
  static std::string failureText(const engine::SettingsStore& store, int langFlag);
  static std::string resetFailedText(const engine::SettingsStore& store, int langFlag);
  // The reason in words, from the errno and what kept the file from being read.
  static std::string reasonText(const SaveTrouble& trouble, int langFlag);
  static std::string reasonText(const engine::SettingsStore& store, int langFlag);
  // Shows the failure on `parent` when the player has not been told of the
  // current run of failures yet; true when it was shown.
  static bool tellOnce(engine::Node* parent, int langFlag);
  // Shows `text` on `parent` now; OK calls `okAction` of `target`.
  static void show(engine::Node* parent, const std::string& text, engine::Ref* target = nullptr,
                   engine::SEL_NodeHandler okAction = nullptr);
};
