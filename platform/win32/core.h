// The Win32 core: the emulation's state, and the few calls through which a
// backend hands it what the window system did.
//
// Implements, for one thread: window classes and windows with their window
// procedures; the message queue with Win32's retrieval order (posted, quit,
// input, coalesced pointer moves, paint, timer; but a due tick waits behind
// one pointer move at most, so a stream of moves cannot starve it); sent
// messages (WM_CREATE, WM_DESTROY, WM_SIZE, WM_CLOSE) called straight into
// the procedure; the invalid-region rule of painting reduced to one flag per
// window; window timers; one own device context per window (CS_OWNDC); the
// rules of pixel formats and WGL contexts; the C run-time start-up that
// calls WinMain. Input as Win32 gives it without capture: pointer messages
// only over the client area, key-downs and auto-repeats as WM_KEYDOWN with
// virtual-key codes, Alt combinations and F10 as WM_SYSKEYDOWN. A minimised
// window has a 0 x 0 client area. What fails is one line.
//
// Stricter than Win32: a pixel format short of the depth or stencil bits
// asked for is refused, where Win32 would settle for the nearest one;
// ChoosePixelFormat offers RGBA OpenGL formats only; GetMessageA with no
// window and nothing posted fails instead of waiting for ever.
//
// Leaves out: MSG.pt, child windows, menus, icons and cursors other than the
// arrow, message filters in GetMessageA, TranslateMessage's WM_CHAR, the
// mouse wheel, WM_APPCOMMAND for the extra buttons, timer callbacks, mouse capture, and
// window styles other than the overlapped frame (every window is resizable).
//
// The window system itself (events, waiting, the window or canvas, GL
// contexts, presentation) is a backend's, behind backend.h.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct BackendWindow;
struct BackendContext;

struct HDC__ {
    HWND window;
    int pixelFormat;                  // 0 until SetPixelFormat; then 1, the one format there is
    PIXELFORMATDESCRIPTOR pfd;
    BackendContext* spare;            // the context SetPixelFormat's check made, for wglCreateContext
};

struct HWND__ {
    WNDPROC proc;
    UINT classStyle;
    std::string title;
    int x, y, width, height;          // as given to CreateWindowExA (outer size)
    BackendWindow* native;            // the backend's window, once it has made one
    bool alive;
    bool visible;
    bool shownOnce;
    bool minimised;
    bool invalid;                     // the whole client area or nothing: the program never asks for less
    bool closePending;
    HDC__ dc;                         // CS_OWNDC: the window's own device context
};

struct HGLRC__ {
    BackendContext* native;
};

struct WindowTimer {
    HWND window;
    UINT_PTR id;
    std::uint64_t period;             // milliseconds
    std::uint64_t due;                // backend clock of the next expiry, on the grid start + k * period
};

struct WindowClass {
    std::string name;
    WNDPROC proc;
    UINT style;
};

struct Core {
    std::string programName = "tessavor";
    bool started = false;             // the backend is up: there is a window system to wait on
    bool errorReported = false;       // one line per failure, however many calls see it
    std::vector<WindowClass> classes;
    std::vector<HWND> windows;        // every window made, live or destroyed, freed at exit
    std::deque<MSG> posted;
    std::deque<MSG> input;            // keyboard and buttons in arrival order, pointer moves coalesced
    bool quitPosted = false;
    int quitCode = 0;
    std::vector<WindowTimer> timers;
    std::uint64_t moveHandedOutAt = 0; // backend clock of the last pointer move handed out
    unsigned buttonsHeld = 0;         // 1 << MouseButton for each button down
    HGLRC current = nullptr;
};

extern Core core;

// One line, "program: what failed", said once (where the backend shows it).
void reportError(const char* format, ...);

HWND liveWindow(HWND window);

// The mouse buttons Win32 has messages for, in the core's numbering: a
// backend maps its own numbering to these and drops the other buttons.
enum MouseButton { leftButton, rightButton, middleButton, xButton1, xButton2 };

// What a backend may hand the core. Times are the backend's clock in
// milliseconds. Pointer positions are client coordinates in the same pixels
// as the client size; shift and control say whether those keys are held.
void inputPointerMove(HWND window, int x, int y, bool shift, bool control, DWORD time);
void inputPointerButton(HWND window, MouseButton button, bool down, int x, int y, bool shift, bool control,
                        DWORD time);
// The buttons held now, a bit 1 << MouseButton for each, where the window
// system says so without a button event (the pointer back from elsewhere).
void inputButtonsHeld(unsigned held);
void inputKey(HWND window, WPARAM virtualKey, bool down, bool repeat, bool alt, unsigned scanCode,
              DWORD time);
void postClose(HWND window);
void postCloseAll();
void windowExposed(HWND window);
void windowResized(HWND window);
void windowMinimised(HWND window, bool minimised);
// Win32 keeps an overlapped window, frame included, at least at the system's
// minimum tracking size (SM_CXMINTRACK x SM_CYMINTRACK): a backend holds its
// window to it, less what its frame takes, and never below 1 x 1.
void minimumClientSize(int frameWidth, int frameHeight, int* width, int* height);

// The start-up's last step: what is left of the windows goes with the process.
void shutdownCore();
