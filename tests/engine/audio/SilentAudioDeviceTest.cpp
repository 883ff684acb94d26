/*
 * Checks the rules for voices on the silent device, where time moves only through Update and
 * nothing is heard. Buffers of zeros supply just a length; VoiceWith attaches one to a new voice,
 * and the tests then read IsPlaying and PlayPosition. A one-shot ends in the frame in which its
 * position reaches the buffer length, and a stopped or finished voice reads position 0. An id of 0
 * means that creation failed.
 */
#include <gtest/gtest.h>

#include "engine/audio/SilentAudioDevice.h"

namespace eng {
namespace {

// 1/64 s frames add up exactly in binary floating point, so the frame in
// which a sound ends is known exactly.
constexpr double SilentStep = 1.0 / 64.0;

PcmData Silence(double seconds, int channels = 1, int sampleRate = 22050) {
    PcmData pcm;
    pcm.sampleRate = sampleRate;
    pcm.channels = channels;
    // The time is cut to whole frames before multiplying by the channels, so each channel gets the
    // same number of samples. Zero seconds gives no samples.
    pcm.samples.assign(static_cast<std::size_t>(seconds * sampleRate) * static_cast<std::size_t>(channels),
                       0);
    return pcm;
}

class SilentAudioDeviceTest : public ::testing::Test {
protected:
    // A voice holding a buffer of the given length.
    AudioVoiceId VoiceWith(double seconds) {
        const AudioBufferId buffer = device.CreateBuffer(Silence(seconds));
        // The fatal ASSERT form works only in functions returning void, so a failed creation is
        // recorded here and the helper carries on.
        EXPECT_NE(buffer, 0u);
        const AudioVoiceId voice = device.CreateVoice();
        EXPECT_NE(voice, 0u);
        device.SetBuffer(voice, buffer);
        m_lastBuffer = buffer;
        return voice;
    }
    // Frames until the voice reports not playing (-1 if it still plays after `limit`).
    int FramesUntilEnd(AudioVoiceId voice, int limit = 1000) {
        // The limit keeps a voice that never ends, such as a looping one, from hanging the test.
        for (int frame = 1; frame <= limit; ++frame) {
            device.Update(SilentStep);
            if (!device.IsPlaying(voice)) return frame;
        }
        return -1;
    }
    void Advance(int frames) {
        for (int i = 0; i < frames; ++i)
            device.Update(SilentStep);
    }

    SilentAudioDevice device;
    // Holds only the buffer of the latest VoiceWith call; a test that needs an earlier one has to
    // copy the id first.
    AudioBufferId m_lastBuffer = 0;
};

TEST_F(SilentAudioDeviceTest, PlayPositionAdvancesWithTime) {
    const AudioVoiceId voice = VoiceWith(1.0);
    EXPECT_FALSE(device.IsPlaying(voice));
    device.Play(voice);
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_EQ(device.PlayPosition(voice), 0.0);
    Advance(16);
    EXPECT_DOUBLE_EQ(device.PlayPosition(voice), 0.25);
    EXPECT_TRUE(device.IsPlaying(voice));
}

TEST_F(SilentAudioDeviceTest, OneShotEndsAtItsLengthAndReportsNotPlaying) {
    const AudioVoiceId voice = VoiceWith(0.5);
    device.Play(voice);
    // 32 steps are exactly 0.5 s, so reaching the length is enough to end the sound; no further
    // step is needed.
    EXPECT_EQ(FramesUntilEnd(voice), 32);
    EXPECT_FALSE(device.IsPlaying(voice));
    EXPECT_EQ(device.PlayPosition(voice), 0.0);
    Advance(10);
    EXPECT_FALSE(device.IsPlaying(voice));
}

TEST_F(SilentAudioDeviceTest, LoopWrapsAroundAndKeepsPlaying) {
    const AudioVoiceId voice = VoiceWith(0.5);
    device.SetLoop(voice, true);
    device.Play(voice);
    Advance(40); // 0.625 s
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_DOUBLE_EQ(device.PlayPosition(voice), 0.125);
    // 640 steps are 10 s, or 20 full passes of the 0.5 s buffer, so the position is unchanged.
    Advance(64 * 10);
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_DOUBLE_EQ(device.PlayPosition(voice), 0.125);

    // Turning the loop off lets the sound run to its end.
    device.SetLoop(voice, false);
    // The rest of the pass is 0.5 - 0.125 = 0.375 s, or 24 steps.
    EXPECT_EQ(FramesUntilEnd(voice), 24);
}

TEST_F(SilentAudioDeviceTest, PitchScalesTheSpeed) {
    struct Case {
        float pitch;
        int frames;
    };
    // The expected count is 32 divided by the pitch.
    for (const Case c : {Case{1.0f, 32}, Case{2.0f, 16}, Case{0.5f, 64}}) {
        SCOPED_TRACE(c.pitch);
        const AudioVoiceId voice = VoiceWith(0.5);
        device.SetPitch(voice, c.pitch);
        device.Play(voice);
        EXPECT_EQ(FramesUntilEnd(voice), c.frames);
    }
}

TEST_F(SilentAudioDeviceTest, PitchChangeWhilePlayingActsFromThen) {
    const AudioVoiceId voice = VoiceWith(1.0);
    device.Play(voice);
    Advance(16); // 0.25 s at pitch 1
    // The position already reached must stay: applying pitch 2 to all 24 steps would give 0.75 s
    // instead of 0.5 s.
    device.SetPitch(voice, 2.0f);
    Advance(8); // +0.25 s at pitch 2
    EXPECT_DOUBLE_EQ(device.PlayPosition(voice), 0.5);
}

TEST_F(SilentAudioDeviceTest, InvalidPitchIsIgnored) {
    const AudioVoiceId voice = VoiceWith(0.5);
    // A valid pitch other than the default comes first. If a bad value reset it to 1, the sound
    // would take 32 frames, not 16.
    device.SetPitch(voice, 2.0f);
    for (float bad :
         {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        device.SetPitch(voice, bad);
    }
    device.Play(voice);
    EXPECT_EQ(FramesUntilEnd(voice), 16);
}

TEST_F(SilentAudioDeviceTest, StopResetsAndPlayRestartsFromTheBeginning) {
    const AudioVoiceId voice = VoiceWith(1.0);
    device.Play(voice);
    Advance(20);
    device.Stop(voice);
    EXPECT_FALSE(device.IsPlaying(voice));
    EXPECT_EQ(device.PlayPosition(voice), 0.0);
    Advance(5);
    EXPECT_EQ(device.PlayPosition(voice), 0.0);

    // Starting from zero, four steps give 0.0625 s; resuming at step 20 would give 0.375 s.
    device.Play(voice);
    Advance(4);
    EXPECT_DOUBLE_EQ(device.PlayPosition(voice), 0.0625);
    device.Play(voice); // playing again restarts
    EXPECT_EQ(device.PlayPosition(voice), 0.0);
    EXPECT_TRUE(device.IsPlaying(voice));
}

TEST_F(SilentAudioDeviceTest, PauseFreezesPositionButKeepsPlayingState) {
    const AudioVoiceId voice = VoiceWith(1.0);
    device.Play(voice);
    Advance(8);
    device.SetPaused(true);
    Advance(100);
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_DOUBLE_EQ(device.PlayPosition(voice), 0.125);
    device.SetPaused(false);
    // The 100 paused steps leave no trace: 8 steps before and 8 after make 0.25 s.
    Advance(8);
    EXPECT_DOUBLE_EQ(device.PlayPosition(voice), 0.25);
}

TEST_F(SilentAudioDeviceTest, NothingToPlayStopsAtOnce) {
    const AudioVoiceId bare = device.CreateVoice();
    device.Play(bare);
    EXPECT_FALSE(device.IsPlaying(bare));

    // An empty buffer still gets a valid id, as VoiceWith checks. Looping must not keep it alive,
    // since there is no length to wrap around.
    const AudioVoiceId empty = VoiceWith(0.0);
    device.SetLoop(empty, true);
    device.Play(empty);
    EXPECT_FALSE(device.IsPlaying(empty));
}

TEST_F(SilentAudioDeviceTest, SettingOrDestroyingTheBufferStopsTheVoice) {
    const AudioVoiceId voice = VoiceWith(1.0);
    const AudioBufferId first = m_lastBuffer;
    device.Play(voice);
    Advance(4);
    // Replacing the buffer stops the voice at once, without an update. The old buffer still exists
    // and is used by the second voice below.
    device.SetBuffer(voice, device.CreateBuffer(Silence(2.0)));
    EXPECT_FALSE(device.IsPlaying(voice));
    EXPECT_EQ(device.PlayPosition(voice), 0.0);

    const AudioVoiceId other = device.CreateVoice();
    device.SetBuffer(other, first);
    device.Play(other);
    device.DestroyBuffer(first);
    EXPECT_FALSE(device.IsPlaying(other));
    device.Play(other); // the buffer is gone: nothing to play
    EXPECT_FALSE(device.IsPlaying(other));
}

TEST_F(SilentAudioDeviceTest, UnknownIdsAndBadInputAreHarmless) {
    // None of these ids has been handed out, so the calls must do nothing and the queries must
    // read as a stopped voice.
    device.Play(99);
    device.Stop(99);
    device.SetBuffer(99, 77);
    device.DestroyVoice(99);
    device.DestroyBuffer(77);
    EXPECT_FALSE(device.IsPlaying(99));
    EXPECT_EQ(device.PlayPosition(99), 0.0);

    PcmData bad = Silence(0.1);
    // The samples are there, but without a rate they have no duration, so no buffer is created.
    bad.sampleRate = 0;
    EXPECT_EQ(device.CreateBuffer(bad), 0u);

    const AudioVoiceId voice = VoiceWith(1.0);
    device.Play(voice);
    // Each bad step would spoil the state if it were added: -1 moves the position below zero, NaN
    // sticks in later sums, and infinity ends the 1 s sound.
    for (double dt :
         {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        device.Update(dt);
    }
    EXPECT_EQ(device.PlayPosition(voice), 0.0);
    EXPECT_TRUE(device.IsPlaying(voice));
}

} // namespace
} // namespace eng
