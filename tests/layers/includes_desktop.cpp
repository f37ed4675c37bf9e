// The shared host knowing a platform of its own users.
#include "platform/desktop/sdl_system.h"
