// Plays a generated tone through OpenAL Soft's wave-file output and checks
// that the written file holds that tone: its pitch, its length and its level.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <thread>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/WavDecoder.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr int ToneRate = 22050;
constexpr double ToneHz = 440.0;
constexpr double ToneSeconds = 0.4;
constexpr double ToneAmplitude = 0.5;

PcmData Tone() {
    PcmData pcm;
    pcm.sampleRate = ToneRate;
    pcm.channels = 1;
    const int frames = static_cast<int>(ToneSeconds * ToneRate);
    for (int i = 0; i < frames; ++i) {
        const double value = ToneAmplitude * std::sin(2.0 * std::numbers::pi * ToneHz * i / ToneRate);
        pcm.samples.push_back(static_cast<std::int16_t>(std::lround(value * 32767.0)));
    }
    return pcm;
}

// Points OpenAL at a wave-file output before anything in this process opens it.
fs::path ConfigureWaveOutput() {
    const fs::path dir = fs::temp_directory_path() / ("runner-openal-wave-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path output = dir / "out.wav";
    const fs::path config = dir / "alsoft.conf";
    std::ofstream(config) << "[general]\ndrivers=wave\n[wave]\nfile=" << output.string() << "\n";
    ::setenv("ALSOFT_CONF", config.c_str(), 1);
    ::unsetenv("ALSOFT_DRIVERS");
    return output;
}

TEST(OpenAlWaveOutput, PlaysAGeneratedToneIntoTheFile) {
    const fs::path output = ConfigureWaveOutput();
    {
        OpenedAudioBackend opened = OpenAudioBackend(AudioBackendOptions{});
        ASSERT_FALSE(opened.device->IsSilent()) << opened.logLine;
        EXPECT_NE(opened.logLine.find("audio: OpenAL Soft"), std::string::npos) << opened.logLine;
        AudioDevice& device = *opened.device;

        const AudioBufferId buffer = device.CreateBuffer(Tone());
        ASSERT_NE(buffer, 0u);
        const AudioVoiceId voice = device.CreateVoice();
        ASSERT_NE(voice, 0u);
        device.SetBuffer(voice, buffer);
        device.SetGain(voice, 1.0f);
        device.Play(voice);
        EXPECT_TRUE(device.IsPlaying(voice));

        // The device mixes in real time: wait for the one-shot to end.
        double furthest = 0.0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (device.IsPlaying(voice) && std::chrono::steady_clock::now() < giveUp) {
            furthest = std::max(furthest, device.PlayPosition(voice));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(device.IsPlaying(voice));
        EXPECT_EQ(device.PlayPosition(voice), 0.0);
        EXPECT_GT(furthest, 0.1);
        EXPECT_LE(furthest, ToneSeconds);
        // Let the mixer write a little silence after the tone, then close.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    std::ifstream in(output, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    const AudioDecodeResult written = DecodeWav(bytes);
    ASSERT_TRUE(written.ok) << written.error;
    ASSERT_EQ(written.pcm.channels, 2);
    const PcmData& pcm = written.pcm;
    const std::size_t frames = pcm.FrameCount();
    auto left = [&](std::size_t frame) { return pcm.samples[frame * 2] / 32767.0; };
    auto right = [&](std::size_t frame) { return pcm.samples[frame * 2 + 1] / 32767.0; };

    // Where the tone is: the first and last frames clearly above silence.
    std::size_t first = frames;
    std::size_t last = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        if (std::abs(left(i)) > 0.02) {
            first = std::min(first, i);
            last = i;
        }
    }
    ASSERT_LT(first, last) << "the file holds no sound";
    const double heardSeconds = static_cast<double>(last - first) / pcm.sampleRate;
    EXPECT_NEAR(heardSeconds, ToneSeconds, 0.02);

    // Its pitch (rising zero crossings, timed from the first to the last one)
    // and its level, away from the edges.
    const std::size_t margin = static_cast<std::size_t>(0.05 * pcm.sampleRate);
    std::size_t firstCrossing = 0;
    std::size_t lastCrossing = 0;
    int crossings = 0;
    double peak = 0.0;
    double channelDifference = 0.0;
    for (std::size_t i = first + margin; i + 1 < last - margin; ++i) {
        if (left(i) < 0.0 && left(i + 1) >= 0.0) {
            if (crossings == 0) firstCrossing = i;
            lastCrossing = i;
            ++crossings;
        }
        peak = std::max(peak, std::abs(left(i)));
        channelDifference = std::max(channelDifference, std::abs(left(i) - right(i)));
    }
    ASSERT_GT(crossings, 10);
    const double cycleSeconds =
        static_cast<double>(lastCrossing - firstCrossing) / pcm.sampleRate / (crossings - 1);
    EXPECT_NEAR(1.0 / cycleSeconds, ToneHz, 2.0);
    // A centred mono source reaches both channels alike, panned down but not
    // above its own level.
    EXPECT_LT(channelDifference, 0.01);
    EXPECT_GT(peak, 0.4 * ToneAmplitude);
    EXPECT_LE(peak, ToneAmplitude + 0.01);

    fs::remove_all(output.parent_path());
}

// Pausing the application holds a sound where it is, still playing, and
// resuming goes on from there. (OpenAL Soft 1.19's wave writer rewrites the
// file header on pause, so the file is not checked here.)
TEST(OpenAlWaveOutput, PauseHoldsTheSoundAndResumeContinuesIt) {
    const fs::path output = ConfigureWaveOutput();
    {
        OpenedAudioBackend opened = OpenAudioBackend(AudioBackendOptions{});
        ASSERT_FALSE(opened.device->IsSilent()) << opened.logLine;
        AudioDevice& device = *opened.device;
        const AudioVoiceId voice = device.CreateVoice();
        device.SetBuffer(voice, device.CreateBuffer(Tone()));
        device.SetLoop(voice, true);
        device.Play(voice);

        auto waitUntil = [](auto condition) {
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!condition() && std::chrono::steady_clock::now() < giveUp) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return condition();
        };
        ASSERT_TRUE(waitUntil([&] { return device.PlayPosition(voice) > 0.05; }));

        device.SetPaused(true);
        EXPECT_TRUE(device.IsPaused());
        const double heldAt = device.PlayPosition(voice);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_TRUE(device.IsPlaying(voice));
        EXPECT_EQ(device.PlayPosition(voice), heldAt);

        device.SetPaused(false);
        EXPECT_TRUE(waitUntil([&] { return device.PlayPosition(voice) != heldAt; }));
        EXPECT_TRUE(device.IsPlaying(voice));
    }
    fs::remove_all(output.parent_path());
}

} // namespace
} // namespace eng
