// A seeded storm of real input through the DevTools protocol: pointer moves
// over the canvas, on its edges and past them, buttons pressed and released
// in any order, modifiers, arrow and other keys with auto-repeat, up to four
// fingers put down, moved, lifted and cancelled, on the canvas and off it,
// canvas sizes down to the window's minimum, 136 x 39, and back, the page hidden behind a second tab
// and shown again, and its WebGL context lost (once with an error left on
// it) and given back, and, with the panel open, its "without it" switches
// flipped. After it the page must still animate, with nothing on
// its console but the lines it means to print, and a page shown again must
// not catch up on the ticks it missed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "page.h"

namespace {

unsigned envNumber(const char* name, unsigned fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? unsigned(std::strtoul(v, nullptr, 10)) : fallback;
}

// The most frames started in any 100 ms from `from` on, page milliseconds.
int densest(const std::vector<double>& times, double from)
{
    int most = 0;
    for (size_t i = 0; i < times.size(); i++) {
        if (times[i] < from)
            continue;
        const auto end = std::lower_bound(times.begin() + long(i), times.end(), times[i] + 100);
        most = std::max(most, int(end - (times.begin() + long(i))));
    }
    return most;
}

TEST(PageStorm, LeavesItAnimatingWithNothingOnTheConsoleAndNoBurstAfterShowing)
{
    const unsigned seed = envNumber("STORM_SEED", 20261222), events = envNumber("STORM_EVENTS", 3000);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(events) + " events");
    const web::Session session;
    ASSERT_EQ(web::open(), "") << "expected the page open in Chromium";
    ASSERT_TRUE(devtools::waitForFrames(1, 60)) << "expected a first frame within 60 s";
    // STORM_PANEL=1: the same storm with "How it is made" open, drawing its pictures every frame.
    const bool panel = envNumber("STORM_PANEL", 0) == 1;
    if (panel) {
        ASSERT_EQ(devtools::evaluate("(() => { const d = document.getElementById('tessavorHow'); d.open = true; return d.open; })()"),
                  true);
    }
    const web::Canvas start = web::canvas();
    ASSERT_TRUE(devtools::call("Emulation.setTouchEmulationEnabled", {{"enabled", true}, {"maxTouchPoints", 5}}, nullptr) !=
                nullptr);

    std::mt19937 random(seed);
    auto below = [&](int n) { return int(random() % unsigned(n)); };
    const devtools::Button buttons[] = {devtools::left, devtools::right, devtools::middle};
    const struct {
        const char* name;
        int code;
    } keys[] = {{"ArrowLeft", 0x25}, {"ArrowUp", 0x26}, {"ArrowRight", 0x27}, {"ArrowDown", 0x28},
                {"a", 65},         {"Shift", 16},    {"Control", 17},    {"Escape", 27}, {"F4", 115}, {"F10", 121}};
    int held = 0, modifiers = 0, hidden = 0, resized = 0, worstBurst = 0, touches = 0, lost = 0, nextFinger = 1, flips = 0;
    std::vector<devtools::Finger> fingers;  // down now, in the canvas's CSS pixels
    for (unsigned i = 0; i < events; i++) {
        // The viewport is larger than the canvas: a fifth of the points lie
        // outside it, some exactly on its edges.
        const web::Canvas c = web::canvas();
        const int x = below(5) ? below(std::max(c.width, 1)) : below(1000) - int(c.x);
        const int y = below(5) ? below(std::max(c.height, 1)) : below(1000) - int(c.y);
        const int what = below(1000);
        if (what < 450) {
            ASSERT_TRUE(web::move(x, y, held, modifiers));
        } else if (what < 620) {
            const devtools::Button b = buttons[below(3)];
            if (held & b)
                ASSERT_TRUE(web::release(x, y, b, held &= ~b, modifiers));
            else
                ASSERT_TRUE(web::press(x, y, b, held |= b, modifiers));
        } else if (what < 660) {
            modifiers = below(16);
            // With the panel open, now and then a "without it" switch flips.
            if (panel && below(3) == 0) {
                devtools::evaluate("(() => { const s = document.querySelectorAll('#tessavorSteps input');"
                                   " if (s.length) s[" + std::to_string(below(64)) + " % s.length].click(); })()");
                flips++;
            }
        } else if (what < 800) {
            const auto& k = keys[below(10)];
            // Held keys repeat: several downs before the up.
            for (int n = 0, repeats = below(4); n <= repeats; n++)
                ASSERT_TRUE(devtools::key(k.name, k.code, modifiers, "keyDown", n > 0));
            ASSERT_TRUE(devtools::key(k.name, k.code, modifiers, "keyUp"));
        } else if (what < 975) {
            // A finger more (up to four), all of them moved, one lifted, or
            // every one cancelled, as the browser does when it takes a gesture.
            const int how = below(10);
            if (fingers.empty() || (how < 3 && fingers.size() < 4)) {
                fingers.push_back({double(x), double(y), nextFinger++});
                ASSERT_TRUE(web::touch("touchStart", fingers));
            } else if (how < 8) {
                for (devtools::Finger& f : fingers) {
                    f.x += below(81) - 40;
                    f.y += below(81) - 40;
                }
                ASSERT_TRUE(web::touch("touchMove", fingers));
            } else if (how < 9) {
                fingers.erase(fingers.begin() + below(int(fingers.size())));
                ASSERT_TRUE(web::touch("touchEnd", fingers));
            } else {
                fingers.clear();
                ASSERT_TRUE(web::touch("touchCancel", fingers));
            }
            touches++;
        } else if (what < 990) {
            // The corner is dragged with the buttons let go, and stays in the viewport.
            for (const devtools::Button b : buttons) {
                if (held & b) {
                    ASSERT_TRUE(web::release(x, y, b, held &= ~b, modifiers));
                }
            }
            const int w = below(3) ? 136 + below(845) : 136, h = below(3) ? 39 + below(742) : 39;
            ASSERT_TRUE(web::resize(w, h))
                << "expected a frame of " << w << "x" << h << " at event " << i << " with " << fingers.size()
                << " fingers down; the page: "
                << devtools::evaluate("(() => { const c = document.querySelector('canvas'), r = c.getBoundingClientRect(),"
                                      " v = visualViewport; return {canvas: [r.left, r.top, r.width, r.height, c.width, c.height],"
                                      " scroll: [scrollX, scrollY], viewport: [v.offsetLeft, v.offsetTop, v.width, v.height, v.scale],"
                                      " failure: document.getElementById('failure').hidden ? '' : document.getElementById('failure').textContent,"
                                      " frames: window.__frameLog ? __frameLog.length : -1}; })()")
                       .dump();
            resized++;
        } else if (what < 996) {
            std::string error;
            const devtools::Json tab = devtools::call("Target.createTarget", {{"url", "about:blank"}}, &error, true);
            ASSERT_EQ(error, "") << "expected a second tab";
            ASSERT_TRUE(devtools::waitFor("document.visibilityState === 'hidden'", 120)) << "expected the page hidden";
            // Hidden for a while, and frozen as a browser freezes a background
            // tab, so that many periods of the timer pass unseen: a hidden page
            // that is not frozen keeps its timers here, and would never miss one.
            // The ticks it missed would all come at once when it thaws.
            const double frozen = devtools::pageNow();
            const int before = devtools::framesDrawn();
            devtools::call("Page.setWebLifecycleState", {{"state", "frozen"}}, &error);
            ASSERT_EQ(error, "") << "expected the hidden page frozen";
            std::this_thread::sleep_for(std::chrono::milliseconds(300 + below(1200)));
            devtools::call("Page.setWebLifecycleState", {{"state", "active"}}, &error);
            ASSERT_EQ(error, "") << "expected the page active again";
            devtools::call("Target.closeTarget", {{"targetId", tab["targetId"]}}, &error, true);
            ASSERT_EQ(error, "") << "expected the second tab closed";
            ASSERT_TRUE(devtools::waitFor("document.visibilityState === 'visible'", 120)) << "expected the page shown";
            const double shown = devtools::pageNow();
            ASSERT_TRUE(devtools::waitFor("performance.now() > " + std::to_string(shown + 400), 120));
            worstBurst = std::max(worstBurst, densest(devtools::frameTimes(before), frozen));
            hidden++;
        } else {
            // Lost for a while, or given back at once; the first loss with an
            // error left on the context, as an extension or the browser's
            // tools may leave one, which the rebuild must not take for its own.
            if (lost == 0)
                devtools::evaluate("document.querySelector('canvas').getContext('webgl').enable(0x1234)");
            devtools::evaluate("(window.__lose = document.querySelector('canvas').getContext('webgl')"
                               ".getExtension('WEBGL_lose_context')).loseContext()");
            ASSERT_TRUE(devtools::waitFor("document.getElementById('lost').textContent !== ''", 120)) << "expected the line of a lost context";
            const double until = devtools::pageNow() + below(2) * below(1000);
            ASSERT_TRUE(devtools::waitFor("performance.now() > " + std::to_string(until), 120));
            devtools::evaluate("__lose.restoreContext()");
            ASSERT_TRUE(devtools::waitFor("document.getElementById('lost').textContent === ''", 120)) << "expected the context back";
            lost++;
        }
    }
    for (const devtools::Button b : buttons) {
        if (held & b) {
            ASSERT_TRUE(web::release(0, 0, b, held &= ~b));
        }
    }
    // The browser refuses to end touches when none is down.
    if (!fingers.empty()) {
        ASSERT_TRUE(web::touch("touchEnd", {}));
    }
    ASSERT_TRUE(web::resize(start.width, start.height));

    // 0.1 s holds four ticks, and one more for the periods missed while
    // hidden, folded into one; a paint may come with the showing.
    EXPECT_LE(worstBurst, 6) << "frames started within 0.1 s of the page thawed and shown again, at worst, over " << hidden
                             << " showings";
    const int before = devtools::framesDrawn();
    EXPECT_TRUE(devtools::waitForFrames(before + 40, 30)) << "expected the page to go on animating after the storm";
    const web::Canvas end = web::canvas();
    EXPECT_EQ(end.width, start.width);
    EXPECT_EQ(end.height, start.height);
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
    // The page's own note of each loss.
    for (const std::string& line : devtools::consoleLines())
        EXPECT_EQ(line, "log: tessavor: the WebGL context is lost; waiting for the browser to give it back");
    std::printf("%u events: hidden and shown %d times, at most %d frames in 0.1 s after showing; %d resizes; %d touch "
                "events; the context lost %d times\n",
                events, hidden, worstBurst, resized, touches, lost);
    EXPECT_GT(hidden, 0) << "expected the storm to hide the page at least once";
    EXPECT_GT(resized, 0) << "expected the storm to resize the canvas";
    EXPECT_GT(touches, 0) << "expected the storm to touch the page";
    EXPECT_GT(lost, 0) << "expected the storm to lose the context at least once";
    if (panel) {
        EXPECT_GT(flips, 0) << "expected the storm to flip the panel's switches";
        std::printf("%d flips of the switches\n", flips);
    }
}

}  // namespace
