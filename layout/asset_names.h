// Every picture and sound the game loads by name, with the size the screens
// assume (their table is layout/Pictures.h). The generator makes exactly these
// files; the asset tests check them.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "layout/Pictures.h"
#include "roster/Portrait.h"

namespace assets {

struct PictureAsset {
  PictureAsset(std::string file, int w, int h) : name(std::move(file)), width(w), height(h) {}
  // A picture of one of the sizes the screens scale by.
  PictureAsset(std::string file, layout::PictureSize size)
      : PictureAsset(std::move(file), size.width, size.height) {}
  std::string name;
  int width;
  int height;
};

struct SoundAsset {
  const char* name;
  double minSeconds;  // plausible length, checked from the MP3 frame count
  double maxSeconds;
  bool loops;  // played looped: must join end to start without a click
};

inline constexpr int kPortraitCount = 111;
inline constexpr int kRankLevels = 21;  // levels 0 (master) to 20 (10 kyu)
inline constexpr int kLoseCaptions = 5;

// The portrait of person number 1 to 111, named as the screens name it.
inline std::string portraitName(int personNumber) {
  return roster::portraitFile(personNumber);
}

// "SH_JP_%02d.png" for levels 0 to 20.
inline std::string rankBadgeName(int level) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "SH_JP_%02d.png", level);
  return buf;
}

// lose_caption_ja_1.png .. lose_caption_en_5.png; k from 1 to 5.
inline std::string loseCaptionName(bool english, int k) {
  return std::string(english ? "lose_caption_en_" : "lose_caption_ja_") + std::to_string(k) +
         ".png";
}

// The pictures with fixed names (portraits, badges and captions are added by
// allPictures below).
inline const std::vector<PictureAsset>& fixedPictures() {
  static const std::vector<PictureAsset> list = {
      // Game board
      {"nazo1.png", layout::kPortrait},
      {"nazo2.png", layout::kPortrait},
      {"100_black.png", layout::kPortrait},
      {"batsu.png", layout::kPortrait},
      {"MINUS_5.png", layout::kSmallButton},
      {"CD_3.png", layout::kRound},
      {"CD_2.png", layout::kRound},
      {"CD_1.png", layout::kRound},
      {"MEDAL_1.png", layout::kRound},
      {"MEDAL_2.png", layout::kRound},
      {"MEDAL_3.png", layout::kRound},
      {"ZUKAN_TSUIKA_J.png", layout::kRound},
      {"HANKO_WOOD.png", layout::kStampWood},
      {"kakejiku.png", layout::kLoseScroll},
      // Full-screen backgrounds
      {"Black_BG.png", layout::kBackground},
      {"or1.png", layout::kBackground},
      {"or2.png", layout::kBackground},
      {"or4.png", layout::kBackground},
      {"or5.png", layout::kBackground},
      {"title_bg.png", layout::kBackground},
      {"title_portrait.png", layout::kTitlePortrait},
      {"title_portrait_wink.png", layout::kTitlePortrait},
      // Icon buttons
      {"QV_BTN_BK.png", layout::kIconButton},
      {"QV_BTN_S_ON.png", layout::kIconButton},
      {"QV_BTN_S_OFF2.png", layout::kIconButton},
      {"QV_BTN_OUKAN.png", layout::kIconButton},
      {"QV_BTN_GAME.png", layout::kIconButton},
      {"QV_BTN_SETTING.png", layout::kIconButton},
      {"QV_BTN_QUES.png", layout::kIconButton},
      {"QV_BTN_123.png", layout::kIconButton},
      {"QV_BTN_TW.png", layout::kIconButton},
      {"QV_BTN_FACEBOOK.png", layout::kIconButton},
      {"ZENMEN_OSUSUME.png", layout::kIconButton},
      {"ZENMEN_APP.png", layout::kIconButton},
      {"ZENMEN_OMOSHIRO.png", layout::kIconButton},
      {"ZENMEN_GAME.png", layout::kIconButton},
      // Dialog
      {"QV_BTN_OK.png", layout::kSmallButton},
      {"QV_BTN_CANCEL.png", layout::kSmallButton},
      {"QV_BTN_TW_50.png", layout::kSmallButton},
      {"QV_BTN_FB_50.png", layout::kSmallButton},
      {"MordalFrame.png", layout::kDialogFrame},
      // Labelled-button backgrounds and plates
      {"btn052_01.png", layout::kLabelledButton},
      {"btn052_08.png", layout::kLabelledButton},
      {"btn052_03.png", layout::kLabelledButton},
      {"btn052_03_PUSH.png", layout::kLabelledButton},
      {"btn057_10.png", layout::kPlate},
      {"TOUMEI_200.png", layout::kRound},
      // Title
      {"Tovira.png", layout::kLogo},
      {"Tovira_EN.png", layout::kLogo},
      {"GAMEDE.png", layout::kSubtitle},
      {"GAMEDE_E.png", layout::kSubtitle},
      {"PROMO_1.png", layout::kRound},
      {"PROMO_1_EN.png", layout::kRound},
      {"PROMO_2.png", layout::kRound},
      // Settings
      {"RUFERA_MARU_0.png", layout::kRound},
      {"RUFERA_MARU_1.png", layout::kRound},
      {"RUFERA_MARU_EN_0.png", layout::kRound},
      {"RUFERA_MARU_EN_1.png", layout::kRound},
      {"PUBLISHER_LOGO.png", layout::kRound},
      {"PUBLISHER_WEB.png", layout::kRound},
      // Help
      {"help_illust.png", layout::kHelpPanel},
      {"help_caption_ja.png", layout::kHelpPanel},
      {"help_caption_en.png", layout::kHelpPanel},
      {"help_text_ja.png", layout::kHelpText},
      {"help_text_en.png", layout::kHelpText},
      // Desktop entry and launcher, the tile beside the frame in a wide window
      {"app_icon.png", 512, 512},
      {"side_pattern.png", 256, 256},
  };
  return list;
}

inline std::vector<PictureAsset> allPictures() {
  std::vector<PictureAsset> list;
  for (int n = 1; n <= kPortraitCount; ++n) {
    list.push_back({portraitName(n), layout::kPortrait});
  }
  for (int level = 0; level < kRankLevels; ++level)
    list.push_back({rankBadgeName(level), layout::kRound});
  for (int lang = 0; lang < 2; ++lang) {
    for (int k = 1; k <= kLoseCaptions; ++k)
      list.push_back({loseCaptionName(lang == 1, k), layout::kLoseCaption});
  }
  const auto& fixed = fixedPictures();
  list.insert(list.end(), fixed.begin(), fixed.end());
  return list;
}

inline const std::vector<SoundAsset>& allSounds() {
  static const std::vector<SoundAsset> list = {
      {"bt1.mp3", 0.05, 0.5, false},          // click
      {"button58.mp3", 0.05, 0.8, false},     // countdown beep, correct face
      {"button56.mp3", 0.05, 1.0, false},     // wrong face
      {"medal.mp3", 0.5, 3.0, false},         // medal appears
      {"hanko.mp3", 0.1, 1.5, false},         // seal stamped
      {"one01.mp3", 0.5, 3.0, false},         // start chime
      {"soundlogo30.mp3", 2.0, 5.0, false},   // win fanfare
      {"jazzjingle.mp3", 20.0, 40.0, false},  // title tune, played once
      {"endtheme.mp3", 20.0, 40.0, false},    // lost game
      {"1384.mp3", 15.0, 60.0, true},         // game music
      {"640.mp3", 15.0, 60.0, true},          // encyclopedia music
  };
  return list;
}

// The web page plays its tunes (every sound of two seconds or more) through
// a phone's speaker: they go there in mono at this bit rate and sample rate
// (16 kHz of treble, more than the speaker gives); effects stay as made.
inline constexpr int kWebTuneKbps = 40;
inline constexpr int kWebTuneRate = 32000;
inline bool isTune(const SoundAsset& s) {
  return s.minSeconds >= 2.0;
}

// Pictures only the desktop program loads (its launcher's icon, the tile
// beside its frame): the web page does without them.
inline bool desktopOnly(const std::string& name) {
  return name == "app_icon.png" || name == "side_pattern.png";
}

// Written next to the assets for people to look at; the game never loads it.
inline constexpr const char* kContactSheet = "contact_sheet.png";

}  // namespace assets
