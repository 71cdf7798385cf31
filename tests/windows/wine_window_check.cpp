// Starts the Windows build under Wine (the command after the test options)
// on a private X server and checks it from the X side as a user would see
// it: the window appears, shows the mirrored scene, and a polite close ends
// the program with code 0.
//
// No window manager runs, so nothing frames the window: Wine's X window is
// the Win32 client area alone, placed inside the 800 x 600 outer rectangle
// at (100, 100).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "picture.h"
#include "x_session.h"

namespace {

using namespace process;
using namespace xsession;
using picture::Seen;

// One run of the program shared by the checks, which follow it from start to
// close in order.
struct Run {
    std::vector<std::string> command;
    Program program;
    Clock::time_point launched;
    Geometry client;
} session;

picture::Scene startScene()
{
    return picture::startingScene(session.client.width, session.client.height);
}

class WineWindow : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        killProgram(session.program);
        // Wine's server and the processes it keeps for the prefix go before
        // the X server they draw on.
        process::run({"wineserver", "-k"});
        stopServer();
    }
};

TEST_F(WineWindow, TessavorWindowAppearsWithinItsOuterRectangle)
{
    ASSERT_FALSE(session.command.empty()) << "expected the command that starts the program";
    ASSERT_EQ(startServer(), "") << "expected a private X server";
    session.launched = Clock::now();
    session.program = launchCommand(session.command);

    // Wine's first start in a fresh prefix is slow; a minute is plenty.
    session.client.window = findWindow("Tessavor", 60);
    ASSERT_NE(session.client.window, 0ul) << "expected a viewable window titled \"Tessavor\" within 60 s; "
                                      << describeEnd(session.program) << ", stderr:\n" << stderrText(session.program);
    std::printf("window up %.2f s after launch\n", secondsSince(session.launched));
    session.client = geometry(session.client.window);
    const Geometry& g = session.client;
    std::printf("client area %dx%d at (%d, %d)\n", g.width, g.height, g.x, g.y);
    EXPECT_TRUE(g.x >= 100 && g.y >= 100 && g.x + g.width <= 900 && g.y + g.height <= 700)
        << "expected the client area inside the outer rectangle 800x600 at (100, 100), got " << g.width << "x"
        << g.height << " at (" << g.x << ", " << g.y << ")";
    EXPECT_TRUE(g.width >= 700 && g.height >= 500)
        << "expected the client area to be the outer size less a frame, got " << g.width << "x" << g.height;
}

TEST_F(WineWindow, ShowsTheCubeItsReflectionTheFloorAndTheBackground)
{
    ASSERT_NE(session.client.window, 0ul) << "no window to look at";
    const Shot shot = nextFrames(session.client.window, 2, 60, &session.client);
    ASSERT_FALSE(shot.empty()) << "expected frames drawn in the window within 60 s";
    std::printf("frames seen %.2f s after launch\n", secondsSince(session.launched));

    const picture::Fit fit = picture::fitSpin(shot, startScene());
    picture::Scene s = startScene();
    s.view.angleY = fit.angleY;
    std::printf("picture fits a turn of %.1f degrees: %d of %d pixels away from edges differ\n", fit.angleY,
                fit.verdict.wrong, fit.verdict.checked);
    // Streamed into a failure's message only, so a picture is kept only then.
    const auto kept = [&] { return "; picture: " + picture::saveFailure(shot, "wine-window"); };
    ASSERT_GT(scene::cameraInScene(s.view).y, 0)
        << "the picture fits a turn of " << fit.angleY << " degrees, which looks at the floor from below; "
        << "expected the start's view from above, where the mirror shows" << kept();

    // One point well inside each kind of region the model shows at the start.
    const struct {
        const char* name;
        Seen seen;
        int yellow;  // the floor cell's colour, -1 where none or either
    } kinds[] = {
        {"cube", Seen::Cube, -1},          {"image under a red cell", Seen::Mirror, 0},
        {"image under a yellow cell", Seen::Mirror, 1}, {"red cell", Seen::Floor, 0},
        {"yellow cell", Seen::Floor, 1},   {"black background", Seen::Black, -1},
    };
    const picture::Model model(s);
    for (const auto& kind : kinds) {
        bool found = false;
        for (int row = 2; row < shot.height && !found; row += 4)
            for (int column = 2; column < shot.width && !found; column += 4) {
                const picture::Sample at = model.at(column, row);
                if (at.seen != kind.seen || (kind.yellow >= 0 && at.yellowCell() != bool(kind.yellow)) ||
                    !model.settled(column, row, 4))
                    continue;
                found = true;
                const unsigned char* p = shot.at(column, row);
                EXPECT_TRUE(picture::shows(p, at.colour))
                    << "case: " << kind.name << " at client (" << column << ", " << row << "), expected "
                    << picture::describe(at.colour) << ", got " << picture::describe(p) << kept();
            }
        ASSERT_TRUE(found) << "the model shows no " << kind.name << " at turn " << fit.angleY;
    }

    // And the whole picture: away from edges, nearly every pixel is what the
    // model says.
    EXPECT_GE(fit.verdict.agreement(), 0.97)
        << "expected at least 97 % of " << fit.verdict.checked << " pixels away from edges to match, got "
        << fit.verdict.agreement() << fit.verdict.examples << kept();
}

TEST_F(WineWindow, WindowManagerCloseEndsTheProgramWithCodeZero)
{
    ASSERT_NE(session.client.window, 0ul) << "no window to close";
    EXPECT_TRUE(acceptsCloseRequest(session.client.window)) << "expected WM_DELETE_WINDOW among the window's WM_PROTOCOLS";

    const Clock::time_point asked = Clock::now();
    ASSERT_TRUE(requestClose(session.client.window));
    const int code = waitExit(session.program, 30);
    std::printf("ended %.2f s after the close request\n", secondsSince(asked));
    EXPECT_EQ(code, 0) << "expected exit code 0 within 30 s of the close request (-1: still running); "
                       << describeEnd(session.program);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    session.command.assign(argv + 1, argv + argc);
    return RUN_ALL_TESTS();
}
