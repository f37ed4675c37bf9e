#include "platform/local_host/desktop_host.h"

#include <ctime>

#include "engine/engine.h"
#include "platform/local_host/notice.h"
#include "platform/local_host/post_pages.h"
#include "progress/Progress.h"
#include "screens/RankingLayer.h"
#include "screens/SaveNotice.h"
#include "shell/bridge/ShareText.h"

namespace desktop {
std::string NoticeTexts::opening(bool english) {
  return english ? "Opening in your browser" : "ブラウザで開いています";
}

std::string NoticeTexts::addressCopied(bool english) {
  return english ? "The address is on the clipboard:" : "アドレスをコピーしました：";
}

std::string NoticeTexts::copied(bool english) {
  return english ? "Copied — paste it anywhere" : "コピーしました。どこにでも貼り付けできます";
}

std::string NoticeTexts::openingTab(bool english) {
  return english ? "Opening in a new tab" : "新しいタブで開いています";
}

std::string NoticeTexts::tabBlocked(bool english) {
  return english ? "The new tab was blocked." : "新しいタブを開けませんでした。";
}

std::string System::openedNotice(bool english) const {
  return NoticeTexts::opening(english);
}

std::string System::notOpenedNotice(bool english) const {
  return english ? "Your browser could not be opened." : "ブラウザを開けませんでした。";
}

std::string localDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

DesktopHost::DesktopHost(System& system, std::string rankingPath,
                         std::function<std::string()> today)
    : system_(system), today_(std::move(today)), boardFile_(std::move(rankingPath)) {
  if (!today_) today_ = localDate;
  board_ = boardFile_.load();
}

bool DesktopHost::english() const {
  engine::SettingsStore* store = engine::SettingsStore::getInstance();
  return store && progress::languageFlag(*store) == 1;
}

void DesktopHost::advertising(const char* method) {
  const std::string m = method ? method : "";
  // The walls of other apps and games are what the players' buttons ask
  // for (more apps, more games): here they open the publisher's own page of
  // apps, with the notice every link gives.
  if (m == "showWallAstJni" || m == "showWallGameFeatJni") {
    launchUrl(share::addresses().publisherStorePage);
    return;
  }
  // No ads on the desktop; the line is for whoever reads the full log.
  engine::log("desktop: no ads here (%s)", m.c_str());
}

void DesktopHost::openPage(const std::string& url, bool copied) {
  std::string text;
  std::string address;
  if (system_.openUrl(url)) {
    text = system_.openedNotice(english());
  } else {
    engine::logWarn("desktop: could not open %s in a browser", url.c_str());
    if (copied) {
      // The post is what the player wants; its text is on the clipboard.
      text = system_.notOpenedNotice(english());
    } else {
      if (!system_.setClipboard(url)) {
        engine::logWarn("desktop: could not copy %s to the clipboard", url.c_str());
      }
      text = system_.notOpenedNotice(english()) + "\n" + NoticeTexts::addressCopied(english());
      address = url;
    }
  }
  if (copied) text += "\n" + NoticeTexts::copied(english());
  showNotice(text, address);
}

void DesktopHost::launchUrl(const char* url) {
  const std::string address = url ? url : "";
  if (!isOpenableAddress(address)) {
    engine::logWarn("desktop: refused to open \"%s\": not one of the game's addresses",
                    address.c_str());
    return;
  }
  openPage(address, false);
}

void DesktopHost::tweet(const char* text) {
  const std::string post = text ? text : "";
  const bool copied = system_.setClipboard(post);
  if (!copied) engine::logWarn("desktop: could not copy the post to the clipboard");
  openPage(tweetPage(post), copied);
}

void DesktopHost::facebook(const char* text) {
  const std::string post = text ? text : "";
  const bool copied = system_.setClipboard(post);
  if (!copied) engine::logWarn("desktop: could not copy the post to the clipboard");
  openPage(facebookSharePage(share::addresses().appStorePage), copied);
}

void DesktopHost::openRanking() {
  engine::Director* director = engine::Director::getInstance();
  if (!director) return;
  if (engine::Scene* running = director->getRunningScene()) {
    // One board at a time.
    if (running->getChildByTag(RankingLayer::kTag)) return;
  }
  director->pushScene(RankingLayer::scene(board_));
}

void DesktopHost::postHighScore(int kind, int score, const char* /*text*/) {
  // The kinds as the bridge routes them: 1 and 2 best times, any other the
  // completion rate.
  const ranking::Board before = board_;
  if (kind == 1 || kind == 2) {
    if (score < 0 || score > ranking::kMaxMilliseconds) return;
    ranking::addTime(board_, kind, score, today_());
  } else {
    if (score < 0 || score > ranking::kMaxCompletionTenths) return;
    board_.completionTenths = score;
  }
  saveBoard(before);
}

void DesktopHost::takeOverBoard() {
  const ranking::Board mine = board_;
  board_ = boardFile_.load();
  const ranking::Board theirs = board_;
  ranking::mergeBoards(board_, mine);
  if (ranking::toText(board_) != ranking::toText(theirs)) saveBoard(theirs);
}

void DesktopHost::saveBoard(const ranking::Board& before) {
  if (boardFile_.save(board_)) {
    failureTold_ = false;
    return;
  }
  board_ = before;
  if (failureTold_) return;
  engine::Director* director = engine::Director::getInstance();
  engine::Scene* scene = director ? director->getRunningScene() : nullptr;
  if (!scene) return;
  failureTold_ = true;
  SaveNotice::show(scene, SaveNotice::failureText(SaveTrouble::of(boardFile_), english() ? 1 : 0));
}

}  // namespace desktop
