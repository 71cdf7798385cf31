// Platform faults against the real program: each must end it within a short
// time, a failure with exactly one line on stderr naming it and a non-zero
// exit code, an ending that was asked for like closing the window (exit
// code 0, nothing on stderr).
//
//   reliability_faults PROGRAM CASE
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "x_session.h"

namespace {

const int exitTimeoutMs = 20000;  // a hang, not a slow sanitizer build

std::string program;
std::string stderrPath;
int failures = 0;

void fail(const std::string& what)
{
    std::printf("FAIL: %s\n", what.c_str());
    failures++;
}

// One line naming the failure, and a non-zero code.
void expectFailure(const char* caseName, pid_t pid, const char* named)
{
    int status = 0;
    if (!xs::waitExit(pid, exitTimeoutMs, &status)) {
        kill(pid, SIGKILL);
        xs::waitExit(pid, 5000, &status);
        fail(std::string(caseName) + ": expected the program to end, still running after 20 s");
        return;
    }
    const std::string err = xs::readFile(stderrPath);
    std::printf("%s: %s, stderr: %s", caseName, xs::describeStatus(status).c_str(),
                err.empty() ? "(empty)\n" : err.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 0)
        fail(std::string(caseName) + ": expected a non-zero exit code, got " + xs::describeStatus(status));
    const size_t newlines = size_t(std::count(err.begin(), err.end(), '\n'));
    if (newlines != 1 || err.back() != '\n' || err.size() < 2)
        fail(std::string(caseName) + ": expected one line on stderr, got " + std::to_string(newlines) +
             " lines: \"" + err + "\"");
    if (err.find(named) == std::string::npos)
        fail(std::string(caseName) + ": expected the line to name \"" + named + "\", got \"" + err + "\"");
}

// Ended as by the close box: code 0, stderr empty.
void expectCleanEnd(const char* caseName, pid_t pid)
{
    int status = 0;
    if (!xs::waitExit(pid, exitTimeoutMs, &status)) {
        kill(pid, SIGKILL);
        xs::waitExit(pid, 5000, &status);
        fail(std::string(caseName) + ": expected the program to end, still running after 20 s");
        return;
    }
    const std::string err = xs::readFile(stderrPath);
    std::printf("%s: %s, stderr: %s", caseName, xs::describeStatus(status).c_str(),
                err.empty() ? "(empty)\n" : err.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(std::string(caseName) + ": expected exit code 0, got " + xs::describeStatus(status));
    if (!err.empty())
        fail(std::string(caseName) + ": expected nothing on stderr, got \"" + err + "\"");
}

// The picture changes between two looks: the timer is spinning the scene.
bool animating(Display* display, Window window)
{
    const std::uint64_t end = xs::nowMs() + 10000;
    std::vector<std::uint32_t> before = xs::snapshot(display, window);
    while (xs::nowMs() < end) {
        xs::sleepMs(100);
        std::vector<std::uint32_t> now = xs::snapshot(display, window);
        if (!before.empty() && !now.empty() && now != before)
            return true;
        before = std::move(now);
    }
    return false;
}

struct Running {
    xs::Server server;
    Display* display = nullptr;
    pid_t pid = -1;
    Window window = 0;
};

// A private server and the program animating on it.
bool startAnimating(const char* caseName, Running* r)
{
    r->server = xs::startXvfb("1024x768x24");
    r->display = r->server.display.empty() ? nullptr : XOpenDisplay(r->server.display.c_str());
    if (r->display == nullptr) {
        fail(std::string(caseName) + ": cannot start a private Xvfb");
        return false;
    }
    xs::tolerateXErrors();
    r->pid = xs::launch({program, r->server.display, {}, stderrPath});
    r->window = xs::findWindow(r->display, r->pid, exitTimeoutMs);
    if (r->window == 0) {
        fail(std::string(caseName) + ": the program's window never appeared; stderr: " + xs::readFile(stderrPath));
        return false;
    }
    if (!animating(r->display, r->window)) {
        fail(std::string(caseName) + ": expected the picture to change while the timer runs, it did not");
        return false;
    }
    return true;
}

void finish(Running* r)
{
    if (r->pid > 0) {
        int status;
        if (!xs::waitExit(r->pid, 0, &status)) {
            kill(r->pid, SIGKILL);
            xs::waitExit(r->pid, 5000, &status);
        }
    }
    if (r->display)
        XCloseDisplay(r->display);
    xs::stop(r->server.pid);
}

void noDisplay()
{
    // DISPLAY unset, and DISPLAY naming a server that is not there.
    expectFailure("DISPLAY unset", xs::launch({program, "", {}, stderrPath}), "display");
    xs::Server gone = xs::startXvfb("640x480x24");
    xs::stop(gone.pid);
    expectFailure(("DISPLAY=" + gone.display + " after its server ended").c_str(),
                  xs::launch({program, gone.display, {}, stderrPath}), "display");
}

void noStencil()
{
    xs::Server server = xs::startXvfb("1024x768x24");
    expectFailure("no stencil buffer", xs::launch({program, server.display, {{"WINSDL_STENCIL_BITS", "0"}}, stderrPath}),
                  "stencil");
    xs::stop(server.pid);
}

void serverKilled()
{
    Running r;
    if (startAnimating("X server killed", &r)) {
        XCloseDisplay(r.display);
        r.display = nullptr;
        kill(r.server.pid, SIGKILL);
        int status;
        xs::waitExit(r.server.pid, 5000, &status);
        r.server.pid = -1;
        expectFailure("X server killed", r.pid, "X server");
    }
    finish(&r);
}

void windowDestroyed()
{
    Running r;
    if (startAnimating("window destroyed from outside", &r)) {
        const std::string command = "DISPLAY=" + r.server.display + " xdotool windowclose " + std::to_string(r.window);
        if (std::system(command.c_str()) != 0)
            fail("window destroyed from outside: xdotool windowclose failed");
        expectFailure("window destroyed from outside", r.pid, "X server");
    }
    finish(&r);
}

void closedWhileDragging()
{
    Running r;
    if (startAnimating("closed during a drag", &r)) {
        const xs::Geometry g = xs::geometry(r.display, r.window);
        const int cx = g.x + g.width / 2, cy = g.y + g.height / 2;
        XTestFakeMotionEvent(r.display, -1, cx, cy, 0);
        XTestFakeButtonEvent(r.display, 1, True, 0);
        for (int step = 1; step <= 10; step++) {
            XTestFakeMotionEvent(r.display, -1, cx + 7 * step, cy + 3 * step, 0);
            XFlush(r.display);
            xs::sleepMs(15);
        }
        xs::requestClose(r.display, r.window);
        expectCleanEnd("closed during a drag", r.pid);
        XTestFakeButtonEvent(r.display, 1, False, 0);
        XFlush(r.display);
    }
    finish(&r);
}

void signalled(int signal, const char* caseName)
{
    Running r;
    if (startAnimating(caseName, &r)) {
        kill(r.pid, signal);
        expectCleanEnd(caseName, r.pid);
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
    char path[] = "/tmp/tessavor-fault-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 2;
    close(fd);
    stderrPath = path;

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
    unlink(path);
    return failures == 0 ? 0 : 1;
}
