/*
 * Picks a decoder by the four-byte signature at the start of the data; input that is shorter or
 * matches neither signature gets a failure result.
 */
#include "engine/audio/AudioFileDecoder.h"

#include <cstring>

#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavDecoder.h"

namespace eng {

AudioDecodeResult DecodeAudioFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(bytes);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(bytes);
    return AudioDecodeResult::Failure("not a WAV or Ogg Vorbis file");
}

} // namespace eng
