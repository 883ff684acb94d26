#pragma once
// What every audio decoder promises about its result, checked on each
// fuzzed input (a broken promise aborts, which the fuzzer reports).

#include "engine/audio/PcmData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace fuzz {

inline void CheckDecoded(const eng::AudioDecodeResult& result) {
    if (!result.ok) {
        if (result.error.empty()) std::abort();
        return;
    }
    const eng::PcmData& pcm = result.pcm;
    if (pcm.channels != 1 && pcm.channels != 2) std::abort();
    if (pcm.sampleRate <= 0 || pcm.sampleRate > eng::MaxAudioSampleRate) std::abort();
    if (pcm.samples.size() % static_cast<std::size_t>(pcm.channels) != 0) std::abort();
    if (pcm.FrameCount() > eng::MaxAudioFrames) std::abort();
}

} // namespace fuzz
