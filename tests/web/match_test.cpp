// The page in Chromium and the desktop build on llvmpipe draw the same
// states alike: every pixel away from an edge of the scene has the same
// colour in both. The page is driven with real input to each state; the
// spin's share of the turn is read from the picture, which the spin leaves
// on its 0.5 degree grid, and the desktop's renderer draws that state.
#include <gtest/gtest.h>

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

// The record of `s` as the program holds it: the turn and the tilt exact on
// their grids, the cube where its keys put it.
void store(const picture::Scene& s, int downSteps)
{
    viewState.angleY = float(s.view.angleY);
    viewState.angleX = float(s.view.angleX);
    viewState.sceneOffsetX = float(s.view.sceneOffsetX);
    viewState.sceneOffsetY = float(s.view.sceneOffsetY);
    for (int i = 0; i < downSteps; i++)
        onArrowKey(VK_DOWN);
}

TEST(PageAndDesktop, DrawTheSameStatesAlikeExceptOnEdges)
{
    const ViewState initial = viewState;
    ASSERT_TRUE(glwin::open(800, 600)) << "expected a GL window on the display";
    ASSERT_EQ(web::open(), "") << "expected the page open in Chromium";
    ASSERT_TRUE(devtools::waitForFrames(1, 60)) << "expected a first frame within 60 s";

    // Each drag step moves by a multiple of 5 pixels, so that every turn and
    // tilt the drag adds is a whole number of degrees.
    auto drag = [](int fromX, int fromY, int stepX, int stepY) {
        ASSERT_TRUE(web::move(fromX, fromY, 0));
        ASSERT_TRUE(web::press(fromX, fromY, left, left));
        for (int i = 1; i <= 10; i++)
            ASSERT_TRUE(web::move(fromX + i * stepX, fromY + i * stepY, left));
        ASSERT_TRUE(web::release(fromX + 10 * stepX, fromY + 10 * stepY, left, 0));
    };
    const struct {
        const char* name;
        double tilt;
        int downSteps;
        void (*input)(decltype(drag)&);
    } states[] = {
        {"as it starts", 30, 0, [](decltype(drag)&) {}},
        // 750 pixels right: 150 degrees on, the floor seen from below.
        {"turned to be seen from below", 30, 0, [](decltype(drag)& d) { d(25, 300, 75, 0); }},
        // Back again and 50 pixels down: 10 degrees more tilt.
        {"tilted", 40, 0, [](decltype(drag)& d) { d(775, 250, -75, 5); }},
        {"cube one step down", 40, 1, [](decltype(drag)&) { ASSERT_TRUE(devtools::key("ArrowDown", 0x28)); }},
    };
    int seenFromBelow = 0;
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        ASSERT_NO_FATAL_FAILURE(state.input(drag));
        ASSERT_TRUE(web::waitFrames(2)) << "expected the page to go on drawing";
        const picture::Shot shot = web::shot();
        ASSERT_EQ(shot.width, 800) << "expected a picture of the whole canvas";
        picture::Scene s;
        s.view.angleX = state.tilt;
        s.cubeY = state.downSteps ? 0.8 : 0.9;
        const picture::Fit fit = picture::fitSpin(shot, s);
        ASSERT_GE(fit.verdict.agreement(), 0.99) << "expected the page's picture to fit the scene at some turn; best "
                                       << fit.angleY << " fits " << fit.verdict.agreement();
        // The turn on its grid, and the grid points beside it in case the fit
        // fell between two: the desktop's frame closest to the page's.
        Difference best;
        best.total = -1;
        double bestTurn = 0;
        for (const double offset : {-0.5, 0.0, 0.5}) {
            s.view.angleY = std::round(fit.angleY * 2) / 2 + offset;
            viewState = initial;
            store(s, state.downSteps);
            renderFrame();
            const Difference d = compare(shot, glwin::readFrame(), picture::Model(s));
            if (best.total < 0 || d.total < best.total)
                best = d, bestTurn = s.view.angleY;
        }
        s.view.angleY = bestTurn;
        seenFromBelow += scene::cameraInScene(s.view).y < 0;
        std::printf("%s at a turn of %.1f: %d of %d pixels differ, %d away from edges\n", state.name, bestTurn,
                    best.total, shot.width * shot.height, best.awayFromEdges);
        ::testing::Test::RecordProperty(std::string(state.name) + " differing pixels", best.total);
        EXPECT_EQ(best.awayFromEdges, 0) << "at a turn of " << bestTurn << ": " << best.total
                                         << " pixels differ, the first away from the edges at (" << best.column
                                         << ", " << best.row << ")";
        // Along the edges only a pixel here and there: the same state drawn
        // 0.5 degrees apart already differs in over 5,000.
        EXPECT_LE(best.total, shot.width * shot.height / 2000)
            << "at a turn of " << bestTurn << ": pixels that differ, edges included";
        if (best.awayFromEdges || best.total > shot.width * shot.height / 2000)
            web::keep(shot, std::string("match-") + std::to_string(&state - states));
    }
    EXPECT_EQ(seenFromBelow, 1) << "expected one state seen from below";
    for (const std::string& p : devtools::problems())
        ADD_FAILURE() << "the page reported: " << p;
    web::close();
    glwin::close();
}

}  // namespace
