// A seeded storm of real X input against the real program, under its own
// Xvfb and window manager: pointer moves to the window's edges and far
// outside it, presses and releases of every button in every order, both
// buttons and Shift or Ctrl held, arrow and other keys with auto-repeat,
// resizes from 1 x 1 to 4096 x 4096, minimising and restoring, all while the
// timer runs. Throughout, the program must stay alive and keep animating,
// raise no GL error and keep every frame inside its window; closing it at
// the end must end it with exit code 0.
//
//   reliability_storm PROGRAM GL_CHECK_LIBRARY OPENBOX_CONFIG [EVENTS [SEED]]
//   (STORM_SEED and STORM_EVENTS in the environment override the arguments)
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "gl_check_report.h"
#include "x_session.h"

// Last: Xlib's macros clash with names in the above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// A frame drawn between the server's resize and the program hearing of it
// still has the old viewport; such a run of frames must end soon.
const std::uint64_t longestOverflowAllowedMs = 2000;

using xsession::Clock;
using xsession::secondsSince;
using xsession::sleepSeconds;

Display* display;
Window window;
xsession::Program program;
volatile GlCheckReport* report;
std::mt19937 rng;
int failures = 0;

struct Counts {
    long moves = 0, presses = 0, releases = 0, keys = 0, repeats = 0, modifiers = 0, resizes = 0,
         minimises = 0, restores = 0, checkpoints = 0, sceneInView = 0, longestCatchUpMs = 0;
    long total() const { return moves + presses + releases + keys + repeats + modifiers + resizes + minimises + restores; }
} counts;

bool buttonDown[4];
bool shiftDown, ctrlDown;
bool minimised;
xsession::Geometry g;

void fail(const std::string& what)
{
    std::printf("FAIL after %ld events: %s\n", counts.total(), what.c_str());
    std::fflush(stdout);
    failures++;
}

int pick(int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

int between(int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

bool alive() { return xsession::running(program); }

void flushAndPace()
{
    XFlush(display);
    // About a millisecond between events, so the 25 ms timer's ticks and the
    // frames they draw fall among them.
    usleep(useconds_t(between(0, 2000)));
}

// Where the driver believes the program's right drags have moved the scene,
// in pixels: the program measures each accepted step from the last press or
// accepted step on the client, so the sum follows from the driver's own
// events. Checkpoints drag it back, to look at the scene again.
int anchorX, anchorY;
long draggedX, draggedY;

bool onClient(int x, int y)
{
    return g.viewable && x >= g.x && y >= g.y && x < g.x + g.width && y < g.y + g.height;
}

void followDrag(int x, int y)
{
    if (!onClient(x, y) || shiftDown || ctrlDown || buttonDown[2] || buttonDown[1] == buttonDown[3])
        return;
    if (buttonDown[3]) {
        draggedX += (x - g.x) - anchorX;
        draggedY += (y - g.y) - anchorY;
    }
    anchorX = x - g.x;
    anchorY = y - g.y;
}

void move(int x, int y)
{
    x = std::clamp(x, 0, 4095);
    y = std::clamp(y, 0, 4095);
    followDrag(x, y);
    XTestFakeMotionEvent(display, -1, x, y, 0);
    counts.moves++;
    flushAndPace();
}

void moveSomewhere()
{
    const int w = g.width, h = g.height;
    int x, y;
    // Mostly short steps while the right button drags the scene, or it
    // soon leaves the view for good.
    if (buttonDown[3] && pick(8) != 0) {
        Window root, child;
        int wx, wy;
        unsigned mask;
        XQueryPointer(display, window, &root, &child, &x, &y, &wx, &wy, &mask);
        move(x + between(-20, 20), y + between(-20, 20));
        return;
    }
    switch (pick(6)) {
    case 0:
    case 1:  // inside
        x = g.x + pick(w > 0 ? w : 1);
        y = g.y + pick(h > 0 ? h : 1);
        break;
    case 2: {  // on an edge, or one pixel past it
        const int xs[] = {0, w - 1, w, -1}, ys[] = {0, h - 1, h, -1};
        x = g.x + xs[pick(4)];
        y = g.y + ys[pick(4)];
        break;
    }
    case 3:  // a little outside
        x = g.x + between(-40, w + 40);
        y = g.y + between(-40, h + 40);
        break;
    case 4: {  // far outside: the screen's corners
        const int corners[] = {0, 4095};
        x = corners[pick(2)];
        y = corners[pick(2)];
        break;
    }
    default:  // anywhere on the screen
        x = pick(4096);
        y = pick(4096);
        break;
    }
    move(x, y);
}

bool pointerOnClient()
{
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask;
    if (!XQueryPointer(display, window, &root, &child, &rx, &ry, &wx, &wy, &mask))
        return false;
    return g.viewable && wx >= 0 && wy >= 0 && wx < g.width && wy < g.height;
}

void button(int b, bool down)
{
    if (down && b != 2) {
        Window root, child;
        int x, y, wx, wy;
        unsigned mask;
        XQueryPointer(display, window, &root, &child, &x, &y, &wx, &wy, &mask);
        anchorX = wx;
        anchorY = wy;
    }
    XTestFakeButtonEvent(display, unsigned(b), down ? True : False, 0);
    buttonDown[b] = down;
    (down ? counts.presses : counts.releases)++;
    flushAndPace();
}

// Presses land on the client only: the window manager has no bindings, but
// the root window and the frame are not the program's to test.
void buttonSomehow()
{
    const int b = 1 + pick(3);
    // A release while minimised reaches the root window, not the program,
    // whose drag then goes on with the button up until the next press; the
    // storm's bookkeeping of right drags could not follow that.
    if (buttonDown[b] && minimised)
        moveSomewhere();
    else if (buttonDown[b])
        button(b, false);
    else if (pointerOnClient())
        button(b, true);
    else
        moveSomewhere();
}

void key(KeySym sym, bool down)
{
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, 0);
    flushAndPace();
}

void modifierSomehow()
{
    // Keys reach only the focused window; a Shift or Ctrl that the program
    // never heard of would throw off the storm's bookkeeping of drags.
    if (minimised) {
        moveSomewhere();
        return;
    }
    bool& held = pick(2) ? shiftDown : ctrlDown;
    const KeySym sym = &held == &shiftDown ? XK_Shift_L : XK_Control_L;
    held = !held;
    key(sym, held);
    counts.modifiers++;
}

void keySomehow()
{
    static const KeySym arrows[] = {XK_Left, XK_Right, XK_Up, XK_Down};
    // No Alt and no Super: Alt+F4 closes the window by design.
    static const KeySym others[] = {XK_a,      XK_z,   XK_space, XK_Escape, XK_Return, XK_Tab,   XK_F1,
                                    XK_F5,     XK_F10, XK_F12,   XK_Home,   XK_End,    XK_Delete, XK_Insert,
                                    XK_BackSpace, XK_1, XK_9,     XK_Prior,  XK_Next,   XK_KP_5};
    const KeySym sym = pick(2) ? arrows[pick(4)] : others[pick(int(sizeof others / sizeof others[0]))];
    key(sym, true);
    counts.keys++;
    if (pick(6) == 0) {
        // Auto-repeat: further presses of a key that is still down.
        for (int n = between(2, 8); n > 0; n--) {
            key(sym, true);
            counts.repeats++;
        }
    } else if (pick(200) == 0) {
        // Held long enough for the server's own auto-repeat.
        sleepSeconds(between(700, 1000) / 1000.0);
    }
    key(sym, false);
    counts.keys++;
}

// Waits for the window manager to carry out a change.
template <typename Done> bool settle(Done done, double timeout)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        XSync(display, False);
        g = xsession::geometry(window);
        if (done())
            return true;
        if (secondsSince(start) >= timeout)
            return false;
        sleepSeconds(0.005);
    }
}

void resizeTo(int w, int h)
{
    XResizeWindow(display, window, unsigned(w), unsigned(h));
    counts.resizes++;
    XFlush(display);
    settle([&] { return g.width == w && g.height == h; }, 1);
}

void resizeSomehow()
{
    int w, h;
    switch (pick(10)) {
    case 0:
    case 1:
        w = h = 1;
        break;
    case 2:
        w = between(1, 16);
        h = between(1, 16);
        break;
    case 3:
        w = h = 4096;
        break;
    case 4:
        w = between(2048, 4096);
        h = between(2048, 4096);
        break;
    default:
        w = between(50, 1200);
        h = between(50, 1200);
        break;
    }
    resizeTo(w, h);
}

void restore()
{
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // from a pager: carried out as asked
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XMapWindow(display, window);
    counts.restores++;
    minimised = false;
    if (settle([] { return g.viewable; }, 2)) {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        settle([] {
            Window focus;
            int revert;
            XGetInputFocus(display, &focus, &revert);
            return focus == window;
        }, 1);
    }
}

void releaseEverything();

void minimiseOrRestore()
{
    if (minimised) {
        restore();
        return;
    }
    // Most minimises come with the buttons up, some in the middle of a drag.
    if (pick(4) != 0)
        releaseEverything();
    XIconifyWindow(display, window, DefaultScreen(display));
    counts.minimises++;
    minimised = true;
    settle([] { return !g.viewable; }, 2);
}

void releaseEverything()
{
    for (int b = 1; b <= 3; b++)
        if (buttonDown[b])
            button(b, false);
    if (shiftDown)
        key(XK_Shift_L, shiftDown = false);
    if (ctrlDown)
        key(XK_Control_L, ctrlDown = false);
}

// The program handles input before timer messages, and a drag step draws a
// frame at once: after a storm it may be seconds behind. It has caught up
// when frames come at the timer's pace again, about 12 in 300 ms.
std::uint64_t frames();
bool caughtUp(double timeout)
{
    const Clock::time_point start = Clock::now();
    int steady = 0;
    while (steady < 2 && secondsSince(start) < timeout) {
        const std::uint64_t before = frames();
        sleepSeconds(0.3);
        const std::uint64_t n = frames() - before;
        steady = n >= 8 && n <= 16 ? steady + 1 : 0;
    }
    const long took = long(secondsSince(start) * 1000);
    if (took > counts.longestCatchUpMs)
        counts.longestCatchUpMs = took;
    return steady == 2;
}

// Right drags inside the 320 x 240 window until the storm's sum of them is
// (x, y) pixels.
void dragSceneTo(long x, long y)
{
    for (int i = 0; i < 100 && (draggedX != x || draggedY != y); i++) {
        const int cx = g.x + 160, cy = g.y + 120;
        move(cx, cy);
        button(3, true);
        move(cx + int(std::clamp(x - draggedX, -150L, 150L)), cy + int(std::clamp(y - draggedY, -110L, 110L)));
        button(3, false);
    }
    move(4095, 4095);
}

std::uint64_t frames()
{
    return __atomic_load_n(&report->frames, __ATOMIC_ACQUIRE);
}

// Anything but one colour all over.
bool varied(const xsession::Shot& s)
{
    for (size_t i = 3; i < s.rgb.size(); i++)
        if (s.rgb[i] != s.rgb[i % 3])
            return true;
    return false;
}

// Back to a known window; then the program must be alive, draw frames that
// fill that window exactly, keep changing the picture and have raised no
// GL error.
void checkpoint()
{
    counts.checkpoints++;
    if (minimised)
        restore();
    releaseEverything();
    resizeTo(320, 240);
    // The window must lie wholly on the screen to be read back.
    if (g.x < 0 || g.y < 0 || g.x + g.width > 4096 || g.y + g.height > 4096) {
        XMoveWindow(display, window, 100, 100);
        settle([] { return g.x >= 0 && g.y >= 0 && g.x + g.width <= 4096 && g.y + g.height <= 4096; }, 1);
    }
    move(4095, 4095);
    if (!alive()) {
        fail("expected the program to be running, it has ended");
        return;
    }
    const Clock::time_point asked = Clock::now();
    while (!(report->viewport[0] == 0 && report->viewport[1] == 0 && report->viewport[2] == 320 &&
             report->viewport[3] == 240 && report->window[0] == 320 && report->window[1] == 240) &&
           secondsSince(asked) < 10)
        sleepSeconds(0.01);
    if (report->viewport[2] != 320 || report->viewport[3] != 240 || report->window[0] != 320)
        fail("expected frames with a 320 x 240 viewport in the 320 x 240 window, last frame had viewport " +
             std::to_string(report->viewport[2]) + " x " + std::to_string(report->viewport[3]) + " in a " +
             std::to_string(report->window[0]) + " x " + std::to_string(report->window[1]) + " window");
    // The storm may have left nothing of the scene in view (moved away by
    // right drags, the floor edge-on, the cube moved off by the arrows), and
    // then only the clear colour is seen and nothing can change. Right drags
    // undo what the storm's right drags added up to; if still nothing is in
    // view, the timer's frames must still come.
    if (!caughtUp(60))
        fail("expected the program to catch up with the storm within 60 s, frames still do not come at the "
             "timer's pace");
    dragSceneTo(0, 0);
    sleepSeconds(0.1);
    xsession::Shot before = xsession::grab(xsession::geometry(window));
    const bool sceneInView = varied(before);
    if (sceneInView) {
        counts.sceneInView++;
        bool changed = false;
        for (int i = 0; i < 50 && !changed; i++) {
            sleepSeconds(0.1);
            xsession::Shot now = xsession::grab(xsession::geometry(window));
            changed = !now.empty() && now.rgb != before.rgb;
            before = std::move(now);
        }
        if (!changed)
            fail("expected the picture to change from tick to tick, it stayed the same for 5 s");
    } else {
        const std::uint64_t framesBefore = frames();
        sleepSeconds(1);
        if (frames() < framesBefore + 10)
            fail("expected the timer's frames to keep coming, " + std::to_string(frames() - framesBefore) +
                 " in 1 s");
    }
    if (report->glErrors != 0)
        fail("expected no GL error, " + std::to_string(report->glErrors) + " so far, the first 0x" +
             [](unsigned v) { char b[16]; std::snprintf(b, sizeof b, "%x", v); return std::string(b); }(report->firstError));
}

long fromEnvironment(const char* name, long fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s PROGRAM GL_CHECK_LIBRARY OPENBOX_CONFIG [EVENTS [SEED]]\n", argv[0]);
        return 2;
    }
    const long events = fromEnvironment("STORM_EVENTS", argc > 4 ? std::strtol(argv[4], nullptr, 10) : 20000);
    const unsigned long seed =
        (unsigned long)fromEnvironment("STORM_SEED", argc > 5 ? std::strtol(argv[5], nullptr, 10) : 1);
    std::printf("storm: seed %lu, %ld events (STORM_SEED and STORM_EVENTS repeat or vary it)\n", seed, events);
    std::fflush(stdout);
    rng.seed(std::mt19937::result_type(seed));

    xsession::ServerOptions options;
    options.screen = "4096x4096x24";
    options.windowManager = true;
    options.windowManagerConfig = argv[3];
    const std::string failed = xsession::startServer(options);
    if (!failed.empty()) {
        std::printf("FAIL: %s\n", failed.c_str());
        xsession::stopServer();
        return 1;
    }
    display = xsession::display();

    char reportPath[] = "/tmp/tessavor-storm-XXXXXX";
    const int fd = mkstemp(reportPath);
    if (fd < 0 || ftruncate(fd, sizeof(GlCheckReport)) != 0) {
        xsession::stopServer();
        return 2;
    }
    report = static_cast<GlCheckReport*>(mmap(nullptr, sizeof(GlCheckReport), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    close(fd);

    const Clock::time_point start = Clock::now();
    program = xsession::launch(argv[1], {std::string("SDL_OPENGL_LIBRARY=") + argv[2],
                                         std::string("GL_CHECK_REPORT=") + reportPath});
    window = xsession::windowOf(program, 20);
    if (window == 0) {
        std::printf("FAIL: the program's window never appeared; stderr: %s\n",
                    xsession::stderrText(program).c_str());
    } else {
        while (frames() == 0 && secondsSince(start) < 20)
            sleepSeconds(0.01);
        if (frames() == 0)
            fail("expected frames through the GL check library, none came (is SDL_OPENGL_LIBRARY honoured?)");
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        settle([] { return g.viewable; }, 2);

        while (counts.total() < events && failures == 0) {
            const int r = pick(1000);
            if (r < 520)
                moveSomewhere();
            else if (r < 730)
                buttonSomehow();
            else if (r < 770)
                modifierSomehow();
            else if (r < 988)
                keySomehow();
            else if (r < 994)
                resizeSomehow();
            else
                minimiseOrRestore();
            if (pick(60) == 0)
                sleepSeconds(between(5, 40) / 1000.0);  // a few ticks with nothing else going on
            if (counts.total() / 2500 > counts.checkpoints)
                checkpoint();
        }
        checkpoint();

        xsession::requestClose(window);
        if (xsession::waitExit(program, 30) < 0)
            fail("expected the program to end when its window was closed, still running after 30 s");
        else if (!WIFEXITED(program.status) || WEXITSTATUS(program.status) != 0)
            fail("expected exit code 0 on closing, got " + xsession::describeEnd(program));
        const std::string err = xsession::stderrText(program);
        if (!err.empty())
            fail("expected nothing on stderr, got: " + err);
    }

    std::printf("storm: %ld events in %.1f s: %ld moves, %ld presses, %ld releases, %ld key presses and releases, "
                "%ld auto-repeats, %ld Shift/Ctrl changes, %ld resizes, %ld minimises, %ld restores, %ld checkpoints (%ld with the scene in view)\n",
                counts.total(), secondsSince(start), counts.moves, counts.presses, counts.releases,
                counts.keys, counts.repeats, counts.modifiers, counts.resizes, counts.minimises, counts.restores,
                counts.checkpoints, counts.sceneInView);
    std::printf("storm: the program caught up with the storm within %.1f s at every checkpoint\n",
                double(counts.longestCatchUpMs) / 1000.0);
    std::printf("storm: %llu frames, %llu GL errors, %llu frames past the window's edge (longest run %llu ms)\n",
                (unsigned long long)report->frames, (unsigned long long)report->glErrors,
                (unsigned long long)report->overflowFrames, (unsigned long long)report->longestOverflowMs);
    if (report->longestOverflowMs > longestOverflowAllowedMs)
        fail("expected frames past the window's edge only while a resize is on its way, one run lasted " +
             std::to_string(report->longestOverflowMs) + " ms");
    if (report->glErrors != 0)
        fail("expected no GL error, got " + std::to_string(report->glErrors));

    xsession::killProgram(program);
    xsession::stopServer();
    unlink(reportPath);
    std::printf("storm: seed %lu: %s\n", seed, failures == 0 ? "passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}
