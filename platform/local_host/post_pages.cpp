#include "platform/local_host/post_pages.h"

#include "shell/bridge/ShareText.h"

namespace desktop {

std::string percentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string tweetPage(const std::string& text) {
  return "https://twitter.com/intent/tweet?text=" + percentEncode(text);
}

std::string facebookSharePage(const std::string& link) {
  return "https://www.facebook.com/sharer/sharer.php?u=" + percentEncode(link);
}

bool isOpenableAddress(const std::string& url) {
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return false;
  const share::Addresses& a = share::addresses();
  for (const char* known : {a.appStorePage, a.promotion1, a.promotion2, a.publisherStorePage,
                            a.publisherSocialPage, a.publisherSite}) {
    if (known && url == known) return true;
  }
  return false;
}

}  // namespace desktop
