#pragma once

// One private X server per test, the program started on it, and what a user
// does and sees there: real input through xdotool, the screen's pixels, the
// window's geometry, and a polite close.
#include <chrono>
#include <string>
#include <vector>

namespace e2e {

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t);
void sleepSeconds(double seconds);

struct ServerOptions {
    bool glx = true;            // off: the server offers no OpenGL at all
    bool windowManager = false; // openbox, for minimising and framed windows
};

// Starts Xvfb (and the window manager) and points DISPLAY at it. Empty on
// success, otherwise what failed.
std::string startServer(const ServerOptions& options);
void stopServer();

// Runs a command to its end with the test's environment; its exit code.
int run(const std::vector<std::string>& argv);
// xdotool with these arguments; true when it succeeded.
bool xdotool(const std::vector<std::string>& args);

struct Program {
    int pid = -1;
    std::string stderrPath;
};

// Starts the binary with its stderr kept in a file. `environment` entries
// NAME=VALUE are set for it, NAME= unsets NAME.
Program launch(const std::string& exe, const std::vector<std::string>& environment = {});
// Waits for the end; the exit code, 128 + signal when killed, -1 on timeout.
int waitExit(Program& p, double seconds);
bool running(const Program& p);
void killProgram(Program& p);
std::string stderrText(const Program& p);

struct Geometry {
    unsigned long window = 0;   // the program's own X window
    int x = 0, y = 0;           // client area on the screen
    int width = 0, height = 0;
};

// The viewable window titled `title`, searched through the whole tree so a
// window manager's frame does not hide it; 0 after `seconds`.
unsigned long findWindow(const std::string& title, double seconds);
Geometry geometry(unsigned long window);
std::string title(unsigned long window);
// The outer size a window manager gives the frame: client plus
// _NET_FRAME_EXTENTS. False when the manager has not said.
bool frameSize(unsigned long window, int* width, int* height);
// WM_STATE's IconicState.
bool iconic(unsigned long window);

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // rows from the top, as X counts
    const unsigned char* at(int column, int row) const { return &rgb[3 * (size_t(row) * width + column)]; }
};

// What the screen shows over the client area.
Shot grab(const Geometry& g);
bool savePpm(const Shot& s, const std::string& path);

// The close box's request: WM_PROTOCOLS / WM_DELETE_WINDOW to the window.
bool requestClose(unsigned long window);

}  // namespace e2e
