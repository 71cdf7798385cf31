#include "scene_math.h"

#include <gtest/gtest.h>

// The tests' projection is only worth trusting if it agrees with facts about
// the scene that need no matrices at all.
TEST(SceneMath, OriginOfAnUnshiftedSceneLandsInTheWindowCentre)
{
    scene::View v;
    v.sceneOffsetX = 0;
    const scene::Pixel p = scene::project(v, {0, 0, 0});
    EXPECT_NEAR(p.x, 400, 1e-9) << "case: origin, expected x 400, got " << p.x;
    EXPECT_NEAR(p.y, 300, 1e-9) << "case: origin, expected y 300, got " << p.y;
}

TEST(SceneMath, NearPlaneHalfWidthMapsToTheWindowEdge)
{
    // A point in eye space at x = 0.1 * d / 0.3, depth d, lies on the right edge.
    scene::View v;
    v.sceneOffsetX = 0;
    v.angleX = v.angleY = 0;
    const double d = 10;  // the scene origin is 10 in front of the camera
    const scene::Pixel p = scene::project(v, {0.1 * d / 0.3, 0, 0});
    EXPECT_NEAR(p.x, 800, 1e-9) << "expected the right edge, got " << p.x;
}

TEST(SceneMath, CameraCrossesTheFloorWhereTheSpinSaysItDoes)
{
    // From the initial record the camera goes under the floor between about
    // 91.15 and 271.15 degrees of turn.
    scene::View v;
    for (double a : {91.0, 271.3}) {
        v.angleY = a;
        EXPECT_GT(scene::cameraInScene(v).y, 0) << "angleY " << a;
    }
    for (double a : {91.3, 180.0, 271.0}) {
        v.angleY = a;
        EXPECT_LT(scene::cameraInScene(v).y, 0) << "angleY " << a;
    }
}
