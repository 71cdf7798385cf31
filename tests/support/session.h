#pragma once

// The same whole-program scenario on either desktop: a private X server
// (x_session.h) or a private Wayland compositor (wayland_session.h), chosen
// once per test. Input is given in xdotool's words on both.
#include <string>
#include <vector>

#include "process.h"
#include "screen.h"
#include "x_session.h"

namespace session {

using process::Clock;
using process::Program;
using screen::Geometry;
using screen::Shot;

enum class Desktop { X11, Wayland };
const char* name(Desktop desktop);

// Empty when the desktop can be had here, else why not.
std::string unavailable(Desktop desktop);
// Starts it, and makes it the one the calls below use; empty on success,
// otherwise what failed. The options are the X server's.
std::string start(Desktop desktop, const xsession::ServerOptions& options = {});
void stop();
// The server or compositor dies under its clients.
void killServer();
Desktop current();

// The program with the desktop's environment, and `environment` besides.
Program launch(const std::string& exe, const std::vector<std::string>& environment = {});
// The same for a command with arguments, the first looked up in PATH.
Program launchCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
unsigned long windowOf(Program& p, double seconds);
Geometry geometry(unsigned long window);
std::string title(unsigned long window);
Shot grab(const Geometry& g);
Shot nextFrames(unsigned long window, int frames, double seconds, Geometry* where = nullptr,
                Clock::time_point* shownAfter = nullptr);
bool input(const std::vector<std::string>& words);
bool requestClose(unsigned long window);
// The window's client area set to this size, as another client asks it.
bool resize(unsigned long window, int width, int height);

}  // namespace session
