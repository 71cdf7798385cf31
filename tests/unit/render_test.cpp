#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "gl_window.h"
#include "render/gl.h"
#include "render/renderer.h"
#include "view/input.h"
#include "view/view_state.h"

namespace {

using picture::Seen;

// Copied before any test runs: the record as the program starts.
const ViewState initialRecord = viewState;

picture::Scene currentScene()
{
    picture::Scene s;
    s.view.sceneOffsetX = viewState.sceneOffsetX;
    s.view.sceneOffsetY = viewState.sceneOffsetY;
    s.view.angleY = viewState.angleY;
    s.view.angleX = viewState.angleX;
    s.view.width = viewState.viewportWidth;
    s.view.height = viewState.viewportHeight;
    s.cubeX = viewState.cubeX;
    s.cubeY = viewState.cubeY;
    return s;
}

// Where a scene point lands, as the column and row of the pixel it falls in.
struct Spot {
    int column, row;
};
Spot projected(const scene::Vec3& p)
{
    const picture::Scene s = currentScene();
    const scene::Pixel px = scene::project(s.view, p);
    return {int(std::floor(px.x)), int(std::floor(s.view.height - px.y))};
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { viewState = initialRecord; }
    void TearDown() override { glwin::close(); }

    // Sizes the window, draws one frame with the program's renderer and reads it back.
    void draw(int width, int height, picture::Shot& shot)
    {
        ASSERT_TRUE(glwin::open(width, height))
            << "expected a GL window of " << width << " x " << height << ", got none (is DISPLAY set?)";
        renderFrame();
        const GLenum error = glGetError();
        EXPECT_EQ(error, GLenum(GL_NO_ERROR)) << "GL error 0x" << std::hex << error << " after a frame";
        shot = glwin::readFrame().shot();
    }

    // The pixel at `at` shows what the scene says, and the model agrees that
    // it shows `seen` there, away from any edge.
    void expectPixel(const picture::Shot& f, Spot at, Seen seen, const std::string& what)
    {
        const picture::Model model(currentScene());
        ASSERT_TRUE(at.column >= 0 && at.row >= 0 && at.column < f.width && at.row < f.height)
            << what << ": (" << at.column << ", " << at.row << ") lies outside the window";
        const picture::Sample s = model.at(at.column, at.row);
        ASSERT_EQ(s.seen, seen) << what << " at (" << at.column << ", " << at.row << "): the scene shows "
                                << picture::name(s.seen) << " there, not " << picture::name(seen);
        ASSERT_TRUE(model.settled(at.column, at.row)) << what << " at (" << at.column << ", " << at.row
                                                      << ") lies on an edge";
        const unsigned char* p = f.at(at.column, at.row);
        EXPECT_TRUE(picture::shows(p, s.colour))
            << what << " at (" << at.column << ", " << at.row << "): expected " << picture::describe(s.colour)
            << " (+-" << picture::defaultTolerance << "), got " << picture::describe(p);
    }

    // Every settled pixel on a grid that `pick` selects matches the scene.
    // Returns how many were checked.
    int expectEverywhere(const picture::Shot& f, const std::string& what,
                         std::function<bool(const picture::Sample&)> pick = {}, int step = 4)
    {
        picture::Check check;
        check.step = step;
        check.pick = std::move(pick);
        const picture::Verdict v = picture::judge(f, currentScene(), check);
        EXPECT_EQ(v.wrong, 0) << what << ": " << v.wrong << " of " << v.checked << " pixels differ" << v.examples;
        return v.checked;
    }
};

TEST_F(RenderTest, FixtureReadsBackTheFramePresented)
{
    ASSERT_TRUE(glwin::open(160, 120)) << "expected a GL window, got none (is DISPLAY set?)";
    GLint stencil = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_GE(stencil, 1) << "the mirror needs a stencil buffer";
    EXPECT_TRUE(doubleBuffered) << "the renderer presents by swapping";

    // Two different pictures in turn, each swapped to the window: the read-back
    // must give the one presented last, not a stale or blank buffer.
    const unsigned char colours[2][3] = {{255, 0, 0}, {0, 0, 255}};
    for (const auto& c : colours) {
        glClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers(hDC);
        const picture::Shot shot = glwin::readFrame().shot();
        EXPECT_EQ(picture::describe(shot.at(80, 60)), picture::describe(c))
            << "read back after presenting a cleared frame";
    }
}

TEST_F(RenderTest, InitialRecordShowsLitCubeReflectionAndFloor)
{
    picture::Shot f;
    ASSERT_NO_FATAL_FAILURE(draw(640, 480, f));

    const Spot centre = projected({0, 0.9, 0});
    expectPixel(f, centre, Seen::Cube, "cube centre");
    // The lit blue of the cube, whole: the floor behind it fails the depth test.
    const unsigned char* p = f.at(centre.column, centre.row);
    EXPECT_TRUE(p[2] > p[0] + 40 && std::abs(p[0] - p[1]) <= picture::defaultTolerance)
        << "cube centre: expected the cube's blue, got " << picture::describe(p);

    expectPixel(f, projected({0, -0.9, 0}), Seen::Mirror, "mirrored cube centre");

    // One yellow and one red cell where no cube is, laid at 30 % over black.
    const picture::Model model(currentScene());
    bool yellow = false, red = false;
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 8; j++) {
            const bool even = (i + j) % 2 == 0;
            if ((even && yellow) || (!even && red))
                continue;
            const Spot cell = projected({-1.75 + 0.5 * i, 0, -1.75 + 0.5 * j});
            if (model.at(cell.column, cell.row).seen != Seen::Floor || !model.settled(cell.column, cell.row))
                continue;
            expectPixel(f, cell, Seen::Floor, even ? "yellow cell" : "red cell");
            (even ? yellow : red) = true;
        }
    EXPECT_TRUE(yellow && red) << "no clear yellow and red cell to look at";

    for (int row : {2, f.height - 3})
        for (int column : {2, f.width - 3})
            expectPixel(f, {column, row}, Seen::Black, "window corner, off the floor");
}

// The frame as a whole, for views that each bring other surfaces together.
TEST_F(RenderTest, WholeFrameMatchesTheScene)
{
    struct Case {
        const char* name;
        int width, height;
        float angleY, angleX, offsetX, offsetY, cubeX, cubeY;
    };
    const Case cases[] = {
        {"initial record", 640, 480, 30, 30, -0.2f, 0, 0, 0.9f},
        {"turned, cube off centre", 640, 480, 75, 50, 0.3f, -0.4f, -0.8f, 1.4f},
        {"steep, cube low", 640, 480, 300, 70, 0, 0, 0.6f, 0.5f},
        {"seen from below", 640, 480, 160, 30, -0.2f, 0, 0, 0.9f},
        {"wide window", 800, 300, 30, 30, -0.2f, 0, 0, 0.9f},
        {"tall window", 300, 600, 30, 30, -0.2f, 0, 0, 0.9f},
    };
    for (const Case& c : cases) {
        viewState.angleY = c.angleY;
        viewState.angleX = c.angleX;
        viewState.sceneOffsetX = c.offsetX;
        viewState.sceneOffsetY = c.offsetY;
        viewState.cubeX = c.cubeX;
        viewState.cubeY = c.cubeY;
        picture::Shot f;
        ASSERT_NO_FATAL_FAILURE(draw(c.width, c.height, f));
        const int checked = expectEverywhere(f, c.name);
        EXPECT_GT(checked, f.width * f.height / 32) << c.name << ": too few settled pixels to judge";
    }
}

TEST_F(RenderTest, ReflectionStaysInsideTheFloor)
{
    // Near the floor's edge the image reaches past the floor's screen area.
    viewState.cubeX = 1.8f;
    picture::Shot f;
    ASSERT_NO_FATAL_FAILURE(draw(640, 480, f));
    const int outside = expectEverywhere(
        f, "image beyond the floor",
        [](const picture::Sample& s) { return s.mirrorBelowFloor && s.seen == Seen::Black; }, 2);
    const int inside = expectEverywhere(
        f, "image on the floor", [](const picture::Sample& s) { return s.seen == Seen::Mirror; }, 2);
    EXPECT_GT(outside, 20) << "the image should reach past the floor here";
    EXPECT_GT(inside, 20) << "the image should show on the floor here";
}

TEST_F(RenderTest, ClipPlaneCutsTheImageAboveTheFloor)
{
    // One Down step sinks the lowest corner 0.05 under the floor. The image's
    // tip above the floor then lies inside the real cube, and the real corner
    // under the floor inside the image, so each hides the other: the frame
    // must still match the scene around them. Fourteen steps sink the cube's
    // centre half a unit under the floor; most of the image would then stand
    // above the floor in plain sight, and the real cube's lower part shows
    // through the floor beside the image.
    const struct {
        const char* name;
        int downSteps;
        bool cutInView;
    } cases[] = {{"one Down step", 1, false}, {"cube sunk into the floor", 14, true}};
    for (const auto& c : cases) {
        viewState = initialRecord;
        for (int i = 0; i < c.downSteps; i++)
            onArrowKey(VK_DOWN);
        picture::Shot f;
        ASSERT_NO_FATAL_FAILURE(draw(640, 480, f));
        expectEverywhere(f, c.name, {}, 2);
        if (!c.cutInView)
            continue;
        const int cut = expectEverywhere(
            f, std::string(c.name) + ", where the image would stand above the floor",
            [](const picture::Sample& s) { return s.mirrorAboveFloor && s.seen != Seen::Cube; }, 2);
        const int through = expectEverywhere(
            f, std::string(c.name) + ", real cube through the floor",
            [](const picture::Sample& s) { return s.seen == Seen::CubeThroughFloor; }, 2);
        EXPECT_GT(cut, 20) << c.name << ": the cut-away image should leave the floor in view";
        EXPECT_GT(through, 20) << c.name << ": the cube's part under the floor should show through it";
    }
}

TEST_F(RenderTest, SeenFromBelowShowsNoReflection)
{
    viewState.angleX = -30;
    picture::Shot f;
    ASSERT_NO_FATAL_FAILURE(draw(640, 480, f));
    ASSERT_LT(scene::cameraInScene(currentScene().view).y, 0) << "the camera should be under the floor";
    const int where = expectEverywhere(
        f, "where an image would show from above", [](const picture::Sample& s) { return s.mirrorBelowFloor; }, 2);
    const int floor =
        expectEverywhere(f, "floor", [](const picture::Sample& s) { return s.seen == Seen::Floor; });
    EXPECT_GT(where, 20);
    EXPECT_GT(floor, 200) << "the floor is still drawn from below";
}

// The first and last pixels, walking from `from` by (dx, dy) to the edge of
// the picture, whose blue clearly outweighs red: the cube's extent along a
// row or a column; -1 when there are none.
void blueExtent(const picture::Shot& f, Spot from, int dx, int dy, int* first, int* last)
{
    *first = *last = -1;
    for (int k = 0, x = from.column, y = from.row; x < f.width && y < f.height; k++, x += dx, y += dy) {
        const unsigned char* p = f.at(x, y);
        if (p[2] > p[0] + 40) {
            if (*first < 0)
                *first = k;
            *last = k;
        }
    }
}

TEST_F(RenderTest, WideningKeepsTheHorizontalExtent)
{
    // Twice as wide at the same height: every horizontal offset from the centre
    // doubles, and the scene is drawn twice as large, so less of it fits
    // vertically. Rows count from the top; the centre line is row 150.
    int left[2], right[2], top[2], bottom[2];
    const int widths[2] = {400, 800};
    for (int k = 0; k < 2; k++) {
        picture::Shot f;
        ASSERT_NO_FATAL_FAILURE(draw(widths[k], 300, f));
        const Spot c = projected({0, 0.9, 0});
        blueExtent(f, {0, c.row}, 1, 0, &left[k], &right[k]);
        blueExtent(f, {c.column, 0}, 0, 1, &top[k], &bottom[k]);
        ASSERT_GE(left[k], 0) << "no cube on the row through its centre at width " << widths[k];
    }
    const double centreNarrow = (left[0] + right[0]) / 2.0 - widths[0] / 2.0;
    const double centreWide = (left[1] + right[1]) / 2.0 - widths[1] / 2.0;
    EXPECT_NEAR(centreWide, 2 * centreNarrow, 2) << "cube centre's offset from the window centre";
    EXPECT_NEAR(right[1] - left[1], 2 * (right[0] - left[0]), 3) << "cube's width in pixels";
    // Vertically the scene grows too, at the same height: the cube's top, in
    // view in the narrow window, would now lie above the window and is cut.
    EXPECT_GT(top[0], 0) << "cube top in the narrow window";
    ASSERT_GT(2 * (149 - top[0]), 150) << "the wide cube's top should lie above the window";
    EXPECT_EQ(top[1], 0) << "cube top in the wide window";
    EXPECT_NEAR(bottom[1] - 149, 2 * (bottom[0] - 149), 3) << "lowest blue's depth under the centre line";
}

TEST_F(RenderTest, EmptyClientRaisesNoErrorAndANormalSizeWorksAfter)
{
    ASSERT_TRUE(glwin::open(320, 240)) << "expected a GL window, got none (is DISPLAY set?)";
    const int sizes[][2] = {{0, 0}, {320, 0}, {0, 240}};
    for (const auto& s : sizes) {
        viewState.viewportWidth = s[0];
        viewState.viewportHeight = s[1];
        initGL();
        const GLenum error = glGetError();
        EXPECT_EQ(error, GLenum(GL_NO_ERROR)) << "initGL with a " << s[0] << " x " << s[1] << " client: error 0x"
                                              << std::hex << error;
    }
    picture::Shot f;
    ASSERT_NO_FATAL_FAILURE(draw(320, 240, f));
    expectPixel(f, projected({0, 0.9, 0}), Seen::Cube, "cube centre after the empty client");
    expectEverywhere(f, "frame after the empty client");
}

TEST_F(RenderTest, FrameLeavesThePipelineAsTheNextOneNeedsIt)
{
    picture::Shot first, second;
    ASSERT_NO_FATAL_FAILURE(draw(320, 240, first));
    const struct {
        GLenum cap;
        const char* name;
        bool on;
    } caps[] = {
        {GL_BLEND, "blending", false},          {GL_CULL_FACE, "culling", false},
        {GL_STENCIL_TEST, "stencil test", false}, {GL_CLIP_PLANE0, "clip plane 0", false},
        {GL_DEPTH_TEST, "depth test", true},
    };
    for (const auto& c : caps)
        EXPECT_EQ(bool(glIsEnabled(c.cap)), c.on) << c.name << " after a frame";
    GLboolean mask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]) << "colour writes after a frame";

    // The same record draws the same picture again.
    ASSERT_NO_FATAL_FAILURE(draw(320, 240, second));
    EXPECT_TRUE(first.rgb == second.rgb) << "a second frame of the same record differs from the first";
}

}  // namespace
