/*
 * Lays out a fixed 44-byte header followed by the samples, low byte first. ByteWriter fills a
 * vector that already has its final size, so the order of the calls is the file layout.
 */
#include "engine/audio/WavEncoder.h"

namespace eng {

namespace {

// Writes little-endian values into a buffer sized up front.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
    void U16(std::uint32_t value) {
        m_out[m_at++] = static_cast<std::uint8_t>(value & 0xFFu);
        m_out[m_at++] = static_cast<std::uint8_t>((value >> 8) & 0xFFu);
    }
    void U32(std::uint32_t value) {
        U16(value & 0xFFFFu);
        U16(value >> 16);
    }
    void Tag(const char* tag) {
        for (int i = 0; i < 4; ++i)
            m_out[m_at++] = static_cast<std::uint8_t>(tag[i]);
    }

private:
    std::vector<std::uint8_t>& m_out;
    std::size_t m_at = 0;
};

} // namespace

std::vector<std::uint8_t> EncodeWav16(const PcmData& pcm) {
    const auto channels = static_cast<std::uint32_t>(pcm.channels);
    const auto rate = static_cast<std::uint32_t>(pcm.sampleRate);
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);

    // 12 bytes of RIFF header, 24 for the format chunk and 8 for the data chunk's header make 44.
    // ByteWriter does not grow the vector.
    std::vector<std::uint8_t> out(44 + static_cast<std::size_t>(dataBytes));
    ByteWriter writer(out);
    writer.Tag("RIFF");
    // The RIFF size leaves out the first 8 bytes, the tag and this field: 44 - 8 = 36.
    writer.U32(36 + dataBytes);
    writer.Tag("WAVE");
    writer.Tag("fmt ");
    writer.U32(16);
    writer.U16(1); // PCM
    writer.U16(channels);
    writer.U32(rate);
    // Bytes per second: 44100 Hz stereo gives 176400.
    writer.U32(rate * channels * 2);
    writer.U16(channels * 2);
    writer.U16(16);
    writer.Tag("data");
    writer.U32(dataBytes);
    for (std::int16_t sample : pcm.samples)
        writer.U16(static_cast<std::uint16_t>(sample));
    return out;
}

} // namespace eng
