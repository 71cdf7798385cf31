// Failures of the Wayland connection. SDL 2.26 turns a broken connection or
// a protocol error into a quit, which would end the program as a close does,
// with exit code 0 and nothing said; here it ends as a lost X server does,
// with one line naming what happened. Exit handlers would only talk to the
// dead connection again, so the process ends at once.
#include "sdl_backend.h"

#include <SDL_syswm.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

void checkWaylandConnection()
{
    for (const BackendWindow& window : sdlBackend.windows) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (window.sdl == nullptr || !SDL_GetWindowWMInfo(window.sdl, &info))
            continue;
        if (info.subsystem != SDL_SYSWM_WAYLAND)
            return;
        wl_display* display = info.info.wl.display;
        const int error = wl_display_get_error(display);
        if (error == 0)
            return;
        const char* named = std::getenv("WAYLAND_DISPLAY");
        const std::string compositor = std::string("the Wayland compositor ") + (named ? named : "wayland-0");
        if (error == EPROTO) {
            const wl_interface* object = nullptr;
            std::uint32_t id = 0;
            const std::uint32_t code = wl_display_get_protocol_error(display, &object, &id);
            reportError("%s refused a request: protocol error %u on %s@%u", compositor.c_str(), code,
                        object ? object->name : "an object", id);
        } else {
            reportError("lost the connection to %s: %s", compositor.c_str(), std::strerror(error));
        }
        std::_Exit(1);
    }
}
