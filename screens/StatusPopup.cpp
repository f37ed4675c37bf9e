#include "screens/StatusPopup.h"

#include <string>

#include "shell/bridge/NetLauncher.h"

namespace status {

FSAlertLayer* createPopup(const Figures& f, float fontSize, engine::Ref* target,
                          engine::SEL_NodeHandler ok, engine::SEL_NodeHandler tweet,
                          engine::SEL_NodeHandler facebook) {
  const std::string text =
      share::statusPopupText(f.english, f.level, f.unlocked, f.bestNormal, f.bestExpert);
  return FSAlertLayer::create(text.c_str(), fontSize, 1, target, ok, tweet, facebook);
}

void post(share::Service service, share::Screen screen, const Figures& f) {
  const std::string text = share::statusPost(f.english, service, screen, f.level, f.unlocked,
                                             f.bestNormal, f.bestExpert);
  if (service == share::Service::Twitter) {
    NetLauncher::tweetUrl(text.c_str());
  } else {
    NetLauncher::facebookUrl(text.c_str());
  }
}

}  // namespace status
