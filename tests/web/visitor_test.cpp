// The page for every visitor, in Chromium, where a checker of the page's
// markup cannot see: the pause that reduced motion starts with, a step of one
// tick and play with no burst, judged by the frames drawn and the pictures
// against the tests' own scene; each Turn and Move button against the drag it
// stands for; the inspector's chosen call, the switches, the lines that
// speak and the focus as a screen reader is told them; the
// panel and the grip at a phone's sizes; the first screen; and the marks
// that are not text, in the page's colours and in forced colours.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "page.h"
#include "visits.h"

namespace {

using devtools::Json;
using namespace picture;

const double fits = 0.995;

std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

void pauseFor(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

using web::click;
using web::axNode;
using web::freezeAFrame;
using web::openWith;
using web::spoken;

// The frames drawn in the next `ms` milliseconds.
int framesWithin(int ms)
{
    const int before = devtools::framesDrawn();
    pauseFor(ms);
    return devtools::framesDrawn() - before;
}

// Clicks the page's button `selector`, and waits for the frame it makes.
bool frameFrom(const std::string& selector)
{
    const int before = devtools::framesDrawn();
    return click(selector) && devtools::waitForFrames(before + 1, 120);
}

Scene startingScene()
{
    const web::Canvas c = web::canvas();
    return picture::startingScene(c.width, c.height);
}

void expectPicture(const Shot& shot, const Scene& s, const std::string& what)
{
    const Verdict v = judge(shot, s);
    EXPECT_GE(v.agreement(), fits) << what << ": expected the picture of " << describe(s) << "; " << v.examples;
    if (v.agreement() < fits)
        web::keep(shot, testName());
}

// With reduced motion asked for, the page opens paused and says so beside
// Play, and nothing moves; the spin starts only when the visitor asks.
TEST(PagePaused, ReducedMotionStartsPausedAndSaysSo)
{
    const web::Session session;
    ASSERT_EQ(openWith({}, web::reducedMotion()), "");
    const Shot first = web::shot();
    EXPECT_EQ(framesWithin(1500), 0) << "expected no frame while paused";
    EXPECT_EQ(web::shot().rgb, first.rgb) << "expected the picture to stand still";
    expectPicture(first, startingScene(), "paused at the start");
    const Json page = devtools::evaluate(
        "[document.getElementById('play').textContent, document.getElementById('held').textContent,"
        " document.getElementById('step').disabled]");
    EXPECT_EQ(page[0], "Play");
    EXPECT_NE(page[1].get<std::string>().find("Paused for reduced motion"), std::string::npos) << page[1];
    EXPECT_EQ(page[2], false) << "expected Step usable while paused";

    ASSERT_TRUE(click("#play"));
    EXPECT_TRUE(devtools::waitForFrames(devtools::framesDrawn() + 10, 120)) << "expected the spin going after Play";
    EXPECT_EQ(devtools::evaluate("[document.getElementById('play').textContent, document.getElementById('held').textContent,"
                                 " document.getElementById('step').disabled]"),
              Json({"Pause", "", true}));
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

// Paused, each Step is one tick of the spin and one frame; an arrow key
// moves the cube without drawing, the move showing on the next frame; a drag
// still turns and draws; and Play goes on at the timer's pace, with none of
// the held time made up.
TEST(PagePaused, StepIsOneTickAndPlayResumesWithNoBurst)
{
    const web::Session session;
    ASSERT_EQ(openWith({}, web::reducedMotion()), "");
    Scene s = startingScene();
    const int start = devtools::framesDrawn();
    for (int k = 0; k < 20; k++)
        ASSERT_TRUE(frameFrom("#step")) << "step " << k + 1;
    EXPECT_EQ(framesWithin(500), 0) << "expected no frame after the steps";
    EXPECT_EQ(devtools::framesDrawn(), start + 20) << "expected one frame a step";
    s.view.angleY += 20 * 0.5;
    expectPicture(web::shot(), s, "after 20 steps of half a degree");

    // An arrow key while paused: no frame, the cube moved on the next one.
    ASSERT_TRUE(click("canvas"));
    const int keyed = devtools::framesDrawn();
    ASSERT_TRUE(devtools::key("ArrowRight", 0x27));
    EXPECT_EQ(framesWithin(500), 0) << "expected no frame for a key while paused";
    EXPECT_EQ(devtools::framesDrawn(), keyed);
    ASSERT_TRUE(frameFrom("#step"));
    s.view.angleY += 0.5;
    s.cubeX += 0.1;
    expectPicture(web::shot(), s, "the step after the key");

    // A drag while paused turns the scene and draws it.
    const int dragged = devtools::framesDrawn();
    ASSERT_TRUE(web::move(400, 300, 0) && web::press(400, 300, devtools::left, devtools::left) &&
                web::move(450, 300, devtools::left) && web::release(450, 300, devtools::left, 0));
    ASSERT_TRUE(devtools::waitForFrames(dragged + 1, 120)) << "expected the drag drawn";
    s.view.angleY += 10;
    EXPECT_EQ(framesWithin(500), 0) << "expected the drag's frame only";
    expectPicture(web::shot(), s, "the drag while paused");

    // Two seconds held, then Play: the timer's 25 ms from there, no more.
    pauseFor(2000);
    const double played = devtools::pageNow();
    ASSERT_TRUE(click("#play"));
    const int before = devtools::framesDrawn();
    pauseFor(600);
    const std::vector<double> times = devtools::frameTimes(before);
    const double now = devtools::pageNow();
    ASSERT_FALSE(times.empty()) << "expected the spin going again";
    EXPECT_LE(double(times.size()), (now - played) / 25 + 2) << "expected no burst of late ticks";
    // A late tick may leave the next one close behind it, on the timer's
    // grid, but never more than four ticks and a late one in 0.1 s.
    for (size_t i = 0; i < times.size(); i++) {
        size_t within = 0;
        while (i + within < times.size() && times[i + within] < times[i] + 100)
            within++;
        EXPECT_LE(within, 5u) << "expected the ticks at the timer's pace, not a burst, from " << times[i] - played << " ms";
    }
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

// Each Turn and Move button is the drag it stands for: the same frame as a
// real drag from the canvas's middle, and the scene the tests' model draws.
TEST(PageControls, EachTurnAndMoveButtonGivesTheFrameOfItsDrag)
{
    const struct {
        const char* label;
        devtools::Button button;
        int dx, dy;
    } cases[] = {
        {"Turn left", devtools::left, -50, 0},  {"Turn right", devtools::left, 50, 0},
        {"Turn up", devtools::left, 0, -50},    {"Turn down", devtools::left, 0, 50},
        {"Move left", devtools::right, -25, 0}, {"Move right", devtools::right, 25, 0},
        {"Move up", devtools::right, 0, -25},   {"Move down", devtools::right, 0, 25},
    };
    const web::Session session;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Paused from the start, so that both begin from the same frame.
        ASSERT_EQ(openWith({}, web::reducedMotion()), "");
        const Scene start = startingScene();
        const web::Canvas canvas = web::canvas();
        ASSERT_TRUE(frameFrom(std::string("button[aria-label='") + c.label + "']"));
        const Shot byButton = web::shot();
        ASSERT_EQ(openWith({}, web::reducedMotion()), "");
        const int x = int(canvas.cssWidth / 2), y = int(canvas.cssHeight / 2);
        const int before = devtools::framesDrawn();
        ASSERT_TRUE(web::move(x, y, 0) && web::press(x, y, c.button, c.button) &&
                    web::move(x + c.dx, y + c.dy, c.button) && web::release(x + c.dx, y + c.dy, c.button, 0));
        ASSERT_TRUE(devtools::waitForFrames(before + 1, 120));
        const Shot byDrag = web::shot();
        EXPECT_TRUE(byButton.rgb == byDrag.rgb && !byButton.empty()) << "expected the button's frame to be its drag's";
        Scene s = start;
        if (c.button == devtools::left) {
            s.view.angleY += c.dx / 5.0;
            s.view.angleX += c.dy / 5.0;
        } else {
            s.view.sceneOffsetX += c.dx / 50.0;
            s.view.sceneOffsetY -= c.dy / 50.0;
        }
        expectPicture(byButton, s, c.label);
        EXPECT_LT(judge(byButton, start).agreement(), fits - 0.01) << "expected the scene changed";
        for (const std::string& p : devtools::problems())
            ADD_FAILURE() << "the page reported: " << p;
    }
}

// One of the node's properties (such as "live" or "focused"), or null.
Json axProperty(const Json& node, const std::string& name)
{
    for (const Json& p : node.value("properties", Json::array()))
        if (p.value("name", "") == name)
            return p["value"].value("value", Json());
    return nullptr;
}

// To a screen reader: each "without it" switch is named by its step and
// described by its sentence, said once; the three lines that speak (the
// pause, the steps left out, the lost context) are in the tree as polite
// live regions while they are empty, and the same nodes when they speak;
// and "Put every step back", which is then disabled, hands the focus to
// the first switch rather than to the page.
TEST(PageScreenReader, SwitchesAreSaidOnceLinesWaitInTheTreeAndTheFocusStays)
{
    const web::Session session;
    web::Visit tall;
    tall.height = 1600;
    ASSERT_EQ(openWith(tall), "");
    web::watchAccessibility();
    const char* lines[] = {"held", "tessavorWithoutLine", "lost"};
    const auto expectLine = [](const std::string& id, bool speaking, const std::string& when) {
        SCOPED_TRACE(id + " " + when);
        const Json n = axNode(id);
        ASSERT_FALSE(n.is_null()) << "expected the line in the accessibility tree";
        EXPECT_EQ(n.value("ignored", false), false) << "expected the line not hidden from the tree: " << n.dump();
        EXPECT_EQ(n["role"].value("value", ""), "status");
        EXPECT_EQ(axProperty(n, "live"), "polite");
        const std::string text = devtools::evaluate("document.getElementById('" + id + "').textContent");
        EXPECT_EQ(text.empty(), !speaking) << "the line's text: " << text;
    };
    // The line over the canvas is the panel's, in the tree once the panel is.
    for (const char* id : {"held", "lost"})
        expectLine(id, false, "before it speaks");

    ASSERT_TRUE(click("#tessavorHow summary") && devtools::waitFor("!!document.querySelector('#tessavorSteps input')", 120));
    expectLine("tessavorWithoutLine", false, "once the panel is in, before it speaks");
    const Json switches = devtools::evaluate(
        "Array.from(document.querySelectorAll('#tessavorSteps input'), e => [e.id, e.closest('label').textContent.trim(),"
        " document.getElementById(e.getAttribute('aria-describedby')).textContent])");
    ASSERT_GT(switches.size(), 5u) << "expected the switches";
    for (const Json& s : switches) {
        const std::string id = s[0], label = s[1], sentence = s[2];
        SCOPED_TRACE(id);
        const Json n = axNode(id);
        ASSERT_FALSE(n.is_null());
        EXPECT_EQ(n["role"].value("value", ""), "checkbox");
        const std::string name = n.contains("name") ? n["name"].value("value", "") : "";
        EXPECT_EQ(name.rfind("Without ", 0), 0u) << "expected the switch named by its step: " << name;
        EXPECT_EQ(name, label) << "expected the name its label's words alone";
        EXPECT_EQ(name.find(sentence), std::string::npos) << "expected the sentence out of the name: " << name;
        EXPECT_EQ(n.contains("description") ? n["description"].value("value", "") : "", sentence)
            << "expected the sentence the description";
    }

    // Each line speaks: paused, a step left out, the context lost.
    ASSERT_TRUE(click("#play"));
    ASSERT_TRUE(click("#" + switches[0][0].get<std::string>()));
    devtools::evaluate("(window.__lose = document.querySelector('canvas').getContext('webgl')"
                       ".getExtension('WEBGL_lose_context')).loseContext()");
    ASSERT_TRUE(devtools::waitFor("document.getElementById('lost').textContent !== '' &&"
                                  " document.getElementById('tessavorWithoutLine').textContent !== ''",
                                  120));
    for (const char* id : lines)
        expectLine(id, true, "as it speaks");
    devtools::evaluate("__lose.restoreContext()");
    ASSERT_TRUE(devtools::waitFor("document.getElementById('lost').textContent === ''", 120));

    // By the keyboard, "Put every step back" pressed.
    devtools::evaluate("document.getElementById('tessavorAllBack').focus()");
    ASSERT_TRUE(devtools::key(" ", 32));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorAllBack').disabled", 120)) << "expected every step back";
    const Json focused = devtools::evaluate("(() => { const e = document.activeElement; return [e.id, e.tagName]; })()");
    EXPECT_EQ(focused[0], switches[0][0]) << "expected the focus on the first switch; it is on " << focused.dump();
    EXPECT_EQ(axProperty(axNode(switches[0][0]), "focused"), true) << "expected the switch focused to a screen reader";
    expectLine("tessavorWithoutLine", false, "with every step back");
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

// The inspector as the listbox pattern has it: the arrow keys move the
// active option, which the list names as its active descendant, in a group
// named by its pass; the state after the call is said politely; each
// picture is named by what the frame's state says of it; opening and
// freezing are said.
TEST(PageInspector, TheAnnouncedOptionFollowsTheArrowKeys)
{
    const web::Session session;
    web::Visit tall;
    tall.height = 1600;
    ASSERT_EQ(openWith(tall), "");
    web::watchAccessibility();
    ASSERT_TRUE(click("#tessavorHow summary"));
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorSaid').textContent.startsWith('Open')", 120))
        << "expected the opening said";
    ASSERT_EQ(freezeAFrame(), "");
    EXPECT_NE(devtools::evaluate("document.getElementById('tessavorSaid').textContent").get<std::string>().find("Frozen"),
              std::string::npos);
    ASSERT_TRUE(click("#tessavorCalls [role=option]"));
    const auto active = [] {
        return devtools::evaluate(
            "(() => { const l = document.getElementById('tessavorCalls'), id = l.getAttribute('aria-activedescendant');"
            " const o = document.getElementById(id), g = o.closest('[role=group]');"
            " return [document.activeElement === l, +o.dataset.line, o.getAttribute('aria-selected'),"
            " document.querySelectorAll('#tessavorCalls [aria-selected=true]').length,"
            " document.getElementById(g.getAttribute('aria-labelledby')).textContent, o.firstChild.textContent, id,"
            " document.getElementById('tessavorAfterState').textContent, g.id,"
            " o.querySelector('.place') ? ' ' + o.querySelector('.place').textContent : '']; })()");
    };
    const int count = devtools::evaluate("document.querySelectorAll('#tessavorCalls [role=option]').length");
    ASSERT_GT(count, 20);
    const struct {
        const char* key;
        int code;
        int line;  // -1: the last
    } steps[] = {{"ArrowDown", 0x28, 1}, {"ArrowDown", 0x28, 2}, {"ArrowUp", 0x26, 1}, {"End", 0x23, -1}, {"Home", 0x24, 0}};
    std::string lastState;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.key);
        ASSERT_TRUE(devtools::key(step.key, step.code));
        const Json a = active();
        ASSERT_TRUE(a.is_array()) << "expected an active option";
        EXPECT_EQ(a[0], true) << "expected the focus kept on the list";
        EXPECT_EQ(a[1], step.line < 0 ? count - 1 : step.line);
        EXPECT_EQ(a[2], "true");
        EXPECT_EQ(a[3], 1) << "expected one option selected";
        if (step.line != 1 && step.line != 2) {
            EXPECT_EQ(a[4].get<std::string>().rfind(step.line < 0 ? "Shown: " : "Set-up: ", 0), 0u)
                << "the option's group: " << a[4];
        }
        const Json option = spoken(a[6].get<std::string>());
        EXPECT_EQ(option, Json({"option", a[5].get<std::string>() + a[9].get<std::string>()}))
            << "expected the option told by its call and the program's line that made it";
        EXPECT_EQ(spoken("tessavorAfterColour"), Json({"image", "Colour buffer after " + a[5].get<std::string>()}));
        EXPECT_FALSE(a[7].get<std::string>().empty()) << "expected the state after the call";
    }
    EXPECT_EQ(spoken("tessavorCalls"), Json({"listbox", "The frozen frame's calls"}));
    EXPECT_EQ(spoken("tessavorAfterState")[0], "status") << "expected the state a polite live region";
    EXPECT_EQ(spoken("tessavorSaid")[0], "status");
    for (int k = 1; k <= 4; k++) {
        const Json pass = spoken("tessavorPass" + std::to_string(k));
        EXPECT_EQ(pass[0], "image");
        EXPECT_NE(pass[1].get<std::string>().find("paints "), std::string::npos)
            << "expected pass " << k << "'s picture named by its state: " << pass[1];
    }
    const Json groups = devtools::evaluate(
        "Array.from(document.querySelectorAll('#tessavorCalls [role=group]'), g => g.id || (g.id = 'g' + Math.random()))");
    for (const Json& g : groups) {
        const Json group = spoken(g.get<std::string>());
        EXPECT_EQ(group[0], "group");
        EXPECT_FALSE(group[1].get<std::string>().empty()) << "expected every group named";
    }
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

// On a phone the panel's pictures are large enough to read, two a row at
// 390 CSS pixels and one at 320, no call is cut and each caption is as wide
// as its picture; nothing is wider than the screen.
TEST(PageOnAPhone, ThePanelReadsAtAPhonesSize)
{
    const struct {
        int width, height, perRow;
    } phones[] = {{390, 844, 2}, {320, 640, 1}};
    for (const auto& phone : phones) {
        SCOPED_TRACE(std::to_string(phone.width) + " px");
        const web::Session session;
        ASSERT_EQ(openWith(web::phone(phone.width, phone.height)), "");
        ASSERT_EQ(freezeAFrame(), "");
        const Json l = devtools::evaluate(
            "(() => { const box = id => document.getElementById(id).getBoundingClientRect();"
            " const figures = ['tessavorPass1', 'tessavorPass2', 'tessavorPass3', 'tessavorPass4', 'tessavorAfterColour',"
            "   'tessavorAfterStencil'].map(id => { const c = box(id), f = document.getElementById(id).closest('figure');"
            "   return [c.left, c.width, f.querySelector('figcaption').getBoundingClientRect().width]; });"
            " const cut = Array.from(document.querySelectorAll('#tessavorCalls [role=option]'))"
            "   .filter(o => o.scrollWidth > o.clientWidth).length;"
            " return [figures, cut, document.documentElement.scrollWidth, innerWidth,"
            "   document.getElementById('tessavorHow').getBoundingClientRect().width]; })()");
        ASSERT_TRUE(l.is_array());
        const double full = l[4];
        for (size_t k = 0; k < l[0].size(); k++) {
            SCOPED_TRACE("picture " + std::to_string(k));
            const Json& f = l[0][k];
            EXPECT_GE(f[1].get<double>(), phone.perRow == 1 ? full - 1 : 150) << "the picture's width";
            EXPECT_NEAR(f[2].get<double>(), f[1].get<double>(), 1) << "expected the caption as wide as the picture";
        }
        // Two a row: every other pass picture starts its row.
        EXPECT_EQ(l[0][0][0] == l[0][1][0], phone.perRow == 1);
        EXPECT_EQ(l[0][0][0] == l[0][2][0], true);
        EXPECT_EQ(l[1], 0) << "expected no call line cut";
        EXPECT_LE(l[2].get<int>(), l[3].get<int>()) << "expected nothing wider than the screen";
        for (const std::string& p : devtools::problems())
            ADD_FAILURE() << "the page reported: " << p;
    }
}

// The grip stops the canvas short of the screen's edge however far a
// finger drags it, and a finger in the strip left beside it scrolls the page.
TEST(PageOnAPhone, TheGripStopsShortOfTheEdgeAndTheStripBesideScrolls)
{
    const web::Session session;
    ASSERT_EQ(openWith(web::phone()), "");
    const Json grip = devtools::evaluate(
        "(() => { const r = document.getElementById('grip').getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()");
    const double x = grip[0], y = grip[1];
    ASSERT_TRUE(devtools::touch("touchStart", {{x, y, 1}}));
    for (int i = 1; i <= 10; i++)
        ASSERT_TRUE(devtools::touch("touchMove", {{x + 30 * i, y + 70 * i, 1}}));
    ASSERT_TRUE(devtools::touch("touchEnd", {}));
    ASSERT_TRUE(devtools::waitFor("document.querySelector('canvas').getBoundingClientRect().height > 800", 120));
    const Json l = devtools::evaluate(
        "(() => { const c = document.querySelector('canvas').getBoundingClientRect();"
        " const g = document.getElementById('grip').getBoundingClientRect();"
        " return [c.right, g.right, document.documentElement.scrollWidth, innerWidth]; })()");
    EXPECT_LE(l[0].get<double>(), l[3].get<double>() - 24) << "expected the canvas within the screen, a strip kept beside it";
    EXPECT_LE(l[1].get<double>(), l[3].get<double>()) << "expected the grip within the screen";
    EXPECT_LE(l[2].get<int>(), l[3].get<int>()) << "expected nothing wider than the screen";
    // A swipe up in the strip beside the canvas scrolls the page down.
    const double edge = (l[0].get<double>() + l[3].get<double>()) / 2;
    ASSERT_TRUE(devtools::evaluate("scrollY") == 0);
    for (int swipe = 0; swipe < 2; swipe++) {
        ASSERT_TRUE(devtools::touch("touchStart", {{edge, 600, 1}}));
        for (int i = 1; i <= 10; i++)
            ASSERT_TRUE(devtools::touch("touchMove", {{edge, 600.0 - 40 * i, 1}}));
        ASSERT_TRUE(devtools::touch("touchEnd", {}));
    }
    EXPECT_TRUE(devtools::waitFor("scrollY > 100", 120)) << "expected the strip to scroll the page; scrollY "
                                                         << devtools::evaluate("scrollY");
}

// At load, the first screen holds the canvas, its grip, the buttons and
// the panel's summary, on a desktop and on a phone on its side.
TEST(PageFirstScreen, HoldsTheCanvasAndItsControls)
{
    const char* seen = "#tessavor, #grip, #play, #step, #bar button, #tessavorHow summary";
    const struct {
        int width, height;
        bool mobile;
    } screens[] = {{1280, 800, false}, {1366, 768, false}, {844, 390, true}, {740, 360, true}};
    for (const auto& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        const web::Session session;
        web::Visit visit = web::phone(screen.width, screen.height);
        visit.mobile = screen.mobile;
        visit.ratio = screen.mobile ? 3 : 1;
        ASSERT_EQ(openWith(visit), "");
        const Json out = devtools::evaluate(
            std::string("Array.from(document.querySelectorAll('") + seen +
            "')).filter(e => { const r = e.getBoundingClientRect();"
            " return r.width === 0 || r.top < 0 || r.left < 0 || r.bottom > innerHeight || r.right > innerWidth; })"
            ".map(e => e.id || e.getAttribute('aria-label') || e.tagName)");
        EXPECT_EQ(out, Json::array()) << "expected on the first screen";
        if (screen.mobile)
            continue;
        // Opened, the panel shows its pictures on that screen.
        ASSERT_TRUE(click("#tessavorHow summary"));
        ASSERT_TRUE(devtools::waitFor("!!document.getElementById('tessavorPass1')", 120)) << "expected the panel in";
        ASSERT_TRUE(web::waitFrames(2));
        EXPECT_EQ(devtools::evaluate("document.getElementById('tessavorPass1').getBoundingClientRect().top < innerHeight - 50"),
                  true)
            << "expected the pictures on the screen as the panel opens";
    }
}

// Marks that are not text: the chosen call shown by a bar as well as its
// colour, at 3 : 1 or more; the list's border, the grip and the canvas's
// focus ring at 3 : 1 or more, the ring 2 pixels wide and on the screen;
// and in forced colours the chosen call and the grip still seen.
TEST(PageMarks, StandOutInThePagesColoursAndInForcedColours)
{
    const web::Session session;
    web::Visit tall;
    tall.height = 1600;
    ASSERT_EQ(openWith(tall), "");
    ASSERT_EQ(freezeAFrame(), "");
    // Contrast as WCAG defines it, of two computed colours.
    devtools::evaluate(
        "window.__contrast = (a, b) => { const l = c => { const v = c.match(/[\\d.]+/g).slice(0, 3).map(x => +x / 255)"
        " .map(x => x <= 0.03928 ? x / 12.92 : ((x + 0.055) / 1.055) ** 2.4); return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2]; };"
        " const x = l(a), y = l(b); return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05); };"
        "window.__style = s => getComputedStyle(document.querySelector(s));");
    const Json marks = devtools::evaluate(
        "(() => { const page = __style('body').backgroundColor, chosen = __style('#tessavorCalls [aria-selected=true]'),"
        " other = __style('#tessavorCalls [aria-selected=false]');"
        " return [__contrast(chosen.backgroundColor, page), __contrast(__style('#tessavorCalls').borderTopColor, page),"
        " __contrast(chosen.borderLeftColor, chosen.backgroundColor), chosen.borderLeftColor !== other.borderLeftColor,"
        " __style(':root').colorScheme, __contrast(__style('#grip').backgroundImage.match(/rgb\\([^)]*\\)/)[0], page)]; })()");
    EXPECT_GE(marks[0].get<double>(), 3) << "the chosen call against the list";
    EXPECT_GE(marks[1].get<double>(), 3) << "the list's border";
    EXPECT_GE(marks[2].get<double>(), 3) << "the chosen call's bar";
    EXPECT_EQ(marks[3], true) << "expected the chosen call shown by more than colour";
    EXPECT_EQ(marks[4], "dark");
    EXPECT_GE(marks[5].get<double>(), 3) << "the grip's lines";

    // The canvas reached by Tab from the top: its ring, and the ring in view.
    devtools::evaluate("scrollTo(0, 300); document.activeElement.blur()");
    bool focused = false;
    // From where the page was scrolled to, past the panel's controls.
    for (int k = 0; k < 24 && !focused; k++)
        focused = devtools::key("Tab", 9) &&
                  devtools::evaluate("document.activeElement === document.querySelector('canvas')") == true;
    ASSERT_TRUE(focused) << "expected the canvas reached by Tab";
    const Json ring = devtools::evaluate(
        "(() => { const s = __style('canvas'), r = document.querySelector('canvas').getBoundingClientRect();"
        " const out = parseFloat(s.outlineWidth) + parseFloat(s.outlineOffset);"
        " return [parseFloat(s.outlineWidth), __contrast(s.outlineColor, __style('body').backgroundColor),"
        " r.top - out >= 0 && r.left - out >= 0]; })()");
    EXPECT_GE(ring[0].get<double>(), 2) << "the ring's width";
    EXPECT_GE(ring[1].get<double>(), 3) << "the ring's contrast";
    EXPECT_EQ(ring[2], true) << "expected the ring's top and left in view";

    // Forced colours: the chosen call keeps a colour of its own; the grip
    // still has its lines.
    devtools::call("Emulation.setEmulatedMedia", {{"features", Json::array({{{"name", "forced-colors"}, {"value", "active"}}})}});
    ASSERT_TRUE(devtools::waitFor("matchMedia('(forced-colors: active)').matches", 120));
    EXPECT_EQ(devtools::evaluate("__style('#tessavorCalls [aria-selected=true]').backgroundColor !=="
                                 " __style('#tessavorCalls [aria-selected=false]').backgroundColor"),
              true)
        << "expected the chosen call seen in forced colours";
    devtools::evaluate("document.getElementById('grip').scrollIntoView({block: 'center'})");
    const Json g = devtools::evaluate(
        "(() => { const r = document.getElementById('grip').getBoundingClientRect(); return [r.left + scrollX, r.top + scrollY]; })()");
    const Shot grip = devtools::screenshot(g[0].get<double>(), g[1].get<double>(), 44, 44);
    ASSERT_FALSE(grip.empty());
    int marked = 0;
    const unsigned char* corner = grip.at(0, grip.height - 1);
    for (int row = 0; row < grip.height; row++)
        for (int column = 0; column < grip.width; column++) {
            const unsigned char* p = grip.at(column, row);
            marked += std::abs(p[0] - corner[0]) + std::abs(p[1] - corner[1]) + std::abs(p[2] - corner[2]) > 150;
        }
    EXPECT_GT(marked, 30) << "expected the grip's lines in forced colours";
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
}

}  // namespace
