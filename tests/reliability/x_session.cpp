/*
 * Starts the processes of a private desktop session and watches them from outside, through process
 * ids and the X protocol. The usual order is startXvfb, a Display opened by the caller on the
 * returned name, startWindowManager, launch, then findWindow and the calls that take its window.
 * The processes are children of the caller, so waitExit, stop and findWindow can reap them, and a
 * status can be collected just once. Waiting is done by polling against nowMs deadlines. The X
 * error counter is shared by the whole process, and snapshot reads it to notice a failed request.
 */
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace xs {

void sleepMs(int ms)
{
    // 1500 ms becomes 1 s and 500000000 ns; the nanosecond part has to stay below one second.
    timespec t{ms / 1000, long(ms % 1000) * 1000000L};
    // An interrupted nanosleep writes the time left back into t, so the loop sleeps the remainder
    // and does not start over.
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

std::uint64_t nowMs()
{
    timespec t;
    // The monotonic clock does not jump when the system time is set, so deadlines built on it
    // hold.
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::uint64_t(t.tv_sec) * 1000 + std::uint64_t(t.tv_nsec) / 1000000;
}

static void defaultSignals()
{
    // A blocked signal mask and ignored signals both survive exec, so they must be reset in the
    // child before the new program takes over.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGINT, SIGTERM, SIGPIPE, SIGHUP, SIGQUIT})
        signal(s, SIG_DFL);
}

Server startXvfb(const char* screen)
{
    int fds[2];
    Server server;
    if (pipe(fds) != 0)
        return server;
    server.pid = fork();
    if (server.pid == 0) {
        close(fds[0]);
        defaultSignals();
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        // The write end comes from plain pipe(), without close-on-exec, so this number is still a
        // valid descriptor inside Xvfb.
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent has to drop its copy of the write end: otherwise the read below would never see
    // end of file if Xvfb died without writing.
    close(fds[1]);
    char buffer[32] = {};
    size_t got = 0;
    // The number may arrive in pieces, so reading goes on to the newline, end of file or 31 bytes;
    // the last byte stays zero and terminates the string for atoi.
    while (got < sizeof buffer - 1) {
        const ssize_t n = read(fds[0], buffer + got, sizeof buffer - 1 - got);
        if (n <= 0 || std::memchr(buffer, '\n', got + size_t(n)))
            break;
        got += size_t(n);
    }
    close(fds[0]);
    const int number = std::atoi(buffer);
    // atoi also gives 0 for an empty buffer, so only a leading digit counts: "99" and a newline
    // give ":99", while a failed start leaves display empty.
    if (buffer[0] >= '0' && buffer[0] <= '9')
        server.display = ":" + std::to_string(number);
    return server;
}

void stop(pid_t pid)
{
    // To kill, 0 means the caller's own process group and -1 nearly every process, so neither may
    // get through.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status;
    if (!waitExit(pid, 5000, &status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

pid_t startWindowManager(Display* display, const std::string& config)
{
    const pid_t pid = fork();
    if (pid == 0) {
        defaultSignals();
        setenv("DISPLAY", DisplayString(display), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("openbox", "openbox", "--sm-disable", "--config-file", config.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // At most 200 rounds of 25 ms, about 5 s. A missing property still returns Success, but
    // without data, so data and the item count are what tell that the manager has announced
    // itself.
    for (int i = 0; i < 200; i++) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                               &format, &items, &after, &data) == Success &&
            data) {
            XFree(data);
            if (items == 1)
                return pid;
        }
        sleepMs(25);
    }
    stop(pid);
    return -1;
}

pid_t launch(const Launch& l)
{
    const pid_t pid = fork();
    if (pid == 0) {
        defaultSignals();
        // DISPLAY is settled before the env pairs are applied, so a pair named DISPLAY wins over
        // it.
        if (l.display.empty())
            unsetenv("DISPLAY");
        else
            setenv("DISPLAY", l.display.c_str(), 1);
        for (const auto& [name, value] : l.env)
            setenv(name.c_str(), value.c_str(), 1);
        const int null = open("/dev/null", O_RDWR);
        const int err = open(l.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(null, 0);
        dup2(null, 1);
        dup2(err, 2);
        execl(l.program.c_str(), l.program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

bool waitExit(pid_t pid, int timeoutMs, int* status)
{
    // The process is asked at least once, even with a timeout of 0. On true it has been reaped and
    // *status is filled in; a waitpid error, such as a pid that is no child, returns false without
    // waiting.
    const std::uint64_t end = nowMs() + std::uint64_t(timeoutMs);
    for (;;) {
        const pid_t got = waitpid(pid, status, WNOHANG);
        if (got == pid)
            return true;
        if (got < 0 || nowMs() >= end)
            return false;
        sleepMs(10);
    }
}

std::string describeStatus(int status)
{
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return std::string("killed by signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

static long cardinal(Display* display, Window window, Atom property)
{
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    // -1 stands for a property that is absent or not a single 32-bit value. Xlib hands over format
    // 32 items as longs, whatever the size of a long, hence the cast below.
    long value = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data) {
        if (items == 1 && format == 32)
            value = *reinterpret_cast<long*>(data);
        XFree(data);
    }
    return value;
}

static Window search(Display* display, Window under, Atom pidAtom, long pid)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    // Depth first, ending at the first match. All levels are searched because a window manager may
    // put the program's window inside a frame of its own.
    for (unsigned i = 0; i < count && found == 0; i++) {
        XWindowAttributes a;
        if (cardinal(display, children[i], pidAtom) == pid && XGetWindowAttributes(display, children[i], &a) &&
            a.map_state == IsViewable)
            found = children[i];
        else
            found = search(display, children[i], pidAtom, pid);
    }
    if (children)
        XFree(children);
    return found;
}

Window findWindow(Display* display, pid_t pid, int timeoutMs)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const std::uint64_t end = nowMs() + std::uint64_t(timeoutMs);
    while (nowMs() < end) {
        if (Window w = search(display, DefaultRootWindow(display), pidAtom, pid))
            return w;
        int status;
        // An ended program stops the wait early; this also reaps it, so its status is consumed
        // here.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return 0;
        sleepMs(25);
    }
    return 0;
}

Geometry geometry(Display* display, Window window)
{
    Geometry g;
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, window, &a))
        return g;
    Window child;
    // The attributes give a position relative to the parent, which may be a frame, so the window's
    // own origin is translated to root coordinates.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &g.x, &g.y, &child);
    g.width = a.width;
    g.height = a.height;
    g.viewable = a.map_state == IsViewable;
    return g;
}

static int xErrors;
static int countError(Display*, XErrorEvent*)
{
    // Returning is enough to carry on; Xlib's default handler would end the process.
    xErrors++;
    return 0;
}

void tolerateXErrors()
{
    XSetErrorHandler(countError);
}

std::vector<std::uint32_t> snapshot(Display* display, Window window)
{
    std::vector<std::uint32_t> pixels;
    const Geometry g = geometry(display, window);
    if (!g.viewable || g.width <= 0 || g.height <= 0)
        return pixels;
    const int errorsBefore = xErrors;
    XImage* image = XGetImage(display, window, 0, 0, unsigned(g.width), unsigned(g.height), AllPlanes, ZPixmap);
    // The sync brings in the errors of all requests sent so far before the counter is compared.
    XSync(display, False);
    if (image == nullptr || xErrors != errorsBefore) {
        if (image)
            XDestroyImage(image);
        return pixels;
    }
    // Pixels go row by row: in a window 1000 wide, x 5 and y 2 is at index 2005.
    pixels.reserve(size_t(g.width) * size_t(g.height));
    for (int y = 0; y < g.height; y++)
        for (int x = 0; x < g.width; x++)
            pixels.push_back(std::uint32_t(XGetPixel(image, x, y)));
    XDestroyImage(image);
    return pixels;
}

void requestClose(Display* display, Window window)
{
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &e);
    XFlush(display);
}

}  // namespace xs
