/*
 * Routes the calls of a test scenario to the X server's helpers or to the Wayland compositor's
 * through a table of function pointers, one row per desktop. start picks the row by setting one
 * variable that the later calls read, so it has to come before them; until then the row is X11's.
 * name and unavailable take the desktop as an argument and do not depend on that choice.
 */
#include "session.h"

#include "wayland_session.h"

namespace session {

namespace {

// What each desktop does for the calls below, in the order of Desktop.
struct Calls {
    const char* name;
    std::string (*unavailable)();
    std::string (*start)(const xsession::ServerOptions& options);
    void (*stop)();
    void (*killServer)();
    std::vector<std::string> (*environment)();
    unsigned long (*windowOf)(Program& p, double seconds);
    Geometry (*geometry)(unsigned long window);
    std::string (*title)(unsigned long window);
    Shot (*grab)(const Geometry& g);
    bool (*input)(const std::vector<std::string>& words);
    bool (*requestClose)(unsigned long window);
    bool (*resize)(unsigned long window, const std::string& width, const std::string& height);
};

// Rows are picked by int(d), so they keep the enum's order: X11 is 0, Wayland is 1. The entries
// are positional, and a new member of Calls needs its entry at the same place in both rows.
// Wayland's start drops the server options.
const Calls desktops[] = {
    {"X11", [] { return std::string(); }, xsession::startServer, xsession::stopServer, xsession::killServer,
     [] { return std::vector<std::string>(); }, xsession::windowOf, xsession::geometry, xsession::title,
     xsession::grab, xsession::xdotool, xsession::requestClose,
     [](unsigned long window, const std::string& w, const std::string& h) {
         return xsession::xdotool({"windowsize", std::to_string(window), w, h});
     }},
    {"Wayland", wlsession::missing, [](const xsession::ServerOptions&) { return wlsession::startCompositor(); },
     wlsession::stopCompositor, wlsession::killCompositor, wlsession::environment, wlsession::windowOf,
     wlsession::geometry, wlsession::title, wlsession::grab, wlsession::input, wlsession::requestClose,
     [](unsigned long window, const std::string& w, const std::string& h) {
         return wlsession::command(window, "resize set width " + w + " px height " + h + " px");
     }},
};

Desktop desktop = Desktop::X11;

const Calls& calls(Desktop d) { return desktops[int(d)]; }
const Calls& on() { return calls(desktop); }

}  // namespace

const char* name(Desktop d) { return calls(d).name; }

std::string unavailable(Desktop d) { return calls(d).unavailable(); }

std::string start(Desktop d, const xsession::ServerOptions& options)
{
    // Set before the attempt, so that stop() after a failed start reaches the desktop that failed.
    desktop = d;
    return on().start(options);
}

void stop() { on().stop(); }

void killServer() { on().killServer(); }

Desktop current() { return desktop; }

Program launch(const std::string& exe, const std::vector<std::string>& environment)
{
    return launchCommand({exe}, environment);
}

Program launchCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    // Asked for at each launch, since the Wayland socket's name is known only once the compositor
    // runs.
    std::vector<std::string> all = on().environment();
    all.insert(all.end(), environment.begin(), environment.end());
    return process::launchCommand(argv, all);
}

unsigned long windowOf(Program& p, double seconds) { return on().windowOf(p, seconds); }

Geometry geometry(unsigned long window) { return on().geometry(window); }

std::string title(unsigned long window) { return on().title(window); }

Shot grab(const Geometry& g) { return on().grab(g); }

Shot nextFrames(unsigned long window, int frames, double seconds, Geometry* where, Clock::time_point* shownAfter)
{
    return screen::nextFrames(on().geometry, on().grab, window, frames, seconds, where, shownAfter);
}

bool input(const std::vector<std::string>& words) { return on().input(words); }

bool requestClose(unsigned long window) { return on().requestClose(window); }

bool resize(unsigned long window, int width, int height)
{
    // Both rows put the size into a command as text: 640 by 480 ends as "windowsize ID 640 480" or
    // "resize set width 640 px height 480 px".
    return on().resize(window, std::to_string(width), std::to_string(height));
}

}  // namespace session
