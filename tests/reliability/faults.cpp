// Platform faults against the real program: each must end it within a short
// time, a failure with exactly one line on stderr naming it and a non-zero
// exit code, an ending that was asked for like closing the window (exit
// code 0, nothing on stderr).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "x_session.h"

// Last: Xlib's macros clash with names in the above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

using namespace xsession;

const double exitTimeout = 20;  // seconds: a hang, not a slow sanitizer build

std::string lines(const std::string& text) { return "stderr was: \"" + text + "\""; }

// The picture changes between two looks: the timer is spinning the scene.
bool animating(unsigned long window)
{
    const Clock::time_point start = Clock::now();
    Shot before = grab(geometry(window));
    while (secondsSince(start) < 10) {
        sleepSeconds(0.1);
        Shot now = grab(geometry(window));
        if (!before.empty() && !now.empty() && now.rgb != before.rgb)
            return true;
        before = std::move(now);
    }
    return false;
}

class Fault : public ::testing::Test {
protected:
    Program program;
    unsigned long window = 0;

    void TearDown() override
    {
        killProgram(program);
        stopServer();
    }

    void startServer()
    {
        ServerOptions options;
        options.screen = "1024x768x24";
        ASSERT_EQ(xsession::startServer(options), "") << "expected a private Xvfb";
    }

    // The program animating on a private server.
    void startAnimating()
    {
        ASSERT_NO_FATAL_FAILURE(startServer());
        program = launch(TESSAVOR_EXE);
        window = windowOf(program, exitTimeout);
        ASSERT_NE(window, 0ul) << "expected the program's window; " << lines(stderrText(program));
        ASSERT_TRUE(animating(window)) << "expected the picture to change while the timer runs";
    }

    // The end within the time-out; false, with a failure, on a hang.
    bool ended()
    {
        const bool done = waitExit(program, exitTimeout) >= 0;
        EXPECT_TRUE(done) << "expected the program to end, still running after " << exitTimeout << " s";
        return done;
    }

    // One line naming the failure, and a non-zero code.
    void expectFailureNaming(const std::string& named)
    {
        if (!ended())
            return;
        const std::string err = stderrText(program);
        const bool exitedNonZero = WIFEXITED(program.status) && WEXITSTATUS(program.status) != 0;
        EXPECT_TRUE(exitedNonZero) << "expected a non-zero exit code, got " << describeEnd(program);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "expected one line; " << lines(err);
        EXPECT_TRUE(err.size() >= 2 && err.back() == '\n') << "expected one whole line; " << lines(err);
        EXPECT_NE(err.find(named), std::string::npos) << "expected the line to name \"" << named << "\"; "
                                                     << lines(err);
    }

    // Ended as by the close box: code 0, stderr empty.
    void expectCleanEnd()
    {
        if (!ended())
            return;
        EXPECT_EQ(describeEnd(program), "exit code 0") << "expected the ending of a close";
        EXPECT_EQ(stderrText(program), "") << "expected nothing on stderr";
    }
};

// Faults before there is a window: the environment the program starts in.
struct AtStart {
    const char* name;
    bool server;                           // a private server to start on
    std::vector<std::string> environment;  // NAME=VALUE, or NAME= to unset
    const char* named;                     // what the one line must name
};

class FaultAtStart : public Fault, public ::testing::WithParamInterface<AtStart> {};

TEST_P(FaultAtStart, EndsWithOneLineAndANonZeroCode)
{
    if (GetParam().server) {
        ASSERT_NO_FATAL_FAILURE(startServer());
    }
    program = launch(TESSAVOR_EXE, GetParam().environment);
    expectFailureNaming(GetParam().named);
}

// The line names the display that was tried, or says that none was named.
// Xvfb takes the lowest free number, so a number a server just gave up is
// soon taken by a test running beside this one; none reaches :64999. With
// no display named both variables go, or on a Wayland desktop the program
// would open a real window there.
const AtStart atStart[] = {
    {"NoDisplay", false, {"DISPLAY=", "WAYLAND_DISPLAY="}, "no display: DISPLAY and WAYLAND_DISPLAY are unset"},
    {"XChosenButDisplayUnset", false, {"SDL_VIDEODRIVER=x11", "DISPLAY=", "WAYLAND_DISPLAY="}, "DISPLAY is unset"},
    {"NoServerAtTheDisplay", false, {"DISPLAY=:64999"}, "X display :64999"},
    {"NoCompositorAtTheDisplay", false, {"DISPLAY=", "WAYLAND_DISPLAY=wayland-64999", "XDG_RUNTIME_DIR=/tmp"},
     "Wayland display wayland-64999"},
    {"NoWaylandDisplay", false, {"SDL_VIDEODRIVER=wayland", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=/tmp"},
     "Wayland display wayland-0"},
    // A test-only setting of the layer: a pixel format with no stencil bits.
    {"NoStencilBuffer", true, {"WINSDL_STENCIL_BITS=0"}, "stencil"},
};
INSTANTIATE_TEST_SUITE_P(, FaultAtStart, ::testing::ValuesIn(atStart),
                         [](const ::testing::TestParamInfo<AtStart>& i) { return std::string(i.param.name); });

// Faults while the program animates, and how each must end it.
struct WhileAnimating {
    const char* name;
    void (*act)(const Program& program, unsigned long window);
    const char* named;  // what the one line must name; null for a clean end
};

class FaultWhileAnimating : public Fault, public ::testing::WithParamInterface<WhileAnimating> {};

TEST_P(FaultWhileAnimating, EndsTheProgramAsItShould)
{
    ASSERT_NO_FATAL_FAILURE(startAnimating());
    GetParam().act(program, window);
    if (GetParam().named)
        expectFailureNaming(GetParam().named);
    else
        expectCleanEnd();
}

void closeDuringADrag(const Program&, unsigned long window)
{
    Display* display = xsession::display();
    const Geometry g = geometry(window);
    const int cx = g.x + g.width / 2, cy = g.y + g.height / 2;
    XTestFakeMotionEvent(display, -1, cx, cy, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    for (int step = 1; step <= 10; step++) {
        XTestFakeMotionEvent(display, -1, cx + 7 * step, cy + 3 * step, 0);
        XFlush(display);
        sleepSeconds(0.015);
    }
    EXPECT_TRUE(requestClose(window)) << "expected the close request to be sent";
}

const WhileAnimating whileAnimating[] = {
    {"ServerKilled", [](const Program&, unsigned long) { killServer(); }, "X server"},
    {"WindowDestroyedFromOutside",
     [](const Program&, unsigned long window) {
         EXPECT_TRUE(xdotool({"windowclose", std::to_string(window)})) << "expected xdotool windowclose";
     },
     "X server"},
    {"ClosedDuringADrag", closeDuringADrag, nullptr},
    {"Sigterm", [](const Program& p, unsigned long) { EXPECT_EQ(kill(p.pid, SIGTERM), 0); }, nullptr},
    {"Sigint", [](const Program& p, unsigned long) { EXPECT_EQ(kill(p.pid, SIGINT), 0); }, nullptr},
};
INSTANTIATE_TEST_SUITE_P(, FaultWhileAnimating, ::testing::ValuesIn(whileAnimating),
                         [](const ::testing::TestParamInfo<WhileAnimating>& i) { return std::string(i.param.name); });

}  // namespace
