#pragma once
// Encodes float samples as Ogg Vorbis (variable bit rate), one sample list
// per channel, all of the same length. Only built when libvorbisenc is
// available (RUNNER_SFX_HAS_VORBIS).

#include <cstdint>
#include <optional>
#include <vector>

#include "Synth.h"

namespace sfx {

// `quality` from -0.1 (smallest) to 1.0 (best). Returns nothing if the
// encoder refuses the settings. The stream serial number is given, not
// random, so the same samples always give the same bytes; files meant to be
// chained one after another need different serial numbers.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
EncodeOggVorbis(const std::vector<Samples>& channels, float quality, int serialNumber = 0x52554E);

} // namespace sfx
