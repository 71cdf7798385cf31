// Where the page puts the picture as the panel is used and as the screen
// changes, in Chromium: at a desktop's sizes the canvas stays on the screen
// through every action of the panel, none of which scrolls the page, and
// the chosen call, its pictures and the state after it are on the screen
// together; at 400 % zoom the canvas is as wide as the screen allows, its
// buttons under it; and at every size the grip lies over no control, and
// stops at the window's minimum size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "visits.h"

namespace {

using devtools::Json;

// The viewport-relative box of the page's element `selector`, and whether
// it lies wholly inside the viewport, less the browser's scroll bar, to
// within a pixel: the page scrolls by whole pixels, and a box at a fraction
// of one, scrolled into view, may stay that fraction past the edge.
Json box(const std::string& selector)
{
    return devtools::evaluate("(() => { const e = document.querySelector(\"" + selector +
                              "\"); if (!e) return null; const r = e.getBoundingClientRect();"
                              " return [r.left, r.top, r.right, r.bottom]; })()");
}

void expectOnScreen(const std::string& selector, const std::string& when)
{
    const Json b = box(selector);
    const Json screen = devtools::evaluate("[document.documentElement.clientWidth, document.documentElement.clientHeight]");
    ASSERT_TRUE(b.is_array()) << when << ": no " << selector;
    EXPECT_TRUE(b[0].get<double>() > -1 && b[1].get<double>() > -1 && b[2].get<double>() < screen[0].get<double>() + 1 &&
                b[3].get<double>() < screen[1].get<double>() + 1)
        << when << ": expected " << selector << " within the " << screen.dump() << " viewport; it is at " << b.dump();
}

// The page scrolled, as a visitor scrolls, until `selector` is in view;
// the scroll then.
double scrolledTo(const std::string& selector)
{
    return devtools::evaluate("document.querySelector(\"" + selector + "\").scrollIntoView({block: 'nearest'}); scrollY")
        .get<double>();
}

// The top of its box in the viewport.
double top(const std::string& selector) { return box(selector)[1].get<double>(); }

// Where the page's element `selector` is and how tall the pass pictures
// with their captions are, which change with the frame and the switches.
struct Place {
    double top, passes;
};
Place place(const std::string& selector)
{
    const Json p = box("#tessavorHow .passes");
    return {top(selector), p[3].get<double>() - p[1].get<double>()};
}

// What the visitor works stays where it was: the page did not scroll by
// itself. It may have moved by as much as the captions above it grew, where
// the browser's scroll anchoring cannot take that up (at the page's top), within
// the two pixels the anchoring is seen to leave.
void expectStays(const std::string& selector, const Place& before, const std::string& when)
{
    const Place after = place(selector);
    const double moved = after.top - before.top, grew = after.passes - before.passes;
    EXPECT_TRUE(std::abs(moved) <= 2 || std::abs(moved - grew) <= 2)
        << when << ": expected " << selector << " where it was, at " << before.top << ", or moved by the " << grew
        << " px the pictures' captions grew; it is at " << after.top;
}

// At each desktop size, the panel opened, its switches scrolled through and
// one turned on, a frame frozen, its list reached by Tab and stepped through
// with the arrow keys, its pictures read, the program stepped while paused,
// and the pictures let go live again: the canvas on the screen after each,
// and not one of them moving the page under the visitor.
TEST(PageLayout, TheCanvasStaysOnTheScreenThroughEveryPanelAction)
{
    const struct {
        int width, height;
    } screens[] = {{1280, 800}, {1366, 768}, {1920, 1080}};
    for (const auto& screen : screens) {
        const std::string size = std::to_string(screen.width) + " x " + std::to_string(screen.height);
        SCOPED_TRACE(size);
        const web::Session session;
        web::Visit visit;
        visit.width = screen.width;
        visit.height = screen.height;
        ASSERT_EQ(web::openWith(visit), "");
        expectOnScreen("#tessavor", "at load");

        // Open at once, the panel's markup and words come in after.
        ASSERT_TRUE(web::click("#tessavorHow summary") && devtools::waitFor("document.getElementById('tessavorHow').open", 120));
        ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorPass4State').textContent !== ''", 120))
            << "expected the panel in";
        ASSERT_TRUE(web::waitFrames(2));
        expectOnScreen("#tessavor", "the panel opened");

        // Through the switches, each turned on and off again, and the last
        // left on.
        const Json ids = devtools::evaluate("Array.from(document.querySelectorAll('#tessavorSteps input'), e => e.id)");
        ASSERT_GT(ids.size(), 5u) << "expected the switches";
        for (size_t k = 0; k < ids.size(); k++) {
            const std::string id = "#" + ids[k].get<std::string>();
            scrolledTo(id);
            expectOnScreen("#tessavor", "scrolled to " + id);
            for (const bool on : {true, false}) {
                if (!on && k + 1 == ids.size())
                    break;
                const std::string when = id + (on ? " turned on" : " turned off");
                const Place at = place(id);
                ASSERT_TRUE(web::click(id) &&
                            devtools::waitFor("document.querySelector('" + id + "').checked === " + (on ? "true" : "false"), 120))
                    << when;
                ASSERT_TRUE(web::waitFrames(2));
                expectStays(id, at, when);
                expectOnScreen("#tessavor", when);
                if (on)
                    expectOnScreen("#tessavorWithoutLine", when);
            }
        }

        scrolledTo("#tessavorFreeze");
        const Place freeze = place("#tessavorFreeze");
        ASSERT_EQ(web::freezeAFrame(), "");
        ASSERT_TRUE(web::waitFrames(2));
        expectStays("#tessavorFreeze", freeze, "a frame frozen");
        expectOnScreen("#tessavor", "a frame frozen");

        // From the button, now "Back to live", Tab reaches the list, which
        // brings its pictures and state with it; once the program's source
        // is in, its view's button over the list is reached first.
        devtools::evaluate("document.getElementById('tessavorFreeze').focus()");
        ASSERT_TRUE(devtools::key("Tab", 9));
        ASSERT_TRUE(devtools::waitFor("['tessavorCalls', 'tessavorShowSource'].includes(document.activeElement.id)", 120))
            << "expected the list or the source view's button reached by Tab: " << devtools::evaluate("document.activeElement.id");
        if (devtools::evaluate("document.activeElement.id") == "tessavorShowSource") {
            ASSERT_TRUE(devtools::key("Tab", 9));
        }
        ASSERT_TRUE(devtools::waitFor("document.activeElement === document.getElementById('tessavorCalls')", 120))
            << "expected the list reached by Tab";
        const Place list = place("#tessavorCalls");
        for (int k = 1; k <= 40; k++) {
            const std::string when = "the list stepped " + std::to_string(k) + " times";
            ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
            ASSERT_TRUE(devtools::waitFor("+document.querySelector('#tessavorCalls [aria-selected=true]').dataset.line === " +
                                              std::to_string(k),
                                          120))
                << when;
            expectStays("#tessavorCalls", list, when);
            expectOnScreen("#tessavor", when);
            for (const char* part : {"#tessavorCalls", "#tessavorAfterColour", "#tessavorAfterStencil",
                                     "#tessavorAfterColourCaption", "#tessavorAfterStencilCaption", "#tessavorAfterState"})
                expectOnScreen(part, when);
            const Json row = devtools::evaluate(
                "(() => { const l = document.getElementById('tessavorCalls').getBoundingClientRect();"
                " const r = document.querySelector('#tessavorCalls [aria-selected=true]').getBoundingClientRect();"
                " return r.top >= l.top && r.bottom <= l.bottom; })()");
            EXPECT_EQ(row, true) << when << ": expected the chosen call in the list's view";
            if (HasFailure())
                break;
        }

        scrolledTo("#tessavorAfterState");
        expectOnScreen("#tessavor", "the pictures after the call read");

        // Paused, a Step: the program's frame, and the page stays.
        ASSERT_TRUE(web::click("#play") && devtools::waitFor("!document.getElementById('step').disabled", 120));
        const Place stepped = place("#tessavorCalls");
        const int before = devtools::framesDrawn();
        ASSERT_TRUE(web::click("#step") && devtools::waitForFrames(before + 1, 120));
        expectStays("#tessavorCalls", stepped, "a Step");
        expectOnScreen("#tessavor", "a Step");

        // Live again, the inspector goes and the page may end higher up;
        // the button and the canvas are still on the screen.
        scrolledTo("#tessavorFreeze");
        ASSERT_TRUE(web::click("#tessavorFreeze") && devtools::waitFor("document.getElementById('tessavorInspector').hidden", 120));
        devtools::evaluate("window.__laid = false; requestAnimationFrame(() => requestAnimationFrame(() => __laid = true))");
        ASSERT_TRUE(devtools::waitFor("__laid", 120));
        expectOnScreen("#tessavor", "back to live");
        expectOnScreen("#tessavorFreeze", "back to live");
        for (const std::string& p : devtools::problems())
            ADD_FAILURE() << "the page reported: " << p;
    }
}

// At 400 % zoom of a 1280 x 1024 screen (320 x 256 CSS pixels, WCAG's
// reflow): the canvas as wide as the viewport less the page's margins, to
// a whole 4 : 3, drawn in device pixels, every button under it, and
// nothing wider than the viewport.
TEST(PageLayout, At400PercentZoomTheCanvasTakesTheWidthWithItsButtonsUnder)
{
    const web::Session session;
    web::Visit zoomed;
    zoomed.width = 320;
    zoomed.height = 256;
    zoomed.ratio = 4;
    ASSERT_EQ(web::openWith(zoomed), "");
    const web::Canvas c = web::canvas();
    const double room = devtools::evaluate("document.documentElement.clientWidth").get<double>() - 16;
    EXPECT_LE(c.cssWidth, room) << "the canvas's width";
    EXPECT_GT(c.cssWidth, room - 4) << "expected the canvas as wide as " << room << " allows";
    EXPECT_EQ(c.cssHeight * 4, c.cssWidth * 3) << "expected 4 : 3";
    EXPECT_EQ(c.width, 4 * c.cssWidth) << "expected the picture drawn in device pixels";
    const Json above = devtools::evaluate(
        "(() => { const c = document.getElementById('tessavor').getBoundingClientRect();"
        " return Array.from(document.querySelectorAll('#bar button')).filter(b => b.getBoundingClientRect().top < c.bottom)"
        "   .map(b => b.id || b.getAttribute('aria-label')); })()");
    EXPECT_EQ(above, Json::array()) << "expected every button under the canvas";
    EXPECT_LE(devtools::evaluate("document.documentElement.scrollWidth").get<int>(), 320) << "expected nothing wider than the viewport";
}

// The controls the grip covers, by name: none should be.
Json coveredByTheGrip()
{
    return devtools::evaluate(
        "(() => { const g = document.getElementById('grip').getBoundingClientRect();"
        " return Array.from(document.querySelectorAll('button, summary, input, [tabindex]')).filter(e => {"
        "   const r = e.getBoundingClientRect();"
        "   return e.id !== 'tessavor' && r.width > 0 && r.left < g.right && g.left < r.right && r.top < g.bottom && g.top < r.bottom;"
        " }).map(e => e.id || e.getAttribute('aria-label') || e.textContent); })()");
}

// From 320 x 200 up, zoomed, on phones and on a desktop: the grip lies over
// no control, as the page opens and with the canvas dragged down as far as
// it goes, which is the window's minimum size, 136 x 39, since the canvas
// has no frame; the program is told that size.
TEST(PageLayout, TheGripCoversNoControlAndStopsAtTheWindowsMinimum)
{
    const struct {
        int width, height;
        double ratio;
        bool mobile;
    } screens[] = {{320, 200, 4, false}, {320, 256, 4, false}, {640, 400, 2, false},
                   {740, 360, 3, true},  {844, 390, 3, true},  {1280, 800, 1, false}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        const web::Session session;
        web::Visit visit = web::phone(screen.width, screen.height);
        visit.ratio = screen.ratio;
        visit.mobile = screen.mobile;
        ASSERT_EQ(web::openWith(visit), "");
        EXPECT_EQ(coveredByTheGrip(), Json::array()) << "as the page opens";

        const Json g = devtools::evaluate(
            "(() => { const r = document.getElementById('grip'); r.scrollIntoView({block: 'nearest'});"
            " const b = r.getBoundingClientRect(); return [b.left + b.width / 2, b.top + b.height / 2]; })()");
        const double x = g[0], y = g[1];
        ASSERT_TRUE(devtools::mouse("mouseMoved", x, y, devtools::none, 0) &&
                    devtools::mouse("mousePressed", x, y, devtools::left, devtools::left) &&
                    devtools::mouse("mouseMoved", x / 2, y / 2, devtools::none, devtools::left) &&
                    devtools::mouse("mouseMoved", 0, 0, devtools::none, devtools::left) &&
                    devtools::mouse("mouseReleased", 0, 0, devtools::left, 0));
        const bool least = devtools::waitFor(
            "(() => { const c = document.getElementById('tessavor'), r = c.getBoundingClientRect();"
            " return r.width === 136 && r.height === 39 && c.width === Math.round(136 * devicePixelRatio); })()",
            120);
        EXPECT_TRUE(least) << "expected the canvas held at 136 x 39; it is "
                           << devtools::evaluate("(() => { const r = document.getElementById('tessavor').getBoundingClientRect();"
                                                 " return [r.width, r.height]; })()");
        ASSERT_TRUE(web::waitFrames(2));
        const web::Canvas c = web::canvas();
        EXPECT_EQ(c.cssWidth, 136);
        EXPECT_EQ(c.cssHeight, 39);
        EXPECT_EQ(coveredByTheGrip(), Json::array()) << "with the canvas at its least";
        for (const std::string& p : devtools::problems())
            ADD_FAILURE() << "the page reported: " << p;
    }
}

}  // namespace
