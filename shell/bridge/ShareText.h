// The posts the player can share, composed here in the current language and
// handed whole to the host.
#pragma once

#include <string>

namespace share {

enum class Service { Twitter, Facebook };
enum class Screen { Title, Encyclopedia };

// The fixed lines of every post; one place for all of them. Each ends in a
// line break: the title opens a post, the link and the hashtags close it.
struct Lines {
  const char* titleJa;
  const char* titleEn;
  const char* link;
  const char* hashtags;
};
const Lines& lines();
// Store page of this application and the publisher's pages (settings screen,
// title promotions).
struct Addresses {
  const char* appStorePage;
  const char* promotion1;
  const char* promotion2;
  const char* publisherStorePage;
  const char* publisherSocialPage;
  const char* publisherSite;
};
const Addresses& addresses();

// The game result post (Twitter only). personName is used only when a person
// was newly unlocked; `won` selects the Japanese wording without an unlock.
std::string gameResultPost(bool english, float elapsed, bool newlyUnlocked, const char* personName,
                           bool won);

// The status post of the title and the encyclopedia.
std::string statusPost(bool english, Service service, Screen screen, int level, int unlocked,
                       float bestNormal, float bestExpert);

// The post about the person on view in the encyclopedia.
std::string personPost(bool english, Service service, int level, const char* personName);

// The text of the status popup that the title and the encyclopedia show
// (best times, rank and completion; its blank tail keeps it clear of the
// dialog's buttons).
std::string statusPopupText(bool english, int level, int unlocked, float bestNormal,
                            float bestExpert);

// The best-time lines of a language and service ("%s%s" of the two lines).
std::string scoresText(bool english, Service service, float bestNormal, float bestExpert);

}  // namespace share
