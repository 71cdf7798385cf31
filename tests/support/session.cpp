#include "session.h"

namespace session {

namespace {

Desktop desktop = Desktop::X11;

bool onX() { return desktop == Desktop::X11; }

}  // namespace

const char* name(Desktop d) { return d == Desktop::X11 ? "X11" : "Wayland"; }

std::string unavailable(Desktop d) { return d == Desktop::X11 ? "" : wlsession::missing(); }

std::string start(Desktop d, const xsession::ServerOptions& options)
{
    desktop = d;
    return onX() ? xsession::startServer(options) : wlsession::startCompositor();
}

void stop() { onX() ? xsession::stopServer() : wlsession::stopCompositor(); }

void killServer() { onX() ? xsession::killServer() : wlsession::killCompositor(); }

Desktop current() { return desktop; }

Program launch(const std::string& exe, const std::vector<std::string>& environment)
{
    std::vector<std::string> all = onX() ? std::vector<std::string>() : wlsession::environment();
    all.insert(all.end(), environment.begin(), environment.end());
    return xsession::launch(exe, all);
}

unsigned long windowOf(Program& p, double seconds)
{
    return onX() ? xsession::windowOf(p, seconds) : wlsession::windowOf(p, seconds);
}

Geometry geometry(unsigned long window) { return onX() ? xsession::geometry(window) : wlsession::geometry(window); }

std::string title(unsigned long window) { return onX() ? xsession::title(window) : wlsession::title(window); }

Shot grab(const Geometry& g) { return onX() ? xsession::grab(g) : wlsession::grab(g); }

Shot nextFrames(unsigned long window, int frames, double seconds, Geometry* where, Clock::time_point* shownAfter)
{
    return xsession::nextFrames(geometry, grab, window, frames, seconds, where, shownAfter);
}

bool input(const std::vector<std::string>& words)
{
    return onX() ? xsession::xdotool(words) : wlsession::input(words);
}

bool requestClose(unsigned long window)
{
    return onX() ? xsession::requestClose(window) : wlsession::requestClose(window);
}

bool resize(unsigned long window, int width, int height)
{
    const std::string w = std::to_string(width), h = std::to_string(height);
    return onX() ? xsession::xdotool({"windowsize", std::to_string(window), w, h})
                 : wlsession::command(window, "resize set width " + w + " px height " + h + " px");
}

}  // namespace session
