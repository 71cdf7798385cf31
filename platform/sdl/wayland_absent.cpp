// A build without Wayland's development files has no Wayland connection to
// check.
#include "sdl_backend.h"

void checkWaylandConnection() {}
