// The web pages of posts: every text the game composes must arrive in the
// compose page exactly, whatever it holds.
#include "platform/local_host/post_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "progress/Progress.h"
#include "roster/HumanData.h"
#include "shell/bridge/ShareText.h"

namespace {

// An independent reading of %XX, as a web server does it ("+" stays "+").
bool decodeQuery(const std::string& in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      *out += in[i];
      continue;
    }
    if (i + 2 >= in.size()) return false;
    const std::string hex = in.substr(i + 1, 2);
    if (hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) return false;
    *out += static_cast<char>(std::stoi(hex, nullptr, 16));
    i += 2;
  }
  return true;
}

bool onlyQueryCharacters(const std::string& s) {
  for (const char c : s) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    std::strchr("-._~%", c) != nullptr;
    if (!ok) return false;
  }
  return true;
}

// Every post the game can compose: results, status and person posts, in both
// languages and for both services, over levels and records.
std::vector<std::string> everyComposedPost() {
  using share::Screen;
  using share::Service;
  std::vector<std::string> names;
  {
    HumanData ja;
    ja.Init_Name_Array();
    HumanData_E en;
    en.Init_Name_Array();
    for (int i : {0, 1, 57, 110}) {
      names.push_back(ja.GET_H_NAME(i));
      names.push_back(en.GET_H_NAME(i));
    }
    // An English name the roster breaks over two lines.
    for (std::size_t i = 0; i < en.nameCount(); ++i) {
      const char* name = en.GET_H_NAME(static_cast<int>(i));
      if (std::strchr(name, '\n')) {
        names.push_back(name);
        break;
      }
    }
  }
  std::vector<std::string> posts;
  for (bool english : {false, true}) {
    for (const std::string& name : names) {
      for (bool unlocked : {false, true}) {
        for (bool won : {false, true}) {
          posts.push_back(share::gameResultPost(english, 45.678f, unlocked, name.c_str(), won));
        }
      }
    }
    for (Service service : {Service::Twitter, Service::Facebook}) {
      for (Screen screen : {Screen::Title, Screen::Encyclopedia}) {
        for (int level : {0, 1, 9, 10, 11, 20}) {
          for (float best : {progress::kNoRecord, 61.005f}) {
            posts.push_back(share::statusPost(english, service, screen, level, 11, 45.5f, best));
          }
        }
      }
      for (int level : {0, 5, 10, 15, 20}) {
        for (const std::string& name : names) {
          posts.push_back(share::personPost(english, service, level, name.c_str()));
        }
      }
    }
  }
  return posts;
}

TEST(PostPages, EveryComposedPostSurvivesTheComposePage) {
  const std::string prefix = "https://twitter.com/intent/tweet?text=";
  const std::vector<std::string> posts = everyComposedPost();
  bool sawBreak = false, sawHash = false, sawPercent = false, sawJapanese = false;
  for (const std::string& post : posts) {
    SCOPED_TRACE(post);
    const std::string page = desktop::tweetPage(post);
    ASSERT_EQ(page.rfind(prefix, 0), 0u);
    const std::string query = page.substr(prefix.size());
    EXPECT_TRUE(onlyQueryCharacters(query)) << query;
    std::string back;
    ASSERT_TRUE(decodeQuery(query, &back));
    EXPECT_EQ(back, post);
    sawBreak |= post.find('\n') != std::string::npos;
    sawHash |= post.find('#') != std::string::npos;
    sawPercent |= post.find("％") != std::string::npos;
    sawJapanese |= post.find("幕末") != std::string::npos;
  }
  // The composers really produced what the encoding must carry.
  EXPECT_TRUE(sawBreak && sawHash && sawPercent && sawJapanese);
}

TEST(PostPages, CharactersThatMeanSomethingInAnAddressAreEscaped) {
  const struct {
    const char* text;
    const char* encoded;
  } kCases[] = {
      {"\n", "%0A"},
      {"#日本史", "%23%E6%97%A5%E6%9C%AC%E5%8F%B2"},
      {"a&b=c", "a%26b%3Dc"},
      {"100%", "100%25"},
      {"1+1 2", "1%2B1%202"},
      {"?/:", "%3F%2F%3A"},
      {"「”’」！", "%E3%80%8C%E2%80%9D%E2%80%99%E3%80%8D%EF%BC%81"},
      {"Az09-._~", "Az09-._~"},
      {"", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(desktop::percentEncode(c.text), c.encoded);
  }
}

TEST(PostPages, FacebookSharesTheGamesLink) {
  const std::string page = desktop::facebookSharePage(share::addresses().appStorePage);
  EXPECT_EQ(page,
            "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fplay.google.com%2Fstore%"
            "2Fapps%2Fdetails%3Fid%3Dcom.vorlane.zendara");
}

TEST(PostPages, OnlyTheGamesOwnWebAddressesOpen) {
  const share::Addresses& a = share::addresses();
  for (const char* url : {a.appStorePage, a.promotion1, a.promotion2, a.publisherStorePage,
                          a.publisherSocialPage, a.publisherSite}) {
    EXPECT_TRUE(desktop::isOpenableAddress(url)) << url;
  }
  const std::string store = a.appStorePage;
  const std::string refused[] = {
      "",
      "https://example.invalid/",
      store + "&next=https://example.invalid/",
      store.substr(0, store.size() - 1),
      " " + store,
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://play.google.com/store/apps/details?id=com.vorlane.zendara",
      "HTTPS://PLAY.GOOGLE.COM/store/apps/details?id=com.vorlane.zendara",
  };
  for (const std::string& url : refused) EXPECT_FALSE(desktop::isOpenableAddress(url)) << url;
}

}  // namespace
