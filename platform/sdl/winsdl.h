// Win32 over SDL2: the state of the emulation, shared by its few files.
//
// Implements, for one thread: window classes and windows with their window
// procedures; the message queue with Win32's retrieval order (posted, quit,
// input, coalesced pointer moves, paint, timer; but a due tick waits behind
// one pointer move at most, so a stream of moves cannot starve it); sent
// messages (WM_CREATE, WM_DESTROY, WM_SIZE, WM_CLOSE) called straight into
// the procedure; the
// invalid-region rule of painting reduced to one flag per window; window
// timers; one own device context per window (CS_OWNDC); pixel formats and WGL
// contexts; the C run-time start-up that calls WinMain. Input as Win32 gives
// it without capture: pointer messages only over the client area, key-downs
// and auto-repeats as WM_KEYDOWN with virtual-key codes, Alt combinations and
// F10 as WM_SYSKEYDOWN. A minimised window has a 0 x 0 client area. The close
// box, Alt+F4, SIGINT and SIGTERM all arrive as WM_CLOSE. What fails is one
// line on stderr.
//
// Leaves out: MSG.pt, child windows, menus, icons and cursors other than the arrow,
// message filters in GetMessageA, TranslateMessage's WM_CHAR, the mouse wheel
// and the extra buttons, timer callbacks, mouse capture, and window styles
// other than the overlapped frame (every window is resizable).
#pragma once

#include <windows.h>

#define SDL_MAIN_HANDLED  // the start-up here is our own main
#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

struct HDC__ {
    HWND window;
    int pixelFormat;                  // 0 until SetPixelFormat; then 1, the one format there is
    PIXELFORMATDESCRIPTOR pfd;
    SDL_GLContext spare;              // made by SetPixelFormat's check, handed to wglCreateContext
};

struct HWND__ {
    WNDPROC proc;
    UINT classStyle;
    std::string title;
    int x, y, width, height;          // as given to CreateWindowExA (outer size)
    SDL_Window* sdl;                  // made by SetPixelFormat, or by ShowWindow without one
    bool alive;
    bool visible;
    bool shownOnce;
    bool minimised;
    bool invalid;                     // the whole client area or nothing: the program never asks for less
    bool closePending;
    HDC__ dc;                         // CS_OWNDC: the window's own device context
};

struct HGLRC__ {
    SDL_GLContext gl;
};

struct WindowTimer {
    HWND window;
    UINT_PTR id;
    Uint64 period;                    // milliseconds
    Uint64 due;                       // SDL ticks of the next expiry, on the grid start + k * period
};

struct WindowClass {
    std::string name;
    WNDPROC proc;
    UINT style;
};

struct Layer {
    std::string programName = "tessavor";
    bool videoUp = false;
    bool errorReported = false;       // one line on stderr per failure, however many calls see it
    std::vector<WindowClass> classes;
    std::vector<HWND> windows;        // every window made, live or destroyed, freed at exit
    std::deque<MSG> posted;
    std::deque<MSG> input;            // keyboard and buttons in arrival order, pointer moves coalesced
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<WindowTimer> timers;
    Uint32 mouseButtons = 0;          // SDL button mask: button events, and the server's on entry
    Uint16 keyMods = 0;               // SDL modifier state as of the last translated key event
    Uint64 moveHandedOutAt = 0;       // SDL ticks of the last pointer move handed out
    HGLRC current = nullptr;
};

extern Layer layer;

// One line on stderr, "program: what failed", and remember that it was said.
void reportError(const char* format, ...);
bool startVideo();
// Ends the program with one line on stderr when X refuses a request or the
// connection breaks (x11_faults.cpp).
void watchX11Connection(const char* programName);
HWND liveWindow(HWND window);
HWND windowFromSdl(Uint32 windowId);
void clientSize(HWND window, int* width, int* height);
bool makeSdlWindow(HWND window, Uint32 flags);
void windowResized(HWND window);
void translateEvent(const SDL_Event& event);
void shutdownLayer();
