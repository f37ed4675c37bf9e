// The web pages the desktop opens for links and posts.
#pragma once

#include <string>

namespace desktop {

// Every byte except the unreserved letters, digits and "-._~" as %XX, so a
// UTF-8 text with line breaks, "#", "&", "%" and "+" survives a query.
std::string percentEncode(const std::string& text);

// Twitter's web compose page with the whole post filled in.
std::string tweetPage(const std::string& text);
// Facebook's web share page for a link (the page takes no text).
std::string facebookSharePage(const std::string& link);

// Only the game's own addresses over http or https are ever opened.
bool isOpenableAddress(const std::string& url);

}  // namespace desktop
