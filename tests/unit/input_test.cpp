/*
 * Checks how mouse drags, timer ticks and arrow keys change the global view record, and which of
 * them draw a frame. The handlers write to viewState and call a stub renderFrame that only counts,
 * so each test compares the record and the count with expected values. Floats are compared
 * exactly, because the rounding of each step is itself under test. Both the record and the counter
 * are global and must be reset between cases.
 */
#include <gtest/gtest.h>

#include "view/input.h"
#include "view/view_state.h"

// Stands in for the renderer at link time: the rules' only contact with it.
static int frames;
void renderFrame() { frames++; }

namespace {

// Copied before any test runs: the record as the program starts.
const ViewState initialRecord = viewState;

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests with several cases also call this by hand for each row, since the framework runs
        // it only once per test.
        viewState = initialRecord;
        frames = 0;
    }
};

// Reads the saved copy, not viewState: this test has no fixture to reset the record, and an
// earlier test may have changed it.
TEST(ViewStateTest, InitialRecordHoldsTheSingleValuesOfTheTable)
{
    EXPECT_EQ(initialRecord.sceneOffsetX, -0.2f);
    EXPECT_EQ(initialRecord.sceneOffsetY, 0.0f);
    EXPECT_EQ(initialRecord.angleY, 30.0f);
    EXPECT_EQ(initialRecord.angleX, 30.0f);
    EXPECT_EQ(initialRecord.cubeX, 0.0f);
    EXPECT_EQ(initialRecord.cubeY, 0.9f);
    EXPECT_EQ(initialRecord.viewportWidth, 0);
    EXPECT_EQ(initialRecord.viewportHeight, 0);
    EXPECT_EQ(initialRecord.lastMouseX, 0);
    EXPECT_EQ(initialRecord.lastMouseY, 0);
}

// The case tables fill this by position, so the order of the fields matters.
struct Record {
    float angleY, angleX, offsetX, offsetY;
    int anchorX, anchorY, frames;
};

// Also checks that the cube has not moved, which no drag may cause.
void expectRecord(const Record& want, const char* what)
{
    EXPECT_EQ(viewState.angleY, want.angleY) << what << ": angleY";
    EXPECT_EQ(viewState.angleX, want.angleX) << what << ": angleX";
    EXPECT_EQ(viewState.sceneOffsetX, want.offsetX) << what << ": sceneOffsetX";
    EXPECT_EQ(viewState.sceneOffsetY, want.offsetY) << what << ": sceneOffsetY";
    EXPECT_EQ(viewState.lastMouseX, want.anchorX) << what << ": lastMouseX";
    EXPECT_EQ(viewState.lastMouseY, want.anchorY) << what << ": lastMouseY";
    EXPECT_EQ(frames, want.frames) << what << ": frames drawn";
    EXPECT_EQ(viewState.cubeX, initialRecord.cubeX) << what << ": cubeX";
    EXPECT_EQ(viewState.cubeY, initialRecord.cubeY) << what << ": cubeY";
}

TEST_F(InputTest, DragsTurnOrShiftOnlyWithExactlyOneButton)
{
    const float offX = initialRecord.sceneOffsetX, offY = initialRecord.sceneOffsetY;
    // Turning takes a fifth of a degree per pixel: dx 10 gives 30 + 2 = 32, dy -5 gives 30 - 1 =
    // 29. Shifting takes a fiftieth of a unit: 10 / 50 = 0.2 in x, and 0.1 in y with the sign
    // flipped, as mouse rows count downwards. Measured from (0, 0), the last case turns by 110 / 5
    // = 22 and 95 / 5 = 19.
    const struct {
        const char* name;
        bool press;
        WPARAM buttons;
        Record after;
    } cases[] = {
        // Press at (100, 100), move to (110, 95): dx 10, dy -5.
        {"left drag", true, MK_LBUTTON, {32, 29, offX, offY, 110, 95, 1}},
        {"right drag", true, MK_RBUTTON,
         {30, 30, float(double(offX) + 0.2), float(double(offY) + 0.1), 110, 95, 1}},
        {"both buttons", true, MK_LBUTTON | MK_RBUTTON, {30, 30, offX, offY, 100, 100, 0}},
        {"middle button", true, MK_MBUTTON, {30, 30, offX, offY, 100, 100, 0}},
        {"left and middle", true, MK_LBUTTON | MK_MBUTTON, {30, 30, offX, offY, 100, 100, 0}},
        {"left with X button 1", true, MK_LBUTTON | MK_XBUTTON1, {30, 30, offX, offY, 100, 100, 0}},
        {"right with X button 2", true, MK_RBUTTON | MK_XBUTTON2, {30, 30, offX, offY, 100, 100, 0}},
        {"left with Shift", true, MK_LBUTTON | MK_SHIFT, {30, 30, offX, offY, 100, 100, 0}},
        {"right with Ctrl", true, MK_RBUTTON | MK_CONTROL, {30, 30, offX, offY, 100, 100, 0}},
        {"no button", true, 0, {30, 30, offX, offY, 100, 100, 0}},
        // Pressed outside the window: the anchor is still the initial (0, 0).
        {"left drag without a press seen", false, MK_LBUTTON, {30 + 22, 30 + 19, offX, offY, 110, 95, 1}},
    };
    for (const auto& c : cases) {
        SetUp();
        if (c.press)
            onButtonDown(100, 100);
        EXPECT_EQ(frames, 0) << c.name << ": a press draws nothing";
        onPointerDrag(110, 95, c.buttons);
        expectRecord(c.after, c.name);

        if (c.after.frames == 0) {
            // Once one button is left, the step is measured from the kept anchor.
            onPointerDrag(120, 90, MK_LBUTTON);
            // From (100, 100) the step is 20, -10, giving 34 and 28. Had the ignored move shifted
            // the anchor to (110, 95), the result would be 32 and 29.
            expectRecord({34, 28, offX, offY, 120, 90, 1}, (std::string(c.name) + ", then left only").c_str());
        }
    }
}

TEST_F(InputTest, NewValuesAreRoundedToSingleOnlyOnce)
{
    // -0.2f + 8 / 50 in double, rounded once, differs from rounding the
    // quotient first and the sum after it.
    const float perStep = viewState.sceneOffsetX + float(8) / 50.0f;
    const float once = float(double(viewState.sceneOffsetX) + 8 / 50.0);
    // Guards the test itself: if both ways of rounding gave the same float, the check below could
    // not tell them apart.
    ASSERT_NE(perStep, once);
    onButtonDown(100, 100);
    onPointerDrag(108, 100, MK_RBUTTON);
    EXPECT_EQ(viewState.sceneOffsetX, once) << "expected " << once << ", not " << perStep;
}

TEST_F(InputTest, TimerTickTurnsByHalfADegreeAndDraws)
{
    onTimerTick();
    // 30.5 is exact in single precision, so no tolerance is needed.
    EXPECT_EQ(viewState.angleY, 30.5f);
    EXPECT_EQ(viewState.angleX, 30.0f);
    EXPECT_EQ(frames, 1);
}

TEST_F(InputTest, ArrowKeysStepTheCubeAndDrawNothing)
{
    // Kept as a float and widened in the sums below, so each expected value is added in double and
    // rounded once.
    const float step = 0.1f;
    const float x = initialRecord.cubeX, y = initialRecord.cubeY;
    const struct {
        const char* name;
        WPARAM key;
        float cubeX, cubeY;
    } cases[] = {
        {"Left", VK_LEFT, float(double(x) - step), y},
        {"Up", VK_UP, x, float(double(y) + step)},
        {"Right", VK_RIGHT, float(double(x) + step), y},
        {"Down", VK_DOWN, x, float(double(y) - step)},
        // The codes on either side of the arrows, and others.
        {"Home", VK_HOME, x, y},
        {"0x29", 0x29, x, y},
        {"Space", VK_SPACE, x, y},
        {"A", 'A', x, y},
        {"Shift", VK_SHIFT, x, y},
    };
    // Home is 0x24, just before Left at 0x25, and 0x29 comes just after Down at 0x28, so a range
    // check that is off by one at either end would fail here.
    for (const auto& c : cases) {
        SetUp();
        onArrowKey(c.key);
        EXPECT_EQ(viewState.cubeX, c.cubeX) << c.name;
        EXPECT_EQ(viewState.cubeY, c.cubeY) << c.name;
        EXPECT_EQ(viewState.angleY, initialRecord.angleY) << c.name;
        EXPECT_EQ(viewState.sceneOffsetX, initialRecord.sceneOffsetX) << c.name;
        EXPECT_EQ(frames, 0) << c.name << ": keys leave drawing to the next tick";
    }

    // The step is 0.1 in single precision: from this cubeX, adding the double
    // 0.1 would round to a different float.
    viewState.cubeX = 0x1.99999cp-4f;
    // The start is one float above 0.1f. With the float step the exact sum, 0x1.99999bp-3, lies
    // halfway between two floats and goes to the even one, 0x1.99999cp-3; with the double 0.1 it
    // falls just short of halfway and rounds down to 0x1.99999ap-3.
    ASSERT_NE(float(double(viewState.cubeX) + double(step)), float(double(viewState.cubeX) + 0.1));
    onArrowKey(VK_RIGHT);
    EXPECT_EQ(viewState.cubeX, float(0x1.99999cp-4 + double(step)));
}

}  // namespace
