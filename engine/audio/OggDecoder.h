#pragma once
// Ogg Vorbis decoding through libvorbisfile, mono or stereo, first logical
// stream only. Damaged audio (a gap in the pages, a bad packet) ends the
// decode where the damage starts; a stream whose headers cannot be read is
// an error.

#include <cstdint>
#include <span>

#include "engine/audio/PcmData.h"

namespace eng {

[[nodiscard]] AudioDecodeResult DecodeOgg(std::span<const std::uint8_t> bytes);

} // namespace eng
