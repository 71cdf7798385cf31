// A seeded storm of real X input against the real program, under its own
// Xvfb and window manager: pointer moves to the window's edges and far
// outside it, presses and releases of every button in every order, both
// buttons and Shift or Ctrl held, arrow and other keys with auto-repeat,
// resizes from 1 x 1 to 4096 x 4096, minimising and restoring, all while the
// timer runs. Throughout, the program must stay alive and keep animating,
// raise no GL error and keep every frame inside its window, and every frame
// must turn the scene as one tick or one drag step does, wherever the scene
// has wandered; closing it at the end must end it with exit code 0.
//
//   reliability_storm PROGRAM GL_CHECK_LIBRARY OPENBOX_CONFIG [EVENTS [SEED]]
//   (STORM_SEED and STORM_EVENTS in the environment override the arguments)
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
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

using process::Clock;
using process::secondsSince;
using process::sleepSeconds;

struct Counts {
    long moves = 0, presses = 0, releases = 0, keys = 0, repeats = 0, modifiers = 0, resizes = 0,
         minimises = 0, restores = 0, checkpoints = 0, longestCatchUpMs = 0;
    long releasesWhileMinimised = 0, modifiersWhileMinimised = 0;  // heard by nobody
    long total() const { return moves + presses + releases + keys + repeats + modifiers + resizes + minimises + restores; }
};

// What the frames have turned so far, read from the check library's report
// one frame after the other.
struct Spin {
    std::uint64_t judged = 0;  // frames read
    FrameTurn last = {};
    Clock::time_point launched;  // before the program could start its timer
    long ticks = 0, dragSteps = 0, unturned = 0, wrongTurns = 0;
    FrameTurn stepFrom = {}, stepTo = {};  // the last frame turned as a drag turns
    bool tooManyTicks = false;
};

// Everything the storm keeps from one event to the next.
struct Storm {
    Display* display = nullptr;
    Window window = 0;
    process::Program program;
    volatile GlCheckReport* report = nullptr;
    std::mt19937 rng;
    int failures = 0;
    Counts counts;
    bool buttonDown[4] = {};  // as the server holds them, indexed by X button number
    bool shiftDown = false, ctrlDown = false;
    bool minimised = false;
    screen::Geometry g;  // the window's place when last read
    Spin spin;
} storm;

void fail(const std::string& what)
{
    std::printf("FAIL after %ld events: %s\n", storm.counts.total(), what.c_str());
    std::fflush(stdout);
    storm.failures++;
}

int pick(int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(storm.rng);
}

int between(int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(storm.rng);
}

bool alive() { return process::running(storm.program); }

std::uint64_t frames()
{
    return __atomic_load_n(&storm.report->frames, __ATOMIC_ACQUIRE);
}

// Degrees from `from` to `to` the short way round, in (-180, 180].
double turned(float from, float to)
{
    double d = std::fmod(double(to) - double(from), 360.0);
    if (d > 180)
        d -= 360;
    else if (d <= -180)
        d += 360;
    return d;
}

// A left drag turns by 0.2 degrees a pixel both ways, and the pointer moves
// by whole pixels; a stored angle is off by no more than a float's rounding.
bool wholePixels(double degrees)
{
    return std::fabs(degrees * 5 - std::round(degrees * 5)) < 1e-3;
}

std::string turnText(const FrameTurn& from, const FrameTurn& to)
{
    char b[160];
    std::snprintf(b, sizeof b, "from (%.6g, %.6g) to (%.6g, %.6g), by %.6g about the vertical axis and %.6g about X",
                  double(from.angleY), double(from.angleX), double(to.angleY), double(to.angleX),
                  turned(from.angleY, to.angleY), turned(from.angleX, to.angleX));
    return b;
}

// Reads the frames drawn since the last call. Each frame is drawn by one
// rule: a tick turns by 0.5 about the vertical axis and nothing else, an
// accepted left drag by whole pixels' worth both ways, and a paint or a right
// drag not at all. Ticks never come faster than the 25 ms timer.
void judgeFrames()
{
    Spin& spin = storm.spin;
    const std::uint64_t drawn = frames();
    if (drawn - spin.judged > GlCheckReport::turnsKept) {
        fail("expected to read every frame's turn, " + std::to_string(drawn - spin.judged - GlCheckReport::turnsKept) +
             " frames were overwritten before they were read");
        spin.judged = drawn - GlCheckReport::turnsKept;
    }
    for (; spin.judged < drawn; spin.judged++) {
        const volatile FrameTurn& t = storm.report->turns[spin.judged % GlCheckReport::turnsKept];
        const FrameTurn now = {t.angleY, t.angleX};
        if (spin.judged == 0) {
            spin.last = now;
            continue;
        }
        const double y = turned(spin.last.angleY, now.angleY), x = turned(spin.last.angleX, now.angleX);
        if (y == 0 && x == 0) {
            spin.unturned++;
        } else if (x == 0 && std::fabs(y - 0.5) < 1e-4) {
            spin.ticks++;
        } else if (wholePixels(y) && wholePixels(x)) {
            spin.dragSteps++;
            spin.stepFrom = spin.last;
            spin.stepTo = now;
        } else if (spin.wrongTurns++ == 0) {
            fail("expected frame " + std::to_string(spin.judged) + " to turn by a tick's 0.5 degrees, by whole " +
                 "pixels of a drag or not at all, it turned " + turnText(spin.last, now));
        }
        spin.last = now;
    }
    const double seconds = secondsSince(spin.launched);
    if (spin.ticks > long(seconds / 0.025) + 1 && !spin.tooManyTicks) {
        spin.tooManyTicks = true;
        fail("expected at most one tick every 25 ms, " + std::to_string(spin.ticks) + " in " +
             std::to_string(seconds) + " s");
    }
}

void flushAndPace()
{
    XFlush(storm.display);
    // About a millisecond between events, so the 25 ms timer's ticks and the
    // frames they draw fall among them.
    usleep(useconds_t(between(0, 2000)));
    judgeFrames();
}

void move(int x, int y)
{
    XTestFakeMotionEvent(storm.display, -1, std::clamp(x, 0, 4095), std::clamp(y, 0, 4095), 0);
    storm.counts.moves++;
    flushAndPace();
}

void moveSomewhere()
{
    const screen::Geometry& g = storm.g;
    const int w = g.width, h = g.height;
    int x, y;
    switch (pick(7)) {
    case 0:
    case 1:  // inside
        x = g.x + pick(w > 0 ? w : 1);
        y = g.y + pick(h > 0 ? h : 1);
        break;
    case 2: {  // a short step from where the pointer is
        Window root, child;
        int wx, wy;
        unsigned mask;
        XQueryPointer(storm.display, storm.window, &root, &child, &x, &y, &wx, &wy, &mask);
        x += between(-20, 20);
        y += between(-20, 20);
        break;
    }
    case 3: {  // on an edge, or one pixel past it
        const int xs[] = {0, w - 1, w, -1}, ys[] = {0, h - 1, h, -1};
        x = g.x + xs[pick(4)];
        y = g.y + ys[pick(4)];
        break;
    }
    case 4:  // a little outside
        x = g.x + between(-40, w + 40);
        y = g.y + between(-40, h + 40);
        break;
    case 5: {  // far outside: the screen's corners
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
    if (!XQueryPointer(storm.display, storm.window, &root, &child, &rx, &ry, &wx, &wy, &mask))
        return false;
    return storm.g.viewable && wx >= 0 && wy >= 0 && wx < storm.g.width && wy < storm.g.height;
}

void button(int b, bool down)
{
    XTestFakeButtonEvent(storm.display, unsigned(b), down ? True : False, 0);
    storm.buttonDown[b] = down;
    (down ? storm.counts.presses : storm.counts.releases)++;
    if (!down && storm.minimised)
        storm.counts.releasesWhileMinimised++;
    flushAndPace();
}

// Presses land on the client only: the window manager has no bindings, but
// the root window and the frame are not the program's to test. A release
// lands wherever the pointer is, minimised or not.
void buttonSomehow()
{
    const int b = 1 + pick(3);
    if (storm.buttonDown[b])
        button(b, false);
    else if (pointerOnClient())
        button(b, true);
    else
        moveSomewhere();
}

void key(KeySym sym, bool down)
{
    XTestFakeKeyEvent(storm.display, XKeysymToKeycode(storm.display, sym), down ? True : False, 0);
    flushAndPace();
}

// Keys reach only the focused window: while minimised the program does not
// hear of a Shift or Ctrl that changes meanwhile.
void modifierSomehow()
{
    bool& held = pick(2) ? storm.shiftDown : storm.ctrlDown;
    const KeySym sym = &held == &storm.shiftDown ? XK_Shift_L : XK_Control_L;
    held = !held;
    key(sym, held);
    storm.counts.modifiers++;
    if (storm.minimised)
        storm.counts.modifiersWhileMinimised++;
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
    storm.counts.keys++;
    if (pick(6) == 0) {
        // Auto-repeat: further presses of a key that is still down.
        for (int n = between(2, 8); n > 0; n--) {
            key(sym, true);
            storm.counts.repeats++;
        }
    } else if (pick(200) == 0) {
        // Held long enough for the server's own auto-repeat.
        sleepSeconds(between(700, 1000) / 1000.0);
    }
    key(sym, false);
    storm.counts.keys++;
}

// Waits for the window manager to carry out a change.
template <typename Done> bool settle(Done done, double timeout)
{
    const Clock::time_point start = Clock::now();
    for (;;) {
        XSync(storm.display, False);
        storm.g = xsession::geometry(storm.window);
        if (done())
            return true;
        if (secondsSince(start) >= timeout)
            return false;
        sleepSeconds(0.005);
    }
}

void resizeTo(int w, int h)
{
    XResizeWindow(storm.display, storm.window, unsigned(w), unsigned(h));
    storm.counts.resizes++;
    XFlush(storm.display);
    settle([&] { return storm.g.width == w && storm.g.height == h; }, 1);
    judgeFrames();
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
    e.xclient.window = storm.window;
    e.xclient.message_type = XInternAtom(storm.display, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // from a pager: carried out as asked
    XSendEvent(storm.display, DefaultRootWindow(storm.display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &e);
    XMapWindow(storm.display, storm.window);
    storm.counts.restores++;
    storm.minimised = false;
    if (settle([] { return storm.g.viewable; }, 2)) {
        XSetInputFocus(storm.display, storm.window, RevertToParent, CurrentTime);
        settle([] {
            Window focus;
            int revert;
            XGetInputFocus(storm.display, &focus, &revert);
            return focus == storm.window;
        }, 1);
    }
    judgeFrames();
}

void releaseEverything()
{
    for (int b = 1; b <= 3; b++)
        if (storm.buttonDown[b])
            button(b, false);
    if (storm.shiftDown)
        key(XK_Shift_L, storm.shiftDown = false);
    if (storm.ctrlDown)
        key(XK_Control_L, storm.ctrlDown = false);
}

void minimiseOrRestore()
{
    if (storm.minimised) {
        restore();
        return;
    }
    // Most minimises come with the buttons up, some in the middle of a drag.
    if (pick(4) != 0)
        releaseEverything();
    XIconifyWindow(storm.display, storm.window, DefaultScreen(storm.display));
    storm.counts.minimises++;
    storm.minimised = true;
    settle([] { return !storm.g.viewable; }, 2);
    judgeFrames();
}

// The program handles input before timer messages, and a drag step draws a
// frame at once: after a storm it may be seconds behind. It has caught up
// when frames come at the timer's pace again, about 12 in 300 ms.
bool caughtUp(double timeout)
{
    const Clock::time_point start = Clock::now();
    int steady = 0;
    while (steady < 2 && secondsSince(start) < timeout) {
        const std::uint64_t before = frames();
        sleepSeconds(0.3);
        const std::uint64_t n = frames() - before;
        steady = n >= 8 && n <= 16 ? steady + 1 : 0;
        judgeFrames();
    }
    const long took = long(secondsSince(start) * 1000);
    if (took > storm.counts.longestCatchUpMs)
        storm.counts.longestCatchUpMs = took;
    return steady == 2;
}

// With no input at all, every frame is a tick's: the spin goes on by 0.5
// degrees a frame wherever drags and keys have left the scene.
void expectSpinAlone(double seconds)
{
    judgeFrames();
    const Spin before = storm.spin;
    sleepSeconds(seconds);
    judgeFrames();
    const long ticks = storm.spin.ticks - before.ticks, steps = storm.spin.dragSteps - before.dragSteps;
    if (steps != 0)
        fail("expected every frame with no input to turn by a tick's 0.5 degrees, " + std::to_string(steps) +
             " of " + std::to_string(storm.spin.judged - before.judged) + " turned as a drag does, the last " +
             turnText(storm.spin.stepFrom, storm.spin.stepTo));
    if (ticks < long(seconds * 10))
        fail("expected the timer's ticks to keep turning the scene, " + std::to_string(ticks) + " in " +
             std::to_string(seconds) + " s");
}

// Back to a known window; then the program must be alive, draw frames that
// fill that window exactly, spin on by itself and have raised no GL error.
void checkpoint()
{
    storm.counts.checkpoints++;
    if (storm.minimised)
        restore();
    releaseEverything();
    resizeTo(320, 240);
    move(4095, 4095);
    if (!alive()) {
        fail("expected the program to be running, it has ended");
        return;
    }
    volatile GlCheckReport* report = storm.report;
    const Clock::time_point asked = Clock::now();
    while (!(report->viewport[0] == 0 && report->viewport[1] == 0 && report->viewport[2] == 320 &&
             report->viewport[3] == 240 && report->window[0] == 320 && report->window[1] == 240) &&
           secondsSince(asked) < 10)
        sleepSeconds(0.01);
    if (report->viewport[2] != 320 || report->viewport[3] != 240 || report->window[0] != 320)
        fail("expected frames with a 320 x 240 viewport in the 320 x 240 window, last frame had viewport " +
             std::to_string(report->viewport[2]) + " x " + std::to_string(report->viewport[3]) + " in a " +
             std::to_string(report->window[0]) + " x " + std::to_string(report->window[1]) + " window");
    if (!caughtUp(60))
        fail("expected the program to catch up with the storm within 60 s, frames still do not come at the "
             "timer's pace");
    expectSpinAlone(1);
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
    storm.rng.seed(std::mt19937::result_type(seed));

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
    storm.display = xsession::display();

    std::string reportPath = process::temporaryName("tessavor-storm-XXXXXX");
    const int fd = mkstemp(reportPath.data());
    if (fd < 0 || ftruncate(fd, sizeof(GlCheckReport)) != 0) {
        xsession::stopServer();
        return 2;
    }
    storm.report =
        static_cast<GlCheckReport*>(mmap(nullptr, sizeof(GlCheckReport), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    close(fd);

    const Clock::time_point start = Clock::now();
    storm.spin.launched = start;
    storm.program = process::launch(argv[1], {std::string("LD_PRELOAD=") + argv[2],
                                               "GL_CHECK_REPORT=" + reportPath});
    storm.window = xsession::windowOf(storm.program, 20);
    Counts& counts = storm.counts;
    if (storm.window == 0) {
        std::printf("FAIL: the program's window never appeared; stderr: %s\n",
                    process::stderrText(storm.program).c_str());
    } else {
        while (frames() == 0 && secondsSince(start) < 20)
            sleepSeconds(0.01);
        if (frames() == 0)
            fail("expected frames through the GL check library, none came (was it preloaded?)");
        XSetInputFocus(storm.display, storm.window, RevertToParent, CurrentTime);
        settle([] { return storm.g.viewable; }, 2);

        while (counts.total() < events && storm.failures == 0) {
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

        xsession::requestClose(storm.window);
        if (process::waitExit(storm.program, 30) < 0)
            fail("expected the program to end when its window was closed, still running after 30 s");
        else if (!WIFEXITED(storm.program.status) || WEXITSTATUS(storm.program.status) != 0)
            fail("expected exit code 0 on closing, got " + process::describeEnd(storm.program));
        const std::string err = process::stderrText(storm.program);
        if (!err.empty())
            fail("expected nothing on stderr, got: " + err);
        judgeFrames();
    }

    volatile GlCheckReport* report = storm.report;
    const Spin& spin = storm.spin;
    std::printf("storm: %ld events in %.1f s: %ld moves, %ld presses, %ld releases, %ld key presses and releases, "
                "%ld auto-repeats, %ld Shift/Ctrl changes, %ld resizes, %ld minimises, %ld restores, %ld checkpoints\n",
                counts.total(), secondsSince(start), counts.moves, counts.presses, counts.releases,
                counts.keys, counts.repeats, counts.modifiers, counts.resizes, counts.minimises, counts.restores,
                counts.checkpoints);
    std::printf("storm: %ld releases and %ld Shift/Ctrl changes while minimised\n", counts.releasesWhileMinimised,
                counts.modifiersWhileMinimised);
    std::printf("storm: the program caught up with the storm within %.1f s at every checkpoint\n",
                double(counts.longestCatchUpMs) / 1000.0);
    std::printf("storm: %llu frames: %ld ticks of 0.5 degrees, %ld drag steps, %ld unturned, %ld turned otherwise; "
                "%llu GL errors, %llu frames past the window's edge (longest run %llu ms)\n",
                (unsigned long long)report->frames, spin.ticks, spin.dragSteps, spin.unturned, spin.wrongTurns,
                (unsigned long long)report->glErrors, (unsigned long long)report->overflowFrames,
                (unsigned long long)report->longestOverflowMs);
    if (report->longestOverflowMs > longestOverflowAllowedMs)
        fail("expected frames past the window's edge only while a resize is on its way, one run lasted " +
             std::to_string(report->longestOverflowMs) + " ms");
    if (report->glErrors != 0)
        fail("expected no GL error, got " + std::to_string(report->glErrors));

    process::killProgram(storm.program);
    xsession::stopServer();
    unlink(reportPath.c_str());
    std::printf("storm: seed %lu: %s\n", seed, storm.failures == 0 ? "passed" : "FAILED");
    return storm.failures == 0 ? 0 : 1;
}
