// The game's sound as a player hears it, recorded headless through
// --audio-out and measured: the music plays under the effects, quieter, and
// a jingle marks the end of a won and of a failed level.

#include "RunnerProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using e2e::RunHeadless;
using e2e::RunResult;

namespace {

// A 16-bit mono WAV as the runner writes it.
struct Recording {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;

    // Root mean square level over [from, to) seconds, 1 = full scale.
    [[nodiscard]] double Rms(double fromSeconds, double toSeconds) const {
        const auto from = static_cast<std::size_t>(std::max(0.0, fromSeconds) * sampleRate);
        const auto to = std::min(samples.size(), static_cast<std::size_t>(toSeconds * sampleRate));
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        return to > from ? std::sqrt(sum / static_cast<double>(to - from)) / 32768.0 : 0.0;
    }
};

std::uint32_t Le(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

Recording ReadWav(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Recording wav;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return wav;
    EXPECT_EQ(Le(bytes, 22, 2), 1u) << "mono";
    EXPECT_EQ(Le(bytes, 34, 2), 16u) << "16-bit";
    wav.sampleRate = static_cast<int>(Le(bytes, 24, 4));
    const std::size_t dataBytes = Le(bytes, 40, 4);
    wav.samples.resize(std::min(dataBytes, bytes.size() - 44) / 2);
    std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
    return wav;
}

double Seconds(const nlohmann::json& event) {
    return event["frame"].get<int>() / 60.0;
}

TEST(AudioOut, MusicPlaysUnderTheEffectsAndAJingleMarksTheWonLevel) {
    const std::string file = e2e::TempFile("level0.wav");
    const RunResult run = RunHeadless({"--bot", "--seed", "7", "--frames", "1500", "--audio-out", file});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.Summary()["errors"], 0) << run.stderrText;
    const Recording wav = ReadWav(file);
    ASSERT_GT(wav.sampleRate, 0) << "no WAV at " << file;
    // Mixed in game time: exactly the 25 s the 1,500 frames last.
    EXPECT_EQ(wav.samples.size(), static_cast<std::size_t>(wav.sampleRate) * 25);

    const auto completed = run.Named("level_completed");
    ASSERT_EQ(completed.size(), 1u);
    const double end = Seconds(completed[0]);

    // The music alone: the longest stretch of the first level without an
    // effect, from 0.4 s after the one before it (the effects are shorter).
    std::vector<double> effects;
    for (const auto& e : run.events)
        if ((e["event"] == "food_eaten" || e["event"] == "step_climbed" || e["event"] == "bystander_hit") &&
            Seconds(e) < end)
            effects.push_back(Seconds(e));
    ASSERT_GE(effects.size(), 10u);
    double gapStart = 0.0;
    double gapEnd = 0.0;
    for (std::size_t i = 1; i < effects.size(); ++i)
        if (effects[i] - effects[i - 1] > gapEnd - gapStart) gapStart = effects[i - 1], gapEnd = effects[i];
    ASSERT_GT(gapEnd - gapStart, 0.8) << gapStart;
    // A frame's sound is mixed over that frame, so the next effect starts a
    // frame before its event's time.
    const double music = wav.Rms(gapStart + 0.4, gapEnd - 0.05);
    // The effects: the tenth of a second after each of the first food eaten.
    double effect = 0.0;
    for (std::size_t i = 0; i < 10; ++i)
        effect += wav.Rms(effects[i], effects[i] + 0.1) / 10.0;

    const double jingle = wav.Rms(end + 0.1, end + 0.6);

    EXPECT_GT(music, 0.005) << "the music is not silence (-46 dBFS)";
    EXPECT_GT(effect, 3.0 * music) << "the effects stand out over the music";
    EXPECT_GT(jingle, 3.0 * music) << "the jingle stands out over the music";
}

TEST(AudioOut, AJingleMarksTheFailedLevel) {
    // The crash of the failed-screen run of the end-to-end tests: bystanders
    // before any food, steered into.
    const std::string level = e2e::TempFile("wall_audio.txt");
    e2e::WriteFile(level, "....\n....\n....\n....\nTTTT\n....\n....\n....\n....\n....\n0\n");
    const std::string script = e2e::TempFile("wall_audio_input.txt");
    e2e::WriteFile(script, "5 down 0.5 0.3\n8 move 0.5534 0.3\n20 up 0.5534 0.3\n");
    const std::string file = e2e::TempFile("failed.wav");
    const RunResult run = RunHeadless(
        {"--level-text", level, "--input", script, "--frames", "300", "--seed", "1", "--audio-out", file});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    const Recording wav = ReadWav(file);
    ASSERT_GT(wav.sampleRate, 0) << "no WAV at " << file;
    const auto crashed = run.Named("crashed");
    ASSERT_FALSE(crashed.empty());
    // The failed screen starts 1 s after the crash; before it, once the
    // crack of the broken legs has died away, only the music plays.
    const double crash = Seconds(crashed[0]);
    const double music = wav.Rms(crash + 0.5, crash + 0.98);
    const double jingle = wav.Rms(crash + 1.1, crash + 1.8);
    EXPECT_GT(music, 0.005);
    EXPECT_GT(jingle, 3.0 * music);
}

TEST(AudioOut, ARecordingThatCannotBeWrittenIsReportedAsAnError) {
    const std::string file = e2e::TempFile("no-such-folder") + "/run.wav";
    const RunResult run = RunHeadless({"--frames", "30", "--audio-out", file});
    ASSERT_EQ(run.exitStatus, 1) << run.stderrText;
    EXPECT_EQ(run.Summary()["errors"], 1);
    const auto errors = run.Named("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0]["message"].get<std::string>().find(file), std::string::npos) << errors[0];
}

} // namespace
