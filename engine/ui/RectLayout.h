#pragma once
// The layout rule of UI rectangles, as plain functions.
//
// A rectangle sits in its parent's rectangle. Its anchors (anchorMin,
// anchorMax, fractions of the parent's size) mark two points in the
// parent; sizeDelta is how much larger than the anchored span it is; its
// pivot (fractions of its own size) is the point it is placed, scaled and
// turned by; anchoredPosition is where the pivot lies relative to the
// pivot-weighted point between the anchors. The offsets are the distances
// of its corners from their anchors: offsetMin = min - anchorMinPoint,
// offsetMax = max - anchorMaxPoint.

#include <glm/vec2.hpp>

namespace eng {

struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    [[nodiscard]] glm::vec2 Size() const { return max - min; }
    [[nodiscard]] glm::vec2 Center() const { return (min + max) * 0.5f; }
    [[nodiscard]] bool Contains(const glm::vec2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

struct RectLayoutInput {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 pivot{0.5f};
};

struct RectLayoutResult {
    // Where the pivot lies in the parent's space (the local position).
    glm::vec2 pivotPosition{0.0f};
    // The rectangle in the parent's space.
    UiRect inParent;
    // The rectangle in its own space (pivot at the origin).
    UiRect local;
};

// `parent` is the parent's rectangle in the parent's own space.
[[nodiscard]] RectLayoutResult ComputeRectLayout(const UiRect& parent, const RectLayoutInput& input);

// The anchoredPosition that puts the pivot at `pivotPosition`.
[[nodiscard]] glm::vec2 AnchoredPositionFor(const UiRect& parent, const RectLayoutInput& input,
                                            const glm::vec2& pivotPosition);

// Offsets from the anchors, and the input that gives them.
[[nodiscard]] glm::vec2 OffsetMin(const RectLayoutInput& input);
[[nodiscard]] glm::vec2 OffsetMax(const RectLayoutInput& input);
void SetOffsets(RectLayoutInput& input, const glm::vec2& offsetMin, const glm::vec2& offsetMax);

} // namespace eng
