// The picture after whole turns of spin is the picture before them: frames
// rendered by the real renderer into a real window and compared pixel by
// pixel.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "gl_window.h"
#include "view/input.h"
#include "view/view_state.h"

namespace {

const int width = 200, height = 150;

// The frame just presented.
std::vector<std::uint8_t> lastFrame() { return glwin::readFrame().rgba; }

std::size_t differingPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

class SpinPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { opened = glwin::open(width, height); }
    static void TearDownTestSuite() { glwin::close(); }
    void SetUp() override
    {
        ASSERT_TRUE(opened) << "expected a window with a GL context, got none (is DISPLAY set?)";
        const ViewState start = {-0.2f, 0.0f, 30.0f, 30.0f, 0.0f, 0.9f, width, height, 0, 0};
        viewState = start;
    }
    // The picture one tick after the angle the tick starts from.
    static std::vector<std::uint8_t> tickFrom(float angleY)
    {
        viewState.angleY = angleY;
        onTimerTick();
        return lastFrame();
    }
    static bool opened;
};
bool SpinPicture::opened;

TEST_F(SpinPicture, WholeTurnsOfSpinGiveThePictureOfNone)
{
    const std::vector<std::uint8_t> at30_5 = tickFrom(30.0f);
    ASSERT_NE(differingPixels(at30_5, std::vector<std::uint8_t>(at30_5.size(), 0)), 0u)
        << "expected the scene in the frame, it is all black";
    ASSERT_NE(differingPixels(at30_5, tickFrom(31.0f)), 0u) << "expected half a degree to change the picture";

    // 2^23 - 0.5 and the largest exact angles above 2^23 sit on whole turns
    // of 30 + k * 360; where an angle that only grew would stop, these go on.
    const struct {
        const char* name;
        float start;
    } cases[] = {
        {"k = 1", 30.0f + 360.0f},
        {"k = 23301, just under 2^23", 30.0f + 23301 * 360.0f},
        {"k = 23302, just over 2^23", 30.0f + 23302 * 360.0f},
        {"k = 46600, just under 2^24", 30.0f + 46600 * 360.0f},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> frame = tickFrom(c.start);
        EXPECT_EQ(viewState.angleY, 30.5f) << c.name << ": expected the tick to store 30.5";
        EXPECT_EQ(differingPixels(frame, at30_5), 0u)
            << c.name << ": expected the picture of 30.5 degrees, pixels differ";
    }
}

TEST_F(SpinPicture, TicksAroundAFullTurnComeBackToTheSamePicture)
{
    viewState.angleY = 30.0f;
    onTimerTick();
    const std::vector<std::uint8_t> first = lastFrame();
    for (int i = 0; i < 720; i++)
        onTimerTick();
    EXPECT_EQ(viewState.angleY, 30.5f) << "expected 720 ticks of 0.5 degrees to come back exactly";
    EXPECT_EQ(differingPixels(lastFrame(), first), 0u) << "expected the same picture after a full turn";
}

TEST_F(SpinPicture, ADragOfAWholeTurnGivesThePictureOfNone)
{
    const std::vector<std::uint8_t> before = tickFrom(29.5f);
    onButtonDown(0, 0);
    onPointerDrag(1800, 0, MK_LBUTTON);  // 1800 pixels at 0.2 degrees
    EXPECT_EQ(viewState.angleY, 30.0f) << "expected a 1800-pixel drag to turn by exactly 360 degrees";
    EXPECT_EQ(differingPixels(lastFrame(), before), 0u) << "expected the same picture after a dragged full turn";
}

}  // namespace
