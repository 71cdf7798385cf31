// The page in Chromium and the desktop build on llvmpipe draw the same
// states alike: every pixel away from an edge of the scene but a stray one
// has the same colour in both. The page is driven with real input to each state; the
// spin's share of the turn is read from the picture, which the spin leaves
// on its 0.5 degree grid, and the desktop's renderer draws that state.
//
// Measured when the subset was written: at 400 x 300, 30 to 47 pixels of a
// frame differ by more than one step of 255 in some channel, every one on
// an outline, where the two rasterisers place edge pixels with their own
// sub-pixel precision (and the clip plane cuts per fragment on the page,
// from the interpolated distance, where llvmpipe cuts the polygon).
// Elsewhere a channel may differ by one step, where blending and the
// conversion of colours to bytes round differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gl_window.h"
#include "page.h"
#include "render/renderer.h"
#include "view/input.h"
#include "view/view_state.h"

namespace {

using devtools::left;

// 8-bit channels, the 30 % blend and interpolation over a face round apart.
const int tolerance = picture::defaultTolerance;

struct Difference {
    int total = 0, awayFromEdges = 0;
    int column = -1, row = -1;  // the first one away from the edges
};

// Pixels whose colours differ by more than the tolerance in a channel, and
// those of them that the model says lie away from every edge.
Difference compare(const picture::Shot& page, const glwin::Frame& desktop, const picture::Model& model)
{
    Difference d;
    for (int row = 0; row < page.height; row++)
        for (int column = 0; column < page.width; column++) {
            const unsigned char* p = page.at(column, row);
            const glwin::Rgb q = desktop.at(column, desktop.height - 1 - row);
            if (std::abs(p[0] - q.r) <= tolerance && std::abs(p[1] - q.g) <= tolerance && std::abs(p[2] - q.b) <= tolerance)
                continue;
            d.total++;
            if (model.settled(column, row) && d.awayFromEdges++ == 0)
                d.column = column, d.row = row;
        }
    return d;
}

// Copied before any test runs: the record as the program starts.
const ViewState initialRecord = viewState;

// The record of `s` as the program holds it: the turn and the tilt exact on
// their grids, the cube where its keys put it.
void store(const picture::Scene& s, int downSteps)
{
    const int width = viewState.viewportWidth, height = viewState.viewportHeight;
    viewState = initialRecord;
    viewState.viewportWidth = width;
    viewState.viewportHeight = height;
    viewState.angleY = float(s.view.angleY);
    viewState.angleX = float(s.view.angleX);
    viewState.sceneOffsetX = float(s.view.sceneOffsetX);
    viewState.sceneOffsetY = float(s.view.sceneOffsetY);
    for (int i = 0; i < downSteps; i++)
        onArrowKey(VK_DOWN);
}

// The page's picture of the state it is in now against the desktop's frame
// of the same state; the state's turn, exact, in `turned`.
void expectSameFrame(const char* name, double tilt, int downSteps, double* turned)
{
    SCOPED_TRACE(name);
    picture::Scene s;
    s.view.angleX = tilt;
    s.cubeY = downSteps ? 0.8 : 0.9;
    picture::Shot shot;
    picture::Fit fit;
    // Seen edge on, the floor is a sliver thinner than a pixel, all edge:
    // the spin is left to turn it away, 20 frames at a time, and the
    // picture read again, before it counts.
    for (int tries = 0;; tries++) {
        ASSERT_TRUE(web::waitFrames(tries ? 20 : 2)) << "expected the page to go on drawing";
        shot = web::shot();
        ASSERT_EQ(shot.width, 800) << "expected a picture of the whole canvas";
        fit = picture::fitSpin(shot, s);
        ASSERT_GE(fit.verdict.agreement(), 0.99) << "expected the page's picture to fit the scene at some turn; best "
                                                 << fit.angleY << " fits " << fit.verdict.agreement();
        s.view.angleY = fit.angleY;
        if (std::abs(scene::cameraInScene(s.view).y) > 1 || tries == 5)
            break;
    }
    // The turn on its grid, and the grid points beside it in case the fit
    // fell between two: the desktop's frame closest to the page's.
    Difference best;
    best.total = -1;
    for (const double offset : {-0.5, 0.0, 0.5}) {
        s.view.angleY = std::round(fit.angleY * 2) / 2 + offset;
        store(s, downSteps);
        renderFrame();
        const Difference d = compare(shot, glwin::readFrame(), picture::Model(s));
        if (best.total < 0 || d.total < best.total)
            best = d, *turned = s.view.angleY;
    }
    std::printf("%s at a turn of %.1f: %d of %d pixels differ, %d away from edges\n", name, *turned, best.total,
                shot.width * shot.height, best.awayFromEdges);
    ::testing::Test::RecordProperty(std::string(name) + ": differing pixels", best.total);
    // Away from the edges nothing but a stray pixel, where the two
    // rasterisers' sub-pixel placement meets the model's own idea of an edge
    // (seen once in many runs); a wrong colour anywhere shows in thousands.
    const int stray = 4;
    EXPECT_LE(best.awayFromEdges, stray) << "at a turn of " << *turned << ": " << best.total
                                         << " pixels differ, the first away from the edges at (" << best.column
                                         << ", " << best.row << ")";
    // Along the edges only a pixel here and there: the same state drawn
    // 0.5 degrees apart already differs in over 5,000.
    const int few = shot.width * shot.height / 2000;
    EXPECT_LE(best.total, few) << "at a turn of " << *turned << ": pixels that differ, edges included";
    if (best.awayFromEdges > stray || best.total > few)
        web::keep(shot, std::string("match-") + name);
}

// The turn the page's picture shows now, at the given tilt.
double turnShown(double tilt)
{
    picture::Scene s;
    s.view.angleX = tilt;
    return picture::fitSpin(web::shot(), s).angleY;
}

// A left drag of ten steps, each a multiple of 5 pixels, so that every turn
// and tilt it adds is a whole number of degrees.
void drag(int fromX, int fromY, int stepX, int stepY)
{
    ASSERT_TRUE(web::move(fromX, fromY, 0));
    ASSERT_TRUE(web::press(fromX, fromY, left, left));
    for (int i = 1; i <= 10; i++)
        ASSERT_TRUE(web::move(fromX + i * stepX, fromY + i * stepY, left));
    ASSERT_TRUE(web::release(fromX + 10 * stepX, fromY + 10 * stepY, left, 0));
}

TEST(PageAndDesktop, DrawTheSameStatesAlikeExceptOnEdges)
{
    ASSERT_TRUE(glwin::open(800, 600)) << "expected a GL window on the display";
    const web::Session session;
    ASSERT_EQ(web::open(), "") << "expected the page open in Chromium";
    ASSERT_TRUE(devtools::waitForFrames(1, 120)) << "expected a first frame within 120 s";

    double turn = 0;
    ASSERT_NO_FATAL_FAILURE(expectSameFrame("as it starts", 30, 0, &turn));

    // On to a turn near 180, where the floor is seen from below for 90
    // degrees either way: 0.2 degrees a pixel, in steps of 10, from the turn
    // a picture shows just before the drag. The spin goes on at whatever
    // pace the machine allows meanwhile, so the picture after it is read
    // too, and a drag that leaves the turn far from 180 is followed by
    // another.
    int step = 0;
    for (int drags = 0; drags < 3; drags++) {
        const double now = turnShown(30);
        if (drags > 0 && std::abs(picture::turn(now, 180)) < 60)
            break;
        step = int(std::clamp(std::round(picture::turn(now, 180) / 10), -15.0, 15.0)) * 5;
        ASSERT_NO_FATAL_FAILURE(drag(step > 0 ? 25 : 775, 300, step, 0));
    }
    ASSERT_NO_FATAL_FAILURE(expectSameFrame("seen from below", 30, 0, &turn));
    picture::Scene below;
    below.view.angleY = turn;
    EXPECT_LT(scene::cameraInScene(below.view).y, 0) << "expected the floor seen from below at a turn of " << turn;

    // Back again and 50 pixels down: 10 degrees more tilt.
    ASSERT_NO_FATAL_FAILURE(drag(step > 0 ? 775 : 25, 250, -step, 5));
    ASSERT_NO_FATAL_FAILURE(expectSameFrame("tilted", 40, 0, &turn));

    ASSERT_TRUE(devtools::key("ArrowDown", 0x28));
    ASSERT_NO_FATAL_FAILURE(expectSameFrame("cube one step down", 40, 1, &turn));

    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
    glwin::close();
}

}  // namespace
