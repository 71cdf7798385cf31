// The page in a real Chromium, driven through the DevTools protocol with
// real input, and judged by what the browser composites against the tests'
// own projection of the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page.h"

namespace {

using namespace picture;
using devtools::left;
using devtools::right;

// As on the desktop: the right view fits every pixel away from the
// outlines, and the cube moved by half its size misses a few in a hundred.
const double fits = 0.995;

// A picture, when on the page's clock the frame it shows may have been
// drawn, and the turn that fits it. A screenshot can take long on a busy
// machine, and the browser may still show the frame before the one last
// started when it is asked.
struct Look {
    Shot shot;
    double from = 0, to = 0;  // ms
    Fit fit;
};

std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

class Page : public ::testing::Test {
protected:
    web::Canvas client;

    void SetUp() override
    {
        const std::string failed = web::open();
        ASSERT_EQ(failed, "") << "expected the page open in Chromium";
        ASSERT_TRUE(devtools::waitForFrames(1, 60)) << "expected a first frame within 60 s";
        client = web::canvas();
        ASSERT_GT(client.width, 0) << "expected a canvas on the page";
    }

    void TearDown() override
    {
        for (const std::string& p : devtools::problems())
            ADD_FAILURE() << "the page reported: " << p;
        web::close();
    }

    Scene initialScene() const
    {
        return picture::startingScene(client.width, client.height);
    }

    // The next frames drawn after what was done so far, as the page shows them.
    Look take()
    {
        EXPECT_TRUE(web::waitFrames(2)) << "expected the page to go on drawing";
        Look l;
        l.from = devtools::pageNow() - 50;
        l.shot = web::shot();
        l.to = devtools::pageNow();
        EXPECT_EQ(l.shot.width, client.width) << "expected a picture of the whole canvas";
        return l;
    }

    // Whether `l` shows `s` at some turn; the turn is kept in `l`.
    void expectScene(Look& l, const Scene& s, const std::string& what)
    {
        l.fit = fitSpin(l.shot, s);
        EXPECT_GE(l.fit.verdict.agreement(), fits) << what << ": expected the picture of " << describe(s)
                                         << " at some turn; best turn " << l.fit.angleY << " fits " << l.fit.verdict.agreement();
        if (l.fit.verdict.agreement() < fits)
            web::keep(l.shot, testName());
    }

    Look look(const Scene& s, const std::string& what)
    {
        Look l = take();
        expectScene(l, s, what);
        return l;
    }

    // The scene the input should have left fits `l` clearly better than
    // `wrong`, the scene without the input's effect.
    void expectWorseFit(const Look& l, const Scene& wrong, const std::string& what)
    {
        const Fit f = fitSpin(l.shot, wrong);
        EXPECT_LT(f.verdict.agreement(), l.fit.verdict.agreement() - 0.01)
            << what << ": expected a clearly worse fit than " << l.fit.verdict.agreement() << ", got " << f.verdict.agreement();
    }

    // Between two looks the scene turned by `extra` beyond the spin, which
    // adds 0.5 degrees a tick, ticks never early; one tick and the fit's
    // precision are the slack.
    void expectTurn(const Look& before, const Look& after, double extra, const std::string& what)
    {
        const double turned = turn(before.fit.angleY, after.fit.angleY);
        const double seconds = (after.to - before.from) / 1000;
        EXPECT_GE(turned, extra - 0.6) << what << ": turn from " << before.fit.angleY << " to " << after.fit.angleY;
        EXPECT_LE(turned, extra + 20 * seconds + 1)
            << what << ": turn from " << before.fit.angleY << " to " << after.fit.angleY << " in " << seconds << " s";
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
};

TEST_F(Page, ShowsTheMirroredSceneFromTheFirstFrameAndSpins)
{
    EXPECT_EQ(devtools::evaluate("document.title"), "Tessavor");
    EXPECT_EQ(client.width, 800) << "canvas width as the page starts";
    EXPECT_EQ(client.height, 600) << "canvas height as the page starts";

    // The first frames: the turn starts at 30 and only the spin moves it on.
    Look first;
    first.from = devtools::frameTimes().at(0);
    first.shot = web::shot();
    first.to = devtools::pageNow();
    const double since = (first.to - first.from) / 1000;
    first.fit = fitSpin(first.shot, initialScene(), 30, 20 * since + 1);
    EXPECT_GE(first.fit.verdict.agreement(), fits) << "first picture: expected the initial scene at a turn between 30 and "
                                         << 30 + 20 * since + 1 << "; best turn " << first.fit.angleY << " fits "
                                         << first.fit.verdict.agreement();

    ASSERT_TRUE(web::waitFrames(8));
    Look later = look(initialScene(), "eight frames later");
    EXPECT_NE(first.shot.rgb, later.shot.rgb) << "expected the picture to change from tick to tick";
    EXPECT_GT(turn(first.fit.angleY, later.fit.angleY), 2) << "expected the spin to go on";
    expectTurn(first, later, 0, "between the pictures");
}

TEST_F(Page, LeftDragTurnsAndTiltsTheScene)
{
    Look before = look(initialScene(), "before the drag");
    // 300 pixels left: 60 degrees back against the spin; 50 down: 10 degrees of tilt.
    ASSERT_NO_FATAL_FAILURE(drag({left}, 600, 300, 300, 350));
    Scene tilted = initialScene();
    tilted.view.angleX = 40;
    Look after = look(tilted, "after the left drag");
    expectTurn(before, after, -60, "left drag");
    expectWorseFit(after, initialScene(), "the untilted view");
}

TEST_F(Page, RightDragMovesTheSceneWithThePointer)
{
    Look before = look(initialScene(), "before the drag");
    // 60 pixels right and 40 down: the scene follows by 1.2 and 0.8.
    ASSERT_NO_FATAL_FAILURE(drag({right}, 300, 250, 360, 290));
    Scene moved = initialScene();
    moved.view.sceneOffsetX = -0.2 + 1.2;
    moved.view.sceneOffsetY = -0.8;
    Look after = look(moved, "after the right drag");
    expectTurn(before, after, 0, "right drag");
    expectWorseFit(after, initialScene(), "the unmoved view");
}

TEST_F(Page, DragsWithBothButtonsOrAModifierChangeNothing)
{
    Look before = look(initialScene(), "before the drags");
    // Each of these, taken as a plain left drag, would turn the scene back by
    // 60 degrees and tilt it by 10.
    ASSERT_NO_FATAL_FAILURE(drag({left, right}, 600, 300, 300, 350));
    ASSERT_NO_FATAL_FAILURE(drag({right, left}, 600, 300, 300, 350));
    ASSERT_NO_FATAL_FAILURE(drag({left}, 600, 300, 300, 350, devtools::shift));
    ASSERT_NO_FATAL_FAILURE(drag({left}, 600, 300, 300, 350, devtools::ctrl));
    ASSERT_NO_FATAL_FAILURE(drag({right}, 600, 300, 300, 350, devtools::ctrl));
    Look after = look(initialScene(), "after the drags");
    expectTurn(before, after, 0, "ignored drags");
}

// Nothing captures the pointer: a drag that leaves the canvas stops where it
// left, and what the pointer does outside is not seen.
TEST_F(Page, APointerOutsideTheCanvasIsNotSeen)
{
    Look before = look(initialScene(), "before the drag");
    ASSERT_NO_FATAL_FAILURE(drag({left}, 400, 300, 700, 300, 0, false));
    // Past the right edge and below the canvas, with the button still held.
    for (const auto& p : {std::pair{805, 300}, {900, 300}, {900, 700}, {400, 650}, {-2, -2}})
        ASSERT_TRUE(web::move(p.first, p.second, left));
    Look outside = look(initialScene(), "held outside the canvas");
    expectTurn(before, outside, 60, "dragged 300 pixels right and out");

    ASSERT_TRUE(web::release(900, 700, left, 0));
    ASSERT_NO_FATAL_FAILURE(drag({}, 790, 590, 400, 300));
    Look back = look(initialScene(), "released outside, back inside");
    expectTurn(outside, back, 0, "released outside");
}

TEST_F(Page, ArrowKeysMoveTheCubeAndOtherKeysDoNot)
{
    for (const auto& k : {std::pair{"a", 65}, {"Enter", 13}, {"Escape", 27}, {"PageDown", 34}, {"F10", 121}})
        ASSERT_TRUE(devtools::key(k.first, k.second));
    look(initialScene(), "after keys other than the arrows");

    for (int i = 0; i < 5; i++)
        ASSERT_TRUE(devtools::key("ArrowRight", 0x27));
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(devtools::key("ArrowUp", 0x26));
    Scene moved = initialScene();
    moved.cubeX = 0.5;
    moved.cubeY = 1.2;
    Look after = look(moved, "after five Right and three Up");
    expectWorseFit(after, initialScene(), "the cube in its first place");

    for (int i = 0; i < 2; i++)
        ASSERT_TRUE(devtools::key("ArrowLeft", 0x25));
    for (int i = 0; i < 4; i++)
        ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
    moved.cubeX = 0.3;
    moved.cubeY = 0.8;
    look(moved, "then two Left and four Down");
}

TEST_F(Page, ResizingKeepsTheHorizontalExtent)
{
    const struct {
        int width, height;
    } sizes[] = {{900, 450}, {500, 700}, {800, 600}};
    for (const auto& size : sizes) {
        ASSERT_TRUE(web::resize(size.width, size.height)) << "expected a frame of " << size.width << "x" << size.height;
        client = web::canvas();
        look(initialScene(), "at " + std::to_string(size.width) + "x" + std::to_string(size.height));
    }
}

// The page names the failure line's element "failure" and the canvas's
// holder "client".
TEST(PageWithoutWebGL, SaysSoInOneLineInPlaceOfTheCanvas)
{
    const web::Session session;
    ASSERT_EQ(web::open(false), "") << "expected the page open in Chromium";
    const bool shown = devtools::waitFor("!document.getElementById('failure').hidden", 60);
    const devtools::Json page = devtools::evaluate(
        "[document.getElementById('failure').textContent, document.getElementById('client').hidden]");
    const std::vector<std::string> console = devtools::problems();
    const int frames = devtools::framesDrawn();
    ASSERT_TRUE(shown) << "expected the failure line shown";
    const std::string line = page[0];
    EXPECT_NE(line.find("WebGL"), std::string::npos) << "expected WebGL named; the line: " << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << "expected one line: " << line;
    EXPECT_EQ(page[1], true) << "expected the canvas gone, not left blank";
    EXPECT_EQ(frames, 0) << "frames started";
    ASSERT_EQ(console.size(), 1u) << "expected the line once on the console, as an error";
    EXPECT_EQ(console[0], "console error: " + line);
}

}  // namespace
