/*
 * Checks Ogg Vorbis decoding on known tones, foreign bytes, chained streams and damaged files.
 * Fixtures are read whole into memory, decoded, and judged by the ok flag, the error text and the
 * PCM. MeasuredHz recovers the frequency of each channel from the samples, so content is tested as
 * well as length. The tone test goes through DecodeAudioFile, while the others call DecodeOgg
 * directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "engine/audio/AudioFileDecoder.h"
#include "engine/audio/OggDecoder.h"

namespace eng {
namespace {

// The files in data/ are written by `runner_sfx --test-fixtures` (scripts/regen-sounds.sh).
std::vector<std::uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(RUNNER_TEST_DIR) + "/data/" + name, std::ios::binary);
    // A missing fixture is reported here by name, but reading goes on and returns an empty vector.
    EXPECT_TRUE(in.good()) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Frequency of one channel from its rising zero crossings.
double MeasuredHz(const PcmData& pcm, int channel) {
    const std::size_t frames = pcm.FrameCount();
    // Samples are interleaved: in stereo, channel 1 of frame 3 is at index 3 * 2 + 1 = 7.
    const auto at = [&](std::size_t frame) {
        return pcm
            .samples[frame * static_cast<std::size_t>(pcm.channels) + static_cast<std::size_t>(channel)];
    };
    std::size_t first = 0;
    std::size_t last = 0;
    int crossings = 0;
    // A tenth is skipped at each end, so whatever the edges of the sound hold does not affect the
    // result.
    for (std::size_t i = frames / 10; i + 1 < frames - frames / 10; ++i) {
        // A step from below zero to zero or above happens once per period of a plain tone.
        if (at(i) < 0 && at(i + 1) >= 0) {
            if (crossings++ == 0) first = i;
            last = i;
        }
    }
    // N crossings enclose N - 1 periods: 11 crossings over 501 frames at 22050 Hz give 10 * 22050
    // / 501, about 440.1 Hz. With fewer than two there is no span to divide by.
    return crossings > 1
               ? (crossings - 1) * static_cast<double>(pcm.sampleRate) / static_cast<double>(last - first)
               : 0.0;
}

TEST(OggDecoder, DecodesMonoAndStereoWithExactLength) {
    struct Case {
        const char* file;
        int channels;
        std::size_t frames;
        std::vector<double> hzPerChannel;
    };
    // Vorbis blocks are powers of two in size and neither length is a multiple of one, so the
    // surplus of the last block has to be trimmed.
    for (const Case& c :
         {Case{"tone_mono.ogg", 1, 11025, {440.0}}, Case{"tone_stereo.ogg", 2, 5513, {440.0, 660.0}}}) {
        SCOPED_TRACE(c.file);
        // Only bytes are passed, no file name, so the format has to be recognised from the
        // content.
        const AudioDecodeResult result = DecodeAudioFile(ReadFixture(c.file));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.pcm.channels, c.channels);
        EXPECT_EQ(result.pcm.sampleRate, 22050);
        EXPECT_EQ(result.pcm.FrameCount(), c.frames);
        EXPECT_DOUBLE_EQ(result.pcm.LengthSeconds(), static_cast<double>(c.frames) / 22050.0);
        for (int channel = 0; channel < c.channels; ++channel) {
            EXPECT_NEAR(MeasuredHz(result.pcm, channel), c.hzPerChannel[static_cast<std::size_t>(channel)],
                        2.0);
        }
    }
}

TEST(OggDecoder, RejectsWhatIsNotVorbis) {
    EXPECT_FALSE(DecodeOgg({}).ok);
    const std::string notOgg = "RIFF....WAVE";
    EXPECT_FALSE(DecodeOgg(std::vector<std::uint8_t>(notOgg.begin(), notOgg.end())).ok);
    // An Ogg page header and nothing usable after it.
    const std::vector<std::uint8_t> bare = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const AudioDecodeResult result = DecodeOgg(bare);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("Vorbis headers"), std::string::npos) << result.error;
}

// A second stream after the first, whether a proper chain in another format
// or a copy of the first (a gap in its pages): the clip is the first stream.
TEST(OggDecoder, WhatFollowsTheFirstStreamIsNotPartOfTheClip) {
    const std::vector<std::uint8_t> mono = ReadFixture("tone_mono.ogg");
    for (const char* second : {"tone_stereo.ogg", "tone_mono.ogg"}) {
        SCOPED_TRACE(second);
        std::vector<std::uint8_t> chained = mono;
        const std::vector<std::uint8_t> next = ReadFixture(second);
        chained.insert(chained.end(), next.begin(), next.end());
        const AudioDecodeResult result = DecodeOgg(chained);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.pcm.channels, 1);
        // Joining both streams would give 16538 frames with the stereo file, or 22050 with the
        // mono copy.
        EXPECT_EQ(result.pcm.FrameCount(), 11025u);
    }
}

// Damaged files: every prefix and many random byte changes of a valid one.
TEST(OggDecoder, SurvivesTruncatedAndCorruptFiles) {
    const std::vector<std::uint8_t> valid = ReadFixture("tone_stereo.ogg");
    // The random changes below take a remainder by the size, which is undefined for zero.
    ASSERT_FALSE(valid.empty());
    // Damaged input may decode or fail. A failure must carry a message, and a success must stay
    // within the limits that callers rely on.
    auto checkSane = [](const std::vector<std::uint8_t>& bytes) {
        const AudioDecodeResult result = DecodeOgg(bytes);
        if (!result.ok) {
            EXPECT_FALSE(result.error.empty());
            return;
        }
        EXPECT_TRUE(result.pcm.channels == 1 || result.pcm.channels == 2);
        EXPECT_GT(result.pcm.sampleRate, 0);
        EXPECT_LE(result.pcm.FrameCount(), MaxAudioFrames);
    };
    // Cuts fall at 0, 7, 14 bytes and so on, so the empty file is included, and the whole one only
    // if its size divides by 7.
    for (std::size_t length = 0; length <= valid.size(); length += 7) {
        checkSane(
            std::vector<std::uint8_t>(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length)));
    }
    // The fixed seed makes each run try the same damage, so a failure can be repeated.
    std::mt19937 random(99);
    for (int round = 0; round < 1500; ++round) {
        // Each round starts from the intact bytes, so damage does not pile up beyond its one to
        // eight changes.
        std::vector<std::uint8_t> bytes = valid;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes; ++i)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        checkSane(bytes);
    }
}

} // namespace
} // namespace eng
