#pragma once
// Decoded sound: interleaved signed 16-bit samples at one sample rate. This
// is what every decoder produces and what every audio device accepts.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct PcmData {
    int sampleRate = 0;                // frames per second, > 0 once decoded
    int channels = 0;                  // 1 (mono) or 2 (stereo, left first)
    std::vector<std::int16_t> samples; // frameCount * channels values

    [[nodiscard]] std::size_t FrameCount() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    [[nodiscard]] double LengthSeconds() const {
        return sampleRate > 0 ? static_cast<double>(FrameCount()) / sampleRate : 0.0;
    }
};

// A decoder's answer: the sound, or why there is none.
struct AudioDecodeResult {
    bool ok = false;
    PcmData pcm;
    std::string error; // set when !ok

    static AudioDecodeResult Failure(std::string why) {
        AudioDecodeResult result;
        result.error = std::move(why);
        return result;
    }
};

// Limits every decoder enforces, so a damaged or hostile file cannot make the
// decoder allocate without bound.
inline constexpr int MaxAudioSampleRate = 384000;
inline constexpr std::size_t MaxAudioFrames = std::size_t{1} << 26; // ~25 min at 44.1 kHz

} // namespace eng
