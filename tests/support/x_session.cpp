/*
 * Runs a private Xvfb for the test process and drives it over a single Xlib connection, which the
 * queries, captures and close requests below share. startServer has to succeed first, since most
 * functions hand that connection to Xlib unchecked, and stopServer, signalServer and killServer
 * set it back to null. Windows are found by walking the tree from the root and testing a property
 * of each; the id found then goes to geometry, whose result tells grab which part of the root
 * window to read. Errors from windows that vanish meanwhile land in one counter, which grab
 * compares before and after its capture.
 */
#include "x_session.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

// Last: Xlib's macros (None, Bool, Status) clash with names in the above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xsession {

using process::secondsSince;
using process::sleepSeconds;
using process::spawn;
using process::stopProcess;

namespace {

Display* connection = nullptr;
pid_t xvfb = -1;
pid_t windowManager = -1;

// Windows come and go under a tree walk and a capture; a vanished one is not
// a failure, only counted.
int xErrors = 0;
int countXError(Display*, XErrorEvent*)
{
    xErrors++;
    return 0;
}

Atom atom(const char* name) { return XInternAtom(connection, name, False); }

// Reads at most 16 items of a property. False when the window is gone, or the property is absent,
// empty or of another type, so callers may use the first value without a size check.
bool cardinals(Window w, const char* property, Atom type, std::vector<long>* out)
{
    Atom actual;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(connection, w, atom(property), 0, 16, False, type, &actual, &format, &count, &after,
                           &data) != Success ||
        data == nullptr)
        return false;
    const long* values = reinterpret_cast<const long*>(data);
    // Xlib hands over format 32 data as an array of long, even where long has 64 bits; data of
    // another format is not laid out that way and counts as empty.
    out->assign(values, values + (format == 32 ? count : 0));
    XFree(data);
    return !out->empty();
}

bool windowManagerReady()
{
    std::vector<long> check;
    return cardinals(DefaultRootWindow(connection), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &check);
}

bool viewable(Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(connection, w, &a) && a.map_state == IsViewable;
}

// The first viewable window in the tree under `w`, itself included, that
// `wanted` accepts.
template <typename Wanted> Window search(Window w, const Wanted& wanted)
{
    // A window that is rejected or not viewable still has its children searched, so a client
    // inside a window manager's frame is reached.
    if (wanted(w) && viewable(w))
        return w;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(connection, w, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; i++)
            found = search(children[i], wanted);
        if (children)
            XFree(children);
    }
    return found;
}

}  // namespace

std::string startServer(const ServerOptions& options)
{
    int ready[2];
    if (pipe(ready) != 0)
        return "no pipe for Xvfb's display number";
    std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                     options.screen, "-nolisten", "tcp", "-noreset"};
    if (!options.glx)
        argv.insert(argv.end(), {"-extension", "GLX"});
    xvfb = spawn(argv, "/dev/null", ready[1]);
    // Our copy of the write end must go before the read: while it is open, an Xvfb that dies
    // without writing would never bring end of file, and the loop below would hang.
    close(ready[1]);
    std::string number;
    char c;
    // Xvfb picks the display number itself and writes it with a newline: "99\n" makes DISPLAY
    // ":99". End of file before any digit leaves the string empty.
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty())
        return "Xvfb did not start";
    // Must come before XOpenDisplay, which takes the display's name from here when passed null.
    setenv("DISPLAY", (":" + number).c_str(), 1);
    connection = XOpenDisplay(nullptr);
    if (connection == nullptr)
        return "cannot open Xvfb's display :" + number;
    // Xlib's default handler would end the test process at the first error.
    XSetErrorHandler(countXError);

    if (options.windowManager) {
        std::vector<std::string> openbox = {"openbox", "--sm-disable"};
        if (!options.windowManagerConfig.empty())
            openbox.insert(openbox.end(), {"--config-file", options.windowManagerConfig});
        windowManager = spawn(openbox, "/dev/null");
        const Clock::time_point start = Clock::now();
        // A window manager that follows EWMH sets this property on the root window once it runs;
        // windows mapped earlier might go unmanaged.
        while (!windowManagerReady()) {
            if (secondsSince(start) > 20)
                return "openbox did not take the screen";
            sleepSeconds(0.05);
        }
    }
    return "";
}

void stopServer()
{
    stopProcess(windowManager);
    if (connection)
        XCloseDisplay(connection);
    connection = nullptr;
    stopProcess(xvfb);
}

// Closes the connection first because Xlib ends the process when it finds its server gone. The
// child is not waited for and its pid is kept, as the server may live on.
void signalServer(int signal)
{
    if (connection)
        XCloseDisplay(connection);
    connection = nullptr;
    if (xvfb > 0)
        kill(xvfb, signal);
}

void killServer()
{
    signalServer(SIGKILL);
    if (xvfb > 0) {
        // Reaps the child, then forgets its pid, so that no later signal can hit an unrelated
        // process that was given the same number.
        waitpid(xvfb, nullptr, 0);
        xvfb = -1;
    }
}

Display* display() { return connection; }

bool xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const bool done = process::run(argv) == 0;
    // The server makes events of XTest input between requests: once a
    // request of ours made after xdotool's is answered, they have gone out.
    if (connection)
        XSync(connection, False);
    return done;
}

std::string title(unsigned long window)
{
    char* name = nullptr;
    if (!XFetchName(connection, window, &name) || name == nullptr)
        return "";
    std::string s = name;
    XFree(name);
    return s;
}

unsigned long findWindow(const std::string& wanted, double seconds)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        // The search runs before the clock is checked, so even a wait of 0 seconds looks once.
        if (Window w = search(DefaultRootWindow(connection), [&](Window w) { return title(w) == wanted; }))
            return w;
        if (secondsSince(start) > seconds)
            return 0;
        sleepSeconds(0.02);
    }
}

unsigned long windowOf(Program& p, double seconds)
{
    const long pid = p.pid;
    const auto ofProgram = [&](Window w) {
        std::vector<long> value;
        return cardinals(w, "_NET_WM_PID", XA_CARDINAL, &value) && value[0] == pid;
    };
    return process::whileRunning(p, seconds, [&]() -> unsigned long { return search(DefaultRootWindow(connection), ofProgram); });
}

Geometry geometry(unsigned long window)
{
    Geometry g;
    g.window = window;
    XWindowAttributes a;
    Window child;
    // The attributes' own x and y are relative to the parent, which may be a frame, so the
    // window's corner is translated to root coordinates. If either request fails, only the window
    // id is filled in.
    if (XGetWindowAttributes(connection, window, &a) &&
        XTranslateCoordinates(connection, window, DefaultRootWindow(connection), 0, 0, &g.x, &g.y, &child)) {
        g.width = a.width;
        g.height = a.height;
        g.viewable = a.map_state == IsViewable;
    }
    return g;
}

bool frameSize(unsigned long window, int* width, int* height)
{
    std::vector<long> e;  // left, right, top, bottom
    if (!cardinals(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, &e) || e.size() != 4)
        return false;
    // A client of 300 x 200 with extents 1, 1, 20, 5 gives 302 x 225.
    const Geometry g = geometry(window);
    *width = g.width + int(e[0] + e[1]);
    *height = g.height + int(e[2] + e[3]);
    return true;
}

bool iconic(unsigned long window)
{
    std::vector<long> state;
    // The property's type is an atom of the same name, not CARDINAL; its first value is the state.
    return cardinals(window, "WM_STATE", atom("WM_STATE"), &state) && state[0] == IconicState;
}

Shot grab(const Geometry& g)
{
    Shot s;
    if (!g.viewable || g.width <= 0 || g.height <= 0)
        return s;
    const int errorsBefore = xErrors;
    // Reads the root window, so whatever covers the client area is in the picture too. An area
    // reaching off the screen is an X error, which the counter shows.
    XImage* image = XGetImage(connection, DefaultRootWindow(connection), g.x, g.y, unsigned(g.width),
                              unsigned(g.height), AllPlanes, ZPixmap);
    XSync(connection, False);
    if (image == nullptr || xErrors != errorsBefore) {
        if (image)
            XDestroyImage(image);
        return s;
    }
    s.width = g.width;
    s.height = g.height;
    s.rgb.resize(size_t(3) * s.width * s.height);
    for (int row = 0; row < s.height; row++)
        for (int column = 0; column < s.width; column++) {
            // Takes the pixel as 0xRRGGBB: 0x336699 becomes the bytes 0x33, 0x66, 0x99. Rows are
            // packed without padding, so at width 100 the pixel at row 2, column 5 starts at byte
            // 615.
            const unsigned long p = XGetPixel(image, column, row);
            unsigned char* out = &s.rgb[3 * (size_t(row) * s.width + column)];
            out[0] = (p >> 16) & 0xff;
            out[1] = (p >> 8) & 0xff;
            out[2] = p & 0xff;
        }
    XDestroyImage(image);
    return s;
}

Shot nextFrames(unsigned long window, int frames, double seconds, Geometry* where, Clock::time_point* shownAfter)
{
    return screen::nextFrames(geometry, grab, window, frames, seconds, where, shownAfter);
}

bool requestClose(unsigned long window)
{
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = atom("WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(atom("WM_DELETE_WINDOW"));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window. A true result means only that the request was formed, not that the window closes.
    const bool sent = XSendEvent(connection, window, False, NoEventMask, &e) != 0;
    XSync(connection, False);  // the event has gone out to the window's client
    return sent;
}

bool acceptsCloseRequest(unsigned long window)
{
    Atom* listed = nullptr;
    int count = 0;
    bool offered = false;
    if (XGetWMProtocols(connection, window, &listed, &count)) {
        for (int i = 0; i < count; i++)
            offered = offered || listed[i] == atom("WM_DELETE_WINDOW");
        XFree(listed);
    }
    return offered;
}

}  // namespace xsession
