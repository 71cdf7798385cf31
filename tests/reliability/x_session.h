#pragma once

// A private X server, a window manager and the program under test, for the
// whole-program reliability checks: started, watched and ended from here.
#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace xs {

struct Server {
    pid_t pid = -1;
    std::string display;  // ":N"
};

// Starts Xvfb with one screen of the given size; the display is known once
// the server is ready for clients.
Server startXvfb(const char* screen);
void stop(pid_t pid);

// Starts openbox with the given configuration and waits until it manages
// the screen.
pid_t startWindowManager(Display* display, const std::string& config);

struct Launch {
    std::string program;
    std::string display;                                    // empty: DISPLAY unset
    std::vector<std::pair<std::string, std::string>> env;  // added to the environment
    std::string stderrPath;
};
// Runs the program with default signal dispositions (a test harness may
// ignore SIGINT for its children) and its stderr in a file.
pid_t launch(const Launch& l);

// Waits for the process to end; false if it is still running after timeoutMs.
bool waitExit(pid_t pid, int timeoutMs, int* status);
std::string describeStatus(int status);
std::string readFile(const std::string& path);

// The program's top-level window, once it is viewable; 0 after timeoutMs.
Window findWindow(Display* display, pid_t pid, int timeoutMs);

struct Geometry {
    int x = 0, y = 0;           // client origin on the screen
    int width = 0, height = 0;  // client size
    bool viewable = false;
};
Geometry geometry(Display* display, Window window);

// The window's pixels, or empty when it cannot be read (unmapped, gone).
std::vector<std::uint32_t> snapshot(Display* display, Window window);

// What a window manager does for the close box: WM_DELETE_WINDOW.
void requestClose(Display* display, Window window);

// X errors of this process's own requests (a window that went away) are
// counted, not fatal.
void tolerateXErrors();

void sleepMs(int ms);
std::uint64_t nowMs();

}  // namespace xs
