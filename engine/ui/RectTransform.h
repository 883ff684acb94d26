#pragma once
// The rectangle of a UI element inside its parent's rectangle (see
// RectLayout.h for the rule). The UI step lays it out every frame and
// writes the pivot's place into the object's local position, so scale and
// rotation come from the object's transform and turn about the pivot.
// Moving the transform directly (for example a cursor following the
// pointer) is kept: the next layout takes the new place as its
// anchoredPosition.

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/ui/RectLayout.h"

namespace eng {

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 pivot{0.5f};

    [[nodiscard]] glm::vec2 OffsetMin() const { return eng::OffsetMin(Input()); }
    [[nodiscard]] glm::vec2 OffsetMax() const { return eng::OffsetMax(Input()); }
    void SetOffsets(const glm::vec2& offsetMin, const glm::vec2& offsetMax);
    // Sets the size along both axes whatever the anchors (the parent size
    // of the last layout is used).
    void SetSize(const glm::vec2& size);

    // The rectangle in its own space as of the last layout.
    [[nodiscard]] const UiRect& Rect() const { return m_rect; }
    // Lays out inside `parent` (the parent's rectangle in its own space).
    void Layout(const UiRect& parent);
    [[nodiscard]] const UiRect& ParentRect() const { return m_parentRect; }

    [[nodiscard]] RectLayoutInput Input() const {
        return {anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot};
    }

    static void DeclareFields(FieldList<RectTransform>& f);

private:
    UiRect m_rect{glm::vec2(-50.0f), glm::vec2(50.0f)};
    UiRect m_parentRect;
    // The input of the last layout: the same input, parent rectangle and
    // local position give the same rectangle, so the layout is skipped.
    RectLayoutInput m_laidOut;
    Vec3 m_written{0.0f};
    bool m_hasWritten = false;
};

} // namespace eng
