// The title knowing the composition root that starts it.
#include "app/Entry.h"
