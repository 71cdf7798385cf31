// Failures of the X connection, seen by Xlib. Its default handlers print a
// many-line dump for a refused request and exit; here each ends the program
// with one line naming what happened. Nothing can go on without the window
// or the server, and exit handlers would only talk to the dead connection
// again, so the process ends at once.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

void watchX11Connection(const char* programName);

static const char* program = "tessavor";

static int onXError(Display* display, XErrorEvent* error)
{
    char what[256] = "";
    XGetErrorText(display, error->error_code, what, sizeof what);
    std::fprintf(stderr, "%s: the X server refused request %d.%d on resource 0x%lx: %s\n", program,
                 error->request_code, error->minor_code, error->resourceid, what);
    std::_Exit(1);
}

static int onXIOError(Display* display)
{
    std::fprintf(stderr, "%s: lost the connection to the X server %s\n", program, DisplayString(display));
    std::_Exit(1);
}

// Called once the X connection is open: SDL and Mesa put their own handlers
// in place only for a moment and restore these.
void watchX11Connection(const char* programName)
{
    program = programName;
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIOError);
}
