#pragma once
// Small Ogg Vorbis files the engine's decoder tests read: a mono tone and a
// stereo pair of tones of known pitch and length.

#include <filesystem>

namespace sfx {

// Writes tone_mono.ogg (0.5 s of 440 Hz) and tone_stereo.ogg (0.25 s: 440 Hz
// left, 660 Hz right), both at half scale, with different stream serial
// numbers so that the two files can be chained. Returns false if it cannot (no
// Vorbis encoder in this build, or the files cannot be written).
[[nodiscard]] bool WriteTestFixtures(const std::filesystem::path& directory);

} // namespace sfx
