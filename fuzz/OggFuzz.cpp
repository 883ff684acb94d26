// Ogg Vorbis clips: damaged streams end the decode or are refused, and what
// the decoder accepts keeps the promises of PcmData.

#include "fuzz/AudioChecks.h"

#include "engine/audio/OggDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::CheckDecoded(eng::DecodeOgg(std::span<const std::uint8_t>(data, size)));
    return 0;
}
