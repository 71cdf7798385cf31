#pragma once

// Chromium driven as a user drives it, through the DevTools protocol on a
// pipe (--remote-debugging-pipe: JSON messages ended by NUL, ours on its fd 3,
// its own on fd 4), and a static web server on 127.0.0.1 for the page.
// One browser and one page per test process, like a desktop session's server.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "picture.h"

namespace devtools {

using Json = nlohmann::json;

// chromium-headless-shell, else chromium; empty when neither is installed.
std::string findBrowser();

struct BrowserOptions {
    std::string executable;           // empty: findBrowser()
    bool webgl = true;                // off: the page gets no WebGL at all
    int width = 1000, height = 800;   // the page's viewport in CSS pixels
    double ratio = 1;                 // device pixels a CSS pixel
    bool mobile = false;              // a phone's viewport: touch, and the page's viewport meta tag obeyed
    std::vector<std::string> flags;   // more command-line switches
};

// Starts the browser on a fresh profile with a blank page, attaches to the
// page, turns on console and exception collection and the frame log (below).
// Empty on success, otherwise what failed.
std::string startBrowser(const BrowserOptions& options = {});
void stopBrowser();
// The browser's process, which leads a process group of its helpers.
int browserProcess();

// A command to the page (or, with `browserLevel`, to the browser itself);
// its result. On an error reply or a time-out, `error` (when given) says what
// happened and the result is null.
Json call(const std::string& method, const Json& params = Json::object(), std::string* error = nullptr,
          bool browserLevel = false, double timeoutSeconds = 120);

// A JavaScript expression's value in the page, awaited when it is a promise;
// null when it threw.
Json evaluate(const std::string& expression);
// Evaluates `expression` until it is true; false after `seconds`.
bool waitFor(const std::string& expression, double seconds);

// Loads the page and waits for its load event.
bool navigate(const std::string& url, std::string* error = nullptr);

// Every call of the page's WebGL clear with the colour bit starts a frame:
// the frame log keeps each one's performance.now(), in page milliseconds.
int framesDrawn();
std::vector<double> frameTimes(int fromIndex = 0);
double pageNow();
// Waits until `count` frames have been started; false after `seconds`.
bool waitForFrames(int count, double seconds);

// What the page said on its console at level error or warning, and its
// uncaught exceptions, as one line each, since the page was loaded.
std::vector<std::string> problems();
std::vector<std::string> consoleLines();

// Real input, in CSS pixels of the viewport.
enum Button { none = 0, left = 1, right = 2, middle = 4 };
enum Modifier { alt = 1, ctrl = 2, meta = 4, shift = 8 };
// `type`: mouseMoved, mousePressed or mouseReleased; `button` the one that
// changes, `held` the buttons down during the event.
bool mouse(const std::string& type, double x, double y, Button button, int held, int modifiers = 0);
// keyDown then keyUp (or only `type` when given) of a DOM key name such as
// "ArrowLeft" with its Windows key code; a repeat is a keyDown of a key held.
bool key(const std::string& name, int windowsCode, int modifiers = 0, const std::string& type = "", bool repeat = false);

// Touches, in CSS pixels of the viewport: `type` touchStart, touchMove,
// touchEnd or touchCancel, `points` every finger still down after it (none
// once the last is lifted), each with its own id, as the browser's touch
// events list them. The browser turns them into pointer and touch events as
// it does a touch screen's.
struct Finger {
    double x, y;
    int id;
};
bool touch(const std::string& type, const std::vector<Finger>& points);

// The viewport's size in CSS pixels, its device pixels a CSS pixel, and
// whether it is a phone's: one with touch that obeys the page's viewport tag.
bool setViewport(int width, int height, double ratio = 1, bool mobile = false);

// The page's content as it is composited, cut to a rectangle of CSS pixels,
// at one pixel a CSS pixel or, with `devicePixels`, at the viewport's ratio
// (as the screen shows it); empty on failure.
// The browser's own PNG goes to `png` when given.
picture::Shot screenshot(double x, double y, int width, int height, std::vector<unsigned char>* png = nullptr,
                          bool devicePixels = false);
// A PNG as 8-bit RGB, rows from the top; empty when it does not decode.
picture::Shot pngPicture(const std::vector<unsigned char>& png);
// Base64 as the protocol gives pictures and data URLs.
std::vector<unsigned char> base64(const std::string& text);

// Serves the files of a folder on 127.0.0.1 on a free port (web_server.cpp);
// the address, "http://127.0.0.1:PORT/", or empty when it could not listen.
std::string serveFolder(const std::string& folder);

}  // namespace devtools
