#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "gl_window.h"
#include "render/gl.h"
#include "render/renderer.h"
#include "scene_model.h"
#include "view/input.h"
#include "view/view_state.h"

namespace {

// Copied before any test runs: the record as the program starts.
const ViewState initialRecord = viewState;

// 8-bit colour channels, the blend done on them and interpolation over a face
// all round; three levels covers it.
const int tolerance = 3;

scene::View currentView()
{
    scene::View v;
    v.sceneOffsetX = viewState.sceneOffsetX;
    v.sceneOffsetY = viewState.sceneOffsetY;
    v.angleY = viewState.angleY;
    v.angleX = viewState.angleX;
    v.width = viewState.viewportWidth;
    v.height = viewState.viewportHeight;
    return v;
}

model::Cube currentCube() { return {viewState.cubeX, viewState.cubeY}; }

std::string describe(const glwin::Rgb& p)
{
    std::ostringstream s;
    s << "(" << p.r << ", " << p.g << ", " << p.b << ")";
    return s.str();
}

std::string describe(const model::Range& r)
{
    std::ostringstream s;
    s << "(";
    for (int c = 0; c < 3; c++)
        s << (c ? ", " : "") << std::lround(r.lo[c] * 255) << ".." << std::lround(r.hi[c] * 255);
    s << ")";
    return s.str();
}

bool within(const glwin::Rgb& p, const model::Range& r)
{
    const int v[3] = {p.r, p.g, p.b};
    for (int c = 0; c < 3; c++)
        if (v[c] < r.lo[c] * 255 - tolerance || v[c] > r.hi[c] * 255 + tolerance)
            return false;
    return true;
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { viewState = initialRecord; }
    void TearDown() override { glwin::close(); }

    // Sizes the window, draws one frame with the program's renderer and reads it back.
    glwin::Frame draw(int width, int height)
    {
        EXPECT_TRUE(glwin::open(width, height)) << "no GL window of " << width << " x " << height;
        renderFrame();
        const GLenum error = glGetError();
        EXPECT_EQ(error, GLenum(GL_NO_ERROR)) << "GL error 0x" << std::hex << error << " after a frame";
        return glwin::readFrame();
    }

    // The pixel at (px, py) shows what the scene says, and the model agrees
    // that it shows `seen` there, away from any edge.
    void expectPixel(const glwin::Frame& f, int px, int py, model::Seen seen, const std::string& what)
    {
        const scene::View v = currentView();
        const model::Cube c = currentCube();
        ASSERT_TRUE(px >= 0 && py >= 0 && px < f.width && py < f.height) << what << ": (" << px << ", " << py
                                                                         << ") lies outside the window";
        const model::Sample s = model::at(v, c, px, py);
        ASSERT_EQ(s.seen, seen) << what << " at (" << px << ", " << py << "): the scene shows "
                                << model::name(s.seen) << " there, not " << model::name(seen);
        ASSERT_TRUE(model::settled(v, c, px, py)) << what << " at (" << px << ", " << py << ") lies on an edge";
        const glwin::Rgb p = f.at(px, py);
        EXPECT_TRUE(within(p, s.colour)) << what << " at (" << px << ", " << py << "): expected "
                                         << describe(s.colour) << " (+-" << tolerance << "), got " << describe(p);
    }

    // Every settled pixel on a grid that `pick` selects matches the scene.
    // Returns how many were checked.
    template <class Pick>
    int expectEverywhere(const glwin::Frame& f, const std::string& what, Pick pick, int step = 4)
    {
        const scene::View v = currentView();
        const model::Cube c = currentCube();
        int checked = 0, wrong = 0;
        std::ostringstream first;
        for (int y = step / 2; y < f.height; y += step)
            for (int x = step / 2; x < f.width; x += step) {
                const model::Sample s = model::at(v, c, x, y);
                if (!pick(s) || !model::settled(v, c, x, y))
                    continue;
                checked++;
                const glwin::Rgb p = f.at(x, y);
                if (!within(p, s.colour) && wrong++ < 5)
                    first << "\n  (" << x << ", " << y << ") " << model::name(s.seen) << ": expected "
                          << describe(s.colour) << ", got " << describe(p);
            }
        EXPECT_EQ(wrong, 0) << what << ": " << wrong << " of " << checked << " pixels differ" << first.str();
        return checked;
    }
};

scene::Pixel projected(const scene::Vec3& p) { return scene::project(currentView(), p); }

// Projected points land between pixel centres; the pixel they fall in.
int pixelOf(double coordinate) { return int(std::floor(coordinate)); }

TEST_F(RenderTest, FixtureReadsBackTheFramePresented)
{
    ASSERT_TRUE(glwin::open(160, 120));
    GLint stencil = 0;
    GLboolean doubleBuffered = GL_FALSE;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_GE(stencil, 1) << "the mirror needs a stencil buffer";
    EXPECT_TRUE(doubleBuffered) << "the renderer presents by swapping";

    // Two different pictures in turn, each swapped to the window: the read-back
    // must give the one presented last, not a stale or blank buffer.
    const float colours[2][3] = {{1, 0, 0}, {0, 0, 1}};
    for (const auto& c : colours) {
        glClearColor(c[0], c[1], c[2], 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SwapBuffers(hDC);
        const glwin::Rgb p = glwin::readFrame().at(80, 60);
        EXPECT_EQ(describe(p), describe(glwin::Rgb{int(c[0] * 255), int(c[1] * 255), int(c[2] * 255)}))
            << "read back after presenting a cleared frame";
    }
}

TEST_F(RenderTest, InitialRecordShowsLitCubeReflectionAndFloor)
{
    const glwin::Frame f = draw(640, 480);

    const scene::Pixel centre = projected({0, 0.9, 0});
    expectPixel(f, pixelOf(centre.x), pixelOf(centre.y), model::Seen::Cube, "cube centre");
    // The lit blue of the cube, whole: the floor behind it fails the depth test.
    const glwin::Rgb p = f.at(pixelOf(centre.x), pixelOf(centre.y));
    EXPECT_TRUE(p.b > p.r + 40 && std::abs(p.r - p.g) <= tolerance) << "cube centre: expected the cube's blue, got "
                                                                    << describe(p);

    const scene::Pixel image = projected({0, -0.9, 0});
    expectPixel(f, pixelOf(image.x), pixelOf(image.y), model::Seen::Mirror, "mirrored cube centre");

    // One yellow and one red cell where no cube is, laid at 30 % over black.
    bool yellow = false, red = false;
    for (int i = 0; i < 8; i++)
        for (int j = 0; j < 8; j++) {
            const bool even = (i + j) % 2 == 0;
            if ((even && yellow) || (!even && red))
                continue;
            const scene::Pixel cell = projected({-1.75 + 0.5 * i, 0, -1.75 + 0.5 * j});
            const int x = pixelOf(cell.x), y = pixelOf(cell.y);
            if (model::at(currentView(), currentCube(), x, y).seen != model::Seen::Floor ||
                !model::settled(currentView(), currentCube(), x, y))
                continue;
            expectPixel(f, x, y, model::Seen::Floor, even ? "yellow cell" : "red cell");
            (even ? yellow : red) = true;
        }
    EXPECT_TRUE(yellow && red) << "no clear yellow and red cell to look at";

    for (int y : {2, f.height - 3})
        for (int x : {2, f.width - 3})
            expectPixel(f, x, y, model::Seen::Black, "window corner, off the floor");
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
        const glwin::Frame f = draw(c.width, c.height);
        const int checked = expectEverywhere(f, c.name, [](const model::Sample&) { return true; });
        EXPECT_GT(checked, f.width * f.height / 32) << c.name << ": too few settled pixels to judge";
    }
}

TEST_F(RenderTest, ReflectionStaysInsideTheFloor)
{
    // Near the floor's edge the image reaches past the floor's screen area.
    viewState.cubeX = 1.8f;
    const glwin::Frame f = draw(640, 480);
    int outside = expectEverywhere(f, "image beyond the floor", [](const model::Sample& s) {
        return s.mirrorBelowFloor && s.seen == model::Seen::Black;
    }, 2);
    int inside = expectEverywhere(f, "image on the floor",
                                  [](const model::Sample& s) { return s.seen == model::Seen::Mirror; }, 2);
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
        const glwin::Frame f = draw(640, 480);
        expectEverywhere(f, c.name, [](const model::Sample&) { return true; }, 2);
        if (!c.cutInView)
            continue;
        const int cut = expectEverywhere(f, std::string(c.name) + ", where the image would stand above the floor",
                                         [](const model::Sample& s) {
                                             return s.mirrorAboveFloor && s.seen != model::Seen::Cube;
                                         },
                                         2);
        const int through =
            expectEverywhere(f, std::string(c.name) + ", real cube through the floor",
                             [](const model::Sample& s) { return s.seen == model::Seen::CubeThroughFloor; }, 2);
        EXPECT_GT(cut, 20) << c.name << ": the cut-away image should leave the floor in view";
        EXPECT_GT(through, 20) << c.name << ": the cube's part under the floor should show through it";
    }
}

TEST_F(RenderTest, SeenFromBelowShowsNoReflection)
{
    viewState.angleX = -30;
    ASSERT_LT(scene::cameraInScene(currentView()).y, 0) << "the camera should be under the floor";
    const glwin::Frame f = draw(640, 480);
    const int where = expectEverywhere(f, "where an image would show from above",
                                       [](const model::Sample& s) { return s.mirrorBelowFloor; }, 2);
    const int floor = expectEverywhere(f, "floor", [](const model::Sample& s) { return s.seen == model::Seen::Floor; });
    EXPECT_GT(where, 20);
    EXPECT_GT(floor, 200) << "the floor is still drawn from below";
}

// Extent of the cube's blue along the row through its centre: the first and
// last columns whose blue clearly outweighs red.
void blueSpan(const glwin::Frame& f, int row, int* first, int* last)
{
    *first = -1;
    *last = -1;
    for (int x = 0; x < f.width; x++) {
        const glwin::Rgb p = f.at(x, row);
        if (p.b > p.r + 40) {
            if (*first < 0)
                *first = x;
            *last = x;
        }
    }
}

void blueColumn(const glwin::Frame& f, int column, int* first, int* last)
{
    *first = -1;
    *last = -1;
    for (int y = 0; y < f.height; y++) {
        const glwin::Rgb p = f.at(column, y);
        if (p.b > p.r + 40) {
            if (*first < 0)
                *first = y;
            *last = y;
        }
    }
}

TEST_F(RenderTest, WideningKeepsTheHorizontalExtent)
{
    // Twice as wide at the same height: every horizontal offset from the centre
    // doubles, and the scene is drawn twice as large, so less of it fits
    // vertically.
    int left[2], right[2], bottom[2], top[2], width[2];
    const int widths[2] = {400, 800};
    for (int k = 0; k < 2; k++) {
        const glwin::Frame f = draw(widths[k], 300);
        const scene::Pixel c = projected({0, 0.9, 0});
        blueSpan(f, pixelOf(c.y), &left[k], &right[k]);
        blueColumn(f, pixelOf(c.x), &bottom[k], &top[k]);
        width[k] = widths[k];
        ASSERT_GE(left[k], 0) << "no cube on the row through its centre at width " << widths[k];
    }
    const double centreNarrow = (left[0] + right[0]) / 2.0 - width[0] / 2.0;
    const double centreWide = (left[1] + right[1]) / 2.0 - width[1] / 2.0;
    EXPECT_NEAR(centreWide, 2 * centreNarrow, 2) << "cube centre's offset from the window centre";
    EXPECT_NEAR(right[1] - left[1], 2 * (right[0] - left[0]), 3) << "cube's width in pixels";
    // Vertically the scene grows too, at the same height: the cube's top, in
    // view in the narrow window, would now lie above the window and is cut.
    EXPECT_LT(top[0], 299) << "cube top in the narrow window";
    ASSERT_GT(2 * (top[0] - 150), 150) << "the wide cube's top should lie above the window";
    EXPECT_EQ(top[1], 299) << "cube top in the wide window";
    EXPECT_NEAR(150 - bottom[1], 2 * (150 - bottom[0]), 3) << "lowest blue's depth under the centre line";
}

TEST_F(RenderTest, EmptyClientRaisesNoErrorAndANormalSizeWorksAfter)
{
    ASSERT_TRUE(glwin::open(320, 240));
    const int sizes[][2] = {{0, 0}, {320, 0}, {0, 240}};
    for (const auto& s : sizes) {
        viewState.viewportWidth = s[0];
        viewState.viewportHeight = s[1];
        initGL();
        const GLenum error = glGetError();
        EXPECT_EQ(error, GLenum(GL_NO_ERROR)) << "initGL with a " << s[0] << " x " << s[1] << " client: error 0x"
                                              << std::hex << error;
    }
    const glwin::Frame f = draw(320, 240);
    const scene::Pixel centre = projected({0, 0.9, 0});
    expectPixel(f, pixelOf(centre.x), pixelOf(centre.y), model::Seen::Cube, "cube centre after the empty client");
    expectEverywhere(f, "frame after the empty client", [](const model::Sample&) { return true; });
}

TEST_F(RenderTest, FrameLeavesThePipelineAsTheNextOneNeedsIt)
{
    const glwin::Frame first = draw(320, 240);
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
    const glwin::Frame second = draw(320, 240);
    EXPECT_TRUE(first.rgba == second.rgba) << "a second frame of the same record differs from the first";
}

}  // namespace
