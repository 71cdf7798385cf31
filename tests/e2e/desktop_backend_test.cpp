// What the desktop backend chooses for the real binary under real X: how
// small its window may get, and how many rasteriser threads llvmpipe runs.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <string>
#include <thread>

#include "picture.h"
#include "x_session.h"

namespace {

using namespace process;
using namespace xsession;

// llvmpipe names its rasteriser threads "llvmpipe-N".
int rasteriserThreads(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    int count = 0;
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::ifstream comm(tasks + "/" + e->d_name + "/comm");
            std::string name;
            if (std::getline(comm, name) && name.rfind("llvmpipe-", 0) == 0)
                count++;
        }
        closedir(dir);
    }
    return count;
}

// A 1 x 1 resize, as a user's drag or another client asks it; Win32 holds
// the frame at 136 x 39 at least, so the client keeps what the frame leaves.
TEST(DesktopBackend, AWindowShrunkToOnePixelKeepsTheMinimumTrackingSize)
{
    for (bool manager : {false, true}) {
        const std::string how = manager ? "under openbox" : "without a window manager";
        ServerOptions options;
        options.windowManager = manager;
        ASSERT_EQ(startServer(options), "") << how;
        Program program = launch(TESSAVOR_EXE);
        const unsigned long window = findWindow("Tessavor", 30);
        ASSERT_NE(window, 0ul) << how << ": expected the window; stderr: " << stderrText(program);
        // Framed and drawn at the place it keeps.
        Geometry client;
        ASSERT_FALSE(nextFrames(window, 2, 30, &client).empty()) << how << ": expected frames in the window";
        int outerWidth = 0, outerHeight = 0;
        if (!manager || !frameSize(window, &outerWidth, &outerHeight))
            outerWidth = client.width, outerHeight = client.height;
        const int frameWidth = outerWidth - client.width, frameHeight = outerHeight - client.height;
        const int least = std::max(1, 136 - frameWidth), lowest = std::max(1, 39 - frameHeight);

        ASSERT_TRUE(xdotool({"windowsize", std::to_string(window), "1", "1"})) << how;
        const Clock::time_point asked = Clock::now();
        while ((client = geometry(window)).width != least && secondsSince(asked) < 30)
            sleepSeconds(0.02);
        EXPECT_EQ(client.width, least) << how << ": client width after a 1 x 1 resize";
        EXPECT_EQ(client.height, lowest) << how << ": client height after a 1 x 1 resize";

        // The program heard of the size it was held at, not of 1 x 1: it draws
        // the scene for that client. (A program still drawing for 800 x 600
        // would show that frame's black lower-left corner; outlines weigh
        // more in a picture this small.)
        const Shot shot = nextFrames(window, 2, 30, &client);
        ASSERT_FALSE(shot.empty()) << how << ": expected frames at the size it was held at";
        const picture::Fit fit = picture::fitSpin(shot, picture::startingScene(client.width, client.height));
        EXPECT_GE(fit.verdict.agreement(), 0.98)
            << how << ": expected the scene drawn for " << client.width << " x " << client.height
            << "; best turn fits " << fit.verdict.agreement() << fit.verdict.examples;
        EXPECT_TRUE(running(program)) << how << ": stderr: " << stderrText(program);
        killProgram(program);
        stopServer();
    }
}

// One thread draws a full-screen frame of a screen up to 1920 x 1200 well
// within a tick, so there llvmpipe draws in the calling thread; a larger
// screen keeps llvmpipe's own count, and the user's setting always wins.
TEST(DesktopBackend, RasteriserThreadsFollowTheScreenUnlessTheUserSetThem)
{
    const int own = std::thread::hardware_concurrency() > 1 ? -1 : 0;  // -1: some, as many as llvmpipe likes
    const struct {
        const char* screen;
        const char* setting;
        int threads;
    } cases[] = {
        {"1280x1024x24", nullptr, 0},
        {"1920x1200x24", nullptr, 0},
        {"2560x1440x24", nullptr, own},
        {"1280x1024x24", "LP_NUM_THREADS=3", 3},
        {"4096x4096x24", "LP_NUM_THREADS=0", 0},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.screen) + (c.setting ? std::string(", ") + c.setting : "");
        ServerOptions options;
        options.screen = c.screen;
        ASSERT_EQ(startServer(options), "") << what;
        Program program = launch(TESSAVOR_EXE, {c.setting ? c.setting : "LP_NUM_THREADS="});
        const unsigned long window = findWindow("Tessavor", 30);
        ASSERT_NE(window, 0ul) << what << ": expected the window; stderr: " << stderrText(program);
        // A rasteriser thread takes its name when it first runs, and every
        // one of them runs for a frame: count them after one.
        ASSERT_FALSE(nextFrames(window, 1, 30).empty()) << what << ": expected a frame";
        const int threads = rasteriserThreads(program.pid);
        if (c.threads < 0)
            EXPECT_GT(threads, 0) << what << ": expected llvmpipe's own rasteriser threads";
        else
            EXPECT_EQ(threads, c.threads) << what << ": rasteriser threads";
        killProgram(program);
        stopServer();
    }
}

}  // namespace
