/*
 * Turns the bytes of a WAVE file into 16-bit samples. DecodeWav walks the chunks until it has both
 * a format and a data chunk, in either order, and only then converts, since the sample layout must
 * be known first. ParseFormat admits just the encodings and sizes that ConvertSamples can handle,
 * so the conversion itself has no error path. Failures come back as a result with a text.
 */
#include "engine/audio/WavDecoder.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace eng {

namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatFloat = 3;
constexpr std::uint16_t FormatExtensible = 0xFFFE;

std::uint16_t ReadU16(const std::uint8_t* p) {
    // Low byte first: the bytes 44 AC (hex) give 0xAC44, which is 44100.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would not
    // fit after shifting by 24.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool HasTag(const std::uint8_t* p, const char* tag) {
    // Compares exactly four bytes without looking for a terminator, so the caller must have
    // checked that four are left.
    return std::memcmp(p, tag, 4) == 0;
}

struct WavFormat {
    std::uint16_t encoding = 0; // FormatPcm or FormatFloat once resolved
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
};

// Parses a "fmt " chunk body; returns an error text or nothing on success.
std::optional<std::string> ParseFormat(std::span<const std::uint8_t> body, WavFormat& format) {
    // The last field read here, the sample size, ends at byte 16. The byte rate and block size at
    // offsets 8 to 13 are skipped; DecodeWav works out the frame size from channels and bits.
    if (body.size() < 16) return "format chunk is shorter than 16 bytes";
    std::uint16_t encoding = ReadU16(body.data());
    const std::uint16_t channels = ReadU16(body.data() + 2);
    const std::uint32_t sampleRate = ReadU32(body.data() + 4);
    const std::uint16_t bits = ReadU16(body.data() + 14);

    if (encoding == FormatExtensible) {
        // cbSize(2) validBits(2) channelMask(4) then the sub-format GUID, whose
        // first two bytes are the plain format code.
        if (body.size() < 26) return "extensible format chunk is too short";
        encoding = ReadU16(body.data() + 24);
    }
    if (encoding != FormatPcm && encoding != FormatFloat) {
        return "unsupported sample encoding " + std::to_string(encoding);
    }
    if (channels != 1 && channels != 2) {
        return "unsupported channel count " + std::to_string(channels);
    }
    // The upper limit also guarantees that the cast to int below keeps the value.
    if (sampleRate == 0 || sampleRate > static_cast<std::uint32_t>(MaxAudioSampleRate)) {
        return "unsupported sample rate " + std::to_string(sampleRate);
    }
    const bool supported =
        (encoding == FormatPcm && (bits == 8 || bits == 16)) || (encoding == FormatFloat && bits == 32);
    if (!supported) {
        return "unsupported sample size of " + std::to_string(bits) + " bits";
    }
    // The output is filled only after every check has passed, so a failure leaves it untouched.
    format.encoding = encoding;
    format.channels = channels;
    format.sampleRate = static_cast<int>(sampleRate);
    format.bitsPerSample = bits;
    return std::nullopt;
}

std::int16_t FloatToSample(float value) {
    // NaN would pass through both comparisons of the clamp unchanged and reach lround, which has
    // no defined result for it.
    if (!(value == value)) return 0; // NaN
    const float clamped = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
    // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767, and 0.5 gives
    // 16383.5, rounded to 16384.
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

void ConvertSamples(std::span<const std::uint8_t> data, const WavFormat& format, PcmData& out) {
    // Relies on ParseFormat having allowed only 8, 16 or 32 bits; anything under 8 would make this
    // zero and the next line divide by it.
    const std::size_t bytesPerSample = static_cast<std::size_t>(format.bitsPerSample / 8);
    const std::size_t count = data.size() / bytesPerSample;
    out.samples.resize(count);
    const std::uint8_t* p = data.data();
    for (std::size_t i = 0; i < count; ++i, p += bytesPerSample) {
        if (format.bitsPerSample == 8) {
            // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
            // 255 becomes 32512.
            out.samples[i] = static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);
        } else if (format.bitsPerSample == 16) {
            out.samples[i] = static_cast<std::int16_t>(ReadU16(p));
        } else {
            const std::uint32_t bits = ReadU32(p);
            float value = 0.0f;
            // Copies the bit pattern into the float; a cast would convert the integer's value
            // instead.
            std::memcpy(&value, &bits, sizeof value);
            out.samples[i] = FloatToSample(value);
        }
    }
}

} // namespace

AudioDecodeResult DecodeWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !HasTag(bytes.data(), "RIFF") || !HasTag(bytes.data() + 8, "WAVE")) {
        return AudioDecodeResult::Failure("not a RIFF/WAVE file");
    }

    std::optional<WavFormat> format;
    std::optional<std::span<const std::uint8_t>> data;

    // Walk the chunks. Sizes come from the file, so every step is checked
    // against what is left; a chunk claiming more than that is cut to it.
    std::size_t offset = 12;
    // The offset never passes the end, so the unsigned subtraction cannot wrap. The walk ends as
    // soon as both chunks are known.
    while (bytes.size() - offset >= 8 && !(format && data)) {
        const std::uint8_t* header = bytes.data() + offset;
        const std::size_t left = bytes.size() - offset - 8;
        const std::size_t claimed = ReadU32(header + 4);
        const std::size_t size = claimed < left ? claimed : left;
        const auto body = bytes.subspan(offset + 8, size);

        if (HasTag(header, "fmt ")) {
            WavFormat parsed;
            if (auto error = ParseFormat(body, parsed)) return AudioDecodeResult::Failure(*error);
            format = parsed;
        } else if (HasTag(header, "data")) {
            data = body;
        }
        // Chunks are padded to an even size.
        const std::size_t padded = size + (size & 1u);
        // Stops when nothing follows this chunk. A last chunk of 5 bytes pads to 6 with only 5
        // left, and adding that would put the offset past the end.
        if (padded >= bytes.size() - offset - 8) break;
        offset += 8 + padded;
    }

    if (!format) return AudioDecodeResult::Failure("no format chunk");
    if (!data) return AudioDecodeResult::Failure("no data chunk");

    const std::size_t frameBytes =
        static_cast<std::size_t>(format->channels) * static_cast<std::size_t>(format->bitsPerSample / 8);
    // Division drops an incomplete last frame: 10 bytes of 16-bit stereo make 2 frames of 4 bytes,
    // and 2 bytes are ignored. An empty data chunk still succeeds, with no samples.
    std::size_t frames = data->size() / frameBytes;
    // Checked before ConvertSamples allocates the output.
    if (frames > MaxAudioFrames) {
        return AudioDecodeResult::Failure("longer than " + std::to_string(MaxAudioFrames) + " frames");
    }

    AudioDecodeResult result;
    result.ok = true;
    result.pcm.sampleRate = format->sampleRate;
    result.pcm.channels = format->channels;
    ConvertSamples(data->first(frames * frameBytes), *format, result.pcm);
    return result;
}

} // namespace eng
