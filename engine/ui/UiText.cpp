/*
 * Registers the text's fields and caches its glyph layout. Glyphs compares the current settings
 * and rectangle with those of the last layout and calls LayoutText only when one differs.
 */
#include "engine/ui/UiText.h"

#include "engine/render/DefaultFont.h"
#include "engine/render/FontAtlas.h"

namespace eng {

void UiText::DeclareFields(FieldList<UiText>& f) {
    f.Add("text", &UiText::text);
    f.Add("fontSize", &UiText::fontSize);
    f.Add("alignment", &UiText::alignment);
    f.Add("color", &UiText::color);
    f.Add("lineSpacing", &UiText::lineSpacing);
    f.Add("wrap", &UiText::wrap);
    f.Add("outline", &UiText::outline);
    f.Add("outlineColor", &UiText::outlineColor);
    f.Add("outlineWidth", &UiText::outlineWidth);
    f.Add("shadow", &UiText::shadow);
    f.Add("shadowColor", &UiText::shadowColor);
    f.Add("shadowOffset", &UiText::shadowOffset);
}

// The returned reference is to the member list, which a later call may refill, so callers should
// not keep it across calls.
const std::vector<PlacedGlyph>& UiText::Glyphs(const glm::vec2& rectMin, const glm::vec2& rectMax) {
    const FontAtlas* font = DefaultFont();
    if (font == nullptr) {
        m_glyphs.clear();
        return m_glyphs;
    }
    // Colours, outline and shadow are left out because the drawing code reads them afresh each
    // time. m_laidSize starts at -1, so a positive font size lays out on the first call.
    const bool same = text == m_laidText && fontSize == m_laidSize && lineSpacing == m_laidSpacing &&
                      wrap == m_laidWrap && alignment == m_laidAlignment && rectMin == m_laidMin &&
                      rectMax == m_laidMax;
    if (!same) {
        TextStyle style;
        style.fontSize = fontSize;
        style.alignment = alignment;
        style.lineSpacing = lineSpacing;
        style.wrap = wrap;
        m_layoutSize = LayoutText(*font, text, style, rectMin, rectMax, m_glyphs).size;
        m_laidText = text;
        m_laidSize = fontSize;
        m_laidSpacing = lineSpacing;
        m_laidWrap = wrap;
        m_laidAlignment = alignment;
        m_laidMin = rectMin;
        m_laidMax = rectMax;
    }
    return m_glyphs;
}

} // namespace eng
