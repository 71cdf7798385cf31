// For bench/run-figures: "tessavor_xdrive close WINDOW" asks the window to
// close as a window manager does (WM_PROTOCOLS / WM_DELETE_WINDOW) and prints
// the CLOCK_REALTIME nanoseconds at which the X server had the request.
#include <X11/Xlib.h>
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
    if (argc == 3 && std::strcmp(argv[1], "close") == 0)
        status = requestClose(display, Window(std::strtoul(argv[2], nullptr, 0)));
    else
        std::fprintf(stderr, "usage: tessavor_xdrive close WINDOW\n");
    XCloseDisplay(display);
    return status;
}
