#pragma once
// Places the glyphs of a UTF-8 string inside a rectangle: font size,
// alignment, line spacing and word wrap. Coordinates are the rectangle's
// local space, y up. Output goes into a caller-owned vector that keeps its
// capacity, so laying out the same text again does not allocate.

#include <glm/vec2.hpp>

#include <string_view>
#include <vector>

namespace eng {

class FontAtlas;

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextStyle {
    float fontSize = 32.0f; // pixel height of a line's em box
    TextAlignment alignment = TextAlignment::UpperLeft;
    float lineSpacing = 1.0f;
    bool wrap = true;
};

struct PlacedGlyph {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 uvMin{0.0f}; // at `min` (bottom-left)
    glm::vec2 uvMax{0.0f}; // at `max` (top-right)
};

struct TextLayoutResult {
    glm::vec2 size{0.0f}; // width of the widest line, height of all lines
    int lines = 0;
};

TextLayoutResult LayoutText(const FontAtlas& font, std::string_view utf8, const TextStyle& style,
                            const glm::vec2& rectMin, const glm::vec2& rectMax,
                            std::vector<PlacedGlyph>& out);

// Decodes one UTF-8 code point at `i` and advances `i`; invalid bytes come
// out as U+FFFD one byte at a time.
char32_t DecodeUtf8(std::string_view text, std::size_t& i);

} // namespace eng
