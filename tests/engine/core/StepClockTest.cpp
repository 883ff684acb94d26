// The fixed game step against presentation rates: exact step counts at
// common display rates, no drift over long runs, a capped catch-up after a
// stall, and the wait until the next step.

#include "engine/core/StepClock.h"

#include <gtest/gtest.h>

using eng::StepClock;

TEST(StepClock, EveryDisplayRateRunsSixtyStepsPerSecondWithoutDrift) {
    for (const std::uint64_t hz : {30u, 50u, 60u, 75u, 90u, 120u, 144u, 240u}) {
        StepClock clock(hz);
        std::uint64_t steps = 0;
        // Ten minutes of frames, one tick each: after frame k exactly
        // floor(k * 60 / hz) steps have run, never one early or late.
        for (std::uint64_t frame = 1; frame <= hz * 600; ++frame) {
            steps += static_cast<std::uint64_t>(clock.Advance(1));
            ASSERT_EQ(steps, frame * 60 / hz) << hz << " Hz, frame " << frame;
        }
        EXPECT_EQ(clock.DroppedSteps(), 0u) << hz << " Hz";
    }
}

TEST(StepClock, UnevenCounterFramesAddUpToTheElapsedTime) {
    // A nanosecond counter with frames of 8,333,333 or 8,333,334 ns (120 Hz).
    StepClock clock(1'000'000'000);
    std::uint64_t steps = 0;
    std::uint64_t elapsed = 0;
    for (int frame = 1; frame <= 120 * 60; ++frame) {
        const std::uint64_t ticks = frame % 3 == 0 ? 8'333'334 : 8'333'333;
        elapsed += ticks;
        steps += static_cast<std::uint64_t>(clock.Advance(ticks));
        ASSERT_EQ(steps, elapsed * 60 / 1'000'000'000) << "frame " << frame;
    }
    EXPECT_EQ(steps, 3600u);
}

TEST(StepClock, AStallCatchesUpAtMostATenthOfASecond) {
    struct Case {
        std::uint64_t ticks; // at 1000 ticks per second
        int steps;
        std::uint64_t dropped;
    };
    for (const Case c :
         {Case{100, 6, 0}, Case{250, 6, 9}, Case{5000, 6, 294}, Case{1'000'000'000'000, 6, 59'999'999'994}}) {
        StepClock clock(1000);
        EXPECT_EQ(clock.Advance(c.ticks), c.steps) << c.ticks;
        EXPECT_EQ(clock.DroppedSteps(), c.dropped) << c.ticks;
        // Afterwards the clock runs on normally.
        EXPECT_EQ(clock.Advance(17), 1) << c.ticks;
    }
}

TEST(StepClock, TheNextStepIsDueAfterTheTicksItNames) {
    StepClock clock(1000);
    EXPECT_EQ(clock.Advance(5), 0);
    for (int i = 0; i < 50; ++i) {
        const std::uint64_t wait = clock.TicksToNextStep();
        ASSERT_GT(wait, 0u);
        if (wait > 1) {
            StepClock early = clock;
            EXPECT_EQ(early.Advance(wait - 1), 0) << i;
        }
        ASSERT_EQ(clock.Advance(wait), 1) << i;
    }
    clock.Reset();
    EXPECT_EQ(clock.TicksToNextStep(), 17u); // ceil(1000 / 60)
}
