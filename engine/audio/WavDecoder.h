#pragma once
// RIFF/WAVE decoding: 8-bit unsigned and 16-bit signed PCM, 32-bit IEEE
// float, mono or stereo (plain or WAVE_FORMAT_EXTENSIBLE headers).
// Never reads outside the given bytes: a damaged header is an error, and a
// data chunk cut short is decoded as far as whole frames go.

#include <cstdint>
#include <span>

#include "engine/audio/PcmData.h"

namespace eng {

[[nodiscard]] AudioDecodeResult DecodeWav(std::span<const std::uint8_t> bytes);

} // namespace eng
