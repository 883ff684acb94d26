#include "engine/core/Format.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>

using namespace eng;

TEST(SmoothDamp, MatchesTheFormulaWorkedByHand) {
    // T = 0.5, dt = 0.1: w = 4, x = 0.4, e = 1/(1 + 0.4 + 0.0768 + 0.01504) = 0.670224...
    float v = 0;
    float r = SmoothDamp(0, 10, v, 0.5f, 0.1f);
    const double e = 1.0 / (1.0 + 0.4 + 0.48 * 0.16 + 0.235 * 0.064);
    const double k = (0 + 4.0 * -10.0) * 0.1;
    EXPECT_NEAR(r, 10 + (-10 + k) * e, 1e-4);
    EXPECT_NEAR(v, (0 - 4.0 * k) * e, 1e-4);
    // Passing the target clamps onto it and zeroes the velocity.
    float v2 = 100;
    EXPECT_FLOAT_EQ(SmoothDamp(9.9f, 10, v2, 0.5f, 0.1f), 10);
    EXPECT_FLOAT_EQ(v2, 0);
    // A smoothing time of 0 is treated as 0.0001, never a division by zero.
    float v3 = 0;
    EXPECT_TRUE(std::isfinite(SmoothDamp(0, 1, v3, 0, 0.016f)));
}

TEST(RandomDraws, StayInTheirRanges) {
    Random::Seed(42);
    bool sawLow = false;
    for (int i = 0; i < 20000; ++i) {
        int k = Random::Range(3, 6);
        ASSERT_GE(k, 3);
        ASSERT_LT(k, 6);
        sawLow |= k == 3;
        float f = Random::Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(7, 2), 7);
    // Scripted draws reach both ends of the float range; an integer draw never returns b.
    float script[] = {1.0f, 0.0f, 1.0f};
    int index = 0;
    struct Ctx {
        float* s;
        int* i;
    } ctx{script, &index};
    Random::SetSource(
        [](void* c) {
            auto* x = static_cast<Ctx*>(c);
            return x->s[(*x->i)++];
        },
        &ctx);
    EXPECT_EQ(Random::Value(), 1.0f);
    EXPECT_EQ(Random::Value(), 0.0f);
    EXPECT_EQ(Random::Range(0, 10), 9);
    Random::ClearSource();
}

// A seed draws the same integers with every standard library (phones and the
// browser build use libc++, whose uniform_int_distribution draws others):
// these are the draws of seed 7, one after the other, as Linux builds made
// them with libstdc++'s distribution.
TEST(RandomDraws, ASeedDrawsTheSameIntegersOnEveryPlatform) {
    struct Draw {
        int a, b, expected;
    };
    const Draw draws[] = {
        {0, 2, 1},
        {0, 5, 4},
        {-3, 4, -3},
        {0, 1000, 891},
        {INT_MIN, INT_MAX, -1540726905},
        {0, 2, 0},
        {-1000000, 1000000, 665045},
        {0, INT_MAX, 1934261018},
    };
    Random::Seed(7);
    for (const Draw& d : draws)
        EXPECT_EQ(Random::Range(d.a, d.b), d.expected) << d.a << ".." << d.b;
}

TEST(Euler, YawTurnsForwardTowardRightAndRoundTrips) {
    Quat q = EulerToQuat({0, 90, 0});
    Vec3 f = q * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1, 1e-6);
    EXPECT_NEAR(f.z, 0, 1e-6);
    Vec3 pitchDown = EulerToQuat({30, 0, 0}) * Vec3(0, 0, 1);
    EXPECT_LT(pitchDown.y, 0);
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 10, 300}};
    for (const Vec3& e : cases) {
        Vec3 back = QuatToEuler(EulerToQuat(e));
        Quat a = EulerToQuat(e), b = EulerToQuat(back);
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1, 1e-5) << e.x << " " << e.y << " " << e.z;
    }
}

// The order is yaw, then pitch, then roll (R = Ry * Rx * Rz), exactly as
// the product of the three axis rotations, zero angles included.
TEST(Euler, EqualsTheProductOfItsAxisRotations) {
    const Vec3 cases[] = {{0, 0, 0},    {0, 0, 30},   {45, 0, 0},  {0, -90, 0},
                          {10, 20, 30}, {0, 15, -40}, {200, 0, 5}, {-0.0f, 60, 0}};
    constexpr float kRad = 0.01745329251994329577f; // as the engine converts degrees
    for (const Vec3& e : cases) {
        const Quat expected = glm::angleAxis(e.y * kRad, Vec3(0, 1, 0)) *
                              glm::angleAxis(e.x * kRad, Vec3(1, 0, 0)) *
                              glm::angleAxis(e.z * kRad, Vec3(0, 0, 1));
        const Quat q = EulerToQuat(e);
        EXPECT_EQ(q.w, expected.w) << e.x << " " << e.y << " " << e.z;
        EXPECT_EQ(q.x, expected.x) << e.x << " " << e.y << " " << e.z;
        EXPECT_EQ(q.y, expected.y) << e.x << " " << e.y << " " << e.z;
        EXPECT_EQ(q.z, expected.z) << e.x << " " << e.y << " " << e.z;
    }
    EXPECT_TRUE(std::isnan(EulerToQuat({std::nanf(""), 0, 0}).w));
}

TEST(CheckedConversions, RefuseNaNAndOutOfRange) {
    EXPECT_FALSE(CheckedTruncToInt(std::nan("")).has_value());
    EXPECT_FALSE(CheckedTruncToInt(1e20).has_value());
    EXPECT_EQ(CheckedTruncToInt(-2.7).value(), -2);
    EXPECT_EQ(CheckedFloorToInt(-2.2).value(), -3);
}

TEST(FormatText, ReplacesIndexedPlaceholders) {
    EXPECT_EQ(Format("Level {0}", 3), "Level 3");
    EXPECT_EQ(Format("{1}-{0}-{2}", "a", "b"), "b-a-{2}");
}
