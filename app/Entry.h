// The library's entry points as the platforms call them: the desktop program,
// the web page and the harness directly, Android through JniEntry.h.
#pragma once

namespace zendara {
// The renderer initialisation with the surface size: the first call starts
// the application; a later one (after a lost GL context) reloads every GL
// resource and keeps the scene stack.
void rendererInit(int width, int height);
// Lifecycle forwarded by the host.
void enterBackground();
void enterForeground();
// Drops the application object so a test can start the process again.
void shutdownForTests();
}  // namespace zendara
