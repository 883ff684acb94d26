/*
 * Checks the easing curves in two ways against one table of points: directly through EaseValue,
 * and through a float tween advanced frame by frame. The ends of each listed curve are checked
 * apart from the table, because they must be exact.
 */
#include "engine/tween/Ease.h"

#include "TweenFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace eng;

namespace {

// expected is the share of the change done at the share t of the time. It may lie outside 0 to 1,
// as the Back and Elastic rows show. The tween test turns t into a frame count, so t has to fall
// on a whole frame of 60: 0.25, 0.5 and 0.75 give 15, 30 and 45.
struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

// Values worked out by hand from the curves' closed forms.
const std::vector<EaseCase> kCases = {
    {Ease::Linear, 0.25f, 0.25f},
    {Ease::InSine, 0.5f, 0.2928932f},
    {Ease::OutSine, 0.5f, 0.7071068f},
    {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.75f, 0.9375f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuart, 0.5f, 0.9375f},
    {Ease::InOutQuart, 0.25f, 0.03125f},
    {Ease::InExpo, 0.5f, 0.03125f},
    {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::OutBack, 0.75f, 1.0641365f},
    {Ease::InOutBack, 0.25f, -0.0996818f},
    {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f},
    {Ease::InOutElastic, 0.25f, 0.0119694f},
    {Ease::InBounce, 0.5f, 0.234375f},
    {Ease::OutBounce, 0.25f, 0.4726563f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InOutBounce, 0.25f, 0.1171875f},
};

// Listed by hand, so a curve added to Ease is not covered by the end point test until it is added
// here.
const std::vector<Ease> kAllEases = {
    Ease::Linear,     Ease::InSine,       Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
    Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,    Ease::OutQuart,     Ease::InOutQuart, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InBack,       Ease::OutBack,    Ease::InOutBack, Ease::InElastic,
    Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,   Ease::OutBounce, Ease::InOutBounce,
};

TEST(EaseTest, CurvesAtChosenPoints) {
    for (const auto& c : kCases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 2e-6f) << EaseName(c.ease) << " at " << c.t;
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneAndClampsItsInput) {
    for (Ease e : kAllEases) {
        // Compared without tolerance: a curve that ended only near 1 would leave a tween just off
        // its end value.
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f) << EaseName(e);
        EXPECT_EQ(EaseValue(e, -3.0f), 0.0f) << EaseName(e);
        EXPECT_EQ(EaseValue(e, 7.0f), 1.0f) << EaseName(e);
        EXPECT_EQ(EaseValue(e, std::nanf("")), 0.0f) << EaseName(e);
    }
}

class EasedTweenTest : public TweenFixture {};

// A float tween from 2 to 12 over one second, read at the frames where the
// chosen points fall (15, 30, 45 frames of 1/60 s).
TEST_F(EasedTweenTest, FloatTweenFollowsItsEaseFrameByFrame) {
    for (const auto& c : kCases) {
        float value = 2.0f;
        auto tween = TweenFloat([&value] { return value; }, [&value](float v) { value = v; }, 12.0f, 1.0f);
        tween->SetEase(c.ease);
        Frames(static_cast<int>(std::lround(c.t * 60)));
        // OutQuad at 0.5 gives 2 + 10 * 0.75 = 9.5. InBack at 0.5 gives about 1.12, below the
        // starting 2, so the tween must not clamp the eased value.
        EXPECT_NEAR(value, 2.0f + 10.0f * c.expected, 1e-4f) << EaseName(c.ease) << " at " << c.t;
        // The setter writes to value by reference, so the tween has to stop before this pass of
        // the loop ends.
        tween->Kill();
    }
}

TEST_F(EasedTweenTest, DefaultEaseIsOutQuad) {
    float value = 0.0f;
    auto tween = TweenFloat([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, 1.0f);
    EXPECT_EQ(tween->GetEase(), Ease::OutQuad);
    Frames(30);
    EXPECT_NEAR(value, 0.75f, 1e-5f);
}

} // namespace
