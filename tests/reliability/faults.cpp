// Platform faults against the real program: each must end it within a short
// time, a failure with exactly one line on stderr naming it and a non-zero
// exit code, an ending that was asked for like closing the window (exit
// code 0, nothing on stderr). The faults that are not X's alone are
// brought about on a Wayland compositor too.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

#include "session.h"

#include <X11/Xlib.h>  // after the tests' own headers: its macros clash with their names

namespace {

using namespace session;
using process::describeEnd;
using process::killProgram;
using process::secondsSince;
using xsession::ServerOptions;
using process::sleepSeconds;
using process::stderrText;
using process::waitExit;

const double exitTimeout = 20;  // seconds: a hang, not a slow sanitizer build

std::string lines(const std::string& text) { return "stderr was: \"" + text + "\""; }

// The picture changes between two looks: the timer is spinning the scene.
bool animating(unsigned long window)
{
    const Clock::time_point start = Clock::now();
    Shot before = session::grab(session::geometry(window));
    while (secondsSince(start) < 10) {
        sleepSeconds(0.1);
        Shot now = session::grab(session::geometry(window));
        if (!before.empty() && !now.empty() && now.rgb != before.rgb)
            return true;
        before = std::move(now);
    }
    return false;
}

class Fault : public ::testing::Test {
protected:
    Desktop desktop = Desktop::X11;
    Program program;
    unsigned long window = 0;

    void TearDown() override
    {
        killProgram(program);
        stop();
    }

    void startServer(bool glx = true)
    {
        ServerOptions options;
        options.screen = "1024x768x24";
        options.glx = glx;
        ASSERT_EQ(start(desktop, options), "") << "expected a private " << name(desktop) << " desktop";
    }

    // The program animating on a private desktop.
    void startAnimating()
    {
        ASSERT_NO_FATAL_FAILURE(startServer());
        program = launch(TESSAVOR_EXE);
        window = session::windowOf(program, exitTimeout);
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
    const char* alsoNamed = "";            // and this too
    bool glx = true;                       // off: the server has no GLX
    const char* shell = nullptr;           // run by sh in the program's place, "$0" the program
};

class FaultAtStart : public Fault, public ::testing::WithParamInterface<AtStart> {};

// Mesa's GLX library unreadable, as on a machine where the package's
// recommendations were not installed: /dev/null is mounted over it where
// the program alone sees it.
const char* const withoutMesaGlx = "unshare --map-root-user --mount sh -c "
                                   "'mount --bind /dev/null \"$(readlink -f \"$1\")\" && exec \"$0\"' "
                                   "\"$0\" " MESA_GLX_LIBRARY;

TEST_P(FaultAtStart, EndsWithOneLineAndANonZeroCode)
{
    if (GetParam().shell && process::run({"sh", "-c", GetParam().shell, "true"}) != 0)
        GTEST_SKIP() << "left out: it cannot be brought about here (" << GetParam().shell << ")";
    if (GetParam().server) {
        ASSERT_NO_FATAL_FAILURE(startServer(GetParam().glx));
    }
    program = GetParam().shell ? launchCommand({"sh", "-c", GetParam().shell, TESSAVOR_EXE}, GetParam().environment)
                               : launch(TESSAVOR_EXE, GetParam().environment);
    expectFailureNaming(GetParam().named);
    EXPECT_NE(stderrText(program).find(GetParam().alsoNamed), std::string::npos)
        << "expected the line to name \"" << GetParam().alsoNamed << "\"; " << lines(stderrText(program));
}

// The line names the display that was tried, or says that none was named.
// Xvfb takes the lowest free number, so a number a server just gave up is
// soon taken by a test running beside this one; none reaches :64999. With
// no display named both variables go, or on a Wayland desktop the program
// would open a real window there.
const AtStart atStart[] = {
    {"NoDisplay", false, {"DISPLAY=", "WAYLAND_DISPLAY="}, "no display: DISPLAY and WAYLAND_DISPLAY are unset"},
    {"XChosenButDisplayUnset", false, {"SDL_VIDEODRIVER=x11", "DISPLAY=", "WAYLAND_DISPLAY="}, "DISPLAY is unset"},
    {"NoServerAtTheDisplay", false, {"DISPLAY=:64999"}, "X display :64999: no X server answers there"},
    {"NoCompositorAtTheDisplay", false, {"DISPLAY=", "WAYLAND_DISPLAY=wayland-64999", "XDG_RUNTIME_DIR=/tmp"},
     "Wayland display wayland-64999"},
    {"NoWaylandDisplay", false, {"SDL_VIDEODRIVER=wayland", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=/tmp"},
     "Wayland display wayland-0"},
    // libwayland would say so first in a line of its own.
    {"NoRuntimeFolder", false, {"DISPLAY=", "WAYLAND_DISPLAY=wayland-64999", "XDG_RUNTIME_DIR="},
     "Wayland display wayland-64999: XDG_RUNTIME_DIR"},
    // A test-only setting of the layer: a pixel format with no stencil bits.
    {"NoStencilBuffer", true, {"WINSDL_STENCIL_BITS=0"}, "stencil"},
    // No usable OpenGL, whatever the cause, says what to install, and Mesa's
    // own lines do not come first: libGL.so.1 missing (SDL's setting for the
    // library stands for a machine without it); no driver that loads, where
    // GLX then asks the server for an indirect context and is refused; the
    // indirect context asked for. (GALLIUM_DRIVER=bogus takes the second
    // way, but Mesa's software driver leaks on it, which the sanitized
    // build would report as the program's.)
    {"NoOpenGLLibrary", true, {"SDL_OPENGL_LIBRARY=/nonexistent/libGL.so.1"}, "libGL.so.1 cannot be loaded",
     "install Debian's libgl1, libglx-mesa0 and libgl1-mesa-dri"},
    {"NoDriverThatLoads", true, {"LIBGL_DRIVERS_PATH=/nonexistent"}, "libGL.so.1 gives no OpenGL context",
     "install Debian's libgl1, libglx-mesa0 and libgl1-mesa-dri"},
    {"IndirectRenderingRefused", true, {"LIBGL_ALWAYS_INDIRECT=1"}, "libGL.so.1 gives no OpenGL context",
     "install Debian's libgl1, libglx-mesa0 and libgl1-mesa-dri"},
    // The loader there, but not Mesa's library behind it: no format at all,
    // which is no fault of the format asked for.
    {"NoMesaGlxLibrary", true, {}, "libGL.so.1 finds no driver for this display, such as Mesa's libGLX_mesa.so.0",
     "install Debian's libgl1, libglx-mesa0 and libgl1-mesa-dri", true, withoutMesaGlx},
    // No package can add GLX to a server that has none.
    {"ServerWithoutGlx", true, {}, "no usable OpenGL: the X server :", "has no GLX", false},
};
INSTANTIATE_TEST_SUITE_P(, FaultAtStart, ::testing::ValuesIn(atStart),
                         [](const ::testing::TestParamInfo<AtStart>& i) { return std::string(i.param.name); });

// Faults while the program animates, and how each must end it on each
// desktop.
const char* const cleanEnd = "";
struct WhileAnimating {
    const char* name;
    void (*act)(const Program& program, unsigned long window);
    // By desktop, X11 then Wayland: what the one line must name, cleanEnd
    // for the ending of a close, null where the desktop has no such fault.
    const char* named[2];
};

void closeDuringADrag(const Program&, unsigned long window)
{
    const Geometry g = session::geometry(window);
    const int cx = g.x + g.width / 2, cy = g.y + g.height / 2;
    std::vector<std::string> press = {"mousemove", std::to_string(cx), std::to_string(cy), "mousedown", "1"};
    for (int step = 1; step <= 10; step++)
        press.insert(press.end(), {"mousemove", std::to_string(cx + 7 * step), std::to_string(cy + 3 * step), "sleep",
                                   "0.015"});
    EXPECT_TRUE(input(press)) << "expected the press and the moves carried out";
    EXPECT_TRUE(requestClose(window)) << "expected the close request to be sent";
}

// A Wayland client's surfaces are its own: nothing else can destroy them.
const WhileAnimating whileAnimating[] = {
    {"ServerKilled", [](const Program&, unsigned long) { killServer(); }, {"X server", "Wayland compositor"}},
    {"WindowDestroyedFromOutside",
     [](const Program&, unsigned long window) {
         EXPECT_TRUE(input({"windowclose", std::to_string(window)})) << "expected xdotool windowclose";
     },
     {"X server", nullptr}},
    // xkill's way: the server ends the connection of the window's client and lives on.
    {"WindowKilledByAnotherClient",
     [](const Program&, unsigned long window) {
         XKillClient(xsession::display(), window);
         XSync(xsession::display(), False);
     },
     {"another client of the X server", nullptr}},
    {"ClosedDuringADrag", closeDuringADrag, {cleanEnd, cleanEnd}},
    {"Sigterm", [](const Program& p, unsigned long) { EXPECT_EQ(kill(p.pid, SIGTERM), 0); }, {cleanEnd, cleanEnd}},
    {"Sigint", [](const Program& p, unsigned long) { EXPECT_EQ(kill(p.pid, SIGINT), 0); }, {cleanEnd, cleanEnd}},
};

struct FaultOn {
    Desktop desktop;
    const WhileAnimating* fault;
};

std::vector<FaultOn> faultsOnEachDesktop()
{
    std::vector<FaultOn> all;
    for (Desktop d : {Desktop::X11, Desktop::Wayland})
        for (const WhileAnimating& f : whileAnimating)
            if (f.named[int(d)])
                all.push_back({d, &f});
    return all;
}

// A fault on the desktop its parameter names, left out where that desktop
// cannot be had.
template <typename Param>
class FaultOnDesktop : public Fault, public ::testing::WithParamInterface<Param> {
protected:
    void SetUp() override
    {
        desktop = this->GetParam().desktop;
        const std::string why = unavailable(desktop);
        if (!why.empty())
            GTEST_SKIP() << name(desktop) << " left out: " << why;
    }
};

class FaultWhileAnimating : public FaultOnDesktop<FaultOn> {};

TEST_P(FaultWhileAnimating, EndsTheProgramAsItShould)
{
    ASSERT_NO_FATAL_FAILURE(startAnimating());
    GetParam().fault->act(program, window);
    const std::string named = GetParam().fault->named[int(desktop)];
    if (named.empty())
        expectCleanEnd();
    else
        expectFailureNaming(named);
}

INSTANTIATE_TEST_SUITE_P(, FaultWhileAnimating, ::testing::ValuesIn(faultsOnEachDesktop()),
                         [](const ::testing::TestParamInfo<FaultOn>& i) {
                             return std::string(i.param.fault->name) + "On" + name(i.param.desktop);
                         });

// The X server ended as a session's end ends it, or reset by SIGHUP, while
// the program animates: its connection goes as it does when another client
// kills the window, and the server may still take a new connection while it
// shuts down, or answer one once it has reset. Ten runs each, since which
// comes first is a race.
struct EndingSignal {
    const char* name;
    int signal;
};
const EndingSignal endingSignals[] = {{"Sigterm", SIGTERM}, {"Sigint", SIGINT}, {"Sighup", SIGHUP}};

class ServerEnded : public Fault, public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(ServerEnded, IsNamedAsALostConnectionEveryTime)
{
    for (int run = 1; run <= 10 && !HasFailure(); run++) {
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_NO_FATAL_FAILURE(startAnimating());
        xsession::signalServer(GetParam().signal);
        expectFailureNaming("lost the connection to the X server");
        killProgram(program);
        stop();
    }
}

INSTANTIATE_TEST_SUITE_P(, ServerEnded, ::testing::ValuesIn(endingSignals),
                         [](const ::testing::TestParamInfo<EndingSignal>& i) { return std::string(i.param.name); });

// Started without standard input, output or error, as `tessavor 2>&-` does:
// the program runs as with them, and a close ends it with code 0. (With
// descriptor 2 free, the display's connection would take its number.)
struct ClosedFiles {
    const char* name;
    const char* redirections;  // the shell's, ahead of the program
};
const ClosedFiles closedFiles[] = {
    {"Stdin", "<&-"}, {"Stdout", ">&-"}, {"Stderr", "2>&-"}, {"AllThree", "<&- >&- 2>&-"}};

struct ClosedOn {
    Desktop desktop;
    const ClosedFiles* closed;
};

std::vector<ClosedOn> closedOnEachDesktop()
{
    std::vector<ClosedOn> all;
    for (Desktop d : {Desktop::X11, Desktop::Wayland})
        for (const ClosedFiles& c : closedFiles)
            all.push_back({d, &c});
    return all;
}

class StandardFileClosed : public FaultOnDesktop<ClosedOn> {};

TEST_P(StandardFileClosed, TheProgramRunsAndClosesCleanly)
{
    ASSERT_NO_FATAL_FAILURE(startServer());
    program = launchCommand({"sh", "-c", std::string("exec \"$0\" ") + GetParam().closed->redirections, TESSAVOR_EXE});
    window = session::windowOf(program, exitTimeout);
    ASSERT_NE(window, 0ul) << "expected the program's window; it ended with " << describeEnd(program);
    ASSERT_TRUE(animating(window)) << "expected the picture to change while the timer runs";
    ASSERT_TRUE(requestClose(window)) << "expected the close request to be sent";
    expectCleanEnd();
}

INSTANTIATE_TEST_SUITE_P(, StandardFileClosed, ::testing::ValuesIn(closedOnEachDesktop()),
                         [](const ::testing::TestParamInfo<ClosedOn>& i) {
                             return std::string(i.param.closed->name) + "On" + name(i.param.desktop);
                         });

}  // namespace
