#pragma once

// One private Wayland compositor per test process, headless sway on its CPU
// renderer, and what a user does and sees there: real input through the
// compositor's virtual pointer and keyboard (the tests' own input client),
// pictures through its screenshot protocol (grim), the window's place, size
// and close through sway's IPC. Programs are started with process::launch
// and environment() in theirs.
#include <string>
#include <vector>

#include "process.h"
#include "screen.h"

namespace wlsession {

using process::Program;
using screen::Geometry;
using screen::Shot;

// Empty when sway and grim are installed, else what is missing: the tests
// that need them are left out with this reason.
std::string missing();

// Starts sway on one 1280 x 1024 output with no X server beside it, in a
// private runtime folder, and the input client on it. Sway refuses to run as
// root, so under root it runs as nobody, owning the folder; the test's own
// programs reach its socket as root. Empty on success, otherwise what
// failed.
std::string startCompositor();
void stopCompositor();
// The compositor dies under its clients, as when it crashes.
void killCompositor();

// NAME=VALUE entries for a program on the compositor: its display and
// runtime folder, and DISPLAY unset so that nothing reaches an X server.
std::vector<std::string> environment();

// The input client carries out these xdotool words (mousemove X Y,
// mousedown N, mouseup N, keydown K, keyup K, key [--delay MS] K..., sleep
// S). On return the compositor has sent out the events of its input.
bool input(const std::vector<std::string>& words);

// The program's window (sway's container id), once it is shown; 0 after
// `seconds` or once the program has ended.
unsigned long windowOf(Program& p, double seconds);
// The window's client area on the output; not viewable once it is gone.
Geometry geometry(unsigned long window);
std::string title(unsigned long window);
// What the output shows over the client area; empty when it cannot be read.
Shot grab(const Geometry& g);

// A command to sway, as swaymsg gives it, on the window; true when sway
// carried it out.
bool command(unsigned long window, const std::string& what);
// The close box's request: sway's kill, which asks the window to close.
bool requestClose(unsigned long window);

}  // namespace wlsession
