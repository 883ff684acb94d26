#pragma once
// Decodes a sound file of any supported kind, chosen by its first bytes
// (RIFF/WAVE or Ogg), not by its name.

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/audio/PcmData.h"

namespace eng {

[[nodiscard]] AudioDecodeResult DecodeAudioFile(std::span<const std::uint8_t> bytes);

// True for the file extensions audio clips are loaded from (".wav", ".ogg",
// any letter case).
[[nodiscard]] bool IsAudioFileExtension(std::string_view extension);

} // namespace eng
