#pragma once

// One private X server per test process, and what a user does and sees
// there: real input through xdotool, the window's geometry and pixels, and a
// polite close. Programs are started on it with process::launch. Xlib stays out of this header:
// its macros (None, Bool, Status) clash with names in the tests.
#include <string>
#include <vector>

#include "process.h"
#include "screen.h"

struct _XDisplay;  // Xlib's Display

namespace xsession {

using process::Clock;
using process::Program;
using screen::Geometry;
using screen::Shot;

struct ServerOptions {
    std::string screen = "1280x1024x24";
    bool glx = true;                  // off: the server offers no OpenGL at all
    bool windowManager = false;       // openbox, for minimising and framed windows
    std::string windowManagerConfig;  // openbox's configuration file; empty: its own
};

// Starts Xvfb (and the window manager), points DISPLAY at it and connects to
// it. X errors of the test's own requests (a window that went away) are
// counted, not fatal. Empty on success, otherwise what failed.
std::string startServer(const ServerOptions& options = {});
void stopServer();
// The server dies under its clients, as when it crashes; the test's own
// connection goes first.
void killServer();
// The server is sent the signal as a session's end sends it (SIGTERM, SIGINT;
// SIGHUP, on which it resets and lives on); the test's own connection goes
// first.
void signalServer(int signal);
// The test's connection to its server, for requests of its own.
_XDisplay* display();

// xdotool with these arguments; true when it succeeded. On return the
// server has sent out the events of its input.
bool xdotool(const std::vector<std::string>& args);

// The viewable window titled `title`, searched through the whole tree so a
// window manager's frame does not hide it; 0 after `seconds`.
unsigned long findWindow(const std::string& title, double seconds);
// The program's viewable window, by _NET_WM_PID; 0 after `seconds` or once
// the program has ended.
unsigned long windowOf(Program& p, double seconds);
Geometry geometry(unsigned long window);
std::string title(unsigned long window);
// The outer size a window manager gives the frame: client plus
// _NET_FRAME_EXTENTS. False when the manager has not said.
bool frameSize(unsigned long window, int* width, int* height);
// WM_STATE's IconicState.
bool iconic(unsigned long window);

// What the screen shows over the client area; empty when the window is not
// viewable or the area cannot be read (off the screen, gone).
Shot grab(const Geometry& g);
// screen::nextFrames on this server.
Shot nextFrames(unsigned long window, int frames, double seconds, Geometry* where = nullptr,
                Clock::time_point* shownAfter = nullptr);

// The close box's request: WM_PROTOCOLS / WM_DELETE_WINDOW to the window.
bool requestClose(unsigned long window);
// Whether the window lists WM_DELETE_WINDOW in WM_PROTOCOLS, so that the
// close box asks it rather than ending its connection.
bool acceptsCloseRequest(unsigned long window);

}  // namespace xsession
