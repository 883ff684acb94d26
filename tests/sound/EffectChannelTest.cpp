// Effect channels: which channel a request takes, the request gate, and stops.

#include <limits>

#include "SoundTestFixture.h"

namespace Velto::test {
namespace {

// Drives PlaySe and the stop calls on a manager with four effect channels and checks which channel
// each sound lands on and when it is let go. The constructor preloads all five clips, so a request
// that passes the gate and has no delay is playing when PlaySe returns, and the tests can look at
// it without running a frame. Fades, delays and StopSe take effect only as updates run, so those
// tests count frames of 1/60 s.
class EffectChannelTest : public SoundTest {
protected:
    EffectChannelTest() {
        WriteClip("a", 1.0);
        WriteClip("b", 0.4); // due to end first
        WriteClip("c", 2.0);
        WriteClip("d", 1.5);
        WriteClip("e", 1.0);
        manager = CreateManager();
        Preload(*manager, {"a", "b", "c", "d", "e"});
    }
    SoundManager* manager = nullptr;
};

// With all channels busy, e takes the one with the least time left: b on channel 1 has 0.4 s,
// against 1.0, 2.0 and 1.5 s for a, c and d.
TEST_F(EffectChannelTest, FillsChannelsInOrderThenReusesTheEarliestEnding) {
    for (const char* name : {"a", "b", "c", "d"})
        manager->PlaySe(name);
    EXPECT_EQ(SeChannelOf(*manager, "a"), 0);
    EXPECT_EQ(SeChannelOf(*manager, "b"), 1);
    EXPECT_EQ(SeChannelOf(*manager, "c"), 2);
    EXPECT_EQ(SeChannelOf(*manager, "d"), 3);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(Access::Se(*manager, i).Playing()) << i;

    manager->PlaySe("e");
    EXPECT_EQ(SeChannelOf(*manager, "e"), 1);
    EXPECT_EQ(SeChannelOf(*manager, "b"), -1);
    EXPECT_EQ(SeChannelOf(*manager, "a"), 0);
    EXPECT_EQ(SeChannelOf(*manager, "c"), 2);
    EXPECT_EQ(SeChannelOf(*manager, "d"), 3);
}

// A loop has no end to wait for, so none of the four channels may be taken over, whether the fifth
// request is a one-shot or a loop.
TEST_F(EffectChannelTest, FourLoopsDropTheFifthRequest) {
    for (const char* name : {"a", "b", "c", "d"})
        manager->PlaySe(name, 0.0f, true);
    manager->PlaySe("e");
    manager->PlaySe("e", 0.0f, true);
    EXPECT_EQ(SeChannelOf(*manager, "e"), -1);
    RunFrames(3);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Access::Se(*manager, i).Playing()) << i;
        EXPECT_TRUE(Access::Se(*manager, i).Looping()) << i;
    }
}

TEST_F(EffectChannelTest, StopSameRestartsOnTheSameChannelEvenWithIdleOnes) {
    manager->PlaySe("a");
    manager->PlaySe("b");
    // Ten frames are about 0.17 s, enough to tell a restarted sound from one that simply went on.
    RunFrames(10);
    auto* source = Access::Se(*manager, 0).Source();
    ASSERT_GT(source->Time(), 0.1f);

    manager->PlaySe("a");
    EXPECT_EQ(SeChannelOf(*manager, "a"), 0);
    // Channels 2 and 3 are idle, yet the count stays at 2: the request reused the channel that
    // already had the sound.
    EXPECT_EQ(BusySeChannels(*manager), 2);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);

    // Without stopSame the same sound takes another channel.
    manager->PlaySe("a", 0.0f, false, false);
    EXPECT_EQ(BusySeChannels(*manager), 3);
}

TEST_F(EffectChannelTest, GateIgnoresMutedAndSilentRequests) {
    struct Case {
        float master, se, volume;
        bool muted;
        bool plays;
    };
    // The gate adds master, effect and request volume and lets through only sums above -80 dB: -50
    // - 30 = -80 is dropped, -50 - 29.9 = -79.9 plays. Single values don't matter, so -100 + 30 =
    // -70 plays too. Muting drops the request at any volume.
    const Case cases[] = {
        {0, 0, 0, false, true},     {-50, -30, 0, false, false}, {-50, -29.9f, 0, false, true},
        {0, 0, -80, false, false},  {10, 0, -89, false, true},   {0, 0, 0, true, false},
        {0, -100, 30, false, true}, {0, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        // Each case starts with no busy channel, so the count after the request is 0 or 1 for that
        // request alone.
        manager->StopAllSe();
        manager->SetMasterVolume(c.master);
        manager->SetSeVolume(c.se);
        manager->SetMuted(c.muted);
        manager->PlaySe("a", c.volume);
        EXPECT_EQ(BusySeChannels(*manager), c.plays ? 1 : 0)
            << c.master << " " << c.se << " " << c.volume << " muted " << c.muted;
    }
    // The volume settings read back what was written.
    manager->SetMasterVolume(-2.0f);
    manager->SetSeVolume(-7.0f);
    manager->SetBgmVolume(-3.0f);
    EXPECT_EQ(manager->MasterVolume(), -2.0f);
    EXPECT_EQ(manager->SeVolume(), -7.0f);
    EXPECT_EQ(manager->BgmVolume(), -3.0f);
    // The last case left the manager muted, and writing the volumes does not change that.
    EXPECT_TRUE(manager->Muted());
}

TEST_F(EffectChannelTest, MutingKeepsPlayingSoundsAtTheirLevel) {
    manager->SetSeVolume(-6.0f);
    manager->PlaySe("c", -4.0f);
    manager->SetMuted(true);
    // Muting acts on new requests only: d never gets a channel, while c goes on at 0 - 6 - 4 = -10
    // dB.
    manager->PlaySe("d");
    RunFrames(5);
    EXPECT_EQ(SeChannelOf(*manager, "d"), -1);
    auto& channel = Access::Se(*manager, 0);
    EXPECT_TRUE(channel.Playing());
    EXPECT_NEAR(channel.Source()->Volume(), Access::FromDecibel(-10.0f), 1e-6);
}

TEST_F(EffectChannelTest, StopSeStopsAtTheNextUpdateNotWithinTheCall) {
    manager->PlaySe("a");
    manager->PlaySe("b");
    RunFrames(2);
    manager->StopSe("a");
    auto& channel = Access::Se(*manager, 0);
    // StopSe only marks the channel; the source is stopped and the name cleared in the update that
    // follows.
    EXPECT_TRUE(channel.Playing());
    EXPECT_TRUE(channel.Source()->IsPlaying());
    RunFrames(1);
    EXPECT_FALSE(channel.Busy());
    EXPECT_FALSE(channel.Source()->IsPlaying());
    EXPECT_EQ(channel.ClipName(), std::nullopt);
    EXPECT_TRUE(Access::Se(*manager, 1).Playing()); // the other sound goes on
}

// A stop without a fade to run (no time, or nothing above silence) stops the
// channel at its next update; it never fades forever or forms NaN.
TEST_F(EffectChannelTest, StopWithoutAFadeToRunStopsAtTheNextUpdate) {
    struct Case {
        float duration;
        float master, volume; // volume below silence, made audible by the master volume
    };
    // The last two cases pass the gate at 20 - 90 = -70 and 20 - 80 = -60 dB, but their own volume
    // is already at or below -80 dB, so a fade has no distance to cover. The tiny duration 1e-45
    // is positive, yet dividing by it overflows to infinity.
    const Case cases[] = {
        {0.0f, 0, 0},   {-1.0f, 0, 0},   {std::numeric_limits<float>::quiet_NaN(), 0, 0},
        {1e-45f, 0, 0}, {1.0f, 20, -90}, {1.0f, 20, -80},
    };
    for (const Case& c : cases) {
        manager->StopAllSe();
        manager->SetMasterVolume(c.master);
        // A looping sound can't end by itself, so a free channel afterwards is the work of the
        // stop.
        manager->PlaySe("a", c.volume, true);
        auto& channel = Access::Se(*manager, 0);
        ASSERT_TRUE(channel.Playing());
        manager->StopSe("a", c.duration);
        engine.RunFrame(0.0); // an update with no time does not divide the fade by it
        EXPECT_FALSE(channel.Busy()) << c.duration << " " << c.volume;
        EXPECT_FALSE(std::isnan(channel.FadedVolume()));
    }
}

TEST_F(EffectChannelTest, StopSeWithADurationFadesToSilenceThenStops) {
    manager->PlaySe("c", -10.0f);
    auto& channel = Access::Se(*manager, 0);
    manager->StopSe("c", 0.5f); // -10 to -80 dB: 140 dB/s
    RunFrames(15);
    // After 15 frames, 0.25 s, the fade has covered 35 dB: -10 - 35 = -45.
    EXPECT_NEAR(channel.FadedVolume(), -45.0f, 0.01f);
    EXPECT_NEAR(channel.Source()->Volume(), Access::FromDecibel(-45.0f), 1e-5);
    // Frame 29 is the last one clearly above silence, at about -77.7 dB. The fade reaches -80 dB
    // at frame 30, and one more frame leaves room for rounding.
    RunFrames(14);
    EXPECT_TRUE(channel.Playing());
    RunFrames(2);
    EXPECT_FALSE(channel.Busy());
}

TEST_F(EffectChannelTest, DelayedEffectStartsOneUpdateAfterItsDelayRanOut) {
    manager->PlaySe("a", 0.0f, false, true, 1.0f, 0.24f);
    auto& channel = Access::Se(*manager, 0);
    // 0 stands for not started, which is why frames count from 1; it also remains if the sound
    // never starts within 30 frames.
    int startedAt = 0;
    for (int frame = 1; frame <= 30 && !startedAt; ++frame) {
        RunFrames(1);
        if (channel.Playing()) startedAt = frame;
    }
    // 0.24 s runs out in update 15 (14/60 < 0.24 < 15/60); the update after it starts the sound.
    EXPECT_EQ(startedAt, 16);
}

TEST_F(EffectChannelTest, StopAllLoopSeStopsOnlyLoopsAndStopAllSeEverything) {
    manager->PlaySe("a", 0.0f, true);
    manager->PlaySe("b");
    manager->PlaySe("c", 0.0f, true);
    // Unlike StopSe, this frees the channels within the call: the names are gone with no frame run
    // in between.
    manager->StopAllLoopSe();
    EXPECT_EQ(SeChannelOf(*manager, "a"), -1);
    EXPECT_EQ(SeChannelOf(*manager, "c"), -1);
    EXPECT_EQ(SeChannelOf(*manager, "b"), 1);
    manager->StopAllSe();
    EXPECT_EQ(BusySeChannels(*manager), 0);
}

TEST_F(EffectChannelTest, AOneShotFreesItsChannelWhenItEnds) {
    manager->PlaySe("b"); // 0.4 s
    auto& channel = Access::Se(*manager, 0);
    // 20 frames are 0.33 s, short of the 0.4 s clip, and the 30 reached below are 0.5 s, past its
    // end.
    RunFrames(20);
    EXPECT_TRUE(channel.Playing());
    RunFrames(10);
    EXPECT_FALSE(channel.Busy());
    EXPECT_EQ(channel.ClipName(), std::nullopt);
}

} // namespace
} // namespace Velto::test
