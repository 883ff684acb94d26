// Music: the two alternating channels, fades, overlap and reservations.

#include "SoundTestFixture.h"

namespace Velto::test {
namespace {

// Plays music tracks on two channels that take turns, so that an old track can fade out on one
// while the next waits or already plays on the other. PlayBgm sets the old track's fade-out and
// the new track's volume, fade-in and overlap, and ReserveBgm parks a track until the current one
// has ended. The clips are preloaded, so any wait seen here comes from these settings and not from
// loading. Times are counted in frames of 1/60 s, often with one frame of slack for rounding.
class MusicChannelTest : public SoundTest {
protected:
    MusicChannelTest() {
        WriteClip("A", 3.0);
        WriteClip("B", 3.0);
        WriteClip("short", 0.25);
        manager = CreateManager();
        Preload(*manager, {"A", "B", "short"});
    }
    // The music channel holding `name`, or null.
    Access::Channel* ChannelOf(const std::string& name) {
        // If both channels hold the name, channel 0 is returned, so look a track up before
        // requesting it a second time.
        for (std::size_t i = 0; i < 2; ++i)
            if (Access::Bgm(*manager, i).ClipName() == name) return &Access::Bgm(*manager, i);
        return nullptr;
    }
    // Runs frames until `done` holds; returns how many ran (0 if it never did within `limit`).
    template <class Done> int FramesUntil(Done done, int limit = 600) {
        // The condition is tested after each frame, so one that already holds still costs a frame
        // and returns 1.
        for (int frame = 1; frame <= limit; ++frame) {
            RunFrames(1);
            if (done()) return frame;
        }
        return 0;
    }
    SoundManager* manager = nullptr;
};

TEST_F(MusicChannelTest, SwitchWithDefaultsFadesOutThenStartsTheNewTrack) {
    manager->PlayBgm("A");
    EXPECT_EQ(manager->BgmName(), "A");
    EXPECT_TRUE(manager->BgmPlaying());
    EXPECT_TRUE(manager->BgmLooping());
    RunFrames(3);
    auto* a = ChannelOf("A");

    manager->PlayBgm("B"); // fade-out 0.5 s, overlap 0: B waits 0.5 s
    // The name changes with the request, while A is still fading and B is still silent.
    EXPECT_EQ(manager->BgmName(), "B");
    auto* b = ChannelOf("B");
    ASSERT_NE(b, nullptr);
    RunFrames(15);
    EXPECT_NEAR(a->FadedVolume(), -40.0f, 0.01f); // 0 to -80 dB over 0.5 s
    EXPECT_NEAR(a->Source()->Volume(), Access::FromDecibel(-40.0f), 1e-5);
    EXPECT_FALSE(b->Playing());

    // The 15 frames already run are added, so the bounds count from the PlayBgm call: 0.5 s is 30
    // frames.
    const int stoppedAt = 15 + FramesUntil([&] { return !a->Busy(); });
    EXPECT_GE(stoppedAt, 30);
    EXPECT_LE(stoppedAt, 31);
    const int startedAt = stoppedAt + FramesUntil([&] { return b->Playing(); });
    EXPECT_GE(startedAt, 31);
    EXPECT_LE(startedAt, 32);
    RunFrames(2);
    // Without a fade-in the new track starts at its full level, and 0 dB is a linear volume of 1.
    EXPECT_EQ(b->FadedVolume(), 0.0f);
    EXPECT_FLOAT_EQ(b->Source()->Volume(), 1.0f);
}

TEST_F(MusicChannelTest, CrossFadeStartsTheNewTrackWithTheFadeOut) {
    manager->PlayBgm("A", -6.0f);
    RunFrames(3);
    auto* a = ChannelOf("A");
    // The overlap equals the fade-out of 0.5 s, so no wait is left and B starts within the call.
    manager->PlayBgm("B", -3.0f, true, 0.5f, 0.0f, 0.5f);
    auto* b = ChannelOf("B");
    EXPECT_TRUE(b->Playing());
    EXPECT_TRUE(a->Playing());
    RunFrames(15);
    EXPECT_NEAR(a->FadedVolume(), -43.0f, 0.01f); // -6 to -80 dB over 0.5 s
    EXPECT_EQ(b->FadedVolume(), -3.0f);
    EXPECT_NEAR(b->Source()->Volume(), Access::FromDecibel(-3.0f), 1e-6);
    RunFrames(16);
    EXPECT_FALSE(a->Busy());
    EXPECT_TRUE(b->Playing());
    EXPECT_TRUE(manager->BgmPlaying());
}

TEST_F(MusicChannelTest, IgnoreSameChangesNothing) {
    manager->PlayBgm("A");
    RunFrames(3);
    // This index names the channel for the next request, so a request that is really ignored must
    // leave it as it is.
    const int next = Access::NextBgmIndex(*manager);
    auto* a = ChannelOf("A");
    manager->PlayBgm("A");
    EXPECT_EQ(Access::NextBgmIndex(*manager), next);
    // 40 frames outlast the default fade-out of 0.5 s, so a fade started by mistake would have
    // silenced A by now.
    RunFrames(40);
    EXPECT_TRUE(a->Playing());
    EXPECT_EQ(a->FadedVolume(), 0.0f);
    EXPECT_FALSE(Access::Bgm(*manager, static_cast<std::size_t>(next)).Busy());

    // Without ignoreSame the same track is requested again on the other channel.
    manager->PlayBgm("A", 0.0f, true, 0.5f, 0.0f, 0.0f, false);
    EXPECT_NE(Access::NextBgmIndex(*manager), next);
}

TEST_F(MusicChannelTest, FadeInRisesToTheRequestedVolumeAndStays) {
    manager->PlayBgm("A", -10.0f, true, 0.5f, 2.0f);
    auto* a = ChannelOf("A");
    // A fade-in starts at -80 dB and climbs 70 dB in 2 s, which is 35 dB/s: -45 after 60 frames
    // and -10 after 120.
    EXPECT_EQ(a->FadedVolume(), -80.0f);
    RunFrames(60);
    EXPECT_NEAR(a->FadedVolume(), -45.0f, 0.01f);
    EXPECT_NEAR(a->Source()->Volume(), Access::FromDecibel(-45.0f), 1e-5);
    RunFrames(60);
    EXPECT_NEAR(a->FadedVolume(), -10.0f, 0.01f);
    RunFrames(60);
    // The fade ends on exactly the requested volume and does not climb past it in the third
    // second.
    EXPECT_EQ(a->FadedVolume(), -10.0f);
    EXPECT_NEAR(a->Source()->Volume(), Access::FromDecibel(-10.0f), 1e-6);
}

TEST_F(MusicChannelTest, NegativeOverlapWaitsForTheGap) {
    // An overlap of -1 is a gap of 1 s, 60 frames, and the track starts in the update after that.
    // With no earlier track to fade, the fade-out time adds nothing.
    manager->PlayBgm("A", 0.0f, true, 0.5f, 0.0f, -1.0f);
    auto* a = ChannelOf("A");
    const int startedAt = FramesUntil([&] { return a->Playing(); });
    EXPECT_GE(startedAt, 61);
    EXPECT_LE(startedAt, 62);
}

TEST_F(MusicChannelTest, ReservationWithoutMusicIsReleasedThenStarts) {
    manager->ReserveBgm("A");
    auto* a = ChannelOf("A");
    EXPECT_TRUE(Access::BgmReserved(*manager));
    EXPECT_TRUE(a->Paused());
    // The reservation ends in two steps: one update finds no music and lifts the pause, and the
    // next one starts the track.
    RunFrames(1);
    EXPECT_FALSE(Access::BgmReserved(*manager));
    EXPECT_FALSE(a->Paused());
    EXPECT_FALSE(a->Playing());
    RunFrames(1);
    EXPECT_TRUE(a->Playing());
}

TEST_F(MusicChannelTest, ReservationWaitsForTheCurrentTrackToEnd) {
    manager->PlayBgm("short", 0.0f, false); // 0.25 s, one-shot
    auto* first = ChannelOf("short");
    manager->ReserveBgm("B");
    auto* reserved = ChannelOf("B");
    // The reserved track is already reported as the current one although the short track is still
    // sounding.
    EXPECT_EQ(manager->BgmName(), "B");
    // 10 frames are 0.17 s, so the track of 0.25 s has not ended yet.
    RunFrames(10);
    EXPECT_TRUE(first->Playing());
    EXPECT_FALSE(reserved->Playing());
    EXPECT_EQ(first->FadedVolume(), 0.0f); // the current track is left alone

    const int endedAt = FramesUntil([&] { return !first->Busy(); });
    ASSERT_GT(endedAt, 0);
    // The update that frees the first channel only lifts the pause; the reserved track is heard
    // one update later.
    EXPECT_FALSE(reserved->Paused());
    EXPECT_FALSE(reserved->Playing());
    RunFrames(1);
    EXPECT_TRUE(reserved->Playing());
}

TEST_F(MusicChannelTest, StopBgmFadesTheCurrentTrackAndStopAllImmediately) {
    manager->PlayBgm("A");
    RunFrames(2);
    manager->StopBgm();
    EXPECT_EQ(manager->BgmName(), std::nullopt);
    // The name is cleared at once, but the track counts as playing until its fade-out of 0.5 s is
    // over, which 32 frames cover.
    EXPECT_TRUE(manager->BgmPlaying());
    RunFrames(32);
    EXPECT_FALSE(manager->BgmPlaying());

    manager->PlayBgm("B");
    manager->PlaySe("A");
    RunFrames(2);
    // Passing true skips the fade, so a single update is enough to silence music and effects
    // alike.
    manager->StopAll(true);
    RunFrames(1);
    EXPECT_FALSE(manager->BgmPlaying());
    EXPECT_EQ(BusySeChannels(*manager), 0);
}

TEST_F(MusicChannelTest, GateUsesTheMusicVolumes) {
    // -40 - 40 = -80 dB is not above silence, so the request is dropped; with -30 the sum of -70
    // passes and becomes the source's level.
    manager->SetMasterVolume(-40.0f);
    manager->SetBgmVolume(-40.0f);
    manager->PlayBgm("A");
    EXPECT_FALSE(manager->BgmPlaying());
    EXPECT_EQ(manager->BgmName(), std::nullopt);
    manager->SetBgmVolume(-30.0f);
    manager->PlayBgm("A");
    EXPECT_TRUE(manager->BgmPlaying());
    EXPECT_NEAR(ChannelOf("A")->Source()->Volume(), Access::FromDecibel(-70.0f), 1e-7);
}

} // namespace
} // namespace Velto::test
