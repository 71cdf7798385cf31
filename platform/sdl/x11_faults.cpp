// Failures of the X connection, seen by Xlib. Its default handlers print a
// many-line dump for a refused request and exit; here each ends the program
// with one line naming what happened. Nothing can go on without the window
// or the server, and exit handlers would only talk to the dead connection
// again, so the process ends at once. And whether the server has GLX at
// all, for the line of a pixel format that could not be had.
#include <X11/Xlib.h>

#include "sdl_backend.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

// While a pixel format and its context are being made, a refused request is
// the format's failure (GLX refusing what the driver asked), said by
// SetPixelFormat; the first one is kept for its line.
static bool makingFormat = false;
static std::string formatError;

static int onXError(Display* display, XErrorEvent* error)
{
    char what[256] = "";
    XGetErrorText(display, error->error_code, what, sizeof what);
    const std::string line = "the X server refused request " + std::to_string(error->request_code) + "." +
                             std::to_string(error->minor_code) + ": " + what;
    if (makingFormat) {
        if (formatError.empty())
            formatError = line;
        return 0;
    }
    char resource[32];
    std::snprintf(resource, sizeof resource, "0x%lx", error->resourceid);
    reportError("%s on resource %s", line.c_str(), resource);
    std::_Exit(1);
}

// The server may live on and have closed only this connection, as it does
// for another client's XKillClient (xkill) on the window. A server that is
// shutting down may still take a new connection, but answers none; one that
// resets (SIGHUP, as display managers do at a logout) answers again at once,
// but has forgotten every atom: an atom named for this process, made as the
// connection opened, is still there only where the server lived on.
static std::string markName;

static bool serverLivedOn(const std::string& name)
{
    if (!xServerAnswers(name))
        return false;
    Display* fresh = XOpenDisplay(name.c_str());
    if (fresh == nullptr)
        return false;
    const bool marked = XInternAtom(fresh, markName.c_str(), True) != None;
    XCloseDisplay(fresh);
    return marked;
}

static int onXIOError(Display* display)
{
    const std::string name = DisplayString(display);
    if (serverLivedOn(name)) {
        reportError("another client of the X server %s killed the window (the server closed the connection)",
                    name.c_str());
    } else {
        reportError("lost the connection to the X server %s", name.c_str());
    }
    std::_Exit(1);
}

// Called once the X connection is open: SDL and Mesa put their own handlers
// in place only for a moment and restore these.
void watchX11Connection()
{
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIOError);
    markName = "_TESSAVOR_" + std::to_string(getpid());
    if (Display* marking = XOpenDisplay(nullptr)) {
        XInternAtom(marking, markName.c_str(), False);
        XCloseDisplay(marking);
    }
}

bool serverHasGlx()
{
    Display* asking = XOpenDisplay(nullptr);
    if (asking == nullptr)
        return true;
    int opcode, event, error;
    const bool has = XQueryExtension(asking, "GLX", &opcode, &event, &error);
    XCloseDisplay(asking);
    return has;
}

void watchFormatErrors()
{
    makingFormat = true;
    formatError.clear();
}

std::string formatErrorsSeen()
{
    makingFormat = false;
    return formatError;
}
