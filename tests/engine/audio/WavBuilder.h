/*
 * Assembles a WAV file in memory by chained calls that append to one byte vector, with numbers
 * written low byte first. The constructor writes the RIFF header, the chunk methods add to it in
 * call order, and Bytes returns a copy with the total size filled in. A plain file is Format, then
 * Data16, then Bytes. Neither order nor consistency is checked, which is what lets tests build
 * broken files.
 */
#pragma once
// Builds RIFF/WAVE bytes chunk by chunk, including broken ones, for decoder tests.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace eng::test {

class WavBuilder {
public:
    WavBuilder() {
        Tag("RIFF");
        // Holds the place of the RIFF size at offset 4, which Bytes fills in once the length is
        // known.
        U32(0);
        Tag("WAVE");
    }

    WavBuilder& Format(std::uint16_t encoding, std::uint16_t channels, std::uint32_t rate,
                       std::uint16_t bits) {
        Tag("fmt ");
        // The body size counts the fields below: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
        U32(16);
        U16(encoding);
        U16(channels);
        U32(rate);
        // Bytes per second, then bytes per frame: stereo 16-bit at 44100 Hz gives 176400 and 4.
        // The bits are divided as integers, so 12 bits count as one byte.
        U32(rate * channels * (bits / 8u));
        U16(static_cast<std::uint16_t>(channels * (bits / 8u)));
        U16(bits);
        return *this;
    }
    // WAVE_FORMAT_EXTENSIBLE whose sub-format GUID starts with subFormat.
    WavBuilder& ExtensibleFormat(std::uint16_t subFormat, std::uint16_t channels, std::uint32_t rate,
                                 std::uint16_t bits) {
        Tag("fmt ");
        // 40 is the 16-byte base, a 2-byte extension size and the 22 bytes of extension that it
        // announces.
        U32(40);
        U16(0xFFFE);
        U16(channels);
        U32(rate);
        U32(rate * channels * (bits / 8u));
        U16(static_cast<std::uint16_t>(channels * (bits / 8u)));
        U16(bits);
        U16(22);
        U16(bits);
        // The speaker mask: front centre for mono, front left and right for any other channel
        // count.
        U32(channels == 1 ? 4u : 3u);
        U16(subFormat);
        static const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        // These 14 bytes follow the two of subFormat and complete the 16-byte GUID.
        m_bytes.insert(m_bytes.end(), guidTail, guidTail + 14);
        return *this;
    }
    // A chunk of any kind; odd sizes get their pad byte.
    WavBuilder& Chunk(const char* tag, const std::vector<std::uint8_t>& body) {
        Tag(tag);
        // The size leaves out the pad byte: a 3-byte body is stored with size 3 but takes up 4
        // bytes.
        U32(static_cast<std::uint32_t>(body.size()));
        m_bytes.insert(m_bytes.end(), body.begin(), body.end());
        if (body.size() % 2 == 1) m_bytes.push_back(0);
        return *this;
    }
    WavBuilder& Data(const std::vector<std::uint8_t>& body) { return Chunk("data", body); }
    WavBuilder& Data16(std::initializer_list<std::int16_t> samples) {
        std::vector<std::uint8_t> body;
        for (std::int16_t s : samples) {
            // Going through the unsigned type keeps the bit pattern of negative samples: -2
            // becomes 0xFFFE and is written as FE FF.
            body.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) & 0xFF));
            body.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
        }
        return Data(body);
    }
    WavBuilder& DataFloat(std::initializer_list<float> samples) {
        std::vector<std::uint8_t> body(samples.size() * 4);
        std::size_t at = 0;
        for (float s : samples) {
            std::uint32_t bits = 0;
            // Copies the bits of the float unchanged; the shifts then write them low byte first on
            // any host, so 1.0 becomes 00 00 80 3F.
            std::memcpy(&bits, &s, 4);
            for (int i = 0; i < 4; ++i)
                body[at++] = static_cast<std::uint8_t>(bits >> (8 * i));
        }
        return Data(body);
    }
    // Raw bytes, to write headers that lie about their sizes.
    WavBuilder& Raw(std::initializer_list<std::uint8_t> bytes) {
        m_bytes.insert(m_bytes.end(), bytes);
        return *this;
    }
    WavBuilder& Tag(const char* tag) {
        // Copies exactly four characters without a terminator, so the tag must have at least four.
        m_bytes.insert(m_bytes.end(), tag, tag + 4);
        return *this;
    }
    WavBuilder& U16(std::uint32_t v) {
        // Only the low 16 bits are written; anything above them is dropped.
        m_bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        m_bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        return *this;
    }
    WavBuilder& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }

    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> out = m_bytes;
        // The RIFF size excludes its own tag and size field, 8 bytes in all. The constructor has
        // already written 12, so this cannot go below zero.
        const auto riffSize = static_cast<std::uint32_t>(out.size() - 8);
        for (int i = 0; i < 4; ++i)
            out[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riffSize >> (8 * i));
        return out;
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace eng::test
