// Drives the program through XTest for bench/run-figures and prints, on
// stdout, the CLOCK_REALTIME nanoseconds at which the X server had it all:
//
//   tessavor_xdrive flood X Y COUNT   press the left button at screen (X, Y),
//                                     then COUNT moves straight down and up
//                                     at X, the last one to a row not visited
//                                     before (Y + 250); prints "start end"
//                                     around the moves, then releases
//   tessavor_xdrive close WINDOW      asks the window to close as a window
//                                     manager does (WM_DELETE_WINDOW); prints
//                                     the time of the request
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

static long long realtime()
{
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

static int flood(Display* display, int x, int y, int count)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    const long long start = realtime();
    for (int i = 0; i < count - 1; i++) {
        XTestFakeMotionEvent(display, -1, x, y + 1 + i % 200, CurrentTime);
    }
    XTestFakeMotionEvent(display, -1, x, y + 250, CurrentTime);
    XSync(display, False);
    const long long end = realtime();
    std::printf("%lld %lld\n", start, end);
    std::fflush(stdout);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    return 0;
}

static int requestClose(Display* display, Window window)
{
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
    XSync(display, False);
    std::printf("%lld\n", realtime());
    return 0;
}

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "tessavor_xdrive: cannot open the display\n");
        return 1;
    }
    int status = 2;
    if (argc == 5 && std::strcmp(argv[1], "flood") == 0)
        status = flood(display, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    else if (argc == 3 && std::strcmp(argv[1], "close") == 0)
        status = requestClose(display, Window(std::strtoul(argv[2], nullptr, 0)));
    else
        std::fprintf(stderr, "usage: tessavor_xdrive flood X Y COUNT | close WINDOW\n");
    XCloseDisplay(display);
    return status;
}
