#pragma once
// Writes decoded sound as a 16-bit PCM RIFF/WAVE file (for asset tools and
// tests; the engine itself only reads sound files).

#include <cstdint>
#include <vector>

#include "engine/audio/PcmData.h"

namespace eng {

[[nodiscard]] std::vector<std::uint8_t> EncodeWav16(const PcmData& pcm);

} // namespace eng
