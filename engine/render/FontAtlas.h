#pragma once
// A font baked into a single-channel signed-distance atlas with
// stb_truetype: glyphs stay sharp at any size, and outlines are a lower
// threshold of the same texture. Covers Latin-1 (U+0020..U+00FF); other
// characters draw as '?'.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Glyph {
    bool present = false;
    // Pen advance and quad offsets from the pen on the baseline, in baked
    // pixels, y up.
    float advance = 0.0f;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    // Atlas coordinates (v = 0 is the atlas's first row).
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
};

class FontAtlas {
public:
    // Distance-field spread in baked pixels on each side of the outline.
    static constexpr int Spread = 8;
    // Atlas value on the glyph outline (0..255) and per baked pixel.
    static constexpr float OnEdge = 128.0f;
    static constexpr float PerPixel = 16.0f;

    // Bakes from TrueType bytes; returns false with `error` for bad data.
    [[nodiscard]] bool Bake(const std::vector<std::uint8_t>& ttf, float bakePixelHeight, std::string* error);
    [[nodiscard]] bool BakeFile(const std::string& path, float bakePixelHeight, std::string* error);

    // The baked atlas as a file's bytes (FontAtlasFile.cpp: metrics, glyphs,
    // kerning and pixels), so that a tool can bake it once and the game
    // loads it instead of baking at every start.
    [[nodiscard]] std::string Serialize() const;
    // Reads what Serialize wrote. Refuses (false, with `error`, the atlas
    // left as it was) anything else: other bytes, a cut file, sizes or
    // values out of range.
    [[nodiscard]] bool Deserialize(const std::string& bytes, std::string* error);

    [[nodiscard]] bool IsValid() const { return !m_pixels.empty(); }
    // The glyph for a code point, or '?' for one the atlas lacks.
    [[nodiscard]] const Glyph& Find(std::uint32_t codepoint) const;
    // Extra advance between two characters, in baked pixels.
    [[nodiscard]] float Kerning(std::uint32_t a, std::uint32_t b) const;

    [[nodiscard]] float BakeSize() const { return m_bakeSize; }
    [[nodiscard]] float Ascent() const { return m_ascent; }
    [[nodiscard]] float Descent() const { return m_descent; }
    [[nodiscard]] float LineHeight() const { return m_ascent - m_descent + m_lineGap; }
    [[nodiscard]] int Width() const { return m_width; }
    [[nodiscard]] int Height() const { return m_height; }
    [[nodiscard]] const std::vector<std::uint8_t>& Pixels() const { return m_pixels; }

    // Same metrics, glyphs, kerning and pixels.
    [[nodiscard]] bool operator==(const FontAtlas& other) const;

private:
    std::vector<Glyph> m_glyphs;         // indexed by code point 0..255
    std::vector<std::int16_t> m_kerning; // 224 x 224 table for U+0020..U+00FF
    std::vector<std::uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    float m_bakeSize = 0.0f;
    float m_ascent = 0.0f;
    float m_descent = 0.0f;
    float m_lineGap = 0.0f;
    float m_kernScale = 0.0f;
};

} // namespace eng
