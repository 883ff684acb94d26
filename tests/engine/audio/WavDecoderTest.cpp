/*
 * Builds small WAV files in memory with WavBuilder, decodes them and compares the result with
 * hand-written samples or a fragment of the error text. Two tables cover what DecodeWav accepts
 * and what it refuses. A round trip through EncodeWav16 and DecodeAudioFile follows, then a run
 * over damaged copies of one valid file that asks only for a sane outcome. The last test checks
 * that DecodeAudioFile tells a WAV from other content by its bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "WavBuilder.h"
#include "engine/audio/AudioFileDecoder.h"
#include "engine/audio/WavDecoder.h"
#include "engine/audio/WavEncoder.h"

namespace eng {
namespace {

using test::WavBuilder;

// One accepted file and the sound it must give. The samples are interleaved 16-bit values whatever
// the width in the file, so a stereo row lists left, right, left, right.
struct GoodWavCase {
    const char* name;
    std::vector<std::uint8_t> file;
    int channels;
    int sampleRate;
    std::vector<std::int16_t> samples;
};

TEST(WavDecoder, DecodesEverySupportedLayout) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Worked conversions behind the expected values: an 8-bit byte is centred on 128 and scaled by
    // 256, so 129 gives 256 and 0 gives -32768. A float is limited to -1..1 and rounded at a scale
    // of 32767, so 0.25 (8191.75) gives 8192 and -7 gives -32767. In the row that claims 1000 data
    // bytes only nine exist; a stereo 16-bit frame takes four, so two frames are kept and the
    // ninth byte is dropped.
    const std::vector<GoodWavCase> cases = {
        {"16-bit mono",
         WavBuilder().Format(1, 1, 22050, 16).Data16({0, 32767, -32768, 1000}).Bytes(),
         1,
         22050,
         {0, 32767, -32768, 1000}},
        {"16-bit stereo",
         WavBuilder().Format(1, 2, 44100, 16).Data16({1, -1, 2, -2}).Bytes(),
         2,
         44100,
         {1, -1, 2, -2}},
        {"8-bit unsigned",
         WavBuilder().Format(1, 1, 8000, 8).Data({128, 255, 0, 129}).Bytes(),
         1,
         8000,
         {0, 127 * 256, -32768, 256}},
        {"32-bit float, clamped, NaN silenced",
         WavBuilder().Format(3, 1, 48000, 32).DataFloat({0.0f, 1.0f, -1.0f, 0.25f, 2.0f, -7.0f, nan}).Bytes(),
         1,
         48000,
         {0, 32767, -32767, 8192, 32767, -32767, 0}},
        {"extensible float stereo",
         WavBuilder().ExtensibleFormat(3, 2, 22050, 32).DataFloat({0.5f, -0.5f}).Bytes(),
         2,
         22050,
         {16384, -16384}},
        {"extensible 16-bit",
         WavBuilder().ExtensibleFormat(1, 1, 22050, 16).Data16({7}).Bytes(),
         1,
         22050,
         {7}},
        {"odd-sized chunk before the format, data before format",
         WavBuilder().Chunk("LIST", {1, 2, 3}).Data16({5, 6}).Format(1, 1, 11025, 16).Bytes(),
         1,
         11025,
         {5, 6}},
        {"data chunk claims more than the file holds: whole frames kept",
         WavBuilder().Format(1, 2, 22050, 16).Tag("data").U32(1000).Raw({1, 0, 2, 0, 3, 0, 4, 0, 5}).Bytes(),
         2,
         22050,
         {1, 2, 3, 4}},
        {"no frames at all", WavBuilder().Format(1, 1, 22050, 16).Data({}).Bytes(), 1, 22050, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioDecodeResult result = DecodeWav(c.file);
        // A failure here ends the whole test, later rows included, because the checks below only
        // make sense on a decoded sound.
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.pcm.channels, c.channels);
        EXPECT_EQ(result.pcm.sampleRate, c.sampleRate);
        EXPECT_EQ(result.pcm.samples, c.samples);
        // The length counts frames, not samples: the four samples of the 16-bit stereo row are two
        // frames, so 2 / 44100 seconds. The row without frames expects 0.
        EXPECT_DOUBLE_EQ(result.pcm.LengthSeconds(),
                         static_cast<double>(c.samples.size() / static_cast<std::size_t>(c.channels)) /
                             c.sampleRate);
    }
}

// Each row breaks one thing and names a piece of the message it must cause, so a file refused for
// the wrong reason fails too. The rest of the wording may change freely.
TEST(WavDecoder, RejectsWhatItCannotPlay) {
    struct BadCase {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* errorFragment;
    };
    // The last row's format chunk holds 18 bytes, enough to pass the 16-byte minimum. Its tag
    // bytes FE FF read as 0xFFFE, the extensible format, whose further fields are absent, so it
    // needs its own error.
    const std::vector<BadCase> cases = {
        {"empty", {}, "not a RIFF/WAVE"},
        {"big-endian RIFX",
         [] {
             auto b = WavBuilder().Format(1, 1, 22050, 16).Data16({1}).Bytes();
             // Offset 3 is the last letter of the leading "RIFF" tag.
             b[3] = 'X';
             return b;
         }(),
         "not a RIFF/WAVE"},
        {"no format chunk", WavBuilder().Data16({1, 2}).Bytes(), "no format chunk"},
        {"no data chunk", WavBuilder().Format(1, 1, 22050, 16).Bytes(), "no data chunk"},
        {"format chunk cut short", WavBuilder().Chunk("fmt ", {1, 0, 1, 0, 0x22, 0x56}).Data16({1}).Bytes(),
         "shorter than 16"},
        {"format chunk cut short by the end of file", WavBuilder().Tag("fmt ").U32(16).Raw({1, 0, 1}).Bytes(),
         "shorter than 16"},
        {"three channels", WavBuilder().Format(1, 3, 22050, 16).Data16({1, 2, 3}).Bytes(), "channel count 3"},
        {"zero channels", WavBuilder().Format(1, 0, 22050, 16).Data16({1}).Bytes(), "channel count 0"},
        {"zero sample rate", WavBuilder().Format(1, 1, 0, 16).Data16({1}).Bytes(), "sample rate 0"},
        {"24-bit PCM", WavBuilder().Format(1, 1, 22050, 24).Data({1, 2, 3}).Bytes(), "24 bits"},
        {"16-bit float", WavBuilder().Format(3, 1, 22050, 16).Data16({1}).Bytes(), "16 bits"},
        {"ADPCM", WavBuilder().Format(2, 1, 22050, 4).Data({1}).Bytes(), "encoding 2"},
        {"extensible header without its tail",
         WavBuilder()
             .Chunk("fmt ", {0xFE, 0xFF, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0, 0, 0})
             .Data16({1})
             .Bytes(),
         "too short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioDecodeResult result = DecodeWav(c.file);
        // Both checks are non-fatal, so one wrong row does not hide the results of the others.
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.errorFragment), std::string::npos) << result.error;
    }
}

TEST(WavDecoder, EncodedFileDecodesToTheSameSound) {
    PcmData pcm;
    pcm.sampleRate = 22050;
    pcm.channels = 2;
    // The values run from -30000 to 29700, inside the 16-bit range, and no two are equal, so
    // swapped channels or a shifted sample would show. The 200 samples make 100 stereo frames.
    for (int i = 0; i < 200; ++i)
        pcm.samples.push_back(static_cast<std::int16_t>(i * 300 - 30000));
    const AudioDecodeResult result = DecodeAudioFile(EncodeWav16(pcm));
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.pcm.samples, pcm.samples);
    EXPECT_EQ(result.pcm.channels, 2);
    EXPECT_EQ(result.pcm.sampleRate, 22050);
}

// Damaged files: every prefix and many random byte changes of a valid file.
// Under the address sanitizer any read past the input fails the test.
TEST(WavDecoder, SurvivesTruncatedAndCorruptFiles) {
    // The file has an odd-sized chunk to step over and the longer extensible header, so cuts and
    // changes can land in more of the parsing than a plain file would offer.
    const std::vector<std::uint8_t> valid = WavBuilder()
                                                .Chunk("LIST", {1, 2, 3, 4, 5})
                                                .ExtensibleFormat(1, 2, 22050, 16)
                                                .Data16({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
                                                .Bytes();
    // Damage may still leave a playable file, so either outcome is accepted: a refusal must carry
    // a message, and a success must have usable properties.
    auto checkSane = [](const std::vector<std::uint8_t>& bytes) {
        const AudioDecodeResult result = DecodeWav(bytes);
        if (!result.ok) {
            EXPECT_FALSE(result.error.empty());
            return;
        }
        EXPECT_TRUE(result.pcm.channels == 1 || result.pcm.channels == 2);
        EXPECT_GT(result.pcm.sampleRate, 0);
        // The narrowest supported sample takes one byte, so a sound can never have more samples
        // than the file has bytes. A decoder that believed a corrupt chunk size would break this.
        EXPECT_LE(result.pcm.samples.size(), bytes.size());
    };
    // Both ends are included: the empty file and the complete one. Each prefix is copied into a
    // vector of its own, so its end is also the end of the storage and an overrun is not hidden by
    // the remaining bytes.
    for (std::size_t length = 0; length <= valid.size(); ++length) {
        checkSane(
            std::vector<std::uint8_t>(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(length)));
    }
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 5000; ++round) {
        // Starting from the valid file again keeps the damage to at most four bytes. If it piled
        // up over the rounds, most inputs would soon be refused at the first check.
        std::vector<std::uint8_t> bytes = valid;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        }
        checkSane(bytes);
    }
}

TEST(AudioFileDecoder, ChoosesByContentAndRejectsOtherKinds) {
    EXPECT_TRUE(DecodeAudioFile(WavBuilder().Format(1, 1, 22050, 16).Data16({1}).Bytes()).ok);
    // Readable text that matches no known audio header must be refused by kind, not passed to a
    // decoder.
    const std::string text = "{\"name\": \"not a sound\"}";
    const AudioDecodeResult result = DecodeAudioFile(std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("not a WAV or Ogg"), std::string::npos);
    EXPECT_FALSE(DecodeAudioFile({}).ok);
}

} // namespace
} // namespace eng
