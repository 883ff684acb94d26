#pragma once
// Decodes a sound file of any supported kind, chosen by its first bytes
// (RIFF/WAVE or Ogg), not by its name.

#include <cstdint>
#include <span>

#include "engine/audio/PcmData.h"

namespace eng {

[[nodiscard]] AudioDecodeResult DecodeAudioFile(std::span<const std::uint8_t> bytes);

} // namespace eng
