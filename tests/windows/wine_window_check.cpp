// Starts the Windows build under Wine (the command after the test options)
// and checks it from the X side as a user would see it: the window appears,
// shows the mirrored scene, and a polite close ends the program with code 0.
//
// No window manager runs, so nothing frames the window: Wine's X window is
// the Win32 client area alone, placed inside the 800 x 600 outer rectangle
// at (100, 100).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "scene_rays.h"

// Last: Xlib's macros (None, Bool, Status) clash with names in the above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<char*> command;
Display* display;
pid_t program = -1;
Clock::time_point launched;
Window window;
int clientX, clientY, clientWidth, clientHeight;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

bool hasTitle(Window w, const char* title)
{
    char* name = nullptr;
    if (!XFetchName(display, w, &name) || !name)
        return false;
    const bool same = std::strcmp(name, title) == 0;
    XFree(name);
    return same;
}

Window findViewable(const char* title)
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; i++) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
            hasTitle(children[i], title))
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int column, int row) const { return &rgb[3 * (row * width + column)]; }
    picture::Seen seen(int column, int row) const
    {
        const unsigned char* p = at(column, row);
        return picture::classify(p[0], p[1], p[2]);
    }
};

// What the screen shows over the client area: the root's pixels, the way
// a user sees them, whatever windows Wine and GLX keep underneath.
Shot grabClient()
{
    Shot s;
    XImage* image = XGetImage(display, DefaultRootWindow(display), clientX, clientY, clientWidth, clientHeight,
                              AllPlanes, ZPixmap);
    if (!image)
        return s;
    s.width = clientWidth;
    s.height = clientHeight;
    s.rgb.resize(size_t(3) * s.width * s.height);
    for (int row = 0; row < s.height; row++)
        for (int column = 0; column < s.width; column++) {
            const unsigned long p = XGetPixel(image, column, row);
            unsigned char* out = &s.rgb[3 * (row * s.width + column)];
            out[0] = (p >> 16) & 0xff;
            out[1] = (p >> 8) & 0xff;
            out[2] = p & 0xff;
        }
    XDestroyImage(image);
    return s;
}

bool allBlack(const Shot& s)
{
    for (unsigned char c : s.rgb)
        if (c > 12)
            return false;
    return true;
}

scene::View viewAt(double angleY)
{
    scene::View v;
    v.angleY = angleY;
    v.width = clientWidth;
    v.height = clientHeight;
    return v;
}

// Share of sampled pixels whose colour is what the ray says, at one turn.
double agreement(const Shot& s, double angleY, int step)
{
    const scene::View v = viewAt(angleY);
    int counted = 0, matched = 0;
    for (int row = step / 2; row < s.height; row += step)
        for (int column = step / 2; column < s.width; column += step) {
            const picture::Seen seen = s.seen(column, row);
            if (seen == picture::Seen::unknown)
                continue;
            counted++;
            matched += seen == picture::seenAt(v, column, row);
        }
    return counted ? double(matched) / counted : 0;
}

// The spin has moved on by an unknown number of ticks when the picture is
// taken; every other value of the view is the initial one. Find the turn the
// picture fits best, coarse then fine.
double fitSpin(const Shot& s)
{
    double best = 0, bestScore = -1;
    for (double a = 0; a < 360; a += 1) {
        const double score = agreement(s, a, 12);
        if (score > bestScore)
            bestScore = score, best = a;
    }
    const double coarse = best;
    for (double a = coarse - 1; a <= coarse + 1; a += 0.1) {
        const double score = agreement(s, a, 4);
        if (score > bestScore)
            bestScore = score, best = a;
    }
    return best;
}

// How far a pixel lies inside its region: the largest of a few distances at
// which all eight neighbours still show the same.
int depthInside(const scene::View& v, int column, int row, picture::Seen seen)
{
    int depth = 0;
    for (int r : {3, 6, 10, 16, 24}) {
        for (int dy = -r; dy <= r; dy += r)
            for (int dx = -r; dx <= r; dx += r)
                if (picture::seenAt(v, column + dx, row + dy) != seen)
                    return depth;
        depth = r;
    }
    return depth;
}

class WineWindow : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        if (program > 0) {
            kill(-program, SIGKILL);
            waitpid(program, nullptr, 0);
            program = -1;
        }
    }
};

TEST_F(WineWindow, TessavorWindowAppearsWithinItsOuterRectangle)
{
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "expected an X display in DISPLAY";
    ASSERT_FALSE(command.empty()) << "expected the command that starts the program";

    launched = Clock::now();
    program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        setpgid(0, 0);
        execvp(command[0], command.data());
        _exit(127);
    }
    setpgid(program, program);

    // Wine's first start in a fresh prefix is slow; a minute is plenty.
    while (!(window = findViewable("Tessavor")) && secondsSince(launched) < 60) {
        int status;
        ASSERT_EQ(waitpid(program, &status, WNOHANG), 0) << "the program ended before showing a window";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(window, 0u) << "expected a viewable top-level window titled \"Tessavor\" within 60 s";
    std::printf("window up %.2f s after launch\n", secondsSince(launched));

    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &a));
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &clientX, &clientY, &child);
    clientWidth = a.width;
    clientHeight = a.height;
    std::printf("client area %dx%d at (%d, %d)\n", clientWidth, clientHeight, clientX, clientY);
    EXPECT_TRUE(clientX >= 100 && clientY >= 100 && clientX + clientWidth <= 900 && clientY + clientHeight <= 700)
        << "expected the client area inside the outer rectangle 800x600 at (100, 100), got " << clientWidth << "x"
        << clientHeight << " at (" << clientX << ", " << clientY << ")";
    EXPECT_TRUE(clientWidth >= 700 && clientHeight >= 500)
        << "expected the client area to be the outer size less a frame, got " << clientWidth << "x"
        << clientHeight;
}

TEST_F(WineWindow, ShowsTheCubeItsReflectionTheFloorAndTheBackground)
{
    ASSERT_NE(window, 0u) << "no window to look at";

    Shot shot = grabClient();
    while (shot.width > 0 && allBlack(shot) && secondsSince(launched) < 60) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        shot = grabClient();
    }
    ASSERT_GT(shot.width, 0) << "could not read the client area from the screen";
    ASSERT_FALSE(allBlack(shot)) << "expected a drawn frame, the client area stayed black";
    std::printf("first frame seen %.2f s after launch\n", secondsSince(launched));

    const double angleY = fitSpin(shot);
    const scene::View v = viewAt(angleY);
    std::printf("picture fits a turn of %.1f degrees\n", angleY);
    ASSERT_GT(scene::cameraInScene(v).y, 0)
        << "the picture fits a turn of " << angleY << " degrees, which looks at the floor from below; "
        << "expected the start's view from above, where the mirror shows";

    // One point deep inside each kind of region the ray model predicts.
    const picture::Seen kinds[] = {picture::Seen::cube,        picture::Seen::tintedRed,    picture::Seen::tintedYellow,
                                 picture::Seen::floorRed,    picture::Seen::floorYellow, picture::Seen::background};
    for (picture::Seen kind : kinds) {
        int bestColumn = -1, bestRow = -1, bestDepth = -1;
        for (int row = 2; row < shot.height; row += 4)
            for (int column = 2; column < shot.width; column += 4)
                if (picture::seenAt(v, column, row) == kind) {
                    const int depth = depthInside(v, column, row, kind);
                    if (depth > bestDepth)
                        bestDepth = depth, bestColumn = column, bestRow = row;
                }
        if (kind == picture::Seen::tintedRed || kind == picture::Seen::tintedYellow) {
            // The mirror image shows through the floor at the start, over both colours.
            ASSERT_GE(bestDepth, 3) << "the model shows no " << picture::name(kind) << " at turn " << angleY;
        }
        if (bestDepth < 3)
            continue;
        const unsigned char* p = shot.at(bestColumn, bestRow);
        EXPECT_EQ(shot.seen(bestColumn, bestRow), kind)
            << "case: " << picture::name(kind) << " at client (" << bestColumn << ", " << bestRow << "), expected "
            << picture::name(kind) << ", got rgb(" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ") = "
            << picture::name(shot.seen(bestColumn, bestRow));
    }

    // The corners lie outside the floor whatever the turn.
    const int corners[][2] = {{4, 4}, {shot.width - 5, 4}, {4, shot.height - 5}, {shot.width - 5, shot.height - 5}};
    for (const auto& c : corners) {
        const unsigned char* p = shot.at(c[0], c[1]);
        EXPECT_EQ(shot.seen(c[0], c[1]), picture::Seen::background)
            << "case: corner (" << c[0] << ", " << c[1] << "), expected black, got rgb(" << int(p[0]) << ", "
            << int(p[1]) << ", " << int(p[2]) << ")";
    }

    // And the whole picture: away from outlines, nearly every pixel is what
    // the model says.
    int counted = 0, matched = 0;
    for (int row = 2; row < shot.height; row += 4)
        for (int column = 2; column < shot.width; column += 4) {
            const picture::Seen expected = picture::seenAt(v, column, row);
            if (depthInside(v, column, row, expected) < 3)
                continue;
            counted++;
            matched += shot.seen(column, row) == expected;
        }
    EXPECT_GE(matched, counted * 97 / 100)
        << "expected at least 97 % of " << counted << " sampled pixels away from outlines to match, got " << matched;
}

TEST_F(WineWindow, WindowManagerCloseEndsTheProgramWithCodeZero)
{
    ASSERT_NE(window, 0u) << "no window to close";

    Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Atom* listed = nullptr;
    int count = 0;
    bool offered = false;
    if (XGetWMProtocols(display, window, &listed, &count)) {
        for (int i = 0; i < count; i++)
            offered = offered || listed[i] == deleteWindow;
        XFree(listed);
    }
    EXPECT_TRUE(offered) << "expected WM_DELETE_WINDOW among the window's WM_PROTOCOLS";

    // What a window manager sends when the close box is clicked.
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(deleteWindow);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
    XFlush(display);

    const Clock::time_point asked = Clock::now();
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(program, &status, WNOHANG)) == 0 && secondsSince(asked) < 30)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(ended, program) << "expected the program to end within 30 s of the close request";
    program = -1;
    std::printf("ended %.2f s after the close request\n", secondsSince(asked));
    ASSERT_TRUE(WIFEXITED(status)) << "expected a normal exit, got wait status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "expected exit code 0";
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; i++)
        command.push_back(argv[i]);
    command.push_back(nullptr);
    if (command.size() == 1)
        command.clear();
    return RUN_ALL_TESTS();
}
