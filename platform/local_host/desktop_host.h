// The desktop's answer to the bridge's requests: links open in the browser,
// posts open the services' web pages with the text also on the clipboard,
// best times go to a local ranking board, the buttons for more apps and games
// open the publisher's page of apps, and there are no ads. What the
// system does (open an address, fill the clipboard) is behind System, so
// tests and the screenshot tour run it without a desktop.
#pragma once

#include <functional>
#include <string>

#include "progress/RankingBoard.h"
#include "shell/bridge/NativeHost.h"

namespace desktop {

class System {
 public:
  virtual ~System() = default;
  // False when the address could not be handed to a browser.
  virtual bool openUrl(const std::string& url) = 0;
  virtual bool setClipboard(const std::string& text) = 0;
  // What the notice says when an address went to a browser, and when it
  // could not: the desktop's words; a host inside a browser has its own.
  virtual std::string openedNotice(bool english) const;
  virtual std::string notOpenedNotice(bool english) const;
};

// The texts of the notices, by language flag (0 Japanese, 1 English).
struct NoticeTexts {
  static std::string opening(bool english);
  static std::string addressCopied(bool english);  // the address follows it
  static std::string copied(bool english);
  // The page's: its links open in a new tab of the browser it runs in.
  static std::string openingTab(bool english);
  static std::string tabBlocked(bool english);
};

class DesktopHost : public bridge::NativeHost {
 public:
  // The board lives in `rankingPath`; `today` gives the date of a post
  // ("2026-12-23"), local time when empty.
  DesktopHost(System& system, std::string rankingPath,
              std::function<std::string()> today = nullptr);

  void advertising(const char* method) override;
  void launchUrl(const char* url) override;
  void tweet(const char* text) override;
  void facebook(const char* text) override;
  void openRanking() override;
  void postHighScore(int kind, int score, const char* text) override;

  // What the board file holds: a time whose save failed is not on it.
  const ranking::Board& board() const { return board_; }
  ranking::BoardFile& boardFile() { return boardFile_; }
  // Another writer of the folder has gone (a tab of the page): reads the
  // board it left, adds this host's times to it and saves.
  void takeOverBoard();

 private:
  bool english() const;
  // Opens a page, then tells the player what happened; `copied` adds that
  // the post's text is on the clipboard.
  void openPage(const std::string& url, bool copied);
  // Saves the board; when that fails, puts back `before` and tells the
  // player once per run of failures.
  void saveBoard(const ranking::Board& before);

  System& system_;
  std::function<std::string()> today_;
  ranking::BoardFile boardFile_;
  ranking::Board board_;
  bool failureTold_ = false;
};

// Today's date in local time, "YYYY-MM-DD".
std::string localDate();

}  // namespace desktop
