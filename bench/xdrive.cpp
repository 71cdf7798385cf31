// For bench/run-figures: "tessavor_xdrive close WINDOW" asks the window to
// close as a window manager does (WM_PROTOCOLS / WM_DELETE_WINDOW) and prints
// the CLOCK_REALTIME nanoseconds at which the X server had the request.
// "tessavor_xdrive frames WINDOW SECONDS" counts the pictures the window
// shows, for programs whose swaps cannot be logged (the Windows build under
// Wine): it reads a band of rows across the window's middle every
// 2 ms and prints the changes seen per second and the longest time
// without one, in milliseconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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

static double monotonic()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The window's rows are read from the screen, clipped to it: a window larger
// than the screen cannot be read whole.
static int countFrames(Display* display, Window window, double seconds)
{
    XWindowAttributes a, screen;
    Window child;
    int x = 0, y = 0;
    const Window root = DefaultRootWindow(display);
    if (!XGetWindowAttributes(display, window, &a) || !XGetWindowAttributes(display, root, &screen) ||
        !XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child))
        return 1;
    const int left = x < 0 ? 0 : x, right = x + a.width > screen.width ? screen.width : x + a.width;
    const int rows = a.height < 16 ? a.height : 16, top = y + (a.height - rows) / 2;
    if (right <= left || rows < 1 || top < 0 || top + rows > screen.height)
        return 1;
    std::vector<char> last;
    long changes = 0;
    double longest = 0;
    const double start = monotonic();
    double lastChange = start, now = start;
    while ((now = monotonic()) - start < seconds) {
        XImage* image = XGetImage(display, root, left, top, unsigned(right - left), unsigned(rows), AllPlanes, ZPixmap);
        if (image == nullptr)
            return 1;
        const size_t size = size_t(image->bytes_per_line) * size_t(rows);
        if (!last.empty() && std::memcmp(last.data(), image->data, size) != 0) {
            changes++;
            if (now - lastChange > longest)
                longest = now - lastChange;
            lastChange = now;
        }
        last.assign(image->data, image->data + size);
        XDestroyImage(image);
        timespec pause = {0, 2000000};
        nanosleep(&pause, nullptr);
    }
    std::printf("%.2f %.1f\n", double(changes) / seconds, longest * 1e3);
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
    else if (argc == 4 && std::strcmp(argv[1], "frames") == 0)
        status = countFrames(display, Window(std::strtoul(argv[2], nullptr, 0)), std::atof(argv[3]));
    else
        std::fprintf(stderr, "usage: tessavor_xdrive close WINDOW | frames WINDOW SECONDS\n");
    XCloseDisplay(display);
    return status;
}
