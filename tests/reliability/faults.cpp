// Platform faults against the real program: each must end it within a short
// time, a failure with exactly one line on stderr naming it and a non-zero
// exit code, an ending that was asked for like closing the window (exit
// code 0, nothing on stderr).
//
//   reliability_faults PROGRAM CASE
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "x_session.h"

// Last: Xlib's macros clash with names in the above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

const double exitTimeout = 20;  // seconds: a hang, not a slow sanitizer build

std::string program;
int failures = 0;

void fail(const std::string& what)
{
    std::printf("FAIL: %s\n", what.c_str());
    failures++;
}

// Waits for the end and prints how it went; false, with a failure, when the
// program hangs.
bool ended(const char* caseName, xsession::Program& p)
{
    if (xsession::waitExit(p, exitTimeout) < 0) {
        fail(std::string(caseName) + ": expected the program to end, still running after 20 s");
        return false;
    }
    const std::string err = xsession::stderrText(p);
    std::printf("%s: %s, stderr: %s", caseName, xsession::describeEnd(p).c_str(),
                err.empty() ? "(empty)\n" : err.c_str());
    return true;
}

// One line naming the failure, and a non-zero code.
void expectFailure(const char* caseName, xsession::Program& p, const char* named)
{
    if (ended(caseName, p)) {
        const std::string err = xsession::stderrText(p);
        if (!WIFEXITED(p.status) || WEXITSTATUS(p.status) == 0)
            fail(std::string(caseName) + ": expected a non-zero exit code, got " + xsession::describeEnd(p));
        const size_t newlines = size_t(std::count(err.begin(), err.end(), '\n'));
        if (newlines != 1 || err.back() != '\n' || err.size() < 2)
            fail(std::string(caseName) + ": expected one line on stderr, got " + std::to_string(newlines) +
                 " lines: \"" + err + "\"");
        if (err.find(named) == std::string::npos)
            fail(std::string(caseName) + ": expected the line to name \"" + named + "\", got \"" + err + "\"");
    }
    xsession::killProgram(p);
}

// Ended as by the close box: code 0, stderr empty.
void expectCleanEnd(const char* caseName, xsession::Program& p)
{
    if (!ended(caseName, p))
        return;
    const std::string err = xsession::stderrText(p);
    if (!WIFEXITED(p.status) || WEXITSTATUS(p.status) != 0)
        fail(std::string(caseName) + ": expected exit code 0, got " + xsession::describeEnd(p));
    if (!err.empty())
        fail(std::string(caseName) + ": expected nothing on stderr, got \"" + err + "\"");
}

// The picture changes between two looks: the timer is spinning the scene.
bool animating(unsigned long window)
{
    const xsession::Clock::time_point start = xsession::Clock::now();
    xsession::Shot before = xsession::grab(xsession::geometry(window));
    while (xsession::secondsSince(start) < 10) {
        xsession::sleepSeconds(0.1);
        xsession::Shot now = xsession::grab(xsession::geometry(window));
        if (!before.empty() && !now.empty() && now.rgb != before.rgb)
            return true;
        before = std::move(now);
    }
    return false;
}

struct Running {
    xsession::Program program;
    unsigned long window = 0;
};

// A private server and the program animating on it.
bool startAnimating(const char* caseName, Running* r)
{
    xsession::ServerOptions options;
    options.screen = "1024x768x24";
    const std::string failed = xsession::startServer(options);
    if (!failed.empty()) {
        fail(std::string(caseName) + ": cannot start a private Xvfb: " + failed);
        return false;
    }
    r->program = xsession::launch(program);
    r->window = xsession::windowOf(r->program, exitTimeout);
    if (r->window == 0) {
        fail(std::string(caseName) + ": the program's window never appeared; stderr: " +
             xsession::stderrText(r->program));
        return false;
    }
    if (!animating(r->window)) {
        fail(std::string(caseName) + ": expected the picture to change while the timer runs, it did not");
        return false;
    }
    return true;
}

void finish(Running* r)
{
    xsession::killProgram(r->program);
    xsession::stopServer();
}

void noDisplay()
{
    // DISPLAY unset, and DISPLAY naming a server that is not there. Xvfb
    // takes the lowest free number, so a number a server just gave up is
    // soon taken by a test running beside this one; none reaches this one.
    xsession::Program unset = xsession::launch(program, {"DISPLAY="});
    expectFailure("DISPLAY unset", unset, "display");
    xsession::Program absent = xsession::launch(program, {"DISPLAY=:64999"});
    expectFailure("DISPLAY=:64999, where no server runs", absent, "display");
}

void noStencil()
{
    xsession::ServerOptions options;
    options.screen = "1024x768x24";
    const std::string failed = xsession::startServer(options);
    if (failed.empty()) {
        xsession::Program p = xsession::launch(program, {"WINSDL_STENCIL_BITS=0"});
        expectFailure("no stencil buffer", p, "stencil");
    } else {
        fail("cannot start a private Xvfb: " + failed);
    }
    xsession::stopServer();
}

void serverKilled()
{
    Running r;
    if (startAnimating("X server killed", &r)) {
        xsession::killServer();
        expectFailure("X server killed", r.program, "X server");
    }
    finish(&r);
}

void windowDestroyed()
{
    Running r;
    if (startAnimating("window destroyed from outside", &r)) {
        if (!xsession::xdotool({"windowclose", std::to_string(r.window)}))
            fail("window destroyed from outside: xdotool windowclose failed");
        expectFailure("window destroyed from outside", r.program, "X server");
    }
    finish(&r);
}

void closedWhileDragging()
{
    Running r;
    if (startAnimating("closed during a drag", &r)) {
        Display* display = xsession::display();
        const xsession::Geometry g = xsession::geometry(r.window);
        const int cx = g.x + g.width / 2, cy = g.y + g.height / 2;
        XTestFakeMotionEvent(display, -1, cx, cy, 0);
        XTestFakeButtonEvent(display, 1, True, 0);
        for (int step = 1; step <= 10; step++) {
            XTestFakeMotionEvent(display, -1, cx + 7 * step, cy + 3 * step, 0);
            XFlush(display);
            xsession::sleepSeconds(0.015);
        }
        xsession::requestClose(r.window);
        expectCleanEnd("closed during a drag", r.program);
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
    }
    finish(&r);
}

void signalled(int signal, const char* caseName)
{
    Running r;
    if (startAnimating(caseName, &r)) {
        kill(r.program.pid, signal);
        expectCleanEnd(caseName, r.program);
    }
    finish(&r);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROGRAM CASE\n", argv[0]);
        return 2;
    }
    program = argv[1];
    const std::string which = argv[2];

    if (which == "no-display")
        noDisplay();
    else if (which == "no-stencil")
        noStencil();
    else if (which == "server-killed")
        serverKilled();
    else if (which == "window-destroyed")
        windowDestroyed();
    else if (which == "close-during-drag")
        closedWhileDragging();
    else if (which == "sigterm")
        signalled(SIGTERM, "SIGTERM while animating");
    else if (which == "sigint")
        signalled(SIGINT, "SIGINT while animating");
    else {
        std::fprintf(stderr, "unknown case %s\n", which.c_str());
        return 2;
    }
    return failures == 0 ? 0 : 1;
}
