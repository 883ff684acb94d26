#include "engine/audio/AudioFileDecoder.h"

#include <cctype>
#include <cstring>

#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavDecoder.h"

namespace eng {

AudioDecodeResult DecodeAudioFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return DecodeWav(bytes);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return DecodeOgg(bytes);
    return AudioDecodeResult::Failure("not a WAV or Ogg Vorbis file");
}

bool IsAudioFileExtension(std::string_view extension) {
    if (extension.size() != 4 || extension[0] != '.') return false;
    char lower[3] = {};
    for (int i = 0; i < 3; ++i) {
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(extension[static_cast<std::size_t>(i) + 1])));
    }
    return std::memcmp(lower, "wav", 3) == 0 || std::memcmp(lower, "ogg", 3) == 0;
}

} // namespace eng
