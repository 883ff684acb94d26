#pragma once
// A UI text in DejaVu Sans Bold: size in canvas units, alignment inside its
// rectangle, colour, and an outline or a drop shadow so it reads over any
// background. The glyph layout is kept until the text, size or rectangle
// changes.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/render/TextLayout.h"

#include <string>
#include <vector>

namespace eng {

class UiText : public Component {
public:
    std::string text;
    float fontSize = 48.0f;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float lineSpacing = 1.0f;
    bool wrap = true;
    bool outline = false;
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 4.0f; // canvas units
    bool shadow = false;
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 shadowOffset{4.0f, -4.0f}; // canvas units

    void SetText(std::string value) { text = std::move(value); }
    // Glyphs for the current text inside `rect` (recomputed when needed).
    const std::vector<PlacedGlyph>& Glyphs(const glm::vec2& rectMin, const glm::vec2& rectMax);
    // The size of the laid-out text as of the last layout.
    [[nodiscard]] glm::vec2 LaidOutSize() const { return m_layoutSize; }

    static void DeclareFields(FieldList<UiText>& f);

private:
    std::vector<PlacedGlyph> m_glyphs;
    std::string m_laidText;
    float m_laidSize = -1.0f;
    float m_laidSpacing = -1.0f;
    bool m_laidWrap = true;
    TextAlignment m_laidAlignment = TextAlignment::UpperLeft;
    glm::vec2 m_laidMin{0.0f};
    glm::vec2 m_laidMax{0.0f};
    glm::vec2 m_layoutSize{0.0f};
};

} // namespace eng
