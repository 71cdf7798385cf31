// The page in a real Chromium, driven through the DevTools protocol with
// real input, and judged by what the browser composites against the tests'
// own projection of the scene.
#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "page.h"
#include "visits.h"
#include "scenario.h"

namespace {

using namespace picture;
using devtools::left;
using devtools::right;
using scenario::fits;
using scenario::Look;
using scenario::mostSpin;

// The page's clock, in seconds, as looks count time.
double pageSeconds() { return devtools::pageNow() / 1000; }

class Page : public scenario::Scenario {
protected:
    web::Canvas client;

    void SetUp() override
    {
        const std::string failed = web::open();
        ASSERT_EQ(failed, "") << "expected the page open in Chromium";
        ASSERT_TRUE(devtools::waitForFrames(1, 120)) << "expected a first frame within 120 s";
        client = web::canvas();
        ASSERT_GT(client.width, 0) << "expected a canvas on the page";
    }

    void TearDown() override
    {
        for (const std::string& p : devtools::problems())
            ADD_FAILURE() << "the page reported: " << p;
        web::close();
    }

    int clientWidth() const override { return client.width; }
    int clientHeight() const override { return client.height; }

    // The next frames drawn after what was done so far, as the page shows
    // them. A screenshot can take long on a busy machine, and the browser
    // may still show the frame before the one last started when it is asked.
    void take(Look& l, const std::string& what) override
    {
        ASSERT_TRUE(web::waitFrames(2)) << what << ": expected the page to go on drawing";
        l.from = pageSeconds() - 0.05;
        l.shot = web::shot();
        l.to = pageSeconds();
        ASSERT_EQ(l.shot.width, int(client.cssWidth)) << what << ": expected a picture of the whole canvas";
    }

    // A drag as a hand makes it: press the buttons in order, ten moves,
    // release them in the reverse order unless told not to.
    void drag(const std::vector<devtools::Button>& buttons, int fromX, int fromY, int toX, int toY, int modifiers = 0,
              bool letGo = true)
    {
        int held = 0;
        ASSERT_TRUE(web::move(fromX, fromY, held, modifiers));
        for (devtools::Button b : buttons)
            ASSERT_TRUE(web::press(fromX, fromY, b, held |= b, modifiers));
        for (int i = 1; i <= 10; i++)
            ASSERT_TRUE(web::move(fromX + (toX - fromX) * i / 10, fromY + (toY - fromY) * i / 10, held, modifiers));
        for (auto b = buttons.rbegin(); letGo && b != buttons.rend(); ++b) {
            ASSERT_TRUE(web::release(toX, toY, *b, held &= ~*b, modifiers));
        }
    }

    // Fingers put down in order, moved together by (dx, dy) in ten steps,
    // and lifted unless told not to.
    void fingerDrag(const std::vector<devtools::Finger>& fingers, int dx, int dy, bool lift = true)
    {
        ASSERT_TRUE(devtools::call("Emulation.setTouchEmulationEnabled", {{"enabled", true}, {"maxTouchPoints", 5}},
                                   nullptr) != nullptr);
        std::vector<devtools::Finger> down;
        for (const devtools::Finger& f : fingers) {
            down.push_back(f);
            ASSERT_TRUE(web::touch("touchStart", down));
        }
        for (int i = 1; i <= 10; i++) {
            std::vector<devtools::Finger> at;
            for (const devtools::Finger& f : fingers)
                at.push_back({f.x + dx * i / 10.0, f.y + dy * i / 10.0, f.id});
            ASSERT_TRUE(web::touch("touchMove", at));
            down = at;
        }
        while (lift && !down.empty()) {
            down.pop_back();
            ASSERT_TRUE(web::touch("touchEnd", down));
        }
    }

    bool canvasFocused() { return devtools::evaluate("document.activeElement === document.querySelector('canvas')") == true; }
};

TEST_F(Page, ShowsTheMirroredSceneFromTheFirstFrameAndSpins)
{
    EXPECT_EQ(devtools::evaluate("document.title"), "Tessavor");
    EXPECT_EQ(client.width, 800) << "canvas width as the page starts";
    EXPECT_EQ(client.height, 600) << "canvas height as the page starts";

    // The first frames: the turn starts at 30 and only the spin moves it on.
    Look first;
    first.from = devtools::frameTimes().at(0) / 1000;
    first.shot = web::shot();
    first.to = pageSeconds();
    const double most = mostSpin(first.to - first.from);
    first.fit = fitSpin(first.shot, initialScene(), 30, most);
    EXPECT_GE(first.fit.verdict.agreement(), fits) << "first picture: expected the initial scene at a turn between 30 and "
                                         << 30 + most << "; best turn " << first.fit.angleY << " fits "
                                         << first.fit.verdict.agreement();

    ASSERT_TRUE(web::waitFrames(8));
    Look later;
    ASSERT_NO_FATAL_FAILURE(look(later, initialScene(), "eight frames later"));
    EXPECT_NE(first.shot.rgb, later.shot.rgb) << "expected the picture to change from tick to tick";
    EXPECT_GT(turned(first, later), 2) << "expected the spin to go on";
    expectTurn(first, later, 0, "between the pictures");
}

// A one-finger touch is the left button, as Windows promotes it.
TEST_F(Page, ALeftDragOrOneFingerTurnsAndTiltsTheScene)
{
    Scene s = initialScene();
    for (const bool finger : {false, true}) {
        const std::string what = finger ? "the one-finger drag" : "the left drag";
        Look before;
        ASSERT_NO_FATAL_FAILURE(look(before, s, "before " + what));
        // 300 pixels left: 60 degrees back against the spin; 50 down: 10 degrees of tilt.
        if (finger) {
            ASSERT_NO_FATAL_FAILURE(fingerDrag({{600, 300, 1}}, -300, 50));
        } else {
            ASSERT_NO_FATAL_FAILURE(drag({left}, 600, 300, 300, 350));
        }
        const Scene untilted = s;
        s.view.angleX += 10;
        Look after;
        ASSERT_NO_FATAL_FAILURE(look(after, s, "after " + what));
        expectTurn(before, after, -60, what);
        expectWorseFit(after, untilted, "the view before " + what);
    }
}

TEST_F(Page, RightDragMovesTheSceneWithThePointer)
{
    Look before;
    ASSERT_NO_FATAL_FAILURE(look(before, initialScene(), "before the drag"));
    // 60 pixels right and 40 down: the scene follows by 1.2 and 0.8.
    ASSERT_NO_FATAL_FAILURE(drag({right}, 300, 250, 360, 290));
    const Scene moved = movedScene();
    Look after;
    ASSERT_NO_FATAL_FAILURE(look(after, moved, "after the right drag"));
    expectTurn(before, after, 0, "right drag");
    expectWorseFit(after, initialScene(), "the unmoved view");
}

TEST_F(Page, DragsWithBothButtonsOrAModifierChangeNothing)
{
    Look before;
    ASSERT_NO_FATAL_FAILURE(look(before, initialScene(), "before the drags"));
    // Each of these, taken as a plain left drag, would turn the scene back by
    // 60 degrees and tilt it by 10.
    ASSERT_NO_FATAL_FAILURE(drag({left, right}, 600, 300, 300, 350));
    ASSERT_NO_FATAL_FAILURE(drag({right, left}, 600, 300, 300, 350));
    ASSERT_NO_FATAL_FAILURE(drag({left}, 600, 300, 300, 350, devtools::shift));
    ASSERT_NO_FATAL_FAILURE(drag({left}, 600, 300, 300, 350, devtools::ctrl));
    ASSERT_NO_FATAL_FAILURE(drag({right}, 600, 300, 300, 350, devtools::ctrl));
    Look after;
    ASSERT_NO_FATAL_FAILURE(look(after, initialScene(), "after the drags"));
    expectTurn(before, after, 0, "ignored drags");
}

// Nothing captures the pointer: a drag that leaves the canvas stops where it
// left, and what the pointer does outside is not seen.
TEST_F(Page, APointerOutsideTheCanvasIsNotSeen)
{
    Look before;
    ASSERT_NO_FATAL_FAILURE(look(before, initialScene(), "before the drag"));
    ASSERT_NO_FATAL_FAILURE(drag({left}, 400, 300, 700, 300, 0, false));
    // Past the right edge and below the canvas, with the button still held.
    for (const auto& p : {std::pair{805, 300}, {900, 300}, {900, 700}, {400, 650}, {-2, -2}})
        ASSERT_TRUE(web::move(p.first, p.second, left));
    Look outside;
    ASSERT_NO_FATAL_FAILURE(look(outside, initialScene(), "held outside the canvas"));
    expectTurn(before, outside, 60, "dragged 300 pixels right and out");

    ASSERT_TRUE(web::release(900, 700, left, 0));
    ASSERT_NO_FATAL_FAILURE(drag({}, 790, 590, 400, 300));
    Look back;
    ASSERT_NO_FATAL_FAILURE(look(back, initialScene(), "released outside, back inside"));
    expectTurn(outside, back, 0, "released outside");
}

TEST_F(Page, ArrowKeysMoveTheCubeAndOtherKeysDoNot)
{
    for (const auto& k : {std::pair{"a", 65}, {"Enter", 13}, {"Escape", 27}, {"PageDown", 34}, {"F10", 121}})
        ASSERT_TRUE(devtools::key(k.first, k.second));
    Look others;
    ASSERT_NO_FATAL_FAILURE(look(others, initialScene(), "after keys other than the arrows"));

    for (int i = 0; i < 5; i++)
        ASSERT_TRUE(devtools::key("ArrowRight", 0x27));
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(devtools::key("ArrowUp", 0x26));
    Scene moved = initialScene();
    moved.cubeX = 0.5;
    moved.cubeY = 1.2;
    Look after;
    ASSERT_NO_FATAL_FAILURE(look(after, moved, "after five Right and three Up"));
    expectWorseFit(after, initialScene(), "the cube in its first place");

    for (int i = 0; i < 2; i++)
        ASSERT_TRUE(devtools::key("ArrowLeft", 0x25));
    for (int i = 0; i < 4; i++)
        ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
    moved.cubeX = 0.3;
    moved.cubeY = 0.8;
    Look back;
    ASSERT_NO_FATAL_FAILURE(look(back, moved, "then two Left and four Down"));
}

// Two fingers are the right button at their midpoint. Lifting one ends it,
// and the other then does nothing; a third finger does nothing, and neither
// does a touch that starts off the canvas and crosses it.
TEST_F(Page, TwoFingersMoveTheSceneAndNothingElseDoes)
{
    Look before;
    ASSERT_NO_FATAL_FAILURE(look(before, initialScene(), "before the touches"));
    ASSERT_NO_FATAL_FAILURE(fingerDrag({{280, 250, 1}, {320, 250, 2}}, 60, 40, false));
    ASSERT_TRUE(web::touch("touchStart", {{340, 290, 1}, {380, 290, 2}, {500, 100, 3}}));
    ASSERT_TRUE(web::touch("touchMove", {{340, 290, 1}, {380, 290, 2}, {100, 500, 3}}));
    ASSERT_TRUE(web::touch("touchEnd", {{340, 290, 1}, {380, 290, 2}}));
    ASSERT_TRUE(web::touch("touchEnd", {{340, 290, 1}}));
    ASSERT_TRUE(web::touch("touchMove", {{600, 500, 1}}));
    ASSERT_TRUE(web::touch("touchMove", {{100, 100, 1}}));
    ASSERT_TRUE(web::touch("touchEnd", {}));
    ASSERT_NO_FATAL_FAILURE(fingerDrag({{400, -30, 4}}, -200, 300));
    const Scene moved = movedScene();
    Look after;
    ASSERT_NO_FATAL_FAILURE(look(after, moved, "after the two-finger drag"));
    expectTurn(before, after, 0, "two-finger drag and the touches that do nothing");
    expectWorseFit(after, initialScene(), "the unmoved view");
}

// A drag of a CSS pixel turns 0.2 degrees and moves 1/50 at every ratio,
// and the picture is drawn in device pixels, sharp. The ratio changes under
// the running page, as when it is zoomed or moved to another screen.
TEST_F(Page, DragsFeelTheSameAtEveryPixelRatio)
{
    Scene s = initialScene();
    for (const int ratio : {2, 3, 1}) {
        SCOPED_TRACE("pixel ratio " + std::to_string(ratio));
        ASSERT_TRUE(devtools::setViewport(1000, 1000, ratio));
        ASSERT_TRUE(devtools::waitFor("document.querySelector('canvas').width === " + std::to_string(800 * ratio), 120));
        client = web::canvas();
        EXPECT_EQ(client.cssWidth, 800);
        EXPECT_EQ(client.height, 600 * ratio) << "expected the drawing buffer in device pixels";
        Look before;
        ASSERT_NO_FATAL_FAILURE(look(before, s, "before the drags"));
        // 60 CSS pixels right and 40 down move the scene by 1.2 and 0.8;
        // 100 left turn it back by 20 degrees.
        ASSERT_NO_FATAL_FAILURE(drag({right}, 300, 250, 360, 290));
        ASSERT_NO_FATAL_FAILURE(drag({left}, 500, 300, 400, 300));
        s.view.sceneOffsetX += 1.2;
        s.view.sceneOffsetY -= 0.8;
        Look after;
        ASSERT_NO_FATAL_FAILURE(look(after, s, "after the drags"));
        expectTurn(before, after, -20, "a drag of 100 CSS pixels left");
        // The same scene, cast at the drawing buffer's size, fits the picture
        // in device pixels at a turn the spin reaches from the one just found
        // by the time the picture is taken.
        Scene sharp = s;
        sharp.view.width = client.width;
        sharp.view.height = client.height;
        const Shot device = web::shot(true);
        const double taken = pageSeconds();
        const Fit f = fitSpin(device, sharp, after.fit.angleY - 1, mostSpin(taken - after.from) + 1);
        EXPECT_GE(f.verdict.agreement(), fits) << "expected the picture in device pixels to be the scene's; picture: "
                                               << keep(device, "-device");
    }
}

// Past the largest drawing buffer the browser makes (5,760 pixels a side
// here), the canvas asks for more than it gets: the picture is still the
// whole scene, centred, playing or paused (a paused page resizes too, as
// the ratio changes under it).
TEST(PageAtHugePixelRatios, ThePictureIsTheWholeSceneOnTheDrawingBufferTheBrowserMakes)
{
    for (const bool paused : {false, true}) {
        const web::Session session;
        ASSERT_EQ(web::openWith({}, paused ? web::reducedMotion() : devtools::Json::array()), "");
        for (const int ratio : {8, 16, 32}) {
            SCOPED_TRACE(std::string(paused ? "paused" : "playing") + ", pixel ratio " + std::to_string(ratio));
            ASSERT_TRUE(devtools::setViewport(1000, 1000, ratio));
            ASSERT_TRUE(devtools::waitFor("document.querySelector('canvas').width === " + std::to_string(800 * ratio), 120))
                << "expected the canvas to ask for its size in device pixels, where it asks for "
                << devtools::evaluate("document.querySelector('canvas').width").dump();
            const web::Canvas c = web::canvas();
            const Scene s = picture::startingScene(int(c.cssWidth), int(c.cssHeight));
            Fit f;
            for (int tries = 0; tries < 60 && f.verdict.agreement() < fits; tries++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(tries ? 1000 : 0));
                f = fitSpin(web::shot(), s);
            }
            EXPECT_GE(f.verdict.agreement(), fits) << "expected the whole scene at some turn; best " << f.angleY << ": "
                                                   << f.verdict.examples;
        }
        for (const std::string& p : devtools::problems())
            ADD_FAILURE() << "the page reported: " << p;
    }
}

// Keys are the canvas's while it has the focus, as they are the focused
// window's: from the start, and after it is clicked. Tab moves the focus
// away and back; while it is away, the keys scroll the page.
TEST_F(Page, KeysAreTheCanvassWhileItHasTheFocus)
{
    // A viewport too narrow for the words beside the canvas and short, so
    // that the page has somewhere to scroll, with room for the canvas and
    // its grip; the canvas is drawn at the size it then has.
    ASSERT_TRUE(devtools::setViewport(600, 500));
    ASSERT_TRUE(devtools::waitFor("(() => { const c = document.querySelector('canvas'), r = c.getBoundingClientRect();"
                                  " return r.width < 600 && c.width === r.width && c.height === r.height; })()",
                                  120));
    client = web::canvas();
    ASSERT_TRUE(canvasFocused()) << "expected the canvas focused as the page opens";
    const auto scrolled = [] { return devtools::evaluate("scrollY").get<double>(); };

    ASSERT_TRUE(devtools::key("ArrowRight", 0x27));
    ASSERT_TRUE(devtools::key("Tab", 9));
    EXPECT_FALSE(canvasFocused()) << "expected Tab to move the focus away";
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
    ASSERT_TRUE(devtools::key("ArrowLeft", 0x25));
    ASSERT_TRUE(devtools::key("PageDown", 0x22));
    EXPECT_TRUE(devtools::waitFor("scrollY > 0 && scrollY === document.documentElement.scrollHeight - innerHeight", 120))
        << "expected the keys to scroll the page to its end";
    // The visitor scrolls back until the whole canvas is in view.
    devtools::evaluate("document.getElementById('grip').scrollIntoView({block: 'end'})");
    Scene s = initialScene();
    s.cubeX = 0.1;
    Look away;
    ASSERT_NO_FATAL_FAILURE(look(away, s, "one Right with the focus, Down and Left without"));

    ASSERT_TRUE(devtools::key("Tab", 9, devtools::shift));
    EXPECT_TRUE(canvasFocused()) << "expected Shift+Tab to bring the focus back";
    ASSERT_TRUE(devtools::key("Tab", 9));
    ASSERT_FALSE(canvasFocused());
    // The focus moved below the canvas, and the page with it.
    devtools::evaluate("document.getElementById('grip').scrollIntoView({block: 'end'})");
    ASSERT_TRUE(web::press(100, 100, left, left));
    ASSERT_TRUE(web::release(100, 100, left, 0));
    EXPECT_TRUE(canvasFocused()) << "expected a click to give the canvas the focus";
    const double before = scrolled();
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(devtools::key("ArrowUp", 0x26));
    s.cubeY += 0.3;
    Look clicked;
    ASSERT_NO_FATAL_FAILURE(look(clicked, s, "then three Up with the focus"));
    EXPECT_EQ(scrolled(), before) << "expected the arrows not to scroll the page while the canvas has them";
}

// The browser may take the context away and give it back: the picture is
// the scene as the program goes on spinning it, with every raster state the
// program set (some only on a resize) in place, and nothing is drawn into
// the lost context. If it stays away, the line says so.
TEST_F(Page, ALostContextComesBackWithTheSpinGoneOn)
{
    ASSERT_NO_FATAL_FAILURE(drag({right}, 300, 250, 360, 290));
    const Scene moved = movedScene();
    Look before;
    ASSERT_NO_FATAL_FAILURE(look(before, moved, "before the loss"));
    const std::string lose = "(window.__lose = document.querySelector('canvas').getContext('webgl')"
                             ".getExtension('WEBGL_lose_context')).loseContext()";
    const std::string lineShown = "document.getElementById('lost').textContent !== ''";
    const std::string line = "document.getElementById('lost').textContent";

    for (const bool waitForTheWorst : {false, true}) {
        SCOPED_TRACE(waitForTheWorst ? "lost for long" : "lost for a moment");
        devtools::evaluate(lose);
        ASSERT_TRUE(devtools::waitFor(lineShown, 120)) << "expected a line while the context is lost";
        EXPECT_NE(devtools::evaluate(line).get<std::string>().find("paused"), std::string::npos);
        // Many ticks go by with nothing drawn.
        const int frames = devtools::framesDrawn();
        ASSERT_TRUE(devtools::waitFor("performance.now() > " + std::to_string(devtools::pageNow() + 300), 120));
        if (waitForTheWorst) {
            EXPECT_TRUE(devtools::waitFor(line + ".includes('not given')", 120)) << "expected the line to say it has stopped";
        }
        EXPECT_EQ(devtools::framesDrawn(), frames) << "expected nothing drawn into the lost context";
        devtools::evaluate("__lose.restoreContext()");
        ASSERT_TRUE(devtools::waitFor("!(" + lineShown + ")", 120)) << "expected the line gone with the context back";
        Look after;
        ASSERT_NO_FATAL_FAILURE(look(after, moved, "with the context back"));
        expectTurn(before, after, 0, "through the loss");
        before = after;
    }
}

TEST_F(Page, ResizingKeepsTheHorizontalExtent)
{
    const struct {
        int width, height;
    } sizes[] = {{900, 450}, {500, 700}, {800, 600}};
    for (const auto& size : sizes) {
        ASSERT_TRUE(web::resize(size.width, size.height)) << "expected a frame of " << size.width << "x" << size.height;
        client = web::canvas();
        Look resized;
        ASSERT_NO_FATAL_FAILURE(
            look(resized, initialScene(), "at " + std::to_string(size.width) + "x" + std::to_string(size.height)));
    }
}

// A visitor, or a search engine, learns what the page is from the page; a
// reader of the screen hears what the canvas is; the keys are the canvas's
// from the start; and the whole page is small, gzipped or not.
TEST_F(Page, SaysWhatItIs)
{
    const devtools::Json page = devtools::evaluate(
        "[document.querySelector('h1').innerText, document.body.innerText,"
        " document.querySelector('meta[name=description]').content,"
        " document.querySelector('canvas').getAttribute('role'), document.querySelector('canvas').ariaLabel,"
        " document.activeElement === document.querySelector('canvas'),"
        " performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))"
        "   .reduce((sum, e) => sum + e.encodedBodySize, 0)]");
    ASSERT_TRUE(page.is_array());
    const std::string text = page[1], description = page[2];
    EXPECT_EQ(page[0], "Tessavor");
    for (const char* word : {"mirror", "stencil", "left mouse button", "one finger", "two fingers", "arrow keys", "grip"})
        EXPECT_NE(text.find(word), std::string::npos) << "expected the page to say \"" << word << "\"; it says: " << text;
    EXPECT_GT(description.size(), 80u) << "expected a description for previews: " << description;
    EXPECT_EQ(page[3], "application") << "the canvas's role";
    EXPECT_GT(page[4].get<std::string>().size(), 20u) << "expected the canvas named for a screen reader";
    EXPECT_EQ(page[5], true) << "expected the canvas focused as the page opens";
    EXPECT_GT(page[6].get<long>(), 50000) << "bytes loaded";
    EXPECT_LE(page[6].get<long>(), 120000) << "bytes loaded";
    // Gzipped as a server would send it, by the browser's own gzip.
    const devtools::Json gzipped = devtools::evaluate(
        "Promise.all([location.href, 'tessavor.js', 'tessavor.wasm'].map(file => fetch(file)"
        "  .then(r => new Response(r.body.pipeThrough(new CompressionStream('gzip'))).arrayBuffer())"
        "  .then(bytes => bytes.byteLength))).then(sizes => sizes.reduce((sum, size) => sum + size, 0))");
    ASSERT_TRUE(gzipped.is_number()) << "expected the page's files fetched again";
    EXPECT_LE(gzipped.get<long>(), 50000) << "bytes loaded, gzipped";
}

// The page's own policy, which holds wherever it is published: nothing by
// default, its own script and the inline one by its hash, WebAssembly
// compiled, its inline styles by their hashes, pictures from data and blob
// URLs, fetches from its own origin. Under it the page draws, and the
// panel's pictures, switches and inspector work, with nothing refused: a
// refusal is a securitypolicyviolation event, counted from before the
// page's first line, and a console error, which the fixture reports.
class PageUnderItsPolicy : public Page {
protected:
    void SetUp() override
    {
        web::Visit visit;
        visit.first = "window.__refused = []; document.addEventListener('securitypolicyviolation',"
                      " e => __refused.push(e.effectiveDirective + ' ' + e.blockedURI + ' ' + e.sample), true);";
        ASSERT_EQ(web::open(visit), "") << "expected the page open in Chromium";
        ASSERT_TRUE(devtools::waitForFrames(1, 120)) << "expected a first frame within 120 s";
        client = web::canvas();
    }
};

TEST_F(PageUnderItsPolicy, DrawsAndRunsThePanelWithNothingRefused)
{
    const devtools::Json policy =
        devtools::evaluate("document.querySelector('meta[http-equiv=Content-Security-Policy]').content");
    ASSERT_TRUE(policy.is_string()) << "expected the page's policy in a meta tag";
    for (const char* directive : {"default-src 'none'", "script-src 'self' 'wasm-unsafe-eval' 'sha256-",
                                  "style-src 'sha256-", "img-src data: blob:", "connect-src 'self'"})
        EXPECT_NE(policy.get<std::string>().find(directive), std::string::npos)
            << "expected \"" << directive << "\" in the policy: " << policy.get<std::string>();
    Look drawn;
    ASSERT_NO_FATAL_FAILURE(look(drawn, initialScene(), "under the page's policy"));

    ASSERT_TRUE(web::click("#tessavorHow summary")) << "expected the panel to open";
    ASSERT_TRUE(devtools::waitFor("document.getElementById('tessavorHow').open", 120));
    ASSERT_TRUE(web::click("#tessavorSteps input")) << "expected a switch of the panel";
    ASSERT_EQ(web::freezeAFrame(), "") << "expected a frame frozen in the panel";
    EXPECT_GT(web::inspectorLines().size(), 20u) << "expected the frozen frame's calls listed";
    EXPECT_EQ(devtools::evaluate("document.querySelector('#tessavorSteps input').checked"), true);
    ASSERT_TRUE(web::waitFrames(4));
    EXPECT_EQ(devtools::evaluate("__refused"), devtools::Json::array()) << "expected nothing refused by the policy";
}

// A phone's viewport, 390 x 844 CSS pixels at 3 device pixels each: the
// canvas fits its width at 4 : 3, the grip is a finger's target beside it,
// and the canvas follows the phone turned on its side until the visitor
// sizes it with the grip.
TEST(PageOnAPhone, FitsTheViewportAndFollowsItUntilResized)
{
    const web::Session session;
    ASSERT_EQ(web::open(web::phone()), "") << "expected the page open in Chromium";
    ASSERT_TRUE(devtools::waitForFrames(1, 120)) << "expected a first frame within 120 s";
    const auto layout = [] {
        return devtools::evaluate(
            "(() => { const g = document.getElementById('grip').getBoundingClientRect();"
            " const hit = document.elementFromPoint(g.left + g.width / 2, g.top + g.height / 2);"
            " return [document.documentElement.scrollWidth, innerWidth, g.left, g.right, g.width, g.height,"
            " hit && hit.id]; })()");
    };
    const auto expectFits = [&](int width, int height, const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(devtools::waitFor("document.querySelector('canvas').getBoundingClientRect().width === " +
                                          std::to_string(width), 120));
        // The visitor scrolls the page, with a finger beside the canvas, until
        // the canvas and its grip are in view.
        devtools::evaluate("document.getElementById('grip').scrollIntoView({block: 'end'})");
        ASSERT_TRUE(web::waitFrames(2));
        const web::Canvas c = web::canvas();
        EXPECT_EQ(c.cssWidth, width);
        EXPECT_EQ(c.cssHeight, height);
        EXPECT_EQ(c.width, 3 * width) << "expected the picture drawn in device pixels";
        EXPECT_EQ(c.height, 3 * height) << "expected the picture drawn in device pixels";
        const devtools::Json l = layout();
        EXPECT_LE(l[0].get<int>(), l[1].get<int>()) << "expected nothing wider than the viewport";
        EXPECT_GE(l[2].get<double>(), 0);
        EXPECT_LE(l[3].get<double>(), l[1].get<double>()) << "expected the grip inside the viewport";
        EXPECT_GE(l[4].get<double>(), 44);
        EXPECT_GE(l[5].get<double>(), 44);
        EXPECT_EQ(l[6], "grip") << "expected the grip's middle to be the grip's";
        Scene s;
        s.view.width = width;
        s.view.height = height;
        const Shot shot = web::shot();
        const Fit fit = fitSpin(shot, s);
        EXPECT_GE(fit.verdict.agreement(), fits) << "expected the picture of " << describe(s) << " at some turn";
        if (fit.verdict.agreement() < fits)
            web::keep(shot, "phone");
    };
    // 390 less a margin and the strip that a finger scrolls with is 350, and
    // 348 x 261 the largest 4 : 3 in it.
    expectFits(348, 261, "upright");
    // On its side the height is short: 390 less the margins and the two
    // rows its buttons wrap into under a canvas that narrow (80), 294.
    ASSERT_TRUE(devtools::setViewport(844, 390, 3, true));
    expectFits(392, 294, "on its side");

    // The grip, dragged by a finger, sizes the canvas, which then stays.
    const devtools::Json grip = devtools::evaluate(
        "(() => { const r = document.getElementById('grip').getBoundingClientRect();"
        " return [r.left + r.width / 2, r.top + r.height / 2]; })()");
    const double x = grip[0], y = grip[1];
    ASSERT_TRUE(devtools::touch("touchStart", {{x, y, 1}}));
    ASSERT_TRUE(devtools::touch("touchMove", {{x - 46, y + 3, 1}}));
    ASSERT_TRUE(devtools::touch("touchMove", {{x - 92, y + 6, 1}}));
    ASSERT_TRUE(devtools::touch("touchEnd", {}));
    expectFits(300, 300, "sized by the grip");
    ASSERT_TRUE(devtools::setViewport(390, 844, 3, true));
    ASSERT_TRUE(devtools::waitFor("innerWidth === 390", 120));
    expectFits(300, 300, "upright again, as the visitor sized it");
}

// Every start-up failure is one line where the canvas would be, in the
// visitor's words with what to do, its cause once on the console, with no
// frame drawn (or, where a frame's end tells the failure, none after it) and nothing thrown, and the picture's buttons and panel gone
// with it. The page names the line's element "failure" and the canvas's
// holder "client"; with scripts off the line is the page's own text.
TEST(PageFailing, SaysWhyInOneLineInPlaceOfTheCanvas)
{
    const struct {
        const char* says;   // a part of the line
        const char* cause;  // a part of what the console says
        bool late = false;  // known only as a frame ends: frames may begin before it, none after
    } cases[] = {
        {"no WebGL. Turn on hardware acceleration", "SetPixelFormat: the browser gives this page no WebGL"},
        {"from a file on this computer: open the page from its web address", "opened as a file"},
        {"could not be loaded: check the connection and reload", "could not load its script, tessavor.js"},
        {"could not be loaded: check the connection and reload",
         "could not load its program, tessavor.wasm: the server answered 404"},
        {"runs no WebAssembly: try another browser", "runs no WebAssembly"},
        // WebGL tells whether a shader links only by waiting for its GPU
        // process, which the first frame does not do.
        {"The picture stopped: reloading the page", "SwapBuffers: this WebGL cannot run the program's OpenGL 1.1 calls",
         true},
        {"allow JavaScript for this page to see it", ""},
    };
    const web::Failures failures;
    ASSERT_EQ(failures.visits.size(), std::size(cases)) << "expected copies of the page";
    for (size_t k = 0; k < failures.visits.size(); k++) {
        const auto& c = cases[k];
        const web::Failing& f = failures.visits[k];
        SCOPED_TRACE(f.what);
        const web::Session session;
        ASSERT_EQ(web::open(f.visit), "") << "expected the page open in Chromium";
        const bool shown = !f.visit.scripts || devtools::waitFor("!document.getElementById('failure').hidden", 120);
        const devtools::Json page = devtools::evaluate(
            "[document.body.innerText, (document.getElementById('failure').hidden ? document.querySelector('body noscript')"
            " : document.getElementById('failure')).textContent.trim(),"
            " document.getElementById('client').getBoundingClientRect().height,"
            " ['bar', 'controls', 'tessavorHow'].map(id => document.getElementById(id).getClientRects().length)]");
        const std::vector<std::string> console = devtools::problems();
        const int frames = devtools::framesDrawn();
        ASSERT_TRUE(shown && page.is_array()) << "expected the failure line shown";
        const std::string text = page[0], line = page[1];
        EXPECT_NE(line.find(c.says), std::string::npos) << "expected \"" << c.says << "\" in the line: " << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << "expected one line: " << line;
        EXPECT_NE(text.find(line), std::string::npos) << "expected the line on the page; it shows: " << text;
        EXPECT_EQ(page[2], 0) << "expected the canvas gone, not left blank";
        EXPECT_EQ(page[3], devtools::Json({0, 0, 0})) << "expected the buttons, the words on steering and the panel gone";
        if (c.late) {
            // A dozen of the spin's ticks later.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(devtools::framesDrawn(), frames) << "expected no frame begun after the failure line";
        } else {
            EXPECT_LE(frames, 0) << "frames started";
        }
        if (f.visit.scripts) {
            // The browser's own note of a file it could not fetch may come too.
            std::vector<std::string> said;
            for (const std::string& p : console)
                if (p.rfind("log network: ", 0) != 0)
                    said.push_back(p);
            ASSERT_EQ(said.size(), 1u) << "expected the cause once on the console, as an error, and nothing else; got "
                                       << ::testing::PrintToString(console);
            EXPECT_EQ(said[0].rfind("console error: tessavor: ", 0), 0u) << said[0];
            EXPECT_NE(said[0].find(c.cause), std::string::npos) << "expected \"" << c.cause << "\" in " << said[0];
        } else {
            EXPECT_EQ(console.size(), 0u) << "expected nothing on the console";
        }
    }
}

}  // namespace
