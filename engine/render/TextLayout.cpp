/*
 * Turns a UTF-8 string into positioned glyph quads in two passes. LayoutText first cuts the text
 * into byte ranges, one per line, each with a measured width, then walks those ranges again to
 * place glyphs by alignment and total height. Both passes read characters through DecodeUtf8 and
 * add up the same advances and kerning, so a line's measured width agrees with where its glyphs
 * land.
 */
#include "engine/render/TextLayout.h"

#include "engine/render/FontAtlas.h"

#include <algorithm>

namespace eng {

// Needs `i` below text.size(). The lead byte gives the sequence length and the top bits, and each
// continuation byte adds six more: E2 82 AC builds 0x2, 0x82, then 0x20AC. A broken or cut-off
// sequence moves `i` by just one, so callers' loops still end and the next byte is tried as a lead
// byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    }
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = byte(i + static_cast<std::size_t>(k));
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

namespace {

struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0.0f;
};

// A `prev` of 0 marks the start of a run, where there is no pair to kern.
float Advance(const FontAtlas& font, char32_t prev, char32_t cp, float scale) {
    return (font.Find(cp).advance + (prev != 0 ? font.Kerning(prev, cp) : 0.0f)) * scale;
}

// Width of text[begin, end) at the given scale.
float MeasureRun(const FontAtlas& font, std::string_view text, std::size_t begin, std::size_t end,
                 float scale) {
    float w = 0.0f;
    char32_t prev = 0;
    for (std::size_t i = begin; i < end;) {
        const char32_t cp = DecodeUtf8(text, i);
        w += Advance(font, prev, cp, scale);
        prev = cp;
    }
    return w;
}

} // namespace

TextLayoutResult LayoutText(const FontAtlas& font, std::string_view text, const TextStyle& style,
                            const glm::vec2& rectMin, const glm::vec2& rectMax,
                            std::vector<PlacedGlyph>& out) {
    out.clear();
    TextLayoutResult result;
    if (!font.IsValid() || style.fontSize <= 0.0f) return result;
    const float scale = style.fontSize / font.BakeSize();
    const float maxWidth = std::max(rectMax.x - rectMin.x, 0.0f);
    const float lineHeight = font.LineHeight() * scale * std::max(style.lineSpacing, 0.0f);

    // Break into lines at '\n' and, with wrap, before the word that would
    // overflow (a word longer than the line is broken by character).
    constexpr int kMaxLines = 256;
    Line lines[kMaxLines];
    int lineCount = 0;
    std::size_t lineStart = 0;
    std::size_t i = 0;
    std::size_t lastSpace = std::string_view::npos;
    float width = 0.0f;
    char32_t prev = 0;
    // Measures the range afresh, since the running width may include text past the break. Lines
    // after the first kMaxLines are neither counted nor placed.
    auto pushLine = [&](std::size_t begin, std::size_t end) {
        if (lineCount < kMaxLines) {
            lines[lineCount++] = Line{begin, end, MeasureRun(font, text, begin, end, scale)};
        }
    };
    while (i < text.size()) {
        const std::size_t at = i;
        const char32_t cp = DecodeUtf8(text, i);
        if (cp == U'\n') {
            pushLine(lineStart, at);
            lineStart = i;
            lastSpace = std::string_view::npos;
            width = 0.0f;
            prev = 0;
            continue;
        }
        const float adv = Advance(font, prev, cp, scale);
        // With advances of 10, no kerning and maxWidth 40, the last letter of "aa bb" overflows:
        // "aa" is stored and "bb" opens the next line at width 20. Requiring at > lineStart keeps
        // at least one character on a wrapped line, even in a rectangle of zero width. A space may
        // overhang.
        if (style.wrap && width + adv > maxWidth && at > lineStart && cp != U' ') {
            if (lastSpace != std::string_view::npos && lastSpace > lineStart) {
                pushLine(lineStart, lastSpace);
                // The space at the break belongs to neither line.
                lineStart = lastSpace + 1;
            } else {
                pushLine(lineStart, at);
                lineStart = at;
            }
            lastSpace = std::string_view::npos;
            width = MeasureRun(font, text, lineStart, i, scale);
            prev = cp;
            continue;
        }
        if (cp == U' ') lastSpace = at;
        width += adv;
        prev = cp;
    }
    // Runs for empty text too, which gives one line of zero width; a trailing '\n' likewise adds
    // an empty line.
    pushLine(lineStart, text.size());

    result.lines = lineCount;
    for (int l = 0; l < lineCount; ++l)
        result.size.x = std::max(result.size.x, lines[l].width);
    result.size.y = lineHeight * static_cast<float>(lineCount);

    // The enum runs row by row: MiddleRight is 5, so column 2, row 1.
    const int col = static_cast<int>(style.alignment) % 3;
    const int row = static_cast<int>(style.alignment) / 3;
    // Top of the text block, then the first baseline below it.
    float top = rectMax.y;
    if (row == 1) top = (rectMin.y + rectMax.y) * 0.5f + result.size.y * 0.5f;
    if (row == 2) top = rectMin.y + result.size.y;
    const float ascent = font.Ascent() * scale;
    // Half of the spare line height goes above the glyphs. With lineHeight 40, scaled ascent 24
    // and descent -8, the pad is 4 and the first baseline sits 28 below the top.
    const float blockPad = (lineHeight - (font.Ascent() - font.Descent()) * scale) * 0.5f;
    for (int l = 0; l < lineCount; ++l) {
        const Line& line = lines[l];
        float x = rectMin.x;
        if (col == 1) x = (rectMin.x + rectMax.x) * 0.5f - line.width * 0.5f;
        if (col == 2) x = rectMax.x - line.width;
        const float baseline = top - lineHeight * static_cast<float>(l) - blockPad - ascent;
        char32_t p = 0;
        for (std::size_t k = line.begin; k < line.end;) {
            const char32_t cp = DecodeUtf8(text, k);
            if (p != 0) x += font.Kerning(p, cp) * scale;
            const Glyph& g = font.Find(cp);
            // Glyphs without width, such as a blank, produce no quad but still advance x.
            if (g.x1 > g.x0) {
                PlacedGlyph pg;
                pg.min = {x + g.x0 * scale, baseline + g.y0 * scale};
                pg.max = {x + g.x1 * scale, baseline + g.y1 * scale};
                pg.uvMin = {g.u0, g.v1};
                pg.uvMax = {g.u1, g.v0};
                out.push_back(pg);
            }
            x += g.advance * scale;
            p = cp;
        }
    }
    return result;
}

} // namespace eng
