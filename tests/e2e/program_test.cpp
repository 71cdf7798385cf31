// The real binary on a private desktop of its own, an X server or a Wayland
// compositor, driven with real input there and judged by what the screen
// shows against the tests' own projection. The scenarios that do not depend
// on X run on both.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "picture.h"
#include "scenario.h"
#include "session.h"

#include <X11/Xlib.h>  // after the tests' own headers: its macros clash with their names

namespace {

using namespace session;
using process::killProgram;
using process::secondsSince;
using process::sleepSeconds;
using process::stderrText;
using process::waitExit;
using picture::Scene;
using scenario::Look;
using scenario::mostSpin;
using xsession::ServerOptions;

std::string lines(const std::string& text) { return "stderr was:\n" + text; }

// The test's own clock, in seconds, as looks count time.
double onClock(Clock::time_point t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); }

class DesktopScenario : public scenario::Scenario {
protected:
    Desktop desktop = Desktop::X11;
    Program program;
    Geometry client;
    Clock::time_point launched;

    void TearDown() override
    {
        killProgram(program);
        stop();
    }

    // A desktop of its own, the program on it, its window shown and drawn.
    void start(const ServerOptions& options = {})
    {
        const std::string failed = session::start(desktop, options);
        ASSERT_EQ(failed, "") << "expected a private " << name(desktop) << " desktop";
        launched = Clock::now();
        program = launch(TESSAVOR_EXE);
        const unsigned long window = session::windowOf(program, 30);
        ASSERT_NE(window, 0ul) << "expected the program's window; " << lines(stderrText(program));
        // Under a window manager the window is first mapped at its full size
        // and only then shrunk to leave the frame its share: its place is the
        // one it keeps while frames are drawn.
        client.window = window;
        ASSERT_FALSE(session::nextFrames(window, 2, 30, &client).empty())
            << "expected frames drawn in the window within 30 s; " << lines(stderrText(program));
    }

    int clientWidth() const override { return client.width; }
    int clientHeight() const override { return client.height; }

    void take(Look& l, const std::string& what) override
    {
        Clock::time_point shownAfter;
        l.shot = session::nextFrames(client.window, 2, 30, &client, &shownAfter);
        l.from = onClock(shownAfter);
        l.to = onClock(Clock::now());
        ASSERT_FALSE(l.shot.empty()) << what << ": expected new frames in the window within 30 s";
    }

    void expectCleanExit(double seconds, const char* how)
    {
        const int code = waitExit(program, seconds);
        EXPECT_EQ(code, 0) << how << ": expected exit code 0 (-1: still running after " << seconds << " s)";
        EXPECT_EQ(stderrText(program), "") << how << ": expected nothing on stderr";
    }

    void closeAndExpectCleanExit()
    {
        ASSERT_TRUE(requestClose(client.window));
        expectCleanExit(10, "closed as the close box does");
    }

    // A drag as a hand makes it: press, a few moves, release unless told
    // otherwise. `modifier` is held throughout, `buttons` are pressed in
    // order. Positions are client pixels.
    void drag(std::vector<std::string> buttons, int fromX, int fromY, int toX, int toY,
              const std::string& modifier = "", bool release = true)
    {
        std::vector<std::string> a = {"mousemove", std::to_string(client.x + fromX), std::to_string(client.y + fromY)};
        if (!modifier.empty())
            a.insert(a.end(), {"keydown", modifier});
        for (const std::string& b : buttons)
            a.insert(a.end(), {"mousedown", b});
        const int steps = 10;
        for (int i = 1; i <= steps; i++) {
            const int x = fromX + (toX - fromX) * i / steps, y = fromY + (toY - fromY) * i / steps;
            a.insert(a.end(), {"sleep", "0.02", "mousemove", std::to_string(client.x + x), std::to_string(client.y + y)});
        }
        a.insert(a.end(), {"sleep", "0.05"});
        std::reverse(buttons.begin(), buttons.end());
        if (release)
            for (const std::string& b : buttons)
                a.insert(a.end(), {"mouseup", b});
        if (!modifier.empty())
            a.insert(a.end(), {"keyup", modifier});
        ASSERT_TRUE(input(a)) << "expected the drag carried out";
    }

    // A drag with one button from the initial scene leaves the picture of
    // `expected`, turned by `extra` beyond the spin, which fits it clearly
    // better than the scene before the drag.
    struct Path {
        int fromX, fromY, toX, toY;
    };
    void expectDrag(const std::string& button, Path path, const Scene& expected, double extra, const char* what)
    {
        Look before, after;
        ASSERT_NO_FATAL_FAILURE(look(before, initialScene(), "before the drag"));
        ASSERT_NO_FATAL_FAILURE(drag({button}, path.fromX, path.fromY, path.toX, path.toY));
        ASSERT_NO_FATAL_FAILURE(look(after, expected, what));
        expectTurn(before, after, extra, what);
        expectWorseFit(after, initialScene(), std::string(what) + ", the scene before it");
    }
};

// The scenarios on each desktop; one that cannot be had here is left out
// with the reason.
class Tessavor : public DesktopScenario, public ::testing::WithParamInterface<Desktop> {
protected:
    void SetUp() override
    {
        desktop = GetParam();
        const std::string why = unavailable(desktop);
        if (!why.empty())
            GTEST_SKIP() << name(desktop) << " left out: " << why;
    }
};

// Minimising and the frame's extents, which only X gives.
class TessavorOnX : public DesktopScenario {};

TEST_P(Tessavor, ShowsTheMirroredSceneSpinningAndEndsWhenClosed)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(title(client.window), "Tessavor");
    // A Wayland compositor places windows itself.
    if (desktop == Desktop::X11) {
        EXPECT_EQ(client.x, 100) << "client x with no window manager";
        EXPECT_EQ(client.y, 100) << "client y with no window manager";
    }
    // Neither an unmanaged X window nor a Wayland one has a frame to give a
    // share of the size.
    EXPECT_EQ(client.width, 800) << "client width with no frame";
    EXPECT_EQ(client.height, 600) << "client height with no frame";

    Look first, later;
    ASSERT_NO_FATAL_FAILURE(look(first, initialScene(), "first picture"));
    // It starts at a turn of 30 and only spins on from there.
    Look start;
    start.from = start.to = onClock(launched);
    start.fit.angleY = 30;
    expectTurn(start, first, 0, "since the start");

    ASSERT_NO_FATAL_FAILURE(look(later, initialScene(), "a moment later"));
    EXPECT_NE(first.shot.rgb, later.shot.rgb) << "expected the picture to change from tick to tick";
    EXPECT_GT(turned(first, later), 0.4) << "expected the spin to go on";
    expectTurn(first, later, 0, "between the pictures");

    closeAndExpectCleanExit();
}

TEST_P(Tessavor, LeftDragTurnsAndTiltsTheScene)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(expectDrag("1", {600, 300, 300, 350}, tiltedScene(), -60, "left drag"));
}

// Nothing captures the pointer: a drag that leaves the window stops where it
// left, and what the pointer does outside is not seen. Were the positions
// outside passed on, x = -50 would read as 65486 and turn the scene wildly.
TEST_P(Tessavor, APointerOutsideTheWindowIsNotSeen)
{
    ASSERT_NO_FATAL_FAILURE(start());
    Look before, outside, back;
    ASSERT_NO_FATAL_FAILURE(look(before, initialScene(), "before the drag"));

    ASSERT_NO_FATAL_FAILURE(drag({"1"}, 400, 300, 100, 300, "", false));
    ASSERT_NO_FATAL_FAILURE(drag({}, -5, 300, -50, 300, "", false));
    ASSERT_NO_FATAL_FAILURE(look(outside, initialScene(), "held outside the window"));
    expectTurn(before, outside, -60, "dragged 300 pixels left and out");

    ASSERT_TRUE(input({"mouseup", "1"}));
    ASSERT_NO_FATAL_FAILURE(drag({}, -50, 300, 400, 300));
    ASSERT_NO_FATAL_FAILURE(look(back, initialScene(), "released outside, back inside"));
    expectTurn(outside, back, 0, "released outside");

    closeAndExpectCleanExit();
}

TEST_P(Tessavor, RightDragMovesTheSceneWithThePointer)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(expectDrag("3", {300, 250, 360, 290}, movedScene(), 0, "right drag"));

    // Alt+F4 with no window manager: the program's own default handling.
    ASSERT_TRUE(input({"key", "alt+F4"}));
    expectCleanExit(10, "after Alt+F4");
}

TEST_P(Tessavor, DragsWithBothButtonsOrAModifierChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(start());
    Look before, after;
    ASSERT_NO_FATAL_FAILURE(look(before, initialScene(), "before the drags"));

    // Each of these, taken as a plain left drag, would turn the scene back by
    // 60 degrees and tilt it by 10.
    ASSERT_NO_FATAL_FAILURE(drag({"1", "3"}, 600, 300, 300, 350));
    ASSERT_NO_FATAL_FAILURE(drag({"1"}, 600, 300, 300, 350, "shift"));
    ASSERT_NO_FATAL_FAILURE(drag({"1"}, 600, 300, 300, 350, "ctrl"));
    // With an extra button held too (X's 8 and 9; the tests' Wayland input has none).
    if (desktop == Desktop::X11) {
        ASSERT_NO_FATAL_FAILURE(drag({"1", "8"}, 600, 300, 300, 350));
        ASSERT_NO_FATAL_FAILURE(drag({"9", "1"}, 600, 300, 300, 350));
    }

    ASSERT_NO_FATAL_FAILURE(look(after, initialScene(), "after the drags"));
    expectTurn(before, after, 0, "ignored drags");
}

TEST_P(Tessavor, ArrowKeysMoveTheCubeAndOtherKeysDoNot)
{
    ASSERT_NO_FATAL_FAILURE(start());
    Look others, after, held;
    ASSERT_TRUE(input({"key", "--delay", "20", "a", "space", "Return", "Escape", "Next", "KP_4", "F10"}));
    ASSERT_NO_FATAL_FAILURE(look(others, initialScene(), "after keys other than the arrows"));

    ASSERT_TRUE(input({"key", "--delay", "20", "Right", "Right", "Right", "Right", "Right", "Up", "Up", "Up"}));
    Scene moved = initialScene();
    moved.cubeX = 0.5;
    moved.cubeY = 1.2;
    ASSERT_NO_FATAL_FAILURE(look(after, moved, "after five Right and three Up"));
    expectWorseFit(after, initialScene(), "the cube in its first place");

    // Held down, the key repeats, and every repeat is a step. How many came
    // is found from the picture, at turns the time since allows.
    ASSERT_TRUE(input({"keydown", "Left", "sleep", "1", "keyup", "Left"}));
    ASSERT_NO_FATAL_FAILURE(take(held, "after holding Left"));
    const double since = held.to - after.from;
    int steps = 0;
    double best = 0;
    for (int n = 1; n <= 40; n++) {
        Scene s = moved;
        s.cubeX = 0.5 - 0.1 * n;
        for (double a = 0; a <= mostSpin(since); a += 1) {
            s.view.angleY = after.fit.angleY + a;
            const double share = picture::matching(held.shot, s, 16);
            if (share > best)
                best = share, steps = n;
        }
    }
    moved.cubeX = 0.5 - 0.1 * steps;
    expectScene(held, moved, "after holding Left");
    EXPECT_GE(steps, 2) << "expected auto-repeats to move the cube on";

    closeAndExpectCleanExit();
}

TEST_P(Tessavor, ResizingKeepsTheHorizontalExtent)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // A 1 x 1 resize, as another client asks it, is held at the least size
    // Win32 gives a frame, 136 x 39; no frame takes a share of it here. Each
    // direction is held on its own.
    const struct {
        int width, height, keptWidth, keptHeight;
    } sizes[] = {{1000, 500, 1000, 500}, {500, 800, 500, 800}, {1, 1, 136, 39}, {1, 300, 136, 300}, {300, 1, 300, 39}};
    for (const auto& size : sizes) {
        const std::string what = "asked for " + std::to_string(size.width) + "x" + std::to_string(size.height);
        ASSERT_TRUE(resize(client.window, size.width, size.height)) << what;
        Look resized;
        ASSERT_NO_FATAL_FAILURE(take(resized, what.c_str()));
        const Clock::time_point asked = Clock::now();
        while ((client.width != size.keptWidth || client.height != size.keptHeight) && secondsSince(asked) < 30)
            ASSERT_NO_FATAL_FAILURE(take(resized, what.c_str()));
        ASSERT_EQ(client.width, size.keptWidth) << what << ": window width";
        ASSERT_EQ(client.height, size.keptHeight) << what << ": window height";
        expectScene(resized, initialScene(), what.c_str());
    }
    closeAndExpectCleanExit();
}

TEST_F(TessavorOnX, MinimisedAndRestoredUnderAWindowManagerItGoesOn)
{
    ServerOptions withManager;
    withManager.windowManager = true;
    ASSERT_NO_FATAL_FAILURE(start(withManager));
    int outerWidth = 0, outerHeight = 0;
    EXPECT_TRUE(xsession::frameSize(client.window, &outerWidth, &outerHeight)) << "expected the manager's frame extents";
    EXPECT_EQ(outerWidth, 800) << "outer width, frame included";
    EXPECT_EQ(outerHeight, 600) << "outer height, frame included";
    Look before, after;
    ASSERT_NO_FATAL_FAILURE(look(before, initialScene(), "framed, before minimising"));

    ASSERT_TRUE(input({"windowminimize", std::to_string(client.window)}));
    const Clock::time_point asked = Clock::now();
    while (!xsession::iconic(client.window) && secondsSince(asked) < 30)
        sleepSeconds(0.02);
    ASSERT_TRUE(xsession::iconic(client.window)) << "expected the window to be minimised";
    // A while minimised, where nothing is seen; it must outlast it.
    sleepSeconds(1);
    ASSERT_TRUE(process::running(program)) << "expected the program to go on while minimised; " << lines(stderrText(program));

    ASSERT_TRUE(input({"windowactivate", "--sync", std::to_string(client.window)}));
    ASSERT_NO_FATAL_FAILURE(look(after, initialScene(), "restored"));
    EXPECT_GT(turned(before, after), 0.4) << "expected the spin to go on across minimising";

    // The manager's own close: Alt+F4 is its binding, and it asks politely.
    ASSERT_TRUE(input({"key", "alt+F4"}));
    expectCleanExit(10, "closed by the window manager");
}

// A drag begun, the window taken away (on X minimised, unmapped, or covered
// by another client's window that takes the focus; on Wayland, where sway
// cannot minimise a window, covered by another program's that takes the
// focus), the button released elsewhere, the window back: the next press is
// a press, as on Windows, and its drag turns or moves the scene; with either
// button. An extra button (X's 8 and 9) whose release was lost so must not
// stay held, or every later drag would be ignored as one with it held; a
// cover leaves X sending its release here, so its rows are those of a
// window taken away.
TEST_P(Tessavor, APressAfterAReleaseLostElsewhereStartsADrag)
{
    ServerOptions withManager;
    withManager.windowManager = true;
    ASSERT_NO_FATAL_FAILURE(start(withManager));
    const std::string id = std::to_string(client.window);
    struct Way {
        const char* how;
        std::vector<std::string> away, back;  // xdotool's words; none: covered
    };
    const std::vector<Way> ways =
        desktop == Desktop::X11 ? std::vector<Way>{{"minimised", {"windowminimize", "--sync", id},
                                                    {"windowactivate", "--sync", id}},
                                                   {"unmapped", {"windowunmap", "--sync", id}, {"windowmap", "--sync", id}},
                                                   {"covered", {}, {}}}
                                : std::vector<Way>{{"covered", {}, {}}};
    Scene scene = initialScene();
    int drags = 0;
    for (const auto& way : ways) {
        for (const std::string button : {"1", "3", "8", "9"}) {
            const bool extra = button == "8" || button == "9";
            if (extra && way.away.empty())
                continue;
            const std::string dragWith = button == "8" ? "1" : button == "9" ? "3" : button;
            const std::string what = std::string(way.how) + " with button " + button + " held";
            Look before, after;
            ASSERT_NO_FATAL_FAILURE(look(before, scene, (what + ", before").c_str()));
            const std::string cx = std::to_string(client.x + 400), cy = std::to_string(client.y + 300);
            ASSERT_TRUE(input({"mousemove", cx, cy, "mousedown", button, "sleep", "0.05", "mousemove",
                               std::to_string(client.x + 410), cy, "sleep", "0.05", "mousemove", cx, cy}));
            sleepSeconds(0.2);
            // The cover: on X a window of the test's own over the whole screen,
            // on Wayland the program again, whose window the compositor focuses.
            Window cover = 0;
            Program other;
            if (!way.away.empty()) {
                ASSERT_TRUE(input(way.away)) << what;
            } else if (desktop == Desktop::X11) {
                cover = XCreateSimpleWindow(xsession::display(), DefaultRootWindow(xsession::display()), 0, 0, 1280,
                                            1024, 0, 0, 0);
                XMapRaised(xsession::display(), cover);
                XSync(xsession::display(), False);
            } else {
                other = launch(TESSAVOR_EXE);
                ASSERT_NE(session::windowOf(other, 30), 0ul) << what << ": expected the other window";
            }
            sleepSeconds(0.3);
            // Released elsewhere on X; on Wayland over the other window where
            // it stands, since SDL would put a move away at the window's edge.
            if (desktop == Desktop::X11) {
                ASSERT_TRUE(input({"mousemove", "5", "5"}));
                sleepSeconds(0.1);
            }
            ASSERT_TRUE(input({"mouseup", button}));
            sleepSeconds(0.2);
            if (!way.back.empty()) {
                ASSERT_TRUE(input(way.back)) << what;
            } else if (cover) {
                XDestroyWindow(xsession::display(), cover);
                XSync(xsession::display(), False);
            } else {
                killProgram(other);
            }
            sleepSeconds(0.3);
            ASSERT_NO_FATAL_FAILURE(look(before, scene, (what + ", back").c_str()));
            // Every other drag with each button goes back up, or back left, so
            // that the scene stays in view however many rows there are.
            const int back = drags++ % 4 >= 2 ? -1 : 1;
            if (dragWith == "1") {
                // 300 pixels left: 60 degrees back against the spin; 50 down: 10 degrees of tilt.
                ASSERT_NO_FATAL_FAILURE(drag({"1"}, 600, 325 - 25 * back, 300, 325 + 25 * back));
                scene.view.angleX += 10 * back;
            } else {
                // 60 pixels right and 40 down: the scene follows by 1.2 and 0.8.
                ASSERT_NO_FATAL_FAILURE(drag({"3"}, 330 - 30 * back, 270 - 20 * back, 330 + 30 * back, 270 + 20 * back));
                scene.view.sceneOffsetX += 1.2f * back;
                scene.view.sceneOffsetY -= 0.8f * back;
            }
            ASSERT_NO_FATAL_FAILURE(look(after, scene, (what + ", the next drag").c_str()));
            expectTurn(before, after, dragWith == "1" ? -60 : 0, (what + ", the next drag").c_str());
        }
    }
    closeAndExpectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(, Tessavor, ::testing::Values(Desktop::X11, Desktop::Wayland),
                         [](const ::testing::TestParamInfo<Desktop>& i) { return std::string(name(i.param)); });

}  // namespace
