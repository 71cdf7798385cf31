// The spin over years of ticks, on the input rules alone: the renderer is
// replaced by a counter, so a billion ticks take seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "view/input.h"
#include "view/view_state.h"

static std::uint64_t framesDrawn;
void renderFrame()
{
    framesDrawn++;
}

namespace {

double reduced(double degrees)
{
    double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360.0 : r;
}

// Where an angle that only grew would stall or lose the 0.5 degree step:
// at 2^23 a float's spacing is 1, beyond it 2, 4, ... degrees.
TEST(SpinOverYears, AnglesFarOutsideOneTurnComeBackAndKeepTurning)
{
    const struct {
        const char* name;
        float start;
    } cases[] = {
        {"2^23 - 0.5", 8388607.5f},
        {"2^23", 8388608.0f},
        {"2^23 + 1", 8388609.0f},
        {"2^24", 16777216.0f},
        {"10^9 ticks' worth unreduced", 30.0f + 0.5f * 1e9f},
        {"1e30", 1e30f},
        {"largest float", 3.4028235e38f},
        {"just under 360", 359.75f},
    };
    for (const auto& c : cases) {
        viewState.angleY = c.start;
        onTimerTick();
        const float first = viewState.angleY;
        EXPECT_EQ(first, float(reduced(double(c.start) + 0.5)))
            << c.name << ": expected the tick to store (start + 0.5) reduced into [0, 360), got " << first;
        EXPECT_GE(first, 0.0f) << c.name;
        EXPECT_LT(first, 360.0f) << c.name;
        onTimerTick();
        const double step = reduced(double(viewState.angleY) - double(first));
        EXPECT_DOUBLE_EQ(step, 0.5) << c.name << ": expected the next tick to turn by exactly 0.5 degrees from "
                                    << first << ", it went to " << viewState.angleY;
    }
}

// From the start, a billion ticks of 0.5 degrees, each stored: 5e8 degrees
// of spin, 1388888 turns and 320 degrees more. Every step must have stayed
// exact, so the angle is 30 + 320.
TEST(SpinOverYears, ABillionTicksLandExactlyWhereTheTurnsSay)
{
    viewState.angleY = 30.0f;
    framesDrawn = 0;
    const std::uint64_t ticks = 1000000000;
    float lowest = 360.0f, highest = 0.0f;
    for (std::uint64_t i = 0; i < ticks; i++) {
        onTimerTick();
        lowest = std::fmin(lowest, viewState.angleY);
        highest = std::fmax(highest, viewState.angleY);
    }
    EXPECT_EQ(viewState.angleY, 350.0f) << "expected 30 + (1e9 * 0.5 mod 360) = 350 degrees after 1e9 ticks";
    EXPECT_EQ(framesDrawn, ticks) << "expected one frame per tick";
    EXPECT_EQ(lowest, 0.0f) << "expected the spin to pass through 0";
    EXPECT_EQ(highest, 359.5f) << "expected the spin never to store 360 or more";
}

// A drag's step lands on the same rule, for the turn and for the tilt: a
// tiny negative result rounds to 360.0f in single precision and must be
// stored as 0.
TEST(SpinOverYears, DragsWrapBothWaysAndNeverStore360)
{
    const struct {
        const char* name;
        float startY, startX;
        int dx, dy;  // left drag, 0.2 degrees a pixel each way
        float expectedY, expectedX;
    } cases[] = {
        {"0 turned back a pixel", 0.0f, 30.0f, -1, 0, 359.8f, 30.0f},
        {"a hair under 0.2 turned back a pixel", 0.19999999f, 30.0f, -1, 0, 0.0f, 30.0f},
        // 359.8f + 0.2 is 359.99998779..., whose nearest float is 360.
        {"359.8 turned on a pixel", 359.8f, 30.0f, 1, 0, 0.0f, 30.0f},
        {"turned and tilted back below 0", 1.0f, 0.5f, -10, -5, 359.0f, 359.5f},
        {"tilted on a pixel from 359.8", 30.0f, 359.8f, 0, 1, 30.0f, 0.0f},
        {"the widest drag there is", 30.0f, 30.0f, 65535, 65535, 177.0f, 177.0f},
        {"the widest drag back", 30.0f, 30.0f, -65535, -65535, 243.0f, 243.0f},
        {"five full turns", 30.0f, 30.0f, 9000, 0, 30.0f, 30.0f},
    };
    for (const auto& c : cases) {
        viewState.angleY = c.startY;
        viewState.angleX = c.startX;
        const int x0 = c.dx >= 0 ? 0 : -c.dx, y0 = c.dy >= 0 ? 0 : -c.dy;
        onButtonDown(x0, y0);
        onPointerDrag(x0 + c.dx, y0 + c.dy, MK_LBUTTON);
        EXPECT_EQ(viewState.angleY, c.expectedY) << c.name << ": angleY from " << c.startY;
        EXPECT_EQ(viewState.angleX, c.expectedX) << c.name << ": angleX from " << c.startX;
        for (float a : {viewState.angleY, viewState.angleX})
            EXPECT_TRUE(a >= 0 && a < 360) << c.name << ": stored angle " << a;
    }
}

}  // namespace
