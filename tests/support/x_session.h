#pragma once

// One private X server per test process, the program started on it, and
// what a user does and sees there: real input through xdotool, the window's
// geometry and pixels, and a polite close. Xlib stays out of this header:
// its macros (None, Bool, Status) clash with names in the tests.
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "picture.h"

struct _XDisplay;  // Xlib's Display

namespace xsession {

using Clock = std::chrono::steady_clock;
double secondsSince(Clock::time_point t);
void sleepSeconds(double seconds);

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
// The test's connection to its server, for requests of its own.
_XDisplay* display();

// For a child just forked: every signal unblocked, standard input and
// output on /dev/null, standard error into `stderrPath`.
void detachStandardFiles(const char* stderrPath);
// All of a child's set-up: that, signals at their defaults, `in` and `out`
// (where given) as standard input and output, every other descriptor closed
// but `keepFd`, and `environment`'s NAME=VALUE entries set (NAME= unsets
// NAME).
void setUpChild(const char* stderrPath, const std::vector<std::string>& environment = {}, int keepFd = -1,
                int in = -1, int out = -1);
// Then the command in the child's place, its first word looked up in PATH;
// exit code 127 when it cannot be run.
[[noreturn]] void execCommand(const std::vector<std::string>& argv);

// A helper process of the session ended: SIGTERM, SIGKILL after 5 s, and
// reaped; -1 then.
void stopProcess(pid_t& pid);

// Runs a command to its end with the test's environment; its exit code.
int run(const std::vector<std::string>& argv);
// xdotool with these arguments; true when it succeeded. On return the
// server has sent out the events of its input.
bool xdotool(const std::vector<std::string>& args);

struct Program {
    pid_t pid = -1;  // -1 once it has ended
    int status = 0;  // waitpid's, once it has ended
    std::string stderrPath;
};

// Starts the binary with default signal dispositions (a test harness may
// ignore SIGINT for its children) and its stderr kept in a file.
// `environment` entries NAME=VALUE are set for it, NAME= unsets NAME.
Program launch(const std::string& exe, const std::vector<std::string>& environment = {});
// The same for a command with arguments, the first looked up in PATH.
Program launchCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
// Waits for the end; the exit code, 128 + signal when killed, -1 on timeout.
int waitExit(Program& p, double seconds);
bool running(Program& p);
// Kills it if it still runs, and removes its stderr file.
void killProgram(Program& p);
std::string stderrText(const Program& p);
// How it ended, for messages: "exit code 1", "killed by signal Killed".
std::string describeEnd(const Program& p);

struct Geometry {
    unsigned long window = 0;   // the program's own X window
    int x = 0, y = 0;           // client area on the screen
    int width = 0, height = 0;
    bool viewable = false;
};

// The viewable window titled `title`, searched through the whole tree so a
// window manager's frame does not hide it; 0 after `seconds`.
unsigned long findWindow(const std::string& title, double seconds);
// The program's viewable window, by _NET_WM_PID; 0 after `seconds` or once
// the program has ended.
unsigned long windowOf(Program& p, double seconds);
// What `find` answers once it is not 0, asked again and again while the
// program runs; 0 after `seconds` or once it has ended.
unsigned long whileRunning(Program& p, double seconds, const std::function<unsigned long()>& find);
Geometry geometry(unsigned long window);
std::string title(unsigned long window);
// The outer size a window manager gives the frame: client plus
// _NET_FRAME_EXTENTS. False when the manager has not said.
bool frameSize(unsigned long window, int* width, int* height);
// WM_STATE's IconicState.
bool iconic(unsigned long window);

using Shot = picture::Shot;

// What the screen shows over the client area; empty when the window is not
// viewable or the area cannot be read (off the screen, gone).
Shot grab(const Geometry& g);
// The picture once the program has presented `frames` new ones since the
// call, seen as changes of the client area's pixels while the window kept
// its place and size: a frame drawn after the call began shows whatever
// reached the program before it, and the second one after is surely such a
// frame. All-black pictures, as before the first frame, do not count. The
// geometry it was read at goes to `where`, and to `shownAfter` a time before
// which the frame it shows was not yet on the screen; empty after `seconds`.
Shot nextFrames(unsigned long window, int frames, double seconds, Geometry* where = nullptr,
                Clock::time_point* shownAfter = nullptr);
// The same on any screen, with its own ways of finding the window's
// geometry and of reading what it shows.
using Locate = Geometry (*)(unsigned long window);
using Capture = Shot (*)(const Geometry& g);
Shot nextFrames(Locate locate, Capture capture, unsigned long window, int frames, double seconds,
                Geometry* where = nullptr, Clock::time_point* shownAfter = nullptr);

// The close box's request: WM_PROTOCOLS / WM_DELETE_WINDOW to the window.
bool requestClose(unsigned long window);
// Whether the window lists WM_DELETE_WINDOW in WM_PROTOCOLS, so that the
// close box asks it rather than ending its connection.
bool acceptsCloseRequest(unsigned long window);

}  // namespace xsession
