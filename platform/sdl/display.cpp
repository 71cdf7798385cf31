// Which window system the program opens, and why it could not.
#include "sdl_backend.h"

#include <cstdlib>
#include <string>

static std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

static std::string chosenDriver()
{
    const char* chosen = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return chosen ? chosen : "";
}

static std::string waylandDisplay()
{
    return variable("WAYLAND_DISPLAY").empty() ? "wayland-0" : variable("WAYLAND_DISPLAY");
}

// libwayland looks for a display named without a path in XDG_RUNTIME_DIR,
// and says on stderr itself when that is no absolute path: the program's
// line says it first, and libwayland is not asked.
static bool runtimeFolderFound()
{
    if (chosenDriver() != "wayland" || !variable("WAYLAND_SOCKET").empty() || waylandDisplay()[0] == '/')
        return true;
    const std::string folder = variable("XDG_RUNTIME_DIR");
    if (!folder.empty() && folder[0] == '/')
        return true;
    reportError("cannot open the Wayland display %s: XDG_RUNTIME_DIR, the folder of its socket, %s",
                waylandDisplay().c_str(), folder.empty() ? "is unset" : "is no absolute path");
    return false;
}

// SDL 2 tries X11 first when DISPLAY is set, then Wayland; with neither it
// would settle on its offscreen driver and draw where nobody sees. Here the
// session's own variable decides, and no display at all is the failure it
// is. SDL_VIDEODRIVER, the user's own choice, still wins. macOS has one
// window system, SDL's Cocoa driver.
bool chooseVideoDriver()
{
#ifndef __APPLE__
    if (!variable("SDL_VIDEODRIVER").empty())
        return runtimeFolderFound();
    if (!variable("DISPLAY").empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    } else if (!variable("WAYLAND_DISPLAY").empty()) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    } else {
        reportError("no display: DISPLAY and WAYLAND_DISPLAY are unset");
        return false;
    }
#endif
    return runtimeFolderFound();
}

// The display the chosen driver reads from the environment, for the line
// that says it did not open. SDL reads SDL_VIDEODRIVER before the hint.
// SDL's own words for a server that is not there are "x11 not available".
std::string displayFailure()
{
    const std::string driver = chosenDriver();
    if (driver == "x11" && variable("DISPLAY").empty())
        return "cannot open the X display: DISPLAY is unset";
    if (driver == "x11" && !xServerAnswers(variable("DISPLAY")))
        return "cannot open the X display " + variable("DISPLAY") + ": no X server answers there";
    if (driver == "x11")
        return "cannot open the X display " + variable("DISPLAY") + ": the server answers, but SDL could not use it: " +
               SDL_GetError();
    if (driver == "wayland")
        return "cannot open the Wayland display " +
               (variable("WAYLAND_DISPLAY").empty() ? "wayland-0 (WAYLAND_DISPLAY is unset)"
                                                    : variable("WAYLAND_DISPLAY")) +
               ": " + SDL_GetError();
    return "cannot open the display" + (driver.empty() ? "" : " of SDL's " + driver + " driver") + ": " +
           SDL_GetError();
}
