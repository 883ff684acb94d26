// WAV clips: the decoder never reads outside the bytes, and what it accepts
// keeps the promises of PcmData.

#include "fuzz/AudioChecks.h"

#include "engine/audio/WavDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::CheckDecoded(eng::DecodeWav(std::span<const std::uint8_t>(data, size)));
    return 0;
}
