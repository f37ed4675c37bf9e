// The web's answer to the bridge: the desktop's host (links and posts in a
// new tab, the local ranking board, no ads), with the browser doing what the
// desktop's system does.
#include <emscripten.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "platform/local_host/desktop_host.h"
#include "platform/web/test_hooks.h"

extern "C" {
int zd_js_open_url(const char* url);
int zd_js_set_clipboard(const char* text);
void zd_js_save_data();
}

namespace web {

namespace {

class BrowserSystem : public desktop::System {
 public:
  bool openUrl(const std::string& url) override { return zd_js_open_url(url.c_str()) != 0; }
  bool setClipboard(const std::string& text) override {
    return zd_js_set_clipboard(text.c_str()) != 0;
  }
  // The player is in a browser already: links go to a new tab of it.
  std::string openedNotice(bool english) const override {
    return desktop::NoticeTexts::openingTab(english);
  }
  std::string notOpenedNotice(bool english) const override {
    return desktop::NoticeTexts::tabBlocked(english);
  }
};

// The ranking board is a file of the data folder: after a new time is on
// it, the folder goes to IndexedDB like the settings do.
class WebHost : public bridge::NativeHost {
 public:
  WebHost() : host_(system_, "/data/ranking.txt") {}
  void advertising(const char* method) override { host_.advertising(method); }
  void launchUrl(const char* url) override { host_.launchUrl(url); }
  void tweet(const char* text) override { host_.tweet(text); }
  void facebook(const char* text) override { host_.facebook(text); }
  void openRanking() override { host_.openRanking(); }
  void postHighScore(int kind, int score, const char* text) override {
    host_.postHighScore(kind, score, text);
    zd_js_save_data();
  }
  void takeOverBoard() {
    host_.takeOverBoard();
    zd_js_save_data();
  }

 private:
  BrowserSystem system_;
  desktop::DesktopHost host_;
};

WebHost* g_host = nullptr;

}  // namespace

void installHost() {
  if (!g_host) g_host = new WebHost();
  bridge::setNativeHost(g_host);
}

void takeOverBoard() {
  if (g_host) g_host->takeOverBoard();
}

}  // namespace web
