// The status popup of the title and the encyclopedia: the player's level,
// persons unlocked and best times, with OK and the two post buttons. What OK
// does is the screen's; the posts are the same from both but for the screen
// they name.
#pragma once

#include "engine/engine.h"
#include "screens/FSAlertLayer.h"
#include "shell/bridge/ShareText.h"

namespace status {

struct Figures {
  bool english = false;
  int level = 0;
  int unlocked = 0;
  float bestNormal = 0;
  float bestExpert = 0;
};

// The popup, with the screen's handlers for OK and the two posts.
FSAlertLayer* createPopup(const Figures& f, float fontSize, engine::Ref* target,
                          engine::SEL_NodeHandler ok, engine::SEL_NodeHandler tweet,
                          engine::SEL_NodeHandler facebook);

// Hands the post about the figures from `screen` to the service's page.
void post(share::Service service, share::Screen screen, const Figures& f);

}  // namespace status
