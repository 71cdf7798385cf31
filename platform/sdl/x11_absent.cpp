// A build without X11's development files has no X connection to watch.
#include "sdl_backend.h"

void watchX11Connection() {}
bool serverHasGlx() { return true; }
void watchFormatErrors() {}
std::string formatErrorsSeen() { return ""; }
void takeButtonsFromX11() {}
void translateWindowSystemEvent(const SDL_SysWMEvent&) {}
