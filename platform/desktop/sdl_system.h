// What the desktop host asks of the system, through SDL.
#pragma once

#include <sys/types.h>

#include <vector>

#include "platform/local_host/desktop_host.h"

namespace desktop {

// Addresses go to the desktop's default handler (xdg-open on Linux, as
// SDL_OpenURL does, elsewhere SDL_OpenURL itself); the clipboard is SDL's.
class SdlSystem : public System {
 public:
  ~SdlSystem() override;
  bool openUrl(const std::string& url) override;
  bool setClipboard(const std::string& text) override;

 private:
  std::vector<pid_t> pending_;  // openers still running after their wait
};

}  // namespace desktop
