// The mixing device records what its voices play, in the time it is
// advanced by, and keeps the same voice states as the silent device (the
// game must behave the same whichever one a run uses).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/audio/MixingAudioDevice.h"
#include "engine/audio/SilentAudioDevice.h"

namespace eng {
namespace {

// Plays constant-level sounds through the mixing device, so that the mean of a time window in the
// recording shows which voices were heard and how loudly. Start sets up and plays a voice, Advance
// moves the device on in fixed frames, and MeanLevel reads the mix. The last test instead runs one
// list of steps on the silent and the mixing device and compares each voice after each step. A
// 1/60 s frame is exactly 735 samples at this rate, so expected lengths are whole numbers.
constexpr int Rate = 44100;
constexpr double Frame = 1.0 / 60.0;

// `seconds` of one constant level (fraction of full scale) per channel.
PcmData Constant(double seconds, std::vector<float> levels, int sampleRate = 22050) {
    // Samples are interleaved, one per level in each frame: 0.1 s of {0.8, 0.2} at 22050 Hz gives
    // 2205 frames and 4410 samples. A level of 0.5 is stored as 16384.
    PcmData pcm;
    pcm.sampleRate = sampleRate;
    pcm.channels = static_cast<int>(levels.size());
    const auto frames = static_cast<std::size_t>(std::lround(seconds * sampleRate));
    for (std::size_t f = 0; f < frames; ++f)
        for (float level : levels)
            pcm.samples.push_back(static_cast<std::int16_t>(std::lround(level * 32767.0f)));
    return pcm;
}

// Mean level (fraction of full scale) of the mixed frames [from, to).
double MeanLevel(const PcmData& mix, double fromSeconds, double toSeconds) {
    const auto from = static_cast<std::size_t>(fromSeconds * mix.sampleRate);
    // The mix is mono, so a sample index is also a frame index. The end is cut to what was
    // recorded, and a window with nothing in it yields 0 instead of a division by zero.
    const auto to = std::min(mix.samples.size(), static_cast<std::size_t>(toSeconds * mix.sampleRate));
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += mix.samples[i] / 32767.0;
    return to > from ? sum / static_cast<double>(to - from) : 0.0;
}

// Plays `pcm` on a new voice with the given settings.
AudioVoiceId Start(AudioDevice& device, const PcmData& pcm, float gain, bool loop = false,
                   float pitch = 1.0f) {
    const AudioVoiceId voice = device.CreateVoice();
    device.SetBuffer(voice, device.CreateBuffer(pcm));
    // Gain, loop and pitch are set before Play, so they hold from the first mixed sample.
    device.SetGain(voice, gain);
    device.SetLoop(voice, loop);
    device.SetPitch(voice, pitch);
    device.Play(voice);
    return voice;
}

void Advance(AudioDevice& device, double seconds) {
    // Rounding keeps a quotient just below a whole number from losing a frame. Times that are not
    // whole frames are approximated: 0.02 s is 1.2 frames and runs one.
    for (int i = 0; i < static_cast<int>(std::lround(seconds / Frame)); ++i)
        device.Update(Frame);
}

TEST(MixingAudioDevice, RecordsEachVoiceAtItsGainForAsLongAsItPlays) {
    struct Case {
        const char* name;
        std::vector<float> levels; // per channel of the buffer
        float gain;
        bool loop;
        float pitch;
        // Expected mean level in the first 0.1 s and from 0.2 s to 0.3 s.
        double early;
        double late;
    };
    // The early level is the buffer level times the gain, such as 0.5 * 0.5 = 0.25. Stereo is
    // averaged, not summed: (0.8 + 0.2) / 2 = 0.5. The late window lies past the 0.15 s sound, so
    // only a loop is still heard there.
    const Case cases[] = {
        {"one-shot of 0.15 s", {0.5f}, 0.5f, false, 1.0f, 0.25, 0.0},
        {"looped", {0.5f}, 0.5f, true, 1.0f, 0.25, 0.25},
        {"twice as fast ends in half the time", {0.5f}, 1.0f, false, 2.0f, 0.5, 0.0},
        {"stereo is mixed down", {0.8f, 0.2f}, 1.0f, false, 1.0f, 0.5, 0.0},
        {"silent at gain 0", {0.9f}, 0.0f, true, 1.0f, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MixingAudioDevice device(Rate);
        const AudioVoiceId voice = Start(device, Constant(0.15, c.levels), c.gain, c.loop, c.pitch);
        Advance(device, 0.5);
        const PcmData mix = device.Mixed();
        EXPECT_EQ(mix.channels, 1);
        EXPECT_EQ(mix.sampleRate, Rate);
        // The recording covers all 0.5 s, even after a one-shot has ended: 30 updates of 735
        // samples make 22050.
        EXPECT_EQ(mix.FrameCount(), static_cast<std::size_t>(Rate / 2));
        // The window closes at 0.07 s because the pitch 2 case is over after 0.075 s.
        EXPECT_NEAR(MeanLevel(mix, 0.0, 0.07), c.early, 0.01);
        EXPECT_NEAR(MeanLevel(mix, 0.2, 0.3), c.late, 0.01);
        EXPECT_EQ(device.IsPlaying(voice), c.loop);
    }
}

TEST(MixingAudioDevice, AddsVoicesClampsTheSumAndStopsTimeWhilePaused) {
    MixingAudioDevice device(Rate);
    Start(device, Constant(1.0, {0.3f}), 1.0f);
    Start(device, Constant(1.0, {0.2f}), 1.0f);
    Advance(device, 0.1);
    EXPECT_NEAR(MeanLevel(device.Mixed(), 0.0, 0.1), 0.5, 0.01);

    // The third voice joins at 0.1 s, so the next window holds 0.3 + 0.2 + 0.9.
    Start(device, Constant(1.0, {0.9f}), 1.0f);
    Advance(device, 0.1);
    EXPECT_NEAR(MeanLevel(device.Mixed(), 0.1, 0.2), 1.0, 0.001); // 1.4 clamped to full scale

    device.SetPaused(true);
    Advance(device, 0.5);
    // Only the two unpaused stretches of 0.1 s count: 12 updates of 735 samples are 8820, a fifth
    // of the rate.
    EXPECT_EQ(device.MixedFrames(), static_cast<std::size_t>(Rate / 5));
}

TEST(MixingAudioDevice, FrameTimesThatDoNotDivideTheRateDoNotDrift) {
    MixingAudioDevice device(Rate);
    // One update is about 722.95 samples. Rounding each to 723 would end 21 samples over the
    // expected 303639, and cutting each to 722 would end 399 short, so the fraction has to carry
    // over.
    for (int i = 0; i < 7 * 60; ++i)
        device.Update(1.0 / 61.0);
    EXPECT_EQ(device.MixedFrames(), static_cast<std::size_t>(std::lround(7.0 * 60.0 / 61.0 * Rate)));
}

// Every step runs on both devices; after each one the voices must read the same.
TEST(MixingAudioDevice, VoicesBehaveAsOnTheSilentDevice) {
    SilentAudioDevice silent;
    MixingAudioDevice mixing(Rate);
    AudioDevice* devices[] = {&silent, &mixing};
    // Each device keeps its own ids, because the two need not hand out the same numbers.
    std::vector<AudioVoiceId> voices[2];
    std::vector<AudioBufferId> buffers[2];
    using Step = std::function<void(AudioDevice&, std::vector<AudioVoiceId>&, std::vector<AudioBufferId>&)>;
    const PcmData short1 = Constant(0.1, {0.1f});
    const PcmData long1 = Constant(0.4, {0.1f, 0.1f}, 48000);
    // The steps build on each other, so their order matters. Voice 0 is 0.05 s into its 0.1 s
    // buffer after "advance" and past its end one step later, while voice 1 is then at 0.15 s of
    // 0.4 s.
    const std::vector<std::pair<const char*, Step>> steps = {
        {"voices and buffers",
         [&](AudioDevice& d, auto& v, auto& b) {
             // The third buffer has no samples, which gives voice 2 nothing to play.
             b = {d.CreateBuffer(short1), d.CreateBuffer(long1), d.CreateBuffer(PcmData{})};
             v = {d.CreateVoice(), d.CreateVoice(), d.CreateVoice()};
             for (std::size_t i = 0; i < v.size(); ++i)
                 d.SetBuffer(v[i], b[i]);
         }},
        {"play all",
         [](AudioDevice& d, auto& v, auto&) {
             for (auto id : v)
                 d.Play(id);
         }},
        {"advance", [](AudioDevice& d, auto&, auto&) { Advance(d, 0.05); }},
        {"one-shot ends", [](AudioDevice& d, auto&, auto&) { Advance(d, 0.1); }},
        {"loop and pitch",
         [](AudioDevice& d, auto& v, auto&) {
             // Voice 1 goes on from 0.15 s and covers 0.5 * 1.5 = 0.75 s, reaching 0.9 s, which
             // wraps to about 0.1 s in the 0.4 s buffer.
             d.SetLoop(v[1], true);
             d.SetPitch(v[1], 1.5f);
             d.SetPitch(v[0], -1.0f); // ignored
             d.Play(v[0]);
             Advance(d, 0.5);
         }},
        {"pause",
         [](AudioDevice& d, auto&, auto&) {
             d.SetPaused(true);
             Advance(d, 0.2);
             d.SetPaused(false);
         }},
        {"stop and replay",
         [](AudioDevice& d, auto& v, auto&) {
             d.Stop(v[1]);
             d.Play(v[0]);
             Advance(d, 0.02);
         }},
        {"buffer destroyed",
         [](AudioDevice& d, auto& v, auto& b) {
             // Voice 0 is in the middle of this buffer when it goes, and is then asked to play
             // without it.
             d.DestroyBuffer(b[0]);
             d.Play(v[0]);
             d.Play(v[1]);
             Advance(d, 0.3);
         }},
        {"voice destroyed",
         [](AudioDevice& d, auto& v, auto&) {
             // The id stays in the list, so the comparison also asks both devices about a voice
             // that no longer exists.
             d.DestroyVoice(v[1]);
             Advance(d, 0.1);
         }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        for (int i = 0; i < 2; ++i)
            step(*devices[i], voices[i], buffers[i]);
        // This has to stop the test on a mismatch, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(voices[0].size(), voices[1].size());
        for (std::size_t v = 0; v < voices[0].size(); ++v) {
            EXPECT_EQ(silent.IsPlaying(voices[0][v]), mixing.IsPlaying(voices[1][v])) << "voice " << v;
            EXPECT_DOUBLE_EQ(silent.PlayPosition(voices[0][v]), mixing.PlayPosition(voices[1][v]))
                << "voice " << v;
        }
    }
}

} // namespace
} // namespace eng
