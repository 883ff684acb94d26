#include "engine/audio/OggDecoder.h"

#include <climits>
#include <memory>
#include <string>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace eng {

namespace {

struct VorbisCloser {
    void operator()(stb_vorbis* decoder) const { stb_vorbis_close(decoder); }
};

constexpr int ChunkFrames = 4096;

} // namespace

AudioDecodeResult DecodeOgg(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || bytes[0] != 'O' || bytes[1] != 'g' || bytes[2] != 'g' || bytes[3] != 'S') {
        return AudioDecodeResult::Failure("not an Ogg file");
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return AudioDecodeResult::Failure("file is too large");
    }

    int error = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> decoder(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
    if (!decoder) {
        return AudioDecodeResult::Failure("cannot read the Vorbis headers (error " + std::to_string(error) + ")");
    }

    const stb_vorbis_info info = stb_vorbis_get_info(decoder.get());
    if (info.channels != 1 && info.channels != 2) {
        return AudioDecodeResult::Failure("unsupported channel count " + std::to_string(info.channels));
    }
    if (info.sample_rate == 0 || info.sample_rate > static_cast<unsigned>(MaxAudioSampleRate)) {
        return AudioDecodeResult::Failure("unsupported sample rate " + std::to_string(info.sample_rate));
    }

    AudioDecodeResult result;
    result.pcm.sampleRate = static_cast<int>(info.sample_rate);
    result.pcm.channels = info.channels;

    // Decode chunk by chunk instead of trusting any length the stream states;
    // a damaged packet makes stb_vorbis report 0 frames, which ends the loop.
    const std::size_t channels = static_cast<std::size_t>(info.channels);
    auto& samples = result.pcm.samples;
    for (;;) {
        const std::size_t before = samples.size();
        if (before / channels + ChunkFrames > MaxAudioFrames) {
            return AudioDecodeResult::Failure("longer than " + std::to_string(MaxAudioFrames) + " frames");
        }
        samples.resize(before + ChunkFrames * channels);
        const int frames = stb_vorbis_get_samples_short_interleaved(
            decoder.get(), info.channels, samples.data() + before, ChunkFrames * info.channels);
        const std::size_t got = frames > 0 ? static_cast<std::size_t>(frames) : 0;
        samples.resize(before + got * channels);
        if (got == 0) break;
    }
    if (samples.empty() && stb_vorbis_get_error(decoder.get()) != VORBIS__no_error) {
        return AudioDecodeResult::Failure("no audio could be decoded (error " +
                                          std::to_string(stb_vorbis_get_error(decoder.get())) + ")");
    }
    samples.shrink_to_fit();
    result.ok = true;
    return result;
}

} // namespace eng
