// The SDL2 backend of the Win32 core: events, waiting, windows, GL contexts
// and presentation from SDL2, on X11 or Wayland as the session is, with a
// fault handler of its own for each.
//
// Implements everything backend.h declares. Input reaches the core through
// core.h only: SDL's events are translated (events.cpp, one table for the
// keys and one for the buttons; on X11 the buttons come from X's own events,
// x11_buttons.cpp) and handed over as they are pumped. The close box comes
// from SDL as a close, SIGHUP, SIGINT and SIGTERM as closes of every window
// (signals.cpp). What fails is one line on stderr.
//
// Leaves out: SDL's other subsystems, text input, touch and controllers,
// and high-density scaling (SDL's window size is the client size).
//
// On Wayland (SDL 2.26) these cannot be had: no notice of minimising comes,
// so a minimised window goes on drawing and is never WM_SIZE'd to 0 x 0; the
// frame's size is not told, so the client area keeps the whole size given to
// CreateWindowExA; the window's place is the compositor's, never the one
// asked for. Of the X error handler's cases, a window destroyed from outside
// cannot happen (a client's surfaces are its own), and a refused request is
// a protocol error, which ends the connection like a dead compositor.
#pragma once

#include "backend.h"
#include "core.h"

#define SDL_MAIN_HANDLED  // the start-up is the core's own main
#include <SDL.h>

#include <deque>
#include <string>

struct BackendWindow {
    HWND owner;                       // the core's window this one is made for
    SDL_Window* sdl;
    SDL_Window* standIn;              // hidden 1 x 1 window of the same format, made on the first minimise
    bool offscreen;                   // GL draws to the stand-in: the window is minimised
    bool minimised;                   // as the last window event said
    bool formatSet;                   // SetPixelFormat made it an OpenGL window of `format`
    PIXELFORMATDESCRIPTOR format;
};

struct BackendContext {
    SDL_GLContext gl;
};

struct SdlBackend {
    std::deque<BackendWindow> windows; // one for each window shown or given a format, kept to the end
    Uint16 keyMods = 0;               // SDL modifier state as of the last translated key event
    bool buttonsFromWindowSystem = false; // X's own button events are taken, SDL's are not
};

extern SdlBackend sdlBackend;

SDL_Window* sdlWindow(HWND window);
HWND windowFromSdl(Uint32 windowId);
bool makeSdlWindow(HWND window, Uint32 flags);
// Sizes a window back up to its minimum, where nothing held it there.
void keepMinimumSize(SDL_Window* sdl);
// Moves the window's GL drawing to its stand-in while it is minimised, and back.
void drawOffscreen(HWND window, bool offscreen);
// Asks SDL for X11 when DISPLAY is set, else for Wayland when WAYLAND_DISPLAY
// is, unless SDL_VIDEODRIVER says; false, with the line said, when there is
// no display (display.cpp). Then why SDL could not open the one chosen.
bool chooseVideoDriver();
std::string displayFailure();
// Whether an X server answers at that display name, within a second
// (x_answers.cpp).
bool xServerAnswers(const std::string& name);
// On Wayland, where SDL's quit may come from a broken connection or a
// protocol error: ends the program with one line when it did
// (wayland_faults.cpp; wayland_absent.cpp where the build has no Wayland).
void checkWaylandConnection();
// Opens each of standard input, output and error that is closed on
// /dev/null (standard_files.cpp), before anything else takes its number.
void openMissingStandardFiles();
// SIGHUP, SIGINT and SIGTERM end the program as closing every window does,
// from the start of the window system on, and SIGPIPE never ends it
// (signals.cpp): windowsCanClose once a window exists, and each pump posts
// the close a signal asked for.
void takeEndingSignals();
void windowsCanClose();
void postCloseIfSignalled();
// Picks llvmpipe's thread count when the user has not (rasteriser.cpp).
void chooseRasteriserThreads();
// Ends the program with one line on stderr when X refuses a request or the
// connection breaks (x11_faults.cpp; x11_absent.cpp where the build has no
// X11). Between the two calls below a refused request is not fatal: the
// first one's words are kept and handed back, empty when there was none.
void watchX11Connection();
// The buttons from X's own events, not SDL's (x11_buttons.cpp): asks SDL
// for window-system events, and translates those of the pointer's buttons
// and its entry.
void takeButtonsFromX11();
void translateWindowSystemEvent(const SDL_SysWMEvent& event);
void watchFormatErrors();
std::string formatErrorsSeen();
// Whether the X server of DISPLAY offers GLX; true where it cannot be asked.
bool serverHasGlx();
