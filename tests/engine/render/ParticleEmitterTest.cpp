/*
 * Drives a ParticleEmitter frame by frame at a fixed 1/60 s and checks how many particles live and
 * how they look as time passes. Each test fills a ParticleSettings, often through Burst, builds an
 * emitter, calls Play and then Step, since updates before Play emit nothing. Minimum and maximum
 * are set equal where a test depends on an exact lifetime, speed or size, which leaves the counts
 * to simple frame arithmetic.
 */
#include "engine/render/ParticleEmitter.h"

#include <gtest/gtest.h>

namespace {

const glm::quat kIdentity{1, 0, 0, 0};

// One burst at time 0; the cap of 100 is above the counts used here except the 500 of the capacity
// test, which sets its own.
eng::ParticleSettings Burst(int count) {
    eng::ParticleSettings s;
    s.bursts.push_back({0.0f, count});
    s.lifetimeMin = s.lifetimeMax = 0.5f;
    s.maxParticles = 100;
    return s;
}

void Step(eng::ParticleEmitter& e, int frames) {
    for (int i = 0; i < frames; ++i)
        e.Update(1.0f / 60.0f, {0, 0, 0}, kIdentity);
}

TEST(ParticleEmitter, BurstEmitsOnceOnTheFirstStepAndParticlesDieWithTheirLifetime) {
    eng::ParticleSettings s = Burst(20);
    s.duration = 0.5f;
    eng::ParticleEmitter e(s);
    Step(e, 1);
    EXPECT_TRUE(e.Particles().empty()); // not playing yet
    e.Play();
    Step(e, 1);
    EXPECT_EQ(e.Particles().size(), 20u);
    Step(e, 25); // 26 frames < 0.5 s
    EXPECT_EQ(e.Particles().size(), 20u);
    // 36 frames are 0.6 s, past the 0.5 s lifetime.
    Step(e, 10);
    EXPECT_TRUE(e.Particles().empty());
    EXPECT_FALSE(e.IsAlive()); // the half-second effect has ended too
}

TEST(ParticleEmitter, TimedBurstsAndRateFollowTheClock) {
    eng::ParticleSettings s;
    s.duration = 1.0f;
    s.rateOverTime = 30.0f;
    s.bursts = {{0.5f, 5}};
    s.lifetimeMin = s.lifetimeMax = 10.0f;
    s.maxParticles = 1000;
    eng::ParticleEmitter e(s);
    e.Play();
    // 29 frames are 0.483 s, and 0.483 x 30 gives 14.5; two more reach 0.517 s, past the burst.
    Step(e, 29); // just under 0.5 s: ~14 from the rate
    EXPECT_NEAR(static_cast<int>(e.Particles().size()), 14, 1);
    Step(e, 2); // the burst at 0.5 s
    EXPECT_NEAR(static_cast<int>(e.Particles().size()), 15 + 5, 1);
    Step(e, 60); // past the duration: emission stops at 30 + 5
    EXPECT_NEAR(static_cast<int>(e.Particles().size()), 35, 1);
    EXPECT_FALSE(e.IsPlaying());
}

TEST(ParticleEmitter, CapacityLimitsTheBurstAndStopClearsOnRequest) {
    eng::ParticleSettings s = Burst(500);
    s.maxParticles = 64;
    eng::ParticleEmitter e(s);
    e.Play();
    Step(e, 1);
    EXPECT_EQ(e.Particles().size(), 64u);
    e.Stop();
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_EQ(e.Particles().size(), 64u); // stopping lets them fly out
    e.Stop(true);
    EXPECT_TRUE(e.Particles().empty());
}

TEST(ParticleEmitter, GravitySizeAndColourOverLife) {
    eng::ParticleSettings s = Burst(1);
    s.speedMin = s.speedMax = 0.0f;
    s.shapeRadius = 0.0f;
    s.gravityScale = 1.0f;
    s.lifetimeMin = s.lifetimeMax = 2.0f;
    s.sizeMin = s.sizeMax = 1.0f;
    s.endSizeScale = 0.0f;
    s.startColor = {1, 0, 0, 1};
    s.endColor = {0, 0, 1, 0};
    eng::ParticleEmitter e(s);
    e.Play();
    Step(e, 1);  // born this step, age 1/60
    Step(e, 59); // one second old
    ASSERT_EQ(e.Particles().size(), 1u);
    const eng::Particle& p = e.Particles()[0];
    // The tolerance of 0.2 exceeds one frame of gravity, 9.81 / 60 = 0.16, so it does not matter
    // whether the birth step already accelerates.
    EXPECT_NEAR(p.velocity.y, -9.81f * (59.0f / 60.0f + 1.0f / 60.0f), 0.2f);
    EXPECT_LT(p.position.y, -4.0f);
    EXPECT_NEAR(e.SizeOf(p), 0.5f, 0.02f);
    EXPECT_NEAR(e.ColorOf(p).r, 0.5f, 0.02f);
    EXPECT_NEAR(e.ColorOf(p).b, 0.5f, 0.02f);
}

TEST(ParticleEmitter, LoopingRestartsItsBursts) {
    eng::ParticleSettings s = Burst(3);
    s.duration = 0.5f;
    s.looping = true;
    s.lifetimeMin = s.lifetimeMax = 10.0f;
    eng::ParticleEmitter e(s);
    e.Play();
    // Cycles begin at 0, 0.5 and 1.0 s; the 61st frame puts the clock clear of 1.0 despite
    // rounding.
    Step(e, 61); // 1.0167 s: three cycles begun
    EXPECT_EQ(e.Particles().size(), 9u);
    EXPECT_TRUE(e.IsPlaying());
}

TEST(ParticleEmitter, SameSeedSameParticles) {
    eng::ParticleEmitter a(Burst(5));
    eng::ParticleEmitter b(Burst(5));
    // Seeding comes before Play, so the burst of the first step draws from the same sequence in
    // both.
    a.Seed(42);
    b.Seed(42);
    a.Play();
    b.Play();
    Step(a, 3);
    Step(b, 3);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
}

} // namespace
