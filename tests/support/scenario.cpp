/*
 * Judges pictures against the model scene. Taking a look fills in a shot and its times, and
 * fitting it to an expected scene stores the best turn in the same look. The comparisons between
 * looks, and with a wrong scene, read that stored fit, so a look must have been through
 * `expectScene` first.
 */
#include "scenario.h"

namespace scenario {

// At 0.5 degrees a tick, 20 degrees a second is one tick every 25 ms; half a second allows 20 *
// 0.5 + 1 = 11 degrees.
double mostSpin(double seconds) { return 20 * seconds + 1; }

Scene Scenario::initialScene() const { return picture::startingScene(clientWidth(), clientHeight()); }

Scene Scenario::movedScene() const
{
    Scene s = initialScene();
    s.view.sceneOffsetX += 1.2;
    // Both shifts are 0.02 a pixel, 60 giving 1.2 and 40 giving 0.8; the sign turns because Y
    // points up in the scene.
    s.view.sceneOffsetY -= 0.8;
    return s;
}

Scene Scenario::tiltedScene() const
{
    Scene s = initialScene();
    // The 60 degrees about Y are left out, since the fit searches for that turn itself.
    s.view.angleX += 10;
    return s;
}

void Scenario::expectScene(Look& l, const Scene& s, const std::string& what)
{
    // Stored before the verdict, so later comparisons have a turn to read even after a misfit,
    // which doesn't end the test.
    l.fit = picture::fitSpin(l.shot, s);
    const double agreement = l.fit.verdict.agreement();
    if (agreement >= fits)
        return;
    ADD_FAILURE() << what << ": expected the picture of " << picture::describe(s) << " at some turn; best turn "
                  << l.fit.angleY << " fits " << agreement << " of " << l.fit.verdict.checked << " pixels"
                  << l.fit.verdict.examples << "\npicture: " << keep(l.shot);
}

void Scenario::look(Look& l, const Scene& s, const std::string& what)
{
    // Returns before a picture that never came is judged. It leaves only this function: a caller
    // that must stop too has to check for the fatal failure itself.
    ASSERT_NO_FATAL_FAILURE(take(l, what));
    expectScene(l, s, what);
}

void Scenario::expectWorseFit(const Look& l, const Scene& wrong, const std::string& what)
{
    const double right = l.fit.verdict.agreement();
    const double other = picture::fitSpin(l.shot, wrong).verdict.agreement();
    EXPECT_LT(other, right - 0.01) << what << ": expected a clearly worse fit than " << right << ", got " << other;
}

double Scenario::turned(const Look& before, const Look& after, double extra) const
{
    // For looks 1 s apart and an `extra` of -60, the turn is sought between -60.6 and -60 + 21 =
    // -39.
    return picture::turn(before.fit.angleY, after.fit.angleY, extra - 0.6, extra + mostSpin(after.to - before.from));
}

void Scenario::expectTurn(const Look& before, const Look& after, double extra, const std::string& what)
{
    const double seconds = after.to - before.from;
    const double t = turned(before, after, extra);
    EXPECT_GE(t, extra - 0.6) << what << ": turn from " << before.fit.angleY << " to " << after.fit.angleY;
    EXPECT_LE(t, extra + mostSpin(seconds))
        << what << ": turn from " << before.fit.angleY << " to " << after.fit.angleY << " in " << seconds << " s";
}

std::string Scenario::keep(const Shot& shot, const std::string& suffix) const
{
    // GoogleTest has a current test only while one runs, so this must not be called outside a
    // test.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return picture::saveFailure(shot, std::string(test->test_suite_name()) + "-" + test->name() + suffix);
}

}  // namespace scenario
