/*
 * Decodes a whole Ogg Vorbis sound from memory into 16-bit samples. The bytes are wrapped in a
 * small stream that libvorbisfile reads through a callback, and a guard object closes the decoder
 * on every way out. DecodeOgg checks the signature, opens the headers, refuses formats it cannot
 * represent, then appends chunk after chunk until the first stream ends. Header and length
 * problems are failures, while trouble during decoding just ends the sound with what was read so
 * far.
 */
#include "engine/audio/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace eng {

namespace {

// The file's bytes as a read-only stream for libvorbisfile (not seekable:
// the whole sound is decoded front to back once).
struct MemoryStream {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
};

// Follows fread: copies whole items only and returns their number, with 0 at the end. With 10
// bytes left, a request for 5 items of 4 bytes copies 8 and returns 2.
std::size_t ReadMemory(void* destination, std::size_t size, std::size_t count, void* source) {
    auto* stream = static_cast<MemoryStream*>(source);
    // Keeps the division below from dividing by zero.
    if (size == 0) return 0;
    const std::size_t left = stream->bytes.size() - stream->offset;
    const std::size_t items = std::min(count, left / size);
    std::memcpy(destination, stream->bytes.data() + stream->offset, items * size);
    stream->offset += items * size;
    return items;
}

// Owns an opened decoder; ov_clear only after a successful open.
class VorbisFile {
public:
    explicit VorbisFile(MemoryStream& stream) {
        // The null seek callback is what marks the stream as not seekable; with no close callback,
        // ov_clear leaves the memory to its owner.
        const ov_callbacks callbacks{ReadMemory, nullptr, nullptr, nullptr};
        m_openResult = ov_open_callbacks(&stream, &m_file, nullptr, 0, callbacks);
    }
    ~VorbisFile() {
        if (m_openResult == 0) ov_clear(&m_file);
    }
    // A copy would make ov_clear free the same decoder state twice.
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    [[nodiscard]] int OpenResult() const { return m_openResult; }
    OggVorbis_File* Get() { return &m_file; }

private:
    OggVorbis_File m_file{};
    int m_openResult = -1;
};

constexpr int ChunkBytes = 16384;

} // namespace

AudioDecodeResult DecodeOgg(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) {
        return AudioDecodeResult::Failure("not an Ogg file");
    }

    // Declared before the decoder, which keeps a pointer to it, so that it is destroyed after it.
    MemoryStream stream{bytes, 0};
    VorbisFile file(stream);
    if (file.OpenResult() != 0) {
        return AudioDecodeResult::Failure("cannot read the Vorbis headers (error " +
                                          std::to_string(file.OpenResult()) + ")");
    }
    const vorbis_info* info = ov_info(file.Get(), -1);
    if (info == nullptr) return AudioDecodeResult::Failure("cannot read the Vorbis headers");
    if (info->channels != 1 && info->channels != 2) {
        return AudioDecodeResult::Failure("unsupported channel count " + std::to_string(info->channels));
    }
    if (info->rate <= 0 || info->rate > MaxAudioSampleRate) {
        return AudioDecodeResult::Failure("unsupported sample rate " + std::to_string(info->rate));
    }

    AudioDecodeResult result;
    result.pcm.sampleRate = static_cast<int>(info->rate);
    result.pcm.channels = info->channels;
    const std::size_t channels = static_cast<std::size_t>(info->channels);
    const std::size_t frameBytes = channels * sizeof(std::int16_t);
    auto& samples = result.pcm.samples;

    int firstStream = -1;
    for (;;) {
        const std::size_t before = samples.size();
        // Asks for room for a full chunk before each read, 4096 frames in stereo or 8192 in mono,
        // so the result cannot pass the limit.
        if (before / channels + ChunkBytes / frameBytes > MaxAudioFrames) {
            return AudioDecodeResult::Failure("longer than " + std::to_string(MaxAudioFrames) + " frames");
        }
        // Grows by a full chunk of 8192 samples, then is cut to what arrived: 4096 bytes of stereo
        // keep 4096 / 4 * 2 = 2048 samples. Growing may move the storage, so the write address is
        // taken anew on each pass.
        samples.resize(before + ChunkBytes / sizeof(std::int16_t));
        int streamIndex = 0;
        // Little-endian, 16-bit, signed: the layout of PcmData.
        const long got = ov_read(file.Get(), reinterpret_cast<char*>(samples.data() + before), ChunkBytes, 0,
                                 2, 1, &streamIndex);
        if (firstStream < 0) firstStream = streamIndex;
        // The end, damage (a gap in the pages, a bad packet), or a chained
        // stream (which may change the format): the sound ends here.
        const vorbis_info* now = got > 0 ? ov_info(file.Get(), -1) : nullptr;
        const bool sameFormat =
            now != nullptr && now->channels == result.pcm.channels && now->rate == result.pcm.sampleRate;
        if (got <= 0 || streamIndex != firstStream || !sameFormat) {
            // Drops the whole chunk just added, including any data from a following stream.
            samples.resize(before);
            break;
        }
        // ov_read returns whole frames.
        samples.resize(before + static_cast<std::size_t>(got) / frameBytes * channels);
    }
    samples.shrink_to_fit();
    result.ok = true;
    return result;
}

} // namespace eng
